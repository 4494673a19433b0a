/*
 * Each test gets a scripted desktop with its clock set to the current time, a database component
 * named Data_Base over the embedded connection, and company 1 set in the session. Abre opens the
 * register. Novo and Altera then press its buttons and run a script inside the modal editor,
 * closing it when the script left it open. Abre must run before either of them.
 */
#pragma once
// Test fixture of the classic header editor: the register on the embedded
// database, opened as a user opens it, with the editor driven modally.
#include "invoice/classic/U_Nota_Entrada.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "platform/db/Query.h"
#include "platform/ui/UserActions.h"
#include "platform/ui/testing/ScriptedDesktop.h"
#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class DetalheTest : public ::testing::Test {
protected:
    DetalheTest() {
        desk.SetNow(VarToDateTime(QVariant(QDateTime::currentDateTime())));
        Data_Base = std::make_unique<TDatabase>();
        Data_Base->DatabaseName = QStringLiteral("Data_Base");
        Data_Base->Handle = &erp.Conn();
        Exec("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;");
    }
    // Frees the register and any released forms before the database component they query through.
    ~DetalheTest() override {
        if (tela) tela->Free();
        Application->FreeReleasedForms();
        Data_Base.reset();
    }
    TF_Nota_Entrada* Abre() {
        tela = CriaNotaEntrada(Application);
        tela->Show();
        return tela;
    }
    qint64 Exec(const QString& sql, std::vector<db::BoundParam> p = {}) { return erptest::Exec(erp.Conn(), sql, p); }
    Variant Valor(const QString& sql) { return erptest::Value(erp.Conn(), sql); }
    // Opens the editor on a new invoice and runs the script inside it.
    void Novo(const std::function<void(TF_Nota_Entrada_Detalhe&)>& script) {
        // The handler holds script by reference, so it is forgotten right after the click returns.
        // A script that leaves the editor open has its pending insert or edit cancelled before the
        // window is closed.
        desk.OnModal<TF_Nota_Entrada_Detalhe>([&](TF_Nota_Entrada_Detalhe& f) {
            script(f);
            if (f.ModalEnded()) return;
            if (f.MainTable->State() == dsInsert || f.MainTable->State() == dsEdit) f.MainTable->Cancel();
            ui::CloseWindow(&f);
        });
        ui::Click(tela->B_Novo);
        desk.ForgetModal("TF_Nota_Entrada_Detalhe");
    }
    void Altera(double chave, const std::function<void(TF_Nota_Entrada_Detalhe&)>& script) {
        // Moves the list to the invoice with this sequence number first. When it is absent, the
        // test fails here and returns without opening the editor.
        ASSERT_TRUE(tela->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", chave));
        desk.OnModal<TF_Nota_Entrada_Detalhe>([&](TF_Nota_Entrada_Detalhe& f) {
            script(f);
            if (f.ModalEnded()) return;
            if (f.MainTable->State() == dsInsert || f.MainTable->State() == dsEdit) f.MainTable->Cancel();
            ui::CloseWindow(&f);
        });
        ui::Click(tela->B_Altera);
        desk.ForgetModal("TF_Nota_Entrada_Detalhe");
    }
    // Focus, retype and leave happen in turn, so the edit's exit handling runs as it does when a
    // person types a category code.
    static void Categoria(TF_Nota_Entrada_Detalhe& f, const QString& codigo) {
        ui::Focus(f.DBEdit28);
        ui::Retype(f.DBEdit28, codigo);
        ui::Leave(f.DBEdit28);
    }
    // Captions of a grid's visible columns, as a person reads them.
    static QStringList Titulos(TDBGrid* g) {
        QStringList t;
        for (int c = 0; c < g->FieldCount(); ++c) t << g->VisibleColumn(c)->Title.Caption;
        return t;
    }
    // Text of a field in the editor's current row.
    static QString Texto(TF_Nota_Entrada_Detalhe& f, const char* campo) {
        return f.MainTable->FieldByName(QString::fromLatin1(campo))->GetAsString();
    }

    erptest::ErpDatabase erp;
    std::unique_ptr<TDatabase> Data_Base;
    ScriptedDesktop desk;
    TF_Nota_Entrada* tela = nullptr;
};

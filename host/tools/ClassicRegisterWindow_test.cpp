// The classic register in real windows: the Qt desktop shows the list the
// module opens, with the demo invoices in its grid.
#include "invoice/classic/U_Nota_Entrada.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "platform/db/Query.h"
#include "platform/ui/qt/QtDesktop.h"
#include "platform/ui/UserActions.h"
#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "host_tools_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The register shown by the Qt desktop on the embedded demo database.
class ClassicRegisterWindow : public ::testing::Test {
protected:
    ClassicRegisterWindow() {
        App();
        erptest::Exec(erp.Conn(), QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;"));
        banco.DatabaseName = QStringLiteral("Data_Base");
        banco.Handle = &erp.Conn();
        desktop = std::make_unique<QtDesktop>();
        desktop->Unattended = true;
        tela = CriaNotaEntrada(Application);
        tela->Show();
        desktop->Sync();
    }
    ~ClassicRegisterWindow() override {
        tela->Free();
        Application->FreeReleasedForms();
        desktop.reset();
    }
    erptest::ErpDatabase erp;
    TDatabase banco;
    std::unique_ptr<QtDesktop> desktop;
    TF_Nota_Entrada* tela = nullptr;
};

TEST_F(ClassicRegisterWindow, TheGridShowsTheDemoInvoicesAndTheWindowIsNotBlank) {
    QCoreApplication::processEvents();

    QWidget* janela = desktop->WindowOf(tela);
    ASSERT_NE(janela, nullptr);
    TQuery* q = tela->Q_Nota_Entrada;
    ASSERT_GT(q->RecordCount(), 0);

    // The list's grid is the table with a row per listed invoice.
    QTableWidget* grade = nullptr;
    for (QTableWidget* t : janela->findChildren<QTableWidget*>())
        if (t->rowCount() == q->RecordCount()) grade = t;
    ASSERT_NE(grade, nullptr) << "no table with " << q->RecordCount() << " rows";
    q->First();
    const QString numero = q->FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString();
    bool achou = false;
    for (int c = 0; c < grade->columnCount(); ++c)
        if (grade->item(0, c) && grade->item(0, c)->text() == numero) achou = true;
    EXPECT_TRUE(achou) << "the first row does not show invoice " << numero.toStdString();

    const QImage imagem = janela->grab().toImage();
    ASSERT_FALSE(imagem.isNull());
    std::set<QRgb> cores;
    for (int y = 0; y < imagem.height(); y += 7)
        for (int x = 0; x < imagem.width(); x += 7)
            cores.insert(imagem.pixel(x, y));
    EXPECT_GT(cores.size(), 5u) << "the window renders blank";
}

// The header editor has no coordinates of its own: its fields must still
// stand apart, each where the person can see it.
TEST_F(ClassicRegisterWindow, TheHeaderEditorShowsItsFieldsSideBySide) {
    bool visto = false;
    QTimer::singleShot(0, [&] {
        TF_Nota_Entrada_Detalhe* f = F_Nota_Entrada_Detalhe;
        desktop->Sync();
        QCoreApplication::processEvents();
        QWidget* janela = f ? desktop->WindowOf(f) : nullptr;
        if (janela) {
            visto = true;
            // ORVEX_EDITOR_SHOT=file.png keeps a picture of the window for a look.
            const QString png = qEnvironmentVariable("ORVEX_EDITOR_SHOT");
            if (!png.isEmpty()) janela->grab().save(png);
            std::vector<QRect> campos;
            for (QLineEdit* e : janela->findChildren<QLineEdit*>())
                if (e->isVisibleTo(janela) && e->width() > 0)
                    campos.push_back(QRect(e->mapTo(janela, QPoint(0, 0)), e->size()));
            EXPECT_GT(campos.size(), 10u);
            int sobrepostos = 0;
            for (size_t i = 0; i < campos.size(); ++i)
                for (size_t j = i + 1; j < campos.size(); ++j)
                    if (campos[i].intersects(campos[j])) ++sobrepostos;
            EXPECT_EQ(sobrepostos, 0) << "fields drawn over each other";
            // An empty field says what it holds.
            bool numero = false;
            for (QLineEdit* e : janela->findChildren<QLineEdit*>())
                if (e->placeholderText() == QStringLiteral("Nota Entrada")) numero = true;
            EXPECT_TRUE(numero);
            f->MainTable->Cancel();
        }
        if (f) ui::CloseWindow(f);
    });
    tela->B_Novo->Click();
    EXPECT_TRUE(visto) << "the editor did not open in a window";
}

} // namespace

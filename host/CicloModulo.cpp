/*
 * Carries the module through its life: IniciaModulo creates the search dialogs, the error form and
 * the data module under the module's application object and sets the short date format, and
 * SincronizaBanco attaches the data module's database to the host's connection and session
 * parameters and installs the exception handler. MostraFormulario checks the server's clock
 * against the local one before a modal screen. FinalizaModulo frees the singletons, and
 * DescarregaModulo also drops the application object and the module address.
 */
#include "host/CicloModulo.h"

#include "framework/FuncoesBanco.h"
#include "framework/ImprimeListagem.h"
#include "framework/Modulo.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_PesquisaGlobal5Report.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Desktop.h"

namespace {

// The handler installed on the application object; it reaches the error form
// only while it exists, so nothing runs into a freed form after LibExit.
struct TratadorExcecaoModulo {
    void operator()(TObject* sender, const Exception& e) const {
        if (F_Erro) F_Erro->Translate(sender, e);
        else Application->ShowException(e);
    }
};

}  // namespace

void IniciaModulo(const void* enderecoNoModulo) {
    DefineModuloProprio(enderecoNoModulo);
    TComponent* app = AplicacaoModulo();
    F_PesquisaGlobal = new TF_PesquisaGlobal(app);
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2(app);
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5(app);
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report(app);
    F_Erro = new TF_Erro(app);
    DataModule_Library = new TDataModule_Library(app);
    FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    // The list bases print their grids through the listing report.
    InstalaImprimeListagem();
}

void DescarregaModulo() {
    // Clears the handler only while it is still this module's, leaving any other handler alone.
    if (Application->OnException.target<TratadorExcecaoModulo>()) Application->OnException = nullptr;
    // This dialog is not freed by FinalizaModulo; only the pointer is cleared before the
    // application object that owns it is destroyed.
    F_PesquisaGlobal5Report = nullptr;
    FinalizaModulo();
    DestroiAplicacaoModulo();
    DefineModuloProprio(nullptr);
}

void SincronizaBanco(db::Connection* handle) {
    if (!DataModule_Library) throw Exception(QStringLiteral("Módulo não inicializado."));
    // Installed on each sync, replacing whatever handler was set before.
    Application->OnException = TratadorExcecaoModulo();
    TDatabase* banco = DataModule_Library->Database1;
    banco->CloseDataSets();
    banco->Close();
    // LeParametrosSessao reads through the host's connection; the handle is then dropped while
    // Params is replaced and set again, so the database ends on the host's connection with the new
    // parameters.
    banco->Handle = handle;
    QString parametros;
    LeParametrosSessao(parametros);
    banco->Handle = nullptr;
    banco->Params->SetText(parametros);
    banco->Handle = handle;
    // A missing or non-numeric LANGUAGE falls back to 1; "3" gives 3.
    DataModule_Library->siLangDispatcher_Main->ActiveLanguage =
        int(StrToIntDef(banco->Params->Values(QStringLiteral("LANGUAGE")), 1));
}

void FinalizaModulo() {
    // Nulls the global before deleting, so code run during the deletion sees null, and a second
    // call deletes nothing.
    auto libera = [](auto*& variavel) {
        auto* objeto = variavel;
        variavel = nullptr;
        delete objeto;
    };
    libera(F_PesquisaGlobal);
    libera(F_PesquisaGlobal2);
    libera(F_PesquisaGlobal5);
    libera(F_Erro);
    libera(DataModule_Library);
}

void MostraFormulario(TCustomForm* form, bool modal) {
    TDateTime servidor = 0;
    TDateTime local = 0;
    try {
        servidor = DataServidor();
        local = Now();
    } catch (...) {
        // A modal form is freed before the error goes on; a modeless one stays with the caller.
        if (modal) form->Free();
        throw;
    }
    if (!modal) {
        form->Show();
        return;
    }
    try {
        // 0.125 day is three hours, and equality still shows the form: with local at 46000.63 and
        // server at 46000.5 the gap is 0.13, so only the warning appears, and the form is freed
        // either way.
        if (servidor - 0.125 > local || local > servidor + 0.125)
            MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."), mtWarning, {mbOK});
        else
            form->ShowModal();
    } catch (...) {
        form->Free();
        throw;
    }
    form->Free();
}

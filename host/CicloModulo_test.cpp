/*
 * Loads the built module library the way a host does and walks one full cycle through its exports:
 * load, adopt the host's connection and session rows, look up a configured print routine, open
 * screens, reconnect on its own, sync again, route errors, and exit. The assertions made right
 * after dlopen read the module's globals from this process. The fixture tests drive
 * MostraFormulario with ConexaoGravada's clock shift, so the server's date differs from the
 * desktop's fixed local time by a chosen number of days.
 */
#include "host/CicloModulo.h"

#include "framework/FuncoesBanco.h"
#include "framework/Modulo.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5Report.h"
#include "framework/testdata/BancoTeste.h"
#include "platform/rtl/Format.h"
#include <dlfcn.h>

using namespace coretest;
using erptest::Param;

namespace {

using DBSyncFn = void (*)(int, void*, int);
using ExitFn = void (*)();
using TelaFn = void (*)(int, bool);

// The host's side: the module loaded from its file, its exports by name.
class ModuloCarregado {
public:
    // RTLD_NOW resolves every symbol at load, so missing ones fail here rather than at a later
    // call; loading also runs the library's load step.
    ModuloCarregado() { handle_ = dlopen(NOTA_ENTRADA_PATH, RTLD_NOW | RTLD_LOCAL); }
    ~ModuloCarregado() {
        if (handle_) dlclose(handle_);
    }
    bool Carregado() const { return handle_ != nullptr; }
    // Gives null for an unknown name; the type used must match the export's real signature.
    template <class F> F Export(const char* nome) { return reinterpret_cast<F>(dlsym(handle_, nome)); }

private:
    void* handle_ = nullptr;
};

TEST(NotaEntradaLibrary, HostLoadsSyncsReconnectsAndExits) {
    ArquivoConfiguracoesTeste();
    // This configured value shows up later in the role statement of the module's own connection.
    GravaConfiguracaoInstalacao(TDataModule_Library::ConfiguracaoSenhaPapel(), "PAPELORVEX2026");
    // Registers GRAVADOR, which the DRIVER NAME session row names, so a connection the module
    // opens itself is recorded.
    auto driver = DriverGravador::Instancia();
    erptest::ErpDatabaseFile arquivo;
    ScriptedDesktop desktop;

    // The host's own connection, with its session rows.
    auto host = std::make_shared<ConexaoGravada>(arquivo.Open());
    erptest::Exec(*host, "BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;");
    // Each session row gets the next N_VALUE, 1 to 7.
    int ordem = 0;
    auto sessao = [&](const QString& nome, const QString& valor) {
        erptest::Exec(*host, "INSERT INTO ORVEX.ORVEX_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:N, :O, :V)",
                      {Param("N", nome), Param("O", ++ordem), Param("V", valor)});
    };
    sessao("*BDE*SERVER NAME", arquivo.Path());
    sessao("*BDE*USER NAME", "DEMO");
    sessao("*BDE*PASSWORD", "demo");
    sessao("*BDE*DEFAULT COMPANY", "2");
    sessao("*BDE*LANGUAGE", "3");
    sessao("*BDE*DRIVER NAME", "GRAVADOR");
    // A row without the *BDE* prefix: the sync leaves it in the table.
    sessao("HOST*BDE*OUTRO", "fica");
    // Cleared so the later Executou checks see only what the module ran.
    host->Log.clear();

    ModuloCarregado modulo;
    ASSERT_TRUE(modulo.Carregado()) << dlerror();
    ASSERT_NE(DataModule_Library, nullptr);
    ASSERT_NE(F_Erro, nullptr);
    ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(F_Erro->Owner(), AplicacaoModulo());
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd/mm/yyyy");
    EXPECT_FALSE(DataModule_Library->Database1->Connected());
    for (const char* nome : {"DBSync", "executa_nota_entrada", "Ex_F_Nota_Entrada_Novo", "LibExit"})
        EXPECT_NE(modulo.Export<void*>(nome), nullptr) << nome;
    // The load step is not exported.
    EXPECT_EQ(modulo.Export<void*>("IniciaModulo"), nullptr);

    modulo.Export<DBSyncFn>("DBSync")(-1, host.get(), 12345);
    TDatabase* banco = DataModule_Library->Database1;
    EXPECT_EQ(banco->Handle(), host.get());
    EXPECT_EQ(banco->Params->Values("SERVER NAME"), arquivo.Path());
    EXPECT_EQ(banco->Params->Values("DEFAULT COMPANY"), "2");
    // The six *BDE* rows become six parameters, are deleted, and leave only the HOST row in the
    // table.
    EXPECT_EQ(banco->Params->Count(), 6);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 3);
    EXPECT_EQ(VarToStr(erptest::Value(*host, "SELECT MIN(NAME) || '/' || COUNT(*) FROM ORVEX.ORVEX_SESSION")),
              "HOST*BDE*OUTRO/1");
    // Adopting the host's connection runs no session setup on it.
    for (const char* passo : {"SET ROLE", "SET_NLS_PARAMETERS", "SET_EMPRESA"})
        EXPECT_FALSE(host->Executou(passo)) << passo;
    EXPECT_EQ(RetornaEmpresaAtual(), Variant(1));  // the host's session, unchanged

    // The print routine by name is looked up among this library's exports.
    erptest::Exec(*host, "UPDATE ORVEX.CONFIG_ORVEX SET IMPRIME_NOTA_ENTRADA = '  DBSync '");
    EXPECT_EQ(BuscaRotinaConfigurada("imprime_nota_entrada"), modulo.Export<void*>("DBSync"));
    erptest::Exec(*host, "UPDATE ORVEX.CONFIG_ORVEX SET IMPRIME_NOTA_ENTRADA = 'dbsync'");
    EXPECT_EQ(ErroDe([] { BuscaRotinaConfigurada("imprime_nota_entrada"); }), "erro tratado");
    erptest::Exec(*host, "COMMIT");

    // The classic register opens modally and is gone when the call returns;
    // the console is not part of this build and says so.
    desktop.OnModal("TF_Nota_Entrada", [](TCustomForm& f) { f.ModalResult = mrCancel; });
    const int formas = Screen->FormCount();
    modulo.Export<TelaFn>("executa_nota_entrada")(0, true);
    EXPECT_TRUE(desktop.ModalShows.contains("TF_Nota_Entrada"));
    // An unchanged form count shows the modal register was freed on return.
    EXPECT_EQ(Screen->FormCount(), formas);
    // The console export throws an error naming the screen class.
    EXPECT_TRUE(ErroDe([&] { modulo.Export<TelaFn>("Ex_F_Nota_Entrada_Novo")(0, true); }).contains("TF_Nota_Entrada_Novo"));
    desktop.ModalShows.clear();

    // A connection of its own runs the role, NLS and company statements.
    banco->Close();
    driver->Abertas.clear();
    EXPECT_EQ(RetornaEmpresaAtual(), Variant(2));
    ASSERT_EQ(driver->Abertas.size(), 1u);
    auto propria = driver->Abertas.front().lock();
    ASSERT_NE(propria, nullptr);
    ASSERT_GE(propria->Log.size(), 3u);
    EXPECT_EQ(propria->Log[0].Sql, "SET ROLE ORVEX_USER IDENTIFIED BY PAPELORVEX2026");
    EXPECT_EQ(propria->Log[1].Sql, "BEGIN ORVEX.SET_NLS_PARAMETERS; END;");
    // The company comes from DEFAULT COMPANY "2" and is bound as a double.
    EXPECT_EQ(propria->Log[2].Param("empresa"), Variant(2.0));
    EXPECT_EQ(RetornaUsuario(), "DEMO");

    // A second sync without session rows empties the parameters and keeps the handle.
    modulo.Export<DBSyncFn>("DBSync")(0, host.get(), 0);
    EXPECT_EQ(banco->Params->Count(), 0);
    EXPECT_EQ(banco->Handle(), host.get());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);

    // Errors of the screens reach the error form while it exists.
    desktop.OnModal("TF_Erro", [](TCustomForm& f) { f.ModalResult = mrOk; });
    // Dispatch reaches the handler installed by the sync, which hands the error to F_Erro.
    Dispatch(nullptr, [] { throw Exception("ORA-01722: invalid number"); });
    EXPECT_EQ(desktop.ModalShows, QStringList{"TF_Erro"});

    modulo.Export<ExitFn>("LibExit")();
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    // LibExit runs FinalizaModulo, which leaves this dialog alone.
    EXPECT_NE(F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(VarToStr(erptest::Value(*host, "SELECT COUNT(*) FROM ORVEX.ORVEX_SESSION")), "1");  // the host's connection is open

    // With F_Erro gone the handler falls back to Application->ShowException, which logs the error
    // and opens no modal form.
    Dispatch(nullptr, [] { throw Exception("depois do LibExit"); });
    EXPECT_EQ(desktop.ModalShows.size(), 1);
    EXPECT_TRUE(Application->ExceptionLog.contains("depois do LibExit"));
}

class MostraFormularioTest : public BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        // Fixes the local clock; the server's clock is that plus DesvioRelogio through the SYSDATE
        // rewrite.
        desktop.SetNow(46000.5);
    }
};

TEST_F(MostraFormularioTest, ModalScreensNeedClocksWithinThreeHours) {
    const QString aviso = "Data/hora do servidor é muito diferente do computador local.";
    struct Caso {
        double desvio;
        bool mostra;
    };
    // A gap of exactly 0.125 day (three hours) either way still shows the screen; 0.13 does not.
    for (const Caso c : {Caso{0, true}, Caso{0.125, true}, Caso{-0.125, true}, Caso{0.13, false}, Caso{-0.13, false}}) {
        conn->DesvioRelogio = c.desvio;
        desktop.ModalShows.clear();
        desktop.ClearMessages();
        bool destruida = false;
        auto* form = new TForm(AplicacaoModulo());
        form->OnDestroy = [&](TObject*) { destruida = true; };
        desktop.OnModal("TForm", [](TCustomForm& f) { f.ModalResult = mrOk; });
        MostraFormulario(form, true);
        EXPECT_EQ(desktop.ModalShows.size(), c.mostra ? 1 : 0) << c.desvio;
        // The modal form is destroyed whether it was shown or not.
        EXPECT_TRUE(destruida) << c.desvio;
        if (c.mostra) {
            EXPECT_TRUE(desktop.Messages().empty()) << c.desvio;
        } else {
            ASSERT_EQ(desktop.Messages().size(), 1u) << c.desvio;
            EXPECT_EQ(desktop.LastMessage().Text, aviso);
            EXPECT_EQ(desktop.LastMessage().Kind, "warning");
            EXPECT_EQ(desktop.LastMessage().Buttons, std::vector<int>{mrOk});
        }
    }
}

TEST_F(MostraFormularioTest, ModelessScreensShowWhateverTheClocksSay) {
    // Two days would block a modal screen, but a modeless one is shown anyway, although the clocks
    // are still read.
    conn->DesvioRelogio = 2;
    conn->Log.clear();
    auto* form = new TForm(AplicacaoModulo());
    MostraFormulario(form, false);
    EXPECT_EQ(desktop.Shows, QStringList{"TForm"});
    EXPECT_TRUE(conn->Executou("SYSDATE"));
    EXPECT_TRUE(desktop.Messages().empty());
    form->Free();
}

TEST_F(MostraFormularioTest, AModalScreenThatFailsIsStillDestroyed) {
    bool destruida = false;
    auto* form = new TForm(AplicacaoModulo());
    form->OnDestroy = [&](TObject*) { destruida = true; };
    // Throwing from OnShow makes the modal show fail; the form must still be freed and the error
    // passed on.
    form->OnShow = [](TObject*) { throw Exception("falhou ao mostrar"); };
    desktop.OnModal("TForm", [](TCustomForm& f) { f.ModalResult = mrOk; });
    EXPECT_EQ(ErroDe([&] { MostraFormulario(form, true); }), "falhou ao mostrar");
    EXPECT_TRUE(destruida);
}

}  // namespace

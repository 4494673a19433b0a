/*
 * Tests of the data module against the test database. They cover four things: how
 * LeParametrosSessao reads and deletes session rows, which statements Database1AfterConnect sends
 * and when it refuses, what the constructor sets up with and without the translation file beside
 * the host program, and how a TsiLangDispatcher carries its active language to linked components.
 * The connection conn keeps a Log of every statement sent. Exec, Contagem, Valor and ErroDe run
 * SQL, count rows, read a value and catch an error's text.
 */
#include "framework/U_DataModule_Library.h"

#include "framework/FuncoesBanco.h"
#include "framework/FuncoesTexto.h"
#include "framework/Modulo.h"
#include "framework/testdata/BancoTeste.h"
#include "platform/os/System.h"
#include <QFile>

using namespace coretest;
using erptest::Param;

namespace {

class DataModuleTest : public BancoTeste {
protected:
    // Inserts one session row with its name, its order in N_VALUE and its text in C_VALUE. The
    // value is bound with the String field type, which is also how the Null() of the VAZIO row
    // goes in.
    void Sessao(const QString& nome, double ordem, const Variant& valor) {
        Exec("INSERT INTO ORVEX.ORVEX_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:N, :O, :V)",
             {Param("N", nome), Param("O", ordem), Param("V", valor, db::FieldType::String)});
    }
};

// The expected text traces the reading rule. Rows come in N_VALUE order, so SERVER NAME (1) comes
// before USER NAME (2). Only names that start with *BDE* are read, and every *BDE* in them is
// dropped, so "*BDE*DUPLO*BDE*" becomes DUPLO. OUTRO*BDE*MEIO is skipped. Both REPETIDO rows are
// kept, a null value leaves nothing after '=', and the lines are joined by \n with no break at the
// end.
TEST_F(DataModuleTest, SessionRowsBecomeParameterLinesAndAreDeleted) {
    Sessao("*BDE*USER NAME", 2, "DEMO");
    Sessao("*BDE*SERVER NAME", 1, "ORVEXPRD");
    Sessao("OUTRO*BDE*MEIO", 3, "x");
    Sessao("*BDE*DUPLO*BDE*", 4, "a");
    Sessao("*BDE*REPETIDO", 5, "primeiro");
    Sessao("*BDE*REPETIDO", 6, "segundo");
    Sessao("*BDE*VAZIO", 7, Null());
    QString texto;
    LeParametrosSessao(texto);
    EXPECT_EQ(texto, "SERVER NAME=ORVEXPRD\nUSER NAME=DEMO\nDUPLO=a\nREPETIDO=primeiro\nREPETIDO=segundo\nVAZIO=");
    TStringList linhas;
    linhas.SetText(texto);
    // With a duplicated name, Values gives the first line's value, so a reader of the text sees
    // "primeiro".
    EXPECT_EQ(linhas.Values("REPETIDO"), "primeiro");
    // Only the row that was not read survives, so the read deleted exactly the six *BDE* rows it
    // returned.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX.ORVEX_SESSION"), 1);
    EXPECT_EQ(VarToStr(Valor("SELECT MIN(NAME) FROM ORVEX.ORVEX_SESSION")), "OUTRO*BDE*MEIO");
    // A second read finds no rows and overwrites the text with an empty one instead of keeping the
    // earlier content.
    LeParametrosSessao(texto);
    EXPECT_EQ(texto, "");
}

// Database1AfterConnect sends three statements in order: it enables the role, then sets the NLS
// parameters, then sets the company.
TEST_F(DataModuleTest, AfterConnectEnablesTheRoleWithTheInstallationsPasswordThenNlsAndCompany) {
    TDataModule_Library dm;
    GravaConfiguracaoInstalacao(TDataModule_Library::ConfiguracaoSenhaPapel(), "SEGREDO123");
    // DEFAULT COMPANY chooses the company passed to SET_EMPRESA. It is bound as the double 2.0 and
    // read back as 2.
    dm.Database1->Params->SetText("DEFAULT COMPANY=2");
    // Points the module at the test connection so its statements are logged. The Handle is set
    // back to nullptr at the end, before dm goes out of scope.
    dm.Database1->Handle = conn.get();
    // Clears the log so only the statements of the call below are counted.
    conn->Log.clear();
    dm.Database1AfterConnect(dm.Database1);
    ASSERT_EQ(conn->Log.size(), 3u);
    EXPECT_EQ(conn->Log[0].Sql, "SET ROLE ORVEX_USER IDENTIFIED BY SEGREDO123");
    EXPECT_EQ(conn->Log[1].Sql, "BEGIN ORVEX.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(conn->Log[2].Sql, "BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;");
    EXPECT_EQ(conn->Log[2].Param("empresa"), Variant(2.0));
    EXPECT_EQ(RetornaEmpresaAtual(), Variant(2));

    // A DEFAULT COMPANY that is not a number, or one that is missing, falls back to company 1.
    dm.Database1->Params->SetText("DEFAULT COMPANY=abc");
    dm.Database1AfterConnect(dm.Database1);
    EXPECT_EQ(RetornaEmpresaAtual(), Variant(1));
    dm.Database1->Params->Clear();
    dm.Database1AfterConnect(dm.Database1);
    EXPECT_EQ(RetornaEmpresaAtual(), Variant(1));

    // SetEmpresa changes the current company without a reconnection.
    dm.SetEmpresa(2);
    EXPECT_EQ(RetornaEmpresaAtual(), Variant(2));

    // Without a usable password the connection is refused, and the text never carries one.
    conn->Log.clear();
    GravaConfiguracaoInstalacao(TDataModule_Library::ConfiguracaoSenhaPapel(), "");
    // With an empty password the call fails before any statement is sent, with a message starting
    // "Senha do papel ORVEX_USER não configurada".
    EXPECT_TRUE(ErroDe([&] { dm.Database1AfterConnect(dm.Database1); }).startsWith("Senha do papel ORVEX_USER não configurada"));
    // A password containing ';' or a space is refused with its own message. The log stays empty
    // after both refusals, so no SET ROLE text is built from an unusable password.
    GravaConfiguracaoInstalacao(TDataModule_Library::ConfiguracaoSenhaPapel(), "X; DROP");
    EXPECT_EQ(ErroDe([&] { dm.Database1AfterConnect(dm.Database1); }),
              "Senha do papel ORVEX_USER configurada com caracteres inválidos.");
    EXPECT_TRUE(conn->Log.empty());
    dm.Database1->Handle = nullptr;
}

// Without traducaodevexpress.ini beside the host program, the localizer stays inactive, the
// language is 1, the database is named Data_Base, and construction does not connect.
TEST_F(DataModuleTest, TranslationFileBesideTheHostProgramAndTheScramblerSuffix) {
    {
        TDataModule_Library semArquivo;
        EXPECT_FALSE(semArquivo.cxLocalizer->Active);
        EXPECT_EQ(semArquivo.siLangDispatcher_Main->ActiveLanguage(), 1);
        EXPECT_EQ(semArquivo.Database1->DatabaseName, "Data_Base");
        EXPECT_FALSE(semArquivo.Database1->Connected());
    }
    const QString arquivo = os::HostProgramFolder() + "/traducaodevexpress.ini";
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[English]\ncxSGridNone=None\n[Português (Brasil)]\ncxSGridNone=Nenhum\n");
    }
    // The constructor reads the scrambler suffix from the installation setting. To prove it, text
    // is scrambled here with that suffix, outside any module.
    GravaConfiguracaoInstalacao(TDataModule_Library::ConfiguracaoSufixoCifra(), "OUTRO-SUFIXO");
    DefineCifraTextoSufixo("OUTRO-SUFIXO");
    const QString cifrado = CifraTexto("E", "texto guardado", "chave");
    // With the suffix back to empty, the text does not come back. That shows the suffix changes
    // the result, so the decryption inside the block below proves the constructor installed it.
    DefineCifraTextoSufixo("");
    EXPECT_NE(CifraTexto("D", cifrado, "chave"), "texto guardado");
    {
        TDataModule_Library dm;
        EXPECT_TRUE(dm.cxLocalizer->Active);
        EXPECT_EQ(dm.cxLocalizer->Locale, "Português (Brasil)");
        EXPECT_EQ(dm.cxLocalizer->FileName, arquivo);
        EXPECT_EQ(CifraTexto("D", cifrado, "chave"), "texto guardado");
    }
    // Removes the file and clears the setting and the suffix, so later tests start from the
    // defaults.
    QFile::remove(arquivo);
    GravaConfiguracaoInstalacao(TDataModule_Library::ConfiguracaoSufixoCifra(), "");
    DefineCifraTextoSufixo("");
}

// Setting the dispatcher's language pushes it to each linked TsiLang and runs OnChangeLanguage
// once per change. An out-of-range 9 falls back to 1 on the dispatcher and on its links. Unlinking
// b stops its updates and lowers LinkCount to 1.
TEST(TsiLangDispatcher, LinkedComponentsFollowTheActiveLanguage) {
    TsiLangDispatcher d;
    TsiLang a, b;
    int mudancas = 0;
    a.OnChangeLanguage = [&](TObject*) { ++mudancas; };
    a.Dispatcher = &d;
    b.Dispatcher = &d;
    d.ActiveLanguage = 3;
    EXPECT_EQ(a.ActiveLanguage(), 3);
    EXPECT_EQ(b.ActiveLanguage(), 3);
    EXPECT_EQ(d.ActiveLanguageName(), "English");
    EXPECT_EQ(mudancas, 1);
    d.ActiveLanguage = 9;
    EXPECT_EQ(d.ActiveLanguage(), 1);
    EXPECT_EQ(a.ActiveLanguage(), 1);
    b.Dispatcher = nullptr;
    d.ActiveLanguage = 2;
    EXPECT_EQ(b.ActiveLanguage(), 1);
    EXPECT_EQ(d.LinkCount(), 1);
}

}  // namespace

/*
 * Exercises the database routines against the BancoTeste fixture, logged in as DEMO unless another
 * user is given. The fixture's conn records executed statements so tests can check how parameters
 * were bound, and its desktop collects message boxes. Each test calls a routine and then reads the
 * effects back through Exec, Valor and Contagem. The tests that set the global audit flag switch
 * it back off before they finish so it does not leak into other tests.
 */
#include "framework/FuncoesBanco.h"

#include "framework/testdata/BancoTeste.h"
#include "platform/db/DataSource.h"

using namespace coretest;
using erptest::Param;

namespace {

class FuncoesBancoTest : public BancoTeste {};

// Joining the lines with '\n' lets the result be compared with a multi-line literal.
QString Linhas(const TQuery& q) { return q.SQL->Lines().join('\n'); }

TEST_F(FuncoesBancoTest, BuscaValorTabelaBindsTheKeyAsTextAndNullMatchesNothing) {
    EXPECT_EQ(VarToStr(BuscaValorTabela("ORVEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 1)),
              "Frigorífico Vale Verde Ltda");
    EXPECT_TRUE(VarIsNull(BuscaValorTabela("ORVEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "UF = 'MT'", 1)));
    EXPECT_TRUE(VarIsNull(BuscaValorTabela("ORVEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", Null())));
    // Finds the statement that BuscaValorTabela ran, to prove the integer key 1 was bound as a
    // QString.
    const Execucao* e = conn->Primeira("FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Param("1").typeId(), QMetaType::QString);

    // Three listed columns give three parameters. A NULL LOGOTIPO comes back as empty text, and an
    // unknown key gives nullptr.
    auto registro = BuscaRegistroTabela("ORVEX_FIS.EMPRESA", "CODIGO_EMPRESA, UF, LOGOTIPO", "CODIGO_EMPRESA", "", 2);
    ASSERT_NE(registro, nullptr);
    ASSERT_EQ(registro->Count(), 3);
    EXPECT_EQ(registro->ParamByName("UF")->GetAsString(), "MT");
    EXPECT_EQ(registro->ParamByName("LOGOTIPO")->GetAsString(), "");
    EXPECT_EQ(registro->ParamByName("UF")->ParamType, ptInputOutput);
    EXPECT_EQ(BuscaRegistroTabela("ORVEX_FIS.EMPRESA", "UF", "CODIGO_EMPRESA", "", 99), nullptr);
}

TEST_F(FuncoesBancoTest, ConfigurationNullAndMissingRowBothGiveNull) {
    EXPECT_EQ(VarToStr(RetornaConfiguracao("imprime_nota_entrada")), "ex_imprime_nota_entrada_montaro");
    EXPECT_TRUE(VarIsNull(RetornaConfiguracao("imprime_guia_transito")));
    Exec("DELETE FROM ORVEX.CONFIG_ORVEX");
    EXPECT_TRUE(VarIsNull(RetornaConfiguracao("imprime_nota_entrada")));
}

TEST_F(FuncoesBancoTest, SessionFacts) {
    EXPECT_EQ(RetornaUsuario(), "DEMO");
    EXPECT_EQ(RetornaEmpresaAtual(), Variant(1));
    EXPECT_EQ(RetornaEmpresaAtual().typeId(), QMetaType::Int);
    EXPECT_EQ(RetornaNomeEmpresa(2), "FRIGORÍFICO VALE VERDE LTDA - FILIAL CUIABÁ");
    EXPECT_EQ(RetornaNomeEmpresa(99), "");
    EXPECT_EQ(RetornaNomeInstalacao(), "ORVEX DEMONSTRAÇÃO");
    EXPECT_EQ(RetornaRamoAtividade(99), "");
    EXPECT_EQ(EntidadeAtiva(1), 1);
    EXPECT_EQ(EntidadeAtiva(987654), 0);
    // A missing logo and bytes that do not form an image both give nullptr, without raising.
    EXPECT_EQ(RetornaLogotipoEmpresa(), nullptr);
    Exec("UPDATE ORVEX_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1",
         {Param("L", QByteArray("not a picture"), db::FieldType::Blob)});
    EXPECT_EQ(RetornaLogotipoEmpresa(), nullptr);

    // "<Todas>" needs no database at all.
    banco->Close();
    EXPECT_EQ(RetornaNomeEmpresa(0), "<Todas>");
    EXPECT_EQ(RetornaNomeEmpresa(-3), "<Todas>");
}

TEST_F(FuncoesBancoTest, ProximoSequencialReplacesEveryFailureByItsMessage) {
    const double primeiro = ProximoSequencial(" ORVEX_MAT.SQ_NOTA_ENTRADA ");
    // Two calls in a row differ by one, whether or not the name has spaces around it.
    EXPECT_EQ(ProximoSequencial("ORVEX_MAT.SQ_NOTA_ENTRADA"), primeiro + 1);
    EXPECT_EQ(ErroDe([] { ProximoSequencial(" ORVEX_MAT.SQ_NAO_HA "); }), "Sequence ORVEX_MAT.SQ_NAO_HA não existe!");
}

TEST_F(FuncoesBancoTest, InsereClausulaInChoosesTheColumnByTheValueType) {
    // Key 7 receives an int, a double and a 64-bit integer, which all land in NUMERO, then a
    // string and a date. Key 8 gets one row, which is used later to show that clearing is per key.
    InsereClausulaIn(7, 12);
    InsereClausulaIn(7, 2.5);
    InsereClausulaIn(7, qint64(1234567890123));
    InsereClausulaIn(7, QStringLiteral("abc"));
    InsereClausulaIn(7, QDate(2026, 3, 9));
    InsereClausulaIn(8, 1);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 7 AND NUMERO IS NOT NULL"), 3);
    EXPECT_EQ(Valor("SELECT SUM(NUMERO) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 7").toDouble(), 12 + 2.5 + 1234567890123.0);
    EXPECT_EQ(VarToStr(Valor("SELECT CARACTER FROM ORVEX.CLAUSULA_IN WHERE CARACTER IS NOT NULL")), "abc");
    EXPECT_EQ(VarToStr(Valor("SELECT TO_CHAR(DATA, 'DD/MM/YYYY') FROM ORVEX.CLAUSULA_IN WHERE DATA IS NOT NULL")),
              "09/03/2026");

    // Bool, null, unsigned int and byte array are all rejected, and the total stays at the six
    // rows inserted above.
    for (const Variant& invalido : {Variant(true), Variant(), Variant(uint(3)), Variant(QByteArray("x"))})
        EXPECT_EQ(ErroDe([&] { InsereClausulaIn(7, invalido); }), "Tipo de dado inválido!") << invalido.typeName();
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN"), 6);

    LimpaClausulaIn(7);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN"), 1);
}

TEST_F(FuncoesBancoTest, AuditWritesOnlyWithTheSwitchAtZeroAListFormAndAnotherUser) {
    auto linhas = [&] { return Contagem("SELECT COUNT(*) FROM ORVEX.LOG_ORVEX"); };
    AuditoriaAtiva = false;
    GravaLogAuditoria("obs", "GRAVAR", "F_TESTE");
    EXPECT_EQ(linhas(), 0);

    AuditoriaAtiva = true;
    GravaLogAuditoria("obs", "GRAVAR", "F_TESTE");
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(VarToStr(Valor("SELECT USUARIO || '/' || FORM || '/' || ACTION || '/' || OBSERVACAO FROM ORVEX.LOG_ORVEX")),
              "DEMO/F_TESTE/GRAVAR/obs");

    // With the switch at 1 or NULL, the count stays at the single row written while it was zero.
    for (const char* valor : {"1", "NULL"}) {
        Exec(QStringLiteral("UPDATE ORVEX.CONFIG_ORVEX SET ATIVA_LOG_AUDITORIA = %1").arg(valor));
        GravaLogAuditoria("obs", "GRAVAR", "F_TESTE");
        EXPECT_EQ(linhas(), 1) << valor;
    }
    AuditoriaAtiva = false;
}

class AuditoriaDonoDoEsquema : public BancoTeste {
protected:
    // Logs in as the schema owner, whom the audit routine always skips.
    AuditoriaDonoDoEsquema() : BancoTeste(QStringLiteral("ORVEX")) {}
};

TEST_F(AuditoriaDonoDoEsquema, TheSchemaOwnerIsNeverAudited) {
    AuditoriaAtiva = true;
    GravaLogAuditoria("obs", "GRAVAR", "F_TESTE");
    AuditoriaAtiva = false;
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX.LOG_ORVEX"), 0);
}

TEST_F(FuncoesBancoTest, IntegrationResourceNeedsAnAddress) {
    // Only the first API has a URL, so a resource under the second never counts.
    Exec("INSERT INTO ORVEX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES (1, 'QuorvaleWebhooks', 'http://x')");
    Exec("INSERT INTO ORVEX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES (2, 'Checkout', NULL)");
    Exec("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO) VALUES (1, 1, 'Reclassificacao')");
    Exec("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO) VALUES (2, 2, 'Captura')");
    EXPECT_TRUE(RecursoIntegracaoAtivo("webhooks", "RECLASSIFICACAO"));
    // A partial resource name does not match, even though the API name is matched by substring.
    EXPECT_FALSE(RecursoIntegracaoAtivo("webhooks", "Reclass"));
    EXPECT_FALSE(RecursoIntegracaoAtivo("Checkout", "Captura"));
}

TEST_F(FuncoesBancoTest, TraduzMensagemErroKeepsTheMessageWithoutAWording) {
    EXPECT_EQ(TraduzMensagemErro("ORA-00001: unique constraint (X) violated"),
              "Registro já cadastrado! Verifique os dados informados.");
    // Text without a translation comes back unchanged, spaces included.
    EXPECT_EQ(TraduzMensagemErro("  algo sem tradução "), "  algo sem tradução ");
}

TEST_F(FuncoesBancoTest, AtivaTrechoSQLRoundTrip) {
    TQuery q;
    q.DatabaseName = "Data_Base";
    const QString ativo =
        "select count(*) from orvex_mat.nota_entrada n\n"
        " where n.codigo_empresa = :empresa\n"
        " /*DATA(I)*/ and n.data_emissao between :inicio and :fim /*DATA(F)*/\n"
        " /*CHAVE(I)*/ and n.chave_acesso_nfe = :chave /*CHAVE(F)*/";
    q.SQL->SetText(ativo);
    ASSERT_EQ(q.ParamCount(), 4);

    // Disabling DATA comments out its fragment, doubles its colons and drops the parameter count
    // from 4 to 2. The query still opens with the two remaining parameters.
    AtivaTrechoSQL(&q, {"DATA"}, false);
    EXPECT_EQ(Linhas(q),
              "select count(*) from orvex_mat.nota_entrada n\n"
              " where n.codigo_empresa = :empresa\n"
              " /*DATA(R) and n.data_emissao between ::inicio and ::fim DATA(R)*/\n"
              " /*CHAVE(I)*/ and n.chave_acesso_nfe = :chave /*CHAVE(F)*/");
    EXPECT_EQ(q.ParamCount(), 2);
    q.ParamByName("empresa")->AsInteger = 1;
    q.ParamByName("chave")->AsString = "x";
    q.Open();
    EXPECT_EQ(q.Fields[0]->GetAsInteger(), 0);

    // Disabling again changes nothing, and enabling with an extra name that is absent is harmless.
    // Together they bring the text back exactly.
    AtivaTrechoSQL(&q, {"DATA"}, false);  // already off
    AtivaTrechoSQL(&q, {"DATA", "SEM_TRECHO"}, true);
    EXPECT_EQ(Linhas(q), ativo);
    EXPECT_EQ(q.ParamCount(), 4);

    // An end marker before its start is left alone instead of looping.
    q.SQL->SetText("select 1 from dual where 1=1 DATA(R)*/ /*DATA(R) and :x = 1");
    AtivaTrechoSQL(&q, {"DATA"}, true);
    EXPECT_EQ(Linhas(q), "select 1 from dual where 1=1 DATA(R)*/ /*DATA(R) and :x = 1");

    SubstituiTextoSQL(&q, "1=1", "2=2");
    EXPECT_EQ(Linhas(q), "select 1 from dual where 2=2 DATA(R)*/ /*DATA(R) and :x = 1");
}

TEST_F(FuncoesBancoTest, RegistroAlteradoComparesTextsInEditAndValuesInInsert) {
    EXPECT_FALSE(RegistroAlterado(nullptr));
    TQuery q;
    q.DatabaseName = "Data_Base";
    q.CachedUpdates = true;
    q.SQL->SetText("select codigo_empresa, uf, razao_social from orvex_fis.empresa order by codigo_empresa");
    EXPECT_FALSE(RegistroAlterado(&q));
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q));
    // In edit mode only a real change counts. In append mode the record counts once a field is
    // set, and cancelling clears it again.
    q.Edit();
    q.FieldByName("UF")->AsString = "SP";  // the same value typed again
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName("UF")->AsString = "RJ";
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
    q.Append();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName("UF")->AsString = "PR";
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
    EXPECT_FALSE(RegistroAlterado(&q));
}

TEST_F(FuncoesBancoTest, AtualizaMantendoPosicaoAndAbreConsulta) {
    TQuery* q = nullptr;
    AbreConsulta(q, "select codigo_empresa from orvex_fis.empresa order by codigo_empresa");
    // AbreConsulta hands ownership over, so this unique_ptr frees the query.
    std::unique_ptr<TQuery> dono(q);
    ASSERT_TRUE(q->GetActive());
    q->Last();
    AtualizaMantendoPosicao(q);
    EXPECT_EQ(q->Fields[0]->GetAsInteger(), 2);
    // The permission rows of company 2 are removed before the company itself.
    Exec("DELETE FROM ORVEX.USUARIO_PERMISSAO WHERE CODIGO_EMPRESA = 2");
    Exec("DELETE FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2");
    // The bookmarked last row no longer exists, so the refresh leaves the cursor on the first row,
    // company 1.
    AtualizaMantendoPosicao(q);
    EXPECT_EQ(q->Fields[0]->GetAsInteger(), 1);
}

TEST_F(FuncoesBancoTest, HomologacaoBoletoWarnsWhenThereIsNoRow) {
    // The row says HOMOLOGADO 0 and still passes, because only the row's existence is checked.
    Exec("INSERT INTO ORVEX_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) VALUES (3, 10, 0)");
    EXPECT_TRUE(VerificaHomologacaoBoleto("001/1234-5", 3, 10));
    EXPECT_TRUE(desktop.Messages().empty());
    // An unknown species raises exactly one warning box, which shows the id padded to five digits.
    EXPECT_FALSE(VerificaHomologacaoBoleto("001/1234-5", 4, 10));
    ASSERT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(desktop.LastMessage().Caption, ".:: Advertência ::.");
    EXPECT_EQ(desktop.LastMessage().Kind, "warning");
    EXPECT_EQ(desktop.LastMessage().Text.toStdString(),
              "ATENÇÃO: Não está homologada a impressão de boleto para a conta 001/1234-5, espécie de cobrança 00004 e "
              "não será possível a emissão do boleto, por favor, contacte o administrador do sistema!");
}

}  // namespace

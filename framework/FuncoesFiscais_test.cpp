/*
 * Runs the fiscal functions against the BancoTeste database fixture, seeding rows with Exec in
 * each test. ItemIcms carries a default item: 12 % rate, goods of 100 out of a total of 100,
 * freight 10, taxed, computing the value. It passes its fields by reference, so a test reads the
 * outputs back and can call Calcula again on the results. ErroDe captures the text of a thrown
 * error, conn records executed statements and their parameters, and desktop records the dialogs
 * shown.
 */
#include "framework/FuncoesFiscais.h"

#include "framework/FuncoesBanco.h"
#include "framework/FuncoesTexto.h"
#include "framework/testdata/BancoTeste.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/rtl/Money.h"
#include "platform/ui/DBCtrls.h"

using namespace coretest;

namespace {

class FuncoesFiscaisTest : public BancoTeste {};

struct ItemIcms {
    // The outputs start at -1 so a test can tell that CalculaIcmsItem wrote them. The defaults
    // give base 100 + 10 freight = 110 and tax 110 × 12 % = 13.2.
    double aliquota = 12, reducao = 0, base = 0, desconto = 0, mercadoria = 100, total = 100, despesas = 0, frete = 10,
           ipi = 0, tipo = 1, ajusta = 0, descontoItem = -1, despesasItem = -1, icms = -1, recalcula = 0, calcula = 1,
           nota = 1, item = 1, foraBase = 0, transf090 = 0, diferido = 0;
    void Calcula() {
        CalculaIcmsItem(aliquota, reducao, base, desconto, mercadoria, total, despesas, frete, ipi, tipo, ajusta,
                        descontoItem, despesasItem, icms, recalcula, calcula, nota, item, foraBase, transf090, diferido);
    }
};

TEST_F(FuncoesFiscaisTest, CalculaIcmsItemTaxedUntaxedDeferredAndTransfer) {
    ItemIcms tributado;
    tributado.Calcula();
    EXPECT_DOUBLE_EQ(tributado.base, 110);
    EXPECT_DOUBLE_EQ(tributado.icms, 13.2);
    EXPECT_EQ(tributado.descontoItem, 0);
    EXPECT_EQ(tributado.despesasItem, 0);

    ItemIcms diferido;
    diferido.diferido = 50;
    diferido.Calcula();
    EXPECT_DOUBLE_EQ(diferido.icms, 6.6);

    ItemIcms isento;
    isento.tipo = 2;
    isento.reducao = 10;
    isento.Calcula();
    EXPECT_EQ(isento.aliquota, 0);
    EXPECT_EQ(isento.reducao, 0);
    EXPECT_DOUBLE_EQ(isento.base, 110);
    EXPECT_EQ(isento.icms, 0);

    ItemIcms transferencia;  // not taxed, transfer with CST 090: the base stays as given
    transferencia.tipo = 2;
    transferencia.transf090 = 1;
    transferencia.base = 200;
    transferencia.diferido = 25;
    transferencia.Calcula();
    EXPECT_DOUBLE_EQ(transferencia.base, 200);
    EXPECT_DOUBLE_EQ(transferencia.icms, 18);

    // With recalcula = 2 the given base of 999 survives, yet the discount and expenses are still
    // apportioned, at the full 10 and 4 because this item is the whole invoice.
    ItemIcms reduzido;  // 2 is not a switch: only 1 is
    reduzido.reducao = 50;
    reduzido.desconto = 10;
    reduzido.despesas = 4;
    reduzido.foraBase = 0;
    reduzido.recalcula = 2;
    reduzido.base = 999;
    reduzido.Calcula();
    EXPECT_DOUBLE_EQ(reduzido.base, 999);
    EXPECT_DOUBLE_EQ(reduzido.descontoItem, 10);
    EXPECT_DOUBLE_EQ(reduzido.despesasItem, 4);
    // The reduction is still 50 from the previous call, since the taxed path does not reset it, so
    // switching the rebuild on gives half of 104.
    reduzido.recalcula = 1;
    reduzido.Calcula();
    EXPECT_DOUBLE_EQ(reduzido.base, 52);  // (100 + 4 + 10 - 10) = 104, half reduced
    reduzido.foraBase = 1;
    reduzido.Calcula();
    EXPECT_DOUBLE_EQ(reduzido.base, 57);  // the discount stays in: 114 / 2

    ItemIcms semTotal;
    semTotal.desconto = 1;
    semTotal.total = 0;
    // A positive discount with a zero goods total reaches the division guard and throws.
    EXPECT_FALSE(ErroDe([&] { semTotal.Calcula(); }).isEmpty());
}

TEST_F(FuncoesFiscaisTest, CalculaIcmsItemValueAddedTaxInsideThePrice) {
    // With country 5860 and national currency 7, invoice 900001 (index 7) rounds to whole units,
    // while 900002 (index 3) keeps 2 decimals.
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET CODIGO_PAIS_EMPRESA = 5860, MOEDA_NACIONAL = 7");
    Exec("INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_INDICE) VALUES (900001, 1, 7)");
    Exec("INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_INDICE) VALUES (900002, 1, 3)");
    ItemIcms nacional;
    nacional.aliquota = 10;
    // 110.4 rounds to 110 before the extraction, so tax is 110 / 11 = 10 and the base drops to
    // 100.
    nacional.base = 110.4;
    nacional.nota = 900001;
    nacional.Calcula();
    EXPECT_DOUBLE_EQ(nacional.icms, 10);
    EXPECT_DOUBLE_EQ(nacional.base, 100);

    ItemIcms estrangeira = nacional;
    estrangeira.base = 110;
    estrangeira.nota = 900002;
    estrangeira.Calcula();
    EXPECT_DOUBLE_EQ(estrangeira.icms, 10);
    EXPECT_DOUBLE_EQ(estrangeira.base, 100);
    estrangeira.base = 50;
    estrangeira.Calcula();
    // 50 / 11 = 4.5454…, rounded to 4.55, leaving a base of 45.45.
    EXPECT_DOUBLE_EQ(estrangeira.icms, 4.55);
    EXPECT_DOUBLE_EQ(estrangeira.base, 45.45);
}

TEST_F(FuncoesFiscaisTest, TheMostValuableItemAbsorbsTheApportioningRemainder) {
    Exec("INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA) VALUES (900010, 1)");
    // Items 1 and 2 already store 0.33 of a discount of 1; item 3, worth 33.34, is the most
    // valuable and stores nothing yet.
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (1, 900010, 33.33, 0.33, NULL)");
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (2, 900010, 33.33, 0.33, NULL)");
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (3, 900010, 33.34, NULL, NULL)");
    auto rateio = [](double valor, double item, double ajusta) {
        ItemIcms i;
        i.mercadoria = valor;
        i.desconto = 1;
        i.frete = 0;
        i.nota = 900010;
        i.item = item;
        i.ajusta = ajusta;
        i.Calcula();
        // Rounding here hides floating noise from adding the remainder, such as 0.33 + 0.01.
        return RoundHalfEven(i.descontoItem, 2);
    };
    EXPECT_EQ(rateio(33.34, 3, 0), 0.33);
    // The remainder is 1 − (0.33 + 0.33 + 0.33) = 0.01, and item 3 takes it because it has the
    // highest valor_total.
    EXPECT_EQ(rateio(33.34, 3, 1), 0.34);
    // Item 1 is not the top item, so it keeps its plain share even with adjustment on.
    EXPECT_EQ(rateio(33.33, 1, 1), 0.33);

    Exec("INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA) VALUES (900011, 1)");
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (9, 900011, 10, NULL, NULL)");
    double desconto = 0.2, despesas = 0;
    // Excluding item 9 leaves no rows, so the function returns before changing anything.
    AjustaRateioDescontoItem(desconto, despesas, 10, 1, 0, 9, 900011);  // a single item: nothing to absorb
    EXPECT_EQ(desconto, 0.2);
}

TEST_F(FuncoesFiscaisTest, HabilitaCampoDiferimentoByTheTaxSituation) {
    Exec("INSERT INTO ORVEX_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, DIFERIMENTO) VALUES ('051', 'Diferimento', 1)");
    Exec("INSERT INTO ORVEX_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, DIFERIMENTO) VALUES ('000', 'Tributada', 0)");
    // An in-memory table with one float field bound to a data edit, so the test can see the field
    // being cleared.
    TMemTable tabela;
    tabela.FieldDefs.Add("ICMS_DIFERIDO", ftFloat);
    tabela.CreateDataSet();
    tabela.Append();
    tabela.FieldByName("ICMS_DIFERIDO")->AsFloat = 33;
    TDataSource fonte;
    fonte.DataSet = &tabela;
    TDBEdit edit;
    edit.DataSource = &fonte;
    edit.DataField = "ICMS_DIFERIDO";

    HabilitaCampoDiferimento("051", &edit, -1);
    EXPECT_TRUE(edit.Enabled());
    EXPECT_EQ(edit.Color, clWhite);
    EXPECT_EQ(tabela.FieldByName("ICMS_DIFERIDO")->AsFloat, 33);

    // Situation 000 stores 0, so the edit is disabled, painted clMenu, and the bound value 33
    // becomes 0.
    HabilitaCampoDiferimento("000", &edit, -1);
    EXPECT_FALSE(edit.Enabled());
    EXPECT_EQ(edit.Color, clMenu);
    EXPECT_EQ(tabela.FieldByName("ICMS_DIFERIDO")->AsFloat, 0);

    HabilitaCampoDiferimento("", &edit, 1);  // the caller's flag
    EXPECT_TRUE(edit.Enabled());
    // 999 has no row; the null lookup raises a conversion error instead of changing the edit.
    EXPECT_EQ(ErroDe([&] { HabilitaCampoDiferimento("999", &edit, -1); }).isEmpty(), false);
}

TEST_F(FuncoesFiscaisTest, RetornaOperacaoStDiefBindsTheCallersTypes) {
    Exec("INSERT INTO ORVEX_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO_ST_DIEF, OPERACAO_ST_DIEF_SEM) VALUES (1403, 'Compra ST', 'DE', 21, 22)");
    Exec("INSERT INTO ORVEX_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO_ST_DIEF, OPERACAO_ST_DIEF_SEM) VALUES (1102, 'Compra', 'CO', 31, 32)");
    // A zero tax value selects operacao_st_dief_sem (22); any nonzero value selects
    // operacao_st_dief (21).
    EXPECT_EQ(RetornaOperacaoStDief("'DE','FE'", 1403, 0).toInt(), 22);
    EXPECT_EQ(RetornaOperacaoStDief("'DE','FE'", 1403, 5.5).toInt(), 21);
    // 1102 has type CO, outside the list, so no row matches and the result is Null.
    EXPECT_TRUE(VarIsNull(RetornaOperacaoStDief("'DE','FE'", 1102, 5)));
    // Inspects the recorded statement to confirm that both codes went in as placeholders with
    // bound values.
    const Execucao* e = conn->Primeira("operacao_st_dief_sem");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Sql.contains("in (:p_tipo1, :p_tipo2)"));
    EXPECT_EQ(e->Param("p_tipo2").toString(), "FE");

    // Anything but a list of codes is refused before it reaches the statement.
    for (const char* lista : {"'DE') OR (1=1", "", "'DE',", "DE", "'DE"})
        EXPECT_TRUE(ErroDe([&] { RetornaOperacaoStDief(lista, 1102, 5); }).startsWith("Lista de tipos de natureza inválida"))
            << lista;
    EXPECT_EQ(RetornaOperacaoStDief("'CO'", 1102, 5).toInt(), 31);
}

// A key with its check digit: state 35, 03/2026, the issuer, model 55, series 1, number 1234.
QString Chave(const QString& serie = "001", const QString& cnpj = "11222333000181") {
    // Builds 43 digits: state, year and month, the 14-digit document, model, 3-digit series and
    // 9-digit number, then nine more digits that ValidaChaveAcesso does not compare. The check
    // digit makes 44.
    const QString base = "35" + QString("2603") + cnpj + "55" + serie + "000001234" + "100000001";
    return base + Modulo11(base, 9, false);
}

TEST_F(FuncoesFiscaisTest, ValidaChaveAcesso) {
    const TDateTime marco = EncodeDate(2026, 3, 9);
    EXPECT_EQ(ValidaChaveAcesso(Chave(), 35, "11222333000181", marco, 55, 1, 1234, ""), "");
    EXPECT_EQ(ValidaChaveAcesso(Chave().left(43), 35, "11222333000181", marco, 55, 1, 1234, ""),
              "Chave de Acesso deve possuir 44 dígitos\r\n");
    QString errada = Chave();
    // Changing only the last digit makes the check digit wrong while keeping the length at 44.
    errada[43] = QChar(errada[43] == '9' ? '0' : errada[43].unicode() + 1);
    EXPECT_EQ(ValidaChaveAcesso(errada, 11, "", marco, 1, 1, 1, ""), "Chave de Acesso Inválida!\r\n");
    EXPECT_EQ(ValidaChaveAcesso(Chave(), 11, "", marco, 1, 1, 1, ""), "");  // no issuer: nothing more checked

    // Every compared field except the document differs, and the messages come in a fixed order:
    // state, month, year, model, series, number.
    EXPECT_EQ(ValidaChaveAcesso(Chave(), 41, "11222333000181", EncodeDate(2025, 4, 1), 57, 2, 99, ""),
              "Divergencia entre Chave de Acesso e Informação Digitada na Nota: \r\n"
              "   Estado inválido\r\n   Mês Inválido\r\n   Ano Inválido\r\n   Modelo inválido\r\n"
              "   Série inválida\r\n   Número inválido\r\n"
              "Por Favor Corrija a Informação e Tente Novamente!");

    // The document counts only with an alternative that differs too, outside the authority's series.
    EXPECT_EQ(ValidaChaveAcesso(Chave(), 35, "99888777000100", marco, 55, 1, 1234, ""), "");
    EXPECT_EQ(ValidaChaveAcesso(Chave(), 35, "99888777000100", marco, 55, 1, 1234, "11222333000181"), "");
    EXPECT_TRUE(ValidaChaveAcesso(Chave(), 35, "99888777000100", marco, 55, 1, 1234, "12345678909")
                    .contains("   CNPJ/CPF inválido\r\n"));
    // Series 890 exempts the document even though it matches neither number.
    EXPECT_EQ(ValidaChaveAcesso(Chave("890"), 35, "99888777000100", marco, 55, 890, 1234, "12345678909"), "");
    // The CPF is padded to 14 digits with zeros before comparing, so it matches the padded
    // document in the key.
    EXPECT_EQ(ValidaChaveAcesso(Chave("001", "00012345678909"), 35, "12345678909", marco, 55, 1, 1234, "x"), "");
}

TEST_F(FuncoesFiscaisTest, ManifestoCTeNeedsAnEmployeeWhoMay) {
    const QString aviso =
        "O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de Funcionário aba \"Permissões\" sub-aba "
        "\"CTe\". Por Favor Verifique!";
    // Before any employee row exists, the query returns nothing and the user is refused with one
    // warning.
    EXPECT_EQ(ErroDe([] { VerificaPermissaoManifestoCTe(); }), "EAbort");
    ASSERT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(desktop.LastMessage().Text, aviso);
    EXPECT_EQ(desktop.LastMessage().Kind, "warning");

    // A null permission counts as allowed through the nvl default.
    Exec("INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, CTE_PERMITIR_FATURAR) VALUES (900, 'DEMO', NULL)");
    EXPECT_EQ(ErroDe([] { VerificaPermissaoManifestoCTe(); }), "");
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET CTE_PERMITIR_FATURAR = 0 WHERE CODIGO_FUNCIONARIO = 900");
    EXPECT_EQ(ErroDe([] { VerificaPermissaoManifestoCTe(); }), "EAbort");
    EXPECT_EQ(desktop.Messages().size(), 2u);
}

}  // namespace

/*
 * Exercises the ORVEX_MAT.PKG_ITEM_ENTRADA routines and ORVEX_MAT.CUSTO_MEDIO against a schema
 * database that each test builds afresh through the fixture. The fixture seeds four materials, one
 * warehouse for company 1 and one for company 2, open invoice 7001, and purchase items spread over
 * orders 2025/77 and 2025/78. It then links only order 77 to the invoice. The tests generate
 * invoice items from the linked orders and check which purchase items are taken, with what
 * quantity, value, warehouse and unit. They also check that a second run adds nothing, that assets
 * follow an item's quantity, and how average cost weighs the entries.
 */
#include "platform/rtl/Exception.h"
#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>

using namespace erptest;
using db::FieldType;

namespace {

// An open invoice of company 1 with one linked order (2025/77) of two approved
// pending items and one unapproved, plus an order (2025/78) not linked.
class PkgItemEntrada : public ::testing::Test {
protected:
    // The warehouse of company 2 is inserted as well, so only 801 can stand in for a company 1
    // item that has no warehouse of its own.
    PkgItemEntrada() {
        X("INSERT INTO ORVEX_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (1001, 'Caixa de papelão', 'UN')");
        X("INSERT INTO ORVEX_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (1002, 'Filme termoencolhível para vácuo', 'KG')");
        X("INSERT INTO ORVEX_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (1003, 'Sal mineral', 'SC')");
        X("INSERT INTO ORVEX_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (1005, 'Serra de fita', 'UN')");
        X("INSERT INTO ORVEX_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (901, 'Outra empresa', 2)");
        X("INSERT INTO ORVEX_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (801, 'Central', 1)");
        X("INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SITUACAO, DATA_ENTRADA) "
          "VALUES (7001, 1, 1, 'A', TRUNC(SYSDATE))");
        // Purchase item 1 has 100 ordered, 40 received and no warehouse, so 60 are pending at 2.5
        // each.
        X("INSERT INTO ORVEX_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SEQUENCIAL_ORDEM_COMPRA, "
          "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, QUANTIDADE_RECEBIDA, VALOR_UNITARIO, VALOR_TOTAL, APROVADO) "
          "VALUES (1, 2025, 77, 501, 1001, NULL, 100, 40, 2.5, 250, 1)");
        // Purchase item 2 has nothing received, so all 3 are pending; its unit price of 10.333
        // gives 30.999 before rounding.
        X("INSERT INTO ORVEX_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SEQUENCIAL_ORDEM_COMPRA, "
          "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, QUANTIDADE_RECEBIDA, VALOR_UNITARIO, VALOR_TOTAL, APROVADO) "
          "VALUES (2, 2025, 77, 501, 1002, 801, 3, 0, 10.333, 31, 1)");
        // APROVADO 0 keeps purchase item 3 out, although its order is linked.
        X("INSERT INTO ORVEX_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SEQUENCIAL_ORDEM_COMPRA, "
          "CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, APROVADO) VALUES (3, 2025, 77, 501, 1003, 5, 1, 0)");
        // Purchase item 4 belongs to order 2025/78, which only the second test links to the
        // invoice.
        X("INSERT INTO ORVEX_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SEQUENCIAL_ORDEM_COMPRA, "
          "CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, APROVADO) VALUES (4, 2025, 78, 502, 1005, 1, 900, 1)");
        LinkOrder(2025, 77, 501);
    }
    // The delivery link, in whichever form the link table keys the order.
    void LinkOrder(int ano, int numero, int sequencial) {
        // The insert keyed by year and number is tried first; if the link table rejects it with an
        // Exception, the row is keyed by the order sequence instead, which also serves as the
        // link's id.
        try {
            X(QStringLiteral("INSERT INTO ORVEX_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                             "NUMERO_ORDEM_COMPRA) VALUES (7001, %1, %2)").arg(ano).arg(numero));
        } catch (const Exception&) {
            X(QStringLiteral("INSERT INTO ORVEX_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, "
                             "SEQUENCIAL_ORDEM_COMPRA) VALUES (%1, 7001, %1)").arg(sequencial));
        }
    }
    // Runs one statement on the fixture's connection and returns what Exec returns.
    qint64 X(const QString& sql) { return Exec(db.Conn(), sql); }
    // Column indexes used by the tests are 0 material, 1 warehouse, 2 quantity, 3 unit value, 4
    // total, 5 purchase item and 6 unit. Rows are sorted by entry item sequence, so they come back
    // in the order they were generated.
    std::vector<std::vector<Variant>> Itens() {
        return Rows(db.Conn(), QStringLiteral(
            "SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_TOTAL, "
            "SEQUENCIAL_ITEM_ORDEM_COMPRA, UNIDADE_ENTRADA FROM ORVEX_MAT.ITEM_ENTRADA "
            "WHERE SEQUENCIAL_NOTA_ENTRADA = 7001 ORDER BY SEQUENCIAL_ITEM_ENTRADA"));
    }
    // The COMMIT inside the block makes the generated rows visible to the later selects.
    void Gera() { X("BEGIN orvex_mat.pkg_item_entrada.gera_item_entrada(7001); COMMIT; END;"); }
    // As the only data member, db is built before the constructor body runs its inserts.
    ErpDatabase db{Contents::Schema};
};

// Generates items for all linked orders, checks them, then generates again to show that nothing is
// duplicated.
TEST_F(PkgItemEntrada, GeraItensPendentesAprovadosDasOrdensDaNotaUmaVezSo) {
    Gera();
    auto itens = Itens();
    ASSERT_EQ(itens.size(), 2u);   // the unapproved item and the unlinked order stay out
    EXPECT_EQ(VarToInt(itens[0][0]), 1001);
    EXPECT_EQ(VarToInt(itens[0][1]), 801);          // the company's warehouse when the order has none
    // 100 ordered minus 40 received.
    EXPECT_DOUBLE_EQ(itens[0][2].toDouble(), 60);   // only what is still to deliver
    // 60 pending times 2.5.
    EXPECT_DOUBLE_EQ(itens[0][4].toDouble(), 150);
    EXPECT_EQ(VarToStr(itens[0][6]), QStringLiteral("UN"));   // the material's unit
    EXPECT_DOUBLE_EQ(itens[1][4].toDouble(), 31.0);  // 3 x 10,333 rounded to cents
    // Points back to purchase item 2.
    EXPECT_EQ(VarToInt(itens[1][5]), 2);
    Gera();
    EXPECT_EQ(Itens().size(), 2u);
}

// With order 78 also linked, a call restricted to year 2025 and order 78 takes only that order's
// single approved item.
TEST_F(PkgItemEntrada, ComAnoEOrdemGeraSoOsItensDaquelaOrdem) {
    LinkOrder(2025, 78, 502);
    X("BEGIN orvex_mat.pkg_item_entrada.gera_item_entrada(7001, 2025, 78); COMMIT; END;");
    auto itens = Itens();
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(VarToInt(itens[0][0]), 1005);
    Gera();   // the other linked order's items join it, the first is not repeated
    EXPECT_EQ(Itens().size(), 3u);
}

// Without any warehouse, material 1001 has none to fall back on; the whole call fails and leaves
// no partial rows.
TEST_F(PkgItemEntrada, SemAlmoxarifadoNaEmpresaRecusaSemGerarNada) {
    X("DELETE FROM ORVEX_MAT.ALMOXARIFADO");
    EXPECT_THROW(Gera(), EDatabaseError);
    EXPECT_TRUE(Itens().empty());
}

// Builds assets for the item of material 1002, checks their count, description, value and link,
// reruns and shrinks the quantity, then deletes them all.
TEST_F(PkgItemEntrada, BensDoItemAcompanhamAQuantidadeEExcluirRemoveTodos) {
    Gera();
    const Variant item = Value(db.Conn(), QStringLiteral(
        "SELECT SEQUENCIAL_ITEM_ENTRADA FROM ORVEX_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 7001 AND CODIGO_MATERIAL = 1002"));
    auto bens = [&] {
        return VarToInt(Value(db.Conn(), QStringLiteral("SELECT COUNT(*) FROM ORVEX_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :i"),
                              {Param(QStringLiteral("i"), item, FieldType::Float)}));
    };
    auto gera = [&](double qtd) {
        Exec(db.Conn(), QStringLiteral("BEGIN ORVEX_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM(:i, :q); COMMIT; END;"),
             {Param(QStringLiteral("i"), item, FieldType::Float), Param(QStringLiteral("q"), qtd, FieldType::Float)});
    };
    // A quantity of 3 gives three assets.
    gera(3);
    EXPECT_EQ(bens(), 3);
    EXPECT_EQ(VarToStr(Value(db.Conn(), QStringLiteral("SELECT MIN(DESCRICAO) FROM ORVEX_FIS.BEM"))),
              QStringLiteral("Filme termoencolhível para vácuo"));
    // 10.333 rounded to cents.
    EXPECT_DOUBLE_EQ(Value(db.Conn(), QStringLiteral("SELECT MAX(VALOR_AQUISICAO) FROM ORVEX_FIS.BEM")).toDouble(), 10.33);
    // Generating assets also fills the item's ID_BEM.
    EXPECT_FALSE(VarIsNull(Value(db.Conn(), QStringLiteral("SELECT ID_BEM FROM ORVEX_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :i"),
                                 {Param(QStringLiteral("i"), item, FieldType::Float)})));
    gera(3);   // again: nothing doubles
    EXPECT_EQ(bens(), 3);
    // A quantity of 1.5 is expected to leave 2 assets, so the count is cut down rather than
    // rebuilt from zero.
    gera(1.5);
    EXPECT_EQ(bens(), 2);
    // EXCLUIR_BEM removes every asset of the item and clears ID_BEM.
    Exec(db.Conn(), QStringLiteral("BEGIN ORVEX_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM(:i); COMMIT; END;"),
         {Param(QStringLiteral("i"), item, FieldType::Float)});
    EXPECT_EQ(bens(), 0);
    EXPECT_TRUE(VarIsNull(Value(db.Conn(), QStringLiteral("SELECT ID_BEM FROM ORVEX_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :i"),
                                {Param(QStringLiteral("i"), item, FieldType::Float)})));
}

// Average cost of material 1001 in company 1, weighted by quantity over the entries up to a given
// date.
TEST_F(PkgItemEntrada, CustoMedioPonderaAsEntradasDaEmpresaAteAData) {
    Gera();
    X("INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SITUACAO, DATA_ENTRADA) "
      "VALUES (7002, 1, 2, 'A', TRUNC(SYSDATE) - 1)");
    // Entry of 40 at 4 on an invoice dated the day before.
    X("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO) "
      "VALUES (97001, 7002, 1001, 40, 4)");
    auto custo = [&](const char* data) {
        return Value(db.Conn(), QStringLiteral("SELECT ORVEX_MAT.CUSTO_MEDIO(1001, %1, 1) FROM DUAL").arg(QLatin1String(data))).toDouble();
    };
    // (150 + 160) / 100 = 3.1, from today's 60 at 2.5 and yesterday's 40 at 4.
    EXPECT_DOUBLE_EQ(custo("SYSDATE"), (60 * 2.5 + 40 * 4) / 100.0);
    // Up to yesterday, only invoice 7002 counts.
    EXPECT_DOUBLE_EQ(custo("TRUNC(SYSDATE) - 1"), 4.0);
    // Company 2 has no entries, which yields 0.
    EXPECT_DOUBLE_EQ(Value(db.Conn(), QStringLiteral("SELECT ORVEX_MAT.CUSTO_MEDIO(1001, SYSDATE, 2) FROM DUAL")).toDouble(), 0.0);
}

}  // namespace

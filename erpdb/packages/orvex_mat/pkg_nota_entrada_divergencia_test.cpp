// The reception comparison of an inbound invoice, read as the screens read it.
#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>

using namespace erptest;

namespace {

// Each test gets a fresh fixture, so the rows inserted by one test never reach the other.
class PplDivergenciaNota : public ::testing::Test {
protected:
    // Runs a statement on the fixture's connection and returns nothing.
    void E(const QString& sql) { Exec(db.Conn(), sql); }
    // Rows of the function for an invoice, by material.
    std::map<qint64, std::map<QString, Variant>> Linhas(const Variant& nota) {
        // CODIGO_MATERIAL must stay first, because the loop below keys each row by r[0]. Each
        // position here names the value at the same index of a result row.
        static const QStringList colunas{"CODIGO_MATERIAL", "DESCRICAO_MATERIAL", "TOLERANCIA", "UNIDADE_ENTRADA", "QTDE_NOTA",
                                         "PESO_NOTA", "QTDE_RECEPCAO", "PESO_RECEPCAO", "QTDE_REFATURAMENTO",
                                         "PESO_REFATURAMENTO", "AJUSTE_ENTRADA", "AJUSTE_ENTRADA_PC", "AJUSTE_SAIDA",
                                         "AJUSTE_SAIDA_PC", "QUANTIDADE_SAIDA", "PESO_SAIDA", "QTDE_NF_COMPLEMENTO",
                                         "PESO_NF_COMPLEMENTO", "QTDE_NF_DEVOLUCAO", "PESO_NF_DEVOLUCAO", "DIFERENCA_QTDE",
                                         "DIFERENCA_PESO", "DIFERENCA_AJUSTE_MANUAL", "COMO_RESOLVER"};
        std::map<qint64, std::map<QString, Variant>> out;
        const auto rows = Rows(db.Conn(),
                               "SELECT " + colunas.join(", ") +
                                   " FROM TABLE(ORVEX_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:n)) ORDER BY CODIGO_MATERIAL",
                               {Param("n", nota)});
        for (const auto& r : rows)
            for (int i = 0; i < colunas.size(); ++i) out[r[0].toLongLong()][colunas[i]] = r[size_t(i)];
        return out;
    }
    // Default contents: the second test relies on the demo rows already in it (invoice 9004,
    // material 1003).
    ErpDatabase db;
};

TEST_F(PplDivergenciaNota, ComparesTheInvoiceWithWhatWasReceivedAndChangedAfterwards) {
    // Tuples are code, name, unit and type. 3004 is the only 'S' material, and it is the one
    // missing from the result checked below.
    for (const char* m : {"(3001, 'Picanha', 'KG', 'M')", "(3002, 'Capa de picanha', 'KG', 'M')", "(3003, 'Caixa térmica', 'UN', 'M')",
                          "(3004, 'Frete de coleta', 'SV', 'S')", "(3005, 'Alcatra', 'KG', 'M')", "(3006, 'Fraldinha', 'KG', 'M')"})
        E(QString("INSERT INTO ORVEX_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL) VALUES %1").arg(m));
    // This row gives 3001 the TOLERANCIA of 2 expected below. The row for 3003 yields null, as
    // checked near the end.
    E("INSERT INTO ORVEX_MAT.MATERIAL_TOLERANCIA_RECEPCAO VALUES (1, 3001, 2)");
    E("INSERT INTO ORVEX_MAT.MATERIAL_TOLERANCIA_RECEPCAO VALUES (2, 3003, 50)");
    // The invoice (supplier 1, entity 101) and a closed and an open complement of it.
    E("INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, CODIGO_FORNECEDOR, "
      "SITUACAO, ID_BOLETIM_OCORRENCIA_DEV) VALUES (70001, 1, 555, '1', 1, 'A', 1)");
    // This complement is closed ('F'), and its item (5, 1) becomes PESO/QTDE_NF_COMPLEMENTO 5 and
    // 1 for 3001.
    E("INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, CODIGO_FORNECEDOR, "
      "SITUACAO, NOTA_COMPLEMENTO, SERIE_COMPLEMENTO) VALUES (70002, 1, 556, '1', 1, 'F', 555, '1')");
    // This complement is still open ('A'), and its item (50, 5) shows up in no column of 3001.
    E("INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, CODIGO_FORNECEDOR, "
      "SITUACAO, NOTA_COMPLEMENTO, SERIE_COMPLEMENTO) VALUES (70003, 1, 557, '1', 1, 'A', 555, '1')");
    // Fields are item, invoice, material, unit, QUANTIDADE and QUANTIDADE_CAIXA. For 3001, 100
    // becomes PESO_NOTA and 10 becomes QTDE_NOTA.
    const char* itens[] = {"(1, 70001, 3001, 'KG', 100, 10)", "(2, 70001, 3003, 'UN', 50, NULL)",
                           "(3, 70001, 3004, 'SV', 1, NULL)", "(4, 70001, 3006, 'KG', 10, 1)",
                           "(5, 70002, 3001, 'KG', 5, 1)",     "(6, 70003, 3001, 'KG', 50, 5)"};
    for (const char* i : itens)
        E(QString("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                  "UNIDADE_ENTRADA, QUANTIDADE, QUANTIDADE_CAIXA) VALUES %1")
              .arg(i));
    // The picanha's product is composed of its cap.
    E("INSERT INTO ORVEX_VEN.PRODUTO (CODIGO_PRODUTO, CODIGO_MATERIAL, ROMANEIO_COMPOSICAO) VALUES (93001, 3001, 1)");
    E("INSERT INTO ORVEX_VEN.PRODUTO (CODIGO_PRODUTO, CODIGO_MATERIAL, ROMANEIO_COMPOSICAO) VALUES (93002, 3002, 0)");
    // Because of this link, gate rows and adjustments of 3002 are reported under 3001, and 3002
    // gets no row of its own.
    E("INSERT INTO ORVEX_VEN.COMPOSICAO (ID_COMPOSICAO, CODIGO_PRODUTO, CODIGO_PRODUTO_COMPONENTE, QUANTIDADE) "
      "VALUES (93001, 93001, 93002, 1)");
    // The gate: by material, by product (only the supplier's entity counts), another company's.
    E("INSERT INTO ORVEX_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, NUMERO_NOTA_ENTRADA, SERIE, ID_ENTIDADE) "
      "VALUES (701, 1, 555, '1', 101)");
    E("INSERT INTO ORVEX_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, NUMERO_NOTA_ENTRADA, SERIE, ID_ENTIDADE) "
      "VALUES (702, 1, 555, '1', 102)");
    E("INSERT INTO ORVEX_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, NUMERO_NOTA_ENTRADA, SERIE, ID_ENTIDADE) "
      "VALUES (703, 2, 555, '1', 101)");
    E("INSERT INTO ORVEX_VEN.ITEM_RECEPCAO_MATERIAL VALUES (1, 701, 3001, NULL, 60)");
    E("INSERT INTO ORVEX_VEN.ITEM_RECEPCAO_MATERIAL VALUES (2, 701, 3002, 3, 30)");
    E("INSERT INTO ORVEX_VEN.ITEM_RECEPCAO_MATERIAL VALUES (3, 701, 3003, 45, 99)");
    E("INSERT INTO ORVEX_VEN.ITEM_RECEPCAO_MATERIAL VALUES (4, 701, 3006, 1, 10)");
    E("INSERT INTO ORVEX_VEN.ITEM_RECEPCAO_MATERIAL VALUES (5, 703, 3001, 1, 1000)");
    // Material 3005 is not on the invoice, yet this 8 becomes its PESO_RECEPCAO and
    // DIFERENCA_PESO.
    E("INSERT INTO ORVEX_VEN.ITEM_RECEPCAO_PRODUTO VALUES (1, 701, 9999, 3005, 2, 8)");
    E("INSERT INTO ORVEX_VEN.ITEM_RECEPCAO_PRODUTO VALUES (2, 702, 3001, NULL, 9, 500)");
    // The header's bulletin: re-invoiced items and a batch received back.
    E("INSERT INTO ORVEX_VEN.ITEM_BOLETIM_REFATURAMENTO VALUES (1, 1, 3001, 'KG', 4, NULL, NULL, 1, 0)");
    // This row differs from the previous one only in its last value. Only the 4 reaches
    // PESO_REFATURAMENTO, not this 40.
    E("INSERT INTO ORVEX_VEN.ITEM_BOLETIM_REFATURAMENTO VALUES (2, 1, 3001, 'KG', 40, NULL, NULL, 1, 1)");
    // Expected as QUANTIDADE_SAIDA 2 and PESO_SAIDA 6 for 3001.
    E("INSERT INTO ORVEX_VEN.ITEM_LOTE_DEVOLUCAO VALUES (1, 1, 3001, 1, 3, 2, 6)");
    // Returns to the supplier (only the issued one counts) and manual adjustments.
    E("INSERT INTO ORVEX_MAT.DEVOLUCAO_NOTA_ENTRADA VALUES (1, 70001, NULL, 'I')");
    E("INSERT INTO ORVEX_MAT.DEVOLUCAO_NOTA_ENTRADA VALUES (2, 70001, NULL, 'A')");
    E("INSERT INTO ORVEX_MAT.ITEM_DEVOLUCAO_NOTA_ENTRADA VALUES (1, 1, 3003, 4, NULL)");
    E("INSERT INTO ORVEX_MAT.ITEM_DEVOLUCAO_NOTA_ENTRADA VALUES (2, 2, 3003, 10, NULL)");
    // An entry adjustment on the component 3002 appears as AJUSTE_ENTRADA 2 of 3001.
    E("INSERT INTO ORVEX_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE (ID_CONTA_CORRENTE_ESTOQUE_AJ, SEQUENCIAL_NOTA_ENTRADA, "
      "CODIGO_MATERIAL, OPERACAO, QUANTIDADE, QUANTIDADE_PECAS) VALUES (1, 70001, 3002, 'E', 2, 0)");
    // Gives AJUSTE_SAIDA 1 and AJUSTE_SAIDA_PC 1 for 3001.
    E("INSERT INTO ORVEX_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE (ID_CONTA_CORRENTE_ESTOQUE_AJ, SEQUENCIAL_NOTA_ENTRADA, "
      "CODIGO_MATERIAL, OPERACAO, QUANTIDADE, QUANTIDADE_PECAS) VALUES (2, 70001, 3001, 'S', 1, 1)");

    auto l = Linhas(70001);
    // The service is never received; the component counts under its product.
    std::vector<qint64> materiais;
    for (const auto& [m, _] : l) materiais.push_back(m);
    // The map iterates in key order, so this comparison checks both membership and order.
    EXPECT_EQ(materiais, (std::vector<qint64>{3001, 3003, 3005, 3006}));

    struct Caso {
        qint64 material;
        const char* coluna;
        double valor;
    };
    // The pieces difference adds returns: for 3003, 45 received minus 50 invoiced plus 4 returned
    // gives -1. For 3001 it is 5 received minus 10 invoiced, giving -5.
    const Caso casos[] = {
        {3001, "QTDE_NOTA", 10},          {3001, "PESO_NOTA", 100},           {3001, "QTDE_RECEPCAO", 5},
        {3001, "PESO_RECEPCAO", 93},      {3001, "QTDE_REFATURAMENTO", 0},    {3001, "PESO_REFATURAMENTO", 4},
        {3001, "AJUSTE_ENTRADA", 2},      {3001, "AJUSTE_SAIDA", 1},          {3001, "AJUSTE_SAIDA_PC", 1},
        {3001, "QUANTIDADE_SAIDA", 2},    {3001, "PESO_SAIDA", 6},            {3001, "QTDE_NF_COMPLEMENTO", 1},
        {3001, "PESO_NF_COMPLEMENTO", 5}, {3001, "DIFERENCA_QTDE", -5},       {3001, "DIFERENCA_PESO", -9},
        {3001, "TOLERANCIA", 2},          {3001, "DIFERENCA_AJUSTE_MANUAL", 6.9},
        // Counted by pieces only: the gate's weight of boxes is no weight of the invoice.
        {3003, "QTDE_NOTA", 50},          {3003, "QTDE_RECEPCAO", 45},        {3003, "PESO_RECEPCAO", 0},
        {3003, "QTDE_NF_DEVOLUCAO", 4},   {3003, "DIFERENCA_QTDE", -1},       {3003, "DIFERENCA_AJUSTE_MANUAL", 0},
        // Received without being invoiced.
        {3005, "QTDE_NOTA", 0},           {3005, "PESO_RECEPCAO", 8},         {3005, "DIFERENCA_PESO", 8},
        {3005, "DIFERENCA_AJUSTE_MANUAL", 8},
        {3006, "DIFERENCA_QTDE", 0},      {3006, "DIFERENCA_PESO", 0},
    };
    // Streaming material and column names the failing case. A missing column is inserted empty by
    // operator[] rather than raising an error.
    for (const Caso& c : casos)
        EXPECT_NEAR(l[c.material][c.coluna].toDouble(), c.valor, 1e-9) << c.material << " " << c.coluna;
    EXPECT_EQ(l[3001]["DESCRICAO_MATERIAL"].toString(), "Picanha");
    EXPECT_EQ(l[3001]["UNIDADE_ENTRADA"].toString(), "KG");
    // 3005 has no invoice item, yet a unit still comes back for it.
    EXPECT_EQ(l[3005]["UNIDADE_ENTRADA"].toString(), "KG");
    EXPECT_TRUE(l[3003]["TOLERANCIA"].isNull());   // another company's tolerance
    // Received below the invoice, as the negative differences of 3001 and 3003 show.
    EXPECT_TRUE(l[3001]["COMO_RESOLVER"].toString().startsWith("Recebido a menor"));
    EXPECT_TRUE(l[3003]["COMO_RESOLVER"].toString().startsWith("Recebido a menor"));
    // Received above the invoice: 3005 has a positive weight difference of 8.
    EXPECT_TRUE(l[3005]["COMO_RESOLVER"].toString().startsWith("Recebido a maior"));
    // 3006's gate row matches its invoice item (10 kg, 1 piece), so both differences are 0 and no
    // resolution text is given.
    EXPECT_TRUE(l[3006]["COMO_RESOLVER"].isNull());

    // Nothing at the gate at all.
    E("DELETE FROM ORVEX_VEN.ITEM_RECEPCAO_MATERIAL");
    E("DELETE FROM ORVEX_VEN.ITEM_RECEPCAO_PRODUTO");
    E("DELETE FROM ORVEX_VEN.ITEM_BOLETIM_REFATURAMENTO");
    E("DELETE FROM ORVEX_VEN.ITEM_LOTE_DEVOLUCAO");
    // 3006 still has its invoice item, so its row stays. With the gate empty, it now gets a
    // message even though it had none before.
    EXPECT_TRUE(Linhas(70001)[3006]["COMO_RESOLVER"].toString().startsWith("Recepção física não encontrada"));
}

TEST_F(PplDivergenciaNota, UnknownOrMissingInvoiceGivesNoRowsAndTheFunctionJoinsLikeATable) {
    // An invoice sequence that does not exist yields no rows.
    EXPECT_TRUE(Linhas(123456789).empty());
    // A null argument yields no rows.
    EXPECT_TRUE(Linhas(Variant()).empty());
    // The demo's short delivery of mineral salt, joined to its invoice.
    const auto r = Rows(db.Conn(),
                        "SELECT N.NOTA_ENTRADA, P.QTDE_NOTA, P.QTDE_RECEPCAO, P.DIFERENCA_QTDE FROM ORVEX_MAT.NOTA_ENTRADA N "
                        "JOIN TABLE(ORVEX_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:n)) P ON P.CODIGO_MATERIAL = 1003 "
                        "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :n",
                        {Param("n", 9004)});
    // The join condition picks material 1003 only, so invoice 9004 gives exactly one row.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].toInt(), 2187);
    // Column 3 is DIFERENCA_QTDE and must equal QTDE_RECEPCAO (column 2) minus QTDE_NOTA (column
    // 1).
    EXPECT_DOUBLE_EQ(r[0][3].toDouble(), r[0][2].toDouble() - r[0][1].toDouble());
    // Negative because less was received than invoiced.
    EXPECT_LT(r[0][3].toDouble(), 0);
}

}  // namespace

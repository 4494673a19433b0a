/*
 * Tests freight cost distribution through ORVEX_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE
 * and the payable number from ORVEX_FIN.COMPLEMENTO_TITULO, using the invoices preloaded by
 * ErpDatabase. Helpers insert manual ('M') cost lines for the carried invoices, run the procedure
 * with a commit, and read back the generated lines, requiring every one to have ORIGEM 'A'. The
 * tests cover a proportional split with a rounding remainder, the fallback to the invoice's own
 * commitment, the cases that write nothing, and a table of payable-number cases read through an
 * output parameter.
 */
#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>

using namespace erptest;

namespace {

// Commitment and cost object read back as 0 when null.
struct Linha {
    int empenho;
    int objeto;
    double valor;
};

// Lines are sorted by commitment and then cost object, so the tests can index them in a fixed
// order.
std::vector<Linha> Custos(db::Connection& c, int nota) {
    std::vector<Linha> out;
    for (const auto& r : Rows(c, QStringLiteral("SELECT NVL(CODIGO_EMPENHO, 0), NVL(CODIGO_OBJETO_CUSTO, 0), VALOR, ORIGEM "
                                                "FROM ORVEX_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = %1 "
                                                "ORDER BY CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO")
                                     .arg(nota))) {
        // Every generated line must carry ORIGEM 'A'.
        EXPECT_EQ(VarToStr(r[3]), QStringLiteral("A"));
        out.push_back(Linha{int(VarToInt(r[0])), int(VarToInt(r[1])), VarToFloat(r[2])});
    }
    return out;
}

// Commits inside the block so the lines can be read on the same connection.
void Gera(db::Connection& c, int nota) {
    Exec(c, QStringLiteral("BEGIN orvex_mat.pkg_nota_entrada_custo.Gera_Custo_Nota_Frete(:sequencial_nota); COMMIT; END;"),
         {Param(QStringLiteral("sequencial_nota"), nota, db::FieldType::Float)});
}

// Inserts a manual line with its value written to two decimals.
void Custo(db::Connection& c, int id, int nota, int empenho, int objeto, double valor) {
    Exec(c, QStringLiteral("INSERT INTO ORVEX_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, "
                           "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) VALUES (%1, %2, %3, %4, %5, 'M')")
                .arg(id)
                .arg(nota)
                .arg(empenho)
                .arg(objeto)
                .arg(valor, 0, 'f', 2));
}

}  // namespace

// Freight invoice 9007 (1850,00) carries the freight of 9001 and 9002.
TEST(PkgNotaEntradaCusto, FreightFollowsTheCarriedInvoicesDistributionOnce) {
    ErpDatabase db;
    auto& c = db.Conn();
    Exec(c, QStringLiteral("INSERT INTO ORVEX_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE, "
                           "SEQUENCIAL_NOTA_ENTRADA) VALUES (800001, 9007, 9001)"));
    Exec(c, QStringLiteral("INSERT INTO ORVEX_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE, "
                           "SEQUENCIAL_NOTA_ENTRADA) VALUES (800002, 9007, 9002)"));
    // 1/3 and 2/3 of the carried value: thirds of 1850 do not round evenly.
    Custo(c, 800101, 9001, 1, 1, 100.00);
    // Invoice 9002 adds a second 100 under commitment 1 and object 1, and 100 under commitment 3
    // and object 2.
    Custo(c, 800102, 9002, 1, 1, 100.00);
    Custo(c, 800103, 9002, 3, 2, 100.00);
    // The lines group into (1,1) at 200 and (3,2) at 100, a base of 300. The first line gets 1850
    // × 200 / 300 = 1233.333, which rounds to 1233.33, and the last line takes 1850 − 1233.33 =
    // 616.67.
    Gera(c, 9007);
    const auto linhas = Custos(c, 9007);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].empenho, 1);
    EXPECT_EQ(linhas[0].objeto, 1);
    EXPECT_DOUBLE_EQ(linhas[0].valor, 1233.33);
    EXPECT_EQ(linhas[1].empenho, 3);
    EXPECT_DOUBLE_EQ(linhas[1].valor, 616.67);

    // A second run keeps what is there.
    Gera(c, 9007);
    // Any existing line for the invoice stops generation.
    EXPECT_EQ(Custos(c, 9007).size(), 2u);
}

TEST(PkgNotaEntradaCusto, WithoutCarriedLinesTheInvoicesOwnCommitmentTakesItAll) {
    ErpDatabase db;
    auto& c = db.Conn();
    // Gives freight invoice 9007 its own commitment and cost object, with no carried invoices
    // linked.
    Exec(c, QStringLiteral("UPDATE ORVEX_MAT.NOTA_ENTRADA SET CODIGO_EMPENHO = 2, CODIGO_OBJETO_CUSTO = 1 "
                           "WHERE SEQUENCIAL_NOTA_ENTRADA = 9007"));
    Gera(c, 9007);
    const auto linhas = Custos(c, 9007);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].empenho, 2);
    // With no carried lines, the whole value goes to the single line.
    EXPECT_DOUBLE_EQ(linhas[0].valor, 1850.00);
    // The account of the commitment's number in the invoice's company.
    EXPECT_EQ(VarToInt(Value(c, QStringLiteral("SELECT CODIGO_CONTA_CONTABIL FROM ORVEX_MAT.NOTA_ENTRADA_CUSTO "
                                               "WHERE SEQUENCIAL_NOTA_ENTRADA = 9007"))),
              3);
}

// Each call stops at a different guard: a category that is not freight, no base and no commitment,
// and no header row.
TEST(PkgNotaEntradaCusto, GoodsInvoicesAndFreightWithoutACommitmentGetNothing) {
    ErpDatabase db;
    auto& c = db.Conn();
    Gera(c, 9001);     // not a freight category, although it has a commitment
    Gera(c, 9007);     // freight, but nothing to follow and no commitment
    Gera(c, 999999);   // no such invoice
    EXPECT_EQ(VarToInt(Value(c, QStringLiteral("SELECT COUNT(*) FROM ORVEX_MAT.NOTA_ENTRADA_CUSTO "
                                               "WHERE SEQUENCIAL_NOTA_ENTRADA IN (9001, 9007, 999999)"))),
              0);
}

// Each case binds the invoice, the complement flag and the complement number, and reads the result
// from a string output parameter.
TEST(ComplementoTitulo, NumberOfTheNextPayable) {
    ErpDatabase db;
    auto& c = db.Conn();
    struct Caso {
        int nota;
        Variant complemento, numeroComplemento;
        Variant esperado;
    } casos[] = {
        {9006, 0, Null(), QStringLiteral("2195")},
        {9006, Null(), 2199, QStringLiteral("2195/2199")},
        // 9006 has three payables of its own already.
        {9006, 1, Null(), QStringLiteral("2195-4")},
        {9001, 1, 0, QStringLiteral("12345-1")},
        {999999, 1, Null(), Null()},
    };
    for (const Caso& k : casos) {
        // The fourth parameter is Output and starts null; Execute writes the result back into
        // p[3].value.
        std::vector<db::BoundParam> p{Param(QStringLiteral("nota"), k.nota, db::FieldType::Float),
                                      Param(QStringLiteral("compl"), k.complemento, db::FieldType::Float),
                                      Param(QStringLiteral("numero"), k.numeroComplemento, db::FieldType::Float),
                                      db::BoundParam{QStringLiteral("saida"), Null(), db::FieldType::String,
                                                     db::ParamDirection::Output}};
        // Each case prepares, executes and closes its own statement.
        auto st = c.Prepare(QStringLiteral("BEGIN ORVEX_FIN.COMPLEMENTO_TITULO(:nota, :compl, :numero, :saida); END;"));
        st->Execute(p);
        st->Close();
        EXPECT_EQ(VarToStr(p[3].value), VarToStr(k.esperado)) << k.nota;
        // Null-ness is compared separately, so a null expectation must come back null and not
        // merely match as text.
        EXPECT_EQ(VarIsNull(p[3].value), VarIsNull(k.esperado)) << k.nota;
    }
}

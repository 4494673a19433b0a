/*
 * Tests the stored procedure gera_tributacao_item, which turns the items of inbound invoice 9002
 * into summary tax lines grouped by CFOP, tax and kind. Item writes the item rows, Gera runs the
 * procedure and commits, and Linhas reads the lines back as strings in a fixed order so that a
 * whole result can be compared with one list. Each test opens its own ErpDatabase, so the rows one
 * test inserts never reach another.
 */
#include "platform/rtl/Exception.h"
#include "testing/ErpDatabase.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace erptest;
using db::FieldType;

namespace {

// Invoice 9002 of the demo: an open purchase without tax lines.
const double kNota = 9002;

// The column list and the values are pasted into the SQL text as they are, so the values must be
// SQL literals in the same order as colunas. The invoice is always 9002, whatever kNota holds.
void Item(db::Connection& c, int seq, const QString& colunas, const QString& valores) {
    Exec(c, QStringLiteral("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, %1) "
                           "VALUES (%2, 9002, %3)")
                .arg(colunas)
                .arg(seq)
                .arg(valores));
}

// The block commits after the call, so the lines it writes can be read back on the same
// connection. A number with no invoice, such as 0, is passed through unchanged.
void Gera(db::Connection& c, double nota = kNota) {
    Exec(c, QStringLiteral("BEGIN orvex_mat.pkg_tributacao_entrada.gera_tributacao_item(:sequencial_nota); COMMIT; END;"),
         {Param(QStringLiteral("sequencial_nota"), nota, FieldType::Float)});
}

// "type/kind/cfop base rate value origin" per line, in key order.
QStringList Linhas(db::Connection& c) {
    QStringList out;
    // The ORDER BY here fixes the order of each expected list: CFOP first, then tax, then kind, so
    // every 1101 line comes before every 1556 line. A NULL value reads back as an empty field, as
    // in "5/1/ 100 0 0 M".
    for (const auto& r : Rows(c, QStringLiteral("SELECT CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, "
                                                "BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, ORIGEM "
                                                "FROM ORVEX_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9002 "
                                                "ORDER BY CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO")))
        out << QStringLiteral("%1/%2/%3 %4 %5 %6 %7")
                   .arg(VarToStr(r[0]), VarToStr(r[1]), VarToStr(r[2]))
                   .arg(VarToFloat(r[3]))
                   .arg(VarToFloat(r[4]))
                   .arg(VarToFloat(r[5]))
                   .arg(VarToStr(r[6]));
    return out;
}

// There are 19 columns: CFOP, total and tax situation, then four each for ICMS, IPI, PIS and
// COFINS in the order credit flag, base, rate and value. The value strings for items 1 to 3 follow
// this order.
const QString kCols = QStringLiteral(
    "CODIGO_NATUREZA_OPERACAO, VALOR_TOTAL, CODIGO_SITUACAO_TRIBUTARIA, CREDITA_ICMS, BASE_CALCULO_ICMS, ICMS, VALOR_ICMS_NFE, "
    "CREDITA_IPI, BASE_CALCULO_IPI, IPI, VALOR_IPI_NFE, CREDITA_PIS, BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE, "
    "CREDITA_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE");

}  // namespace

// Traced for ICMS: items 1 and 2 give a base of 1000 + 500 = 1500 and a value of 180 + 60 = 240.
// Their rates, 18 and 12, differ, so the line holds 240 / 1500 = 16. IPI has a rate of 5 on both
// items, so the line keeps 5 with 50 + 25 = 75. The exempt item 3 gives kind 2 for ICMS and kind 3
// for the other taxes, each with a base of 200.
TEST(PkgTributacaoEntrada, GroupsTheItemsTaxesByCfopTaxAndKind) {
    ErpDatabase db;
    auto& c = db.Conn();
    // Two credited items under 1101 at different ICMS rates, one exempt item, one service under 1556.
    Item(c, 1, kCols, "1101, 1000, '000', 1, 1000, 18, 180, 1, 1000, 5, 50, 1, 1000, 1.65, 16.5, 1, 1000, 7.6, 76");
    Item(c, 2, kCols, "1101, 500, '000', 1, 500, 12, 60, 1, 500, 5, 25, 1, 500, 1.65, 8.25, 1, 500, 7.6, 38");
    Item(c, 3, kCols, "1101, 200, '040', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0");
    Item(c, 4, QStringLiteral("CODIGO_NATUREZA_OPERACAO, VALOR_TOTAL, BASE_CALCULO_ISS, ALIQUOTA_ISS, VALOR_ISS"),
         QStringLiteral("1556, 300, 300, 5, 15"));
    // A manual line survives; an old automatic one does not.
    Exec(c, "INSERT INTO ORVEX_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
            "CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, ORIGEM) "
            "VALUES (900001, 9002, 1, 3, 1101, 77, 0, 0, 'M')");
    // This automatic line has no CFOP and a base of 999, and it is absent from the expected list.
    Exec(c, "INSERT INTO ORVEX_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
            "CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ORIGEM) VALUES (900002, 9002, 1, 1, 999, NULL)");
    // An observation for the exempt ICMS of 1101 for every company, and one
    // of another company's that does not apply.
    Exec(c, "DELETE FROM ORVEX_MAT.OBSERVACAO_IMPOSTO");
    // This row belongs to company 2. Only the NULL-company row is expected to appear, so the
    // session company here is not 2.
    Exec(c, "INSERT INTO ORVEX_MAT.OBSERVACAO_IMPOSTO (ID_OBSERVACAO_IMPOSTO, SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, "
            "CODIGO_TIPO_TRIBUTACAO, CODIGO_EMPRESA, OBSERVACAO) VALUES (2, 1101, 1, 2, 2, 'Da filial')");
    Exec(c, "INSERT INTO ORVEX_MAT.OBSERVACAO_IMPOSTO (ID_OBSERVACAO_IMPOSTO, SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, "
            "CODIGO_TIPO_TRIBUTACAO, CODIGO_EMPRESA, OBSERVACAO) VALUES (1, 1101, 1, 2, NULL, 'Isenção conforme RICMS')");

    Gera(c);
    const QStringList esperado{
        "1/1/1101 1500 16 240 A",     // rates differ: the effective rate
        "1/2/1101 200 0 0 A",
        "1/3/1101 77 0 0 M",          // the manual line, untouched
        "2/1/1101 1500 5 75 A",       // one rate: kept
        "2/3/1101 200 0 0 A",
        "3/1/1101 1500 1.65 24.75 A",
        "3/3/1101 200 0 0 A",
        "4/1/1101 1500 7.6 114 A",
        "4/3/1101 200 0 0 A",
        "3/3/1556 300 0 0 A",
        "4/3/1556 300 0 0 A",
        "11/1/1556 300 5 15 A",
    };
    EXPECT_EQ(Linhas(c), esperado);
    // The observation is copied onto the exempt ICMS line of 1101, which is tax 1 and kind 2.
    EXPECT_EQ(Value(c, "SELECT OBSERVACOES FROM ORVEX_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9002 "
                       "AND CODIGO_TIPO_IMPOSTO = 1 AND CODIGO_TIPO_TRIBUTACAO = 2")
                  .toString(),
              QStringLiteral("Isenção conforme RICMS"));
    // The view adds the kind text and the CFOP description to the tax 11 line of the service item.
    EXPECT_EQ(Value(c, "SELECT TRIBUTACAO || ' ' || DESCRICAO_NATUREZA_OPERACAO FROM ORVEX_MAT.V_TRIBUTACAO_ENTRADA "
                       "WHERE SEQUENCIAL_NOTA_ENTRADA = 9002 AND CODIGO_TIPO_IMPOSTO = 11")
                  .toString(),
              QStringLiteral("Tributado Compra de material para uso ou consumo"));

    // Running it again replaces the automatic lines instead of adding to them.
    Gera(c);
    // The same list after a second run shows that the automatic lines were replaced and the manual
    // 'M' line was neither duplicated nor changed.
    EXPECT_EQ(Linhas(c), esperado);
}

// Item under 2101 with ICMS split three ways. The normal ICMS becomes kind 1 (1000, 12, 120), the
// rate differential becomes kind 4 (1000, 6, 60) and the ST becomes kind 5, with its own base of
// 1200, a rate of 18 and a value of 96.
TEST(PkgTributacaoEntrada, StAndRateDifferentialGetTheirOwnKinds) {
    ErpDatabase db;
    auto& c = db.Conn();
    Item(c, 1,
         QStringLiteral("CODIGO_NATUREZA_OPERACAO, VALOR_TOTAL, CODIGO_SITUACAO_TRIBUTARIA, CREDITA_ICMS, BASE_CALCULO_ICMS, ICMS, "
                        "VALOR_ICMS_NFE, BASE_CALCULO_ICMS_ST, ALIQUOTA_ICMS_ST, VALOR_ICMS_ST, BASE_DIFERENCIAL_ALIQUOTA, "
                        "DIFERENCIAL_ALIQUOTA, VALOR_DIFERENCIAL_ALIQUOTA"),
         QStringLiteral("2101, 1000, '010', 1, 1000, 12, 120, 1200, 18, 96, 1000, 6, 60"));
    Gera(c);
    // Only the ICMS lines are kept. The other taxes are not set for this item.
    const QStringList icms = Linhas(c).filter(QRegularExpression("^1/"));
    EXPECT_EQ(icms, (QStringList{"1/1/2101 1000 12 120 A", "1/4/2101 1000 6 60 A", "1/5/2101 1200 18 96 A"}));
    // The kind 4 line also stores its rate in DIFERENCIAL_ALIQUOTA, besides ALIQUOTA.
    EXPECT_EQ(VarToFloat(Value(c, "SELECT DIFERENCIAL_ALIQUOTA FROM ORVEX_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9002 "
                                  "AND CODIGO_TIPO_TRIBUTACAO = 4")),
              6.0);
}

TEST(PkgTributacaoEntrada, AnInvoiceWithoutItemsKeepsOnlyItsManualLines) {
    ErpDatabase db;
    auto& c = db.Conn();
    // An automatic line with no items behind it, which the run is expected to remove.
    Exec(c, "INSERT INTO ORVEX_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
            "CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ORIGEM) VALUES (900002, 9002, 1, 1, 999, 'A')");
    // Written without an origin, as the other-tax lines are: a manual line.
    Exec(c, "INSERT INTO ORVEX_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
            "CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO) VALUES (900003, 9002, 5, 1, 100)");
    Gera(c);
    // A line with no origin is kept here and reads back as 'M'. In the first test, a tax 1 line
    // with no origin was removed.
    EXPECT_EQ(Linhas(c), (QStringList{"5/1/ 100 0 0 M"}));
    // Linhas always reads invoice 9002, so this count shows that a run for invoice 0 leaves the
    // lines of 9002 alone.
    Gera(c, 0);   // an unknown invoice: nothing happens
    EXPECT_EQ(Linhas(c).size(), 1);
}

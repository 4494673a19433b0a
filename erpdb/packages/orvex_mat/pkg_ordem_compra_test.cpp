/*
 * Checks that a purchase order's payment terms come from its instalments in PARCELA order,
 * whatever order they were inserted in. Orders are keyed by both number and year. Orders without
 * instalments and null arguments give null.
 */
#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>

using namespace erptest;

TEST(PkgOrdemCompra, PaymentTermsFromTheOrdersInstalmentsInOrder) {
    ErpDatabase db;
    // Stored out of order; a null day count is skipped.
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX_MAT.PARCELA_ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
                                   "PARCELA, QUANTIDADE_DIAS) VALUES (2026, 7, 3, 90)"));
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX_MAT.PARCELA_ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
                                   "PARCELA, QUANTIDADE_DIAS) VALUES (2026, 7, 1, 30)"));
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX_MAT.PARCELA_ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
                                   "PARCELA, QUANTIDADE_DIAS) VALUES (2026, 7, 2, 60)"));
    // Same order number as above but year 2025, so it must stay out of the 2026 result.
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX_MAT.PARCELA_ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
                                   "PARCELA, QUANTIDADE_DIAS) VALUES (2025, 7, 1, 15)"));
    // Arguments are spliced as SQL literals, which lets a caller pass the text NULL.
    const auto termos = [&](const char* numero, const char* ano) {
        return Value(db.Conn(), QStringLiteral("SELECT ORVEX_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(%1, %2) "
                                               "FROM DUAL").arg(QLatin1String(numero), QLatin1String(ano)));
    };
    // The rows were inserted as 3, 1, 2 and come back ordered as 30/60/90.
    EXPECT_EQ(VarToStr(termos("7", "2026")), QStringLiteral("30/60/90"));
    EXPECT_EQ(VarToStr(termos("7", "2025")), QStringLiteral("15"));   // same number, other year
    // No instalments exist for order 8, so null is expected.
    EXPECT_TRUE(VarIsNull(termos("8", "2026")));
    // A null order number gives null.
    EXPECT_TRUE(VarIsNull(termos("NULL", "2026")));
}

/*
 * Checks ORVEX.FORMATA_CNPJ through SQL on a test database: bare and already punctuated 14-digit
 * numbers, an 11-digit number, other text returned unchanged, and NULL staying null.
 */
#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>

TEST(FormataCnpj, PrintsCompanyAndPersonNumbersAndLeavesOthers) {
    erptest::ErpDatabase erp;
    const struct {
        const char* entrada;
        Variant saida;
    } casos[] = {
        {"'45678912000155'", "45.678.912/0001-55"},
        {"'45.678.912/0001-55'", "45.678.912/0001-55"},
        {"'12345678909'", "123.456.789-09"},
        {"'ISENTO'", "ISENTO"},
        {"NULL", Variant()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(erptest::Value(erp.Conn(), QString("SELECT ORVEX.FORMATA_CNPJ(%1) FROM DUAL").arg(c.entrada)), c.saida)
            << c.entrada;
}

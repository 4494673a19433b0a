/*
 * Checks the test databases built from the templates. It covers the demo and schema-only contents,
 * the independence of copies down to sequence counters, and the session-private tables. With a
 * file copy, it checks that one connection sees another's rows only after commit.
 */
#include "testing/ErpDatabase.h"

#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

using namespace erptest;

TEST(ErpDatabase, CopiesTheDemoInstallation) {
    ErpDatabase db;
    // The demo data holds two companies and one configuration row, and the connection carries the
    // demo user.
    EXPECT_EQ(VarToInt(Value(db.Conn(), QStringLiteral("SELECT COUNT(*) FROM ORVEX_FIS.EMPRESA"))), 2);
    EXPECT_EQ(VarToInt(Value(db.Conn(), QStringLiteral("SELECT COUNT(*) FROM ORVEX.CONFIG_ORVEX"))), 1);
    EXPECT_EQ(db.Conn().UserName().toUpper(), QStringLiteral("DEMO"));
}

TEST(ErpDatabase, SchemaOnlyHasTablesWithoutRows) {
    ErpDatabase db(Contents::Schema);
    // The schema template creates the tables but seeds none of them.
    EXPECT_EQ(VarToInt(Value(db.Conn(), QStringLiteral("SELECT COUNT(*) FROM ORVEX_FIS.EMPRESA"))), 0);
    EXPECT_EQ(VarToInt(Value(db.Conn(), QStringLiteral("SELECT COUNT(*) FROM ORVEX.CONFIG_ORVEX"))), 0);
}

TEST(ErpDatabase, EachTestHasItsOwnCopy) {
    ErpDatabase a, b;
    // The demo data has one PARAMETERS row, so a counts 2 after this insert while b still counts
    // 1.
    Exec(a.Conn(), QStringLiteral("INSERT INTO ORVEX.PARAMETERS (NAME) VALUES ('only in a')"));
    EXPECT_EQ(VarToInt(Value(a.Conn(), QStringLiteral("SELECT COUNT(*) FROM ORVEX.PARAMETERS"))), 2);
    EXPECT_EQ(VarToInt(Value(b.Conn(), QStringLiteral("SELECT COUNT(*) FROM ORVEX.PARAMETERS"))), 1);
    // Sequences are copied too, each copy counting on its own.
    const QString next = QStringLiteral("SELECT ORVEX_MAT.SQ_NOTA_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL");
    // Each copy starts its sequence at 1, and advancing it in a leaves b's counter untouched.
    EXPECT_EQ(VarToInt(Value(a.Conn(), next)), 1);
    EXPECT_EQ(VarToInt(Value(a.Conn(), next)), 2);
    EXPECT_EQ(VarToInt(Value(b.Conn(), next)), 1);
}

TEST(ErpDatabase, CopiesHaveTheSessionPrivateTables) {
    ErpDatabase db;
    // Writing and reading back on one connection shows the session-private table exists in the
    // copy.
    Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, CARACTER) VALUES (1, 'a')"));
    EXPECT_EQ(VarToStr(Value(db.Conn(), QStringLiteral("SELECT CARACTER FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 1"))),
              QStringLiteral("a"));
}

TEST(ErpDatabaseFile, ConnectionsShareCommittedRows) {
    ErpDatabaseFile file;
    auto one = file.Open();
    auto two = file.Open();
    one->StartTransaction();
    Exec(*one, QStringLiteral("INSERT INTO ORVEX.PARAMETERS (NAME) VALUES ('shared')"));
    // Before the commit, the second connection sees only the demo row.
    EXPECT_EQ(VarToInt(Value(*two, QStringLiteral("SELECT COUNT(*) FROM ORVEX.PARAMETERS"))), 1);
    one->Commit();
    EXPECT_EQ(VarToInt(Value(*two, QStringLiteral("SELECT COUNT(*) FROM ORVEX.PARAMETERS"))), 2);
}

#include "erpdb/SqlScript.h"

#include <gtest/gtest.h>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using erpdb::SplitScript;

namespace {

QStringList Texts(const QString& script) {
    QStringList out;
    for (const auto& s : SplitScript(script)) out << s.text;
    return out;
}

}  // namespace

TEST(SqlScript, SplitsStatementsAtSemicolonsEndingALine) {
    struct Case {
        const char* script;
        QStringList expected;
    } cases[] = {
        {"SELECT 1 FROM DUAL;\nSELECT 2 FROM DUAL;\n", {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
        {"SELECT 1\n  FROM DUAL\n;\n", {"SELECT 1\n  FROM DUAL"}},
        // A ";" inside a string or a comment at the end of a line ends nothing.
        {"INSERT INTO T VALUES ('a;\nb');\n", {"INSERT INTO T VALUES ('a;\nb')"}},
        {"SELECT 1 -- the end;\nFROM DUAL;\n", {"SELECT 1 -- the end;\nFROM DUAL"}},
        // Text before the ";" on the same line does not end a statement in mid-line.
        {"SELECT 'x;' A FROM DUAL; \n", {"SELECT 'x;' A FROM DUAL"}},
        // Blank and comment-only stretches are not statements.
        {"\n-- nothing here\n\n", {}},
        // A "/" line runs a statement that lacks its ";".
        {"SELECT 1 FROM DUAL\n/\n", {"SELECT 1 FROM DUAL"}},
        // What is left at the end of the input still runs.
        {"SELECT 1 FROM DUAL", {"SELECT 1 FROM DUAL"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Texts(QString::fromUtf8(c.script)), c.expected) << c.script;
}

TEST(SqlScript, BlocksRunToTheirSlashLine) {
    const auto st = SplitScript(QStringLiteral(
        "-- audit\n"
        "begin\n"
        " begin\n"
        "  insert into T values (1);\n"
        "  commit;\n"
        " EXCEPTION WHEN others THEN\n"
        "   null;\n"
        " end;\n"
        "end;\n"
        "/\n"
        "DECLARE\n  n NUMBER;\nBEGIN\n  NULL;\nEND;\n/\n"
        "create or replace trigger TR after insert on T begin null; end;\n/\n"
        "SELECT 1 FROM DUAL;\n"));
    ASSERT_EQ(st.size(), 4u);
    EXPECT_TRUE(st[0].block);
    EXPECT_TRUE(st[0].text.endsWith(QLatin1String("end;")));
    EXPECT_TRUE(st[0].text.contains(QLatin1String("commit;")));
    EXPECT_EQ(st[0].line, 1);
    EXPECT_TRUE(st[1].block);
    EXPECT_EQ(st[1].line, 11);
    EXPECT_TRUE(st[2].block);
    EXPECT_FALSE(st[3].block);
    EXPECT_EQ(st[3].text, QStringLiteral("SELECT 1 FROM DUAL"));
    EXPECT_EQ(st[3].line, 19);
}

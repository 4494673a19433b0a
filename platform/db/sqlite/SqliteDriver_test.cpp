/*
 * Tests the SQLite driver through the generic Connection and statement interface, checking that
 * the Oracle statements the module sends behave as Oracle would: binding by name, column names and
 * types, dual and sequences, ROWNUM, text converted with the NLS formats, error codes, blocks with
 * exception handlers, registered routines and row sources, session-private tables, locking between
 * connections, database links and the translation cache. The helpers Select, One and Exec wrap
 * Prepare, then Execute, then Next and Value, and ErrorOf turns a thrown error into its message
 * and code. SqliteTest gives each test a new in-memory database holding CreateSchema's tables.
 * SqliteFileTest opens two connections on one temporary file, so visibility and locking across
 * sessions can be checked. Registry::Instance is a process-wide singleton, so routines a test
 * registers stay registered for the tests run after it.
 */
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/db/sqlite/SqliteInternal.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include <QDir>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace db;
using db::sqlite::OpenConnection;
using db::sqlite::Registry;
using db::sqlite::SessionOf;
using ::testing::HasSubstr;

namespace {

// The 50 ms busy timeout makes a writer that is blocked by another connection fail with ORA-00054
// almost at once instead of after the 5000 ms default. With the default ":memory:" file, every
// call gets its own private database.
std::shared_ptr<Connection> Open(const QString& file = QStringLiteral(":memory:"), const QString& user = "orvex") {
    return OpenConnection({{"SERVER NAME", file}, {"USER NAME", user}, {"BUSY TIMEOUT", "50"}});
}

// Holds the column descriptions and every fetched value. at() goes through vector::at, so a row or
// column out of range throws instead of reading past the end.
struct Rows {
    QStringList names;
    std::vector<ColumnInfo> cols;
    std::vector<std::vector<Variant>> rows;
    const Variant& at(size_t r, int c) const { return rows.at(r).at(size_t(c)); }
};

// Reads the column descriptions once after Execute, then fetches rows until Next returns false,
// copying each value by position.
Rows Select(Connection& c, const QString& sql, std::vector<BoundParam> params = {}) {
    auto st = c.Prepare(sql);
    st->Execute(params);
    Rows r;
    for (int i = 0; i < st->ColumnCount(); ++i) {
        r.cols.push_back(st->Column(i));
        r.names << st->Column(i).name;
    }
    while (st->Next()) {
        std::vector<Variant> row;
        for (int i = 0; i < st->ColumnCount(); ++i) row.push_back(st->Value(i));
        r.rows.push_back(row);
    }
    return r;
}

// A query that finds no row returns a Null Variant, so tests can use isNull both for "no row" and
// for "a Null column".
Variant One(Connection& c, const QString& sql, std::vector<BoundParam> params = {}) {
    Rows r = Select(c, sql, std::move(params));
    return r.rows.empty() ? Variant() : r.at(0, 0);
}

// Returns RowsAffected, which the DML tests compare with the number of rows they expect to be
// inserted, updated or deleted.
qint64 Exec(Connection& c, const QString& sql, std::vector<BoundParam> params = {}) {
    auto st = c.Prepare(sql);
    st->Execute(params);
    return st->RowsAffected();
}

// A database error gives back its message unchanged and stores its code; any other Exception comes
// back prefixed with "Exception: " and leaves *code as the caller set it. An empty string means
// nothing was thrown.
QString ErrorOf(const std::function<void()>& f, int* code = nullptr) {
    try {
        f();
    } catch (const EDatabaseError& e) {
        if (code) *code = e.ErrorCode();
        return e.Message();
    } catch (const Exception& e) {
        return "Exception: " + e.Message();
    }
    return QString();
}

// The cast to the internal SqliteConnection only holds for connections this driver opened. It
// returns the SQLite text an Oracle statement becomes, without running it.
QString Translated(Connection& c, const QString& sql) {
    return static_cast<sqlite::SqliteConnection&>(c).Translated(sql)->sql;
}

// The DDL carries Oracle-only clauses (BYTE lengths, TABLESPACE, USING INDEX, NOCACHE) that the
// driver has to accept. The lower-case "numero" checks that stored column names still come back in
// capitals.
void CreateSchema(Connection& c) {
    Exec(c, "CREATE TABLE ORVEX_MAT.NOTA_ENTRADA (\n"
            "  SEQUENCIAL NUMBER(10) NOT NULL,\n"
            "  numero VARCHAR2(20 BYTE),\n"
            "  DATA_EMISSAO DATE DEFAULT SYSDATE,\n"
            "  VALOR_TOTAL NUMBER(15,2) DEFAULT 0,\n"
            "  OBS CLOB,\n"
            "  CONSTRAINT PK_NOTA_ENTRADA PRIMARY KEY (SEQUENCIAL) USING INDEX TABLESPACE X\n"
            ") TABLESPACE ORVEX_DATA");
    Exec(c, "CREATE INDEX ORVEX_MAT.IX_NOTA_NUMERO ON ORVEX_MAT.NOTA_ENTRADA (NUMERO)");
    Exec(c, "create table orvex_mat.item_entrada (sequencial number(10) not null, item number(5) not null, "
            "quantidade number(15,4), primary key (sequencial, item))");
    // START WITH 100 is why the sequence test expects 100, then 101, then 102.
    Exec(c, "CREATE SEQUENCE ORVEX_MAT.SEQ_NOTA_ENTRADA START WITH 100 INCREMENT BY 1 NOCACHE");
    // FORM is NOT NULL so the audit-block test can make its insert fail by binding an empty text,
    // which becomes Null.
    Exec(c, "CREATE TABLE ORVEX.LOG_ORVEX (USUARIO VARCHAR2(30), DATA DATE, FORM VARCHAR2(60) NOT NULL, "
            "ACTION VARCHAR2(60), OBSERVACAO VARCHAR2(2000))");
}

class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from a new private in-memory database, so rows, sequences and session
        // state from earlier tests are not seen here.
        c = Open();
        CreateSchema(*c);
    }
    std::shared_ptr<Connection> c;
};

}  // namespace

// ---------------------------------------------------------------- pass-through and names

TEST_F(SqliteTest, NamedAndPositionalParametersBindByName) {
    // Names match without regard to case: the value named "SEQ" binds :seq.
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, numero, valor_total) values (:seq, :num, :valor)",
         {{"SEQ", 1}, {"num", "123"}, {"valor", 10.5}});
    // Positional placeholders :1 and :2 are ordinary names here, bound by the texts "1" and "2".
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, numero) values (:1, :2)", {{"1", 2}, {"2", "456"}});
    // A name used twice takes one value.
    Rows r = Select(*c, "select numero from orvex_mat.nota_entrada where sequencial = :s or sequencial = :S + 1",
                    {{"s", 1}});
    // :s and :S are one name bound to 1, so the filter is sequencial = 1 or sequencial = 2,
    // matching both rows.
    ASSERT_EQ(r.rows.size(), 2u);
    auto st = c->Prepare("select * from orvex_mat.nota_entrada where sequencial = :s or numero = :n or sequencial = :s");
    // Each distinct name appears once, in the order of first appearance; the repeated :s adds
    // nothing.
    EXPECT_EQ(st->ParamNames(), QStringList({"s", "n"}));
    std::vector<BoundParam> missing{{"s", 1}};
    // The missing :n is only noticed at Execute, not at Prepare, and the error carries ORA-01008.
    EXPECT_THAT(ErrorOf([&] { st->Execute(missing); }).toStdString(), HasSubstr("ORA-01008"));
}

TEST_F(SqliteTest, ColumnNamesAndTypesAsOracleGivesThem) {
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, numero, valor_total, data_emissao) values (1, 'A', 3, :d)",
         {{"d", QDateTime(QDate(2024, 5, 17), QTime(10, 30))}});
    Rows r = Select(*c, "select n.sequencial, numero, n.valor_total \"I.VALOR_TOTAL\", nvl(valor_total, 0), "
                        "1 as valor, data_emissao, data_emissao + 30 vencimento, sysdate - data_emissao dias, "
                        "upper( numero ) , count(*) over () qtd from orvex_mat.nota_entrada n");
    // An unaliased expression is named by its text in capitals with the spaces removed ("upper(
    // numero ) " becomes UPPER(NUMERO)); a table alias prefix is dropped; a quoted alias keeps its
    // exact text, dot included.
    EXPECT_EQ(r.names, QStringList({"SEQUENCIAL", "NUMERO", "I.VALOR_TOTAL", "NVL(VALOR_TOTAL,0)", "VALOR",
                                    "DATA_EMISSAO", "VENCIMENTO", "DIAS", "UPPER(NUMERO)", "QTD"}));
    // NUMBER(10) maps to LargeInt and NUMBER(15,2) to Float; VARCHAR2(20 BYTE) keeps its size of
    // 20. Date plus a number stays Date, while the difference of two dates is Float.
    EXPECT_EQ(r.cols[0].type, FieldType::LargeInt);
    EXPECT_EQ(r.cols[1].type, FieldType::String);
    EXPECT_EQ(r.cols[1].size, 20);
    EXPECT_EQ(r.cols[2].type, FieldType::Float);
    EXPECT_EQ(r.cols[5].type, FieldType::Date);
    EXPECT_EQ(r.cols[6].type, FieldType::Date);
    EXPECT_EQ(r.cols[7].type, FieldType::Float);
    EXPECT_EQ(r.at(0, 0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(r.at(0, 2).typeId(), QMetaType::Double);
    EXPECT_EQ(r.at(0, 5).toDateTime(), QDateTime(QDate(2024, 5, 17), QTime(10, 30)));
    // Adding 30 to a date moves it 30 days and keeps the time of day, because dates are stored as
    // day numbers.
    EXPECT_EQ(r.at(0, 6).toDateTime(), QDateTime(QDate(2024, 6, 16), QTime(10, 30)));
    // select * keeps the stored column names, in capitals.
    Rows star = Select(*c, "select * from ORVEX_MAT.Nota_Entrada");
    // A mixed-case table name still resolves; the CLOB column is reported as Memo.
    EXPECT_EQ(star.names, QStringList({"SEQUENCIAL", "NUMERO", "DATA_EMISSAO", "VALOR_TOTAL", "OBS"}));
    EXPECT_EQ(star.cols[4].type, FieldType::Memo);
}

TEST_F(SqliteTest, QualifiedAndUnqualifiedNamesResolve) {
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, numero) values (7, 'X7')");
    // The bare table name stays usable as a qualifier, and unqualified names resolve like a public synonym.
    EXPECT_EQ(One(*c, "select NOTA_ENTRADA.NUMERO from ORVEX_MAT.NOTA_ENTRADA where NOTA_ENTRADA.SEQUENCIAL = 7"), "X7");
    EXPECT_EQ(One(*c, "select numero from nota_entrada"), "X7");
    EXPECT_EQ(One(*c, "select orvex_mat.nota_entrada.numero from orvex_mat.nota_entrada"), "X7");
    EXPECT_EQ(One(*c, "select a.numero from orvex_mat.nota_entrada a join orvex_mat.nota_entrada b "
                      "on b.sequencial = a.sequencial left outer join orvex_mat.item_entrada i on i.sequencial = a.sequencial"),
              "X7");
    // COUNT(*) comes back as a Double (1.0), which is why the comparison uses 1.0 rather than 1.
    EXPECT_EQ(One(*c, "select count(*) from (select numero from orvex_mat.nota_entrada) x"), 1.0);
}

TEST_F(SqliteTest, DualPseudoColumnsAndSequences) {
    // A package variable named "dummy" must not shadow dual's DUMMY column, which still yields
    // 'X'.
    sqlite::SessionOf(*c)->Set("dummy", 1);
    EXPECT_EQ(One(*c, "select dummy from dual"), "X");
    EXPECT_EQ(One(*c, "SELECT DUMMY FROM ORVEX.DUAL"), "X");
    // DUAL has exactly one row, so updating it reports one row affected.
    EXPECT_EQ(Exec(*c, "UPDATE DUAL SET DUMMY = DUMMY"), 1);
    Rows r = Select(*c, "select user USER, uid CODIGO_USER, sysdate Data from dual");
    EXPECT_EQ(r.names, QStringList({"USER", "CODIGO_USER", "DATA"}));
    // USER is the connection's user name in capitals; UID matches what the session reports.
    EXPECT_EQ(r.at(0, 0), "ORVEX");
    EXPECT_EQ(r.at(0, 1).toInt(), SessionOf(*c)->Uid());
    EXPECT_EQ(r.cols[2].type, FieldType::Date);
    EXPECT_EQ(r.at(0, 2).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(One(*c, "select current_date from dual").typeId(), QMetaType::QDateTime);

    int code = 0;
    // Asking for CURRVAL before any NEXTVAL in this session gives ORA-08002, with code 8002.
    EXPECT_THAT(ErrorOf([&] { One(*c, "select ORVEX_MAT.SEQ_NOTA_ENTRADA.CURRVAL from dual"); }, &code).toStdString(),
                HasSubstr("ORA-08002"));
    EXPECT_EQ(code, 8002);
    Rows s = Select(*c, "SELECT ORVEX_MAT.SEQ_NOTA_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL");
    EXPECT_EQ(s.names, QStringList({"SEQUENCIAL"}));
    // The first NEXTVAL returns the START WITH value of 100 and the next returns 101; CURRVAL by
    // the unqualified name also sees 101, and the insert then draws 102.
    EXPECT_EQ(s.at(0, 0).toLongLong(), 100);
    EXPECT_EQ(One(*c, "select orvex_mat.seq_nota_entrada.nextval from dual").toLongLong(), 101);
    EXPECT_EQ(One(*c, "select seq_nota_entrada.currval from dual").toLongLong(), 101);
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial) values (orvex_mat.seq_nota_entrada.nextval)");
    EXPECT_EQ(One(*c, "select max(sequencial) from orvex_mat.nota_entrada").toLongLong(), 102);
    // CURRVAL is per session.
    auto other = Open();
    // A newly opened connection has drawn no NEXTVAL, so CURRVAL fails there with ORA-08002 as
    // well.
    EXPECT_THAT(ErrorOf([&] { One(*other, "select orvex_mat.seq_nota_entrada.currval from dual"); }).toStdString(),
                HasSubstr("ORA-08002"));
    // A sequence that does not exist gives ORA-02289.
    EXPECT_THAT(ErrorOf([&] { One(*c, "select orvex_mat.seq_nada.nextval from dual"); }).toStdString(),
                HasSubstr("ORA-02289"));
}

TEST_F(SqliteTest, RownumLimitsAndNumbersRows) {
    // Inserts rows with keys 1 to 5.
    for (int i = 1; i <= 5; ++i) Exec(*c, "insert into orvex_mat.nota_entrada (sequencial) values (:1)", {{"1", i}});
    EXPECT_EQ(Select(*c, "select * from orvex_mat.nota_entrada where rownum = 1").rows.size(), 1u);
    // ROWNUM limits the rows left after the other conditions: four rows pass sequencial > 1, and
    // rownum <= 3 keeps three of them.
    EXPECT_EQ(Select(*c, "select * from orvex_mat.nota_entrada where sequencial > 1 and rownum <= 3").rows.size(), 3u);
    // rownum < :n with n = 3 keeps two rows.
    EXPECT_EQ(Select(*c, "select * from orvex_mat.nota_entrada where rownum < :n", {{"n", 3}}).rows.size(), 2u);
    Rows r = Select(*c, "select rownum, sequencial from orvex_mat.nota_entrada where sequencial >= 4 order by sequencial");
    EXPECT_EQ(r.names, QStringList({"ROWNUM", "SEQUENCIAL"}));
    // ROWNUM numbers the rows that passed WHERE, so the second of keys 4 and 5 gets 2.
    EXPECT_EQ(r.at(1, 0).toInt(), 2);
    // Each branch of a UNION ALL has its own ROWNUM limit: one row plus two rows gives three.
    EXPECT_EQ(Select(*c, "select sequencial from orvex_mat.nota_entrada where rownum = 1 union all "
                         "select sequencial from orvex_mat.nota_entrada where rownum <= 2")
                  .rows.size(),
              3u);
    // A lower bound such as rownum > 2 can never match in Oracle; the driver refuses it with an
    // error that names ROWNUM instead of returning rows.
    EXPECT_THAT(ErrorOf([&] { Select(*c, "select * from orvex_mat.nota_entrada where rownum > 2"); }).toStdString(),
                HasSubstr("ROWNUM"));
}

TEST_F(SqliteTest, DeleteWithoutFromMinusHintsAndTrim) {
    // Stores the numbers '001', '002' and '003' as text with their leading zeros.
    for (int i = 1; i <= 3; ++i) Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, numero) values (:1, :2)",
                                      {{"1", i}, {"2", QString("00%1").arg(i)}});
    // The hint and the trailing line comment are ignored; MINUS removes key 2 and leaves 2 rows.
    EXPECT_EQ(Select(*c, "select /*+RULE*/ sequencial from orvex_mat.nota_entrada minus "
                         "select sequencial from orvex_mat.nota_entrada where sequencial = 2 -- the second\n")
                  .rows.size(),
              2u);
    // TRIM(LEADING '0' FROM ...) turns '003' into '3'.
    EXPECT_EQ(One(*c, "select trim(leading '0' from numero) from orvex_mat.nota_entrada where sequencial = 3"), "3");
    // Concatenating Null acts as an empty text, as in Oracle, giving 'N003' rather than Null.
    EXPECT_EQ(One(*c, "select 'N' || numero || null from orvex_mat.nota_entrada where sequencial = 3"), "N003");
    // MINUS is rewritten to SQLite's EXCEPT.
    EXPECT_THAT(Translated(*c, "select 1 from dual minus select 2 from dual").toStdString(), HasSubstr("EXCEPT"));
    // DELETE without FROM is accepted; key 1 goes, and the next statement removes the remaining 2
    // rows.
    EXPECT_EQ(Exec(*c, "delete orvex_mat.nota_entrada where sequencial = :s", {{"s", 1}}), 1);
    EXPECT_EQ(Exec(*c, "DELETE ORVEX_MAT.NOTA_ENTRADA"), 2);
}

TEST_F(SqliteTest, DatesTruncAndRoundUseTheDateVariants) {
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, data_emissao) values (1, :d)",
         {{"d", QDateTime(QDate(2024, 5, 17), QTime(18, 30))}});
    // TRUNC of a date gives midnight, or the first day of the month with 'MM'; TRUNC of a number
    // drops the fraction (12.7 gives 12); ROUND of a date with an 18:30 time moves to the next
    // midnight because it is past noon.
    Rows r = Select(*c, "select trunc(data_emissao) d1, trunc(data_emissao, 'MM') d2, trunc(12.7) n, "
                        "to_char(data_emissao, 'dd/mm/yyyy hh24:mi') t, round(data_emissao) d3 from orvex_mat.nota_entrada");
    EXPECT_EQ(r.at(0, 0).toDateTime(), QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
    EXPECT_EQ(r.at(0, 1).toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_EQ(r.at(0, 2).toDouble(), 12.0);
    EXPECT_EQ(r.at(0, 3), "17/05/2024 18:30");
    EXPECT_EQ(r.at(0, 4).toDateTime(), QDateTime(QDate(2024, 5, 18), QTime(0, 0)));
    EXPECT_EQ(r.cols[0].type, FieldType::Date);
    EXPECT_EQ(r.cols[3].type, FieldType::String);
}

// ---------------------------------------------------------------- binding

TEST_F(SqliteTest, BoundTextConvertsForDateAndNumberColumns) {
    // The date format gets a time part, and ',.' makes the comma the decimal separator and the dot
    // the group separator.
    Exec(*c, "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY HH24:MI:SS' NLS_NUMERIC_CHARACTERS = ',.'");
    // Every value is bound as text: '5' goes into a NUMBER column, a date text without its time
    // part parses to midnight, and '1234,56' reads as 1234.56 under the comma decimal.
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, data_emissao, valor_total, numero) values (:s, :d, :v, :n)",
         {{"s", "5"}, {"d", "17/05/2024"}, {"v", "1234,56"}, {"n", "it's \"quoted\""}});
    Rows r = Select(*c, "select sequencial, data_emissao, valor_total, numero from orvex_mat.nota_entrada");
    EXPECT_EQ(r.at(0, 0).toLongLong(), 5);
    EXPECT_EQ(r.at(0, 1).toDateTime(), QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(r.at(0, 2).toDouble(), 1234.56);
    EXPECT_EQ(r.at(0, 3), "it's \"quoted\"");  // a bound value is stored as given
    // Comparisons with a DATE or NUMBER column convert the same way; an empty text is Null.
    EXPECT_EQ(Select(*c, "select 1 from orvex_mat.nota_entrada where data_emissao = :d", {{"d", "17/05/2024 00:00:00"}})
                  .rows.size(),
              1u);
    EXPECT_EQ(Select(*c, "select 1 from orvex_mat.nota_entrada where sequencial = :k", {{"k", "5"}}).rows.size(), 1u);
    // An empty text binds as Null, and "= Null" matches nothing.
    EXPECT_EQ(Select(*c, "select 1 from orvex_mat.nota_entrada where sequencial = :k", {{"k", ""}}).rows.size(), 0u);
    // The table alias may qualify a SET column; the empty text stores Null and '7' stores the
    // number 7.
    Exec(*c, "update orvex_mat.nota_entrada n set n.numero = :n, valor_total = :v where sequencial = 5",
         {{"n", ""}, {"v", "7"}});
    r = Select(*c, "select numero, valor_total from orvex_mat.nota_entrada");
    EXPECT_TRUE(r.at(0, 0).isNull());
    EXPECT_EQ(r.at(0, 1).toDouble(), 7.0);
    int code = 0;
    // Text that does not convert to a number gives ORA-01722, with code 1722.
    EXPECT_THAT(ErrorOf([&] { Exec(*c, "update orvex_mat.nota_entrada set valor_total = :v", {{"v", "abc"}}); }, &code)
                    .toStdString(),
                HasSubstr("ORA-01722"));
    EXPECT_EQ(code, 1722);
    // A date text that does not parse fails with some ORA error; only the ORA-0 prefix is checked.
    EXPECT_THAT(ErrorOf([&] { Exec(*c, "update orvex_mat.nota_entrada set data_emissao = :v", {{"v", "xx/05"}}); })
                    .toStdString(),
                HasSubstr("ORA-0"));
    // The literal '' is Null, as in Oracle, so the comparison matches no row.
    EXPECT_EQ(Select(*c, "select 1 from orvex_mat.nota_entrada where numero = ''").rows.size(), 0u);
    // Expressions typed as dates and IN lists convert too.
    EXPECT_EQ(Select(*c, "select 1 from orvex_mat.nota_entrada where trunc(data_emissao) = :d", {{"d", "17/05/2024"}})
                  .rows.size(),
              1u);
    // Each IN list value converts to a number: '4' matches nothing and '5' matches the one row.
    EXPECT_EQ(Select(*c, "select 1 from orvex_mat.nota_entrada where sequencial in (:a, :b)", {{"a", "4"}, {"b", "5"}})
                  .rows.size(),
              1u);
    // The ANSI DATE literal is read as year-month-day, independent of the NLS date format.
    EXPECT_EQ(Select(*c, "select 1 from orvex_mat.nota_entrada where data_emissao >= DATE '2024-05-17'").rows.size(), 1u);
    // Text literals convert the same way.
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, data_emissao, valor_total) values ('6', '18/05/2024', '2,5')");
    EXPECT_EQ(One(*c, "select valor_total from orvex_mat.nota_entrada where data_emissao = '18/05/2024'").toDouble(), 2.5);
    // A link name with a domain part is refused with ORA-02019, whereas a plain link name without
    // an entry means the local database (see the link test).
    EXPECT_THAT(ErrorOf([&] { Select(*c, "select * from orvex_mat.nota_entrada@master.world"); }).toStdString(),
                HasSubstr("ORA-02019"));
}

TEST_F(SqliteTest, OracleErrorTexts) {
    // Each case gives a statement, a part of the expected message, and the code ErrorCode must
    // return.
    struct Case {
        const char* sql;
        const char* text;
        int code;
    } cases[] = {
        {"select * from orvex_mat.nao_existe", "ORA-00942: table or view does not exist", 942},
        {"select coluna_x from orvex_mat.nota_entrada", "ORA-00904: \"COLUNA_X\": invalid identifier", 904},
        {"insert into orvex_mat.nota_entrada (sequencial) values (1)", "ORA-00001: unique constraint", 1},
        {"insert into orvex_mat.nota_entrada (numero) values ('x')", "ORA-01400: cannot insert NULL into", 1400},
        {"select orvex.pkg_nada.fn(1) from dual", "ORA-00904", 904},
        {"selec 1 from dual", "ORA-00900", 900},
        {"select (a || b from dual", "ORA-00907: missing right parenthesis", 907},
        {"select a) || b from table(x(1)", "ORA-00907", 907},
    };
    // Key 1 is stored first so that the third case breaks the primary key (ORA-00001), while the
    // fourth leaves the NOT NULL key empty (ORA-01400). An unknown package function counts as an
    // invalid identifier, and unbalanced parentheses in either direction give ORA-00907.
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial) values (1)");
    for (const Case& k : cases) {
        // Starting at -1 makes a statement that throws no database error show up as a code
        // mismatch.
        int code = -1;
        QString msg = ErrorOf([&] { Exec(*c, k.sql); }, &code);
        EXPECT_THAT(msg.toStdString(), HasSubstr(k.text)) << k.sql;
        EXPECT_EQ(code, k.code) << k.sql;
    }
}

// ---------------------------------------------------------------- blocks

namespace {

// The inner block commits after logging; its WHEN OTHERS handler swallows any failure, and the
// commit is then skipped.
const char* kAuditBlock =
    "begin\n"
    " begin\n"
    "  insert into ORVEX.LOG_ORVEX (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
    "    values (USER, sysdate, :form, :action, :log ); \n"
    "  commit;\n"
    " EXCEPTION WHEN others THEN\n"
    "   null;\n"
    " end;\n"
    "end;";

}  // namespace

TEST_F(SqliteTest, AuditBlockCommitsTheWholeTransaction) {
    // The transaction is opened before the insert so that the block's COMMIT has to commit that
    // earlier insert too.
    c->StartTransaction();
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial) values (1)");
    std::vector<BoundParam> p{{"form", "F_NOTA"}, {"action", "GRAVAR"}, {"log", "obs"}};
    auto st = c->Prepare(kAuditBlock);
    EXPECT_EQ(st->ParamNames(), QStringList({"form", "action", "log"}));
    st->Execute(p);
    // The COMMIT inside the block ends the connection's transaction as well.
    EXPECT_FALSE(c->InTransaction());
    // Committed: another connection on a rollback would still see it; here a rollback keeps it.
    c->Rollback();
    // The Rollback above has nothing left to undo, so the insert made before the block remains.
    EXPECT_EQ(Select(*c, "select * from orvex_mat.nota_entrada").rows.size(), 1u);
    Rows log = Select(*c, "select usuario, form, data from orvex.log_orvex");
    ASSERT_EQ(log.rows.size(), 1u);
    EXPECT_EQ(log.at(0, 0), "ORVEX");
    EXPECT_EQ(log.cols[2].type, FieldType::Date);
}

TEST_F(SqliteTest, AuditBlockWithAFailingInsertSkipsItsCommit) {
    c->StartTransaction();
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial) values (1)");
    // The empty text binds as Null; the insert into the NOT NULL FORM column fails, the handler
    // swallows the error, the commit is never reached, and the transaction stays open.
    std::vector<BoundParam> p{{"form", ""}, {"action", "GRAVAR"}, {"log", "obs"}};  // FORM is NOT NULL
    c->Prepare(kAuditBlock)->Execute(p);
    EXPECT_TRUE(c->InTransaction());
    c->Rollback();
    // Rolling back the still-open transaction undoes both the earlier insert and anything the
    // block did.
    EXPECT_EQ(Select(*c, "select * from orvex_mat.nota_entrada").rows.size(), 0u);
    EXPECT_EQ(Select(*c, "select * from orvex.log_orvex").rows.size(), 0u);
}

TEST_F(SqliteTest, NestedHandlerKeepsEarlierWorkAndOuterContinues) {
    // Key 2 is inserted, the duplicate key 1 fails, and key 3 is skipped. The handler absorbs the
    // failure, keeping key 2, and the outer block goes on to insert 4, so the keys are 1, 2 and 4.
    Exec(*c, "begin\n"
             "  insert into orvex_mat.nota_entrada (sequencial) values (1);\n"
             "  begin\n"
             "    insert into orvex_mat.nota_entrada (sequencial) values (2);\n"
             "    insert into orvex_mat.nota_entrada (sequencial) values (1);\n"  // fails
             "    insert into orvex_mat.nota_entrada (sequencial) values (3);\n"  // skipped
             "  exception when dup_val_on_index then null;\n"
             "  end;\n"
             "  insert into orvex_mat.nota_entrada (sequencial) values (4);\n"
             "end;");
    Rows r = Select(*c, "select sequencial from orvex_mat.nota_entrada order by 1");
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.at(2, 0).toInt(), 4);
    // An unhandled failure undoes the whole block; RAISE in a handler re-raises.
    int code = 0;
    // The DELETE ran before the failing insert, and the handler re-raises; the whole block is
    // undone, so the three rows remain, and the code is the insert's 1400.
    QString msg = ErrorOf([&] {
        Exec(*c, "BEGIN DELETE ORVEX_MAT.NOTA_ENTRADA; BEGIN INSERT INTO ORVEX_MAT.NOTA_ENTRADA (NUMERO) VALUES ('X'); "
                 "EXCEPTION WHEN OTHERS THEN RAISE; END; END;");
    }, &code);
    EXPECT_EQ(code, 1400) << msg.toStdString();
    EXPECT_EQ(Select(*c, "select sequencial from orvex_mat.nota_entrada").rows.size(), 3u);
    // The message is the concatenated text after the ORA prefix, and the negative number -20001
    // becomes the positive code 20001.
    EXPECT_THAT(ErrorOf([&] { Exec(*c, "begin raise_application_error(-20001, 'Nota ' || 'bloqueada'); end;"); },
                        &code)
                    .toStdString(),
                HasSubstr("ORA-20001: Nota bloqueada"));
    EXPECT_EQ(code, 20001);
}

TEST_F(SqliteTest, ProceduresWithOutArgumentsAndStoredFunctions) {
    // Registrations are made on the process-wide registry, so these routines stay available to the
    // tests that run later.
    Registry& reg = Registry::Instance();
    // SET_EMPRESA stores package state on the session, and GET_EMPRESA reads it back; both run on
    // the same connection, so the 3 set in the block is what the query sees.
    reg.AddProcedure("ORVEX.PKG_ORVEX.SET_EMPRESA", [](sqlite::Session& s, std::vector<Variant>& a) {
        s.Set("ORVEX.PKG_ORVEX.EMPRESA", a.at(0));
    });
    reg.AddFunction("orvex.pkg_orvex.get_empresa",
                    [](sqlite::Session& s, const std::vector<Variant>&) { return s.Get("ORVEX.PKG_ORVEX.EMPRESA"); },
                    FieldType::Float);
    // The modes In, Out and InOut let the block pass :r and :t as variables: whatever the
    // procedure writes into args[1] and args[2] is copied back into the bound parameters. Its
    // Session::Exec runs on this connection.
    reg.AddProcedure("ORVEX_MAT.PKG_TESTE.CALCULA",
                     [](sqlite::Session& s, std::vector<Variant>& a) {
                         a[1] = a[0].toDouble() * 2;
                         a[2] = a[2].toString() + "!";
                         s.Exec("insert into orvex_mat.nota_entrada (sequencial) values (:s)", {{"s", a[0]}});
                     },
                     {sqlite::ArgMode::In, sqlite::ArgMode::Out, sqlite::ArgMode::InOut});
    reg.AddFunction("ORVEX.PKG_ERRO.MENSAGEM_ERRO", [](sqlite::Session&, const std::vector<Variant>& a) {
        return Variant("Erro: " + a.at(0).toString());
    });

    std::vector<BoundParam> p{{"empresa", 3.0}};
    c->Prepare("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;")->Execute(p);
    // A function without arguments can be called with or without parentheses, and with mixed-case
    // letters.
    EXPECT_EQ(One(*c, "select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual").toInt(), 3);
    EXPECT_EQ(One(*c, "select orvex.pkg_orvex.get_empresa() from dual").toInt(), 3);
    // The result type given to AddFunction becomes the column type of the select list.
    EXPECT_EQ(Select(*c, "select orvex.pkg_orvex.get_empresa e from dual").cols[0].type, FieldType::Float);
    Rows m = Select(*c, "select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual", {{"1", "ORA-00001: x"}});
    EXPECT_EQ(m.names, QStringList({"MENSAGEM"}));
    EXPECT_EQ(m.at(0, 0), "Erro: ORA-00001: x");

    // :r has no input value and only receives one; :t carries "ok" in and gets it back changed.
    // With v = 21, the procedure yields 21 * 2 = 42 and "ok!".
    std::vector<BoundParam> q{{"v", 21}, {"r", Variant(), FieldType::Float, ParamDirection::Output},
                              {"t", "ok", FieldType::String, ParamDirection::InputOutput}};
    c->Prepare("begin\n  orvex_mat.pkg_teste.calcula(:v, :r, :t);\nend;")->Execute(q);
    EXPECT_EQ(q[1].value.toDouble(), 42.0);
    EXPECT_EQ(q[2].value.toString(), "ok!");
    EXPECT_EQ(One(*c, "select count(*) from orvex_mat.nota_entrada where sequencial = 21").toInt(), 1);
    std::vector<BoundParam> none;
    // A call to an unregistered procedure inside a block fails with PLS-00201, quoting the name as
    // written.
    EXPECT_THAT(ErrorOf([&] { c->Prepare("BEGIN ORVEX.SET_NADA; END;")->Execute(none); }).toStdString(),
                HasSubstr("PLS-00201: identifier 'ORVEX.SET_NADA' must be declared"));
    // A routine's own exception keeps its text and class.
    reg.AddFunction("ORVEX.FALHA", [](sqlite::Session&, const std::vector<Variant>&) -> Variant {
        throw EDatabaseError("ORA-20005: falhou", 20005);
    });
    int code = 0;
    // The routine's EDatabaseError comes back with exactly its text and code, with no ORA prefix
    // added.
    EXPECT_EQ(ErrorOf([&] { One(*c, "select orvex.falha() from dual"); }, &code), "ORA-20005: falhou");
    EXPECT_EQ(code, 20005);
}

TEST_F(SqliteTest, UnsupportedConstructsAndSyntaxErrorsNameTheStatement) {
    std::vector<BoundParam> none;
    // A block using IF is refused at Prepare, before any value is bound; the message names the
    // construct and quotes the statement's text.
    QString msg = ErrorOf([&] { c->Prepare("BEGIN IF :a = 1 THEN NULL; END IF; END;"); });
    EXPECT_THAT(msg.toStdString(), HasSubstr("IF"));
    EXPECT_THAT(msg.toStdString(), HasSubstr("IF :a = 1 THEN NULL"));
    msg = ErrorOf([&] { c->Prepare("DECLARE CURSOR k IS SELECT 1 FROM DUAL; BEGIN NULL; END;"); });
    EXPECT_THAT(msg.toStdString(), HasSubstr("CURSOR k IS SELECT 1 FROM DUAL"));
    msg = ErrorOf([&] { c->Prepare("BEGIN LOOP NULL; END LOOP; END;"); });
    EXPECT_THAT(msg.toStdString(), HasSubstr("LOOP"));
    // A missing semicolon inside a block fails at Prepare, with the unparsed remainder of the text
    // in the message.
    msg = ErrorOf([&] { c->Prepare("BEGIN insert into x values (1) END;"); });
    EXPECT_THAT(msg.toStdString(), HasSubstr("insert into x values (1) END;"));
    // This misspelled statement gets through Prepare and fails when run; the message still quotes
    // the faulty part.
    msg = ErrorOf([&] { Exec(*c, "BEGIN update orvex_mat.nota_entrada sett x = 1; END;"); });
    EXPECT_THAT(msg.toStdString(), HasSubstr("sett x = 1"));
    // The role's password never reaches a message.
    msg = ErrorOf([&] { c->Prepare("BEGIN SET ROLE ORVEX_USER IDENTIFIED BY SEGREDO1; IF 1 = 1 THEN NULL; END IF; END;"); });
    EXPECT_THAT(msg.toStdString(), HasSubstr("IDENTIFIED BY ***"));
    EXPECT_THAT(msg.toStdString(), ::testing::Not(HasSubstr("SEGREDO1")));
    // A block registered by its text runs instead, whatever its spacing.
    int calls = 0;
    // The registered text matches the later statement despite the different case and line breaks,
    // because both are normalized. The handler runs instead of the generic block code, and its
    // write to p[0] reaches the caller as 9.
    Registry::Instance().AddBlock("BEGIN IF :a = 1 THEN NULL; END IF; END;",
                                  [&](sqlite::Session&, std::vector<BoundParam>& p) {
                                      ++calls;
                                      p[0].value = 9;
                                  });
    std::vector<BoundParam> p{{"a", 1}};
    c->Prepare("begin\n  if :a = 1 then null; end if;\nend;")->Execute(p);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p[0].value.toInt(), 9);
}

TEST_F(SqliteTest, SessionStatementsAreAccepted) {
    std::vector<BoundParam> none;
    // SET ROLE is accepted both on its own and inside a block; LOCK TABLE and COMMENT ON are
    // accepted as session statements.
    Exec(*c, "SET ROLE ORVEX_USER IDENTIFIED BY SEGREDO");
    Exec(*c, "BEGIN SET ROLE ORVEX_USER IDENTIFIED BY SEGREDO; NULL; END;");
    Exec(*c, "LOCK TABLE ORVEX_MAT.NOTA_ENTRADA IN EXCLUSIVE MODE");
    Exec(*c, "COMMENT ON TABLE ORVEX_MAT.NOTA_ENTRADA IS 'x'");
    Exec(*c, "create or replace view orvex_mat.v_nota as select sequencial, nvl(valor_total, 0) total, data_emissao "
             "from orvex_mat.nota_entrada");
    // The second CREATE OR REPLACE replaces the existing view without an error.
    Exec(*c, "create or replace view orvex_mat.v_nota as select sequencial, nvl(valor_total, 0) total, data_emissao "
             "from orvex_mat.nota_entrada");
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, data_emissao) values (1, sysdate)");
    Rows r = Select(*c, "select * from orvex_mat.v_nota");
    // A view's columns take their aliases, and a DATE column keeps the Date type through the view.
    EXPECT_EQ(r.names, QStringList({"SEQUENCIAL", "TOTAL", "DATA_EMISSAO"}));
    EXPECT_EQ(r.cols[2].type, FieldType::Date);
    // ALTER TABLE ... ADD with a parenthesized list adds both columns in one statement.
    Exec(*c, "alter table orvex_mat.nota_entrada add (extra varchar2(10), outra number(5))");
    Exec(*c, "update orvex_mat.nota_entrada set extra = 'e', outra = 2");
    // The number 2 concatenates as '2', without a decimal part.
    EXPECT_EQ(One(*c, "select extra || outra from orvex_mat.nota_entrada"), "e2");
    // Triggers are SQLite's, with Oracle's names and pseudo-columns.
    Exec(*c, "CREATE TRIGGER ORVEX_MAT.TRG_NOTA_LOG AFTER INSERT ON ORVEX_MAT.NOTA_ENTRADA FOR EACH ROW BEGIN "
             "INSERT INTO ORVEX.LOG_ORVEX (USUARIO, DATA, FORM) VALUES (USER, SYSDATE, 'N' || NEW.SEQUENCIAL); END;");
    // The trigger fires once for this insert and logs 'N' followed by the new key; the row
    // inserted before the trigger existed logs nothing.
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial) values (2)");
    Rows log = Select(*c, "select usuario, form, data from orvex.log_orvex");
    ASSERT_EQ(log.rows.size(), 1u);
    EXPECT_EQ(log.at(0, 1), "N2");
    EXPECT_EQ(log.at(0, 2).typeId(), QMetaType::QDateTime);
    // DROP takes the qualified Oracle names; once the sequence is dropped, NEXTVAL gives ORA-02289
    // again.
    Exec(*c, "drop trigger orvex_mat.trg_nota_log");
    Exec(*c, "drop view orvex_mat.v_nota");
    Exec(*c, "drop sequence orvex_mat.seq_nota_entrada");
    EXPECT_THAT(ErrorOf([&] { One(*c, "select orvex_mat.seq_nota_entrada.nextval from dual"); }).toStdString(),
                HasSubstr("ORA-02289"));
}

// ---------------------------------------------------------------- row sources

TEST_F(SqliteTest, PipelinedFunctionInJoinsUnionsAndSubqueries) {
    // The declared columns supply the names and types; rows() builds a(0) rows with keys 1 to n,
    // one per call.
    sqlite::TableFunction tf;
    tf.columns = {{"SEQUENCIAL", FieldType::LargeInt}, {"DESCRICAO", FieldType::String, 60}, {"DATA", FieldType::Date}};
    tf.rows = [](sqlite::Session&, const std::vector<Variant>& a) {
        std::vector<std::vector<Variant>> rows;
        for (int i = 1; i <= a.at(0).toInt(); ++i)
            rows.push_back({qint64(i), QString("div %1").arg(i), QDateTime(QDate(2024, 1, i), QTime(0, 0))});
        return rows;
    };
    Registry::Instance().AddTableFunction("ORVEX_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA", tf);
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, numero) values (2, 'N2')");
    Rows j = Select(*c, "select n.numero, d.descricao, d.data from orvex_mat.nota_entrada n "
                        "join table(orvex_mat.pkg_nota_entrada.ppl_divergencia_nota(:n)) d on d.sequencial = n.sequencial",
                    {{"n", 3}});
    ASSERT_EQ(j.rows.size(), 1u);
    EXPECT_EQ(j.at(0, 1), "div 2");
    // The column type comes from the TableFunction's declaration, not from the values.
    EXPECT_EQ(j.cols[2].type, FieldType::Date);
    EXPECT_EQ(j.at(0, 2).toDateTime().date(), QDate(2024, 1, 2));
    // One stored number plus the function's two descriptions gives 3 rows.
    Rows u = Select(*c, "select numero from orvex_mat.nota_entrada union all "
                        "select descricao from TABLE(ORVEX_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(2))");
    EXPECT_EQ(u.rows.size(), 3u);
    // With n = 5 the subquery yields keys 1 to 5, and the stored key 2 is among them.
    EXPECT_EQ(One(*c, "select count(*) from orvex_mat.nota_entrada where sequencial in (select sequencial from "
                      "table(orvex_mat.pkg_nota_entrada.ppl_divergencia_nota(:n)))",
                  {{"n", 5}})
                  .toInt(),
              1);
}

// ---------------------------------------------------------------- connections

class SqliteFileTest : public ::testing::Test {
protected:
    // Both connections share one file in a temporary directory that is removed with the fixture; b
    // is opened after the schema exists and under another user.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("erp.db");
        a = Open(file);
        CreateSchema(*a);
        b = Open(file, "outro");
    }
    QTemporaryDir dir;
    QString file;
    std::shared_ptr<Connection> a, b;
};

TEST_F(SqliteFileTest, ConnectionsSeeEachOthersCommittedRows) {
    a->StartTransaction();
    Exec(*a, "insert into orvex_mat.nota_entrada (sequencial) values (1)");
    // Rows a has not committed are invisible to b; the same query sees them after the commit.
    EXPECT_EQ(Select(*b, "select * from orvex_mat.nota_entrada").rows.size(), 0u);
    a->Commit();
    EXPECT_EQ(Select(*b, "select * from orvex_mat.nota_entrada").rows.size(), 1u);
    EXPECT_EQ(One(*b, "select user from dual"), "OUTRO");
}

TEST_F(SqliteFileTest, RegisteredPrivateTableAndDefaults) {
    // The table is marked private by name before it is created, so each session that uses it gets
    // its own rows.
    Registry::Instance().AddPrivateTable("ORVEX.TMP_SESSAO");
    Exec(*a, "create table orvex.tmp_sessao (chave number(10), criado date default sysdate, quem varchar2(30) default user)");
    auto c2 = Open(file);
    Exec(*a, "insert into orvex.tmp_sessao (chave) values (1)");
    // c2 sees none of a's rows.
    EXPECT_EQ(Select(*c2, "select * from orvex.tmp_sessao").rows.size(), 0u);
    Rows r = Select(*a, "select criado, quem from orvex.tmp_sessao");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.cols[0].type, FieldType::Date);
    // The default SYSDATE is evaluated at insert time; the check allows 120 seconds of slack.
    EXPECT_LT(std::abs(r.at(0, 0).toDateTime().secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(r.at(0, 1), "ORVEX");
}

TEST_F(SqliteFileTest, PrivateTableRowsStayInTheirSession) {
    // CREATE GLOBAL TEMPORARY TABLE marks the table private, without any AddPrivateTable call.
    Exec(*a, "CREATE GLOBAL TEMPORARY TABLE ORVEX.CLAUSULA_IN (CHAVE NUMBER(10), NUMERO NUMBER, DATA DATE, "
             "CARACTER VARCHAR2(4000)) ON COMMIT PRESERVE ROWS");
    auto c2 = Open(file);
    // No ALTER SESSION is issued on these connections, yet the day-first date text and the comma
    // decimal '2,5' still convert according to the target column.
    Exec(*a, "INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :CHAVE , :DADOS )",
         {{"CHAVE", 1}, {"DADOS", "17/05/2024"}});
    Exec(*c2, "INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )",
         {{"CHAVE", 1}, {"DADOS", "2,5"}});
    Rows ra = Select(*a, "select chave, numero, data from orvex.clausula_in");
    ASSERT_EQ(ra.rows.size(), 1u);
    EXPECT_EQ(ra.at(0, 2).toDateTime().date(), QDate(2024, 5, 17));
    Rows rc = Select(*c2, "select numero from clausula_in where chave = 1");
    ASSERT_EQ(rc.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rc.at(0, 0).toDouble(), 2.5);
    // a deletes its own key-1 row; c2's row with the same key stays.
    Exec(*a, "DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", 1}});
    EXPECT_EQ(Select(*c2, "select * from orvex.clausula_in").rows.size(), 1u);
    // b was opened before the table existed: its copy is made at first use, inside a
    // transaction that then rolls back; its rows stay private all the same.
    b->StartTransaction();
    Exec(*b, "INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )", {{"CHAVE", 2}, {"DADOS", "b"}});
    b->Rollback();
    Exec(*b, "INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )", {{"CHAVE", 2}, {"DADOS", "b"}});
    // Only the insert made after the rollback remains for b; c2 still has its own row, and a has
    // none after its delete.
    EXPECT_EQ(Select(*b, "select * from orvex.clausula_in").rows.size(), 1u);
    EXPECT_EQ(Select(*c2, "select * from orvex.clausula_in").rows.size(), 1u);
    EXPECT_EQ(Select(*a, "select * from orvex.clausula_in").rows.size(), 0u);
}

TEST_F(SqliteFileTest, AWriteWhileAQueryIsOpenCommitsAtOnce) {
    // Three autocommitted rows; the query is then left open after reading its first row.
    for (int i = 1; i <= 3; ++i) Exec(*a, "insert into orvex_mat.nota_entrada (sequencial) values (:1)", {{"1", i}});
    auto q = a->Prepare("select sequencial from orvex_mat.nota_entrada order by sequencial");
    std::vector<BoundParam> none;
    q->Execute(none);
    ASSERT_TRUE(q->Next());
    // An insert on the same connection while the query is open is committed at once; b counts 4
    // rows.
    Exec(*a, "insert into orvex_mat.nota_entrada (sequencial) values (10)");
    // The other connection sees the autocommitted row and can write itself.
    EXPECT_EQ(One(*b, "select count(*) from orvex_mat.nota_entrada").toInt(), 4);
    // b can insert too, so a holds no write lock after its insert.
    EXPECT_EQ(Exec(*b, "insert into orvex_mat.nota_entrada (sequencial) values (11)"), 1);
    a->StartTransaction();
    Exec(*a, "insert into orvex_mat.nota_entrada (sequencial) values (12)");
    a->Rollback();  // the open query reads on
    QList<int> seen{q->Value(0).toInt()};
    while (q->Next()) seen << q->Value(0).toInt();
    // The open query keeps returning the rows it started with, 1 to 3, and none of those written
    // later.
    EXPECT_EQ(seen, QList<int>({1, 2, 3}));
}

TEST_F(SqliteFileTest, OnlyWritesReadOpenQueriesToTheirEnd) {
    // MARCA only sets session state, whereas GRAVA writes a row through Session::Exec.
    Registry::Instance().AddProcedure("ORVEX_MAT.PKG_TESTE.MARCA", [](sqlite::Session& s, std::vector<Variant>& a) {
        s.Set("ORVEX_MAT.PKG_TESTE.MARCA", a.at(0));
    });
    Registry::Instance().AddProcedure("ORVEX_MAT.PKG_TESTE.GRAVA", [](sqlite::Session& s, std::vector<Variant>& a) {
        s.Exec("insert into orvex_mat.nota_entrada (sequencial) values (:s)", {{"s", a.at(0)}});
    });
    for (int i = 1; i <= 3; ++i) Exec(*a, "insert into orvex_mat.nota_entrada (sequencial) values (:1)", {{"1", i}});
    auto* s = SessionOf(*a);
    auto q = a->Prepare("select sequencial from orvex_mat.nota_entrada order by sequencial");
    std::vector<BoundParam> none;
    q->Execute(none);
    ASSERT_TRUE(q->Next());
    // Session state, a commit or rollback of nothing written: the query reads on from the file.
    Exec(*a, "BEGIN ORVEX_MAT.PKG_TESTE.MARCA(1); COMMIT; END;");
    Exec(*a, "COMMIT");
    Exec(*a, "ROLLBACK");
    a->StartTransaction();
    Exec(*a, "SELECT COUNT(*) FROM ORVEX_MAT.NOTA_ENTRADA");
    a->Rollback();  // a transaction that only read
    EXPECT_EQ(s->OpenCursorCount(), 1);
    // A block that writes drains it at its write, and the query keeps its rows.
    Exec(*a, "BEGIN ORVEX_MAT.PKG_TESTE.GRAVA(10); END;");
    EXPECT_EQ(s->OpenCursorCount(), 0);
    EXPECT_EQ(One(*b, "select count(*) from orvex_mat.nota_entrada").toInt(), 4);
    QList<int> seen{q->Value(0).toInt()};
    while (q->Next()) seen << q->Value(0).toInt();
    EXPECT_EQ(seen, QList<int>({1, 2, 3}));
}

TEST_F(SqliteFileTest, LockTableMakesTheOtherWriterFailUntilCommit) {
    a->StartTransaction();
    // Inside a transaction, LOCK TABLE holds the write lock until commit. b's insert waits its 50
    // ms busy timeout and fails with exactly this ORA-00054 text, code 54.
    Exec(*a, "LOCK TABLE ORVEX_MAT.NOTA_ENTRADA IN EXCLUSIVE MODE NOWAIT");
    int code = 0;
    EXPECT_EQ(ErrorOf([&] { Exec(*b, "insert into orvex_mat.nota_entrada (sequencial) values (9)"); }, &code),
              "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    EXPECT_EQ(code, 54);
    // Readers are not blocked.
    EXPECT_EQ(Select(*b, "select * from orvex_mat.nota_entrada").rows.size(), 0u);
    a->Commit();
    // After a's commit, b's insert succeeds.
    EXPECT_EQ(Exec(*b, "insert into orvex_mat.nota_entrada (sequencial) values (9)"), 1);
}

TEST_F(SqliteFileTest, DatabaseLinksAttachOnFirstUse) {
    QString masterFile = dir.filePath("master.db");
    {
        // The linked file gets a table, a row and a sequence starting at 50; m goes out of scope
        // before the link is used.
        auto m = Open(masterFile);
        Exec(*m, "create table orvex.empresa_master (codigo number(5), nome varchar2(40))");
        Exec(*m, "insert into orvex.empresa_master values (1, 'MATRIZ')");
        Exec(*m, "create sequence orvex.seq_master start with 50");
    }
    // The link is set on this session only and is matched without regard to case (MASTER and
    // master).
    SessionOf(*a)->SetDatabaseLink("MASTER", masterFile);
    EXPECT_EQ(One(*a, "select nome from orvex.empresa_master@MASTER where codigo = 1"), "MATRIZ");
    // NEXTVAL@link draws from the sequence in the linked file, so its START WITH 50 gives 50.
    EXPECT_EQ(One(*a, "select orvex.seq_master.nextval@master from dual").toLongLong(), 50);
    // A link without an entry names the local database.
    EXPECT_EQ(Select(*a, "select * from orvex_mat.nota_entrada@LOCAL").rows.size(), 0u);
    // A quoted link name is refused with ORA-02019.
    EXPECT_THAT(ErrorOf([&] { Select(*a, "select * from orvex_mat.nota_entrada@'x'"); }).toStdString(),
                HasSubstr("ORA-02019"));
}

TEST_F(SqliteTest, DecodeEvaluatesOnlyTheChosenResult) {
    // A number inserted into the VARCHAR2 column is stored as the text '10'.
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, numero) values (1, 10)");
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, numero) values (2, NULL)");
    struct Caso {
        const char* sql;
        Variant esperado;
    };
    const Caso casos[] = {
        // The other results would fail: only the match is computed.
        {"select decode(1, 1, 'ok', to_number('x')) from dual", "ok"},
        {"select decode('A', 'B', to_number('x'), 'A', 'ok') from dual", "ok"},
        {"select decode(2, 1, to_number('x'), 'outro') from dual", "outro"},
        // Keyed to the first search value's type; Null meets Null.
        {"select decode(1, '1', 'sim', 'nao') from dual", "sim"},
        {"select decode('01', 1, 'sim', 'nao') from dual", "sim"},
        {"select decode(numero, null, 'vazio', 10, 'dez') from orvex_mat.nota_entrada where sequencial = 2", "vazio"},
        {"select decode(numero, null, 'vazio', 10, 'dez') from orvex_mat.nota_entrada where sequencial = 1", "dez"},
        {"select decode(numero, 10, 'dez', 'outro') from orvex_mat.nota_entrada where sequencial = 2", "outro"},
        {"select decode(:v, 'S', 'sim', 'N', 'nao') from dual", "nao"},
        {"select decode(3, 1, 'um', 2, 'dois') from dual", Variant()},
    };
    // Every case gets :v bound to 'N'; statements without :v ignore it. The last case has neither
    // a match nor a default, so it yields Null.
    for (const Caso& k : casos)
        EXPECT_EQ(One(*c, k.sql, {{"v", "N"}}), k.esperado) << k.sql;
}

TEST_F(SqliteTest, TranslationsAreCachedByText) {
    auto* s = SessionOf(*c);
    // The count goes up once for three runs of the same text: it is translated on the first run
    // and found in the cache afterwards.
    const int before = s->TranslationCount();
    for (int i = 0; i < 3; ++i) One(*c, "select numero from orvex_mat.nota_entrada where sequencial = :s", {{"s", i}});
    EXPECT_EQ(s->TranslationCount(), before + 1);
    // Two statements open on the same text at once each get their own rows.
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial) values (1)");
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial) values (2)");
    // Two statements with the same text get separate cursors: q1 has advanced twice and reads 2,
    // while q2 has advanced once and reads 1.
    auto q1 = c->Prepare("select sequencial from orvex_mat.nota_entrada order by 1");
    auto q2 = c->Prepare("select sequencial from orvex_mat.nota_entrada order by 1");
    std::vector<BoundParam> none;
    q1->Execute(none);
    q2->Execute(none);
    ASSERT_TRUE(q1->Next());
    ASSERT_TRUE(q1->Next());
    ASSERT_TRUE(q2->Next());
    EXPECT_EQ(q1->Value(0).toInt(), 2);
    EXPECT_EQ(q2->Value(0).toInt(), 1);
}

TEST_F(SqliteTest, CachedStatementBindsByNameWhateverTheValueList) {
    const QString ins = "insert into orvex_mat.nota_entrada (sequencial, numero) values (:seq, :num)";
    const QString longText = QString(300, QLatin1Char('x'));
    // The same text run with the values listed in other orders, cases and with extras.
    const std::vector<std::vector<BoundParam>> runs{
        {{"seq", 1}, {"num", "A1"}},
        {{"num", "B2"}, {"seq", 2}},
        {{"NUM", QString::fromUtf8("Cê3")}, {"x", 0}, {"Seq", 3}},
        {{"seq", 4}, {"seq", 99}, {"num", longText}},  // the first value of a name wins
    };
    // Each run prepares the same text again, so the cached statement must match values by name,
    // not by their position in the list. Case does not matter, and names absent from the text are
    // ignored.
    for (auto p : runs) {
        auto st = c->Prepare(ins);
        st->Execute(p);
    }
    Rows r = Select(*c, "select sequencial, numero from orvex_mat.nota_entrada order by 1");
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.at(1, 1).toString(), "B2");
    EXPECT_EQ(r.at(2, 1).toString(), QString::fromUtf8("Cê3"));
    // Key 4 and the 300-character text were stored; the later value 99 for the repeated name seq
    // was ignored.
    EXPECT_EQ(r.at(3, 0).toInt(), 4);
    EXPECT_EQ(r.at(3, 1).toString(), longText);
    // A list that lacks a name still fails after the text ran well.
    std::vector<BoundParam> missing{{"seq", 5}};
    EXPECT_THAT(ErrorOf([&] { c->Prepare(ins)->Execute(missing); }).toStdString(), HasSubstr("ORA-01008"));
    // One statement executed again while its rows are open starts over with the new value.
    auto q = c->Prepare("select numero from orvex_mat.nota_entrada where sequencial >= :s order by sequencial");
    std::vector<BoundParam> from1{{"s", 1}}, from3{{"s", 3}};
    q->Execute(from1);
    ASSERT_TRUE(q->Next());
    EXPECT_EQ(q->Value(0).toString(), "A1");
    // Executing the statement again discards its unread rows, so the first row is now key 3,
    // 'Cê3'.
    q->Execute(from3);
    ASSERT_TRUE(q->Next());
    EXPECT_EQ(q->Value(0).toString(), QString::fromUtf8("Cê3"));
}

TEST(SqliteDriverRegistry, DefaultDriverOpensConnections) {
    // Registering makes the SQLite driver the default; the user name comes back in capitals, and
    // SessionOf recognizes the connection.
    sqlite::RegisterSqliteDriver();
    auto d = DefaultDriver();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Name(), "SQLITE");
    auto c = d->Connect({{"SERVER NAME", ":memory:"}, {"USER NAME", "joao"}});
    EXPECT_EQ(c->UserName(), "JOAO");
    EXPECT_EQ(c->DriverName(), "SQLITE");
    EXPECT_TRUE(SessionOf(*c));
}

// ---------------------------------------------------------------- tokenizer

TEST(SqlTokenizer, KeepsLiteralsCommentsAndParametersWhole) {
    // Quoted texts and quoted identifiers keep their colons; the block and line comments are
    // trivia and are left out; :: and := are operators; :p1 and :"Q" are single parameter tokens.
    auto toks = Tokenize("select 'a:b''c' \"X:Y\", :p1, ::q /*PRG #1753*/ -- c :z\n from t where x := :\"Q\"");
    QStringList kinds;
    for (const Token& t : toks)
        if (!t.IsTrivia()) kinds << t.text;
    EXPECT_EQ(kinds, QStringList({"select", "'a:b''c'", "\"X:Y\"", ",", ":p1", ",", "::", "q", "from", "t", "where",
                                  "x", ":=", ":\"Q\""}));
    // Parameter names are listed once each without regard to case, keeping their first spelling
    // (A, not a); a name inside a comment is not counted.
    EXPECT_EQ(ParameterNames("select :A, :b, :a, :1 from dual /* :c */"), QStringList({"A", "b", "1"}));
}

// ---------------------------------------------------------------- the module's own statements

TEST_F(SqliteTest, SharedRoutinesStatementsRunAsWritten) {
    // These tables mirror the module's, so the statements below can be run exactly as the module
    // sends them.
    Exec(*c, "create table orvex.orvex_session (name varchar2(100), n_value number, c_value varchar2(400))");
    Exec(*c, "create table orvex.config_orvex (ativa_log_auditoria number(1))");
    Exec(*c, "create table orvex_fis.empresa (codigo_empresa number(5) primary key, razao_social varchar2(60), "
             "logotipo blob, ramo_atividade varchar2(40))");
    Exec(*c, "create table orvex.parameters (name varchar2(40))");
    Exec(*c, "create table orvex_ven.entidade (id_entidade number(10), ativa number(1))");
    Exec(*c, "create table orvex_mat.integracao_api (id_integracao_api number(10), nome varchar2(60), url varchar2(200))");
    Exec(*c, "create table orvex_mat.integracao_recurso (id_integracao_api number(10), nome_recurso varchar2(60))");
    Exec(*c, "create table orvex_fin.homologacao_boleto (id_especie_cobranca number(10), sequencial_conta_corrente "
             "number(10), versao_patch varchar2(20), homologado number(1), chave_boleto varchar2(20))");
    Exec(*c, "CREATE GLOBAL TEMPORARY TABLE ORVEX.CLAUSULA_IN (CHAVE NUMBER(10), NUMERO NUMBER, DATA DATE, "
             "CARACTER VARCHAR2(4000)) ON COMMIT PRESERVE ROWS");
    Exec(*c, "insert into orvex.orvex_session values ('*BDE*SERVER NAME', 2, 'ERP')");
    Exec(*c, "insert into orvex.orvex_session values ('X*BDE*', 1, 'nao')");
    Exec(*c, "insert into orvex_fis.empresa values (1, 'Frigorifico Modelo', null, 'Abate')");
    Exec(*c, "insert into orvex.parameters values ('instalacao')");
    Exec(*c, "insert into orvex_mat.integracao_api values (1, 'Middleware Pagamentos', 'http://x')");
    Exec(*c, "insert into orvex_mat.integracao_recurso values (1, 'Boleto')");
    Registry::Instance().AddFunction("ORVEX.PKG_ORVEX.GET_EMPRESA",
                                     [](sqlite::Session&, const std::vector<Variant>&) { return Variant(1); });

    // In LIKE, '*' is an ordinary character: only the name starting with '*BDE*' matches, not
    // 'X*BDE*'.
    Rows s = Select(*c, "select * from orvex.orvex_session where name like '*BDE*%' order by n_value");
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.names, QStringList({"NAME", "N_VALUE", "C_VALUE"}));
    EXPECT_EQ(Exec(*c, "delete orvex.orvex_session where name like '*BDE*%'"), 1);
    // The key bound as the text "1" converts to a number and finds the company.
    EXPECT_EQ(One(*c, "SELECT RAZAO_SOCIAL FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1", {{"1", "1"}}),
              "Frigorifico Modelo");
    // The empty text binds as Null, no row matches, and One returns Null.
    EXPECT_TRUE(One(*c, "SELECT RAZAO_SOCIAL FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1\nAND (1 = 1)", {{"1", ""}})
                    .isNull());
    Rows n = Select(*c, "select RAZAO_SOCIAL NOME from ORVEX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa", {{"empresa", 1.0}});
    EXPECT_EQ(n.names, QStringList({"NOME"}));
    // A function called without parentheses in WHERE resolves, and the BLOB column is reported as
    // Blob.
    EXPECT_EQ(Select(*c, "SELECT LOGOTIPO FROM ORVEX_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ORVEX.PKG_ORVEX.GET_EMPRESA")
                  .cols[0]
                  .type,
              FieldType::Blob);
    EXPECT_EQ(One(*c, "SELECT RAMO_ATIVIDADE FROM ORVEX_FIS.EMPRESA \n WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA ",
                  {{"CODIGO_EMPRESA", 1.0}}),
              "Abate");
    EXPECT_EQ(Select(*c, "select UPPER(min(name)) NAME from ORVEX.parameters").names, QStringList({"NAME"}));
    EXPECT_EQ(One(*c, "select UPPER(min(name)) NAME from ORVEX.parameters"), "INSTALACAO");
    // No entity with id 5 exists, so One returns Null.
    EXPECT_TRUE(One(*c, " select ativa \n   from orvex_ven.entidade \n  where id_entidade = :id_entidade ",
                    {{"id_entidade", 5.0}})
                    .isNull());
    const char* recurso =
        "select 1 from orvex_mat.integracao_api ia, orvex_mat.integracao_recurso ir where upper(ir.nome_recurso) = "
        "upper(:NomeRecurso) and ir.id_integracao_api = ia.id_integracao_api and upper(ia.nome) like "
        "('%'||upper(:nomeApi)||'%') and ia.url is not null";
    // 'boleto' matches in capitals exactly; 'bol' does not, since the comparison is '=' rather
    // than LIKE. 'pagamentos' falls inside '%PAGAMENTOS%'.
    EXPECT_EQ(Select(*c, recurso, {{"NomeRecurso", "boleto"}, {"nomeApi", "pagamentos"}}).rows.size(), 1u);
    EXPECT_EQ(Select(*c, recurso, {{"NomeRecurso", "bol"}, {"nomeApi", "pagamentos"}}).rows.size(), 0u);
    Rows h = Select(*c, "select hb.versao_patch, nvl(hb.homologado,0) homologado, hb.chave_boleto from "
                        "orvex_fin.homologacao_boleto hb where hb.id_especie_cobranca = :id_especie_cobranca and "
                        "hb.sequencial_conta_corrente = :sequencial_conta_corrente",
                    {{"id_especie_cobranca", 1.0}, {"sequencial_conta_corrente", 2.0}});
    // Column names are known even when the query returns no rows.
    EXPECT_EQ(h.names, QStringList({"VERSAO_PATCH", "HOMOLOGADO", "CHAVE_BOLETO"}));
    EXPECT_TRUE(h.rows.empty());
    // An empty table gives no row, so One returns Null.
    EXPECT_TRUE(One(*c, "SELECT ativa_log_auditoria FROM ORVEX.CONFIG_ORVEX").isNull());

    Exec(*c, "DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", 7}});
    // The same :DADOS text goes into a DATE, a NUMBER and a VARCHAR2 column, each time converted
    // to the column's type; the date keeps its seconds.
    Exec(*c, "INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :CHAVE , :DADOS )",
         {{"CHAVE", 7}, {"DADOS", "17/05/2024 10:30:15"}});
    Exec(*c, "INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )", {{"CHAVE", 7}, {"DADOS", "1,5"}});
    Exec(*c, "INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )", {{"CHAVE", 7}, {"DADOS", "a'b"}});
    // Ordering by data puts the row with a date first; both other rows have a Null date and are
    // ordered by numero, 1.5 before Null, since Null sorts last.
    Rows in = Select(*c, "select data, numero, caracter from orvex.clausula_in where chave = 7 order by data, numero");
    ASSERT_EQ(in.rows.size(), 3u);
    EXPECT_EQ(in.at(0, 0).toDateTime(), QDateTime(QDate(2024, 5, 17), QTime(10, 30, 15)));
    EXPECT_DOUBLE_EQ(in.at(1, 1).toDouble(), 1.5);
    EXPECT_EQ(in.at(2, 2), "a'b");

    // The accounting blocks, joined without separators as the error form builds them.
    int recorded = 0;
    // The procedures take no arguments and are called without parentheses; "...;END;" with no
    // space before END must still parse.
    Registry::Instance().AddProcedure("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                                      [&](sqlite::Session&, std::vector<Variant>&) { ++recorded; });
    Registry::Instance().AddProcedure("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                                      [&](sqlite::Session&, std::vector<Variant>&) { --recorded; });
    Exec(*c, "create table orvex_fis.inconsistencia_contabilizacao (codigo_empresa number(5), data date, chave "
             "varchar2(40), especie varchar2(10), documento varchar2(20), descricao_erro varchar2(4000))");
    Exec(*c, "BEGIN  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    EXPECT_EQ(recorded, 1);
    Exec(*c, "insert into orvex_fis.inconsistencia_contabilizacao (codigo_empresa, descricao_erro) values (1, 'e')");
    // i.* is expanded with the table's columns, followed by the aliased expression, so DESCRICAO
    // is the last name.
    Rows q = Select(*c, "select i.*, substr(i.descricao_erro, 1, 250) descricao from "
                        "orvex_fis.inconsistencia_contabilizacao i order by data, especie");
    EXPECT_EQ(q.names.last(), "DESCRICAO");
    // One block calls a procedure and runs a DELETE without FROM: the counter drops back to 0 and
    // the table ends up empty.
    Exec(*c, "BEGIN  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
             "ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(recorded, 0);
    EXPECT_EQ(One(*c, "select count(*) from orvex_fis.inconsistencia_contabilizacao").toInt(), 0);
    // Optional fragments switched off are comments, their parameters doubled.
    EXPECT_EQ(Select(*c, "select * from orvex_fis.empresa where 1 = 1 /*DATA(R) and data >= ::d1 DATA(R)*/").rows.size(),
              1u);
}

TEST_F(SqliteTest, QueryShapesTranslate) {
    // Keys 1 to 4 with numbers N1 to N4 and totals 10 to 40.
    for (int i = 1; i <= 4; ++i)
        Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, numero, valor_total) values (:1, :2, :3)",
             {{"1", i}, {"2", QString("N%1").arg(i)}, {"3", i * 10}});
    Exec(*c, "insert into orvex_mat.item_entrada (sequencial, item, quantidade) values (1, 1, 2.5)");
    struct Case {
        const char* sql;
        int rows;
        QVariant first;
    } cases[] = {
        // Oracle's pagination: ROWNUM numbered inside, limited outside.
        {"select * from (select a.*, rownum rn from (select numero from orvex_mat.nota_entrada order by sequencial desc) a "
         "where rownum <= 3) where rn > 1",
         2, "N3"},
        {"select (select max(n.numero) || '-' || 'x' from orvex_mat.nota_entrada n) from dual", 1, "N4-x"},
        {"select n.numero from orvex_mat.nota_entrada n join orvex_mat.item_entrada i on i.sequencial || '' = "
         "n.sequencial || '' where n.sequencial = 1",
         1, "N1"},
        {"select numero from orvex_mat.nota_entrada where sequencial = 2 for update of numero nowait", 1, "N2"},
        {"with x as (select sequencial s from orvex_mat.nota_entrada) select count(*) from x", 1, 4.0},
        {"select unique case when valor_total > 15 then 'A' else 'B' end from orvex_mat.nota_entrada order by 1", 2, "A"},
        {"select decode(sequencial, 1, 'um', 'outro') from orvex_mat.nota_entrada where sequencial = 1", 1, "um"},
        {"select sum(valor_total) over (partition by 1) from orvex_mat.nota_entrada where rownum = 1", 1, 100.0},
        {"select count(*) from orvex_mat.nota_entrada n where exists (select 1 from orvex_mat.item_entrada i where "
         "i.sequencial = n.sequencial)",
         1, 1.0},
        {"SELECT NUMERO FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL BETWEEN :a AND :b ORDER BY 1", 2, "N2"},
    };
    for (const Case& k : cases) {
        Rows r;
        // Every case binds a = '2' and b = '3'; statements that do not use them ignore them.
        QString err = ErrorOf([&] { r = Select(*c, k.sql, {{"a", "2"}, {"b", "3"}}); });
        ASSERT_TRUE(err.isEmpty()) << k.sql << "\n" << err.toStdString();
        EXPECT_EQ(int(r.rows.size()), k.rows) << k.sql;
        if (!r.rows.empty()) {
            EXPECT_EQ(r.at(0, 0), k.first) << k.sql;
        }
    }
}

TEST_F(SqliteTest, OracleSemanticsForDivisionNullOrderAndLike) {
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, numero, valor_total) values (1, 'Abc', 7)");
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, numero, valor_total) values (2, null, 2)");
    // Division is not integer division: 7 / 2 gives 3.5, so 7/2*2 is 7 again, while SQLite on two
    // integers would give 3 and then 6.
    EXPECT_DOUBLE_EQ(One(*c, "select valor_total / 2 from orvex_mat.nota_entrada where sequencial = 1").toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(One(*c, "select 7/2*2 from dual").toDouble(), 7.0);
    Rows asc = Select(*c, "select sequencial from orvex_mat.nota_entrada order by numero");
    EXPECT_EQ(asc.at(1, 0).toInt(), 2);  // Null last ascending
    Rows desc = Select(*c, "select sequencial from orvex_mat.nota_entrada order by numero desc, 1");
    EXPECT_EQ(desc.at(0, 0).toInt(), 2);  // and first descending
    // LIKE is case-sensitive, as in Oracle: 'a%' misses 'Abc' and 'A%' finds it.
    EXPECT_EQ(Select(*c, "select 1 from orvex_mat.nota_entrada where numero like 'a%'").rows.size(), 0u);
    EXPECT_EQ(Select(*c, "select 1 from orvex_mat.nota_entrada where numero like 'A%'").rows.size(), 1u);
}

TEST_F(SqliteTest, BlockAssignmentsSelectIntoAndCall) {
    Registry::Instance().AddFunction("ORVEX_MAT.PKG_TESTE.DOBRO", [](sqlite::Session&, const std::vector<Variant>& a) {
        return Variant(a.at(0).toDouble() * 2);
    });
    Exec(*c, "insert into orvex_mat.nota_entrada (sequencial, numero) values (1, 'N1')");
    // :Result has the Result direction and receives the assignment; DOBRO(4) gives 8. The SELECT
    // INTO writes 'N1' into the output :n.
    std::vector<BoundParam> p{{"Result", Variant(), FieldType::Float, ParamDirection::Result}, {"A", 4},
                              {"n", Variant(), FieldType::String, ParamDirection::Output}};
    c->Prepare("BEGIN :Result := ORVEX_MAT.PKG_TESTE.DOBRO(:A); select numero into :n from orvex_mat.nota_entrada "
               "where sequencial = 1; END;")
        ->Execute(p);
    EXPECT_EQ(p[0].value.toDouble(), 8.0);
    EXPECT_EQ(p[2].value, "N1");
    int code = 0;
    std::vector<BoundParam> q{{"n", Variant()}};
    ErrorOf([&] { c->Prepare("begin select numero into :n from orvex_mat.nota_entrada where 1 = 0; end;")->Execute(q); },
            &code);
    // SELECT INTO that finds no row fails with code 1403.
    EXPECT_EQ(code, 1403);
    // Simple variables.
    std::vector<BoundParam> v{{"out", Variant()}};
    // v_total starts at 2, so the select reads key 1 ('N1'); DOBRO turns v_total into 4, the
    // insert stores key 4 with 'N1b', and :out receives 4.
    c->Prepare("DECLARE\n  v_total NUMBER := 2;\n  v_num VARCHAR2(20);\nBEGIN\n"
               "  select numero into v_num from orvex_mat.nota_entrada where sequencial = v_total - 1;\n"
               "  v_total := ORVEX_MAT.PKG_TESTE.DOBRO(v_total);\n"
               "  insert into orvex_mat.nota_entrada (sequencial, numero) values (v_total, v_num || 'b');\n"
               "  :out := v_total;\nEND;")
        ->Execute(v);
    EXPECT_EQ(v[0].value.toDouble(), 4.0);
    EXPECT_EQ(One(*c, "select numero from orvex_mat.nota_entrada where sequencial = 4"), "N1b");
    int calls = 0;
    // The procedure changes NLS settings through Session::Exec; it is called once from a block
    // without parentheses and once by CALL with empty ones, so it runs twice.
    Registry::Instance().AddProcedure("ORVEX.SET_NLS_PARAMETERS", [&](sqlite::Session& s, std::vector<Variant>&) {
        ++calls;
        s.Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'");
    });
    Exec(*c, "BEGIN ORVEX.SET_NLS_PARAMETERS; END;");
    Exec(*c, "CALL ORVEX.SET_NLS_PARAMETERS()");
    EXPECT_EQ(calls, 2);
}

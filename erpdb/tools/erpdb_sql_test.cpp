// The console, as a person uses it: a script piped in, the answers read back.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// code stays -1 when the process did not exit normally.
struct ConsoleRun {
    QString out, err;
    int code = -1;
};

// Writes the whole script, then closes stdin so the tool's getline loop ends and the process can
// finish. ERPDB_SQL_PATH gives the path of the built tool.
ConsoleRun Console(const QString& file, const QString& script) {
    QProcess p;
    p.start(QStringLiteral(ERPDB_SQL_PATH), {file});
    EXPECT_TRUE(p.waitForStarted(30000));
    p.write(script.toUtf8());
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()),
            p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1};
}

}  // namespace

// Checks a new file, column headers, NULL as an empty field, and number and date formats. The
// 'a;b' row shows that a semicolon inside a literal does not split the statement. The empresa set
// in the BEGIN block is read back by a later statement, so the session lasts across the statements
// of one run.
TEST(ErpdbSql, CreatesTheDemoDatabaseAndPrintsQueries) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    const ConsoleRun r = Console(file, QStringLiteral(
        "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, UF\n"
        "  FROM ORVEX_FIS.EMPRESA\n"
        " ORDER BY 1;\n"
        "SELECT 1.5 A, NULL B, -2 C, 1234567.25 D, TO_DATE('25/12/2026 13:45:10', 'DD/MM/YYYY HH24:MI:SS') E FROM DUAL;\n"
        "INSERT INTO ORVEX.PARAMETERS (NAME) VALUES ('a;b');\n"
        "BEGIN\n"
        "  ORVEX.PKG_ORVEX.SET_EMPRESA(2);\n"
        "END;\n"
        "/\n"
        "SELECT ORVEX.PKG_ORVEX.GET_EMPRESA EMPRESA FROM DUAL;\n"
        "SELECT NAME FROM ORVEX.PARAMETERS ORDER BY NAME;\n"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out, QStringLiteral(
        "CODIGO_EMPRESA|RAZAO_SOCIAL|UF\n"
        "1|Frigorífico Vale Verde Ltda|SP\n"
        "2|Frigorífico Vale Verde Ltda - Filial Cuiabá|MT\n"
        "A|B|C|D|E\n"
        "1.5||-2|1234567.25|25/12/2026 13:45:10\n"
        "EMPRESA\n"
        "2\n"
        "NAME\n"
        "Orvex Demonstração\n"
        "a;b\n"));
    EXPECT_TRUE(QFile::exists(file));
}

// The count of 2 is the demo parameter row plus 'kept'. The failed SELECT produces one error and
// the count after it still runs, while the exit code becomes 1.
TEST(ErpdbSql, ReportsFailuresAndGoesOn) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    const ConsoleRun r = Console(file, QStringLiteral(
        "INSERT INTO ORVEX.PARAMETERS (NAME) VALUES ('kept');\n"
        "SELECT NADA FROM ORVEX.TABELA_QUE_NAO_EXISTE;\n"
        "SELECT COUNT(*) N FROM ORVEX.PARAMETERS;\n"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, QStringLiteral("N\n2\n"));
    EXPECT_TRUE(r.err.startsWith(QLatin1String("ERROR: "))) << r.err.toStdString();
    EXPECT_EQ(r.err.count(QLatin1String("ERROR: ")), 1);

    // The file keeps what the first run wrote and is not seeded twice.
    const ConsoleRun again = Console(file, QStringLiteral("SELECT COUNT(*) N FROM ORVEX.PARAMETERS;\n"
                                                   "SELECT COUNT(*) N FROM ORVEX_FIS.EMPRESA;\n"));
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    // Two parameter rows, not three, and two companies, so the second run reused the file without
    // seeding it again.
    EXPECT_EQ(again.out, QStringLiteral("N\n2\nN\n2\n"));
}

// The working directory is the temporary one, so a file created under the option's name would show
// up in it.
TEST(ErpdbSql, AnOptionShowsTheUsageAndCreatesNoFile) {
    QTemporaryDir dir;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(ERPDB_SQL_PATH), {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).startsWith(QStringLiteral("usage: erpdb-sql")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("--help"))));
}

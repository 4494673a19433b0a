/*
 * Runs the host program as a child process with a module library copied beside it. Each test then
 * checks the exit code, the error output, the call log written by the test module and the
 * screenshot left behind. Every test gets its own temporary folder, so the database, the log and
 * the image of one test never reach another. Install must run before Start, because Start takes
 * the path that Install returns.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

// Outcome of one host run: the exit code, whether the process ended abnormally, its standard
// error, and the call log with one entry per logged call.
struct HostRun {
    int exitCode = -1;
    bool crashed = true;
    QString err;
    QStringList log;
};

// A folder holding a copy of the host program with the given module beside it.
class HostTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Copies the host only once per folder and adds the owner-execute bit, which the copy may
    // lack. The module is replaced on every call, and the old copy is removed first because
    // QFile::copy does not overwrite an existing file. An empty module path leaves the folder
    // without the library.
    QString Install(const QString& module) {
        QString exe = dir.filePath("orvex-host");
        if (!QFileInfo::exists(exe)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(ORVEX_HOST_PATH), exe));
            QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
        }
        if (!module.isEmpty()) {
            QFile::remove(dir.filePath("libnota_entrada.so"));
            EXPECT_TRUE(QFile::copy(module, dir.filePath("libnota_entrada.so")));
        }
        return exe;
    }

    // Runs the host on the offscreen platform, so no display is needed, and points the test module
    // at a log file and a screen mode. The old log is removed first, so the lines read back belong
    // to this run only. An empty screen argument makes the module's screen exports throw.
    HostRun Start(const QString& exe, const QStringList& args, const QString& screen = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ORVEX_STUB_LOG", dir.filePath("stub.log"));
        env.insert("ORVEX_STUB_SCREEN", screen);
        p.setProcessEnvironment(env);
        QFile::remove(dir.filePath("stub.log"));
        p.start(exe, args);
        // Waits at most two minutes. A run that does not end fails the test, but the fields below
        // are still read.
        EXPECT_TRUE(p.waitForFinished(120000)) << "the host did not end";
        HostRun r;
        r.exitCode = p.exitCode();
        r.crashed = p.exitStatus() != QProcess::NormalExit;
        r.err = QString::fromUtf8(p.readAllStandardError());
        QFile log(dir.filePath("stub.log"));
        // A missing log file leaves the list empty, and the size checks in the tests catch that.
        if (log.open(QIODevice::ReadOnly | QIODevice::Text))
            r.log = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        return r;
    }
};

// Company 3 with no screen mode: the screen export throws, and the host prints the message and
// exits with 1. The module still gets its exit call, so the log holds the session sync, the screen
// request and the exit, in that order. The database path lies in a folder that does not exist yet,
// and the file must exist afterwards.
TEST_F(HostTest, AScreenExportThatFailsIsReportedAndTheModuleStillExits) {
    QString exe = Install(QStringLiteral(STUB_MODULE_PATH));
    QString db = dir.filePath("data/demo.db");
    HostRun r = Start(exe, {"--database", db, "--company", "3", "--screenshot", dir.filePath("shot.png")});
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("A tela TF_Nota_Entrada_Novo não está disponível")) << r.err.toStdString();
    ASSERT_EQ(r.log.size(), 3) << r.log.join('\n').toStdString();
    // The session rows, in their order, as the module finds them.
    EXPECT_EQ(r.log[0], "DBSync *BDE*SERVER NAME|1|" + QFileInfo(db).absoluteFilePath() +
                            ";*BDE*USER NAME|2|DEMO;*BDE*PASSWORD|3|;*BDE*DEFAULT COMPANY|4|3;*BDE*LANGUAGE|5|1");
    EXPECT_EQ(r.log[1], "screen TF_Nota_Entrada_Novo");
    EXPECT_EQ(r.log[2], "LibExit");
    EXPECT_TRUE(QFileInfo::exists(db));  // created with the demo data
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("shot.png")));
}

// Two runs share one database and each must log exactly five session rows, so the second run's
// rows replace the first's instead of adding to them. With no --company argument, the company row
// reads 1.
TEST_F(HostTest, TheClassicRegisterIsRenderedToAPngWithoutADisplay) {
    QString exe = Install(QStringLiteral(STUB_MODULE_PATH));
    QString db = dir.filePath("demo.db");
    QString shot = dir.filePath("shot.png");
    for (int run = 0; run < 2; ++run) {
        QFile::remove(shot);
        HostRun r = Start(exe, {"--database", db, "--classic", "--screenshot", shot}, "form");
        EXPECT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(r.log.size(), 3) << r.log.join('\n').toStdString();
        // The second run finds the database made by the first, and the old session rows replaced.
        EXPECT_EQ(r.log[0].count("*BDE*"), 5);
        EXPECT_TRUE(r.log[0].contains("*BDE*DEFAULT COMPANY|4|1"));
        EXPECT_EQ(r.log[1], "screen TF_Nota_Entrada");
        EXPECT_EQ(r.log[2], "LibExit");
        QImage image(shot);
        ASSERT_FALSE(image.isNull());
        // 400 is the width the test module gives its form.
        EXPECT_EQ(image.width(), 400);
        std::set<QRgb> colours;
        // Every second pixel is sampled in both directions. More than three distinct colours shows
        // that the panel, label and edit were drawn, not just a plain background.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 3u);
    }
}

// Without the library the host names the missing file and exits with 1. A company value that is
// not a number ends the host with exit code 2.
TEST_F(HostTest, WithoutTheModuleTheHostSaysSoAndFails) {
    QString exe = Install({});
    HostRun r = Start(exe, {"--database", dir.filePath("demo.db"), "--screenshot", dir.filePath("shot.png")});
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("libnota_entrada.so")) << r.err.toStdString();
    HostRun bad = Start(exe, {"--company", "x"});
    EXPECT_EQ(bad.exitCode, 2);
}

#ifdef NOTA_ENTRADA_PATH
// The real module: its first screen, or, while the screens are not built, its
// clear refusal, never a crash.
TEST_F(HostTest, TheRealModuleOpensTheClassicRegisterAndSaysTheConsoleIsMissing) {
    QString exe = Install(QStringLiteral(NOTA_ENTRADA_PATH));
    QString shot = dir.filePath("shot.png");
    HostRun r = Start(exe, {"--database", dir.filePath("demo.db"), "--classic", "--screenshot", shot});
    EXPECT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(shot).isNull());

    QFile::remove(shot);
    r = Start(exe, {"--database", dir.filePath("demo.db"), "--screenshot", shot});
    EXPECT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("TF_Nota_Entrada_Novo")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(shot));
}
#endif

}  // namespace

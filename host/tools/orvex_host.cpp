// orvex-host: the stand-in for the ERP's host program. It opens the embedded
// database (created with the demo data on first use), leaves the session
// parameters for the module, loads the module library, hands it the
// connection, opens the console (or, with --classic, the classic register)
// and runs the desktop until the last window closes.
//
//   orvex-host [--database FILE] [--company N] [--classic] [--screenshot FILE]
//
// --screenshot renders the first screen to a PNG and exits; it runs without
// a display (the offscreen platform is chosen when none is set).
#include "erpdb/Erpdb.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Forms.h"
#include "platform/ui/qt/QtDesktop.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QStandardPaths>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>

namespace {

using DBSyncFn = void (*)(int, void*, int);
using ScreenFn = void (*)(int, bool);
using LibExitFn = void (*)();

// Filled by LoadModule, which throws on any missing export, so a returned Module has the handle
// and all four functions set.
struct Module {
    void* handle = nullptr;
    DBSyncFn DBSync = nullptr;
    ScreenFn executa_nota_entrada = nullptr;
    ScreenFn Ex_F_Nota_Entrada_Novo = nullptr;
    LibExitFn LibExit = nullptr;
};

// Only writes to stderr; each caller picks its own exit code.
void Fail(const QString& text) { std::fprintf(stderr, "orvex-host: %s\n", qUtf8Printable(text)); }

// Scans argv before QApplication exists, because the platform must be chosen first; it accepts
// both "--screenshot FILE" and "--screenshot=FILE", where 13 is the length of "--screenshot=".
bool WantsScreenshot(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 || std::strncmp(argv[i], "--screenshot=", 13) == 0) return true;
    }
    return false;
}

std::shared_ptr<db::Connection> OpenDatabase(const QString& file) {
    db::sqlite::RegisterSqliteDriver();
    erpdb::Install();
    // Checked before opening, because opening creates the file; only a new file gets the schema
    // and the demo data.
    const bool fresh = !QFileInfo::exists(file);
    // Lets a path inside a directory that does not exist yet work.
    if (fresh) QDir().mkpath(QFileInfo(file).absolutePath());
    std::shared_ptr<db::Connection> conn;
    try {
        conn = db::sqlite::OpenConnection({{QStringLiteral("SERVER NAME"), file},
                                           {QStringLiteral("USER NAME"), erpdb::DemoUser()},
                                           {QStringLiteral("PASSWORD"), QString()}});
        if (fresh) {
            erpdb::CreateSchema(*conn);
            erpdb::SeedDemo(*conn);
        }
    } catch (...) {
        if (fresh) {
            // A half-built file would pass for a database on the next run.
            conn.reset();
            // The connection is reset first so it is closed before its file and side files are
            // deleted.
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(file + QLatin1String(suffix));
        }
        throw;
    }
    return conn;
}

// When Execute throws, Close is skipped and the statement is only destroyed.
void Exec(db::Connection& c, const QString& sql, std::vector<db::BoundParam> params = {}) {
    auto st = c.Prepare(sql);
    st->Execute(params);
    st->Close();
}

// The rows the module reads (and deletes) when it adopts the connection.
void WriteSession(db::Connection& c, const QString& file, int company) {
    // An empty value such as the password is written as a null C_VALUE.
    const std::pair<const char*, QString> rows[] = {
        {"*BDE*SERVER NAME", file},
        {"*BDE*USER NAME", erpdb::DemoUser()},
        {"*BDE*PASSWORD", QString()},
        {"*BDE*DEFAULT COMPANY", QString::number(company)},
        {"*BDE*LANGUAGE", QStringLiteral("1")},
    };
    c.StartTransaction();
    try {
        // Old *BDE* rows go first so a rerun leaves no duplicates; a failure rolls back to the
        // previous rows.
        Exec(c, QStringLiteral("DELETE FROM ORVEX.ORVEX_SESSION WHERE NAME LIKE '*BDE*%'"));
        int order = 0;
        for (const auto& [name, value] : rows) {
            Exec(c, QStringLiteral("INSERT INTO ORVEX.ORVEX_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:NAME, :N_VALUE, :C_VALUE)"),
                 {{QStringLiteral("NAME"), QString::fromLatin1(name)},
                  {QStringLiteral("N_VALUE"), ++order},
                  {QStringLiteral("C_VALUE"), value.isEmpty() ? Variant() : Variant(value)}});
        }
        c.Commit();
    } catch (...) {
        c.Rollback();
        throw;
    }
    // The host's own session is ready before the module adopts it, as the
    // ERP prepares it: formats and the current company.
    Exec(c, QStringLiteral("BEGIN ORVEX.SET_NLS_PARAMETERS; END;"));
    Exec(c, QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), company}});
}

// The module beside the executable, or in ../lib as the build lays it out.
Module LoadModule() {
    const QString dir = QCoreApplication::applicationDirPath();
    // Tried in order: beside the executable first, then ../lib.
    const QStringList candidates = {dir + QStringLiteral("/libnota_entrada.so"),
                                    dir + QStringLiteral("/../lib/libnota_entrada.so")};
    Module m;
    QString errors;
    for (const QString& path : candidates) {
        // Absent paths are skipped silently, so errors collects only dlopen failures, and an empty
        // errors means no file was found.
        if (!QFileInfo::exists(path)) continue;
        // Loading runs the module's load step; a failure there is not reported here but at the
        // module's first call.
        m.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (m.handle) break;
        errors += QString::fromLocal8Bit(dlerror()) + QLatin1Char('\n');
    }
    if (!m.handle) {
        throw Exception(errors.isEmpty() ? QStringLiteral("libnota_entrada.so not found beside %1 or in %1/../lib").arg(dir)
                                         : QStringLiteral("cannot load libnota_entrada.so: %1").arg(errors.trimmed()));
    }
    auto find = [&](const char* name) {
        void* p = dlsym(m.handle, name);
        // The error names the first missing export.
        if (!p) throw Exception(QStringLiteral("libnota_entrada.so has no export %1").arg(QLatin1String(name)));
        return p;
    };
    m.DBSync = reinterpret_cast<DBSyncFn>(find("DBSync"));
    m.executa_nota_entrada = reinterpret_cast<ScreenFn>(find("executa_nota_entrada"));
    m.Ex_F_Nota_Entrada_Novo = reinterpret_cast<ScreenFn>(find("Ex_F_Nota_Entrada_Novo"));
    m.LibExit = reinterpret_cast<LibExitFn>(find("LibExit"));
    return m;
}

// Returns the window of the first visible form in the screen's list whose window is visible too;
// null when there is none.
QWidget* FirstScreen(QtDesktop& desktop) {
    for (TCustomForm* f : Screen->FormList()) {
        if (!f->Visible()) continue;
        if (QWidget* w = desktop.WindowOf(f); w && w->isVisible()) return w;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const bool screenshotMode = WantsScreenshot(argc, argv);
    // The offscreen platform is forced only for screenshots, and only when no platform, X display
    // or Wayland display is set.
    if (screenshotMode && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvex-host"));
    // Quitting is driven by the desktop's OnLastWindowClosed instead.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs the inbound-invoice module on the embedded demo database."));
    parser.addHelpOption();
    QCommandLineOption databaseOpt(QStringLiteral("database"), QStringLiteral("Database file."), QStringLiteral("FILE"));
    QCommandLineOption companyOpt(QStringLiteral("company"), QStringLiteral("Company of the session (default 1)."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption classicOpt(QStringLiteral("classic"), QStringLiteral("Open the classic register instead of the console."));
    QCommandLineOption shotOpt(QStringLiteral("screenshot"), QStringLiteral("Render the first screen to a PNG and exit."),
                               QStringLiteral("FILE"));
    parser.addOptions({databaseOpt, companyOpt, classicOpt, shotOpt});
    parser.process(app);

    bool companyOk = false;
    const int company = parser.value(companyOpt).toInt(&companyOk);
    // "abc", "0" or "-3" exit with 2; runtime failures below exit with 1.
    if (!companyOk || company <= 0) {
        Fail(QStringLiteral("--company takes a positive company code"));
        return 2;
    }
    QString file = parser.value(databaseOpt);
    if (file.isEmpty())
        file = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orvex/demo.db");
    // Made absolute before it is written into the SERVER NAME session row.
    file = QFileInfo(file).absoluteFilePath();
    const QString screenshot = parser.value(shotOpt);

    // Kept alive until after the module's LibExit and released last.
    std::shared_ptr<db::Connection> conn;
    try {
        conn = OpenDatabase(file);
        WriteSession(*conn, file, company);
    } catch (const std::exception& e) {
        Fail(QStringLiteral("database %1: %2").arg(file, QString::fromUtf8(e.what())));
        return 1;
    }

    Module module;
    try {
        module = LoadModule();
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
        return 1;
    }

    int rc = 0;
    {
        QtDesktop desktop;
        desktop.Unattended = screenshotMode;
        auto report = [&](const QString& text) {
            Fail(text);
            // A message box appears only in interactive runs on a real display platform; stderr
            // always gets the text.
            if (!screenshotMode && QGuiApplication::platformName() != QLatin1String("offscreen"))
                QMessageBox::critical(nullptr, QStringLiteral("orvex-host"), text);
        };
        try {
            // The connection is handed over before any screen opens.
            module.DBSync(0, conn.get(), 0);
            if (parser.isSet(classicOpt)) module.executa_nota_entrada(0, false);
            else module.Ex_F_Nota_Entrada_Novo(0, false);
        } catch (const std::exception& e) {
            report(QString::fromUtf8(e.what()));
            rc = 1;
        }
        if (rc == 0) {
            // Syncing and processing events first lets the module's windows exist before they are
            // searched.
            desktop.Sync();
            QCoreApplication::processEvents();
            QWidget* first = FirstScreen(desktop);
            if (!first) {
                report(QStringLiteral("the module opened no screen"));
                rc = 1;
            } else if (screenshotMode) {
                // Synced again so the window is laid out before it is grabbed.
                desktop.Sync();
                QCoreApplication::processEvents();
                QImage image = first->grab().toImage();
                // A null image or a failed save both give rc 1.
                if (image.isNull() || !image.save(screenshot, "PNG")) {
                    Fail(QStringLiteral("cannot write %1").arg(screenshot));
                    rc = 1;
                }
            } else {
                desktop.OnLastWindowClosed = [] { QCoreApplication::quit(); };
                app.exec();
            }
        }
        // Runs after every path in the block, failures included, while the desktop still exists.
        module.LibExit();
        Application->FreeReleasedForms();
    }
    // Released only after the module has finished with it.
    conn.reset();
    return rc;
}

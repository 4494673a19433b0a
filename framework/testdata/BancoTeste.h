/*
 * Gives each test its own demo ERP database, reached through a recording connection set as the
 * handle of a TDatabase named Data_Base. The session's NLS parameters and company 1 are set before
 * the test body runs. ErroDe turns a call's exception into text for assertions, and PrintTo makes
 * gtest show QStrings in quotes.
 */
#pragma once
// What this folder's tests share: the ERP database behind "Data_Base" through
// a recording connection, a scripted desktop and a settings file of their own.
#include "framework/testdata/ConexaoGravada.h"
#include "platform/db/Query.h"
#include "platform/ui/testing/ScriptedDesktop.h"
#include "testing/ErpDatabase.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace coretest {

// Points the settings at a file of this test process.
inline QString ArquivoConfiguracoesTeste() {
    // Both statics are made once per process: the directory lives until exit, and the variable is
    // set only on the first call, to the directory's path plus "/orvex.ini".
    static QTemporaryDir dir;
    static const QString arquivo = [] {
        const QString f = dir.path() + QStringLiteral("/orvex.ini");
        qputenv("ORVEX_SETTINGS_FILE", f.toUtf8());
        return f;
    }();
    return arquivo;
}

// Returns "EAbort" for an EAbort, the message for any other Exception, and an empty string when fn
// does not throw; other exception types pass through.
template <class F> QString ErroDe(F&& fn) {
    try {
        fn();
    } catch (const EAbort&) {
        return QStringLiteral("EAbort");
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

class BancoTeste : public ::testing::Test {
protected:
    explicit BancoTeste(const QString& usuario = erptest::ErpDatabase::DefaultUser()) : usuario_(usuario) {}
    void SetUp() override {
        // Runs first, so the settings variable is set before any code reads the settings.
        ArquivoConfiguracoesTeste();
        erp = std::make_unique<erptest::ErpDatabase>(erptest::Contents::Demo, usuario_);
        conn = std::make_shared<ConexaoGravada>(erp->Shared());
        banco = std::make_unique<TDatabase>();
        banco->DatabaseName = QStringLiteral("Data_Base");
        banco->Handle = conn.get();
        // Runs on erp's own connection rather than through the recording connection.
        Exec(QStringLiteral("BEGIN ORVEX.SET_NLS_PARAMETERS; END;"));
        Exec(QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;"));
    }
    void TearDown() override {
        // Released in reverse order: banco holds a raw pointer to conn, and conn wraps erp's
        // shared connection.
        banco.reset();
        conn.reset();
        erp.reset();
    }
    qint64 Exec(const QString& sql, std::vector<db::BoundParam> p = {}) { return erptest::Exec(erp->Conn(), sql, std::move(p)); }
    Variant Valor(const QString& sql, std::vector<db::BoundParam> p = {}) { return erptest::Value(erp->Conn(), sql, std::move(p)); }
    int Contagem(const QString& sql) { return int(VarToInt(Valor(sql))); }

    ScriptedDesktop desktop;
    std::unique_ptr<erptest::ErpDatabase> erp;
    std::shared_ptr<ConexaoGravada> conn;
    std::unique_ptr<TDatabase> banco;

private:
    QString usuario_;
};

}  // namespace coretest

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

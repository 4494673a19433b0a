/*
 * Wraps an inner connection so that each executed statement is logged with its text and bound
 * values before it runs on the inner connection, while transaction, user, driver and parameter
 * calls pass straight through. When DesvioRelogio is nonzero, every whole-word SYSDATE in the text
 * sent to the inner connection becomes SYSDATE plus that many days, but the log keeps the text as
 * the caller wrote it. DriverGravador, registered on the first call to its shared instance, opens
 * embedded connections from the given parameters, wraps them, and keeps a weak pointer to each in
 * Abertas, so a test can reach connections opened by code it calls.
 */
#pragma once
// Test support: a connection that records every statement it runs (text and
// bound values) around a real embedded-database connection, and can put the
// server's clock off the local one; and a driver that opens such connections.
#include "platform/db/Driver.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include <QRegularExpression>
#include <memory>
#include <vector>

namespace coretest {

// One executed statement: the trimmed text as passed to Prepare, before any clock shift, and the
// parameters as passed to Execute.
struct Execucao {
    QString Sql;
    std::vector<db::BoundParam> Params;
    // Compares names ignoring case and returns the first match; an unknown name gives an empty
    // Variant.
    Variant Param(const QString& nome) const {
        for (const auto& p : Params)
            if (p.name.compare(nome, Qt::CaseInsensitive) == 0) return p.value;
        return {};
    }
};

class ConexaoGravada : public db::Connection {
public:
    explicit ConexaoGravada(std::shared_ptr<db::Connection> interna) : interna_(std::move(interna)) {}

    // Grows on each Execute, in call order; preparing alone adds nothing, and executing the same
    // statement twice adds two entries.
    std::vector<Execucao> Log;
    // Days the server's clock runs ahead of the local one.
    double DesvioRelogio = 0;

    // True when any logged text contains the fragment, ignoring case; an empty fragment matches as
    // soon as the log has an entry.
    bool Executou(const QString& trecho) const {
        for (const auto& e : Log)
            if (e.Sql.contains(trecho, Qt::CaseInsensitive)) return true;
        return false;
    }
    // Points into Log, so the pointer is invalid once Log grows or is cleared.
    const Execucao* Primeira(const QString& trecho) const {
        for (const auto& e : Log)
            if (e.Sql.contains(trecho, Qt::CaseInsensitive)) return &e;
        return nullptr;
    }
    db::Connection& Interna() { return *interna_; }

    std::unique_ptr<db::Statement> Prepare(const QString& sql) override {
        QString texto = sql;
        // With a shift of 0.125 the text gets "(SYSDATE + 0.125000)"; the word boundaries leave
        // names such as SYSDATE_X untouched.
        if (DesvioRelogio != 0)
            texto.replace(QRegularExpression(QStringLiteral("\\bSYSDATE\\b"), QRegularExpression::CaseInsensitiveOption),
                          QStringLiteral("(SYSDATE + %1)").arg(DesvioRelogio, 0, 'f', 6));
        // The original text goes to the statement for logging, the shifted text to the inner
        // connection.
        return std::make_unique<Comando>(this, sql, interna_->Prepare(texto));
    }
    void StartTransaction() override { interna_->StartTransaction(); }
    void Commit() override { interna_->Commit(); }
    void Rollback() override { interna_->Rollback(); }
    bool InTransaction() const override { return interna_->InTransaction(); }
    QString UserName() const override { return interna_->UserName(); }
    QString DriverName() const override { return interna_->DriverName(); }
    QHash<QString, QString> Params() const override { return interna_->Params(); }

private:
    class Comando : public db::Statement {
    public:
        // Logs through a raw pointer back to its connection, so it must not be executed after that
        // ConexaoGravada is destroyed.
        Comando(ConexaoGravada* c, QString sql, std::unique_ptr<db::Statement> s)
            : c_(c), sql_(std::move(sql)), s_(std::move(s)) {}
        QStringList ParamNames() const override { return s_->ParamNames(); }
        void Execute(std::vector<db::BoundParam>& params) override {
            // Logged before running, so a statement that throws is still recorded.
            c_->Log.push_back({sql_.trimmed(), params});
            s_->Execute(params);
        }
        bool IsQuery() const override { return s_->IsQuery(); }
        int ColumnCount() const override { return s_->ColumnCount(); }
        db::ColumnInfo Column(int i) const override { return s_->Column(i); }
        bool Next() override { return s_->Next(); }
        Variant Value(int column) const override { return s_->Value(column); }
        qint64 RowsAffected() const override { return s_->RowsAffected(); }
        void Close() override { s_->Close(); }

    private:
        ConexaoGravada* c_;
        QString sql_;
        std::unique_ptr<db::Statement> s_;
    };
    std::shared_ptr<db::Connection> interna_;
};

// "GRAVADOR": opens embedded connections from the parameters and records them.
class DriverGravador : public db::Driver {
public:
    // The static initializer runs once, so the driver is registered only on the first call and
    // every call returns the same instance.
    static std::shared_ptr<DriverGravador> Instancia() {
        static std::shared_ptr<DriverGravador> d = [] {
            auto drv = std::make_shared<DriverGravador>();
            db::RegisterDriver(drv);
            return drv;
        }();
        return d;
    }
    QString Name() const override { return QStringLiteral("GRAVADOR"); }
    std::shared_ptr<db::Connection> Connect(const QHash<QString, QString>& params) override {
        auto c = std::make_shared<ConexaoGravada>(db::sqlite::OpenConnection(params));
        // Entries are weak and never removed here; they expire when callers release the
        // connection.
        Abertas.push_back(c);
        return c;
    }
    std::vector<std::weak_ptr<ConexaoGravada>> Abertas;
};

}  // namespace coretest

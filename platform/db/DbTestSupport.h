#pragma once
// What the dataset tests share: the embedded driver, a "Data_Base" database
// of its own per test and a few statements to fill it.
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include <gtest/gtest.h>
#include <memory>

namespace dbtest {

inline void RegisterDriverOnce() {
    static bool done = false;
    if (!done) {
        db::sqlite::RegisterSqliteDriver();
        done = true;
    }
}

inline void Exec(const QString& sql, const QString& database = QStringLiteral("Data_Base")) {
    TQuery q;
    q.DatabaseName = database;
    q.SQL->SetText(sql);
    q.ExecSQL();
}

inline Variant One(const QString& sql, const QString& database = QStringLiteral("Data_Base")) {
    TQuery q;
    q.DatabaseName = database;
    q.SQL->SetText(sql);
    q.Open();
    return q.Eof() ? Variant() : q.Fields[0]->GetAsVariant();
}

// The message of what fn raises ("" when it raises nothing).
template <class F> QString ErrorOf(F&& fn) {
    try {
        fn();
    } catch (const EAbort&) {
        return QStringLiteral("EAbort");
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDriverOnce();
        database = std::make_unique<TDatabase>();
        database->DatabaseName = QStringLiteral("Data_Base");
        database->Params->Add(QStringLiteral("SERVER NAME=:memory:"));
        database->Open();
    }
    void TearDown() override { database.reset(); }

    // A table of materials with a few rows.
    void CreateMaterials() {
        Exec("CREATE TABLE ORVEX_MAT.MATERIAL (CODIGO NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(40), "
             "GRUPO VARCHAR2(10), QTD NUMBER(15,4), VALOR NUMBER(15,2), DATA DATE)");
        Exec("INSERT INTO ORVEX_MAT.MATERIAL VALUES (1, 'Parafuso', 'FERRAGEM', 10, 1.5, NULL)");
        Exec("INSERT INTO ORVEX_MAT.MATERIAL VALUES (2, 'Porca', 'FERRAGEM', 0, 0.25, NULL)");
        Exec("INSERT INTO ORVEX_MAT.MATERIAL VALUES (3, 'Sal grosso', 'TEMPERO', 5, 12, NULL)");
        Exec("INSERT INTO ORVEX_MAT.MATERIAL VALUES (4, 'Pimenta', 'TEMPERO', NULL, 30, NULL)");
    }

    std::unique_ptr<TDatabase> database;
};

}  // namespace dbtest

// ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL: the inconsistencies a failed online
// accounting collected in the session, recorded for the user and reset.
#include "erpdb/packages/Packages.h"
#include "erpdb/packages/SessionKeys.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace erpdb::packages {

// Both procedures work on the pending list that the online accounting leaves under the session
// key. GRAVA_INCONSISTENCIA records the list, and ZERA_INCONSISTENCIA drops it.
void RegisterPkgInconsistenciaContabil(db::sqlite::Registry& r) {
    r.AddProcedure(QStringLiteral("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"),
                   [](db::sqlite::Session& s, std::vector<Variant>&) {
                       const QVariantList pending = s.Get(keys::InconsistenciasPendentes()).toList();
                       for (const QVariant& v : pending) {
                           // Each entry is itself a list holding company, date, key, kind,
                           // document and error text, in that order.
                           const QVariantList row = v.toList();
                           // Entries with fewer than six values are skipped, and values past the
                           // sixth are ignored.
                           if (row.size() < 6) continue;
                           s.Exec(QStringLiteral(
                                      "INSERT INTO ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO"
                                      " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
                                      " VALUES (:EMPRESA, :DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO)"),
                                  {db::BoundParam{QStringLiteral("EMPRESA"), row[0], db::FieldType::Float},
                                   db::BoundParam{QStringLiteral("DATA"), row[1], db::FieldType::Date},
                                   db::BoundParam{QStringLiteral("CHAVE"), row[2], db::FieldType::String},
                                   db::BoundParam{QStringLiteral("ESPECIE"), row[3], db::FieldType::String},
                                   db::BoundParam{QStringLiteral("DOCUMENTO"), row[4], db::FieldType::String},
                                   db::BoundParam{QStringLiteral("DESCRICAO"), row[5], db::FieldType::String}});
                       }
                       // The list is cleared only after every insert has gone through. If an
                       // insert throws, the whole list stays in the session.
                       s.Set(keys::InconsistenciasPendentes(), Variant());
                   });
    // Discards the pending list without recording any of it.
    r.AddProcedure(QStringLiteral("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"),
                   [](db::sqlite::Session& s, std::vector<Variant>&) {
                       s.Set(keys::InconsistenciasPendentes(), Variant());
                   });
}

}  // namespace erpdb::packages

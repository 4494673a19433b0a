#pragma once
// Names of the package state kept in a driver session.
#include <QString>

namespace erpdb::keys {

inline QString Empresa() { return QStringLiteral("ORVEX.PKG_ORVEX.EMPRESA"); }
// Inconsistencies the online accounting collected and not yet recorded: a
// list of rows (company, date, key, species, document, description).
inline QString InconsistenciasPendentes() { return QStringLiteral("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES"); }

}  // namespace erpdb::keys

// ORVEX.SET_NLS_PARAMETERS: the session formats every screen of the module
// expects when it converts dates and numbers to and from text.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace erpdb::packages {

void RegisterSetNlsParameters(db::sqlite::Registry& r) {
    r.AddProcedure(QStringLiteral("ORVEX.SET_NLS_PARAMETERS"), [](db::sqlite::Session& s, std::vector<Variant>&) {
        s.Exec(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"));
        s.Exec(QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'"));
    });
}

}  // namespace erpdb::packages

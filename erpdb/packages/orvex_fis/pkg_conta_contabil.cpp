// ORVEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(id_conta_contabil): 1 when other
// accounts hang below the account (it is a grouping account and takes no
// postings), else 0.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace erpdb::packages {

void RegisterPkgContaContabil(db::sqlite::Registry& r) {
    r.AddFunction(
        QStringLiteral("ORVEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"),
        [](db::sqlite::Session& s, const std::vector<Variant>& args) -> Variant {
            if (args.empty() || VarIsNull(args[0])) return qint64(0);
            const auto rows = s.Query(
                QStringLiteral("SELECT 1 FROM ORVEX_FIS.CONTA_CONTABIL WHERE ID_CONTA_PAI = :CONTA AND ROWNUM = 1"),
                {db::BoundParam{QStringLiteral("CONTA"), args[0], db::FieldType::Float}});
            return qint64(rows.empty() ? 0 : 1);
        },
        db::FieldType::Integer);
}

namespace {
const bool registered = (RegisterPkgContaContabil(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages

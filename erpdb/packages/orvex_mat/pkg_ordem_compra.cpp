// ORVEX_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(numero, ano): the
// payment terms of a purchase order written out from its instalments, the days
// of each in order joined by "/" ("30/60/90"); null for an order without
// instalments. Screens use it where the order has no quotation's condition.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace erpdb::packages {

void RegisterPkgOrdemCompra(db::sqlite::Registry& r) {
    r.AddFunction(
        QStringLiteral("ORVEX_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO"),
        [](db::sqlite::Session& s, const std::vector<Variant>& args) -> Variant {
            if (args.size() < 2 || VarIsNull(args[0]) || VarIsNull(args[1])) return Null();
            const auto rows = s.Query(
                QStringLiteral("SELECT QUANTIDADE_DIAS FROM ORVEX_MAT.PARCELA_ORDEM_COMPRA "
                               "WHERE NUMERO_ORDEM_COMPRA = :NUMERO AND ANO_ORDEM_COMPRA = :ANO "
                               "ORDER BY PARCELA"),
                {db::BoundParam{QStringLiteral("NUMERO"), args[0], db::FieldType::Float},
                 db::BoundParam{QStringLiteral("ANO"), args[1], db::FieldType::Float}});
            QStringList dias;
            for (const auto& row : rows)
                if (!row.empty() && !VarIsNull(row.front())) dias << QString::number(VarToInt(row.front()));
            if (dias.isEmpty()) return Null();
            return dias.join(QLatin1Char('/'));
        },
        db::FieldType::String);
}

namespace {
const bool registered = (RegisterPkgOrdemCompra(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages

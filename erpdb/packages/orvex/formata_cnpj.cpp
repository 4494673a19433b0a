// ORVEX.FORMATA_CNPJ(documento): a tax number as it is printed: 14 digits as
// "99.999.999/9999-99", 11 digits (a person's) as "999.999.999-99"; any other
// text comes back as it was, Null stays Null.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace erpdb::packages {

void RegisterFormataCnpj(db::sqlite::Registry& r) {
    r.AddFunction(
        QStringLiteral("ORVEX.FORMATA_CNPJ"),
        [](db::sqlite::Session&, const std::vector<Variant>& args) -> Variant {
            if (args.empty() || VarIsNull(args[0])) return Null();
            const QString texto = VarToStr(args[0]);
            QString d;
            for (const QChar c : texto)
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
            if (d.size() == 14)
                return Variant(d.mid(0, 2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.mid(12));
            if (d.size() == 11) return Variant(d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9));
            return Variant(texto);
        },
        db::FieldType::String);
}

namespace {
const bool registered = (RegisterFormataCnpj(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages

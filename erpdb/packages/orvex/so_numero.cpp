// ORVEX.SO_NUMERO(texto): the digits of a text, in order ("11.222.333/0001-81"
// gives "11222333000181"); Null when there are none.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace erpdb::packages {

void RegisterSoNumero(db::sqlite::Registry& r) {
    r.AddFunction(
        QStringLiteral("ORVEX.SO_NUMERO"),
        [](db::sqlite::Session&, const std::vector<Variant>& args) -> Variant {
            if (args.empty() || VarIsNull(args[0])) return Null();
            QString digits;
            for (const QChar c : VarToStr(args[0]))
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
            return digits.isEmpty() ? Null() : Variant(digits);
        },
        db::FieldType::String);
}

namespace {
const bool registered = (RegisterSoNumero(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages

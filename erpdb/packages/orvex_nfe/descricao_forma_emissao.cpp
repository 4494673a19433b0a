// ORVEX_NFE.DESCRICAO_FORMA_EMISSAO(forma): the text of an NF-e emission form
// (the tpEmis code of the NF-e standard).
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace erpdb::packages {

// Registers a SQL function that returns a string. Any code not in the switch, such as 0 or 8,
// gives NULL rather than an error.
void RegisterDescricaoFormaEmissao(db::sqlite::Registry& r) {
    r.AddFunction(
        QStringLiteral("ORVEX_NFE.DESCRICAO_FORMA_EMISSAO"),
        [](db::sqlite::Session&, const std::vector<Variant>& args) -> Variant {
            // A call with no argument, or with a NULL one, gives NULL.
            if (args.empty() || VarIsNull(args[0])) return Null();
            switch (VarToInt(args[0])) {
            case 1: return QStringLiteral("Normal");
            case 2: return QStringLiteral("Contingência FS-IA");
            case 3: return QStringLiteral("Contingência SCAN");
            case 4: return QStringLiteral("Contingência EPEC");
            case 5: return QStringLiteral("Contingência FS-DA");
            case 6: return QStringLiteral("Contingência SVC-AN");
            case 7: return QStringLiteral("Contingência SVC-RS");
            case 9: return QStringLiteral("Contingência off-line NFC-e");
            default: return Null();
            }
        },
        db::FieldType::String);
}

namespace {
// Runs the registration into the shared registry during static initialisation. The bool exists
// only so that the call has somewhere to run.
const bool registered = (RegisterDescricaoFormaEmissao(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages

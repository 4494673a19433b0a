// ORVEX_MAT.PKG_NOTA_ENTRADA: package state of the inbound-invoice screens.
// SET_NOTA_SUPRIMENTO(flag) marks the session as one where an inbound-invoice
// register is open (1) or closed (0); GET_NOTA_SUPRIMENTO reads it (0 when
// never set), for the database's own code.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace erpdb::packages {

namespace {
QString NotaSuprimentoKey() { return QStringLiteral("ORVEX_MAT.PKG_NOTA_ENTRADA.NOTA_SUPRIMENTO"); }
}  // namespace

void RegisterPkgNotaEntrada(db::sqlite::Registry& r) {
    r.AddProcedure(
        QStringLiteral("ORVEX_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO"),
        [](db::sqlite::Session& s, std::vector<Variant>& args) {
            const Variant v = args.empty() ? Null() : args[0];
            s.Set(NotaSuprimentoKey(), VarIsNull(v) ? Null() : Variant(VarToInt(v)));
        },
        {db::sqlite::ArgMode::In});
    r.AddFunction(
        QStringLiteral("ORVEX_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO"),
        [](db::sqlite::Session& s, const std::vector<Variant>&) -> Variant {
            const Variant v = s.Get(NotaSuprimentoKey());
            return VarIsNull(v) ? Variant(qint64(0)) : v;
        },
        db::FieldType::Integer);
}

namespace {
const bool registered = (RegisterPkgNotaEntrada(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages

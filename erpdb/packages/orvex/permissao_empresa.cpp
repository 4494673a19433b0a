// ORVEX.PERMISSAO_EMPRESA(codigo_empresa): 1 when the session user may work
// for that company, else 0.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace erpdb::packages {

// Registers the company check as a function typed Integer, so it can be used in a WHERE clause.
void RegisterPermissaoEmpresa(db::sqlite::Registry& r) {
    r.AddFunction(
        QStringLiteral("ORVEX.PERMISSAO_EMPRESA"),
        [](db::sqlite::Session& s, const std::vector<Variant>& args) -> Variant {
            // A missing or Null company code gives 0 without querying.
            if (args.empty() || VarIsNull(args[0])) return 0;
            // The user name is compared case-insensitively, so a row for 'outro' also serves the
            // session user OUTRO.
            const auto rows = s.Query(
                QStringLiteral("SELECT 1 FROM ORVEX.USUARIO_PERMISSAO"
                               " WHERE UPPER(USUARIO) = UPPER(:USUARIO) AND CODIGO_EMPRESA = :EMPRESA"),
                {db::BoundParam{QStringLiteral("USUARIO"), s.User(), db::FieldType::String},
                 db::BoundParam{QStringLiteral("EMPRESA"), args[0], db::FieldType::Float}});
            // Any matching row gives 1, even when several rows match.
            return rows.empty() ? 0 : 1;
        },
        db::FieldType::Integer);
}

}  // namespace erpdb::packages

// ORVEX.PKG_ORVEX: the session's current company and the session user's
// rights in it.
#include "erpdb/packages/Packages.h"
#include "erpdb/packages/SessionKeys.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace erpdb::packages {

namespace {

using db::BoundParam;
using db::FieldType;
using db::sqlite::Session;

// Every function below reads the company that SET_EMPRESA stored under this session key.
Variant CurrentCompany(const Session& s) { return s.Get(keys::Empresa()); }

// One of the NO_ columns of the user's rights row in the current company;
// Null when the user has no row there (the callers read Null as allowed).
Variant Denied(Session& s, const char* column) {
    // Without a current company there is no row to look for, so the caller gets Null.
    const Variant company = CurrentCompany(s);
    if (VarIsNull(company)) return Null();
    // The column name is spliced into the SQL text, and the registrations below pass only the
    // three fixed NO_ names. The user is matched case-insensitively, as in PERMISSAO_EMPRESA.
    const auto rows = s.Query(
        QStringLiteral("SELECT %1 FROM ORVEX.USUARIO_PERMISSAO"
                       " WHERE UPPER(USUARIO) = UPPER(:USUARIO) AND CODIGO_EMPRESA = :EMPRESA")
            .arg(QLatin1String(column)),
        {BoundParam{QStringLiteral("USUARIO"), s.User(), FieldType::String},
         BoundParam{QStringLiteral("EMPRESA"), company, FieldType::Float}});
    // When several rows match, only the first one counts.
    if (rows.empty() || rows.front().empty()) return Null();
    return rows.front().front();
}

}  // namespace

void RegisterPkgOrvex(db::sqlite::Registry& r) {
    r.AddProcedure(
        QStringLiteral("ORVEX.PKG_ORVEX.SET_EMPRESA"),
        [](Session& s, std::vector<Variant>& args) {
            // The value stays default-constructed when the argument is missing or Null, and
            // GET_EMPRESA then reads it back as Null.
            Variant company;
            if (!args.empty() && !VarIsNull(args[0])) {
                const double v = VarToFloat(args[0]);
                // Whole numbers are stored as integers, so 2.0 becomes 2 while 2.5 stays a double.
                company = v == double(qint64(v)) ? Variant(qint64(v)) : Variant(v);
            }
            s.Set(keys::Empresa(), company);
        },
        {db::sqlite::ArgMode::In});
    r.AddFunction(QStringLiteral("ORVEX.PKG_ORVEX.GET_EMPRESA"),
                  [](Session& s, const std::vector<Variant>&) { return CurrentCompany(s); },
                  FieldType::Float);
    // Each GET_NO_ function returns the column's raw value, so callers wrap it in NVL to read Null
    // as 0.
    r.AddFunction(QStringLiteral("ORVEX.PKG_ORVEX.GET_NO_INSERT"),
                  [](Session& s, const std::vector<Variant>&) { return Denied(s, "NO_INSERT"); },
                  FieldType::Float);
    r.AddFunction(QStringLiteral("ORVEX.PKG_ORVEX.GET_NO_UPDATE"),
                  [](Session& s, const std::vector<Variant>&) { return Denied(s, "NO_UPDATE"); },
                  FieldType::Float);
    r.AddFunction(QStringLiteral("ORVEX.PKG_ORVEX.GET_NO_DELETE"),
                  [](Session& s, const std::vector<Variant>&) { return Denied(s, "NO_DELETE"); },
                  FieldType::Float);
}

}  // namespace erpdb::packages

// ORVEX_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(sequencial_nota_entrada):
// how the invoice's related documents narrow the accounts its cost lines may
// use. 1: the invoice relates inbound invoices (only accounts their cost
// lines use); 2: it relates other documents only and has items (only the
// stock-expense accounts of its items' material groups); 0: no restriction
// (no related documents, or an unknown invoice).
#include "platform/db/sqlite/SqliteDriver.h"

namespace erpdb::packages {

namespace {

using db::BoundParam;
using db::FieldType;
using db::sqlite::Session;

bool Existe(Session& s, const QString& sql, const Variant& nota) {
    const auto rows = s.Query(sql, {BoundParam{QStringLiteral("NOTA"), nota, FieldType::Float}});
    return !rows.empty();
}

void RegisterPkgNotaEntradaDocumentos(db::sqlite::Registry& r) {
    r.AddFunction(
        QStringLiteral("ORVEX_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA"),
        [](Session& s, const std::vector<Variant>& args) -> Variant {
            if (args.empty() || VarIsNull(args[0])) return qint64(0);
            const Variant nota = args[0];
            if (Existe(s,
                       QStringLiteral("SELECT 1 FROM ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA "
                                      "AND NOTA_ENTRADA_RELACIONADA IS NOT NULL"),
                       nota))
                return qint64(1);
            if (Existe(s,
                       QStringLiteral("SELECT 1 FROM ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA") ,
                       nota) &&
                Existe(s, QStringLiteral("SELECT 1 FROM ORVEX_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"), nota))
                return qint64(2);
            return qint64(0);
        },
        FieldType::Integer);
}

const bool registered = (RegisterPkgNotaEntradaDocumentos(db::sqlite::Registry::Instance()), true);

}  // namespace

}  // namespace erpdb::packages

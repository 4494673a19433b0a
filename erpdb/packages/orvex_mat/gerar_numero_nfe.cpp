// ORVEX_MAT.GERAR_NUMERO_NFE(codigo_empresa, tipo_nota): the next number of an
// NF-e the company issues itself. The type picks the series of the company's
// commercial parameters: "NE" an own inbound invoice (SERIE_MATERIA_PRIMA),
// "DS" a return (SERIE_DEVOLUCAO_SAIDA), "NEP" a rural producer's
// (SERIE_NFE_ENT_PRODUTOR_RURAL). Outbound invoices and own inbound invoices
// (ORIGEM 'D') share the numbering of a series. Nothing is reserved: the
// caller inserts the invoice in the same transaction, under the lock the
// screens take first.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/rtl/Exception.h"

namespace erpdb::packages {

namespace {

using db::BoundParam;
using db::FieldType;
using db::sqlite::Session;

QString SeriesColumn(const QString& type) {
    if (type == QLatin1String("NE")) return QStringLiteral("SERIE_MATERIA_PRIMA");
    if (type == QLatin1String("DS")) return QStringLiteral("SERIE_DEVOLUCAO_SAIDA");
    if (type == QLatin1String("NEP")) return QStringLiteral("SERIE_NFE_ENT_PRODUTOR_RURAL");
    return QString();
}

qint64 Highest(Session& s, const QString& sql, const Variant& company, const Variant& series) {
    std::vector<BoundParam> params{BoundParam{QStringLiteral("EMPRESA"), company, FieldType::Float}};
    if (!VarIsNull(series)) params.push_back(BoundParam{QStringLiteral("SERIE"), series, FieldType::String});
    const auto rows = s.Query(sql, params);
    return rows.empty() || rows.front().empty() ? 0 : VarToInt(rows.front().front());
}

}  // namespace

void RegisterGerarNumeroNfe(db::sqlite::Registry& r) {
    r.AddFunction(
        QStringLiteral("ORVEX_MAT.GERAR_NUMERO_NFE"),
        [](Session& s, const std::vector<Variant>& args) -> Variant {
            if (args.size() < 2 || VarIsNull(args[0]) || VarIsNull(args[1])) return Null();
            const QString type = VarToStr(args[1]).trimmed().toUpper();
            const QString column = SeriesColumn(type);
            if (column.isEmpty())
                throw EDatabaseError(QStringLiteral("ORA-20001: Tipo de nota inválido para numeração de NF-e: %1").arg(type),
                                     20001);
            const auto params = s.Query(
                QStringLiteral("SELECT %1 FROM ORVEX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA").arg(column),
                {BoundParam{QStringLiteral("EMPRESA"), args[0], FieldType::Float}});
            const Variant series = params.empty() || params.front().empty() ? Null() : params.front().front();
            const QString seriesCond = VarIsNull(series) ? QStringLiteral("SERIE IS NULL") : QStringLiteral("SERIE = :SERIE");
            const qint64 outbound = Highest(
                s,
                QStringLiteral("SELECT NVL(MAX(NOTA_SAIDA),0) FROM ORVEX_MAT.NOTA_SAIDA WHERE CODIGO_EMPRESA = :EMPRESA AND ")
                    + seriesCond,
                args[0], series);
            const qint64 inbound = Highest(
                s,
                QStringLiteral("SELECT NVL(MAX(NOTA_ENTRADA),0) FROM ORVEX_MAT.NOTA_ENTRADA"
                               " WHERE CODIGO_EMPRESA = :EMPRESA AND ORIGEM = 'D' AND ")
                    + seriesCond,
                args[0], series);
            return qint64(std::max(outbound, inbound) + 1);
        },
        db::FieldType::Float);
}

namespace {
const bool registered = (RegisterGerarNumeroNfe(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages

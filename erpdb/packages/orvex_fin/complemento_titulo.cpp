// ORVEX_FIN.COMPLEMENTO_TITULO(p_sequencial_nota_entrada, p_complemento_titulo,
// p_numero_complemento, p_complemento_titulo_numero OUT): the number a new
// payable of an inbound invoice takes. It is the invoice's number; an invoice
// that covers a range of numbers (p_numero_complemento above 0) is
// "first/last"; with p_complemento_titulo = 1 the payable's instalment, one
// past the payables the invoice already has, is appended as "-n". Null when
// the invoice does not exist.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace erpdb::packages {

void RegisterComplementoTitulo(db::sqlite::Registry& r) {
    r.AddProcedure(
        QStringLiteral("ORVEX_FIN.COMPLEMENTO_TITULO"),
        [](db::sqlite::Session& s, std::vector<Variant>& args) {
            args.resize(4);
            args[3] = Null();
            if (VarIsNull(args[0])) return;
            const std::vector<db::BoundParam> nota{
                db::BoundParam{QStringLiteral("NOTA"), args[0], db::FieldType::Float, db::ParamDirection::Input}};
            const auto rows = s.Query(
                QStringLiteral("SELECT NOTA_ENTRADA FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"), nota);
            if (rows.empty() || rows.front().empty() || VarIsNull(rows.front().front())) return;
            QString numero = QString::number(qint64(VarToFloat(rows.front().front())));
            if (!VarIsNull(args[2]) && VarToFloat(args[2]) > 0) numero += QLatin1Char('/') + QString::number(qint64(VarToFloat(args[2])));
            if (!VarIsNull(args[1]) && VarToInt(args[1]) == 1) {
                const auto n = s.Query(
                    QStringLiteral("SELECT COUNT(*) FROM ORVEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"), nota);
                const qint64 parcela = (n.empty() || n.front().empty() ? 0 : VarToInt(n.front().front())) + 1;
                numero += QLatin1Char('-') + QString::number(parcela);
            }
            args[3] = numero.left(20);
        },
        {db::sqlite::ArgMode::In, db::sqlite::ArgMode::In, db::sqlite::ArgMode::In, db::sqlite::ArgMode::Out});
}

namespace {
const bool registered = (RegisterComplementoTitulo(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages

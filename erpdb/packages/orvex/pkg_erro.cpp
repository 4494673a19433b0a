// ORVEX.PKG_ERRO: the user wording of a database error text.
// An application error (ORA-20000 .. ORA-20999) already carries the ERP's own
// words; other Oracle errors are looked up by code in ORVEX.ERRO_MENSAGEM.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

#include <QRegularExpression>

namespace erpdb::packages {

namespace {

using db::sqlite::Session;

// The user text of a message; Null when the ERP has none for it.
Variant UserText(Session& s, const QString& message) {
    static const QRegularExpression code(QStringLiteral("ORA-(\\d{5})"));
    QStringList codes;
    for (auto it = code.globalMatch(message); it.hasNext();) {
        const auto m = it.next();
        const int number = m.captured(1).toInt();
        if (number >= 20000 && number <= 20999) {
            // The text after "ORA-20nnn:" up to the end of its line or the next code.
            int from = m.capturedEnd(0);
            if (from < message.size() && message[from] == QLatin1Char(':')) ++from;
            int to = message.size();
            const int nl = message.indexOf(QLatin1Char('\n'), from);
            if (nl >= 0) to = nl;
            const int next = message.indexOf(QLatin1String("ORA-"), from);
            if (next >= 0 && next < to) to = next;
            const QString text = message.mid(from, to - from).trimmed();
            if (!text.isEmpty()) return text;
            continue;
        }
        codes << m.captured(0);
    }
    for (const QString& c : codes) {
        const auto rows = s.Query(
            QStringLiteral("SELECT MENSAGEM FROM ORVEX.ERRO_MENSAGEM WHERE CODIGO_ERRO = :CODIGO"),
            {db::BoundParam{QStringLiteral("CODIGO"), c, db::FieldType::String}});
        if (!rows.empty() && !rows.front().empty() && !VarIsNull(rows.front().front()))
            return rows.front().front();
    }
    return Null();
}

}  // namespace

void RegisterPkgErro(db::sqlite::Registry& r) {
    // What the error form shows: the user text, or the message as it came.
    r.AddFunction(
        QStringLiteral("ORVEX.PKG_ERRO.MENSAGEM_ERRO"),
        [](Session& s, const std::vector<Variant>& args) -> Variant {
            if (args.empty() || VarIsNull(args[0])) return Null();
            const QString message = VarToStr(args[0]);
            const Variant text = UserText(s, message);
            return VarIsNull(text) ? Variant(message) : text;
        },
        db::FieldType::String);
    // The user text only; Null lets the caller keep its own message.
    r.AddFunction(
        QStringLiteral("ORVEX.PKG_ERRO.MENSAGEM_PKG"),
        [](Session& s, const std::vector<Variant>& args) -> Variant {
            if (args.empty() || VarIsNull(args[0])) return Null();
            return UserText(s, VarToStr(args[0]));
        },
        db::FieldType::String);
}

}  // namespace erpdb::packages

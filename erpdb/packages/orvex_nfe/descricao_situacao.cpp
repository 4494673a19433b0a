// ORVEX_NFE.DESCRICAO_SITUACAO(situacao, tipo): the text of a situation code,
// of an inbound invoice (tipo 'NE') or of an e-document ('NF').
// ORVEX_NFE.DESCRICAO_SITUACAO_TELAS(situacao IN OUT, cor_label OUT): the
// caption and colour every screen gives a status filter box, so that the
// boxes read and look alike across the system.
#include "erpdb/packages/Packages.h"
#include "platform/db/sqlite/SqliteDriver.h"

#include <QHash>
#include <utility>

namespace erpdb::packages {

namespace {

using db::sqlite::ArgMode;
using db::sqlite::Session;

// Trims and upper-cases the code, so ' f ' finds the same entry as 'F'.
QString Code(const Variant& v) { return VarToStr(v).trimmed().toUpper(); }

// A code that is not in the table gives NULL.
Variant Lookup(const QHash<QString, QString>& texts, const QString& code) {
    const auto it = texts.find(code);
    return it == texts.end() ? Null() : Variant(*it);
}

// The table is built once, on the first call, as a function-local static.
const QHash<QString, QString>& InvoiceTexts() {
    static const QHash<QString, QString> t{
        {QStringLiteral("A"), QStringLiteral("Aberta")},
        {QStringLiteral("D"), QStringLiteral("Divergências")},
        {QStringLiteral("V"), QStringLiteral("Advertências")},
        {QStringLiteral("F"), QStringLiteral("Fechada")},
        {QStringLiteral("C"), QStringLiteral("Cancelada")},
        {QStringLiteral("R"), QStringLiteral("Denegada")},
        {QStringLiteral("O"), QStringLiteral("Ag. Análise")},
        {QStringLiteral("L"), QStringLiteral("Analisada")},
    };
    return t;
}

// Some letters mean something else here than in InvoiceTexts. 'A' is Autorizada here but Aberta
// for an inbound invoice, and 'D' is Digitada here but Divergências there.
const QHash<QString, QString>& EDocumentTexts() {
    static const QHash<QString, QString> t{
        {QStringLiteral("D"), QStringLiteral("Digitada")},
        {QStringLiteral("G"), QStringLiteral("Gerada")},
        {QStringLiteral("S"), QStringLiteral("Assinada")},
        {QStringLiteral("E"), QStringLiteral("Enviada")},
        {QStringLiteral("A"), QStringLiteral("Autorizada")},
        {QStringLiteral("J"), QStringLiteral("Rejeitada")},
        {QStringLiteral("R"), QStringLiteral("Denegada")},
        {QStringLiteral("C"), QStringLiteral("Cancelada")},
        {QStringLiteral("I"), QStringLiteral("Inutilizada")},
    };
    return t;
}

// Screen-wide filter codes: caption and colour name.
const QHash<QString, std::pair<QString, QString>>& ScreenTexts() {
    static const QHash<QString, std::pair<QString, QString>> t{
        {QStringLiteral("D"), {QStringLiteral("* Abertas"), QStringLiteral("clBlue")}},
        {QStringLiteral("V"), {QStringLiteral("* Advertências"), QStringLiteral("clOlive")}},
        {QStringLiteral("I"), {QStringLiteral("* Divergentes"), QStringLiteral("clRed")}},
        {QStringLiteral("C"), {QStringLiteral("* Canceladas"), QStringLiteral("clGray")}},
        {QStringLiteral("R"), {QStringLiteral("* Denegadas"), QStringLiteral("clPurple")}},
        {QStringLiteral("F"), {QStringLiteral("* Fechadas"), QStringLiteral("clGreen")}},
        {QStringLiteral("O"), {QStringLiteral("* Ag. Análise"), QStringLiteral("clTeal")}},
        {QStringLiteral("L"), {QStringLiteral("* Analisado"), QStringLiteral("clNavy")}},
    };
    return t;
}

}  // namespace

void RegisterDescricaoSituacao(db::sqlite::Registry& r) {
    r.AddFunction(
        QStringLiteral("ORVEX_NFE.DESCRICAO_SITUACAO"),
        [](Session&, const std::vector<Variant>& args) -> Variant {
            // A NULL or missing situation gives NULL, whatever the kind.
            if (args.empty() || VarIsNull(args[0])) return Null();
            // With no second argument the kind is 'NE'. Any kind other than 'NF' also reads the
            // invoice table.
            const QString kind = args.size() > 1 ? Code(args[1]) : QStringLiteral("NE");
            if (kind == QLatin1String("NF")) return Lookup(EDocumentTexts(), Code(args[0]));
            return Lookup(InvoiceTexts(), Code(args[0]));
        },
        db::FieldType::String);
    // The first argument is read and overwritten with the caption, and the second receives the
    // colour name.
    r.AddProcedure(
        QStringLiteral("ORVEX_NFE.DESCRICAO_SITUACAO_TELAS"),
        [](Session&, std::vector<Variant>& args) {
            // Grows the argument list so that args[1] exists to be written, even when the caller
            // passed one argument.
            if (args.size() < 2) args.resize(2);
            const auto it = ScreenTexts().find(Code(args[0]));
            // For an unknown code, args[0] is left exactly as passed, without the trimming and
            // upper-casing.
            if (it == ScreenTexts().end()) {
                // An unknown code keeps its text and the default colour.
                args[1] = QStringLiteral("clWindowText");
                return;
            }
            // For example, ' f ' becomes '* Fechadas' with 'clGreen'.
            args[0] = it->first;
            args[1] = it->second;
        },
        {ArgMode::InOut, ArgMode::Out});
}

namespace {
// Registers both the function and the procedure into the shared registry at static initialisation.
const bool registered = (RegisterDescricaoSituacao(db::sqlite::Registry::Instance()), true);
}

}  // namespace erpdb::packages

// Report templates in our own JSON format:
// {"format": "orvex-report", "version": 1, "name", "title", "paper": {...},
//  "printIfEmpty", "bands": [{"kind", "name", "height", "visible", "items": [...]}],
//  "groups": [{"name", "pipeline", "field", "header": {band}, "footer": {band}}]}
#include "platform/print/Report.h"

#include "platform/rtl/Exception.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

// Value the root "format" key must hold. SaveToJson writes it. LoadFromJson rejects any document
// whose "format" differs, and the match is exact, with no case folding.
const QString kFormat = QStringLiteral("orvex-report");

// Pairs one enum value with its name in the JSON. Each table below is searched linearly in both
// directions, so a value missing from a table saves as an empty string.
template <class E> struct EnumNames {
    E value;
    const char* name;
};

// A template can name only these seven kinds. At the root level LoadFromJson still refuses the two
// group kinds, which come in only as a group's header and footer.
const EnumNames<TBandKind> kBandKinds[] = {
    {TBandKind::Title, "title"},           {TBandKind::PageHeader, "pageHeader"}, {TBandKind::GroupHeader, "groupHeader"},
    {TBandKind::Detail, "detail"},         {TBandKind::GroupFooter, "groupFooter"}, {TBandKind::Summary, "summary"},
    {TBandKind::PageFooter, "pageFooter"},
};
const EnumNames<TReportAlignment> kAlignments[] = {
    {TReportAlignment::Left, "left"}, {TReportAlignment::Right, "right"}, {TReportAlignment::Center, "center"}};
// Custom is the only paper size for which SaveToJson also writes width and height.
const EnumNames<TPaperSize> kPapers[] = {
    {TPaperSize::A4, "A4"}, {TPaperSize::Letter, "Letter"}, {TPaperSize::Legal, "Legal"}, {TPaperSize::Custom, "Custom"}};
const EnumNames<TPageOrientation> kOrientations[] = {
    {TPageOrientation::Portrait, "portrait"}, {TPageOrientation::Landscape, "landscape"}};
const EnumNames<TSystemValueKind> kSystemValues[] = {
    {TSystemValueKind::PageNumber, "pageNumber"}, {TSystemValueKind::PageCount, "pageCount"},
    {TSystemValueKind::PageNofM, "pageNofM"},     {TSystemValueKind::PrintDate, "printDate"},
    {TSystemValueKind::PrintTime, "printTime"},   {TSystemValueKind::PrintDateTime, "printDateTime"},
};
const EnumNames<TCalcKind> kCalcKinds[] = {{TCalcKind::Sum, "sum"}, {TCalcKind::Count, "count"}};
const EnumNames<TShapeKind> kShapes[] = {
    {TShapeKind::Rectangle, "rectangle"}, {TShapeKind::RoundRect, "roundRect"}, {TShapeKind::Ellipse, "ellipse"},
    {TShapeKind::HorizontalLine, "horizontalLine"}, {TShapeKind::VerticalLine, "verticalLine"},
};

// Returns the first name paired with v, or an empty QString when v is not in the table. If that
// empty name is written into a template, ValueOf throws on load, because an empty string matches
// no name.
template <class E, size_t N> QString NameOf(const EnumNames<E> (&table)[N], E v) {
    for (const auto& e : table)
        if (e.value == v) return QString::fromLatin1(e.name);
    return {};
}

// Maps a JSON value back to an enum. A missing or null key gives def. A string matches
// case-insensitively, so "RIGHT" loads as Right. Anything else throws an Exception naming what and
// the text. A number or bool also throws, because QJsonValue::toString() returns an empty string
// for values that are not strings.
template <class E, size_t N> E ValueOf(const EnumNames<E> (&table)[N], const QJsonValue& v, E def, const char* what) {
    if (v.isUndefined() || v.isNull()) return def;
    const QString s = v.toString();
    for (const auto& e : table)
        if (s.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) return e.value;
    throw Exception(QStringLiteral("Modelo de relatório inválido: %1 \"%2\" desconhecido.").arg(QLatin1String(what), s));
}

// Writes name and size every time, and the style flags only when they are on. The color is written
// only when it is not black. This keeps templates short. FontFromJson reads an absent flag as off.
QJsonObject FontToJson(const TReportFont& f) {
    QJsonObject o{{"name", f.Name}, {"size", f.Size}};
    if (f.Bold) o["bold"] = true;
    if (f.Italic) o["italic"] = true;
    if (f.Underline) o["underline"] = true;
    // Colors are stored as #AARRGGBB text, so alpha is kept in the round trip.
    if (f.Color != QColor(Qt::black)) o["color"] = f.Color.name(QColor::HexArgb);
    return o;
}

// Starts from a default-constructed font, so a missing name or size keeps that default instead of
// becoming empty or zero. A color string that QColor cannot parse gives an invalid color, not an
// error.
TReportFont FontFromJson(const QJsonObject& o) {
    TReportFont f;
    f.Name = o.value("name").toString(f.Name);
    f.Size = o.value("size").toDouble(f.Size);
    f.Bold = o.value("bold").toBool();
    f.Italic = o.value("italic").toBool();
    f.Underline = o.value("underline").toBool();
    if (o.contains("color")) f.Color = QColor(o.value("color").toString());
    return f;
}

// Writes the properties every item shares, then the fields of the first subclass whose
// dynamic_cast succeeds. An item of none of these classes keeps only the shared keys. visible,
// autoSize and transparent are written only when they differ from the fixed defaults ItemFromJson
// applies: true, false and true.
QJsonObject ItemToJson(const TReportItem* item) {
    QJsonObject o{{"type", item->Kind()},   {"name", item->Name()},  {"left", item->Left},
                  {"top", item->Top},       {"width", item->Width},  {"height", item->Height},
                  {"font", FontToJson(item->Font)}, {"alignment", NameOf(kAlignments, item->Alignment)}};
    if (!item->Visible) o["visible"] = false;
    if (item->AutoSize) o["autoSize"] = true;
    if (item->WordWrap) o["wordWrap"] = true;
    if (item->Stretch) o["stretch"] = true;
    // The fill color matters only for opaque items, so it is written only then. On load it is read
    // whenever present.
    if (!item->Transparent) {
        o["transparent"] = false;
        o["color"] = item->Color.name(QColor::HexArgb);
    }
    if (auto* l = dynamic_cast<const TReportLabel*>(item)) {
        o["caption"] = l->Caption;
    } else if (auto* d = dynamic_cast<const TReportDBText*>(item)) {
        o["pipeline"] = d->DataPipeline;
        o["field"] = d->DataField;
        o["displayFormat"] = d->DisplayFormat;
    } else if (auto* m = dynamic_cast<const TReportMemo*>(item)) {
        o["lines"] = m->Lines;
        o["pipeline"] = m->DataPipeline;
        o["field"] = m->DataField;
    } else if (auto* i = dynamic_cast<const TReportImage*>(item)) {
        // A null picture writes no "picture" key. Otherwise the image is encoded as PNG into an
        // in-memory buffer and stored as Base64 text, so pixel values come back exact.
        if (!i->Picture.isNull()) {
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            i->Picture.save(&buf, "PNG");
            o["picture"] = QString::fromLatin1(png.toBase64());
        }
        o["stretchPicture"] = i->StretchPicture;
        o["keepAspect"] = i->KeepAspect;
        o["pipeline"] = i->DataPipeline;
        o["field"] = i->DataField;
    } else if (auto* s = dynamic_cast<const TReportShape*>(item)) {
        o["shape"] = NameOf(kShapes, s->Shape);
        o["penWidth"] = s->PenWidth;
        o["penColor"] = s->PenColor.name(QColor::HexArgb);
        o["brushColor"] = s->BrushColor.name(QColor::HexArgb);
    } else if (auto* v = dynamic_cast<const TReportSystemValue*>(item)) {
        o["value"] = NameOf(kSystemValues, v->ValueKind);
        o["displayFormat"] = v->DisplayFormat;
    } else if (auto* c = dynamic_cast<const TReportCalc*>(item)) {
        o["calc"] = NameOf(kCalcKinds, c->CalcKind);
        o["pipeline"] = c->DataPipeline;
        o["field"] = c->DataField;
        o["displayFormat"] = c->DisplayFormat;
        o["resetGroup"] = c->ResetGroup;
    }
    return o;
}

// The name key is left out when it is empty, and visible appears only as false. Items are written
// in the band's own order, which BandPropsFromJson rebuilds by appending them one by one.
QJsonObject BandToJson(const TReportBand* band) {
    QJsonObject o{{"kind", NameOf(kBandKinds, band->Kind())}, {"height", band->Height}};
    if (!band->Name().isEmpty()) o["name"] = band->Name();
    if (!band->Visible) o["visible"] = false;
    QJsonArray items;
    for (const TReportItem* item : band->Items()) items.append(ItemToJson(item));
    o["items"] = items;
    return o;
}

// Creates the item through r.AddItem for the type string, fills its type-specific fields, then
// applies the shared properties. The item is attached to band before the enum lookups that can
// throw. So a failure partway through a template leaves earlier items in r, and LoadFromJson
// therefore loads into a separate report.
void ItemFromJson(TReport& r, TReportBand* band, const QJsonObject& o) {
    const QString type = o.value("type").toString();
    const QString name = o.value("name").toString();
    TReportItem* item = nullptr;
    if (type == QLatin1String("label")) {
        auto* l = r.AddItem<TReportLabel>(band, name);
        l->Caption = o.value("caption").toString();
        item = l;
    } else if (type == QLatin1String("dbtext")) {
        auto* d = r.AddItem<TReportDBText>(band, name);
        d->DataPipeline = o.value("pipeline").toString();
        d->DataField = o.value("field").toString();
        d->DisplayFormat = o.value("displayFormat").toString();
        item = d;
    } else if (type == QLatin1String("memo")) {
        auto* m = r.AddItem<TReportMemo>(band, name);
        m->Lines = o.value("lines").toString();
        m->DataPipeline = o.value("pipeline").toString();
        m->DataField = o.value("field").toString();
        item = m;
    } else if (type == QLatin1String("image")) {
        auto* i = r.AddItem<TReportImage>(band, name);
        // Text that is not valid Base64 or image data gives a null QImage, not an error.
        if (o.contains("picture")) i->Picture = QImage::fromData(QByteArray::fromBase64(o.value("picture").toString().toLatin1()));
        // Both picture flags default to true when absent.
        i->StretchPicture = o.value("stretchPicture").toBool(true);
        i->KeepAspect = o.value("keepAspect").toBool(true);
        i->DataPipeline = o.value("pipeline").toString();
        i->DataField = o.value("field").toString();
        item = i;
    } else if (type == QLatin1String("shape")) {
        auto* s = r.AddItem<TReportShape>(band, name);
        s->Shape = ValueOf(kShapes, o.value("shape"), TShapeKind::Rectangle, "forma");
        // A missing pen width loads as 1. Pen and brush colors keep the shape's constructed values
        // unless the keys are present.
        s->PenWidth = o.value("penWidth").toDouble(1);
        if (o.contains("penColor")) s->PenColor = QColor(o.value("penColor").toString());
        if (o.contains("brushColor")) s->BrushColor = QColor(o.value("brushColor").toString());
        item = s;
    } else if (type == QLatin1String("system")) {
        auto* v = r.AddItem<TReportSystemValue>(band, name);
        v->ValueKind = ValueOf(kSystemValues, o.value("value"), TSystemValueKind::PageNumber, "valor de sistema");
        v->DisplayFormat = o.value("displayFormat").toString();
        item = v;
    } else if (type == QLatin1String("calc")) {
        auto* c = r.AddItem<TReportCalc>(band, name);
        c->CalcKind = ValueOf(kCalcKinds, o.value("calc"), TCalcKind::Sum, "cálculo");
        c->DataPipeline = o.value("pipeline").toString();
        c->DataField = o.value("field").toString();
        c->DisplayFormat = o.value("displayFormat").toString();
        c->ResetGroup = o.value("resetGroup").toString();
        item = c;
    } else {
        throw Exception(QStringLiteral("Modelo de relatório inválido: item do tipo \"%1\" desconhecido.").arg(type));
    }
    // Geometry, WordWrap and Stretch fall back to the values the item was constructed with.
    // Visible, AutoSize and Transparent fall back to fixed defaults, which match what ItemToJson
    // leaves out.
    item->Left = o.value("left").toDouble(item->Left);
    item->Top = o.value("top").toDouble(item->Top);
    item->Width = o.value("width").toDouble(item->Width);
    item->Height = o.value("height").toDouble(item->Height);
    item->Visible = o.value("visible").toBool(true);
    if (o.contains("font")) item->Font = FontFromJson(o.value("font").toObject());
    // A missing alignment sets Left, whatever the item's constructor chose.
    item->Alignment = ValueOf(kAlignments, o.value("alignment"), TReportAlignment::Left, "alinhamento");
    item->AutoSize = o.value("autoSize").toBool(false);
    item->WordWrap = o.value("wordWrap").toBool(item->WordWrap);
    item->Stretch = o.value("stretch").toBool(item->Stretch);
    item->Transparent = o.value("transparent").toBool(true);
    if (o.contains("color")) item->Color = QColor(o.value("color").toString());
}

// Sets height, visibility and name on a band that already exists, then loads its items in array
// order. A missing height keeps the band's current value, which is 0 for root bands created by
// LoadFromJson. An items key that is not an array loads no items.
void BandPropsFromJson(TReport& r, TReportBand* band, const QJsonObject& o) {
    band->Height = o.value("height").toDouble(band->Height);
    band->Visible = o.value("visible").toBool(true);
    if (o.contains("name")) band->SetName(o.value("name").toString());
    for (const QJsonValue& v : o.value("items").toArray()) ItemFromJson(r, band, v.toObject());
}

}  // namespace

// Builds the whole template as one JSON object and returns it indented. QJsonObject keeps its keys
// sorted, so saving the same report twice gives identical bytes. The report's DataPipeline is not
// written; a loading report must have its data source set separately.
QByteArray TReport::SaveToJson() const {
    QJsonObject paper{{"size", NameOf(kPapers, PaperSize)},
                      {"orientation", NameOf(kOrientations, Orientation)},
                      {"margins", QJsonObject{{"left", MarginLeft}, {"top", MarginTop}, {"right", MarginRight}, {"bottom", MarginBottom}}}};
    // Width and height are stored only for Custom paper. The loader reads 0 when they are absent.
    if (PaperSize == TPaperSize::Custom) {
        paper["width"] = PaperWidth;
        paper["height"] = PaperHeight;
    }
    QJsonArray bands;
    for (const TReportBand* b : bands_) bands.append(BandToJson(b));
    QJsonArray groups;
    // Each group's header and footer bands are nested inside the group entry, not placed in the
    // top-level bands array.
    for (const TReportGroup* g : groups_)
        groups.append(QJsonObject{{"name", g->Name()},
                                  {"pipeline", g->DataPipeline},
                                  {"field", g->FieldName},
                                  {"header", BandToJson(g->Header())},
                                  {"footer", BandToJson(g->Footer())}});
    QJsonObject root{{"format", kFormat}, {"version", 1}, {"name", Name()}, {"title", Title},
                     {"paper", paper},    {"printIfEmpty", PrintIfEmpty}, {"bands", bands}, {"groups", groups}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Parses and checks the whole template into a new TReport. Only after every step succeeds does it
// clear this report and take over the new report's settings and components. So any Exception from
// parsing, the format or version checks, enum names or item types leaves this report unchanged.
// The component name is never read, and the title changes only when the key is present.
void TReport::LoadFromJson(const QByteArray& json) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // A document that parses but is not an object, such as a bare array, is also rejected here.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw Exception(QStringLiteral("Modelo de relatório inválido: %1.").arg(err.errorString()));
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != kFormat)
        throw Exception(QStringLiteral("Modelo de relatório inválido: formato desconhecido."));
    // A missing version reads as 0 and is reported as unsupported version 0, like any value other
    // than 1.
    if (root.value("version").toInt() != 1)
        throw Exception(QStringLiteral("Modelo de relatório inválido: versão %1 não suportada.").arg(root.value("version").toInt()));

    // Built aside first, so a bad template leaves this report as it was.
    auto built = std::make_unique<TReport>();
    TReport& b = *built;
    const QJsonObject paper = root.value("paper").toObject();
    b.PaperSize = ValueOf(kPapers, paper.value("size"), TPaperSize::A4, "papel");
    b.Orientation = ValueOf(kOrientations, paper.value("orientation"), TPageOrientation::Portrait, "orientação");
    b.PaperWidth = paper.value("width").toDouble(0);
    b.PaperHeight = paper.value("height").toDouble(0);
    const QJsonObject m = paper.value("margins").toObject();
    // Missing margins fall back to this report's current margins, not to the new report's
    // defaults.
    b.MarginLeft = m.value("left").toDouble(MarginLeft);
    b.MarginTop = m.value("top").toDouble(MarginTop);
    b.MarginRight = m.value("right").toDouble(MarginRight);
    b.MarginBottom = m.value("bottom").toDouble(MarginBottom);
    // Root bands are created with height 0, then take their height, items and other properties
    // from their object. An object with no kind becomes a Detail band.
    for (const QJsonValue& v : root.value("bands").toArray()) {
        const QJsonObject o = v.toObject();
        const TBandKind kind = ValueOf(kBandKinds, o.value("kind"), TBandKind::Detail, "faixa");
        if (kind == TBandKind::GroupHeader || kind == TBandKind::GroupFooter)
            throw Exception(QStringLiteral("Modelo de relatório inválido: faixa de grupo fora de um grupo."));
        BandPropsFromJson(b, b.AddBand(kind, 0), o);
    }
    // AddGroup creates the group with its header and footer bands, which are then filled the same
    // way as root bands. Groups are added in array order.
    for (const QJsonValue& v : root.value("groups").toArray()) {
        const QJsonObject o = v.toObject();
        TReportGroup* g = b.AddGroup(o.value("field").toString(), o.value("name").toString());
        g->DataPipeline = o.value("pipeline").toString();
        BandPropsFromJson(b, g->Header(), o.value("header").toObject());
        BandPropsFromJson(b, g->Footer(), o.value("footer").toObject());
    }

    // Loading has fully succeeded at this point. Clear() empties this report, then the paper and
    // margin settings are copied over from the new report.
    Clear();
    PaperSize = b.PaperSize;
    Orientation = b.Orientation;
    PaperWidth = b.PaperWidth;
    PaperHeight = b.PaperHeight;
    MarginLeft = b.MarginLeft;
    MarginTop = b.MarginTop;
    MarginRight = b.MarginRight;
    MarginBottom = b.MarginBottom;
    if (root.contains("title")) Title = root.value("title").toString();
    // A missing printIfEmpty loads as true.
    PrintIfEmpty = root.value("printIfEmpty").toBool(true);
    // Walking a copy keeps the loop independent of any change InsertComponent makes to b's own
    // list. Items and bands also get their report_ back-pointer moved from the temporary report to
    // this one.
    const std::vector<TComponent*> moved = b.ComponentList();
    for (TComponent* c : moved) {
        InsertComponent(c);
        if (auto* item = dynamic_cast<TReportItem*>(c)) item->report_ = this;
        if (auto* band = dynamic_cast<TReportBand*>(c)) band->report_ = this;
    }
    // Moving the vectors hands over the order of bands and groups. b's vectors are then cleared
    // explicitly, because a moved-from vector is only guaranteed valid, not empty, and b is
    // destroyed when built goes out of scope.
    bands_ = std::move(b.bands_);
    groups_ = std::move(b.groups_);
    b.bands_.clear();
    b.groups_.clear();
}

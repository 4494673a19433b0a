/*
 * Lays out a banded report as pages of drawing primitives, then draws those pages into an image, a
 * PDF file or a printer. TReport holds the bands, groups, items and pipelines. Generate runs
 * ReportEngine twice: the first run only counts pages, so that page-count values are correct in
 * the second. The engine walks the main pipeline row by row, finds group breaks by comparing group
 * values as strings, and breaks pages when a body band would cross the footer area. While group
 * footers and the summary print, it points TReport::snapshot_ at the previous row, and FieldValue
 * reads main-pipeline fields from that copy.
 */
#include "platform/print/Report.h"

#include "platform/print/PrintFonts.h"
#include "platform/print/PrintUi.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

// Empty for null. A format applies only to dates (tried first) and numbers; every other value, and
// any value without a format, goes through VarToStr.
QString FormatValue(const Variant& v, const QString& format) {
    if (VarIsNull(v)) return {};
    if (!format.isEmpty()) {
        if (VarIsDate(v)) return FormatDateTime(format, VarToDateTime(v));
        if (VarIsNumeric(v)) return FormatFloat(format, VarToFloat(v));
    }
    return VarToStr(v);
}

// Each distinct requested name is checked against the font database once and the answer is kept
// for the process. The check ignores case, but a match returns the name as it was given, not the
// database's spelling.
QString ResolveFamily(const QString& name) {
    static QHash<QString, QString> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it.value();
    const QString family = QFontDatabase::families().contains(name, Qt::CaseInsensitive) ? name : DefaultReportFontFamily();
    cache.insert(name, family);
    return family;
}

// The font for a device, sized so that painting scaled from report units gives
// the font's size in points.
QFont QtFont(const TReportFont& f, const QPaintDevice* device) {
    QFont q(ResolveFamily(f.Name));
    // Report points are converted for the device's resolution, because RenderPage scales the
    // painter from report units to device pixels. On the 1200 dpi PDF writer a 10 pt font is set
    // to 10*96/1200 = 0.8 pt; the painter's scale of about 12.5 brings it back to 10 pt on paper.
    // The size is at least 1 pt, and the resolution is at least 1 so the division cannot be by
    // zero.
    q.setPointSizeF(std::max(1.0, f.Size) * 96.0 / std::max(1, device->logicalDpiY()));
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    return q;
}

// Text is measured at 96 dots per inch, where one pixel is one report unit.
const QImage& MeasureDevice() {
    // Built once, on first use, by the lambda.
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // 3780 dots per metre is 3780*0.0254, about 96 dots per inch, so QtFont sizes fonts here
        // at their nominal size.
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return img;
}

// Any alignment other than Right or Center maps to left.
int AlignFlags(TReportAlignment a) {
    switch (a) {
    case TReportAlignment::Right: return Qt::AlignRight;
    case TReportAlignment::Center: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

int TextFlags(TReportAlignment a, bool wordWrap) {
    // Text is always top-aligned vertically; it either wraps within the width or stays on one
    // line.
    return AlignFlags(a) | Qt::AlignTop | (wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

QSizeF MeasureText(const TReportFont& font, const QString& text, double width, bool wordWrap) {
    const QImage& dev = MeasureDevice();
    QFontMetricsF fm(QtFont(font, &dev), &dev);
    // Empty text still measures one line high, so a stretching item with no text keeps at least a
    // line's height.
    if (text.isEmpty()) return QSizeF(0, fm.height());
    // Without wrapping, the 1e6 width leaves the line unbroken. With wrapping, the width is at
    // least 1. Alignment is fixed to left because only the size is used.
    QRectF r = fm.boundingRect(QRectF(0, 0, wordWrap ? std::max(1.0, width) : 1e6, 1e6), TextFlags(TReportAlignment::Left, wordWrap), text);
    return r.size();
}

// Page header and footer sit outside the body flow: they never cause a page break and never count
// as body content.
bool IsPageBand(TBandKind k) { return k == TBandKind::PageHeader || k == TBandKind::PageFooter; }

}  // namespace

// ---------------------------------------------------------------- items

TReportItem::TReportItem(TReport* report) : TComponent(report), report_(report) {}

// An explicit DisplayFormat wins; otherwise the pipeline's own format for the field is used.
// FieldValue has already thrown if the pipeline is unknown.
QString TReportDBText::Text() const {
    const Variant v = Report()->FieldValue(DataPipeline, DataField);
    QString fmt = DisplayFormat;
    if (fmt.isEmpty())
        if (TReportPipeline* p = Report()->FindPipeline(DataPipeline)) fmt = p->DisplayFormat(DataField);
    return FormatValue(v, fmt);
}

TReportMemo::TReportMemo(TReport* report) : TReportItem(report) {
    // Memos wrap and grow by default; other items start with both off.
    WordWrap = true;
    Stretch = true;
}

QString TReportMemo::Text() const {
    // Without a DataField the memo prints its fixed Lines.
    if (DataField.isEmpty()) return Lines;
    return VarToStr(Report()->FieldValue(DataPipeline, DataField));
}

QImage TReportImage::CurrentPicture() const {
    // Without a DataField the fixed Picture is used. A null field, or bytes that do not decode,
    // give a null image, and Place then draws nothing for the item.
    if (DataField.isEmpty()) return Picture;
    const Variant v = Report()->FieldValue(DataPipeline, DataField);
    if (VarIsNull(v)) return {};
    return QImage::fromData(v.toByteArray());
}

QString TReportSystemValue::Text() const {
    const TReport* r = Report();
    switch (ValueKind) {
    case TSystemValueKind::PageNumber: return QString::number(r->PageNo());
    case TSystemValueKind::PageCount: return QString::number(r->PageCount());
    case TSystemValueKind::PageNofM: {
        // With the default pattern, page 2 of 5 gives %1 = 2 and %2 = 5. In the first pass
        // PageCount() is still 0, so %2 becomes 0 there.
        const QString f = DisplayFormat.isEmpty() ? QStringLiteral("Página %1 de %2") : DisplayFormat;
        return f.arg(r->PageNo()).arg(r->PageCount());
    }
    case TSystemValueKind::PrintDate:
        // PrintDateTime is taken once in Generate, so every page in both passes shows the same
        // moment.
        return DisplayFormat.isEmpty() ? DateToStr(r->PrintDateTime()) : FormatDateTime(DisplayFormat, r->PrintDateTime());
    case TSystemValueKind::PrintTime:
        return DisplayFormat.isEmpty() ? TimeToStr(r->PrintDateTime()) : FormatDateTime(DisplayFormat, r->PrintDateTime());
    case TSystemValueKind::PrintDateTime:
        return DisplayFormat.isEmpty() ? DateToStr(r->PrintDateTime()) + QLatin1Char(' ') + TimeToStr(r->PrintDateTime())
                                       : FormatDateTime(DisplayFormat, r->PrintDateTime());
    }
    // Reached only for a ValueKind outside the listed cases.
    return {};
}

QString TReportCalc::Text() const {
    if (!DisplayFormat.isEmpty()) return FormatFloat(DisplayFormat, value_);
    return FloatToStr(value_);
}

// ---------------------------------------------------------------- bands and groups

TReportBand::TReportBand(TReport* report, TBandKind kind) : TComponent(report), report_(report), kind_(kind) {}

// Taking the item from its previous band first keeps each item on at most one band.
void TReportBand::Add(TReportItem* item) {
    if (item->band_) item->band_->Remove(item);
    item->band_ = this;
    items_.push_back(item);
}

void TReportBand::Remove(TReportItem* item) {
    // Every occurrence is erased. band_ is cleared only when it points at this band, so removing
    // an item that belongs elsewhere leaves its band untouched.
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    if (item->band_ == this) item->band_ = nullptr;
}

TReportGroup::TReportGroup(TReport* report) : TComponent(report) {}

// Only text primitives with non-empty text are collected; shapes and images are ignored.
QStringList ReportPage::Texts() const {
    std::vector<const ReportPrimitive*> texts;
    for (const ReportPrimitive& p : items)
        if (p.type == ReportPrimitive::Text && !p.text.isEmpty()) texts.push_back(&p);
    // Tops that differ by at most 0.5 units count as one row and are ordered by left; 100.2 and
    // 100.6 share a row. The stable sort keeps placement order for equal positions.
    std::stable_sort(texts.begin(), texts.end(), [](const ReportPrimitive* a, const ReportPrimitive* b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 0.5) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const ReportPrimitive* p : texts) out << p->text;
    return out;
}

// ---------------------------------------------------------------- the engine

class ReportEngine {
public:
    explicit ReportEngine(TReport& r) : r_(r) {}

    // knownPageCount is 0 in the counting pass and the real count in the second pass; system
    // values read it through r_.pageCount_.
    ReportDocument Run(int knownPageCount) {
        r_.pageNo_ = 0;
        r_.detailOnPage_ = 0;
        r_.pageCount_ = knownPageCount;
        doc_.PageSize = r_.PageSize();
        // Every calc owned by the report is collected and zeroed, so totals never carry over from
        // an earlier pass.
        for (TComponent* c : r_.ComponentList())
            if (auto* calc = dynamic_cast<TReportCalc*>(c)) calcs_.push_back(calc);
        for (TReportCalc* c : calcs_) c->value_ = 0;
        // Clears snapshot_ on every exit, exceptions included, so the report never keeps a pointer
        // into this engine's previous_ after Run ends.
        struct SnapshotReset {
            TReport& r;
            ~SnapshotReset() { r.snapshot_ = nullptr; }
        } reset{r_};

        if (r_.BeforePrint) r_.BeforePrint(&r_);
        TReportPipeline* main = r_.DataPipeline;
        if (main) main->First();
        // An empty main pipeline with PrintIfEmpty off gives a document with no pages; AfterPrint
        // still runs.
        if (main && main->Eof() && !r_.PrintIfEmpty) {
            if (r_.AfterPrint) r_.AfterPrint(&r_);
            return std::move(doc_);
        }
        // The title prints once, below the first page's header, because StartPage already placed
        // that header.
        StartPage();
        PrintBand(r_.Band(TBandKind::Title));
        const auto& groups = r_.groups_;
        if (main) {
            std::vector<QString> last(groups.size());
            bool first = true;
            while (!main->Eof()) {
                // The row's values are copied before any band prints, so they are still there as
                // previous_ after the pipeline moves on.
                Snapshot(*main, current_);
                std::vector<QString> values(groups.size());
                for (size_t g = 0; g < groups.size(); ++g)
                    values[g] = VarToStr(r_.FieldValue(groups[g]->DataPipeline, groups[g]->FieldName));
                // groups.size() means no break, so no footer and no header prints for this row.
                size_t from = groups.size();
                if (first) {
                    from = 0;
                } else {
                    // The outermost changed group decides the break, and every group inside it
                    // breaks as well. With groups Region, City: (N,A) then (N,B) gives from = 1,
                    // so only City's footer and header print; (N,A) then (S,A) gives from = 0, so
                    // City's and Region's footers print, then Region's and City's headers.
                    for (size_t g = 0; g < groups.size(); ++g)
                        if (values[g] != last[g]) {
                            from = g;
                            break;
                        }
                    if (from < groups.size()) {
                        // The footers of the groups that ended print the last row's values.
                        r_.snapshot_ = &previous_;
                        // Footers print innermost first; headers then print outermost first.
                        for (size_t g = groups.size(); g-- > from;) PrintBand(groups[g]->Footer());
                        r_.snapshot_ = nullptr;
                    }
                }
                for (size_t g = from; g < groups.size(); ++g) {
                    // The group's calcs are reset before its header prints, so the header sees
                    // zero and the new group's rows start from there.
                    ResetCalcs(groups[g]->Name());
                    PrintBand(groups[g]->Header());
                }
                last = values;
                first = false;
                // Accumulating before the detail prints means the detail shows a running total
                // that includes its own row.
                Accumulate();
                PrintBand(r_.Band(TBandKind::Detail));
                previous_ = current_;
                main->Next();
            }
            // After the last row, the remaining footers and the summary print with the last row's
            // values. With no rows (PrintIfEmpty on) no snapshot is set, and main-pipeline fields
            // read as null because the pipeline is at Eof.
            if (!first) r_.snapshot_ = &previous_;
            for (size_t g = groups.size(); !first && g-- > 0;) PrintBand(groups[g]->Footer());
            PrintBand(r_.Band(TBandKind::Summary));
            r_.snapshot_ = nullptr;
        } else {
            // Without a main pipeline the detail prints once, after a single accumulation; a
            // fieldless Count therefore shows 1.
            Accumulate();
            PrintBand(r_.Band(TBandKind::Detail));
            PrintBand(r_.Band(TBandKind::Summary));
        }
        // Closes the last page with its footer.
        EndPage();
        if (r_.AfterPrint) r_.AfterPrint(&r_);
        return std::move(doc_);
    }

private:
    static void Snapshot(TReportPipeline& p, std::vector<std::pair<QString, Variant>>& out) {
        out.clear();
        for (const QString& f : p.FieldNames()) out.emplace_back(f, p.Value(f));
    }

    // A calc with an empty ResetGroup is never reset during the pass. Names are matched without
    // regard to case.
    void ResetCalcs(const QString& group) {
        for (TReportCalc* c : calcs_)
            if (!c->ResetGroup.isEmpty() && c->ResetGroup.compare(group, Qt::CaseInsensitive) == 0) c->value_ = 0;
    }

    void Accumulate() {
        for (TReportCalc* c : calcs_) {
            // A fieldless Count adds 1 per detail row without reading any pipeline.
            if (c->CalcKind == TCalcKind::Count && c->DataField.isEmpty()) {
                c->value_ += 1;
                continue;
            }
            const Variant v = r_.FieldValue(c->DataPipeline, c->DataField);
            if (VarIsNull(v)) continue;
            // Null values are skipped by both kinds. Count adds 1 per non-null value; Sum adds the
            // value as a float.
            c->value_ += c->CalcKind == TCalcKind::Count ? 1 : VarToFloat(v);
        }
    }

    double FooterHeight() const {
        TReportBand* f = r_.Band(TBandKind::PageFooter);
        // A missing or hidden page footer reserves no space. Visibility is read before the
        // footer's BeforePrint runs.
        return f && f->Visible ? f->Height : 0;
    }

    void StartPage() {
        ++r_.pageNo_;
        r_.detailOnPage_ = 0;
        doc_.Pages.emplace_back();
        y_ = r_.MarginTop;
        // Body bands must end above the footer. On portrait A4 with 10 mm margins and a 24-unit
        // footer: 1122.5 - 37.8 - 24 = 1060.7.
        bodyBottom_ = doc_.PageSize.height() - r_.MarginBottom - FooterHeight();
        bodyEmpty_ = true;
        // Every page, including the first, begins with the page header, placed at the top margin.
        PrintBand(r_.Band(TBandKind::PageHeader));
    }

    void EndPage() { PrintBand(r_.Band(TBandKind::PageFooter)); }

    void PrintBand(TReportBand* band) {
        if (!band || !band->Visible) return;
        if (band->BeforePrint) band->BeforePrint(band);
        // BeforePrint hid the band: it is made visible again for the next print and skipped now,
        // and its AfterPrint does not run.
        if (!band->Visible) {
            band->Visible = true;  // hidden for this print only
            return;
        }
        std::vector<double> heights;
        const double h = Measure(band, heights);
        const TBandKind kind = band->Kind();
        // A body band that would cross bodyBottom_ goes to a new page, with 0.01 units of
        // tolerance. A page that has no body band yet takes the band anyway, so a band taller than
        // the body cannot loop forever on new pages.
        if (!IsPageBand(kind) && y_ + h > bodyBottom_ + 0.01 && !bodyEmpty_) {
            EndPage();
            StartPage();
        }
        // The page footer is pinned to the bottom, whatever y_ is; its top matches the bodyBottom_
        // computed in StartPage.
        const double top = kind == TBandKind::PageFooter ? doc_.PageSize.height() - r_.MarginBottom - FooterHeight() : y_;
        Place(band, top, heights);
        if (kind != TBandKind::PageFooter) y_ += h;
        if (!IsPageBand(kind)) bodyEmpty_ = false;
        // Counted after placement, so a detail's BeforePrint sees how many earlier details are on
        // the page.
        if (kind == TBandKind::Detail) ++r_.detailOnPage_;
        if (band->AfterPrint) band->AfterPrint(band);
    }

    static bool HasText(const TReportItem* item) {
        // Images and shapes are the item kinds without text; they never stretch.
        return !dynamic_cast<const TReportImage*>(item) && !dynamic_cast<const TReportShape*>(item);
    }

    // heights holds one entry per item, hidden ones included, so Place can index it in the same
    // order as Items().
    double Measure(TReportBand* band, std::vector<double>& heights) {
        double h = band->Height;
        for (TReportItem* item : band->Items()) {
            double ih = item->Height;
            if (item->Visible && item->Stretch && HasText(item))
                ih = std::max(ih, MeasureText(item->Font, item->Text(), item->Width, item->WordWrap).height());
            heights.push_back(ih);
            // The band grows to fit its lowest visible item. A 17-unit band with a memo at Top 0
            // that measures 45 units becomes 45 units tall.
            if (item->Visible) h = std::max(h, item->Top + ih);
        }
        return h;
    }

    void Place(TReportBand* band, double top, const std::vector<double>& heights) {
        ReportPage& page = doc_.Pages.back();
        const auto& items = band->Items();
        for (size_t i = 0; i < items.size(); ++i) {
            TReportItem* item = items[i];
            if (!item->Visible) continue;
            ReportPrimitive p;
            // Item positions are relative to the band; the left margin and the band's top turn
            // them into page coordinates.
            p.rect = QRectF(r_.MarginLeft + item->Left, top + item->Top, item->Width, heights[i]);
            p.transparent = item->Transparent;
            p.background = item->Color;
            if (auto* shape = dynamic_cast<TReportShape*>(item)) {
                p.type = ReportPrimitive::Shape;
                p.shape = shape->Shape;
                p.penWidth = shape->PenWidth;
                p.pen = shape->PenColor;
                p.brush = shape->BrushColor;
            } else if (auto* image = dynamic_cast<TReportImage*>(item)) {
                p.type = ReportPrimitive::Image;
                p.image = image->CurrentPicture();
                p.keepAspect = image->KeepAspect;
                p.stretchImage = image->StretchPicture;
                // An item without a picture leaves no primitive on the page.
                if (p.image.isNull()) continue;
            } else {
                p.type = ReportPrimitive::Text;
                p.text = item->Text();
                p.font = item->Font;
                p.alignment = item->Alignment;
                p.wordWrap = item->WordWrap;
                // AutoSize on a single-line item shrinks or widens the box to the text, keeping
                // the edge its alignment anchors. A right-aligned item at Left 100, Width 200,
                // whose text is 50 wide, is placed at MarginLeft+250 with width 50.
                if (item->AutoSize && !item->WordWrap) {
                    const double w = MeasureText(item->Font, p.text, 0, false).width();
                    // setLeft moves only the left edge; the setWidth that follows restores the
                    // right edge to the anchored position.
                    if (item->Alignment == TReportAlignment::Right) p.rect.setLeft(p.rect.right() - w);
                    else if (item->Alignment == TReportAlignment::Center) p.rect.setLeft(p.rect.center().x() - w / 2);
                    p.rect.setWidth(w);
                }
            }
            page.items.push_back(std::move(p));
        }
    }

    TReport& r_;
    ReportDocument doc_;
    std::vector<TReportCalc*> calcs_;
    // Field values of the row being printed and of the one before it; snapshot_ points at
    // previous_ while footers and the summary print.
    std::vector<std::pair<QString, Variant>> current_, previous_;
    double y_ = 0;
    double bodyBottom_ = 0;
    // True until a body band is placed on the current page; page bands do not clear it.
    bool bodyEmpty_ = true;
};

// ---------------------------------------------------------------- rendering

void ReportDocument::RenderPage(int index, QPainter& painter, QPaintDevice* device) const {
    // at() throws std::out_of_range for an index outside the pages.
    const ReportPage& page = Pages.at(size_t(index));
    // The page fills the whole device: on a 100 % image 794 pixels wide, sx is 794/793.7, about 1.
    const double sx = device->width() / PageSize.width();
    const double sy = device->height() / PageSize.height();
    painter.save();
    painter.scale(sx, sy);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const ReportPrimitive& p : page.items) {
        switch (p.type) {
        case ReportPrimitive::Text:
            if (!p.transparent) painter.fillRect(p.rect, p.background);
            // The font is sized for this device's resolution so that, under the scale above, it
            // keeps its size in points.
            painter.setFont(QtFont(p.font, device));
            painter.setPen(p.font.Color);
            painter.drawText(p.rect, TextFlags(p.alignment, p.wordWrap), p.text);
            break;
        case ReportPrimitive::Shape: {
            // The pen width is in report units because the painter is already scaled.
            if (p.penWidth > 0) painter.setPen(QPen(p.pen, p.penWidth));
            else painter.setPen(Qt::NoPen);
            // A fully transparent brush colour means no fill at all.
            painter.setBrush(p.brush.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(p.brush));
            switch (p.shape) {
            case TShapeKind::Rectangle: painter.drawRect(p.rect); break;
            case TShapeKind::RoundRect: painter.drawRoundedRect(p.rect, 8, 8); break;
            case TShapeKind::Ellipse: painter.drawEllipse(p.rect); break;
            // Lines are drawn along the box's top edge or its left edge, so a line's Height or
            // Width only sets its box.
            case TShapeKind::HorizontalLine: painter.drawLine(p.rect.topLeft(), p.rect.topRight()); break;
            case TShapeKind::VerticalLine: painter.drawLine(p.rect.topLeft(), p.rect.bottomLeft()); break;
            }
            break;
        }
        case ReportPrimitive::Image: {
            QRectF target = p.rect;
            // Without stretching, the image's top-left part is drawn at one pixel per report unit
            // and cropped to the box.
            if (!p.stretchImage) {
                target.setSize(QSizeF(std::min(p.rect.width(), double(p.image.width())), std::min(p.rect.height(), double(p.image.height()))));
                painter.drawImage(target, p.image, QRectF(0, 0, target.width(), target.height()));
                break;
            }
            // With KeepAspect, the image fits inside the box, anchored at its top-left corner;
            // otherwise it fills the box.
            if (p.keepAspect) {
                QSizeF s = QSizeF(p.image.size()).scaled(p.rect.size(), Qt::KeepAspectRatio);
                target = QRectF(p.rect.topLeft(), s);
            }
            painter.drawImage(target, p.image);
            break;
        }
        }
    }
    painter.restore();
}

QImage ReportDocument::PageImage(int index, double zoomPercent) const {
    RequireGuiForPrinting();
    // Zoom is at least 1 %. Portrait A4 at 50 % gives a 397 x 561 image, and each side is at least
    // one pixel.
    const double z = std::max(1.0, zoomPercent) / 100.0;
    QImage img(std::max(1, int(std::lround(PageSize.width() * z))), std::max(1, int(std::lround(PageSize.height() * z))),
               QImage::Format_RGB32);
    // Setting the resolution to 96 dpi times the zoom (about 192 dpi at 200 %) lets QtFont's
    // device-dpi sizing scale text along with the page.
    img.setDotsPerMeterX(int(std::lround(3780 * z)));
    img.setDotsPerMeterY(int(std::lround(3780 * z)));
    // Format_RGB32 images start uninitialised, so the page is painted white first.
    img.fill(Qt::white);
    QPainter painter(&img);
    RenderPage(index, painter, &img);
    return img;
}

namespace {

QPageLayout LayoutFor(QSizeF pageUnits) {
    // QPageSize is given the page's sides in portrait order, and the orientation comes from the
    // longer side. A landscape A4 of 1122.5 x 793.7 units becomes 210 x 297 mm, Landscape.
    const bool landscape = pageUnits.width() > pageUnits.height();
    const QSizeF portraitMm(std::min(pageUnits.width(), pageUnits.height()) / kReportUnitsPerMm,
                            std::max(pageUnits.width(), pageUnits.height()) / kReportUnitsPerMm);
    // Zero margins, because the report places its own margins inside the page.
    return QPageLayout(QPageSize(portraitMm, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

void ReportDocument::WritePdf(const QString& fileName, const QString& title) const {
    RequireGuiForPrinting();
    QPdfWriter writer(fileName);
    // Output is at 1200 dpi; RenderPage scales from report units by the device's size.
    writer.setResolution(1200);
    writer.setPageLayout(LayoutFor(PageSize));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("orvex"));
    QPainter painter;
    if (!painter.begin(&writer)) throw Exception(QStringLiteral("Não foi possível criar o arquivo PDF \"%1\".").arg(fileName));
    for (int i = 0; i < PageCount(); ++i) {
        // QPdfWriter starts with one page, so a new page is added only before the second and later
        // pages.
        if (i > 0) writer.newPage();
        RenderPage(i, painter, &writer);
    }
    if (!painter.end()) throw Exception(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\".").arg(fileName));
}

void ReportDocument::Print(QPrinter& printer) const {
    RequireGuiForPrinting();
    // Full-page mode puts the painter's origin at the paper's corner, so the report's own margins
    // are the only margins.
    printer.setFullPage(true);
    printer.setPageLayout(LayoutFor(PageSize));
    QPainter painter;
    if (!painter.begin(&printer)) throw Exception(QStringLiteral("Não foi possível iniciar a impressão."));
    for (int i = 0; i < PageCount(); ++i) {
        if (i > 0) printer.newPage();
        RenderPage(i, painter, &printer);
    }
    painter.end();
}

// ---------------------------------------------------------------- preview

void TReportPreview::GoToPage(int page) {
    // Without pages the current page is 0; otherwise it is clamped to 1..PageCount().
    if (PageCount() == 0) {
        page_ = 0;
        return;
    }
    page_ = std::clamp(page, 1, PageCount());
}

// Zoom is kept between 5 % and 800 %.
void TReportPreview::SetZoom(double percent) { zoom_ = std::clamp(percent, 5.0, 800.0); }

void TReportPreview::ZoomToPageWidth(int viewportWidth) {
    // A viewport 800 wide and a page 793.7 units wide give about 100.8 %.
    if (doc_.PageSize.width() > 0) SetZoom(100.0 * viewportWidth / doc_.PageSize.width());
}

void TReportPreview::ZoomToWholePage(int viewportWidth, int viewportHeight) {
    if (doc_.PageSize.width() <= 0 || doc_.PageSize.height() <= 0) return;
    // The smaller of the two ratios keeps the whole page visible.
    SetZoom(100.0 * std::min(viewportWidth / doc_.PageSize.width(), viewportHeight / doc_.PageSize.height()));
}

QImage TReportPreview::PageImage(int page) const {
    // Pages are 1-based here; a page out of range, including page 0 with no pages, gives a null
    // image.
    if (page < 1 || page > PageCount()) return {};
    return doc_.PageImage(page - 1, zoom_);
}

QImage TReportPreview::CurrentImage() const { return PageImage(page_); }

// ---------------------------------------------------------------- TReport

TReport::TReport(TComponent* owner) : TComponent(owner) {}

TReport::~TReport() { Clear(); }

void TReport::AddPipeline(TReportPipeline* pipeline) {
    // Null and duplicate pipelines are ignored.
    if (pipeline && std::find(pipelines_.begin(), pipelines_.end(), pipeline) == pipelines_.end()) pipelines_.push_back(pipeline);
}

void TReport::RemovePipeline(TReportPipeline* pipeline) {
    pipelines_.erase(std::remove(pipelines_.begin(), pipelines_.end(), pipeline), pipelines_.end());
    // Removing the main pipeline also unsets DataPipeline.
    if (DataPipeline == pipeline) DataPipeline = nullptr;
}

TReportPipeline* TReport::FindPipeline(const QString& name) const {
    // The main pipeline is tried first, even if it was never added with AddPipeline.
    if (name.isEmpty()) return DataPipeline;
    if (DataPipeline && DataPipeline->Name.compare(name, Qt::CaseInsensitive) == 0) return DataPipeline;
    for (TReportPipeline* p : pipelines_)
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0) return p;
    return nullptr;
}

Variant TReport::FieldValue(const QString& pipeline, const QString& field) const {
    TReportPipeline* p = FindPipeline(pipeline);
    if (!p) throw Exception(QStringLiteral("Relatório \"%1\": fonte de dados \"%2\" não encontrada.").arg(Name(), pipeline));
    // During footers and the summary, main-pipeline fields come from the copied row, with names
    // matched regardless of case. Other pipelines still give their current row.
    if (snapshot_ && p == DataPipeline) {
        for (const auto& [name, value] : *snapshot_)
            if (name.compare(field, Qt::CaseInsensitive) == 0) return value;
        throw Exception(QStringLiteral("Campo \"%1\" não encontrado em \"%2\".").arg(field, p->Name));
    }
    // A pipeline at Eof reads as null, which texts show as empty.
    if (p->Eof()) return Variant();
    return p->Value(field);
}

TReportBand* TReport::AddBand(TBandKind kind, double height, const QString& name) {
    // Group bands belong to their group and are created only by AddGroup.
    if (kind == TBandKind::GroupHeader || kind == TBandKind::GroupFooter)
        throw Exception(QStringLiteral("Faixas de grupo são criadas com o grupo."));
    auto* band = new TReportBand(this, kind);
    band->Height = height;
    if (!name.isEmpty()) band->SetName(name);
    // Several bands of one kind may be added, but Band() and the engine use only the first.
    bands_.push_back(band);
    return band;
}

TReportGroup* TReport::AddGroup(const QString& fieldName, const QString& name) {
    auto* g = new TReportGroup(this);
    g->FieldName = fieldName;
    // Default names are Group1, Group2 and so on; a calc's ResetGroup must match this name.
    g->SetName(name.isEmpty() ? QStringLiteral("Group%1").arg(groups_.size() + 1) : name);
    g->header_ = new TReportBand(this, TBandKind::GroupHeader);
    g->footer_ = new TReportBand(this, TBandKind::GroupFooter);
    g->header_->group_ = g;
    g->footer_->group_ = g;
    // Group bands start at height 0, so a group band without items takes no space.
    g->header_->Height = 0;
    g->footer_->Height = 0;
    groups_.push_back(g);
    return g;
}

// Searches only bands_, so group headers and footers are never found here.
TReportBand* TReport::Band(TBandKind kind) const {
    for (TReportBand* b : bands_)
        if (b->Kind() == kind) return b;
    return nullptr;
}

void TReport::Clear() {
    // Bands, groups and items are collected first and then deleted in reverse order of the list.
    // Pipelines and other owned components stay.
    std::vector<TComponent*> doomed;
    for (TComponent* c : ComponentList())
        if (dynamic_cast<TReportItem*>(c) || dynamic_cast<TReportBand*>(c) || dynamic_cast<TReportGroup*>(c)) doomed.push_back(c);
    bands_.clear();
    groups_.clear();
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) delete *it;
}

QSizeF TReport::PageSize() const {
    QSizeF s;
    switch (PaperSize) {
    // A4 is 210 x 297 mm at 96/25.4 units per mm, about 793.7 x 1122.5. Letter is 816 x 1056
    // units.
    case TPaperSize::A4: s = QSizeF(210 * kReportUnitsPerMm, 297 * kReportUnitsPerMm); break;
    case TPaperSize::Letter: s = QSizeF(8.5 * 96, 11 * 96); break;
    case TPaperSize::Legal: s = QSizeF(8.5 * 96, 14 * 96); break;
    // Custom sides are taken as portrait and transposed below for landscape, like the fixed sizes.
    case TPaperSize::Custom: s = QSizeF(PaperWidth, PaperHeight); break;
    }
    if (Orientation == TPageOrientation::Landscape) s.transpose();
    return s;
}

ReportDocument TReport::Generate() {
    // Taken once, so both passes print the same date and time.
    printTime_ = Now();
    // The first pass counts the pages; the second prints with the count known.
    ReportEngine first(*this);
    // The first document is discarded after counting. Report and band events run in both passes.
    const int pages = first.Run(0).PageCount();
    ReportEngine second(*this);
    ReportDocument doc = second.Run(pages);
    pageCount_ = doc.PageCount();
    return doc;
}

void TReport::PrintToPdf(const QString& fileName) {
    // An empty file name throws before anything is generated.
    if (fileName.isEmpty()) throw Exception(QStringLiteral("Arquivo PDF do relatório não informado."));
    Generate().WritePdf(fileName, Title);
}

void TReport::PrintToPrinter(QPrinter& printer) {
    // An untitled report uses its Name as the document name.
    printer.setDocName(Title.isEmpty() ? Name() : Title);
    Generate().Print(printer);
}

void TReport::Print() {
    // Matching ignores case and surrounding spaces; any other value goes to the preview.
    const QString device = DeviceType.trimmed();
    if (device.compare(QLatin1String("PDFFile"), Qt::CaseInsensitive) == 0) {
        PrintToPdf(FileName);
    } else if (device.compare(QLatin1String("Printer"), Qt::CaseInsensitive) == 0) {
        QPrinter printer(QPrinter::HighResolution);
        // Cancelling the dialog returns without printing anything.
        if (ShowPrintDialog && !CurrentPrintUi().PrintDialog(printer)) return;
        PrintToPrinter(printer);
    } else {
        TReportPreview preview = Preview();
        // The document shown in the preview is the one printed; it is not generated again. Closing
        // the preview or cancelling the dialog prints nothing.
        if (!CurrentPrintUi().PreviewReport(preview)) return;
        QPrinter printer(QPrinter::HighResolution);
        if (!CurrentPrintUi().PrintDialog(printer)) return;
        printer.setDocName(Title.isEmpty() ? Name() : Title);
        preview.Document().Print(printer);
    }
}

// ---------------------------------------------------------------- listing

TReport* CreateListingReport(TComponent* owner, TReportPipeline* data, const std::vector<TReportColumn>& columns,
                             const QString& title) {
    auto* r = new TReport(owner);
    r->DataPipeline = data;
    r->Title = title;
    r->PrintIfEmpty = false;
    // Gap of 10 units between columns.
    const double gap = 10;
    double needed = 1;
    for (const TReportColumn& c : columns) needed += c.Width + gap;
    // needed starts at the 1-unit left offset, and the last column has no gap after it. With
    // columns 300, 300, 200: 1 + 310 + 310 + 210 - 10 = 821, more than the 718.1 units of portrait
    // A4, so the page becomes landscape (1046.9 units wide).
    if (needed - gap > r->PageSize().width() - r->MarginLeft - r->MarginRight) r->Orientation = TPageOrientation::Landscape;
    // Computed after the orientation is chosen, so it is the width of the final page.
    const double bandWidth = r->PageSize().width() - r->MarginLeft - r->MarginRight;

    // 58 units hold the 26-unit title, the line at 30, and the column heads at 36 with their
    // default height of 17.
    TReportBand* header = r->AddBand(TBandKind::PageHeader, 58, QStringLiteral("PageHeader"));
    auto* t = r->AddItem<TReportLabel>(header, QStringLiteral("Titulo"));
    t->Caption = title;
    t->Font.Size = 14;
    t->Font.Bold = true;
    t->Left = 0;
    t->Top = 0;
    t->Width = bandWidth;
    t->Height = 26;
    auto* line = r->AddItem<TReportShape>(header, QStringLiteral("LinhaTitulo"));
    line->Shape = TShapeKind::HorizontalLine;
    line->Left = 0;
    line->Top = 30;
    line->Width = bandWidth;
    line->Height = 1;
    TReportBand* detail = r->AddBand(TBandKind::Detail, 17, QStringLiteral("Detail"));
    double left = 1;
    int n = 0;
    for (const TReportColumn& c : columns) {
        // n counts only the columns placed, so the item names stay consecutive.
        if (left + c.Width > bandWidth) continue;  // does not fit: left out, narrower ones may follow
        ++n;
        auto* head = r->AddItem<TReportLabel>(header, QStringLiteral("Cabecalho%1").arg(n));
        // The column's caption is used if it has one; otherwise the pipeline's display label for
        // the field, or the field name when there is no pipeline.
        head->Caption = c.Caption.isEmpty() ? (data ? data->DisplayLabel(c.FieldName) : c.FieldName) : c.Caption;
        head->Font.Bold = true;
        head->Alignment = c.Alignment;
        head->Left = left;
        head->Top = 36;
        head->Width = c.Width;
        auto* text = r->AddItem<TReportDBText>(detail, QStringLiteral("Campo%1").arg(n));
        text->DataField = c.FieldName;
        text->DisplayFormat = c.DisplayFormat;
        text->Alignment = c.Alignment;
        text->Left = left;
        text->Top = 0;
        text->Width = c.Width;
        left += c.Width + gap;
    }
    // 24 units hold the line at the top and the 17-unit texts at 4.
    TReportBand* footer = r->AddBand(TBandKind::PageFooter, 24, QStringLiteral("PageFooter"));
    auto* footLine = r->AddItem<TReportShape>(footer, QStringLiteral("LinhaRodape"));
    footLine->Shape = TShapeKind::HorizontalLine;
    footLine->Left = 0;
    footLine->Width = bandWidth;
    footLine->Height = 1;
    auto* date = r->AddItem<TReportSystemValue>(footer, QStringLiteral("Emissao"));
    date->ValueKind = TSystemValueKind::PrintDateTime;
    // A FormatDateTime pattern; text in single quotes prints as written.
    date->DisplayFormat = QStringLiteral("'Emissão: 'dd/mm/yyyy hh:nn");
    date->Left = 0;
    date->Top = 4;
    date->Width = 250;
    auto* page = r->AddItem<TReportSystemValue>(footer, QStringLiteral("Pagina"));
    page->ValueKind = TSystemValueKind::PageNofM;
    page->Alignment = TReportAlignment::Right;
    // The page number's right edge lines up with the band's right edge.
    page->Left = bandWidth - 200;
    page->Top = 4;
    page->Width = 200;
    return r;
}

#pragma once
// Banded reports: a title, page header and footer, detail, group headers and
// footers, and a summary, each holding printable items (labels, data fields,
// memos that grow, images, lines and shapes, system values, sums and counts).
// A report reads its rows from pipelines, is generated in two passes (so the
// page count is known while printing) and renders through QPainter to the
// preview, a printer or a PDF file. Templates load from and save to our own
// JSON format.
//
// Positions and sizes are in report units: 1/96 inch (screen pixels), so an A4
// page in portrait is about 794 x 1123 units.
#include "platform/print/Pipeline.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;
class TReport;
class TReportBand;
class TReportGroup;

enum class TBandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
enum class TReportAlignment { Left, Right, Center };
enum class TPaperSize { A4, Letter, Legal, Custom };
enum class TPageOrientation { Portrait, Landscape };
enum class TSystemValueKind { PageNumber, PageCount, PageNofM, PrintDate, PrintTime, PrintDateTime };
enum class TCalcKind { Sum, Count };
enum class TShapeKind { Rectangle, RoundRect, Ellipse, HorizontalLine, VerticalLine };

constexpr double kReportUnitsPerMm = 96.0 / 25.4;

struct TReportFont {
    QString Name = QStringLiteral("Arial");  // a family the machine lacks falls back to DejaVu Sans
    double Size = 10;                        // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor Color = Qt::black;
};

// A printable item of a band. Items are owned by the report (so the report
// finds them by name) and placed on one band.
class TReportItem : public TComponent {
    ORVEX_CLASS(TReportItem, TComponent)
public:
    explicit TReportItem(TReport* report);
    TReportBand* Band() const { return band_; }
    TReport* Report() const { return report_; }

    double Left = 0, Top = 0, Width = 100, Height = 17;
    bool Visible = true;
    TReportFont Font;
    TReportAlignment Alignment = TReportAlignment::Left;
    bool AutoSize = false;  // a single-line text takes its text's width
    bool WordWrap = false;  // text breaks into lines inside the width
    bool Stretch = false;   // the item grows downwards with its text, and its band with it
    bool Transparent = true;
    QColor Color = Qt::white;  // background when not transparent

    // The item's kind in templates ("label", "dbtext", ...).
    virtual QString Kind() const = 0;
    // The text to print now ("" for items without text).
    virtual QString Text() const { return {}; }

private:
    friend class TReportBand;
    friend class TReport;
    TReport* report_;
    TReportBand* band_ = nullptr;
};

class TReportLabel : public TReportItem {
    ORVEX_CLASS(TReportLabel, TReportItem)
public:
    using TReportItem::TReportItem;
    QString Caption;
    QString Kind() const override { return QStringLiteral("label"); }
    QString Text() const override { return Caption; }
};

// A field's value from a pipeline ("" = the report's main pipeline).
class TReportDBText : public TReportItem {
    ORVEX_CLASS(TReportDBText, TReportItem)
public:
    using TReportItem::TReportItem;
    QString DataPipeline;
    QString DataField;
    QString DisplayFormat;  // FormatFloat / FormatDateTime; empty: the pipeline's, else the module's formats
    QString Kind() const override { return QStringLiteral("dbtext"); }
    QString Text() const override;
};

// Text of several lines that grows with its contents. With a DataField it
// prints that field's text, else its own Lines.
class TReportMemo : public TReportItem {
    ORVEX_CLASS(TReportMemo, TReportItem)
public:
    explicit TReportMemo(TReport* report);
    QString Lines;
    QString DataPipeline;
    QString DataField;
    QString Kind() const override { return QStringLiteral("memo"); }
    QString Text() const override;
};

class TReportImage : public TReportItem {
    ORVEX_CLASS(TReportImage, TReportItem)
public:
    using TReportItem::TReportItem;
    QImage Picture;
    bool StretchPicture = true;  // scaled into the box
    bool KeepAspect = true;
    QString DataPipeline;        // with a DataField the picture comes from the row (image bytes)
    QString DataField;
    QString Kind() const override { return QStringLiteral("image"); }
    QImage CurrentPicture() const;
};

class TReportShape : public TReportItem {
    ORVEX_CLASS(TReportShape, TReportItem)
public:
    using TReportItem::TReportItem;
    TShapeKind Shape = TShapeKind::Rectangle;
    double PenWidth = 1;
    QColor PenColor = Qt::black;
    QColor BrushColor = Qt::transparent;
    QString Kind() const override { return QStringLiteral("shape"); }
};

// Page number, page count, "Página 1 de 3", print date and time.
class TReportSystemValue : public TReportItem {
    ORVEX_CLASS(TReportSystemValue, TReportItem)
public:
    using TReportItem::TReportItem;
    TSystemValueKind ValueKind = TSystemValueKind::PageNumber;
    // For dates and times: a FormatDateTime pattern. For PageNofM: the text
    // with %1 for the page and %2 for the count (default "Página %1 de %2").
    QString DisplayFormat;
    QString Kind() const override { return QStringLiteral("system"); }
    QString Text() const override;
};

// A running sum or count of a field over the detail rows, reset at the start
// of each group of ResetGroup (empty: over the whole report).
class TReportCalc : public TReportItem {
    ORVEX_CLASS(TReportCalc, TReportItem)
public:
    using TReportItem::TReportItem;
    TCalcKind CalcKind = TCalcKind::Sum;
    QString DataPipeline;
    QString DataField;    // Count without a field counts rows; with one, its non-null values
    QString DisplayFormat;
    QString ResetGroup;   // the group's name
    QString Kind() const override { return QStringLiteral("calc"); }
    QString Text() const override;
    double Value() const { return value_; }

private:
    friend class ReportEngine;
    double value_ = 0;
};

class TReportBand : public TComponent {
    ORVEX_CLASS(TReportBand, TComponent)
public:
    TReportBand(TReport* report, TBandKind kind);
    TBandKind Kind() const { return kind_; }
    TReport* Report() const { return report_; }
    TReportGroup* Group() const { return group_; }  // for group headers and footers
    double Height = 20;
    bool Visible = true;
    // Sender is the band. BeforePrint may set Visible to false to leave the
    // band out of this one print; it is visible again afterwards.
    TNotifyEvent BeforePrint;
    TNotifyEvent AfterPrint;
    const std::vector<TReportItem*>& Items() const { return items_; }
    void Add(TReportItem* item);
    void Remove(TReportItem* item);

private:
    friend class TReport;
    friend class TReportGroup;
    TReport* report_;
    TBandKind kind_;
    TReportGroup* group_ = nullptr;
    std::vector<TReportItem*> items_;
};

// Rows with the same value of the field form a group, framed by the group's
// header and footer.
class TReportGroup : public TComponent {
    ORVEX_CLASS(TReportGroup, TComponent)
public:
    explicit TReportGroup(TReport* report);
    QString DataPipeline;  // "" = the main pipeline
    QString FieldName;
    TReportBand* Header() const { return header_; }
    TReportBand* Footer() const { return footer_; }

private:
    friend class TReport;
    TReportBand* header_ = nullptr;
    TReportBand* footer_ = nullptr;
};

// One generated page: what to draw, in report units from the page's corner.
struct ReportPrimitive {
    enum Type { Text, Shape, Image } type = Text;
    QRectF rect;
    QString text;
    TReportFont font;
    TReportAlignment alignment = TReportAlignment::Left;
    bool wordWrap = false;
    bool transparent = true;
    QColor background = Qt::white;
    TShapeKind shape = TShapeKind::Rectangle;
    double penWidth = 1;
    QColor pen = Qt::black;
    QColor brush = Qt::transparent;
    QImage image;
    bool keepAspect = true;
    bool stretchImage = true;
};

struct ReportPage {
    std::vector<ReportPrimitive> items;
    // The texts of the page, top to bottom then left to right (for checks and search).
    QStringList Texts() const;
};

class ReportDocument {
public:
    QSizeF PageSize;  // report units
    std::vector<ReportPage> Pages;
    int PageCount() const { return int(Pages.size()); }
    // Draws a page on a painter whose device has the given resolution.
    void RenderPage(int index, QPainter& painter, QPaintDevice* device) const;
    // The page as an image; zoom in per cent (100 = 96 dots per inch).
    QImage PageImage(int index, double zoomPercent = 100) const;
    void WritePdf(const QString& fileName, const QString& title = {}) const;
    void Print(QPrinter& printer) const;
};

// Generated pages for a preview form: navigation and zoom; the form shows CurrentImage().
class TReportPreview {
public:
    explicit TReportPreview(ReportDocument document) : doc_(std::move(document)) {}
    const ReportDocument& Document() const { return doc_; }
    int PageCount() const { return doc_.PageCount(); }
    int CurrentPage() const { return page_; }  // 1-based; 0 without pages
    void GoToPage(int page);                    // clamped to the pages
    void First() { GoToPage(1); }
    void Prior() { GoToPage(page_ - 1); }
    void Next() { GoToPage(page_ + 1); }
    void Last() { GoToPage(PageCount()); }
    double Zoom() const { return zoom_; }       // per cent
    void SetZoom(double percent);
    void ZoomToPageWidth(int viewportWidth);    // the page's width fills the viewport
    void ZoomToWholePage(int viewportWidth, int viewportHeight);
    QImage CurrentImage() const;
    QImage PageImage(int page) const;           // 1-based, at the current zoom

private:
    ReportDocument doc_;
    int page_ = doc_.PageCount() > 0 ? 1 : 0;
    double zoom_ = 100;
};

class TReport : public TComponent {
    ORVEX_CLASS(TReport, TComponent)
public:
    explicit TReport(TComponent* owner = nullptr);
    ~TReport() override;

    TPaperSize PaperSize = TPaperSize::A4;
    double PaperWidth = 0, PaperHeight = 0;  // report units, for Custom (portrait sides)
    TPageOrientation Orientation = TPageOrientation::Portrait;
    double MarginLeft = 10 * kReportUnitsPerMm, MarginTop = 10 * kReportUnitsPerMm;
    double MarginRight = 10 * kReportUnitsPerMm, MarginBottom = 10 * kReportUnitsPerMm;
    QString Title;  // the document's name in PDFs and print queues
    bool PrintIfEmpty = true;  // false: a main pipeline without rows gives no pages

    // Where Print() sends the report: "Screen" (the preview), "Printer" or "PDFFile".
    QString DeviceType = QStringLiteral("Screen");
    QString FileName;             // for "PDFFile"
    bool ShowPrintDialog = true;  // for "Printer"

    // The main pipeline and the named ones the items refer to (not owned).
    TReportPipeline* DataPipeline = nullptr;
    void AddPipeline(TReportPipeline* pipeline);
    void RemovePipeline(TReportPipeline* pipeline);
    // By name, case-insensitive; "" gives the main pipeline. nullptr when unknown.
    TReportPipeline* FindPipeline(const QString& name) const;

    TNotifyEvent BeforePrint;  // once per generation pass, before the first band
    TNotifyEvent AfterPrint;

    // Building. Bands and items are owned by the report.
    TReportBand* AddBand(TBandKind kind, double height, const QString& name = {});
    TReportGroup* AddGroup(const QString& fieldName, const QString& name = {});
    template <class T> T* AddItem(TReportBand* band, const QString& name = {}) {
        T* item = new T(this);
        if (!name.isEmpty()) item->SetName(name);
        band->Add(item);
        return item;
    }
    // The band of a kind that is not a group band (nullptr when absent).
    TReportBand* Band(TBandKind kind) const;
    const std::vector<TReportBand*>& Bands() const { return bands_; }
    const std::vector<TReportGroup*>& Groups() const { return groups_; }
    void Clear();  // removes every band, group and item

    QSizeF PageSize() const;  // report units, orientation applied

    // While generating (events read these).
    int PageNo() const { return pageNo_; }
    int PageCount() const { return pageCount_; }        // known in the second pass
    int DetailCountOnPage() const { return detailOnPage_; }  // detail bands printed on the current page
    TDateTime PrintDateTime() const { return printTime_; }

    // Two passes over the data; report and band events run in both.
    ReportDocument Generate();
    TReportPreview Preview() { return TReportPreview(Generate()); }
    void PrintToPdf(const QString& fileName);
    void PrintToPrinter(QPrinter& printer);
    // By DeviceType: the preview (printing when the person asks), the printer
    // (after the print dialog when ShowPrintDialog), or the PDF file FileName.
    void Print();

    // Templates: paper, bands, groups and items with their properties. Events
    // and pipelines are code and stay as they are, and so does the report's
    // own Name. Loading replaces the bands, groups and items (attach band
    // events after loading); a malformed template throws Exception and leaves
    // the report as it was.
    QByteArray SaveToJson() const;
    void LoadFromJson(const QByteArray& json);

private:
    friend class ReportEngine;
    friend class TReportBand;
    std::vector<TReportBand*> bands_;
    std::vector<TReportGroup*> groups_;
    std::vector<TReportPipeline*> pipelines_;
    int pageNo_ = 0;
    int pageCount_ = 0;
    int detailOnPage_ = 0;
    TDateTime printTime_ = 0;
    // Row values of the main pipeline that footers print after the row moved on.
    const std::vector<std::pair<QString, Variant>>* snapshot_ = nullptr;

public:
    // Reads a field for an item: the snapshot for the main pipeline while a
    // footer prints, else the pipeline's current row. Throws Exception for an
    // unknown pipeline or field.
    Variant FieldValue(const QString& pipeline, const QString& field) const;
};

// A listing built in code: column heads and the report title in the page
// header, one detail line per row, the print date and "Página n de m" in the
// page footer. The page turns landscape when the columns do not fit portrait;
// columns that still do not fit are left out.
struct TReportColumn {
    QString FieldName;
    QString Caption;
    double Width = 100;  // report units
    QString DisplayFormat;
    TReportAlignment Alignment = TReportAlignment::Left;
};
TReport* CreateListingReport(TComponent* owner, TReportPipeline* data, const std::vector<TReportColumn>& columns,
                             const QString& title);

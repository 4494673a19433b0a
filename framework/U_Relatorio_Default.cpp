/*
 * Builds the report frame both listing families share. The constructor sets A4 portrait with no
 * output for an empty report, then adds a page header (logo, right-aligned title, rule) and a page
 * footer (rule, system name, issue date and time, page number), sizing the full-width items from
 * BandWidth. CarregaLogotipo loads the logo and TF_Relatorio_Default calls it from the report's
 * BeforePrint. Visualiza sends the report to the screen.
 */
#include "framework/U_Relatorio_Default.h"

#include "framework/FuncoesBanco.h"

#include <QImage>

TRelatorioPadrao::TRelatorioPadrao(TComponent* owner) : TReport(owner) {
    PaperSize = TPaperSize::A4;
    Orientation = TPageOrientation::Portrait;
    PrintIfEmpty = false;
    // Taken after paper size and orientation are set, since BandWidth derives from the page size.
    const double width = BandWidth();

    QRBand2 = AddBand(TBandKind::PageHeader, 56, QStringLiteral("QRBand2"));
    QRImage1 = AddItem<TReportImage>(QRBand2, QStringLiteral("QRImage1"));
    QRImage1->Left = 0;
    QRImage1->Top = 0;
    QRImage1->Width = 150;
    QRImage1->Height = 46;
    QRImage1->StretchPicture = true;
    QRLabel1 = AddItem<TReportLabel>(QRBand2, QStringLiteral("QRLabel1"));
    QRLabel1->Caption = QStringLiteral("Título do Relatório");
    QRLabel1->Font.Size = 14;
    QRLabel1->Alignment = TReportAlignment::Right;
    QRLabel1->Left = 160;
    QRLabel1->Top = 8;
    // The title starts 10 units after the 150-wide logo and runs to the right margin: with the
    // 718-unit A4 width it spans 160 to 718, 558 wide.
    QRLabel1->Width = width - 160;
    QRLabel1->Height = 24;
    QRLabel1->WordWrap = true;
    QRLabel1->Stretch = true;
    QRShape1 = AddItem<TReportShape>(QRBand2, QStringLiteral("QRShape1"));
    QRShape1->Shape = TShapeKind::HorizontalLine;
    QRShape1->Left = 0;
    // The rule sits at 50, below the 46-high logo and inside the 56-high band.
    QRShape1->Top = 50;
    QRShape1->Width = width;
    QRShape1->Height = 2;

    QRBand4 = AddBand(TBandKind::PageFooter, 22, QStringLiteral("QRBand4"));
    footerLine_ = AddItem<TReportShape>(QRBand4);
    footerLine_->Shape = TShapeKind::HorizontalLine;
    footerLine_->Left = 0;
    footerLine_->Top = 0;
    footerLine_->Width = width;
    footerLine_->Height = 2;
    // Footer labels share a top of 5, font size 8 and height 14; only the name, caption, left and
    // width vary.
    auto label = [this](const QString& name, const QString& caption, double left, double w) {
        auto* l = AddItem<TReportLabel>(QRBand4, name);
        l->Caption = caption;
        l->Font.Size = 8;
        l->Left = left;
        l->Top = 5;
        l->Width = w;
        l->Height = 14;
        return l;
    };
    QRLabel4 = label(QStringLiteral("QRLabel4"), QStringLiteral("Orvex"), 0, 200);
    QRLabel5 = label(QStringLiteral("QRLabel5"), QStringLiteral("Emissão:"), 420, 48);
    QRSysData1 = AddItem<TReportSystemValue>(QRBand4, QStringLiteral("QRSysData1"));
    QRSysData1->ValueKind = TSystemValueKind::PrintDateTime;
    QRSysData1->DisplayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    QRSysData1->Font.Size = 8;
    QRSysData1->Left = 470;
    QRSysData1->Top = 5;
    QRSysData1->Width = 120;
    QRSysData1->Height = 14;
    QRLabel6 = label(QStringLiteral("QRLabel6"), QStringLiteral("Página:"), 600, 45);
    QRSysData2 = AddItem<TReportSystemValue>(QRBand4, QStringLiteral("QRSysData2"));
    QRSysData2->ValueKind = TSystemValueKind::PageNumber;
    QRSysData2->Alignment = TReportAlignment::Right;
    QRSysData2->Font.Size = 8;
    // The page number runs from 648 to 718 and is right-aligned, so on A4 it ends at the right
    // margin.
    QRSysData2->Left = 648;
    QRSysData2->Top = 5;
    QRSysData2->Width = 70;
    QRSysData2->Height = 14;
}

// Page width minus both margins; changing a margin moves every item sized from this.
double TRelatorioPadrao::BandWidth() const { return PageSize().width() - MarginLeft - MarginRight; }

void TRelatorioPadrao::CarregaLogotipo() {
    // Returns at once if the logo is hidden or a load was already tried; Tag is set to 1 before
    // the attempt, so a failed load is not retried either.
    if (!QRImage1->Visible || QRImage1->Tag != 0) return;
    QRImage1->Tag = 1;
    try {
        // A null or empty image leaves Picture as it was.
        if (std::unique_ptr<QImage> logo = RetornaLogotipoEmpresa(); logo && !logo->isNull()) QRImage1->Picture = *logo;
    } catch (...) {
        // A report prints without the logo rather than not at all.
    }
}

void TRelatorioPadrao::Visualiza() {
    // Sets the screen as the device before Print; the inconsistency form sets the printer instead.
    DeviceType = QStringLiteral("Screen");
    Print();
}

TF_Relatorio_Default::TF_Relatorio_Default(TComponent* owner) : TRelatorioPadrao(owner) {
    SetName(QStringLiteral("F_Relatorio_Default"));
    // Exposes the shared footer rule under this frame's own name.
    QRShape2 = footerLine_;
    QRShape2->SetName(QStringLiteral("QRShape2"));
    BeforePrint = [this](TObject* s) { QuickRepBeforePrint(s); };
}

void TF_Relatorio_Default::QuickRepBeforePrint(TObject*) { CarregaLogotipo(); }

#pragma once
// The report frame of the listings: A4 portrait, the company's logo and the
// title in the page header, the system's name, the issue date and time and
// the page number in the page footer. Nothing prints for an empty dataset.
#include "platform/print/Report.h"

// The bands and printables both report frames share.
class TRelatorioPadrao : public TReport {
    ORVEX_CLASS(TRelatorioPadrao, TReport)
public:
    explicit TRelatorioPadrao(TComponent* owner = nullptr);

    TReportBand* QRBand2;  // page header
    TReportImage* QRImage1;
    TReportLabel* QRLabel1;
    TReportShape* QRShape1;
    TReportBand* QRBand4;  // page footer
    TReportLabel* QRLabel4;
    TReportLabel* QRLabel5;
    TReportSystemValue* QRSysData1;
    TReportLabel* QRLabel6;
    TReportSystemValue* QRSysData2;

    // The printable width inside the margins (718 units on A4 portrait).
    double BandWidth() const;
    // Loads the current company's logo into QRImage1 once per report.
    void CarregaLogotipo();
    // Shows the report in the preview; it prints when the person asks.
    void Visualiza();

protected:
    // The footer's line (its name differs between the two frames).
    TReportShape* footerLine_;
};

class TF_Relatorio_Default : public TRelatorioPadrao {
    ORVEX_CLASS(TF_Relatorio_Default, TRelatorioPadrao)
public:
    explicit TF_Relatorio_Default(TComponent* owner = nullptr);
    TReportShape* QRShape2;
    void QuickRepBeforePrint(TObject* Sender);
};

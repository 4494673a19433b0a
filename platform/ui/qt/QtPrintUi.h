#pragma once
// The printing seam on real windows: the text printer's set-up dialog, the
// previews of text jobs and reports, and the report print dialog.
#include "platform/print/PrintUi.h"

class QtDesktop;

class QtPrintUi : public PrintUi {
public:
    explicit QtPrintUi(QtDesktop& desktop) : desktop_(desktop) {}
    bool SetupTextPrinter(TRDprint& printer) override;
    bool PreviewText(TRDprint& printer, const TextDocument& document) override;
    bool PreviewReport(TReportPreview& preview) override;
    bool PrintDialog(QPrinter& printer) override;

private:
    QtDesktop& desktop_;
};

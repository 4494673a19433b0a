#pragma once
// The seam between printing and the person at the screen: the printer set-up
// dialog, the print dialog of a report and the two previews. The desktop
// installs its own implementation; without one, every dialog answers
// "confirmed" and a preview answers "print it", so code runs unattended.
class TRDprint;
class TextDocument;
class TReportPreview;
class QPrinter;

class PrintUi {
public:
    virtual ~PrintUi();
    // The text printer's set-up dialog (printer, preview, copies). True when
    // the person confirmed; the dialog may change the component's settings.
    virtual bool SetupTextPrinter(TRDprint& printer);
    // Shows a closed text job. True when the person chose to print it.
    virtual bool PreviewText(TRDprint& printer, const TextDocument& document);
    // Shows a generated report's pages. True when the person chose to print it.
    virtual bool PreviewReport(TReportPreview& preview);
    // The report print dialog. True when the person confirmed.
    virtual bool PrintDialog(QPrinter& printer);
};

// The implementation in use (the unattended default unless replaced).
PrintUi& CurrentPrintUi();
// Replaces it; nullptr goes back to the default. Returns the previous
// replacement. The caller keeps ownership.
PrintUi* SetPrintUi(PrintUi* ui);

class ScopedPrintUi {
public:
    explicit ScopedPrintUi(PrintUi& ui) : previous_(SetPrintUi(&ui)) {}
    ~ScopedPrintUi() { SetPrintUi(previous_); }
    ScopedPrintUi(const ScopedPrintUi&) = delete;
    ScopedPrintUi& operator=(const ScopedPrintUi&) = delete;

private:
    PrintUi* previous_;
};

/*
 * CurrentPrintUi falls back to a static default object when no replacement is installed.
 * SetPrintUi returns the old pointer so ScopedPrintUi can put it back.
 */
#include "platform/print/PrintUi.h"

PrintUi::~PrintUi() = default;
bool PrintUi::SetupTextPrinter(TRDprint&) { return true; }
bool PrintUi::PreviewText(TRDprint&, const TextDocument&) { return true; }
bool PrintUi::PreviewReport(TReportPreview&) { return true; }
bool PrintUi::PrintDialog(QPrinter&) { return true; }

namespace {
PrintUi g_default;
// Not owned; nullptr selects g_default.
PrintUi* g_current = nullptr;
}  // namespace

PrintUi& CurrentPrintUi() { return g_current ? *g_current : g_default; }

PrintUi* SetPrintUi(PrintUi* ui) {
    PrintUi* previous = g_current;
    g_current = ui;
    return previous;
}

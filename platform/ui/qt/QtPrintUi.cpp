/*
 * Shows the Qt dialogs behind the print seam: a set-up form that writes the chosen queue, copy
 * count and preview flag back into a TRDprint, a monospaced text preview of a document's pages, a
 * paged report preview whose toolbar steps or zooms a TReportPreview and redraws its current
 * image, and Qt's own print dialog. Each entry point returns true at once when the desktop is
 * unattended. Otherwise it runs its dialog through RunDialog, so true means accepted, or print was
 * pressed in a preview.
 */
#include "platform/ui/qt/QtPrintUi.h"
#include "platform/print/Report.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/qt/QtDesktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

bool QtPrintUi::SetupTextPrinter(TRDprint& printer) {
    // When unattended, no dialog is shown and the printer keeps its current settings, yet the call
    // still reports acceptance.
    if (desktop_.Unattended) return true;
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("SetupTextPrinter"));
    dlg.setWindowTitle(QStringLiteral("Configurar impressão"));
    // The widgets get no parent here; installing lay on dlg below reparents them, so dlg's
    // destruction deletes them.
    auto* form = new QFormLayout;
    auto* queue = new QComboBox;
    // The first entry carries a null QString as data; when findData finds no match for the saved
    // name it returns -1, and this entry at index 0 stays selected.
    queue->addItem(QStringLiteral("(padrão do sistema)"), QString());
    for (const QString& name : QPrinterInfo::availablePrinterNames()) queue->addItem(name, name);
    if (int i = queue->findData(printer.Impressora); i >= 0) queue->setCurrentIndex(i);
    auto* copies = new QSpinBox;
    copies->setRange(1, 999);
    // A stored count below 1, such as 0 or -3, is shown as 1, and the spin box clamps anything
    // above 999.
    copies->setValue(std::max(1, printer.Copias));
    auto* preview = new QCheckBox(QStringLiteral("Visualizar antes de imprimir"));
    preview->setChecked(printer.OpcoesPreview.Preview);
    form->addRow(QStringLiteral("Impressora"), queue);
    form->addRow(QStringLiteral("Cópias"), copies);
    form->addRow(preview);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addLayout(form);
    lay->addWidget(buttons);
    // On cancel, nothing is written back, so the printer keeps its previous queue, copies and
    // preview flag.
    if (RunDialog(desktop_, dlg) != QDialog::Accepted) return false;
    printer.Impressora = queue->currentData().toString();
    printer.Copias = copies->value();
    printer.OpcoesPreview.Preview = preview->isChecked();
    return true;
}

namespace {
// A preview window with the print and close buttons; true when printed.
bool RunPreview(QtDesktop& desktop, QDialog& dlg, QWidget* body, QHBoxLayout* tools) {
    auto* printButton = new QPushButton(QStringLiteral("&Imprimir"));
    printButton->setObjectName(QStringLiteral("Imprimir"));
    auto* closeButton = new QPushButton(QStringLiteral("&Fechar"));
    closeButton->setObjectName(QStringLiteral("Fechar"));
    // Print is mapped to accept and close to reject, which is how the result tells printing from
    // closing.
    QObject::connect(printButton, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(closeButton, &QPushButton::clicked, &dlg, &QDialog::reject);
    // The caller's widgets are already in tools; the stretch pushes these two buttons to the right
    // end of the row.
    tools->addStretch();
    tools->addWidget(printButton);
    tools->addWidget(closeButton);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addLayout(tools);
    // Stretch factor 1 gives the body all the spare height below the toolbar.
    lay->addWidget(body, 1);
    dlg.resize(900, 700);
    return RunDialog(desktop, dlg) == QDialog::Accepted;
}
}  // namespace

bool QtPrintUi::PreviewText(TRDprint&, const TextDocument& document) {
    if (desktop_.Unattended) return true;
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("PreviewText"));
    dlg.setWindowTitle(QStringLiteral("Visualização"));
    auto* text = new QPlainTextEdit;
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList pages;
    // Pages are joined by a line of 40 dashes, e.g. two pages become page one, a newline, the
    // dashes, a newline, page two.
    for (const TextPage& p : document.Pages) pages << p.Text();
    text->setPlainText(pages.join(QStringLiteral("\n") + QString(40, '-') + QStringLiteral("\n")));
    auto* tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("%1 página(s)").arg(document.PageCount())));
    return RunPreview(desktop_, dlg, text, tools);
}

bool QtPrintUi::PreviewReport(TReportPreview& preview) {
    if (desktop_.Unattended) return true;
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("PreviewReport"));
    dlg.setWindowTitle(QStringLiteral("Visualização"));
    auto* area = new QScrollArea;
    auto* image = new QLabel;
    image->setAlignment(Qt::AlignCenter);
    area->setWidget(image);
    area->setWidgetResizable(true);
    auto* page = new QLabel;
    // show redraws the current page image and the page label from preview; it runs once before the
    // dialog opens and after each toolbar action.
    auto show = [&] {
        image->setPixmap(QPixmap::fromImage(preview.CurrentImage()));
        page->setText(QStringLiteral("Página %1 de %2").arg(preview.CurrentPage()).arg(preview.PageCount()));
    };
    auto* tools = new QHBoxLayout;
    // Every toolbar button made here runs its action and then show, so the image and label follow
    // each navigation or zoom step.
    auto add = [&](const QString& caption, std::function<void()> fn) {
        auto* b = new QPushButton(caption);
        QObject::connect(b, &QPushButton::clicked, &dlg, [fn, &show] {
            fn();
            show();
        });
        tools->addWidget(b);
    };
    add(QStringLiteral("|<"), [&] { preview.First(); });
    add(QStringLiteral("<"), [&] { preview.Prior(); });
    add(QStringLiteral(">"), [&] { preview.Next(); });
    add(QStringLiteral(">|"), [&] { preview.Last(); });
    // Each step multiplies or divides the zoom by 1.25, e.g. 1.0 becomes 1.25 and then 1.5625,
    // while 1.0 goes down to 0.8.
    add(QStringLiteral("+"), [&] { preview.SetZoom(preview.Zoom() * 1.25); });
    add(QStringLiteral("-"), [&] { preview.SetZoom(preview.Zoom() / 1.25); });
    // Fits the page to the scroll area's visible width in pixels, which changes as the dialog is
    // resized.
    add(QStringLiteral("Largura"), [&] { preview.ZoomToPageWidth(area->viewport()->width()); });
    tools->addWidget(page);
    show();
    return RunPreview(desktop_, dlg, area, tools);
}

// Qt's print dialog edits printer in place, so after a true result the caller reads the chosen
// settings from printer.
bool QtPrintUi::PrintDialog(QPrinter& printer) {
    if (desktop_.Unattended) return true;
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    return RunDialog(desktop_, dlg) == QDialog::Accepted;
}

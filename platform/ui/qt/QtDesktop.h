#pragma once
// The desktop of real windows: every form of the model is shown as a Qt
// window, one widget kind per control kind, laid out from Align and the
// declared bounds, and brought in line with the model after every event the
// desktop dispatches. What the person does (keys, clicks, picking a row,
// ticking, choosing) goes through the user-action API, exactly as the
// scripted tests drive the same screens. Needs a QApplication.
#include "platform/ui/Desktop.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QWidget;
class QTableWidget;
class TcxCustomGridTableView;

class QtDesktop : public Desktop {
public:
    // Installs itself as the desktop and as the printing seam; the
    // destructor puts the previous ones back and closes its windows.
    QtDesktop();
    ~QtDesktop() override;
    QtDesktop(const QtDesktop&) = delete;
    QtDesktop& operator=(const QtDesktop&) = delete;

    // The window showing a form, the widget showing a control (nullptr when none).
    QWidget* WindowOf(const TCustomForm* form) const;
    QWidget* WidgetOf(const TControl* control) const;
    // The table of a data grid, or of a grid-pack view's grid; its footer row.
    QTableWidget* TableOf(const TControl* grid) const;
    QTableWidget* FooterOf(const TControl* grid) const;
    // Brings every window in line with the model now.
    void Sync();

    // Called once each message box, input box, file, folder, print or
    // preview dialog is on the screen (inside its modal loop): tests answer
    // the real dialog through it, as a person would.
    std::function<void(QDialog& dialog)> OnDialogShown;
    // No dialog waits for a person: messages go to standard error and take
    // their default button; input and file dialogs are cancelled.
    bool Unattended = false;
    // Every message shown, "caption: text", oldest first.
    QStringList MessageLog;
    // Runs once when the last visible form window goes away.
    std::function<void()> OnLastWindowClosed;

    // ---- Desktop ----
    void RunModal(TCustomForm* form) override;
    void ShowForm(TCustomForm* form) override;
    void HideForm(TCustomForm* form) override;
    void FormDestroyed(TCustomForm* form) override;
    int Message(const TMessageRequest& request) override;
    std::optional<QString> Input(const QString& caption, const QString& prompt, const QString& value) override;
    std::optional<QString> ChooseFile(FileDialogKind kind, TOpenDialog& dialog) override;
    std::optional<QString> ChooseFolder(const QString& caption, const QString& start) override;
    bool ExecutePrintDialog(TPrintDialog& dialog) override;
    QString ClipboardText() override;
    void SetClipboardText(const QString& text) override;
    void CursorChanged(TCursor cursor) override;
    void ProcessMessages() override;
    qint64 ClockMs() override;
    void Sleep(int ms) override;
    void Pause(int ms) override;
    void TimerChanged(TTimer* timer) override;
    void TimerDestroyed(TTimer* timer) override;
    // QApplication::beep; counted in Beeps.
    void Beep() override;
    int Beeps = 0;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// A dialog runs its own loop; the desktop's hook and unattended mode apply.
// Used by the desktop and its printing seam.
int RunDialog(QtDesktop& desktop, QDialog& dialog);

// Qt's colour for a model colour (system colours as the classic desktop drew them).
#include <QColor>
QColor QtColor(TColor c);

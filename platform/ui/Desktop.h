#pragma once
// The seam to a person: modal shows, message boxes, input boxes, file and
// folder dialogs, the clipboard, the cursor and the clock. One desktop is set
// process-wide; the scripted desktop drives it in tests, the Qt desktop shows
// real windows.
#include "platform/ui/Forms.h"
#include "platform/rtl/DateTime.h"
#include <QStringList>
#include <initializer_list>
#include <optional>

// Message box flags and answers.
constexpr int MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
              MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10,
              MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
              MB_ICONINFORMATION = 0x40, MB_DEFBUTTON1 = 0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
              MB_APPLMODAL = 0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64,
                             mbAll = 128, mbNoToAll = 256, mbYesToAll = 512, mbHelp = 1024, mbClose = 2048 };
struct TMsgDlgButtons {
    unsigned Bits = 0;
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> l) { for (auto b : l) Bits |= b; }
    bool Contains(TMsgDlgBtn b) const { return Bits & b; }
};
const TMsgDlgButtons mbYesNo = {mbYes, mbNo};
const TMsgDlgButtons mbYesNoCancel = {mbYes, mbNo, mbCancel};
const TMsgDlgButtons mbOKCancel = {mbOK, mbCancel};

// One message as the desktop received it.
struct TMessageRequest {
    enum Kind { Box, Dialog } kind = Box;
    QString Text;
    QString Caption;
    int Flags = 0;                 // Box: MB_ flags
    TMsgDlgType DlgType = mtCustom;  // Dialog
    TMsgDlgButtons Buttons;        // Dialog
    // Buttons offered, as answers (IDOK.. / mrOk.. share their numbers).
    std::vector<int> Answers() const;
    bool IsQuestion() const { return Answers().size() > 1; }
    QString KindText() const;      // "warning", "error", "information", "confirmation", "" for none
};

enum class FileDialogKind { Open, Save };
class TOpenDialog;
class TPrintDialog;

class Desktop {
public:
    virtual ~Desktop();

    // Runs a modal loop for the form until its ModalResult ends it.
    virtual void RunModal(TCustomForm* form) = 0;
    // Makes a form visible without a modal loop.
    virtual void ShowForm(TCustomForm* form) = 0;
    virtual void HideForm(TCustomForm* form) {}
    // A form is going away; forget anything kept about it.
    virtual void FormDestroyed(TCustomForm* form) {}

    // Answer: IDOK.. for boxes, mrOk.. for dialogs (the same numbers).
    virtual int Message(const TMessageRequest& request) = 0;
    // Text typed into an input box, or nothing when cancelled.
    virtual std::optional<QString> Input(const QString& caption, const QString& prompt, const QString& value) = 0;
    // File chosen in an open/save dialog, or nothing when cancelled.
    virtual std::optional<QString> ChooseFile(FileDialogKind kind, TOpenDialog& dialog) = 0;
    virtual std::optional<QString> ChooseFolder(const QString& caption, const QString& start) = 0;
    virtual bool ExecutePrintDialog(TPrintDialog& dialog) { return true; }

    virtual QString ClipboardText() = 0;
    virtual void SetClipboardText(const QString& text) = 0;
    virtual void CursorChanged(TCursor cursor) {}
    // Lets waiting events run (repaints, timers that are due).
    virtual void ProcessMessages() = 0;
    // Shows a control's current state at once, outside the event loop.
    virtual void Repaint(TControl* control) {}
    // The system beep (a refused key, a value out of range).
    virtual void Beep() {}

    // The clock in milliseconds since the desktop started; Now() follows it.
    virtual qint64 ClockMs() = 0;
    // A plain sleep: time passes, nothing runs.
    virtual void Sleep(int ms) = 0;
    // A pause that keeps the screen alive: time passes and due timers fire.
    virtual void Pause(int ms) = 0;
    // A timer was enabled, disabled or changed its interval.
    virtual void TimerChanged(class TTimer* timer) {}
    virtual void TimerDestroyed(class TTimer* timer) {}
};

// The process-wide desktop. Without one set, every request fails loudly.
Desktop& CurrentDesktop();
bool HasDesktop();
// Sets the desktop; returns the previous one (nullptr for none).
Desktop* SetDesktop(Desktop* desktop);
// Pins the day number that Now() gives at the desktop's current clock.
void SetDesktopClockBase(TDateTime now);

// ---- the calls screens make -------------------------------------------------
void ShowMessage(const QString& text);
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
bool SelectDirectory(const QString& caption, const QString& root, QString& directory);
void Sleep(int ms);
// The desktop's beep; nothing without a desktop.
void Beep();
// Waits ms while the screen repaints and timers run.
void PauseWithRepaint(int ms);

class TClipboard {
public:
    QString AsText() const;
    void SetAsText(const QString& text);
};
TClipboard* Clipboard();

// ---- dialog components ------------------------------------------------------
enum TOpenOption : unsigned { ofReadOnly = 1, ofOverwritePrompt = 2, ofHideReadOnly = 4, ofAllowMultiSelect = 0x200,
                              ofPathMustExist = 0x800, ofFileMustExist = 0x1000, ofEnableSizing = 0x800000 };

class TOpenDialog : public TComponent {
    ORVEX_CLASS(TOpenDialog, TComponent)
public:
    using TComponent::TComponent;
    QString FileName;
    QString Filter;        // "Text (*.txt)|*.txt|All|*.*"
    int FilterIndex = 1;
    QString DefaultExt;
    QString InitialDir;
    QString Title;
    unsigned Options = ofHideReadOnly | ofEnableSizing;
    TStringList Files;
    virtual bool Execute();
    virtual FileDialogKind Kind() const { return FileDialogKind::Open; }
};

class TSaveDialog : public TOpenDialog {
    ORVEX_CLASS(TSaveDialog, TOpenDialog)
public:
    using TOpenDialog::TOpenDialog;
    FileDialogKind Kind() const override { return FileDialogKind::Save; }
};

class TPrintDialog : public TComponent {
    ORVEX_CLASS(TPrintDialog, TComponent)
public:
    using TComponent::TComponent;
    int Copies = 1;
    int FromPage = 0, ToPage = 0;
    bool Execute();
};

// ---- timers -----------------------------------------------------------------
class TTimer : public TComponent {
    ORVEX_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool e);
    db::Prop<TTimer, bool, &TTimer::GetEnabled, &TTimer::SetEnabled> Enabled{this};
    int GetInterval() const { return interval_; }
    void SetInterval(int ms);
    db::Prop<TTimer, int, &TTimer::GetInterval, &TTimer::SetInterval> Interval{this};
    TNotifyEvent OnTimer;
    // When the timer fires next on the desktop's clock (ms), while enabled.
    qint64 DueMs() const { return due_; }
    // Fires the timer (through the dispatcher) and schedules the next time.
    void Fire();
    // Every live timer, in creation order.
    static const std::vector<TTimer*>& All();

private:
    void Reschedule();
    bool enabled_ = true;
    int interval_ = 1000;
    qint64 due_ = 0;
};

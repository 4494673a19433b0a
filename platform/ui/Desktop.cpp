/*
 * Forwards message boxes, input prompts, file and folder choosers, clipboard, sleep, beep and
 * print dialogs to one process-wide Desktop chosen with SetDesktop, and most of these throw
 * EDesktopFailure when none is set. It also keeps a registry of live TTimer objects whose due
 * times are counted in the desktop's millisecond clock. While a desktop is set, Now() is computed
 * from that clock plus a day-number base, so swapping desktops swaps the time source too.
 */
#include "platform/ui/Desktop.h"
#include <QFile>
#include <algorithm>

Desktop::~Desktop() = default;

namespace {
Desktop* gDesktop = nullptr;
std::vector<TTimer*>& Timers() {
    // Never destroyed: forms owned by a module unloaded at process exit free
    // their timers after this library's statics are gone.
    static auto* timers = new std::vector<TTimer*>;
    return *timers;
}
TDateTime gClockBase = 0;  // the day number at ClockMs() == 0

// Turns elapsed desktop milliseconds into days (86400000 per day), so ClockMs() == 43200000 adds
// 0.5 to the base; with no desktop it falls back to the wall clock.
TDateTime DesktopNow() {
    if (!gDesktop) return DateTimeFromQt(QDateTime::currentDateTime());
    return gClockBase + double(gDesktop->ClockMs()) / 86400000.0;
}
}  // namespace

Desktop& CurrentDesktop() {
    if (!gDesktop) throw EDesktopFailure(QStringLiteral("no desktop is set"));
    return *gDesktop;
}

bool HasDesktop() { return gDesktop != nullptr; }

// Returns the previous desktop so a caller can restore it. The base is chosen so Now() equals the
// current wall time at the moment of the switch.
Desktop* SetDesktop(Desktop* desktop) {
    Desktop* old = gDesktop;
    gDesktop = desktop;
    if (desktop) {
        // Now() follows the desktop's clock from here on.
        gClockBase = DateTimeFromQt(QDateTime::currentDateTime()) - double(desktop->ClockMs()) / 86400000.0;
        SetNowProvider(&DesktopNow);
    } else {
        SetNowProvider(nullptr);
    }
    return old;
}

// Subtracts the current clock reading so Now() reports base immediately and advances from there;
// with no desktop the base is stored unchanged.
void SetDesktopClockBase(TDateTime base) { gClockBase = base - (gDesktop ? double(gDesktop->ClockMs()) / 86400000.0 : 0); }

// For a Box, the low nibble of Flags picks a fixed set of ID codes, and unknown styles give
// {IDOK}. For a Dialog, buttons are listed in the table's order, not the set's, so {mbNo, mbYes}
// gives {mrYes, mrNo}. An empty set still yields mrOk.
std::vector<int> TMessageRequest::Answers() const {
    if (kind == Box) {
        switch (Flags & 0xF) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
        }
    }
    std::vector<int> out;
    const std::pair<TMsgDlgBtn, int> map[] = {{mbYes, mrYes},       {mbNo, mrNo},           {mbOK, mrOk},
                                              {mbCancel, mrCancel}, {mbAbort, mrAbort},     {mbRetry, mrRetry},
                                              {mbIgnore, mrIgnore}, {mbAll, mrAll},         {mbNoToAll, mrNoToAll},
                                              {mbYesToAll, mrYesToAll}, {mbClose, mrClose}};
    for (auto [b, r] : map) {
        if (Buttons.Contains(b)) out.push_back(r);
    }
    if (out.empty()) out.push_back(mrOk);
    return out;
}

QString TMessageRequest::KindText() const {
    if (kind == Dialog) {
        switch (DlgType) {
        case mtWarning: return QStringLiteral("warning");
        case mtError: return QStringLiteral("error");
        case mtInformation: return QStringLiteral("information");
        case mtConfirmation: return QStringLiteral("confirmation");
        default: return {};
        }
    }
    // Bits 0xF0 of Flags hold the icon style; a Box without one has no kind text.
    switch (Flags & 0xF0) {
    case MB_ICONERROR: return QStringLiteral("error");
    case MB_ICONQUESTION: return QStringLiteral("confirmation");
    case MB_ICONWARNING: return QStringLiteral("warning");
    case MB_ICONINFORMATION: return QStringLiteral("information");
    default: return {};
    }
}

void ShowMessage(const QString& text) {
    TMessageRequest r;
    r.kind = TMessageRequest::Box;
    r.Text = text;
    r.Caption = Application->Title;
    r.Flags = MB_OK;
    CurrentDesktop().Message(r);
}

// The trailing int is accepted but ignored; the caption comes from the dialog type.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    TMessageRequest r;
    r.kind = TMessageRequest::Dialog;
    r.Text = text;
    r.DlgType = type;
    r.Buttons = buttons;
    switch (type) {
    case mtWarning: r.Caption = QStringLiteral("Warning"); break;
    case mtError: r.Caption = QStringLiteral("Error"); break;
    case mtInformation: r.Caption = QStringLiteral("Information"); break;
    case mtConfirmation: r.Caption = QStringLiteral("Confirm"); break;
    default: r.Caption = Application->Title; break;
    }
    return CurrentDesktop().Message(r);
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
    auto v = CurrentDesktop().Input(caption, prompt, defaultValue);
    // A cancelled prompt returns the default, so cancel and accept-unchanged look alike to the
    // caller.
    return v ? *v : defaultValue;
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
    auto v = CurrentDesktop().Input(caption, prompt, value);
    if (!v) return false;
    value = *v;
    return true;
}

bool SelectDirectory(const QString& caption, const QString& root, QString& directory) {
    // An existing directory value wins over root as the starting location.
    auto v = CurrentDesktop().ChooseFolder(caption, directory.isEmpty() ? root : directory);
    if (!v) return false;
    directory = *v;
    return true;
}

void Sleep(int ms) { CurrentDesktop().Sleep(ms); }
void PauseWithRepaint(int ms) { CurrentDesktop().Pause(ms); }
// Unlike the other wrappers, Beep does nothing instead of throwing when no desktop is set.
void Beep() {
    if (HasDesktop()) CurrentDesktop().Beep();
}

QString TClipboard::AsText() const { return CurrentDesktop().ClipboardText(); }
void TClipboard::SetAsText(const QString& text) { CurrentDesktop().SetClipboardText(text); }
TClipboard* Clipboard() {
    static TClipboard clip;
    return &clip;
}

bool TOpenDialog::Execute() {
    auto v = CurrentDesktop().ChooseFile(Kind(), *this);
    if (!v) return false;
    QString name = *v;
    // A save dialog appends the default extension to a name typed without one.
    if (!DefaultExt.isEmpty() && !name.isEmpty()) {
        // Only the part after the last separator is checked, so in "C:\a.b\report" the dot in
        // "a.b" doesn't count and ".txt" is still appended.
        int slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
        if (name.indexOf('.', slash + 1) < 0) name += '.' + DefaultExt;
    }
    FileName = name;
    Files.Clear();
    Files.Add(name);
    return true;
}

bool TPrintDialog::Execute() { return CurrentDesktop().ExecutePrintDialog(*this); }

// ---- TTimer -----------------------------------------------------------------
TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    // Registers the timer so TTimer::All() can enumerate it, then computes its first due time.
    Timers().push_back(this);
    Reschedule();
}

TTimer::~TTimer() {
    auto& v = Timers();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (gDesktop) gDesktop->TimerDestroyed(this);
}

const std::vector<TTimer*>& TTimer::All() { return Timers(); }

void TTimer::Reschedule() {
    // due_ is an absolute time on the desktop clock; without a desktop it counts from zero.
    due_ = (gDesktop ? gDesktop->ClockMs() : 0) + interval_;
    if (gDesktop) gDesktop->TimerChanged(this);
}

void TTimer::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    Reschedule();
}

void TTimer::SetInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Reschedule();
}

void TTimer::Fire() {
    // The next due time is set before the checks, so a disabled or handlerless timer still moves
    // forward. The minimum of 1 ms keeps a zero or negative interval from being due again at the
    // same instant.
    due_ = (gDesktop ? gDesktop->ClockMs() : 0) + std::max(1, interval_);
    if (!enabled_ || interval_ <= 0 || !OnTimer) return;
    Dispatch(this, [this] { OnTimer(this); });
}

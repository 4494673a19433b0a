#pragma once
// Forms, the application object and the screen. A form is built in its
// constructor; handlers are member functions bound there. Showing goes
// through the Desktop, so the same form runs scripted in tests and in
// real windows.
#include "platform/ui/Controls.h"
#include <QStringList>
#include <functional>

class TMainMenu;
class TActionList;

enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TScrollingWinControl : public TWinControl {
    ORVEX_CLASS(TScrollingWinControl, TWinControl)
public:
    using TWinControl::TWinControl;
};

class TCustomForm : public TScrollingWinControl {
    ORVEX_CLASS(TCustomForm, TScrollingWinControl)
public:
    explicit TCustomForm(TComponent* owner = nullptr);
    ~TCustomForm() override;

    bool KeyPreview = false;
    TFormStyle FormStyle = fsNormal;
    TPosition Position = poDesigned;
    TWindowState WindowState = wsNormal;
    TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
    TBorderStyle BorderStyle = bsSizeable;
    TMainMenu* Menu = nullptr;

    int ModalResult = mrNone;
    bool Modal() const { return modal_; }
    // The modal loop is over (ModalResult set and the close accepted).
    bool ModalEnded() const { return modalEnded_; }
    bool Active() const { return active_; }

    TWinControl* GetActiveControl() const { return activeControl_; }
    // Moves the focus: OnExit up from the old control, OnEnter down to the new
    // one. nullptr takes the focus off every control. An exception from the old
    // control's exit (a field that refuses its text) keeps the focus there.
    void SetActiveControl(TWinControl* c);
    db::Prop<TCustomForm, TWinControl*, &TCustomForm::GetActiveControl, &TCustomForm::SetActiveControl> ActiveControl{this};
    void FocusControl(TWinControl* c);
    bool SetFocusedControl(TWinControl* c);

    void SetVisible(bool v) override;
    bool CanFocus() const override { return Visible() && Enabled(); }
    void Show();
    // Shows the form modally through the desktop; returns its ModalResult.
    virtual int ShowModal();
    // OnCloseQuery, then OnClose. A modal form ends its modal loop (mrCancel).
    void Close();
    bool CloseQuery();
    // Frees the form once the running event is over.
    void Release();
    // Runs OnDestroy and deletes the form (use instead of delete, so OnDestroy
    // runs while the derived form is still whole).
    void Free();
    // Ends the modal loop when ModalResult was set: OnCloseQuery, OnClose;
    // caNone or a refused close keep the form open (ModalResult back to mrNone).
    bool CheckModalEnd();
    // Called by the desktop when the form's window gets or loses activation.
    void Activate();
    void Deactivate();
    // Short cuts of the focused control's pop-up menus, its parents', the form's main menu and actions.
    virtual bool IsShortCut(Word key, TShiftState shift);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnResize;
    TNotifyEvent OnPaint;

    // Runs OnCreate; a form calls it at the end of its constructor, once built.
    void DoCreate();
    virtual void DoShow();

protected:
    virtual void DoClose(TCloseAction& action);

private:
    friend class TWinControl;
    friend class TControl;
    TWinControl* activeControl_ = nullptr;
    bool modal_ = false;
    bool modalEnded_ = false;
    bool entered_ = false;  // the active control has had its OnEnter
    bool active_ = false;
    bool destroyed_ = false;
    bool inShow_ = false;
};

class TForm : public TCustomForm {
    ORVEX_CLASS(TForm, TCustomForm)
public:
    using TCustomForm::TCustomForm;
};

// ---- the application --------------------------------------------------------
using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

class TApplication : public TComponent {
    ORVEX_CLASS(TApplication, TComponent)
public:
    TApplication();
    ~TApplication() override;

    QString Title = QStringLiteral("Orvex");
    QString ExeName;
    TCustomForm* MainForm = nullptr;
    bool Terminated = false;
    // Swapped and restored by code that wants its own error display.
    TExceptionEvent OnException;
    // EAbort: nothing. Anything else: OnException once, or ShowException.
    void HandleException(TObject* sender, const std::exception& e);
    // The default display of an error: a message box with the error icon.
    void ShowException(const Exception& e);
    // Every error the application showed without an OnException, newest last.
    QStringList ExceptionLog;
    int ExceptionCount = 0;

    void ProcessMessages();
    int MessageBox(const QString& text, const QString& caption, int flags);
    void Terminate() { Terminated = true; }
    // Forms released since the last turn of the loop are freed here.
    void FreeReleasedForms();

private:
    friend class TCustomForm;
    std::vector<TCustomForm*> released_;
};

class TScreen : public TComponent {
    ORVEX_CLASS(TScreen, TComponent)
public:
    TCursor GetCursor() const { return cursor_; }
    void SetCursor(TCursor c);
    db::Prop<TScreen, TCursor, &TScreen::GetCursor, &TScreen::SetCursor> Cursor{this};
    int FormCount() const { return int(forms_.size()); }
    TCustomForm* Forms(int i) const { return forms_.at(size_t(i)); }
    // The form that has the activation (the top of the modal stack first).
    TCustomForm* ActiveForm() const;
    TWinControl* ActiveControl() const;
    const std::vector<TCustomForm*>& FormList() const { return forms_; }
    int Width = 1366;
    int Height = 768;

private:
    friend class TCustomForm;
    TCursor cursor_ = crDefault;
    std::vector<TCustomForm*> forms_;  // every live form, in creation order
    std::vector<TCustomForm*> active_;  // activation stack
};

extern TApplication* Application;
extern TScreen* Screen;

// ---- event dispatch ---------------------------------------------------------
// Every event a user action (or the desktop's clock) triggers runs through here:
// EAbort ends it silently, any other exception reaches
// Application->HandleException once. Afterwards a modal form whose ModalResult
// was set closes, and released forms are freed when the outermost event ends.
void Dispatch(TObject* sender, const std::function<void()>& action);
int DispatchDepth();
// Called each time the outermost dispatched event is over, after released
// forms were freed (a desktop brings its windows in line there). Returns the
// observer it replaces; an empty function removes it.
std::function<void()> SetDispatchObserver(std::function<void()> observer);
// A desktop's modal loop: while it runs, the events it dispatches count as
// outermost for the observer (the event that opened the loop is still running).
class TDispatchLoopScope {
public:
    TDispatchLoopScope();
    ~TDispatchLoopScope();
    TDispatchLoopScope(const TDispatchLoopScope&) = delete;
    TDispatchLoopScope& operator=(const TDispatchLoopScope&) = delete;

private:
    int saved_;
};

// Failures of a desktop or of the user-action API that are the test's (or the
// program's) mistake, not the screen's: the dispatcher lets them through.
class EDesktopFailure : public std::runtime_error {
public:
    explicit EDesktopFailure(const QString& m) : std::runtime_error(m.toStdString()) {}
};

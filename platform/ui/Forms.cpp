/*
 * Runs forms through showing, modal runs, closing, release and freeing, and moves activation and
 * focus between forms and their controls. It also holds the application's error display and the
 * event dispatcher. ShowModal shows and activates a form and hands it to the desktop's RunModal.
 * Each event then goes through Dispatch, which calls CheckModalEnd on an active modal form whose
 * ModalResult is set. State is shared through Screen's form list and activation stack,
 * Application's released list, and the dispatch and loop depth counters. Released forms are freed
 * only once the depth is back to zero.
 */
#include "platform/ui/Forms.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Menus.h"
#include <algorithm>

namespace {
// Nesting depth of Dispatch calls; zero means no event is running.
int gDispatchDepth = 0;
std::function<void()> gDispatchObserver;
// Runs after an event that ends at this depth; the value is set by TDispatchLoopScope.
int gLoopDepth = 0;  // the dispatch depth the running modal loop started at

// Removes every copy of p; does nothing when p is absent.
template <class T> void EraseFrom(std::vector<T*>& v, T* p) { v.erase(std::remove(v.begin(), v.end(), p), v.end()); }
}  // namespace

// Never freed: forms that outlive main still unregister from them.
TApplication* Application = new TApplication();
TScreen* Screen = new TScreen();

// ---- TCustomForm ------------------------------------------------------------
TCustomForm::TCustomForm(TComponent* owner) : TScrollingWinControl(owner) {
    // The base call skips this class's override, so no OnHide, Deactivate or HideForm runs on a
    // half-built form.
    TControl::SetVisible(false);
    Color = clBtnFace;
    Screen->forms_.push_back(this);
}

TCustomForm::~TCustomForm() {
    // Owned controls go first, while the form is still whole for them.
    while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
    // The controls were just deleted, so the pointer is dropped before the form leaves every
    // registry.
    activeControl_ = nullptr;
    EraseFrom(Screen->forms_, this);
    EraseFrom(Screen->active_, this);
    EraseFrom(Application->released_, this);
    if (Application->MainForm == this) Application->MainForm = nullptr;
    // Guarded because CurrentDesktop fails when no desktop is set.
    if (HasDesktop()) CurrentDesktop().FormDestroyed(this);
}

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::SetVisible(bool v) {
    // The early return keeps OnShow and OnHide from running twice.
    if (v == Visible()) return;
    TControl::SetVisible(v);
    if (v) {
        // OnShow runs once the form is visible, so controls on it can take the focus.
        inShow_ = true;
        try {
            DoShow();
        } catch (...) {
            // inShow_ is cleared on the error path too before the exception goes on.
            inShow_ = false;
            throw;
        }
        inShow_ = false;
        // A modal show tells the desktop through RunModal instead.
        if (!modal_ && HasDesktop()) CurrentDesktop().ShowForm(this);
        // A window made visible is the active one, as Show makes it.
        if (!modal_ && !Parent()) Activate();
    } else {
        if (OnHide) OnHide(this);
        Deactivate();
        if (HasDesktop()) CurrentDesktop().HideForm(this);
    }
}

void TCustomForm::Show() {
    SetVisible(true);
    Activate();
}

int TCustomForm::ShowModal() {
    // Both checks give the same error; a modal run needs a form that is neither modal nor visible.
    if (modal_) throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    if (Visible()) throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    ModalResult = mrNone;
    modal_ = true;
    modalEnded_ = false;
    // Taken before this form activates, so it can get the activation back afterwards.
    TCustomForm* previous = Screen->ActiveForm();
    try {
        SetVisible(true);
        Activate();
        // When OnShow already set ModalResult and the close is accepted, no loop runs. For
        // example, OnShow sets mrOk, CloseQuery allows it, and ShowModal returns 1.
        if (ModalResult == mrNone || !CheckModalEnd()) CurrentDesktop().RunModal(this);
    } catch (...) {
        modal_ = false;
        // The base call hides the form without running OnHide on the error path.
        if (Visible()) TControl::SetVisible(false);
        Deactivate();
        if (previous && previous->Visible()) previous->Activate();
        throw;
    }
    modal_ = false;
    if (Visible()) SetVisible(false);
    Deactivate();
    if (previous && previous != this && previous->Visible()) previous->Activate();
    return ModalResult;
}

bool TCustomForm::CloseQuery() {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

void TCustomForm::Close() {
    // A modal close only sets mrCancel; the dispatcher's CheckModalEnd then asks OnCloseQuery and
    // OnClose.
    if (modal_) {
        ModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    // An MDI child minimises by default; other forms hide.
    TCloseAction action = FormStyle == fsMDIChild ? caMinimize : caHide;
    DoClose(action);
    switch (action) {
    case caNone: break;
    case caHide: SetVisible(false); break;
    case caMinimize: WindowState = wsMinimized; break;
    // caFree defers the delete, since the form's own handler may still be running.
    case caFree: Release(); break;
    }
}

bool TCustomForm::CheckModalEnd() {
    // Repeated calls after the end return true without asking again.
    if (modalEnded_) return true;
    if (!modal_ || ModalResult == mrNone) return false;
    if (!CloseQuery()) {
        // A refused close resets ModalResult, so the loop keeps running.
        ModalResult = mrNone;
        return false;
    }
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) {
        ModalResult = mrNone;
        return false;
    }
    modalEnded_ = true;
    if (action == caFree) Release();
    return true;
}

void TCustomForm::Release() {
    // A second Release does nothing; the find also keeps duplicates out of released_.
    if (destroyed_) return;
    destroyed_ = true;
    if (Visible()) TControl::SetVisible(false);
    Deactivate();
    if (std::find(Application->released_.begin(), Application->released_.end(), this) == Application->released_.end())
        Application->released_.push_back(this);
}

void TCustomForm::Free() {
    // The form leaves the list first, so FreeReleasedForms cannot free it twice. The handler is
    // cleared before it is called, so it runs at most once.
    EraseFrom(Application->released_, this);
    if (OnDestroy) {
        TNotifyEvent handler = OnDestroy;
        OnDestroy = nullptr;
        handler(this);
    }
    delete this;
}

void TCustomForm::Activate() {
    if (!Visible()) return;
    auto& stack = Screen->active_;
    // A form already on top and active gets no second OnActivate.
    if (!stack.empty() && stack.back() == this && active_) return;
    for (TCustomForm* f : stack) f->active_ = false;
    EraseFrom(stack, this);
    stack.push_back(this);
    active_ = true;
    if (OnActivate) OnActivate(this);
    // Coming back to a form (a modal one closed) gives its control the focus
    // again without entering it anew, as on the original.
    if (activeControl_ && entered_ && activeControl_->CanFocus()) return;
    // The remembered control, else the first in tab order, gets the focus.
    TWinControl* target = activeControl_;
    // The remembered control is used, unless it can't take focus; then the first control in tab
    // order is used.
    if (target && !target->CanFocus()) target = nullptr;
    if (!target) target = FindNextControl(nullptr, true, true, false);
    // Cleared so SetActiveControl doesn't return early on an unchanged control and runs OnEnter.
    activeControl_ = nullptr;
    if (target) SetActiveControl(target);
}

void TCustomForm::Deactivate() {
    auto& stack = Screen->active_;
    bool was = active_;
    active_ = false;
    EraseFrom(stack, this);
    if (was && OnDeactivate) OnDeactivate(this);
    // The next form on the stack becomes active without an OnActivate.
    if (!stack.empty()) stack.back()->active_ = true;
}

void TCustomForm::FocusControl(TWinControl* c) { SetActiveControl(c); }

bool TCustomForm::SetFocusedControl(TWinControl* c) {
    SetActiveControl(c);
    // False when an exit or enter handler moved the focus somewhere else.
    return activeControl_ == c;
}

void TCustomForm::SetActiveControl(TWinControl* c) {
    // Passing the form itself means no control.
    if (c == this) c = nullptr;
    if (c == activeControl_) return;
    if (c && GetParentForm(c) != this) throw EInvalidOperation(QStringLiteral("Control is not on this form"));
    if (!active_) {
        // An inactive form only records the control; with entered_ false, Activate later runs its
        // OnEnter.
        activeControl_ = c;
        entered_ = false;
        return;
    }
    // Only a control that has had its OnEnter counts as the one being left.
    TWinControl* old = entered_ ? activeControl_ : nullptr;
    entered_ = true;
    // Exit from the old control up to the container both share.
    for (TWinControl* w = old; w && w != this && !(c && w->ContainsControl(c)); w = w->Parent()) {
        // Set before DoExit, so a handler that moves the focus can be detected.
        activeControl_ = w;
        w->DoExit();  // an exception leaves the focus where it was
        if (activeControl_ != w) return;  // the exit handler moved the focus itself
    }
    activeControl_ = c;
    if (!c) return;
    std::vector<TWinControl*> chain;
    // Collected from c upward, then entered outermost first; a container that holds the old
    // control is not entered again.
    for (TWinControl* w = c; w && w != this && !(old && w->ContainsControl(old)); w = w->Parent()) chain.push_back(w);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->DoEnter();
        if (activeControl_ != c) return;  // the enter handler moved the focus on
    }
}

bool TCustomForm::IsShortCut(Word key, TShiftState shift) {
    // Walks from the focused control, or the form, up through its parents; only pop-up menus that
    // have an owner count.
    for (TControl* c = activeControl_ ? static_cast<TControl*>(activeControl_) : this; c; c = c->Parent()) {
        if (c->PopupMenu && c->PopupMenu->Owner() && c->PopupMenu->IsShortCut(key, shift)) return true;
    }
    if (Menu && Menu->IsShortCut(key, shift)) return true;
    for (TComponent* comp : ComponentList()) {
        if (auto* al = dynamic_cast<TActionList*>(comp); al && al->IsShortCut(key, shift)) return true;
    }
    return false;
}

// ---- TApplication -----------------------------------------------------------
TApplication::TApplication() = default;
TApplication::~TApplication() = default;

void TApplication::HandleException(TObject* sender, const std::exception& e) {
    // EAbort is silent and isn't counted.
    if (dynamic_cast<const EAbort*>(&e)) return;
    ++ExceptionCount;
    const auto* ex = dynamic_cast<const Exception*>(&e);
    // A plain std::exception is wrapped with its what() text, so handlers always receive an
    // Exception.
    Exception wrapped(QString::fromUtf8(e.what()));
    const Exception& E = ex ? *ex : wrapped;
    if (OnException) {
        OnException(sender, E);
        return;
    }
    ShowException(E);
}

void TApplication::ShowException(const Exception& e) {
    // The message is logged even when no desktop shows it.
    ExceptionLog.append(e.Message());
    if (!HasDesktop()) return;
    // As the original: a final character above '.' (letters, digits) gets a full stop.
    QString msg = e.Message();
    // "Disk full" becomes "Disk full."; "Done!" stays as it is, because '!' is below '.'.
    if (!msg.isEmpty() && msg.back().unicode() > '.') msg += '.';
    MessageBox(msg, Title, MB_OK | MB_ICONSTOP);
}

void TApplication::ProcessMessages() {
    if (HasDesktop()) CurrentDesktop().ProcessMessages();
    // Forms are freed only between events, never inside a running one.
    if (DispatchDepth() == 0) FreeReleasedForms();
}

int TApplication::MessageBox(const QString& text, const QString& caption, int flags) {
    TMessageRequest r;
    r.kind = TMessageRequest::Box;
    r.Text = text;
    r.Caption = caption;
    r.Flags = flags;
    return CurrentDesktop().Message(r);
}

void TApplication::FreeReleasedForms() {
    // A form still inside its ShowModal waits for the next turn.
    for (size_t i = 0; i < released_.size();) {
        TCustomForm* f = released_[i];
        if (f->Modal()) {
            ++i;
            continue;
        }
        released_.erase(released_.begin() + long(i));
        f->Free();
    }
}

// ---- TScreen ----------------------------------------------------------------
void TScreen::SetCursor(TCursor c) {
    cursor_ = c;
    if (HasDesktop()) CurrentDesktop().CursorChanged(c);
}

TCustomForm* TScreen::ActiveForm() const { return active_.empty() ? nullptr : active_.back(); }

TWinControl* TScreen::ActiveControl() const {
    TCustomForm* f = ActiveForm();
    return f ? f->ActiveControl() : nullptr;
}

// ---- dispatch ---------------------------------------------------------------
int DispatchDepth() { return gDispatchDepth; }

void Dispatch(TObject* sender, const std::function<void()>& action) {
    struct Depth {
        Depth() { ++gDispatchDepth; }
        ~Depth() { --gDispatchDepth; }
    };
    auto guarded = [&](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const EDesktopFailure&) {
            throw;
        } catch (const std::exception& e) {
            Application->HandleException(sender, e);
        }
    };
    {
        Depth d;
        guarded(action);
        // A modal form whose ModalResult was set ends its loop now.
        if (TCustomForm* f = Screen->ActiveForm(); f && f->Modal() && f->ModalResult != mrNone) {
            // Guarded too, so an exception from OnCloseQuery or OnClose reaches HandleException.
            guarded([f] { f->CheckModalEnd(); });
        }
    }
    if (gDispatchDepth == 0) Application->FreeReleasedForms();
    if (gDispatchDepth == gLoopDepth && gDispatchObserver) {
        // Copied because the observer may replace the stored function while it runs.
        std::function<void()> observer = gDispatchObserver;  // may replace itself
        observer();
    }
}

// For example, a click dispatched at depth 1 opens a modal loop; gLoopDepth becomes 1, so events
// inside the loop that end at depth 1 reach the observer.
TDispatchLoopScope::TDispatchLoopScope() : saved_(gLoopDepth) { gLoopDepth = gDispatchDepth; }
TDispatchLoopScope::~TDispatchLoopScope() { gLoopDepth = saved_; }

std::function<void()> SetDispatchObserver(std::function<void()> observer) {
    std::swap(gDispatchObserver, observer);
    return observer;
}

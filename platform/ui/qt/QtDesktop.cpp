/*
 * Mirrors the application's form model onto Qt widgets and turns what a person does in those
 * widgets back into model calls. Each model control gets a View, built by Build from its Kind, and
 * the owners table maps widgets back to controls. SyncAll walks every window's form; SyncView and
 * SyncChildren copy model state into widgets, build and drop views as the model's child lists
 * change, and Layout places them. Widget signals and the application-wide event filter run ui
 * actions through Act, then sync again; the syncing counter marks widget changes made by the sync
 * itself so they are not replayed as the person's. Windows come and go through EnsureWindow and
 * Forget, modal forms run nested event loops, and a dispatch observer plus a 250 ms heartbeat keep
 * the windows current.
 */
#include "platform/ui/qt/QtDesktop.h"
#include "platform/print/PrintUi.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UserActions.h"
#include "platform/ui/cxEdits.h"
#include "platform/ui/cxGrid.h"
#include "platform/ui/qt/QtPrintUi.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <map>

// ---- colours ----------------------------------------------------------------
QColor QtColor(TColor c) {
    // A value with any bit of its top byte set is a named system colour, mapped to fixed RGB by
    // the switch, with light grey for any other. Otherwise the low three bytes are red, green and
    // blue from the lowest up. Example: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    if (quint32(c) & 0xFF000000u) {
        switch (c) {
        case clWindow: return QColor(255, 255, 255);
        case clWindowText: case clBtnText: case clMenuText: return QColor(0, 0, 0);
        case clMenu: case clBtnFace: case clScrollBar: return QColor(240, 240, 240);
        case clHighlight: case clActiveCaption: return QColor(0, 120, 215);
        case clHighlightText: return QColor(255, 255, 255);
        case clBtnShadow: case clGrayText: return QColor(160, 160, 160);
        case clInfoBk: return QColor(255, 255, 225);
        case clInactiveCaption: return QColor(191, 205, 219);
        case clBackground: return QColor(0, 0, 0);
        default: return QColor(240, 240, 240);
        }
    }
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

namespace {

// One case per widget shape Build makes; KindOf picks it from the control's class.
enum class Kind {
    Form, Label, Edit, Memo, Check, Radio, RadioGroup, Combo, Lookup, List, Button, Speed, Tool, Pages, Sheet,
    Panel, Group, ToolBar, Status, Date, Progress, Image, DBGrid, CxGrid, VGrid, CtrlGrid, CxEdit, Shape, Blank
};

// The first matching test wins, so a control that passes several, such as a memo that is also a
// TCustomEdit, gets the earlier Kind. Moving a line changes which widget such a control gets.
// Windowed controls of no listed class become panels that can hold children; the rest become blank
// widgets.
Kind KindOf(TControl* c) {
    // A form placed on another form's panel is shown inside it, as a panel.
    if (auto* f = dynamic_cast<TCustomForm*>(c)) return f->Parent() ? Kind::Panel : Kind::Form;
    if (dynamic_cast<TcxCustomEdit*>(c)) return Kind::CxEdit;
    if (dynamic_cast<TCustomDBGrid*>(c)) return Kind::DBGrid;
    if (dynamic_cast<TDBCtrlGrid*>(c)) return Kind::CtrlGrid;
    if (dynamic_cast<TcxGrid*>(c)) return Kind::CxGrid;
    if (dynamic_cast<TcxDBVerticalGrid*>(c)) return Kind::VGrid;
    if (dynamic_cast<TDBLookupControl*>(c)) return Kind::Lookup;
    if (dynamic_cast<TCustomRadioGroup*>(c)) return Kind::RadioGroup;
    if (dynamic_cast<TCustomMemo*>(c)) return Kind::Memo;
    if (dynamic_cast<TCustomEdit*>(c)) return Kind::Edit;
    if (dynamic_cast<TCustomCheckBox*>(c)) return Kind::Check;
    if (dynamic_cast<TRadioButton*>(c)) return Kind::Radio;
    if (dynamic_cast<TButton*>(c)) return Kind::Button;
    if (dynamic_cast<TSpeedButton*>(c)) return Kind::Speed;
    if (dynamic_cast<TToolButton*>(c)) return Kind::Tool;
    if (dynamic_cast<TCustomComboBox*>(c)) return Kind::Combo;
    if (dynamic_cast<TCustomListBox*>(c)) return Kind::List;
    if (dynamic_cast<TPageControl*>(c)) return Kind::Pages;
    if (dynamic_cast<TTabSheet*>(c)) return Kind::Sheet;
    if (dynamic_cast<TDateTimePicker*>(c)) return Kind::Date;
    if (dynamic_cast<TProgressBar*>(c)) return Kind::Progress;
    if (dynamic_cast<TStatusBar*>(c)) return Kind::Status;
    if (dynamic_cast<TToolBar*>(c)) return Kind::ToolBar;
    if (dynamic_cast<TCustomGroupBox*>(c)) return Kind::Group;
    if (dynamic_cast<TCustomLabel*>(c)) return Kind::Label;
    if (dynamic_cast<TImage*>(c)) return Kind::Image;
    if (dynamic_cast<TBevel*>(c) || dynamic_cast<TShape*>(c) || dynamic_cast<TSplitter*>(c)) return Kind::Shape;
    if (c->IsWindowed()) return Kind::Panel;
    return Kind::Blank;
}

// Labels show "&" accelerators as plain text ("&&" is one ampersand).
QString PlainCaption(const QString& s) {
    QString out;
    // Example: "&Save && Exit" becomes "Save & Exit", and a lone "&" at the end is dropped.
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

// CRLF is replaced first; replacing lone CR first would turn each CRLF into two line breaks.
QString DisplayText(QString s) {
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace('\r', '\n');
    return s;
}

// Maps Qt key codes to the model's virtual keys: letters and digits to their upper-case ASCII
// codes, F1 to F12 counted up from VK_F1, Return and keypad Enter both to VK_RETURN, and Backtab
// to VK_TAB. Any other key gives 0, which the event filter treats as no virtual key. Example:
// Qt::Key_C becomes 'C'.
Word VkOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return Word('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return Word('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return Word(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Space: return VK_SPACE;
    default: return 0;
    }
}

TShiftState ShiftOf(Qt::KeyboardModifiers m, int key) {
    unsigned bits = 0;
    // Backtab counts as Shift even when Qt reports no modifier, so Shift+Tab reaches the model as
    // VK_TAB with ssShift.
    if ((m & Qt::ShiftModifier) || key == Qt::Key_Backtab) bits |= ssShift;
    if (m & Qt::ControlModifier) bits |= ssCtrl;
    if (m & Qt::AltModifier) bits |= ssAlt;
    return TShiftState::FromBits(bits);
}

// A widget that lays its model children out whenever it is resized.
template <class Base> class Container : public Base {
public:
    using Base::Base;
    // Set when the view is built, so resizing the widget lays its model children out again; it
    // runs after the base handler so contentsRect() is already current.
    std::function<void()> relayout;

protected:
    void resizeEvent(QResizeEvent* e) override {
        Base::resizeEvent(e);
        if (relayout) relayout();
    }
};

// The desktop's record of one model control: its kind, outer and inner widgets, the children it
// last synced and any widgets only some kinds need.
struct View {
    TControl* control = nullptr;
    Kind kind = Kind::Blank;
    QPointer<QWidget> widget;  // placed in the parent's container
    QPointer<QWidget> inner;   // where the children go
    // The model children as of the last sync; SyncChildren compares this with the control's list
    // to find controls to build or drop.
    std::vector<TControl*> children;
    // The grid's table, set only for grid kinds; the focus goes to it instead of the outer box.
    QPointer<QTableWidget> table;
    // A one-row summary table, made only for cx grids.
    QPointer<QTableWidget> footer;
    std::vector<QPointer<QRadioButton>> radios;
    // SyncMenu rebuilds the menu bar only when this signature changes.
    QString menuSignature;
    QStringList items;  // list contents last shown (combos, lists, radio captions)
};

}  // namespace

// ---- the desktop's state ------------------------------------------------------
class FormWindow;

// Gets a free notification for every form and control the desktop builds, so Forget drops their
// views while the objects still exist.
class Watcher : public TComponent {
public:
    explicit Watcher(QtDesktop::Impl* d) : d_(d) {}
    void Notification(TComponent* component, bool removing) override;

private:
    QtDesktop::Impl* d_;
};

// The desktop's whole state: maps from model objects to views, windows and timers, the running
// modal loops, and the flags that keep syncs and events from re-entering each other.
struct QtDesktop::Impl : QObject {
    QtDesktop* self = nullptr;
    Desktop* previousDesktop = nullptr;
    PrintUi* previousPrintUi = nullptr;
    std::unique_ptr<QtPrintUi> printUi;
    // Keyed by model control. Alive() is a lookup here, so a control whose view was dropped counts
    // as gone.
    QHash<const TControl*, View*> views;
    // Widget to control, covering each built widget, each form's client area and each grid's
    // table; ControlAt walks up from a widget to the nearest entry.
    QHash<const QObject*, TControl*> owners;
    QHash<const TCustomForm*, FormWindow*> windows;
    // One per running RunModal, living on that call's stack. Forget sets gone when the form is
    // destroyed so RunModal leaves its window alone afterwards.
    struct Loop {
        TCustomForm* form;
        QEventLoop* loop;
        bool gone = false;
    };
    std::vector<Loop*> loops;
    QHash<TTimer*, QTimer*> timers;
    QElapsedTimer clock;
    QTimer heartbeat;
    std::function<void()> previousObserver;
    Watcher watcher{this};
    // A counter, not a flag, because syncs nest: SyncAll raises it and calls SyncView, which
    // raises it again for each child through SyncChildren.
    int syncing = 0;
    // True while a zero-delay sync is queued, so repeated requests queue only one.
    bool syncScheduled = false;
    // Set by the destructor: SyncAll and the event filter stop working, and window close events
    // are accepted.
    bool closing = false;
    // How many override cursors are pushed; CursorChanged keeps it at 0 or 1.
    int waitCursors = 0;
    // Windows visible after the previous SyncAll, used to notice the last one going away.
    int visibleWindows = 0;
    // True while the event filter re-sends a key to its widget, so the filter lets that copy
    // through to Qt.
    bool passingKey = false;

    bool Alive(const TControl* c) const { return c && views.contains(c); }
    FormWindow* EnsureWindow(TCustomForm* form);
    View* Build(TControl* c, QWidget* parent);
    void Drop(View* v);
    void Forget(TComponent* c);
    void SyncView(View* v);
    void SyncChildren(View* v);
    void SyncMenu(View* v, FormWindow* win);
    void SyncDBGrid(View* v);
    void SyncCtrlGrid(View* v);
    void SyncCxGrid(View* v);
    void SyncVGrid(View* v);
    void Layout(View* v);
    std::vector<View*> VisibleKids(View* v);
    // The size a control asks for when the screen gave it none.
    QSize NaturalSize(View* cv, int width);
    // The height a container needs for its children at this width.
    int ContentHeight(View* v, int width);
    void ScheduleSync();
    void SyncAll();
    TControl* ControlAt(QObject* o) const;
    void ShowPopup(TControl* c, const QPoint& globalPos);
    template <class F> void Act(F&& fn);
    bool eventFilter(QObject* o, QEvent* e) override;
};

// A top-level window for one form: a menu bar hidden until SyncMenu fills it, and a client
// container that holds the form's controls and lays them out again on resize.
class FormWindow : public QWidget {
public:
    FormWindow(QtDesktop::Impl* d, TCustomForm* form) : d_(d), form_(form) {
        // Qt never deletes a form window on close; Forget and the destructor delete them.
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        bar = new QMenuBar(this);
        bar->setVisible(false);
        lay->setMenuBar(bar);
        client = new Container<QWidget>(this);
        client->setAutoFillBackground(true);
        lay->addWidget(client);
        setObjectName(form->Name());
    }
    TCustomForm* Form() const { return form_; }
    QMenuBar* bar;
    Container<QWidget>* client;

protected:
    // The model decides whether a window closes. The close request runs as the form's own close,
    // and the sync after it hides the window if the form became invisible. During shutdown, or
    // once the form is gone, the event is accepted.
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (d_->closing || !d_->Alive(form_)) {
            e->accept();
            return;
        }
        TCustomForm* f = form_;
        d_->Act([f] { ui::CloseWindow(f); });
        d_->SyncAll();
    }
    bool event(QEvent* e) override {
        // Activation by the window system becomes the form's activation in the model, unless a
        // sync is running, the form is already the active one, or a modal form is active.
        if (e->type() == QEvent::WindowActivate && !d_->syncing && d_->Alive(form_)) {
            TCustomForm* f = form_;
            TCustomForm* top = Screen->ActiveForm();
            if (f->Visible() && top != f && !(top && top->Modal())) {
                d_->Act([f] { Dispatch(f, [f] { f->Activate(); }); });
                d_->ScheduleSync();
            }
        }
        return QWidget::event(e);
    }

private:
    QtDesktop::Impl* d_;
    TCustomForm* form_;
};

void Watcher::Notification(TComponent* component, bool removing) {
    if (removing) d_->Forget(component);
}

// Failures the desktop reports as not possible are only logged; other std::exception errors go to
// the application's exception handler; anything else propagates to the caller.
template <class F> void QtDesktop::Impl::Act(F&& fn) {
    try {
        fn();
    } catch (const EDesktopFailure& e) {
        // What the person tried is not possible right now (a hidden control,
        // a form behind a modal one): nothing happens, as on the screen.
        std::fprintf(stderr, "orvex desktop: %s\n", e.what());
    } catch (const std::exception& e) {
        Application->HandleException(nullptr, e);
    }
}

void QtDesktop::Impl::ScheduleSync() {
    // Many requests before the event loop runs give one SyncAll. The timer's context object is
    // this, so a pending sync is dropped if the Impl is destroyed first.
    if (syncScheduled) return;
    syncScheduled = true;
    QTimer::singleShot(0, this, [this] {
        syncScheduled = false;
        SyncAll();
    });
}

TControl* QtDesktop::Impl::ControlAt(QObject* o) const {
    // The top-level window itself is checked before the walk stops, so a widget in a dialog or
    // popup never resolves to a control in a window behind it.
    for (; o; o = o->parent()) {
        if (auto it = owners.find(o); it != owners.end()) return it.value();
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) break;
    }
    return nullptr;
}

// ---- building -----------------------------------------------------------------
FormWindow* QtDesktop::Impl::EnsureWindow(TCustomForm* form) {
    // Idempotent: a form already known keeps its window. The form's view has the window as widget
    // but the client as inner, so its children sit below the menu bar, and owners maps the client,
    // not the window, to the form.
    if (auto it = windows.find(form); it != windows.end()) return it.value();
    auto* win = new FormWindow(this, form);
    windows.insert(form, win);
    auto* v = new View;
    v->control = form;
    v->kind = Kind::Form;
    v->widget = win;
    v->inner = win->client;
    views.insert(form, v);
    owners.insert(win->client, form);
    win->client->relayout = [this, form] {
        if (View* fv = views.value(form)) Layout(fv);
    };
    watcher.FreeNotification(form);
    // A form with no positive size opens at 640 by 480.
    int w = form->Width > 0 ? form->Width : 640;
    int h = form->Height > 0 ? form->Height : 480;
    win->resize(w, h);
    // Every centred position uses the primary screen's available area, not the owner or main form.
    // Example: a 400 by 300 form on an area centred at (960, 520) moves to (760, 370). poDesigned
    // uses Left and Top; other positions are left to the window system.
    if (form->Position == poScreenCenter || form->Position == poDesktopCenter || form->Position == poMainFormCenter ||
        form->Position == poOwnerFormCenter) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            QRect g = s->availableGeometry();
            win->move(g.center() - QPoint(w / 2, h / 2));
        }
    } else if (form->Position == poDesigned) {
        win->move(form->Left, form->Top);
    }
    if (form->WindowState == wsMaximized) win->setWindowState(Qt::WindowMaximized);
    // Builds and syncs the form's children right away, so the window is complete before it is
    // first shown.
    SyncView(v);
    return win;
}

// Makes the widget for c's kind under parent and connects its signals. Each handler first checks
// Alive, since the control may be destroyed while its widget waits for deleteLater; most also skip
// signals raised during a sync. It then runs the model action through Act and syncs again, so the
// widget shows what the model accepted rather than what Qt did.
View* QtDesktop::Impl::Build(TControl* c, QWidget* parent) {
    auto* v = new View;
    v->control = c;
    v->kind = KindOf(c);
    QWidget* w = nullptr;
    switch (v->kind) {
    case Kind::Label: {
        auto* l = new QLabel(parent);
        // WordWrap is read only here; changing it later on the label has no effect on the widget.
        if (auto* cl = dynamic_cast<TCustomLabel*>(c); cl && cl->WordWrap) l->setWordWrap(true);
        w = l;
        break;
    }
    case Kind::Edit: {
        auto* e = new QLineEdit(parent);
        w = e;
        break;
    }
    case Kind::Memo: {
        auto* m = new QPlainTextEdit(parent);
        // Tab moves on from the memo instead of inserting a tab character.
        m->setTabChangesFocus(true);
        w = m;
        break;
    }
    case Kind::Check: {
        auto* b = new QCheckBox(parent);
        connect(b, &QCheckBox::clicked, this, [this, c] {
            if (!Alive(c)) return;
            Act([c] { ui::Tick(static_cast<TCustomCheckBox*>(c)); });
            SyncAll();
        });
        w = b;
        break;
    }
    case Kind::Radio: {
        auto* b = new QRadioButton(parent);
        // Qt would otherwise uncheck sibling radio buttons by itself; which button is on is left
        // to the model and the sync.
        b->setAutoExclusive(false);
        connect(b, &QRadioButton::clicked, this, [this, c] {
            if (!Alive(c)) return;
            Act([c] { ui::Click(c); });
            SyncAll();
        });
        w = b;
        break;
    }
    case Kind::RadioGroup: {
        w = new QGroupBox(parent);
        break;
    }
    case Kind::Combo: {
        auto* cb = new QComboBox(parent);
        connect(cb, &QComboBox::activated, this, [this, c](int i) {
            if (!Alive(c) || syncing) return;
            Act([c, i] { ui::Choose(static_cast<TCustomComboBox*>(c), i); });
            SyncAll();
        });
        w = cb;
        break;
    }
    case Kind::Lookup: {
        auto* cb = new QComboBox(parent);
        // The combo's row i pairs with the lookup's ListKeys()[i]; an index outside the keys does
        // nothing.
        connect(cb, &QComboBox::activated, this, [this, c](int i) {
            if (!Alive(c) || syncing) return;
            auto* l = static_cast<TDBLookupControl*>(c);
            Act([l, i] {
                QVariantList keys = l->ListKeys();
                if (i >= 0 && i < keys.size()) ui::ChooseKey(l, keys.at(i));
            });
            SyncAll();
        });
        w = cb;
        break;
    }
    case Kind::List: {
        auto* lw = new QListWidget(parent);
        connect(lw, &QListWidget::itemClicked, this, [this, c, lw](QListWidgetItem* item) {
            if (!Alive(c) || syncing) return;
            int i = lw->row(item);
            Act([c, i] { ui::Choose(static_cast<TCustomListBox*>(c), i); });
            SyncAll();
        });
        w = lw;
        break;
    }
    case Kind::Button: {
        auto* b = new QPushButton(parent);
        connect(b, &QPushButton::clicked, this, [this, c] {
            if (!Alive(c)) return;
            Act([c] { ui::Click(c); });
            SyncAll();
        });
        w = b;
        break;
    }
    case Kind::Speed:
    case Kind::Tool: {
        auto* b = new QToolButton(parent);
        // Speed and tool buttons never take keyboard focus.
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, c] {
            if (!Alive(c)) return;
            Act([c] { ui::Click(c); });
            SyncAll();
        });
        w = b;
        break;
    }
    case Kind::Pages: {
        auto* tw = new QTabWidget(parent);
        connect(tw->tabBar(), &QTabBar::tabBarClicked, this, [this, c, tw](int index) {
            // The clicked tab's page widget maps back to its sheet through owners, and the model
            // selects that sheet; the later sync sets Qt's current tab from the model's active
            // page.
            if (!Alive(c) || syncing || index < 0) return;
            auto* pc = static_cast<TPageControl*>(c);
            QWidget* page = tw->widget(index);
            TTabSheet* sheet = dynamic_cast<TTabSheet*>(owners.value(page));
            if (!sheet) return;
            Act([sheet] { ui::SelectPage(sheet); });
            (void)pc;
            ScheduleSync();
        });
        // Qt switches tabs on its own; the model's page is put back by the sync.
        connect(tw, &QTabWidget::currentChanged, this, [this](int) {
            if (!syncing) ScheduleSync();
        });
        w = tw;
        break;
    }
    case Kind::Sheet:
    case Kind::Panel: {
        auto* f = new Container<QFrame>(parent);
        // Opaque, so a panel in front hides the ones behind it.
        f->setAutoFillBackground(true);
        // Any bevel gives a panel frame; it is sunken only when the outer bevel is lowered, raised
        // otherwise.
        if (auto* p = dynamic_cast<TCustomPanel*>(c); p && (p->BevelOuter != bvNone || p->BevelInner != bvNone))
            f->setFrameStyle(QFrame::Panel | (p->BevelOuter == bvLowered ? QFrame::Sunken : QFrame::Raised));
        f->relayout = [this, c] {
            if (View* pv = views.value(c)) Layout(pv);
        };
        w = f;
        v->inner = f;
        break;
    }
    case Kind::ToolBar: {
        auto* f = new Container<QFrame>(parent);
        f->relayout = [this, c] {
            if (View* pv = views.value(c)) Layout(pv);
        };
        w = f;
        v->inner = f;
        break;
    }
    case Kind::Group: {
        auto* g = new Container<QGroupBox>(parent);
        g->setAutoFillBackground(true);
        g->relayout = [this, c] {
            if (View* pv = views.value(c)) Layout(pv);
        };
        w = g;
        v->inner = g;
        break;
    }
    case Kind::Status: {
        auto* l = new QLabel(parent);
        l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        w = l;
        break;
    }
    case Kind::Date: {
        auto* p = static_cast<TDateTimePicker*>(c);
        auto* de = new QDateTimeEdit(parent);
        // The format is fixed: hours to seconds for a time picker, day/month/year otherwise, with
        // a calendar pop-up only for dates.
        de->setDisplayFormat(p->Kind == dtkTime ? QStringLiteral("HH:mm:ss") : QStringLiteral("dd/MM/yyyy"));
        de->setCalendarPopup(p->Kind != dtkTime);
        connect(de, &QDateTimeEdit::dateTimeChanged, this, [this, c](const QDateTime& dt) {
            if (!Alive(c) || syncing) return;
            auto* picker = static_cast<TDateTimePicker*>(c);
            // A time picker keeps the model's date and takes the time of day from Qt; a date
            // picker takes Qt's date and keeps the model's time. Example: model value 45000.25 and
            // a time picker set to 18:00 give 45000 + 0.75 = 45000.75.
            TDateTime value = picker->Kind == dtkTime ? std::floor(picker->DateTime()) + (DateTimeFromQt(dt) - std::floor(DateTimeFromQt(dt)))
                                                      : DateFromQt(dt.date()) + (picker->DateTime() - std::floor(picker->DateTime()));
            Act([picker, value] { ui::PickDate(picker, value); });
            ScheduleSync();
        });
        w = de;
        break;
    }
    case Kind::Progress: w = new QProgressBar(parent); break;
    case Kind::Image: {
        auto* l = new QLabel(parent);
        l->setAlignment(Qt::AlignCenter);
        w = l;
        break;
    }
    case Kind::CtrlGrid: {
        // Every row's panel as a line of the table; the template's own
        // controls below it edit the current row.
        auto* cg = static_cast<TDBCtrlGrid*>(c);
        auto* box = new QWidget(parent);
        auto* lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(2);
        auto* t = new QTableWidget(box);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->setVisible(false);
        t->verticalHeader()->setDefaultSectionSize(20);
        lay->addWidget(t, 1);
        auto* f = new Container<QFrame>(box);
        f->setFrameStyle(QFrame::Panel | QFrame::Raised);
        // The template panel is at least 24 pixels high, or PanelHeight if that is more.
        f->setMinimumHeight(std::max(24, cg->PanelHeight));
        f->relayout = [this, c] {
            if (View* pv = views.value(c)) Layout(pv);
        };
        lay->addWidget(f, 0);
        connect(t, &QTableWidget::cellClicked, this, [this, cg](int row, int) {
            if (!Alive(cg) || syncing) return;
            Act([cg, row] { ui::PickRow(cg, row); });
            SyncAll();
        });
        v->table = t;
        v->inner = f;
        // Maps the table to the grid, so keys, focus and context menus on the table reach the grid
        // control.
        owners.insert(t, c);
        w = box;
        break;
    }
    case Kind::DBGrid:
    case Kind::CxGrid:
    case Kind::VGrid: {
        // A grid is a box holding the table; a cx grid also gets a one-row footer table, hidden
        // until the view's Footer option is on, whose column widths follow the header as it is
        // resized.
        auto* box = new QWidget(parent);
        auto* lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        auto* t = new QTableWidget(box);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->setDefaultSectionSize(20);
        lay->addWidget(t);
        v->table = t;
        if (v->kind == Kind::CxGrid) {
            auto* f = new QTableWidget(box);
            f->setRowCount(1);
            f->horizontalHeader()->setVisible(false);
            f->verticalHeader()->setVisible(false);
            f->setFixedHeight(24);
            f->setEditTriggers(QAbstractItemView::NoEditTriggers);
            f->setFocusPolicy(Qt::NoFocus);
            f->setVisible(false);
            lay->addWidget(f);
            v->footer = f;
            connect(t->horizontalHeader(), &QHeaderView::sectionResized, f,
                    [f](int i, int, int size) { f->setColumnWidth(i, size); });
        }
        if (v->kind == Kind::DBGrid) {
            auto* g = static_cast<TCustomDBGrid*>(c);
            connect(t, &QTableWidget::cellClicked, this, [this, g](int row, int) {
                if (!Alive(g) || syncing) return;
                Act([g, row] { ui::PickRow(g, row); });
                SyncAll();
            });
            connect(t, &QTableWidget::cellDoubleClicked, this, [this, g](int row, int) {
                if (!Alive(g) || syncing) return;
                Act([g, row] { ui::DblClickRow(g, row); });
                SyncAll();
            });
            connect(t->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, g](int col) {
                if (!Alive(g) || syncing) return;
                Act([g, col] { ui::ClickTitle(g, col); });
                SyncAll();
            });
            // itemChanged also fires for the sync's own setText, hence the syncing check. Row and
            // column are table positions, and a check-box column is ticked instead of given text.
            connect(t, &QTableWidget::itemChanged, this, [this, g, t](QTableWidgetItem* item) {
                if (!Alive(g) || syncing) return;
                int row = t->row(item), col = t->column(item);
                if (TColumn* vc = g->VisibleColumn(col); vc && vc->CheckBox) {
                    Act([g, row, col] { ui::TickCell(g, row, col); });
                } else {
                    QString text = item->text();
                    Act([g, row, col, text] { ui::EditCell(g, row, col, text); });
                }
                ScheduleSync();
            });
        } else if (v->kind == Kind::CxGrid) {
            auto* g = static_cast<TcxGrid*>(c);
            // Maps a table column to the active view's visible column, or null when there is no
            // view or the index is outside the visible columns.
            auto column = [g](int col) -> TcxGridColumn* {
                TcxCustomGridTableView* view = g->ActiveView();
                return view && col >= 0 && col < view->VisibleColumnCount() ? view->VisibleColumns(col) : nullptr;
            };
            connect(t, &QTableWidget::cellClicked, this, [this, g, column](int row, int col) {
                if (!Alive(g) || syncing || !g->ActiveView()) return;
                TcxCustomGridTableView* view = g->ActiveView();
                TcxGridColumn* cc = column(col);
                // cc may be null here, so the click reaches the view with no column.
                Act([view, row, cc] { ui::ClickCell(view, row, cc); });
                SyncAll();
            });
            connect(t, &QTableWidget::cellDoubleClicked, this, [this, g](int row, int) {
                if (!Alive(g) || syncing || !g->ActiveView()) return;
                TcxCustomGridTableView* view = g->ActiveView();
                Act([view, row] { ui::DblClickRow(view, row); });
                SyncAll();
            });
            connect(t->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, g, column](int col) {
                if (!Alive(g) || syncing) return;
                if (TcxGridColumn* cc = column(col)) Act([cc] { ui::ClickColumnHeader(cc); });
                SyncAll();
            });
            connect(t, &QTableWidget::itemChanged, this, [this, g, t, column](QTableWidgetItem* item) {
                if (!Alive(g) || syncing || !g->ActiveView()) return;
                TcxCustomGridTableView* view = g->ActiveView();
                int row = t->row(item);
                TcxGridColumn* cc = column(t->column(item));
                if (!cc) return;
                // A check-box column is ticked instead of given the item's text.
                if (cc->PropertiesAs<TcxCheckBoxProperties>()) {
                    Act([view, row, cc] { ui::TickCell(view, row, cc); });
                } else {
                    QString text = item->text();
                    Act([view, row, cc, text] { ui::EditCell(view, row, cc, text); });
                }
                ScheduleSync();
            });
        }
        w = box;
        owners.insert(t, c);
        break;
    }
    case Kind::CxEdit: {
        // A cx editor's widget depends on its EditKind; radio buttons are added later by
        // FillRadios, and any kind not listed gets a line edit.
        auto* e = static_cast<TcxCustomEdit*>(c);
        switch (e->EditKind()) {
        case TcxCustomEdit::kCheck: {
            auto* b = new QCheckBox(parent);
            connect(b, &QCheckBox::clicked, this, [this, c] {
                if (!Alive(c)) return;
                Act([c] { ui::Click(c); });
                SyncAll();
            });
            w = b;
            break;
        }
        case TcxCustomEdit::kRadio: w = new QGroupBox(parent); break;
        case TcxCustomEdit::kCombo: {
            auto* cb = new QComboBox(parent);
            connect(cb, &QComboBox::activated, this, [this, e](int i) {
                if (!Alive(e) || syncing) return;
                Act([e, i] { ui::Choose(e, i); });
                SyncAll();
            });
            w = cb;
            break;
        }
        case TcxCustomEdit::kLookup: {
            auto* cb = new QComboBox(parent);
            connect(cb, &QComboBox::activated, this, [this, e](int i) {
                if (!Alive(e) || syncing) return;
                Act([e, i] {
                    QVariantList keys = e->ListKeys();
                    if (i >= 0 && i < keys.size()) ui::ChooseKey(e, keys.at(i));
                });
                SyncAll();
            });
            w = cb;
            break;
        }
        case TcxCustomEdit::kMemo: {
            auto* m = new QPlainTextEdit(parent);
            m->setTabChangesFocus(true);
            w = m;
            break;
        }
        default: w = new QLineEdit(parent); break;
        }
        break;
    }
    case Kind::Shape: {
        auto* f = new QFrame(parent);
        // A bevel gets a sunken box; shapes and splitters get a plain frame that the sync paints.
        if (dynamic_cast<TBevel*>(c)) f->setFrameStyle(QFrame::Box | QFrame::Sunken);
        w = f;
        break;
    }
    case Kind::Form:
    case Kind::Blank: w = new QWidget(parent); break;
    }
    // A Form-kind view built here has no client container, so its children go straight into this
    // widget.
    if (!v->inner && v->kind == Kind::Form) v->inner = w;
    v->widget = w;
    w->setObjectName(c->Name());
    views.insert(c, v);
    owners.insert(w, c);
    // Forget will run for c when it is destroyed.
    watcher.FreeNotification(c);
    // Non-windowed controls never take Qt focus.
    if (!c->IsWindowed()) w->setFocusPolicy(Qt::NoFocus);
    // Widgets added under a parent that is already shown stay hidden until shown explicitly.
    w->show();
    return v;
}

void QtDesktop::Impl::Drop(View* v) {
    // Children are dropped first, so their views and owners entries are gone before the parent's.
    // Their widgets are Qt children of the parent's widget and go with it.
    for (TControl* child : v->children) {
        if (View* cv = views.value(child)) Drop(cv);
    }
    views.remove(v->control);
    // Removes every widget mapped to this control, such as a grid's outer box and its table.
    for (auto it = owners.begin(); it != owners.end();) {
        if (it.value() == v->control) it = owners.erase(it);
        else ++it;
    }
    // A form's window is left to Forget or the destructor. Other widgets are deleted later because
    // a signal from one of them may still be running on the stack.
    if (v->widget && v->kind != Kind::Form) {
        v->widget->hide();
        v->widget->deleteLater();
    }
    delete v;
}

void QtDesktop::Impl::Forget(TComponent* c) {
    auto* control = static_cast<TControl*>(c);
    if (View* v = views.value(control)) {
        // The children go with their parent's widget; forget them too.
        Drop(v);
    }
    // Removes the form's window from the map before deleting it, so no sync can reach the window
    // once it is scheduled for deletion.
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (it.key() == static_cast<const TCustomForm*>(static_cast<TControl*>(c))) {
            FormWindow* win = it.value();
            windows.erase(it);
            win->hide();
            win->deleteLater();
            break;
        }
    }
    // A modal loop for this form is told it is gone and quit, so RunModal returns without touching
    // the window.
    for (Loop* l : loops) {
        if (static_cast<TComponent*>(l->form) == c) {
            l->gone = true;
            l->loop->quit();
        }
    }
}

// ---- layout -------------------------------------------------------------------
namespace {

// A control the screen never gave a place or size: it is flowed in reading
// order inside what its parent has left, so screens built without
// coordinates still show every field.
bool Unplaced(const TControl* c) {
    // Example: Left, Top, Width and Height all 0 with Align alNone is unplaced; a control with
    // only Width 120 is placed at (0, 0).
    return c->Align == alNone && c->Left == 0 && c->Top == 0 && c->Width == 0 && c->Height == 0;
}

// Kinds that hold other controls laid out here; flowed, they take the full width.
bool Holder(Kind k) { return k == Kind::Panel || k == Kind::Group || k == Kind::Sheet; }

}  // namespace

// In the order the children were last synced, skipping hidden controls and views without a widget.
std::vector<View*> QtDesktop::Impl::VisibleKids(View* v) {
    std::vector<View*> kids;
    for (TControl* c : v->children) {
        View* cv = views.value(c);
        if (cv && cv->widget && c->Visible()) kids.push_back(cv);
    }
    return kids;
}

// A positive Height wins. Otherwise grids get 160, page controls 240 and memos 60, holders get the
// height of their content, and the rest take Qt's size hint. width is used only when the control's
// Width is 0. Example: a memo with Width 0 in a 300-wide area gets 300 by 60.
QSize QtDesktop::Impl::NaturalSize(View* cv, int width) {
    TControl* c = cv->control;
    const int w = c->Width > 0 ? c->Width : width;
    if (c->Height > 0) return {w, c->Height};
    switch (cv->kind) {
    case Kind::DBGrid:
    case Kind::CxGrid:
    case Kind::VGrid:
    case Kind::CtrlGrid: return {w, 160};
    case Kind::Pages: return {w, 240};
    case Kind::Memo: return {c->Width > 0 ? c->Width : width, 60};
    default: break;
    }
    if (Holder(cv->kind)) return {w, ContentHeight(cv, w)};
    return {c->Width > 0 ? c->Width : cv->widget->sizeHint().width(), cv->widget->sizeHint().height()};
}

// Top- and bottom-aligned children add their heights; unplaced ones flow in rows with the same
// wrapping as Layout; placed ones count by their bottom edge, 21 pixels high when Height is 0.
// Left, right and client-aligned children add nothing. Example: a group with two 21-high unplaced
// edits on one row gives 20 + 21 + 8 = 49.
int QtDesktop::Impl::ContentHeight(View* v, int width) {
    int h = v->kind == Kind::Group ? 20 : 4;
    int placedBottom = 0, x = 4, rowH = 0, flowH = 0;
    for (View* cv : VisibleKids(v)) {
        TControl* c = cv->control;
        if (c->Align == alTop || c->Align == alBottom) {
            h += NaturalSize(cv, width).height();
        } else if (Unplaced(c)) {
            const QSize s = NaturalSize(cv, Holder(cv->kind) ? width - 8 : width);
            const int w = Holder(cv->kind) || cv->kind == Kind::Pages ? width - 8 : s.width();
            // A row wraps only when it already holds something, so a control wider than the space
            // still sits alone on its own row.
            if (x + w > width - 4 && x > 4) {
                flowH += rowH + 4;
                x = 4;
                rowH = 0;
            }
            x += w + 6;
            rowH = std::max(rowH, s.height());
        } else if (c->Align == alNone || c->Align == alCustom) {
            placedBottom = std::max(placedBottom, c->Top + (c->Height > 0 ? c->Height : 21));
        }
    }
    if (rowH > 0) flowH += rowH + 8;
    return h + std::max(flowH, placedBottom);
}

// Places the children inside the inner widget. Top and bottom children are cut from the area
// first, then left and right from what remains; client children fill the rest, and several client
// children overlap. Unplaced children flow left to right from the remaining area's corner, and
// placed ones go to their own Left and Top.
void QtDesktop::Impl::Layout(View* v) {
    if (!v->inner) return;
    QWidget* host = v->inner;
    QRect r = host->contentsRect();
    // Leaves room for the group box title.
    if (v->kind == Kind::Group) r.adjust(2, 16, -2, -2);
    const std::vector<View*> kids = VisibleKids(v);
    auto heightOf = [&](View* cv) {
        return cv->control->Height > 0 ? cv->control->Height : NaturalSize(cv, r.width()).height();
    };
    auto widthOf = [](View* cv) {
        return cv->control->Width > 0 ? cv->control->Width : cv->widget->sizeHint().width();
    };
    if (v->kind == Kind::ToolBar) {
        // Tool bars ignore Align: children sit left to right with 1-pixel gaps at the bar's full
        // height less 2.
        int x = r.left() + 1;
        for (View* cv : kids) {
            int w = widthOf(cv);
            cv->widget->setGeometry(x, r.top() + 1, w, std::max(1, r.height() - 2));
            x += w + 1;
        }
        return;
    }
    for (View* cv : kids) {
        TAlign a = cv->control->Align;
        if (a == alTop) {
            int h = heightOf(cv);
            cv->widget->setGeometry(r.left(), r.top(), r.width(), h);
            r.setTop(r.top() + h);
        } else if (a == alBottom) {
            int h = heightOf(cv);
            cv->widget->setGeometry(r.left(), r.bottom() - h + 1, r.width(), h);
            r.setBottom(r.bottom() - h);
        }
    }
    for (View* cv : kids) {
        TAlign a = cv->control->Align;
        if (a == alLeft) {
            int w = widthOf(cv);
            cv->widget->setGeometry(r.left(), r.top(), w, r.height());
            r.setLeft(r.left() + w);
        } else if (a == alRight) {
            int w = widthOf(cv);
            cv->widget->setGeometry(r.right() - w + 1, r.top(), w, r.height());
            r.setRight(r.right() - w);
        }
    }
    int fx = r.left() + 4, fy = r.top() + 4, rowH = 0;
    for (View* cv : kids) {
        TAlign a = cv->control->Align;
        if (a == alClient) {
            cv->widget->setGeometry(r);
        } else if (Unplaced(cv->control)) {
            const bool wide = Holder(cv->kind) || cv->kind == Kind::Pages;
            const QSize s = NaturalSize(cv, r.width() - 8);
            const int w = wide ? r.width() - 8 : s.width();
            if (fx + w > r.right() - 4 && fx > r.left() + 4) {
                fx = r.left() + 4;
                fy += rowH + 4;
                rowH = 0;
            }
            cv->widget->setGeometry(fx, fy, w, s.height());
            fx += w + 6;
            rowH = std::max(rowH, s.height());
        } else if (a == alNone || a == alCustom) {
            TControl* c = cv->control;
            int w = widthOf(cv), h = heightOf(cv);
            // Anchored to both sides: the control stretches with its parent.
            if ((c->Anchors & akRight) && (c->Anchors & akLeft) && c->Width > 0 && v->control->Width > 0)
                w = std::max(10, host->width() - (v->control->Width - c->Width));
            // Vertical stretching applies only inside containers, not directly on a form.
            if ((c->Anchors & akBottom) && (c->Anchors & akTop) && c->Height > 0 && v->control->Height > 0 &&
                v->kind != Kind::Form)
                h = std::max(10, host->height() - (v->control->Height - c->Height));
            cv->widget->setGeometry(c->Left, c->Top, w, h);
        }
    }
}

// ---- sync ---------------------------------------------------------------------
namespace {
// Setting only on a change keeps the caret, the selection and the change signals undisturbed when
// the text is the same.
void SetText(QLineEdit* e, const QString& t) {
    if (e->text() != t) e->setText(t);
}
void SetText(QPlainTextEdit* e, const QString& t) {
    if (e->toPlainText() != t) e->setPlainText(t);
}
template <class W> void SetCaption(W* w, const QString& t) {
    if (w->text() != t) w->setText(t);
}
// The control's colour is applied unless it is one of the plain colours, or always when always is
// set; for the Window role the widget fills its background only when the colour is not plain, so
// plain controls show their parent. A font colour other than the defaults recolours all three text
// roles, and the palette and font are set only when they differ.
void Paint(QWidget* w, TColor color, const TFont& font, QPalette::ColorRole role, bool always) {
    QPalette p = w->palette();
    bool plain = (color == clBtnFace || color == clDefault || color == clNone);
    if (!plain || always) {
        p.setColor(role, QtColor(color));
        if (role == QPalette::Window) w->setAutoFillBackground(!plain);
    }
    if (font.Color != clWindowText && font.Color != clDefault) {
        p.setColor(QPalette::WindowText, QtColor(font.Color));
        p.setColor(QPalette::Text, QtColor(font.Color));
        p.setColor(QPalette::ButtonText, QtColor(font.Color));
    }
    if (p != w->palette()) w->setPalette(p);
    QFont f = w->font();
    if (f.bold() != font.Bold() || f.italic() != font.Italic() || f.underline() != bool(font.Style & fsUnderline)) {
        f.setBold(font.Bold());
        f.setItalic(font.Italic());
        f.setUnderline(font.Style & fsUnderline);
        w->setFont(f);
    }
}
// Clears and refills only when the list differs; a refill drops the current index, which the
// caller sets next.
void SetItems(QComboBox* cb, const QStringList& items) {
    QStringList now;
    for (int i = 0; i < cb->count(); ++i) now << cb->itemText(i);
    if (now != items) {
        cb->clear();
        cb->addItems(items);
    }
}
void FillRadios(QGroupBox* box, std::vector<QPointer<QRadioButton>>& radios, const QStringList& captions, int columns,
                const std::function<void(int)>& chosen) {
    // Buttons are rebuilt only when their count or captions change, and positions are set only on
    // a rebuild, so a later resize of the box does not move them.
    bool same = radios.size() == size_t(captions.size());
    for (size_t i = 0; same && i < radios.size(); ++i) same = radios[i] && radios[i]->text() == captions[int(i)];
    if (same) return;
    for (auto& r : radios) delete r.data();
    radios.clear();
    for (int i = 0; i < captions.size(); ++i) {
        auto* rb = new QRadioButton(captions[i], box);
        rb->setAutoExclusive(false);
        // Each button reports its own index to chosen.
        QObject::connect(rb, &QRadioButton::clicked, box, [chosen, i] { chosen(i); });
        radios.emplace_back(rb);
        rb->show();
    }
    // Items go top to bottom, column after column.
    int cols = std::max(1, columns);
    // Example: 5 captions over 2 columns gives 3 per column: items 0 to 2 in the first column and
    // 3 to 4 in the second.
    int perCol = (int(captions.size()) + cols - 1) / cols;
    QRect r = box->contentsRect().adjusted(8, 18, -4, -4);
    int colWidth = std::max(40, r.width() / cols);
    // Row height shares the box's height among the rows, kept between 18 and 24 pixels.
    int rowHeight = perCol > 0 ? std::max(18, std::min(24, r.height() / std::max(1, perCol))) : 20;
    for (int i = 0; i < int(radios.size()); ++i) {
        int col = perCol ? i / perCol : 0, row = perCol ? i % perCol : 0;
        radios[size_t(i)]->setGeometry(r.left() + col * colWidth, r.top() + row * rowHeight, colWidth - 4, rowHeight);
    }
}
}  // namespace

// Copies one control's state into its widget: visibility (forms are shown by SyncAll and sheets by
// their tab), enabled state, hint, then the kind's own state, then the children through
// SyncChildren.
void QtDesktop::Impl::SyncView(View* v) {
    // Widgets signal the changes made here too; those are not the person's.
    struct Guard {
        // Raised on entry and lowered on any exit, early returns and exceptions included.
        int& n;
        explicit Guard(int& x) : n(x) { ++n; }
        ~Guard() { --n; }
    } guard(syncing);
    TControl* c = v->control;
    QWidget* w = v->widget;
    if (!w) return;
    if (v->kind != Kind::Form && v->kind != Kind::Sheet) {
        if (w->isVisibleTo(w->parentWidget()) != c->Visible()) w->setVisible(c->Visible());
    }
    if (v->kind == Kind::Form) {
        auto* form = static_cast<TCustomForm*>(c);
        if (w->windowTitle() != form->Caption()) w->setWindowTitle(form->Caption());
        // A form enables or disables its client area, leaving the window and its menu bar alone.
        v->inner->setEnabled(form->Enabled());
        Paint(v->inner, form->Color, form->Font, QPalette::Window, false);
    } else if (w->isEnabled() != c->Enabled()) {
        w->setEnabled(c->Enabled());
    }
    if (w->toolTip() != c->Hint) w->setToolTip(c->Hint);
    QString text = c->Caption();
    switch (v->kind) {
    case Kind::Form: break;
    case Kind::Label: {
        auto* l = static_cast<QLabel*>(w);
        SetCaption(l, DisplayText(PlainCaption(text)));
        auto* cl = static_cast<TCustomLabel*>(c);
        Qt::Alignment a = cl->Alignment == taRightJustify ? Qt::AlignRight : cl->Alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        if ((l->alignment() & Qt::AlignHorizontal_Mask) != a) l->setAlignment(a | Qt::AlignVCenter);
        Paint(w, c->Color, c->Font, QPalette::Window, false);
        if (cl->Transparent) w->setAutoFillBackground(false);
        break;
    }
    case Kind::Edit: {
        auto* e = static_cast<QLineEdit*>(w);
        auto* m = static_cast<TCustomEdit*>(c);
        SetText(e, text);
        bool ro = m->GetReadOnly();
        if (auto* db = dynamic_cast<TDBEdit*>(c)) {
            // A data-aware edit is also read-only when its field or dataset says so.
            ro = ro || db->EffectiveReadOnly();
            // Screens without a label beside each field still say what it holds.
            QString rotulo = db->Field() ? db->Field()->GetDisplayLabel() : QString();
            if (db->Field() && rotulo == db->Field()->FieldName) {
                // A bare column name reads as words: CODIGO_FORNECEDOR -> Codigo Fornecedor.
                QStringList palavras = rotulo.toLower().split(QLatin1Char('_'), Qt::SkipEmptyParts);
                for (QString& p : palavras) p[0] = p[0].toUpper();
                rotulo = palavras.join(QLatin1Char(' '));
            }
            if (e->placeholderText() != rotulo) e->setPlaceholderText(rotulo);
            // The label text also becomes the tooltip, but only when the control has no Hint of
            // its own.
            if (e->toolTip() != rotulo && m->Hint.isEmpty()) e->setToolTip(rotulo);
        }
        if (e->isReadOnly() != ro) e->setReadOnly(ro);
        if (m->MaxLength > 0 && e->maxLength() != m->MaxLength) e->setMaxLength(m->MaxLength);
        // Any non-zero PasswordChar hides the typed text.
        e->setEchoMode(m->PasswordChar != QChar(0) ? QLineEdit::Password : QLineEdit::Normal);
        Qt::Alignment a = m->Alignment == taRightJustify ? Qt::AlignRight : m->Alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        if ((e->alignment() & Qt::AlignHorizontal_Mask) != a) e->setAlignment(a | Qt::AlignVCenter);
        // The model's selection is clamped to the text. Example: text "abc", SelStart 5 and
        // SelLength 2 give start 3 and length 0, so the caret goes to the end.
        int start = std::clamp(m->SelStart(), 0, int(text.size()));
        int len = std::clamp(m->SelLength(), 0, int(text.size()) - start);
        if (len > 0) e->setSelection(start, len);
        else if (e->cursorPosition() != start || e->hasSelectedText()) e->setCursorPosition(start);
        Paint(w, c->Color, c->Font, QPalette::Base, true);
        break;
    }
    case Kind::Memo: {
        auto* e = static_cast<QPlainTextEdit*>(w);
        auto* m = static_cast<TCustomEdit*>(c);
        SetText(e, text);
        bool ro = m->GetReadOnly();
        if (e->isReadOnly() != ro) e->setReadOnly(ro);
        QTextCursor cur = e->textCursor();
        int start = std::clamp(m->SelStart(), 0, int(e->toPlainText().size()));
        // The caret moves only when Qt has no selection, so a selection made with the mouse
        // survives a sync.
        if (cur.position() != start && !cur.hasSelection()) {
            cur.setPosition(start);
            e->setTextCursor(cur);
        }
        Paint(w, c->Color, c->Font, QPalette::Base, true);
        break;
    }
    case Kind::Check: {
        auto* b = static_cast<QCheckBox*>(w);
        auto* m = static_cast<TCustomCheckBox*>(c);
        SetCaption(b, text);
        // Three states are offered when the box allows grey, or is grey right now.
        b->setTristate(m->AllowGrayed || m->State() == cbGrayed);
        Qt::CheckState s = m->State() == cbChecked ? Qt::Checked : m->State() == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
        if (b->checkState() != s) b->setCheckState(s);
        Paint(w, c->Color, c->Font, QPalette::Window, false);
        break;
    }
    case Kind::Radio: {
        auto* b = static_cast<QRadioButton*>(w);
        SetCaption(b, text);
        bool on = static_cast<TRadioButton*>(c)->Checked();
        if (b->isChecked() != on) b->setChecked(on);
        break;
    }
    case Kind::RadioGroup: {
        auto* g = static_cast<QGroupBox*>(w);
        auto* m = static_cast<TCustomRadioGroup*>(c);
        if (g->title() != text) g->setTitle(text);
        FillRadios(g, v->radios, m->Items.Lines(), m->Columns, [this, m](int i) {
            if (!Alive(m)) return;
            Act([m, i] { ui::Choose(m, i); });
            SyncAll();
        });
        for (int i = 0; i < int(v->radios.size()); ++i) {
            QRadioButton* rb = v->radios[size_t(i)];
            if (!rb) continue;
            bool on = m->ItemIndex() == i;
            if (rb->isChecked() != on) rb->setChecked(on);
            TGroupButton* gb = m->Buttons(i);
            // A group button the model does not return counts as enabled.
            bool en = gb ? gb->Enabled() : true;
            if (rb->isEnabled() != en) rb->setEnabled(en);
        }
        Paint(w, c->Color, c->Font, QPalette::Window, false);
        break;
    }
    case Kind::Combo: {
        auto* cb = static_cast<QComboBox*>(w);
        auto* m = static_cast<TCustomComboBox*>(c);
        // Typing is allowed only for a drop-down style that is not a fixed list and a box that is
        // not read-only; the typed text is then shown in the line edit.
        bool editable = m->Style != csDropDownList && !m->IsReadOnly();
        if (cb->isEditable() != editable) cb->setEditable(editable);
        SetItems(cb, m->Items.Lines());
        if (cb->currentIndex() != m->ItemIndex()) cb->setCurrentIndex(m->ItemIndex());
        if (editable && cb->lineEdit() && cb->lineEdit()->text() != text) cb->lineEdit()->setText(text);
        Paint(w, c->Color, c->Font, QPalette::Base, true);
        break;
    }
    case Kind::Lookup: {
        auto* cb = static_cast<QComboBox*>(w);
        auto* m = static_cast<TDBLookupControl*>(c);
        QStringList texts = m->ListTexts();
        SetItems(cb, texts);
        int index = m->ListKeys().indexOf(m->KeyValue());
        // A null key always shows no row, even when a null is among the list's keys.
        if (VarIsNull(m->KeyValue())) index = -1;
        if (cb->currentIndex() != index) cb->setCurrentIndex(index);
        // A read-only lookup is disabled, since a combo box has no read-only mode.
        cb->setEnabled(c->Enabled() && !m->EffectiveReadOnly());
        Paint(w, c->Color, c->Font, QPalette::Base, true);
        break;
    }
    case Kind::List: {
        auto* lw = static_cast<QListWidget*>(w);
        auto* m = static_cast<TCustomListBox*>(c);
        QStringList items = m->Items.Lines();
        if (v->items != items) {
            lw->clear();
            lw->addItems(items);
            v->items = items;
        }
        lw->setSelectionMode(m->MultiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
        for (int i = 0; i < lw->count(); ++i) {
            bool sel = m->MultiSelect ? m->Selected(i) : i == m->ItemIndex();
            if (lw->item(i)->isSelected() != sel) lw->item(i)->setSelected(sel);
        }
        break;
    }
    case Kind::Button: {
        auto* b = static_cast<QPushButton*>(w);
        SetCaption(b, text);
        auto* m = static_cast<TButton*>(c);
        if (b->isDefault() != m->Default) b->setDefault(m->Default);
        // Focus alone never makes a button the default; only the model's Default button is.
        b->setAutoDefault(false);
        Paint(w, c->Color, c->Font, QPalette::Button, false);
        break;
    }
    case Kind::Speed: {
        auto* b = static_cast<QToolButton*>(w);
        auto* m = static_cast<TSpeedButton*>(c);
        QString caption = text.isEmpty() ? m->Hint : text;
        // A button drawn with only a glyph (mostly the look-up buttons beside a field).
        SetCaption(b, caption.isEmpty() ? QStringLiteral("...") : caption);
        // A speed button is checkable only when it belongs to a group.
        b->setCheckable(m->GroupIndex != 0);
        if (b->isChecked() != m->Down()) b->setChecked(m->Down());
        break;
    }
    case Kind::Tool: {
        auto* b = static_cast<QToolButton*>(w);
        auto* m = static_cast<TToolButton*>(c);
        SetCaption(b, text.isEmpty() ? m->Hint : text);
        b->setCheckable(m->Style == tbsCheck);
        if (b->isChecked() != m->Down) b->setChecked(m->Down);
        break;
    }
    case Kind::Pages: break;  // with its children
    case Kind::Sheet: Paint(w, c->Color, c->Font, QPalette::Window, false); break;
    case Kind::Panel: {
        auto* p = dynamic_cast<TCustomPanel*>(c);
        Paint(w, c->Color, c->Font, QPalette::Window, false);
        // A panel's own caption is drawn in its middle, under the children.
        if (p && !text.isEmpty()) {
            auto* l = w->findChild<QLabel*>(QStringLiteral("orvex_caption"), Qt::FindDirectChildrenOnly);
            if (!l) {
                l = new QLabel(w);
                l->setObjectName(QStringLiteral("orvex_caption"));
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
                l->lower();
                l->show();
            }
            SetCaption(l, PlainCaption(text));
            l->setAlignment(p->Alignment == taLeftJustify ? Qt::AlignLeft | Qt::AlignVCenter
                            : p->Alignment == taRightJustify ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
            l->setGeometry(w->contentsRect().adjusted(4, 0, -4, 0));
            l->lower();
        }
        break;
    }
    case Kind::ToolBar: Paint(w, c->Color, c->Font, QPalette::Window, false); break;
    case Kind::Group: {
        auto* g = static_cast<QGroupBox*>(w);
        if (g->title() != text) g->setTitle(text);
        Paint(w, c->Color, c->Font, QPalette::Window, false);
        break;
    }
    case Kind::Status: {
        auto* m = static_cast<TStatusBar*>(c);
        // A simple status bar shows SimpleText; otherwise the panels' texts are joined with "  |
        // ".
        QString t = m->SimplePanel ? m->SimpleText : QString();
        if (!m->SimplePanel) {
            QStringList parts;
            for (const TStatusPanel& p : m->Panels) parts << p.Text;
            t = parts.join(QStringLiteral("  |  "));
        }
        SetCaption(static_cast<QLabel*>(w), t);
        break;
    }
    case Kind::Date: {
        auto* de = static_cast<QDateTimeEdit*>(w);
        auto* m = static_cast<TDateTimePicker*>(c);
        QDateTime dt = DateTimeToQt(m->DateTime());
        if (de->dateTime() != dt) de->setDateTime(dt);
        break;
    }
    case Kind::Progress: {
        auto* pb = static_cast<QProgressBar*>(w);
        auto* m = static_cast<TProgressBar*>(c);
        if (pb->minimum() != m->Min || pb->maximum() != m->Max) pb->setRange(m->Min, m->Max);
        if (pb->value() != m->Position) pb->setValue(m->Position);
        break;
    }
    case Kind::Image: {
        auto* l = static_cast<QLabel*>(w);
        auto* m = static_cast<TImage*>(c);
        // The picture is reloaded only when the hash of its bytes, stored on the label, changes.
        QString key = QString::number(qHash(m->Picture));
        if (l->property("orvex_picture").toString() != key) {
            QPixmap pm;
            pm.loadFromData(m->Picture);
            l->setPixmap(pm);
            l->setScaledContents(m->Stretch);
            l->setProperty("orvex_picture", key);
        }
        break;
    }
    case Kind::DBGrid: SyncDBGrid(v); break;
    case Kind::CtrlGrid: SyncCtrlGrid(v); break;
    case Kind::CxGrid: SyncCxGrid(v); break;
    case Kind::VGrid: SyncVGrid(v); break;
    case Kind::CxEdit: {
        auto* e = static_cast<TcxCustomEdit*>(c);
        bool ro = e->EffectiveReadOnly();
        switch (e->EditKind()) {
        case TcxCustomEdit::kCheck: {
            auto* b = static_cast<QCheckBox*>(w);
            SetCaption(b, c->Caption());
            Qt::CheckState s = e->Checked() ? Qt::Checked : Qt::Unchecked;
            if (b->checkState() != s) b->setCheckState(s);
            break;
        }
        case TcxCustomEdit::kRadio: {
            auto* g = static_cast<QGroupBox*>(w);
            QStringList captions;
            // Captions come only from radio group properties; any other kind gives no buttons.
            if (auto* p = dynamic_cast<TcxRadioGroupProperties*>(e->Properties())) {
                for (const auto& item : p->Items) captions << item.Caption;
            }
            int cols = 1;
            if (auto* p = dynamic_cast<TcxRadioGroupProperties*>(e->Properties())) cols = p->Columns;
            FillRadios(g, v->radios, captions, cols, [this, e](int i) {
                if (!Alive(e)) return;
                Act([e, i] { ui::Choose(e, i); });
                SyncAll();
            });
            for (int i = 0; i < int(v->radios.size()); ++i) {
                if (QRadioButton* rb = v->radios[size_t(i)]; rb && rb->isChecked() != (e->ItemIndex() == i))
                    rb->setChecked(e->ItemIndex() == i);
            }
            break;
        }
        case TcxCustomEdit::kCombo: {
            auto* cb = static_cast<QComboBox*>(w);
            QStringList items;
            if (auto* p = dynamic_cast<TcxImageComboBoxProperties*>(e->Properties())) {
                for (const auto& item : p->Items) items << item.Description;
            } else if (auto* p2 = dynamic_cast<TcxComboBoxProperties*>(e->Properties())) {
                items = p2->Items.Lines();
            }
            SetItems(cb, items);
            if (cb->currentIndex() != e->ItemIndex()) cb->setCurrentIndex(e->ItemIndex());
            cb->setEnabled(c->Enabled() && !ro);
            break;
        }
        case TcxCustomEdit::kLookup: {
            auto* cb = static_cast<QComboBox*>(w);
            SetItems(cb, e->ListTexts());
            const Variant key = e->EditValue();
            const QVariantList keys = e->ListKeys();
            int index = -1;
            // The first key that is equal, or has the same text, wins, so a key stored as the
            // number 7 matches a list key "7"; a null value shows no row.
            for (int i = 0; !VarIsNull(key) && index < 0 && i < keys.size(); ++i)
                if (keys[i] == key || VarToStr(keys[i]) == VarToStr(key)) index = i;
            if (cb->currentIndex() != index) cb->setCurrentIndex(index);
            cb->setEnabled(c->Enabled() && !ro);
            Paint(w, e->Style.Color, e->Style.Font, QPalette::Base, true);
            break;
        }
        case TcxCustomEdit::kMemo: {
            auto* m = static_cast<QPlainTextEdit*>(w);
            SetText(m, e->Text());
            m->setReadOnly(ro);
            Paint(w, e->Style.Color, e->Style.Font, QPalette::Base, true);
            break;
        }
        default: {
            auto* le = static_cast<QLineEdit*>(w);
            SetText(le, e->Text());
            if (le->isReadOnly() != ro) le->setReadOnly(ro);
            Paint(w, e->Style.Color, e->Style.Font, QPalette::Base, true);
            break;
        }
        }
        break;
    }
    case Kind::Shape:
        if (auto* s = dynamic_cast<TShape*>(c)) Paint(w, s->BrushColor, c->Font, QPalette::Window, true);
        break;
    case Kind::Blank: break;
    }
    SyncChildren(v);
}

// Keeps a container's child views in step with the model. Page controls take their pages as
// children and tabs; other containers take ControlList. New children are built, missing ones
// dropped, every child synced, and the container laid out again.
void QtDesktop::Impl::SyncChildren(View* v) {
    auto* wc = dynamic_cast<TWinControl*>(v->control);
    if (!wc) return;
    if (v->kind == Kind::Pages) {
        auto* pc = static_cast<TPageControl*>(v->control);
        auto* tw = static_cast<QTabWidget*>(v->widget.data());
        std::vector<TControl*> pages;
        for (int i = 0; i < pc->PageCount(); ++i) pages.push_back(pc->Pages(i));
        // A changed page list removes every tab and adds them back in the model's order; sheets
        // already built keep their views.
        if (pages != v->children) {
            for (TControl* old : v->children) {
                if (std::find(pages.begin(), pages.end(), old) == pages.end()) {
                    if (View* ov = views.value(old)) Drop(ov);
                }
            }
            while (tw->count() > 0) tw->removeTab(0);
            for (TControl* p : pages) {
                View* pv = views.value(p);
                if (!pv) pv = Build(p, tw);
                tw->addTab(pv->widget, p->Caption());
            }
            v->children = pages;
        }
        for (int i = 0; i < int(pages.size()); ++i) {
            auto* sheet = static_cast<TTabSheet*>(pages[size_t(i)]);
            View* pv = views.value(sheet);
            if (!pv) continue;
            if (tw->tabText(i) != sheet->Caption()) tw->setTabText(i, sheet->Caption());
            tw->setTabVisible(i, sheet->TabVisible());
            tw->setTabEnabled(i, sheet->Enabled());
            SyncView(pv);
        }
        // A negative active index leaves Qt's current tab where it is.
        int active = pc->GetActivePageIndex();
        if (active >= 0 && tw->currentIndex() != active) tw->setCurrentIndex(active);
        return;
    }
    if (!v->inner) return;
    std::vector<TControl*> wanted;
    for (TControl* c : wc->ControlList()) wanted.push_back(c);
    if (wanted != v->children) {
        for (TControl* old : v->children) {
            if (std::find(wanted.begin(), wanted.end(), old) == wanted.end()) {
                if (View* ov = views.value(old)) Drop(ov);
            }
        }
        for (TControl* c : wanted) {
            if (!views.contains(c)) Build(c, v->inner);
        }
        // Declaration order is the z order: later controls are in front.
        for (TControl* c : wanted) {
            if (View* cv = views.value(c); cv && cv->widget) cv->widget->raise();
        }
        v->children = wanted;
    }
    for (TControl* c : wanted) {
        if (View* cv = views.value(c)) SyncView(cv);
    }
    // Laid out on every sync, so position and size changes in the model show without a resize.
    Layout(v);
}

// One table column per grid field, one table row per grid row. Items are created on first use and
// changed only where they differ. A model column width is applied only while Qt's width is still
// the default, so a width the person dragged is kept.
void QtDesktop::Impl::SyncDBGrid(View* v) {
    auto* g = static_cast<TCustomDBGrid*>(v->control);
    QTableWidget* t = v->table;
    if (!t) return;
    int cols = g->FieldCount();
    int rows = g->RowCount();
    t->setColumnCount(cols);
    t->setRowCount(rows);
    for (int c = 0; c < cols; ++c) {
        TColumn* col = g->VisibleColumn(c);
        QString title = col ? col->Title.Caption : QString();
        if (title.isEmpty() && col) title = col->FieldName;
        auto* h = t->horizontalHeaderItem(c);
        if (!h) t->setHorizontalHeaderItem(c, h = new QTableWidgetItem(title));
        else if (h->text() != title) h->setText(title);
        if (col && col->Width > 0 && t->columnWidth(c) == t->horizontalHeader()->defaultSectionSize())
            t->setColumnWidth(c, col->Width);
    }
    // Qt editing needs both the dgEditing option and a grid that is not read-only.
    bool editable = (g->Options & dgEditing) && !g->ReadOnly;
    t->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                : QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setVisible(g->Options & dgTitles);
    t->verticalHeader()->setVisible(g->Options & dgIndicator);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            TCellLook look = g->CellLook(r, c);
            TColumn* vc = g->VisibleColumn(c);
            const bool check = vc && vc->CheckBox;
            if (check) look.Text.clear();  // the box shows the value
            auto* item = t->item(r, c);
            if (!item) t->setItem(r, c, item = new QTableWidgetItem);
            if (item->text() != look.Text) item->setText(look.Text);
            QColor bg = QtColor(look.Color), fg = QtColor(look.FontColor);
            if (item->background().color() != bg) item->setBackground(bg);
            if (item->foreground().color() != fg) item->setForeground(fg);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // A cell becomes tickable or editable only when the grid allows editing and the cell
            // itself can be edited.
            if (editable && g->CanEditCell(c)) flags |= check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
            if (item->flags() != flags) item->setFlags(flags);
            if (check) {
                const Qt::CheckState state = g->CellChecked(r, c) ? Qt::Checked : Qt::Unchecked;
                if (!item->data(Qt::CheckStateRole).isValid() || item->checkState() != state) item->setCheckState(state);
            }
            if (look.FontStyle & fsBold) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
        }
    }
    int row = g->Row();
    // The model's current row, with the column taken from SelectedIndex clamped into the table.
    if (row >= 0 && row < rows && t->currentRow() != row) t->setCurrentCell(row, std::clamp(g->SelectedIndex(), 0, std::max(0, cols - 1)));
}

// One column per visible template control that has a field name, headed by that name; each cell
// shows PanelText for its row.
void QtDesktop::Impl::SyncCtrlGrid(View* v) {
    auto* g = static_cast<TDBCtrlGrid*>(v->control);
    QTableWidget* t = v->table;
    if (!t) return;
    std::vector<TControl*> bound;
    QStringList titles;
    for (TControl* c : g->ControlList()) {
        const QString name = g->FieldNameOf(c);
        if (name.isEmpty() || !c->Visible()) continue;
        bound.push_back(c);
        titles << name;
    }
    const int rows = g->RecordCount();
    t->setColumnCount(int(bound.size()));
    t->setRowCount(rows);
    for (int c = 0; c < int(bound.size()); ++c) {
        auto* h = t->horizontalHeaderItem(c);
        if (!h) t->setHorizontalHeaderItem(c, h = new QTableWidgetItem(titles[c]));
        else if (h->text() != titles[c]) h->setText(titles[c]);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < int(bound.size()); ++c) {
            const QString text = g->PanelText(r, bound[size_t(c)]);
            auto* item = t->item(r, c);
            if (!item) t->setItem(r, c, item = new QTableWidgetItem);
            if (item->text() != text) item->setText(text);
        }
    }
    // The current row counts from the top row. Example: TopRow 10 and PanelIndex 2 select table
    // row 12; a negative PanelIndex selects nothing.
    const int row = g->PanelIndex() < 0 ? -1 : g->TopRow() + g->PanelIndex();
    if (row >= 0 && row < rows && t->currentRow() != row) t->setCurrentCell(row, 0);
}

void QtDesktop::Impl::SyncCxGrid(View* v) {
    auto* g = static_cast<TcxGrid*>(v->control);
    QTableWidget* t = v->table;
    if (!t) return;
    TcxCustomGridTableView* view = g->ActiveView();
    // With no active view the table is emptied.
    if (!view) {
        t->setRowCount(0);
        t->setColumnCount(0);
        return;
    }
    int cols = view->VisibleColumnCount();
    int rows = view->DataController.RecordCount();
    t->setColumnCount(cols);
    t->setRowCount(rows);
    t->horizontalHeader()->setVisible(view->OptionsView.Header);
    t->verticalHeader()->setVisible(view->OptionsView.Indicator);
    t->setSelectionMode(view->OptionsSelection.MultiSelect ? QAbstractItemView::MultiSelection
                                                           : QAbstractItemView::SingleSelection);
    bool anyEditable = false;
    for (int c = 0; c < cols; ++c) {
        TcxGridColumn* col = view->VisibleColumns(c);
        auto* h = t->horizontalHeaderItem(c);
        if (!h) t->setHorizontalHeaderItem(c, h = new QTableWidgetItem(col->Caption));
        else if (h->text() != col->Caption) h->setText(col->Caption);
        if (col->Width > 0 && t->columnWidth(c) == t->horizontalHeader()->defaultSectionSize()) t->setColumnWidth(c, col->Width);
        // Editing triggers are on when any non-check column can be edited; each item's flags then
        // decide cell by cell.
        if (view->CanEditCell(col) && !col->PropertiesAs<TcxCheckBoxProperties>()) anyEditable = true;
    }
    t->setEditTriggers(anyEditable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            TcxGridColumn* col = view->VisibleColumns(c);
            TCellLook look = view->CellLook(r, col);
            auto* item = t->item(r, c);
            if (!item) t->setItem(r, c, item = new QTableWidgetItem);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // A check-box cell has no text and is tickable whenever its column is a check-box
            // kind; its state comes from CellChecked.
            if (col->PropertiesAs<TcxCheckBoxProperties>()) {
                flags |= Qt::ItemIsUserCheckable;
                Qt::CheckState s = view->CellChecked(r, col) ? Qt::Checked : Qt::Unchecked;
                if (item->data(Qt::CheckStateRole).isNull() || item->checkState() != s) item->setCheckState(s);
                if (!item->text().isEmpty()) item->setText(QString());
            } else {
                if (view->CanEditCell(col)) flags |= Qt::ItemIsEditable;
                if (item->text() != look.Text) item->setText(look.Text);
            }
            QColor bg = QtColor(look.Color), fg = QtColor(look.FontColor);
            if (item->background().color() != bg) item->setBackground(bg);
            if (item->foreground().color() != fg) item->setForeground(fg);
            if (item->flags() != flags) item->setFlags(flags);
        }
    }
    int row = view->Controller.GetFocusedRowIndex();
    if (row >= 0 && row < rows && t->currentRow() != row) {
        int col = 0;
        // A focused column with a negative VisibleIndex falls back to the first column, and any
        // index past the end is cut to the last.
        if (TcxGridColumn* fc = view->Controller.GetFocusedColumn()) col = std::max(0, fc->VisibleIndex());
        t->setCurrentCell(row, std::min(col, std::max(0, cols - 1)));
    }
    if (QTableWidget* f = v->footer) {
        f->setVisible(view->OptionsView.Footer);
        if (view->OptionsView.Footer) {
            f->setColumnCount(cols);
            auto& items = view->DataController.Summary.FooterSummaryItems;
            for (int c = 0; c < cols; ++c) {
                TcxGridColumn* col = view->VisibleColumns(c);
                QString text;
                // A column with no footer item shows an empty footer cell.
                if (TcxDataSummaryItem* si = items.ItemOfColumn(col)) {
                    for (int i = 0; i < items.Count(); ++i) {
                        if (items.Items(i) == si) text = view->DataController.Summary.FooterSummaryTexts(i);
                    }
                }
                auto* item = f->item(0, c);
                if (!item) f->setItem(0, c, item = new QTableWidgetItem);
                if (item->text() != text) item->setText(text);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                f->setColumnWidth(c, t->columnWidth(c));
            }
        }
    }
}

// Two columns, caption and value, one row per visible row in the grid's flat order; category rows
// leave the value cell empty.
void QtDesktop::Impl::SyncVGrid(View* v) {
    auto* g = static_cast<TcxDBVerticalGrid*>(v->control);
    QTableWidget* t = v->table;
    if (!t) return;
    t->setColumnCount(2);
    t->horizontalHeader()->setVisible(false);
    t->verticalHeader()->setVisible(false);
    std::vector<std::pair<QString, QString>> rows;
    for (int i = 0; i < g->RowCount(); ++i) {
        TcxCustomRow* r = g->Rows(i);
        if (!r->Visible) continue;
        if (auto* cat = dynamic_cast<TcxCategoryRow*>(r)) rows.emplace_back(cat->Properties.Caption, QString());
        else if (auto* er = dynamic_cast<TcxDBEditorRow*>(r)) rows.emplace_back(er->Properties.Caption, er->DisplayText());
    }
    t->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        for (int c = 0; c < 2; ++c) {
            const QString& text = c == 0 ? rows[size_t(i)].first : rows[size_t(i)].second;
            auto* item = t->item(i, c);
            if (!item) t->setItem(i, c, item = new QTableWidgetItem);
            if (item->text() != text) item->setText(text);
        }
    }
}

namespace {
// Fills a Qt menu from a model menu's visible items; each leaf action is
// handed to wire, which connects it to its item.
void FillMenu(QMenu* qm, TMenuItem* parent, const std::function<void(QAction*, TMenuItem*)>& wire) {
    // The shortcut is only shown after a tab character; no key sequence is given to Qt, so keys
    // reach the model through the event filter instead.
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* it = parent->Items(i);
        if (!it->Visible) continue;
        if (it->IsLine()) {
            qm->addSeparator();
            continue;
        }
        if (it->Count() > 0) {
            QMenu* sub = qm->addMenu(it->Caption);
            sub->setEnabled(it->Enabled);
            FillMenu(sub, it, wire);
            continue;
        }
        QString text = it->Caption;
        if (it->ShortCut) text += '\t' + ShortCutToText(it->ShortCut);
        QAction* a = qm->addAction(text);
        a->setEnabled(it->Enabled);
        // An item is checkable when it is checked now or checks itself on use.
        a->setCheckable(it->Checked || it->AutoCheck);
        a->setChecked(it->Checked);
        wire(a, it);
    }
}

}  // namespace

// The signature covers caption, enabled, visible and checked for the whole menu tree; the bar is
// rebuilt only when it changes, so the bar's actions stay in place between syncs.
void QtDesktop::Impl::SyncMenu(View* v, FormWindow* win) {
    auto* form = static_cast<TCustomForm*>(v->control);
    TMainMenu* menu = form->Menu;
    QString sig;
    std::function<void(TMenuItem*)> sign = [&](TMenuItem* it) {
        sig += QStringLiteral("%1|%2%3%4;").arg(it->Caption).arg(it->Enabled).arg(it->Visible).arg(it->Checked);
        for (int i = 0; i < it->Count(); ++i) sign(it->Items(i));
        sig += ')';
    };
    if (menu) sign(menu->Items());
    if (sig == v->menuSignature) return;
    v->menuSignature = sig;
    win->bar->clear();
    // The bar shows only when the menu has at least one top item.
    win->bar->setVisible(menu && menu->Items()->Count() > 0);
    if (!menu) return;
    auto wire = [this, form](QAction* a, TMenuItem* it) {
        QObject::connect(a, &QAction::triggered, this, [this, it, form] {
            if (!Alive(form)) return;
            Act([it] { ui::ChooseMenuItem(it); });
            SyncAll();
        });
    };
    for (int i = 0; i < menu->Items()->Count(); ++i) {
        TMenuItem* top = menu->Items()->Items(i);
        if (!top->Visible) continue;
        // A top item without children is a plain action on the bar.
        if (top->Count() == 0) {
            QAction* a = win->bar->addAction(top->Caption);
            a->setEnabled(top->Enabled);
            QObject::connect(a, &QAction::triggered, this, [this, top, form] {
                if (!Alive(form)) return;
                Act([top] { ui::ChooseMenuItem(top); });
                SyncAll();
            });
            continue;
        }
        QMenu* qm = win->bar->addMenu(top->Caption);
        qm->setEnabled(top->Enabled);
        FillMenu(qm, top, wire);
    }
}

// The nearest PopupMenu up the parent chain is used, and nothing happens when it has AutoPopup
// off. The menu's own Popup runs first in the model, where handlers may change items, and the sync
// follows; the Qt menu is then built, each action carrying its item as data.
void QtDesktop::Impl::ShowPopup(TControl* c, const QPoint& globalPos) {
    TPopupMenu* pm = nullptr;
    for (TControl* x = c; x && !pm; x = x->Parent()) pm = x->PopupMenu;
    if (!pm || !pm->AutoPopup) return;
    TCustomForm* form = GetParentForm(c);
    Act([pm, c] {
        pm->PopupComponent = c;
        Dispatch(pm, [pm] { pm->Popup(); });
    });
    SyncAll();
    // The popup handler may have destroyed the control; then no menu is shown.
    if (!views.contains(c)) return;
    QMenu menu;
    FillMenu(&menu, pm->Items(),
             [](QAction* a, TMenuItem* it) { a->setData(QVariant::fromValue(static_cast<void*>(it))); });
    QAction* chosen = menu.exec(globalPos);
    // A chosen item is used only while its form still exists.
    if (!chosen || !form || !Alive(form)) return;
    auto* item = static_cast<TMenuItem*>(chosen->data().value<void*>());
    Act([item] { ui::ChooseMenuItem(item); });
    SyncAll();
}

// Brings every window in line with the model: windows for newly visible forms, menus and controls
// of visible forms, hidden windows for hidden forms, then keyboard focus, modal loops and the
// last-window callback.
void QtDesktop::Impl::SyncAll() {
    if (closing) return;
    ++syncing;
    // Forms that became visible without asking the desktop get their window.
    for (TCustomForm* f : Screen->FormList()) {
        // Forms that became visible without ShowForm get a window here; forms placed inside a
        // parent, and forms being destroyed, do not.
        if (f->Visible() && !f->Parent() && !windows.contains(f) && !f->Destroying()) EnsureWindow(f);
    }
    int visible = 0;
    // The keys are copied and each window looked up again, so a window removed during the loop is
    // skipped.
    const QList<const TCustomForm*> forms = windows.keys();
    for (const TCustomForm* cf : forms) {
        auto* f = const_cast<TCustomForm*>(cf);
        FormWindow* win = windows.value(f);
        View* v = views.value(f);
        if (!win || !v) continue;
        if (f->Visible()) {
            SyncMenu(v, win);
            SyncView(v);
            if (!win->isVisible()) win->show();
            ++visible;
        } else if (win->isVisible()) {
            win->hide();
        }
    }
    // The focus follows the model's active control on the active form.
    if (TCustomForm* top = Screen->ActiveForm()) {
        if (FormWindow* win = windows.value(top); win && win->isVisible()) {
            TWinControl* ac = top->ActiveControl();
            View* av = ac ? views.value(ac) : nullptr;
            QWidget* target = av ? (av->table ? av->table.data() : av->widget.data()) : nullptr;
            // The focus is not moved while a Qt modal dialog is open, nor onto a widget already
            // focused or not visible.
            if (target && target->isVisible() && !target->hasFocus() && QApplication::activeModalWidget() == nullptr)
                target->setFocus(Qt::OtherFocusReason);
        }
    }
    for (Loop* l : loops) {
        // Quits the loops whose form is gone, has ended its modal run, or is no longer modal;
        // RunModal checks the same conditions.
        if (l->gone || l->form->ModalEnded() || !l->form->Modal()) l->loop->quit();
    }
    --syncing;
    // Fires once when the previous sync had visible windows, this one has none, and no modal loop
    // is running; visibleWindows is reset so it does not fire again.
    if (visibleWindows > 0 && visible == 0 && loops.empty() && self->OnLastWindowClosed) {
        visibleWindows = 0;
        self->OnLastWindowClosed();
        return;
    }
    visibleWindows = visible;
}

// ---- what the person does -----------------------------------------------------
bool QtDesktop::Impl::eventFilter(QObject* o, QEvent* e) {
    // Inactive during shutdown and during syncs, whose own widget changes are not the person's.
    if (closing || syncing) return false;
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (passingKey) return false;  // handed on to Qt below
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) return false;
        auto* win = dynamic_cast<FormWindow*>(w->window());
        if (!win || !Alive(win->Form())) return false;
        TCustomForm* f = win->Form();
        TCustomForm* top = Screen->ActiveForm();
        // Keys for a form behind an active modal form are swallowed.
        if (top && top != f && top->Modal()) return true;
        TControl* c = ControlAt(w);
        // A grid's cell editor is Qt's own; the grid takes the committed text.
        if (c && qobject_cast<QAbstractItemView*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            return false;
        int key = ke->key();
        // A modifier key alone is passed to Qt untouched.
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
            key == Qt::Key_AltGr)
            return false;
        Word vk = VkOf(key);
        TShiftState shift = ShiftOf(ke->modifiers(), key);
        QString text = ke->text();
        bool ctrlAlt = ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // Text typed with Ctrl or Alt held is not typing; those keys go as key presses.
        bool printable = !text.isEmpty() && text.at(0).isPrint() && !ctrlAlt;
        bool paste = ke->matches(QKeySequence::Paste);
        // A paste types the clipboard text into the model, as if it had been typed.
        if (paste) {
            text = QGuiApplication::clipboard()->text();
            printable = !text.isEmpty();
        }
        // The caret and selection as the person left them with the mouse.
        if (auto* me = dynamic_cast<TCustomEdit*>(c); me && f->ActiveControl() == me) {
            if (auto* le = qobject_cast<QLineEdit*>(w)) {
                int start = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
                int len = le->hasSelectedText() ? int(le->selectedText().size()) : 0;
                me->SetSelStart(start);
                me->SetSelLength(len);
            } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w->parentWidget() ? w->parentWidget() : w)) {
                QTextCursor cur = pe->textCursor();
                me->SetSelStart(cur.selectionStart());
                me->SetSelLength(cur.selectionEnd() - cur.selectionStart());
            }
        }
        auto* wc = dynamic_cast<TWinControl*>(c);
        // The control under the key takes the model's focus first when it can. Printable text,
        // other than Enter, Tab, Esc and Backspace, is typed into the active control; everything
        // else with a virtual key goes to the form as a key press. Example: Tab has text but it is
        // not printable, so it arrives as VK_TAB.
        Act([&] {
            if (wc && f->ActiveControl() != wc && wc->CanFocus()) ui::Focus(wc);
            TWinControl* target = f->ActiveControl();
            if (printable && (paste || (vk != VK_RETURN && vk != VK_TAB && vk != VK_ESCAPE && vk != VK_BACK))) {
                if (target) ui::Type(target, text);
                else ui::PressKey(f, vk, shift);
            } else if (vk) {
                ui::PressKey(f, vk, shift);
            }
        });
        SyncAll();
        // Keys the model has no code for, and that type nothing, go on to Qt.
        if (!vk && !printable) return false;
        // Caret keys inside a text also move Qt's caret; the model reads it back.
        bool caret = vk == VK_LEFT || vk == VK_RIGHT || ((vk == VK_UP || vk == VK_DOWN) && dynamic_cast<TCustomMemo*>(c));
        if ((caret && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w->parentWidget()))) ||
            ke->matches(QKeySequence::Copy) || ke->matches(QKeySequence::SelectAll)) {
            QPointer<QWidget> target(w);
            if (target) {
                passingKey = true;
                // Sending re-enters this filter; passingKey lets the copy through.
                QCoreApplication::sendEvent(target, ke);
                passingKey = false;
            }
        }
        // The model's sync has already written the result into the widget, so Qt never handles the
        // key itself.
        return true;
    }
    case QEvent::FocusIn: {
        auto* fe = static_cast<QFocusEvent*>(e);
        // Tab keys go to the model, so Qt's own focus moves (activation, a
        // hidden widget) are not the person's: only a click moves the focus.
        if (fe->reason() != Qt::MouseFocusReason) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !dynamic_cast<FormWindow*>(w->window())) return false;
        auto* wc = dynamic_cast<TWinControl*>(ControlAt(w));
        if (!wc || dynamic_cast<TCustomForm*>(wc)) return false;
        TCustomForm* f = GetParentForm(wc);
        // Nothing happens when the clicked control is already active or cannot take the focus.
        if (!f || f->ActiveControl() == wc || !wc->CanFocus()) return false;
        Act([wc] { ui::Focus(wc); });
        ScheduleSync();
        return false;
    }
    case QEvent::ContextMenu: {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !dynamic_cast<FormWindow*>(w->window())) return false;
        TControl* c = ControlAt(w);
        if (!c) return false;
        bool has = false;
        // Without a popup menu anywhere up the chain, Qt's own context menu is kept.
        for (TControl* x = c; x && !has; x = x->Parent()) has = x->PopupMenu != nullptr;
        if (!has) return false;
        ShowPopup(c, static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
    }
    default: return false;
    }
}

// ---- QtDesktop ----------------------------------------------------------------
QtDesktop::QtDesktop() : d(std::make_unique<Impl>()) {
    // Without a QApplication there are no widgets, so construction fails.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw EDesktopFailure(QStringLiteral("the Qt desktop needs a QApplication"));
    d->self = this;
    d->clock.start();
    d->printUi = std::make_unique<QtPrintUi>(*this);
    // The previous print UI and desktop are kept and put back by the destructor.
    d->previousPrintUi = SetPrintUi(d->printUi.get());
    d->previousDesktop = SetDesktop(this);
    qApp->installEventFilter(d.get());
    // Timers that exist before the desktop get their Qt timers now.
    for (TTimer* t : TTimer::All()) TimerChanged(t);
    // The windows follow the model right after every event it runs.
    d->previousObserver = SetDispatchObserver([this] {
        // A dispatch that ends while a sync is already running queues another instead of nesting
        // one.
        if (d->syncing) d->ScheduleSync();
        else d->SyncAll();
    });
    // A safety net for changes made outside any dispatched event.
    d->heartbeat.setInterval(250);
    QObject::connect(&d->heartbeat, &QTimer::timeout, d.get(), [this] {
        if (!d->windows.isEmpty()) d->SyncAll();
    });
    d->heartbeat.start();
}

QtDesktop::~QtDesktop() {
    // The shutdown order matters: closing first makes syncs, handlers and close events harmless,
    // then the observer, heartbeat and filter are removed before views and windows are deleted.
    // Deleting the views frees only the View records; the widgets go with their windows.
    d->closing = true;
    SetDispatchObserver(std::move(d->previousObserver));
    d->heartbeat.stop();
    qApp->removeEventFilter(d.get());
    for (Impl::Loop* l : d->loops) l->loop->quit();
    while (d->waitCursors > 0) {
        QApplication::restoreOverrideCursor();
        --d->waitCursors;
    }
    for (QTimer* t : d->timers) delete t;
    d->timers.clear();
    for (View* v : d->views) {
        v->children.clear();
        delete v;
    }
    d->views.clear();
    d->owners.clear();
    for (FormWindow* w : d->windows) delete w;
    d->windows.clear();
    SetPrintUi(d->previousPrintUi);
    SetDesktop(d->previousDesktop);
}

// Each accessor returns null for an object the desktop has no window or view for.
QWidget* QtDesktop::WindowOf(const TCustomForm* form) const { return d->windows.value(form); }

QWidget* QtDesktop::WidgetOf(const TControl* control) const {
    View* v = d->views.value(control);
    return v ? v->widget.data() : nullptr;
}

QTableWidget* QtDesktop::TableOf(const TControl* grid) const {
    View* v = d->views.value(grid);
    return v ? v->table.data() : nullptr;
}

QTableWidget* QtDesktop::FooterOf(const TControl* grid) const {
    View* v = d->views.value(grid);
    return v ? v->footer.data() : nullptr;
}

void QtDesktop::Sync() { d->SyncAll(); }

void QtDesktop::Beep() {
    // Beeps counts every beep.
    ++Beeps;
    QApplication::beep();
}

void QtDesktop::ShowForm(TCustomForm* form) {
    // A form placed inside a parent is shown within it by the sync.
    if (form->Parent()) {
        d->SyncAll();  // shown inside its parent
        return;
    }
    FormWindow* win = d->EnsureWindow(form);
    d->SyncAll();
    win->show();
    win->raise();
    win->activateWindow();
}

void QtDesktop::HideForm(TCustomForm* form) {
    // Hides the window only; the form's Visible is the caller's concern.
    if (FormWindow* win = d->windows.value(form)) win->hide();
}

void QtDesktop::FormDestroyed(TCustomForm* form) { d->Forget(form); }

void QtDesktop::RunModal(TCustomForm* form) {
    FormWindow* win = d->EnsureWindow(form);
    // Application-modal, so Qt blocks input to every other window while it runs.
    win->setWindowModality(Qt::ApplicationModal);
    d->SyncAll();
    win->show();
    win->raise();
    win->activateWindow();
    QEventLoop loop;
    TDispatchLoopScope scope;
    Impl::Loop entry{form, &loop};
    d->loops.push_back(&entry);
    while (!entry.gone && !d->closing && form->Modal() && !form->ModalEnded()) loop.exec();
    d->loops.erase(std::find(d->loops.begin(), d->loops.end(), &entry));
    // A destroyed form's window is already gone, so only a surviving one is hidden and made
    // non-modal again.
    if (!entry.gone) {
        if (FormWindow* w = d->windows.value(form)) {
            w->hide();
            w->setWindowModality(Qt::NonModal);
        }
    }
    d->ScheduleSync();
}

int RunDialog(QtDesktop& desktop, QDialog& dialog) {
    // The hook runs once the dialog's own event loop has started, and only if the dialog still
    // exists.
    if (desktop.OnDialogShown) {
        auto hook = desktop.OnDialogShown;
        QPointer<QDialog> guard(&dialog);
        QTimer::singleShot(0, &dialog, [hook, guard] {
            if (guard) hook(*guard);
        });
    }
    return dialog.exec();
}

namespace {
QMessageBox::StandardButton StandardOf(int answer) {
    switch (answer) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    case mrNoToAll: return QMessageBox::NoToAll;
    case mrYesToAll: return QMessageBox::YesToAll;
    case mrClose: return QMessageBox::Close;
    default: return QMessageBox::NoButton;
    }
}
}  // namespace

int QtDesktop::Message(const TMessageRequest& request) {
    MessageLog.append(request.Caption + QStringLiteral(": ") + request.Text);
    std::vector<int> answers = request.Answers();
    int def = 0;
    // Only box messages take a default from bits 8 and 9 of Flags, clamped to the last answer.
    // Example: 3 in those bits with two answers gives index 1.
    if (request.kind == TMessageRequest::Box) def = std::min(int(answers.size()) - 1, (request.Flags >> 8) & 3);
    // Esc: Cancel, else No, else the only button.
    int escape = answers.size() == 1 ? answers.front() : 0;
    // Escape prefers Cancel, then No, then Close, then Abort.
    for (int a : {int(IDCANCEL), int(IDNO), int(mrClose), int(IDABORT)}) {
        if (!escape && std::find(answers.begin(), answers.end(), a) != answers.end()) escape = a;
    }
    if (Unattended) {
        // With no one to answer, the message is logged and the default answer returned.
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(request.Caption), qUtf8Printable(request.Text));
        return answers[size_t(def)];
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.Caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(DisplayText(request.Text));
    QString kind = request.KindText();
    box.setIcon(kind == QLatin1String("error") ? QMessageBox::Critical
                : kind == QLatin1String("warning") ? QMessageBox::Warning
                : kind == QLatin1String("confirmation") ? QMessageBox::Question
                : kind == QLatin1String("information") ? QMessageBox::Information : QMessageBox::NoIcon);
    std::map<QAbstractButton*, int> byButton;
    for (size_t i = 0; i < answers.size(); ++i) {
        int a = answers[i];
        QAbstractButton* b = nullptr;
        if (QMessageBox::StandardButton sb = StandardOf(a); sb != QMessageBox::NoButton) b = box.addButton(sb);
        else b = box.addButton(QStringLiteral("&All"), QMessageBox::AcceptRole);
        byButton[b] = a;
        if (int(i) == def) box.setDefaultButton(qobject_cast<QPushButton*>(b));
        if (a == escape) box.setEscapeButton(b);
    }
    RunDialog(*this, box);
    auto it = byButton.find(box.clickedButton());
    // A dialog closed without a button click gives the escape answer, or else the first answer.
    int result = it != byButton.end() ? it->second : (escape ? escape : answers.front());
    d->ScheduleSync();
    return result;
}

std::optional<QString> QtDesktop::Input(const QString& caption, const QString& prompt, const QString& value) {
    if (Unattended) return std::nullopt;
    QInputDialog dlg(QApplication::activeWindow());
    dlg.setWindowTitle(caption);
    dlg.setLabelText(DisplayText(prompt));
    dlg.setTextValue(value);
    int r = RunDialog(*this, dlg);
    d->ScheduleSync();
    if (r != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}

namespace {
// "Text (*.txt)|*.txt|All|*.*" -> "Text (*.txt);;All (*.*)"
QStringList QtFilters(const QString& filter) {
    // Parts are read as name and pattern pairs, and an odd last part is dropped. Semicolons
    // between patterns become spaces, and a name whose parentheses do not hold the patterns gets
    // them replaced. Example: "Images (*.png)|*.png;*.jpg" gives "Images (*.png *.jpg)".
    QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        if (!name.contains('(')) name += QStringLiteral(" (%1)").arg(patterns);
        else if (!name.contains(patterns)) name = name.left(name.indexOf('(')).trimmed() + QStringLiteral(" (%1)").arg(patterns);
        out << name;
    }
    return out;
}
}  // namespace

std::optional<QString> QtDesktop::ChooseFile(FileDialogKind kind, TOpenDialog& dialog) {
    if (Unattended) return std::nullopt;
    QFileDialog dlg(QApplication::activeWindow(), dialog.Title);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (kind == FileDialogKind::Open)
        dlg.setFileMode((dialog.Options & ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QStringList filters = QtFilters(dialog.Filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // FilterIndex counts from 1; it is clamped into the list, and the filter the person used
        // is written back afterwards.
        int index = std::clamp(dialog.FilterIndex - 1, 0, int(filters.size()) - 1);
        dlg.selectNameFilter(filters[index]);
    }
    if (!dialog.InitialDir.isEmpty()) dlg.setDirectory(dialog.InitialDir);
    if (!dialog.FileName.isEmpty()) dlg.selectFile(dialog.FileName);
    if (!dialog.DefaultExt.isEmpty()) dlg.setDefaultSuffix(dialog.DefaultExt);
    int r = RunDialog(*this, dlg);
    d->ScheduleSync();
    if (r != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    int fi = int(filters.indexOf(dlg.selectedNameFilter()));
    if (fi >= 0) dialog.FilterIndex = fi + 1;
    // Only the first selected file is returned.
    return dlg.selectedFiles().front();
}

std::optional<QString> QtDesktop::ChooseFolder(const QString& caption, const QString& start) {
    if (Unattended) return std::nullopt;
    QFileDialog dlg(QApplication::activeWindow(), caption, start);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    int r = RunDialog(*this, dlg);
    d->ScheduleSync();
    if (r != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().front();
}

bool QtDesktop::ExecutePrintDialog(TPrintDialog& dialog) {
    if (Unattended) return true;
    QPrinter printer;
    printer.setCopyCount(dialog.Copies);
    // A ToPage below FromPage is raised to FromPage.
    if (dialog.FromPage > 0) printer.setFromTo(dialog.FromPage, std::max(dialog.FromPage, dialog.ToPage));
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    int r = RunDialog(*this, dlg);
    d->ScheduleSync();
    if (r != QDialog::Accepted) return false;
    dialog.Copies = printer.copyCount();
    dialog.FromPage = printer.fromPage();
    dialog.ToPage = printer.toPage();
    return true;
}

QString QtDesktop::ClipboardText() { return QGuiApplication::clipboard()->text(); }
void QtDesktop::SetClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

void QtDesktop::CursorChanged(TCursor cursor) {
    // Only one wait cursor is pushed however often it is asked for, and any other cursor pops all
    // that were pushed.
    bool wait = cursor == crHourGlass || cursor == crSQLWait;
    if (wait && d->waitCursors == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++d->waitCursors;
    } else if (!wait) {
        while (d->waitCursors > 0) {
            QApplication::restoreOverrideCursor();
            --d->waitCursors;
        }
    }
}

void QtDesktop::ProcessMessages() {
    QCoreApplication::processEvents();
    d->SyncAll();
}

qint64 QtDesktop::ClockMs() { return d->clock.elapsed(); }

// Blocks the thread: no events run and no windows update.
void QtDesktop::Sleep(int ms) {
    if (ms > 0) QThread::msleep(ulong(ms));
}

// Syncs first, then runs an event loop for ms milliseconds, so windows keep working while the
// model waits.
void QtDesktop::Pause(int ms) {
    d->SyncAll();
    QEventLoop loop;
    QTimer::singleShot(std::max(0, ms), &loop, &QEventLoop::quit);
    loop.exec();
}

void QtDesktop::TimerChanged(TTimer* timer) {
    // One Qt timer per model timer, made on the first call. A timeout for a timer no longer in
    // TTimer::All() does nothing. Desktop failures from Fire are logged; other exceptions are not
    // caught here.
    QTimer* qt = d->timers.value(timer);
    if (!qt) {
        qt = new QTimer;
        d->timers.insert(timer, qt);
        QObject::connect(qt, &QTimer::timeout, d.get(), [this, timer] {
            const auto& all = TTimer::All();
            if (std::find(all.begin(), all.end(), timer) == all.end()) return;
            try {
                timer->Fire();
            } catch (const EDesktopFailure& e) {
                std::fprintf(stderr, "orvex desktop: %s\n", e.what());
            }
            d->SyncAll();
        });
    }
    // A disabled timer, or one with an interval of 0 or less, is stopped.
    if (timer->Enabled() && timer->Interval() > 0) qt->start(timer->Interval());
    else qt->stop();
}

void QtDesktop::TimerDestroyed(TTimer* timer) {
    // Deleted later, since its timeout handler may be the caller.
    if (QTimer* qt = d->timers.take(timer)) qt->deleteLater();
}

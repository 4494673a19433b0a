/*
 * Builds keyboard short cuts from keys and modifiers, converts them to and from text, and keeps
 * the control tree. Each control points to its parent, and each windowed parent keeps an ordered
 * child list that InsertControl and RemoveControl keep in step with those pointers. Focus lives in
 * the parent form's active control, which is cleared when the focused control is destroyed,
 * removed, hidden or disabled. Tab navigation flattens the windowed subtree depth-first by
 * TabOrder and walks it in a circle.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include <QHash>
#include <algorithm>

// ---- short cuts -------------------------------------------------------------
TShortCut ShortCut(Word key, TShiftState shift) {
    // The low byte holds the key, and each modifier sets its own bit above it.
    TShortCut sc = TShortCut(key & 0xFF);
    if (shift.Contains(ssShift)) sc |= scShift;
    if (shift.Contains(ssCtrl)) sc |= scCtrl;
    if (shift.Contains(ssAlt)) sc |= scAlt;
    return sc;
}

void ShortCutToKey(TShortCut sc, Word& key, TShiftState& shift) {
    // Reverses ShortCut: the low byte is the key, and the modifier bits become the shift set.
    key = Word(sc & 0xFF);
    unsigned b = 0;
    if (sc & scShift) b |= ssShift;
    if (sc & scCtrl) b |= ssCtrl;
    if (sc & scAlt) b |= ssAlt;
    shift = TShiftState::FromBits(b);
}

namespace {
struct KeyName {
    const char* name;
    Word key;
};
// Names as the original platform wrote them, plus the English spellings.
const KeyName kKeyNames[] = {
    {"BkSp", VK_BACK},   {"Backspace", VK_BACK}, {"Tab", VK_TAB},       {"Esc", VK_ESCAPE},  {"Escape", VK_ESCAPE},
    {"Enter", VK_RETURN}, {"Return", VK_RETURN}, {"Space", VK_SPACE},   {"PgUp", VK_PRIOR},  {"PgDn", VK_NEXT},
    {"End", VK_END},     {"Home", VK_HOME},      {"Left", VK_LEFT},     {"Up", VK_UP},       {"Right", VK_RIGHT},
    {"Down", VK_DOWN},   {"Ins", VK_INSERT},     {"Insert", VK_INSERT}, {"Del", VK_DELETE},  {"Delete", VK_DELETE},
};
}  // namespace

// Prefixes may come in any order and case. For example, "ctrl+shift+f5" loses Ctrl+ and then
// Shift+, leaving "f5", which gives VK_F1 + 4 with both bits set. Text that names no key gives 0.
TShortCut TextToShortCut(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    TShortCut mods = 0;
    for (;;) {
        auto eat = [&](const char* prefix, TShortCut bit) {
            QString p = QLatin1String(prefix);
            // A prefix is eaten only when something follows it, so "Ctrl+" alone stays as the key
            // text and fails to parse.
            if (t.startsWith(p, Qt::CaseInsensitive) && t.size() > p.size()) {
                t = t.mid(p.size());
                mods |= bit;
                return true;
            }
            return false;
        };
        if (eat("Ctrl+", scCtrl) || eat("Shift+", scShift) || eat("Alt+", scAlt)) continue;
        break;
    }
    Word key = 0;
    if (t.size() == 1) {
        QChar c = t[0].toUpper();
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) key = Word(c.unicode());
    } else if (t.size() >= 2 && (t[0] == 'F' || t[0] == 'f')) {
        bool ok = false;
        int n = t.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12) key = Word(VK_F1 + n - 1);
    }
    if (!key) {
        for (const auto& kn : kKeyNames) {
            if (t.compare(QLatin1String(kn.name), Qt::CaseInsensitive) == 0) { key = kn.key; break; }
        }
    }
    if (!key) return 0;
    return TShortCut(key | mods);
}

// Modifiers always come out in the order Shift, Ctrl, Alt, whatever order the text had. The first
// table name for a key wins, so Escape reads back as "Esc". A key with no name gives empty text
// even when modifiers are set.
QString ShortCutToText(TShortCut sc) {
    if (!sc) return {};
    Word key = Word(sc & 0xFF);
    QString name;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) name = QChar(key);
    else if (key >= VK_F1 && key <= VK_F12) name = QStringLiteral("F%1").arg(key - VK_F1 + 1);
    else {
        for (const auto& kn : kKeyNames) {
            if (kn.key == key) { name = QLatin1String(kn.name); break; }
        }
    }
    if (name.isEmpty()) return {};
    QString prefix;
    if (sc & scShift) prefix += QStringLiteral("Shift+");
    if (sc & scCtrl) prefix += QStringLiteral("Ctrl+");
    if (sc & scAlt) prefix += QStringLiteral("Alt+");
    return prefix + name;
}

// ---- TControl ---------------------------------------------------------------
TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    // Clears the form's active control when it is this one, so the form keeps no pointer to a
    // destroyed control.
    if (TCustomForm* f = GetParentForm(this)) {
        if (f != this && f->activeControl_ && static_cast<TControl*>(f->activeControl_) == this) f->activeControl_ = nullptr;
    }
    if (parent_) parent_->RemoveControl(this);
}

// parent_ itself is updated inside RemoveControl and InsertControl.
void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
    Changed();
}

void TControl::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    Changed();
}

void TControl::SetEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    Changed();
}

// A control is showing only if it and every ancestor are visible and the topmost one is a form.
bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_) {
        if (!c->visible_) return false;
        if (!c->parent_) return dynamic_cast<const TCustomForm*>(c) != nullptr;
    }
    return false;
}

void TControl::SetText(const QString& s) {
    if (text_ == s) return;
    text_ = s;
    Changed();
}

TCustomForm* TControl::ParentForm() const { return GetParentForm(this); }

void TControl::BringToFront() {
    if (!parent_) return;
    // The end of the parent's list counts as the front, and the start counts as the back.
    auto& v = parent_->controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.push_back(this);
    Changed();
}

void TControl::SendToBack() {
    if (!parent_) return;
    auto& v = parent_->controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.insert(v.begin(), this);
    Changed();
}

void TControl::Repaint() {
    Changed();
    if (HasDesktop()) CurrentDesktop().Repaint(this);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

// Climbs to the topmost ancestor and returns it only when it is a form; a form nested inside
// another control yields that outer top instead.
TCustomForm* GetParentForm(const TControl* c) {
    const TControl* top = c;
    while (top && top->Parent()) top = top->Parent();
    return top ? dynamic_cast<TCustomForm*>(const_cast<TControl*>(top)) : nullptr;
}

// ---- TWinControl ------------------------------------------------------------
TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Children outlive their parent only when someone else owns them.
    for (TControl* c : controls_) c->parent_ = nullptr;
    controls_.clear();
}

namespace {
void Defocus(TWinControl* w) {
    TCustomForm* f = GetParentForm(w);
    // Clears focus when the focused control is this one or lies inside it; hiding the form itself
    // does not go through this path.
    if (f && f != w && f->ActiveControl() && w->ContainsControl(f->ActiveControl())) f->SetActiveControl(nullptr);
}
}  // namespace

void TWinControl::SetVisible(bool v) {
    // Focus is dropped only on a real change from visible to hidden.
    if (!v && Visible()) Defocus(this);
    TControl::SetVisible(v);
}

void TWinControl::SetEnabled(bool v) {
    if (!v && Enabled()) Defocus(this);
    TControl::SetEnabled(v);
}

void TWinControl::InsertControl(TControl* c) {
    controls_.push_back(c);
    c->parent_ = this;
    // A negative tab order means none was set. The new control gets the count of its windowed
    // siblings, so a third windowed child gets 2.
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->tabOrder_ < 0) {
        int n = 0;
        for (TControl* o : controls_) {
            if (o != c && dynamic_cast<TWinControl*>(o)) ++n;
        }
        w->tabOrder_ = n;
    }
}

void TWinControl::RemoveControl(TControl* c) {
    TCustomForm* f = GetParentForm(this);
    // Removing a windowed subtree that holds the focused control clears the form's pointer
    // directly.
    if (f && f->activeControl_) {
        auto* w = dynamic_cast<TWinControl*>(c);
        if (w && w->ContainsControl(f->activeControl_)) f->activeControl_ = nullptr;
    }
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    c->parent_ = nullptr;
}

bool TWinControl::ContainsControl(const TControl* c) const {
    for (; c; c = c->Parent()) {
        // A control counts as containing itself.
        if (c == this) return true;
    }
    return false;
}

void TWinControl::SetTabOrder(int order) {
    tabOrder_ = order;
    Changed();
}

bool TWinControl::CanFocus() const {
    TCustomForm* f = GetParentForm(this);
    if (!f) return false;
    // Every control from this one up to the form must be both visible and enabled.
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
    }
    return true;
}

void TWinControl::SetFocus() {
    TCustomForm* f = GetParentForm(this);
    // Focusing a control that cannot take focus raises an error instead of being ignored.
    if (!f || !CanFocus()) throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    f->FocusControl(this);
}

bool TWinControl::Focused() const {
    TCustomForm* f = GetParentForm(this);
    // The control must be the active one of a form that is itself active.
    return f && f->Active() && f->ActiveControl() == this;
}

namespace {
void CollectTabList(const TWinControl* w, std::vector<TWinControl*>& out) {
    std::vector<TWinControl*> kids;
    for (TControl* c : w->ControlList()) {
        if (auto* k = dynamic_cast<TWinControl*>(c)) kids.push_back(k);
    }
    // stable_sort keeps insertion order among equal tab orders, and each child is followed at once
    // by its own windowed children.
    std::stable_sort(kids.begin(), kids.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TWinControl* k : kids) {
        out.push_back(k);
        CollectTabList(k, out);
    }
}
}  // namespace

std::vector<TWinControl*> TWinControl::TabList() const {
    std::vector<TWinControl*> out;
    CollectTabList(this, out);
    return out;
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool checkTabStop, bool checkParent) const {
    std::vector<TWinControl*> list = TabList();
    if (list.empty()) return nullptr;
    int n = int(list.size());
    int start = -1;
    if (current) {
        auto it = std::find(list.begin(), list.end(), current);
        if (it != list.end()) start = int(it - list.begin());
    }
    // With no known current control, a forward search starts at the last entry so its first step
    // lands on entry 0. A backward search starts at 0 so its first step lands on the last entry.
    if (start < 0) start = forward ? n - 1 : 0;
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = forward ? (i + 1) % n : (i - 1 + n) % n;
        TWinControl* c = list[size_t(i)];
        // Reaching current again ends the lap. With [A, B, C] and B current, a forward search
        // tries C, then A, and stops at B.
        if (c == current) break;
        if ((!checkTabStop || c->TabStop) && (!checkParent || c->Parent() == this) && c->CanFocus()) return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
    // When tab stops are ignored, the search is limited to direct children instead.
    TWinControl* next = FindNextControl(current, forward, checkTabStop, !checkTabStop);
    if (next) next->SetFocus();
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// key is passed by reference, so the handler can change or clear it.
void TWinControl::KeyDown(Word& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(QChar& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

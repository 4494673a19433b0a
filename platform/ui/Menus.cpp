/*
 * Keeps menus as trees of TMenuItem linked by raw pointers, with parent links and a root item
 * created by each TMenu. A key press becomes a TShortCut, the tree is searched depth first, and
 * the found item runs only when it and every parent are enabled and visible. Clicking an item runs
 * its action when the action has OnExecute, otherwise AutoCheck and OnClick. Action lists match
 * short cuts against their own actions in list order.
 */
#include "platform/ui/Menus.h"
#include <algorithm>

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Unlinks the item from its parent and detaches its children, so no parent_ is left pointing at a
// destroyed item; the children themselves are not deleted here.
TMenuItem::~TMenuItem() {
    if (parent_) {
        auto& v = parent_->items_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    for (TMenuItem* i : items_) i->parent_ = nullptr;
}

void TMenuItem::SetAction(TAction* a) {
    action_ = a;
    if (a) {
        Caption = a->Caption;
        ShortCut = a->ShortCut;
        Enabled = a->Enabled;
        Visible = a->Visible;
        Hint = a->Hint;
    }
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// Removing from the old parent first keeps an item in one list only. The index is clamped, so
// Insert(10, x) on three items appends, and Insert(-1, x) puts x first.
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (item->parent_) item->parent_->Remove(item);
    items_.insert(items_.begin() + std::clamp(index, 0, Count()), item);
    item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    if (item->parent_ == this) item->parent_ = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

// Only the root item has menu_ set (by the TMenu constructor), so the walk up returns nullptr for
// an item not attached under a menu.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* i = this;
    while (i->parent_) i = i->parent_;
    return i->menu_;
}

bool TMenuItem::EffectivelyEnabled() const {
    for (const TMenuItem* i = this; i; i = i->parent_) {
        if (!i->Enabled) return false;
    }
    return true;
}

bool TMenuItem::EffectivelyVisible() const {
    for (const TMenuItem* i = this; i; i = i->parent_) {
        if (!i->Visible) return false;
    }
    return true;
}

// An action with OnExecute takes over completely; AutoCheck and OnClick are skipped in that case.
void TMenuItem::Click() {
    if (action_ && action_->OnExecute) {
        action_->Execute();
        return;
    }
    if (AutoCheck) Checked = !Checked;
    if (OnClick) OnClick(this);
}

// Searches pre-order, so a top item wins over a nested one with the same key; separators never
// match but their children are still searched.
TMenuItem* TMenuItem::FindShortCut(TShortCut sc) {
    for (TMenuItem* i : items_) {
        if (i->ShortCut == sc && !i->IsLine()) return i;
        if (TMenuItem* f = i->FindShortCut(sc)) return f;
    }
    return nullptr;
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) { items_->menu_ = this; }

TMenu::~TMenu() = default;  // the root item is owned, and freed with the menu

bool TMenu::IsShortCut(Word key, TShiftState shift) {
    TShortCut sc = ShortCut(key, shift);
    // ShortCut 0 means no key, which the search must not match against items without a short cut.
    if (!sc) return false;
    TMenuItem* item = items_->FindShortCut(sc);
    if (!item || !item->EffectivelyEnabled() || !item->EffectivelyVisible()) return false;
    item->Click();
    return true;
}

TMenuItem* TMenu::AddItem(const QString& name, const QString& caption, const QString& shortCut, TMenuItem* parent) {
    // Items are owned by the menu's owner when it has one, so the form can find them by name.
    auto* item = new TMenuItem(Owner() ? Owner() : this);
    item->SetName(name);
    item->Caption = caption;
    item->ShortCut = TextToShortCut(shortCut);
    (parent ? parent : items_)->Add(item);
    return item;
}

void TPopupMenu::Popup(int, int) {
    if (OnPopup) OnPopup(this);
}

bool TAction::Execute() {
    if (OnUpdate) OnUpdate(this);
    if (!Enabled || !OnExecute) return false;
    OnExecute(this);
    return true;
}

// The first enabled action with the key is executed and the key counts as used even if Execute
// reports false.
bool TActionList::IsShortCut(Word key, TShiftState shift) {
    TShortCut sc = ShortCut(key, shift);
    for (TAction* a : Actions) {
        if (a->ShortCut == sc && a->Enabled) {
            a->Execute();
            return true;
        }
    }
    return false;
}

/*
 * Implements the state logic of the standard controls: edits with a selection and filtered key
 * input, memos whose text mirrors Lines, buttons that hand their ModalResult to the form, grouped
 * speed buttons and radio buttons, radio groups that build one button per item, combo and list
 * boxes, page controls, pickers and bars. Setters called from code update state and call Changed,
 * usually without OnChange; user paths such as KeyPress, UserSelect, UserSelectPage and UserPick
 * first check BeginUserEdit and then fire OnChange, OnClick or OnSelect. Reentrancy flags
 * (syncing_, rebuilding_) stop the internal updates of one path from firing events twice.
 */
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/rtl/Format.h"
#include <QFile>
#include <algorithm>

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {}

// ---- edits ------------------------------------------------------------------
TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    TabStop = true;
    Color = clWindow;
}

// Setting the same text does nothing, so no OnChange; otherwise the caret goes to the end with
// nothing selected.
void TCustomEdit::SetText(const QString& s) {
    if (Text() == s) return;
    StoreText(s);
    selStart_ = int(Text().size());
    selLength_ = 0;
    Change();
}

void TCustomEdit::SetSelStart(int s) {
    selStart_ = std::clamp(s, 0, int(Text().size()));
    selLength_ = 0;
}

// The length is limited to the text after selStart_: with "abcd" and selStart_ 3, SetSelLength(5)
// gives 1.
void TCustomEdit::SetSelLength(int l) { selLength_ = std::clamp(l, 0, int(Text().size()) - selStart_); }

QString TCustomEdit::GetSelText() const { return Text().mid(selStart_, selLength_); }

void TCustomEdit::SetSelText(const QString& s) { ReplaceSelection(s); }

void TCustomEdit::SelectAll() {
    selStart_ = 0;
    selLength_ = int(Text().size());
}

// Runs before the base DoEnter, so the selection is ready before any OnEnter handler sees it.
void TCustomEdit::DoEnter() {
    // Entering an edit selects its text, so typing replaces it.
    if (AutoSelect) SelectAll();
    else SetSelStart(int(Text().size()));
    TWinControl::DoEnter();
}

QString TCustomEdit::ApplyCharCase(const QString& s) const {
    switch (CharCase) {
    case ecUpperCase: return s.toUpper();
    case ecLowerCase: return s.toLower();
    default: return s;
    }
}

// CharCase is applied before the length limit. With MaxLength 4, text "123" and no selection, room
// is 1, so inserting "45" adds only "4"; with "1234" room is 0 and the call returns without
// OnChange.
void TCustomEdit::ReplaceSelection(const QString& s) {
    QString t = Text();
    int start = std::clamp(selStart_, 0, int(t.size()));
    int len = std::clamp(selLength_, 0, int(t.size()) - start);
    QString ins = ApplyCharCase(s);
    if (MaxLength > 0) {
        int room = MaxLength - (int(t.size()) - len);
        if (room <= 0) return;
        ins = ins.left(room);
    }
    t.replace(start, len, ins);
    StoreText(t);
    selStart_ = start + int(ins.size());
    selLength_ = 0;
    Modified = true;
    Change();
}

void TCustomEdit::Change() {
    Changed();
    if (OnChange) OnChange(this);
}

void TCustomEdit::KeyPress(QChar& key) {
    // The base call runs key handlers first, so an OnKeyPress that sets the key to 0 stops the
    // character before FilterKey and before the text changes.
    TWinControl::KeyPress(key);
    if (key == QChar(0)) return;
    FilterKey(key);
    if (key == QChar(0)) return;
    ushort k = key.unicode();
    if (k == 8) {  // backspace
        if (!BeginUserEdit()) return;
        // An empty selection backspace removes the character left of the caret; at position 0
        // nothing is removed.
        if (selLength_ == 0 && selStart_ > 0) {
            --selStart_;
            selLength_ = 1;
        }
        if (selLength_ > 0) ReplaceSelection(QString());
        return;
    }
    // Other control characters, Enter among them, never change an edit's text.
    if (k < 32) return;
    if (!BeginUserEdit()) return;
    ReplaceSelection(QString(key));
}

void TCustomEdit::KeyDown(Word& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    if (key == VK_DELETE && shift.Empty()) {
        if (!BeginUserEdit()) return;
        // Delete with no modifier removes the character right of the caret; at the end of the text
        // it removes nothing.
        if (selLength_ == 0) selLength_ = selStart_ < int(Text().size()) ? 1 : 0;
        if (selLength_ > 0) ReplaceSelection(QString());
    } else if (key == VK_HOME) {
        SetSelStart(0);
    } else if (key == VK_END) {
        SetSelStart(int(Text().size()));
    }
}

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) {
    // StoreText rewrites Lines with syncing_ set, so this handler skips the event and the caller
    // raises Change once; edits made to Lines directly do fire Change.
    Lines.OnChange = [this](TObject*) {
        if (syncing_) return;
        Change();
    };
}

void TCustomMemo::StoreText(const QString& s) {
    syncing_ = true;
    QString t = s;
    // CRLF is folded first, so "x\r\ny\rz" yields three lines, not four; an empty text gives no
    // lines rather than one empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    Lines.Assign(t.isEmpty() ? QStringList() : t.split('\n'));
    syncing_ = false;
    Changed();
}

void TCustomMemo::SetText(const QString& s) {
    if (Text() == s) return;
    StoreText(s);
    selStart_ = int(Text().size());
    selLength_ = 0;
    Change();
}

void TCustomMemo::KeyPress(QChar& key) {
    if (key == QChar(13)) {
        TWinControl::KeyPress(key);
        // The key handlers still see Enter first. Without WantReturns the key is dropped;
        // otherwise the selection is replaced by one line break, so "x", Enter, "y" leaves Lines
        // as "x" and "y".
        if (key == QChar(0) || !WantReturns || !BeginUserEdit()) return;
        // A new line: Lines splits the text on it.
        QString t = Text();
        int start = std::clamp(selStart_, 0, int(t.size()));
        t.replace(start, std::clamp(selLength_, 0, int(t.size()) - start), QStringLiteral("\n"));
        StoreText(t);
        selStart_ = start + 1;
        selLength_ = 0;
        Modified = true;
        Change();
        return;
    }
    TCustomEdit::KeyPress(key);
}

// Return and Tab are kept by the memo only when it wants them; the arrow keys always are.
bool TCustomMemo::WantsKey(Word key, TShiftState shift) const {
    if (key == VK_RETURN) return WantReturns;
    if (key == VK_TAB) return WantTabs;
    return key == VK_UP || key == VK_DOWN;
}

// ---- buttons ----------------------------------------------------------------
TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) { TabStop = true; }

void TButton::Click() {
    // ModalResult is handed to the parent form before OnClick runs, so the handler can see it or
    // reset it.
    if (ModalResult != 0) {
        if (TCustomForm* f = GetParentForm(this)) f->ModalResult = ModalResult;
    }
    TControl::Click();
}

void TButton::KeyPress(QChar& key) {
    TWinControl::KeyPress(key);
    if (key == QChar(' ')) Click();
}

// A button with GroupIndex 0 never stays down. Without AllowAllUp, the last down button of a group
// cannot be raised; pushing one down raises every sibling of the same group under the same parent.
void TSpeedButton::SetDown(bool d) {
    if (d == down_) return;
    if (GroupIndex == 0) return;
    if (!d && !AllowAllUp) {
        // The last button down in a group stays down.
        bool other = false;
        if (Parent()) {
            for (TControl* c : Parent()->ControlList()) {
                auto* sb = dynamic_cast<TSpeedButton*>(c);
                if (sb && sb != this && sb->GroupIndex == GroupIndex && sb->down_) other = true;
            }
        }
        if (!other) return;
    }
    down_ = d;
    if (d && Parent()) {
        for (TControl* c : Parent()->ControlList()) {
            auto* sb = dynamic_cast<TSpeedButton*>(c);
            if (sb && sb != this && sb->GroupIndex == GroupIndex) sb->down_ = false;
        }
    }
    Changed();
}

void TSpeedButton::Click() {
    // With AllowAllUp a click toggles the button; otherwise it only pushes it down.
    if (GroupIndex != 0) SetDown(AllowAllUp ? !down_ : true);
    TControl::Click();
}

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {}

// Every real change of state fires Click, so setting Checked from code runs OnClick as well;
// setting the same state does nothing.
void TCustomCheckBox::SetState(TCheckBoxState s) {
    if (s == state_) return;
    state_ = s;
    Changed();
    StateChanged();
    Click();
}

// Cycles unchecked to checked, then to grayed only when AllowGrayed, otherwise back to unchecked.
void TCustomCheckBox::Toggle() {
    switch (state_) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(AllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
    }
}

void TCustomCheckBox::KeyPress(QChar& key) {
    TWinControl::KeyPress(key);
    if (key == QChar(' ')) Toggle();
}

// Unchecking fires no Click. Checking unchecks the sibling radio buttons directly, without their
// Click, and then fires this button's Click.
void TRadioButton::SetChecked(bool c) {
    if (c == checked_) return;
    checked_ = c;
    Changed();
    if (!c) return;
    if (Parent()) {
        for (TControl* o : Parent()->ControlList()) {
            auto* rb = dynamic_cast<TRadioButton*>(o);
            if (rb && rb != this && rb->checked_) {
                rb->checked_ = false;
                rb->Changed();
            }
        }
    }
    Click();
}

// ---- containers -------------------------------------------------------------
TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {}

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner) : TCustomGroupBox(owner) {
    TabStop = true;
    // Any change to Items rebuilds the buttons, keeping one button per item.
    Items.OnChange = [this](TObject*) { RebuildButtons(); };
}

// Existing buttons are reused in order, surplus ones deleted from the end, and missing ones
// created; rebuilding_ both blocks reentry and makes the buttons' OnClick ignore the checks made
// while syncing.
void TCustomRadioGroup::RebuildButtons() {
    if (rebuilding_) return;
    rebuilding_ = true;
    std::vector<TGroupButton*> old;
    for (TControl* c : controls_) {
        if (auto* b = dynamic_cast<TGroupButton*>(c)) old.push_back(b);
    }
    while (int(old.size()) > Items.Count()) {
        delete old.back();
        old.pop_back();
    }
    for (int i = 0; i < Items.Count(); ++i) {
        TGroupButton* b;
        if (i < int(old.size())) {
            b = old[size_t(i)];
        } else {
            // The buttons belong to the group (not the form), as on the original.
            b = new TGroupButton(this);
            b->SetParent(this);
            b->TabStop = false;
            int index = i;
            // Each new button remembers its index; a click on the item already chosen does
            // nothing, otherwise it sets the index and fires the group's Click.
            b->OnClick = [this, index](TObject*) {
                if (rebuilding_ || itemIndex_ == index) return;
                itemIndex_ = index;
                ItemChosen();
                Changed();
                TControl::Click();
            };
        }
        b->SetCaption(Items[i]);
        b->SetEnabled(b->Enabled() && Enabled());
    }
    // An index past the new item count is dropped to -1, leaving no button checked.
    if (itemIndex_ >= Items.Count()) itemIndex_ = -1;
    for (int i = 0; i < Items.Count(); ++i) {
        auto* b = Buttons(i);
        if (b->Checked() != (i == itemIndex_)) {
            rebuilding_ = true;
            b->SetChecked(i == itemIndex_);
        }
    }
    rebuilding_ = false;
    Changed();
}

// Counts only TGroupButton children, so other controls in the group do not shift the numbering;
// out of range gives nullptr.
TGroupButton* TCustomRadioGroup::Buttons(int i) const {
    int n = 0;
    for (TControl* c : controls_) {
        if (auto* b = dynamic_cast<TGroupButton*>(c)) {
            if (n++ == i) return b;
        }
    }
    return nullptr;
}

// Out-of-range values are clamped: -5 becomes -1, and 7 with three items becomes 2. Setting from
// code fires Click when an item is chosen, while rebuilding_ keeps the buttons' own OnClick quiet.
void TCustomRadioGroup::SetItemIndex(int i) {
    if (i < -1) i = -1;
    if (i >= Items.Count()) i = Items.Count() - 1;
    if (i == itemIndex_) return;
    int old = itemIndex_;
    itemIndex_ = i;
    rebuilding_ = true;
    if (old >= 0 && Buttons(old)) Buttons(old)->SetChecked(false);
    if (i >= 0 && Buttons(i)) Buttons(i)->SetChecked(true);
    rebuilding_ = false;
    ItemChosen();
    Changed();
    if (i >= 0) TControl::Click();
}

void TCustomRadioGroup::SetEnabled(bool e) { TCustomGroupBox::SetEnabled(e); }

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) {
    TabStop = true;
    Color = clWindow;
    // Dropping a stale index when Items shrinks keeps itemIndex_ below Items.Count.
    Items.OnChange = [this](TObject*) {
        if (itemIndex_ >= Items.Count()) itemIndex_ = -1;
        Changed();
    };
}

// Setting from code fires no OnChange. An invalid index clears the text only for a drop-down list;
// the other styles keep what was typed.
void TCustomComboBox::SetItemIndex(int i) {
    if (i < -1 || i >= Items.Count()) i = -1;
    itemIndex_ = i;
    if (i >= 0) text_ = Items[i];
    else if (Style == csDropDownList) text_.clear();
    Changed();
}

QString TCustomComboBox::GetText() const {
    if (Style == csDropDownList) return itemIndex_ >= 0 && itemIndex_ < Items.Count() ? Items[itemIndex_] : QString();
    return text_;
}

void TCustomComboBox::SetText(const QString& s) {
    int i = Items.IndexOf(s);
    if (Style == csDropDownList) {
        SetItemIndex(i);
        return;
    }
    text_ = s;
    // The index is kept only when the item equals the text exactly; otherwise it is -1 while the
    // text stays as set.
    itemIndex_ = i >= 0 && Items[i] == s ? i : -1;
    Changed();
}

void TCustomComboBox::Change() {
    Changed();
    if (OnChange) OnChange(this);
}

// OnDropDown and OnCloseUp run even when the index is invalid or the edit is refused. When
// OnSelect is set it replaces OnChange.
void TCustomComboBox::UserSelect(int index) {
    if (OnDropDown) OnDropDown(this);
    if (index >= 0 && index < Items.Count() && BeginUserEdit()) {
        SetItemIndex(index);
        TControl::Click();
        if (OnSelect) OnSelect(this);
        else Change();
    }
    if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::KeyPress(QChar& key) {
    TWinControl::KeyPress(key);
    if (key == QChar(0) || key.unicode() < 32 || Style == csDropDownList) {
        // In a drop-down list a letter picks the first item, scanning from index 0, that starts
        // with it ignoring case: "d" on "Um,Dois" picks 1.
        if (key.unicode() >= 32 && Style == csDropDownList) {
            // A letter picks the next item starting with it.
            for (int i = 0; i < Items.Count(); ++i) {
                if (Items[i].startsWith(key, Qt::CaseInsensitive)) {
                    if (!BeginUserEdit()) return;
                    SetItemIndex(i);
                    Change();
                    return;
                }
            }
        }
        // Backspace in an editable style drops the last character and re-matches the index against
        // the shorter text.
        if (key.unicode() == 8 && Style != csDropDownList && !text_.isEmpty() && BeginUserEdit()) {
            text_.chop(1);
            itemIndex_ = Items.IndexOf(text_);
            Change();
        }
        return;
    }
    if (!BeginUserEdit()) return;
    QString add(key);
    if (CharCase == ecUpperCase) add = add.toUpper();
    if (CharCase == ecLowerCase) add = add.toLower();
    // The limit is checked against the current text, so at MaxLength the character is dropped
    // without OnChange. The index ends as the last item equal to the new text, or -1.
    if (MaxLength > 0 && text_.size() >= MaxLength) return;
    text_ += add;
    itemIndex_ = -1;
    for (int i = 0; i < Items.Count(); ++i) {
        if (Items[i] == text_) itemIndex_ = i;
    }
    Change();
}

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner) {
    TabStop = true;
    Color = clWindow;
    Items.OnChange = [this](TObject*) {
        // Keeps one selection flag per item when Items grows or shrinks.
        selected_.resize(size_t(Items.Count()), false);
        if (itemIndex_ >= Items.Count()) itemIndex_ = -1;
        Changed();
    };
}

void TCustomListBox::SetItemIndex(int i) {
    if (i < -1 || i >= Items.Count()) i = -1;
    itemIndex_ = i;
    // In single selection the flags mirror the index; with MultiSelect the selection is left as it
    // was.
    if (!MultiSelect) {
        std::fill(selected_.begin(), selected_.end(), false);
        if (i >= 0) selected_[size_t(i)] = true;
    }
    Changed();
}

bool TCustomListBox::Selected(int i) const { return i >= 0 && i < int(selected_.size()) && selected_[size_t(i)]; }

void TCustomListBox::SetSelected(int i, bool s) {
    if (i < 0 || i >= Items.Count()) return;
    selected_.resize(size_t(Items.Count()), false);
    // Selecting in single mode clears other flags and moves the index; deselecting leaves the
    // index alone.
    if (!MultiSelect && s) std::fill(selected_.begin(), selected_.end(), false);
    selected_[size_t(i)] = s;
    if (!MultiSelect && s) itemIndex_ = i;
    Changed();
}

int TCustomListBox::SelCount() const { return int(std::count(selected_.begin(), selected_.end(), true)); }

void TCustomListBox::ClearSelection() {
    std::fill(selected_.begin(), selected_.end(), false);
    Changed();
}

void TCustomListBox::UserSelect(int index, bool extend) {
    if (index < 0 || index >= Items.Count()) return;
    selected_.resize(size_t(Items.Count()), false);
    // With MultiSelect and extend the clicked item toggles; otherwise it becomes the only selected
    // item. Either way it becomes the index and Click fires.
    if (MultiSelect && extend) selected_[size_t(index)] = !selected_[size_t(index)];
    else {
        std::fill(selected_.begin(), selected_.end(), false);
        selected_[size_t(index)] = true;
    }
    itemIndex_ = index;
    Changed();
    Click();
}

// ---- pages ------------------------------------------------------------------
TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) { TControl::SetVisible(false); }

// Moves the sheet between page controls: out of the old one's list, reparented, then appended; the
// first page added becomes active.
void TTabSheet::SetPageControl(TPageControl* pc) {
    if (pc == pageControl_) return;
    if (pageControl_) pageControl_->RemovePage(this);
    pageControl_ = pc;
    SetParent(pc);
    if (pc) pc->AddPage(this);
}

void TTabSheet::SetTabVisible(bool v) {
    if (v == tabVisible_) return;
    tabVisible_ = v;
    Changed();
    // Hiding the active tab activates the first other visible page in page order, or none; no
    // OnChanging or OnChange fires.
    if (!v && pageControl_ && pageControl_->ActivePage() == this) {
        // Hiding the active tab moves to the next visible one.
        for (TTabSheet* p : pageControl_->pages_) {
            if (p != this && p->tabVisible_) {
                pageControl_->SetActivePage(p);
                return;
            }
        }
        pageControl_->SetActivePage(nullptr);
    }
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    auto& v = pageControl_->pages_;
    // The position among all pages, hidden tabs included.
    return int(std::find(v.begin(), v.end(), this) - v.begin());
}

int TTabSheet::TabIndex() const {
    if (!pageControl_ || !tabVisible_) return -1;
    int n = 0;
    // Only visible tabs are counted: with pages p1 (hidden), p2 and p3, p3 has TabIndex 1 but
    // PageIndex 2.
    for (TTabSheet* p : pageControl_->pages_) {
        if (p == this) return n;
        if (p->tabVisible_) ++n;
    }
    return -1;
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) { TabStop = true; }

void TPageControl::AddPage(TTabSheet* p) {
    pages_.push_back(p);
    if (!active_) SetActivePage(p);
}

void TPageControl::RemovePage(TTabSheet* p) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), p), pages_.end());
    // Removing the active page activates the first remaining page.
    if (active_ == p) {
        active_ = nullptr;
        if (!pages_.empty()) SetActivePage(pages_.front());
    }
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // A page belonging to another page control is ignored.
    if (page && page->pageControl_ != this) return;
    if (page == active_) return;
    TTabSheet* old = active_;
    // A focused control on the page that goes away loses the focus to the page control.
    TCustomForm* form = GetParentForm(this);
    // Focus leaves the old page before it is hidden, going to the page control when it can take
    // it, otherwise to no control.
    if (old && form && form->ActiveControl() && old->ContainsControl(form->ActiveControl())) {
        if (CanFocus()) form->SetActiveControl(this);
        else form->SetActiveControl(nullptr);
    }
    active_ = page;
    // The old page is hidden before OnHide, and the new one shown before OnShow; neither
    // OnChanging nor OnChange runs here.
    if (old) {
        old->SetVisible(false);
        if (old->OnHide) old->OnHide(old);
    }
    if (page) {
        page->SetVisible(true);
        if (page->OnShow) page->OnShow(page);
    }
    Changed();
}

int TPageControl::GetActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int i) {
    // An out-of-range index activates no page, hiding every page.
    SetActivePage(i >= 0 && i < PageCount() ? pages_[size_t(i)] : nullptr);
}

bool TPageControl::UserSelectPage(TTabSheet* page) {
    // Refuses no page, the active page, a hidden tab or a disabled page; OnChanging may set allow
    // to false to veto, and then nothing changes.
    if (!page || page == active_ || !page->TabVisible() || !page->Enabled()) return false;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return false;
    SetActivePage(page);
    if (OnChange) OnChange(this);
    return true;
}

void TPageControl::SelectNextPage(bool forward) {
    std::vector<TTabSheet*> vis;
    for (TTabSheet* p : pages_) {
        if (p->TabVisible()) vis.push_back(p);
    }
    // Wraps around the visible tabs: with three visible and the third active, forward goes to the
    // first. When the active page is not among them, i starts at 0, so forward goes to the second.
    if (vis.empty()) return;
    auto it = std::find(vis.begin(), vis.end(), active_);
    int i = it == vis.end() ? 0 : int(it - vis.begin());
    int n = int(vis.size());
    i = forward ? (i + 1) % n : (i - 1 + n) % n;
    UserSelectPage(vis[size_t(i)]);
}

// ---- pickers and others -----------------------------------------------------
TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner) {
    TabStop = true;
    Color = clWindow;
    // A new picker starts at the current time.
    value_ = Now();
}

void TDateTimePicker::SetDateTime(TDateTime v) {
    value_ = v;
    Changed();
}

TDateTime TDateTimePicker::GetDate() const { return Trunc(value_); }
// Keeps the time of day: with a value of 45000.75, SetDate(45010.2) gives 45010.75.
void TDateTimePicker::SetDate(TDateTime d) { SetDateTime(Trunc(d) + (value_ - Trunc(value_))); }
TDateTime TDateTimePicker::GetTime() const { return value_ - Trunc(value_); }
// Keeps the day and takes only the fraction of t.
void TDateTimePicker::SetTime(TDateTime t) { SetDateTime(Trunc(value_) + (t - Trunc(t))); }

QString TDateTimePicker::GetText() const {
    // A custom Format wins; otherwise Kind chooses date or time text.
    if (!Format.isEmpty()) return FormatDateTime(Format, value_);
    return Kind == dtkDate ? DateToStr(value_) : TimeToStr(value_);
}

// Only a user pick fires OnChange; SetDateTime alone does not.
void TDateTimePicker::UserPick(TDateTime v) {
    SetDateTime(v);
    if (OnChange) OnChange(this);
}

void TImage::LoadFromFile(const QString& path) {
    QFile f(path);
    // On failure the picture and file name are left as they were.
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot open file \"%1\"").arg(path));
    Picture = f.readAll();
    PictureFile = path;
    Changed();
}

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) { Align = alBottom; }

TStatusPanel& TStatusBar::AddPanel(const QString& text, int width) {
    Panels.push_back(TStatusPanel{text, width});
    Changed();
    return Panels.back();
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) { Align = alTop; }

void TToolButton::Click() {
    // Separators and dividers ignore clicks; a check-style button toggles Down before OnClick.
    if (Style == tbsSeparator || Style == tbsDivider) return;
    if (Style == tbsCheck) Down = !Down;
    TControl::Click();
}

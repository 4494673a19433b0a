/*
 * Declares the standard controls as classes over TGraphicControl, TWinControl and TCustomControl,
 * each registered with its parent through ORVEX_CLASS. Most settings are public fields with
 * defaults. Values whose change must run code are db::Prop members bound to a getter and setter of
 * the same class, so assigning the property calls the setter. Behaviour meant to vary sits in the
 * TCustom* bases as virtual hooks, and the concrete T* classes only inherit constructors. Several
 * controls keep a user path (Toggle, UserSelect, UserSelectPage, UserPick) apart from the
 * programmatic setter, so the events run can differ between a person's action and an assignment.
 */
#pragma once
// The standard controls: labels, edits, memos, buttons, check boxes, radio
// groups, combos, lists, panels, pages, pickers and the plain containers.
#include "platform/ui/Controls.h"
#include "platform/rtl/DateTime.h"
#include <QByteArray>
#include <algorithm>

class TCustomForm;

class TCustomLabel : public TGraphicControl {
    ORVEX_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* owner = nullptr);
    // Target of the label's accelerator. When Alt and the caption's letter are routed, the label
    // is not clicked; this control gets the focus, but only if it is set and CanFocus allows it.
    TWinControl* FocusControl = nullptr;
    TAlignment Alignment = taLeftJustify;
    bool AutoSize = true;
    bool Transparent = false;
    bool WordWrap = false;
    bool Layout = false;
};

class TLabel : public TCustomLabel {
    ORVEX_CLASS(TLabel, TCustomLabel)
public:
    using TCustomLabel::TCustomLabel;
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Edits keep their text, a caret and a selection. Typing goes through
// KeyPress, so handlers see (and may swallow) every character.
class TCustomEdit : public TWinControl {
    ORVEX_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* owner = nullptr);
    void SetText(const QString& s) override;
    int MaxLength = 0;
    TEditCharCase CharCase = ecNormal;
    bool AutoSelect = true;
    QChar PasswordChar = QChar(0);
    TAlignment Alignment = taLeftJustify;
    bool Modified = false;
    virtual bool GetReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool r) { readOnly_ = r; Changed(); }
    // Assignment goes through SetReadOnly, which also calls Changed. BeginUserEdit reads
    // GetReadOnly rather than readOnly_, so a subclass that overrides GetReadOnly also refuses
    // typed keys.
    db::Prop<TCustomEdit, bool, &TCustomEdit::GetReadOnly, &TCustomEdit::SetReadOnly> ReadOnly{this};
    int GetSelStart() const { return selStart_; }
    void SetSelStart(int s);
    // SelStart, SelLength and SelText are db::Prop wrappers, so reading or assigning them calls
    // the getter and setter named in the template arguments, not the fields.
    db::Prop<TCustomEdit, int, &TCustomEdit::GetSelStart, &TCustomEdit::SetSelStart> SelStart{this};
    int GetSelLength() const { return selLength_; }
    void SetSelLength(int l);
    db::Prop<TCustomEdit, int, &TCustomEdit::GetSelLength, &TCustomEdit::SetSelLength> SelLength{this};
    QString GetSelText() const;
    void SetSelText(const QString& s);  // replaces the selection, as typing does
    db::Prop<TCustomEdit, QString, &TCustomEdit::GetSelText, &TCustomEdit::SetSelText> SelText{this};
    void SelectAll();
    // Goes through the virtual SetText, so a memo's override runs and Lines are emptied as well.
    void Clear() { SetText(QString()); }
    TNotifyEvent OnChange;

    void DoEnter() override;
    void KeyPress(QChar& key) override;
    void KeyDown(Word& key, TShiftState shift) override;
    // The edit's reaction to a change of its text (OnChange).
    virtual void Change();

protected:
    // Before a typed change: data-aware edits put their dataset into edit
    // here; false refuses the key.
    virtual bool BeginUserEdit() { return !GetReadOnly(); }
    // Text of a change typed by the user or pasted; runs Change.
    void ReplaceSelection(const QString& s);
    // Const and returning a new string, so an override can change the case rule without touching
    // the stored text.
    virtual QString ApplyCharCase(const QString& s) const;
    // After the OnKeyPress handler, before the key edits: may swallow it (key = 0).
    virtual void FilterKey(QChar& key) {}
    // Keeps a new text without side effects (a memo splits it into Lines).
    virtual void StoreText(const QString& t) { text_ = t; Changed(); }
    // Backing store for ReadOnly. Protected so subclasses can read it, but writing it directly
    // skips the Changed call that SetReadOnly makes.
    bool readOnly_ = false;
    // Backing stores for SelStart and SelLength. Writing them directly bypasses SetSelStart and
    // SetSelLength.
    int selStart_ = 0;
    int selLength_ = 0;
};

class TEdit : public TCustomEdit {
    ORVEX_CLASS(TEdit, TCustomEdit)
public:
    using TCustomEdit::TCustomEdit;
};

class TCustomMaskEdit : public TCustomEdit {
    ORVEX_CLASS(TCustomMaskEdit, TCustomEdit)
public:
    using TCustomEdit::TCustomEdit;
    QString EditMask;
};

class TMaskEdit : public TCustomMaskEdit {
    ORVEX_CLASS(TMaskEdit, TCustomMaskEdit)
public:
    using TCustomMaskEdit::TCustomMaskEdit;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomMemo : public TCustomEdit {
    ORVEX_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(TComponent* owner = nullptr);
    // Reads of the memo's text come only from these lines. For example, Lines {"a", "b"} gives
    // Text "a\nb", so editing Lines changes Text immediately.
    TStringList Lines;
    // The control's text: lines joined by line feeds, without a final one.
    QString GetText() const override { return Lines.Lines().join('\n'); }
    void SetText(const QString& s) override;
    bool WantReturns = true;
    bool WantTabs = false;
    bool WordWrap = true;
    TScrollStyle ScrollBars = ssNone;
    void KeyPress(QChar& key) override;
    // RouteKey asks this before the form's dialog keys. A true answer for Tab keeps the focus in
    // the memo, and a true answer for Return or Esc stops the form clicking its default or cancel
    // button.
    bool WantsKey(Word key, TShiftState shift) const override;

protected:
    void StoreText(const QString& t) override;

private:
    bool syncing_ = false;
};

class TMemo : public TCustomMemo {
    ORVEX_CLASS(TMemo, TCustomMemo)
public:
    using TCustomMemo::TCustomMemo;
};

class TCustomRichEdit : public TCustomMemo {
    ORVEX_CLASS(TCustomRichEdit, TCustomMemo)
public:
    using TCustomMemo::TCustomMemo;
    bool PlainText = false;
};

class TRichEdit : public TCustomRichEdit {
    ORVEX_CLASS(TRichEdit, TCustomRichEdit)
public:
    using TCustomRichEdit::TCustomRichEdit;
};

// ---- buttons ----------------------------------------------------------------
class TButtonControl : public TWinControl {
    // Common base of push buttons, check boxes and radio buttons. The user actions treat any
    // descendant as taking the focus on a click, and its caption as a possible accelerator.
    ORVEX_CLASS(TButtonControl, TWinControl)
public:
    explicit TButtonControl(TComponent* owner = nullptr);
};

class TButton : public TButtonControl {
    ORVEX_CLASS(TButton, TButtonControl)
public:
    using TButtonControl::TButtonControl;
    bool Default = false;  // Enter on the form clicks it
    bool Cancel = false;   // Esc on the form clicks it
    int ModalResult = 0;   // set on the form when clicked
    void Click() override;
    void KeyPress(QChar& key) override;
};

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TButton {
    ORVEX_CLASS(TBitBtn, TButton)
public:
    using TButton::TButton;
    TBitBtnKind Kind = bkCustom;
    QString Glyph;  // pictures are the desktop's business
    int NumGlyphs = 1;
};

class TSpeedButton : public TGraphicControl {
    ORVEX_CLASS(TSpeedButton, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;
    bool Flat = false;
    int GroupIndex = 0;
    bool AllowAllUp = false;
    QString Glyph;
    int NumGlyphs = 1;
    bool GetDown() const { return down_; }
    void SetDown(bool d);
    // A property, so Down = true runs SetDown. TToolButton's Down, by contrast, is a plain field.
    db::Prop<TSpeedButton, bool, &TSpeedButton::GetDown, &TSpeedButton::SetDown> Down{this};
    void Click() override;

private:
    bool down_ = false;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCustomCheckBox : public TButtonControl {
    ORVEX_CLASS(TCustomCheckBox, TButtonControl)
public:
    explicit TCustomCheckBox(TComponent* owner = nullptr);
    bool AllowGrayed = false;
    TAlignment Alignment = taRightJustify;
    TCheckBoxState GetState() const { return state_; }
    // A change of state runs OnClick, as setting Checked did on the original.
    virtual void SetState(TCheckBoxState s);
    db::Prop<TCustomCheckBox, TCheckBoxState, &TCustomCheckBox::GetState, &TCustomCheckBox::SetState> State{this};
    bool GetChecked() const { return state_ == cbChecked; }
    // GetChecked is false for both cbUnchecked and cbGrayed, but SetChecked(false) always asks for
    // cbUnchecked. Clearing Checked on a grayed box is therefore a real state change and runs
    // OnClick.
    void SetChecked(bool c) { SetState(c ? cbChecked : cbUnchecked); }
    db::Prop<TCustomCheckBox, bool, &TCustomCheckBox::GetChecked, &TCustomCheckBox::SetChecked> Checked{this};
    // The user's toggle: unchecked, checked, (grayed), unchecked ...
    virtual void Toggle();
    void KeyPress(QChar& key) override;

protected:
    virtual void StateChanged() {}
    // Writing state_ directly bypasses SetState and with it OnClick.
    TCheckBoxState state_ = cbUnchecked;
};

class TCheckBox : public TCustomCheckBox {
    ORVEX_CLASS(TCheckBox, TCustomCheckBox)
public:
    using TCustomCheckBox::TCustomCheckBox;
};

class TRadioButton : public TButtonControl {
    ORVEX_CLASS(TRadioButton, TButtonControl)
public:
    using TButtonControl::TButtonControl;
    bool GetChecked() const { return checked_; }
    // Checking unchecks the other radio buttons of the parent and runs OnClick.
    void SetChecked(bool c);
    // The user actions' click on an already checked radio button calls only Click, not this
    // setter.
    db::Prop<TRadioButton, bool, &TRadioButton::GetChecked, &TRadioButton::SetChecked> Checked{this};

private:
    bool checked_ = false;
};

// ---- containers -------------------------------------------------------------
class TCustomPanel : public TCustomControl {
    ORVEX_CLASS(TCustomPanel, TCustomControl)
public:
    explicit TCustomPanel(TComponent* owner = nullptr);
    TBevelCut BevelOuter = bvRaised;
    TBevelCut BevelInner = bvNone;
    int BevelWidth = 1;
    int BorderWidth = 0;
    TAlignment Alignment = taCenter;
    bool ParentColor = false;
};

class TPanel : public TCustomPanel {
    ORVEX_CLASS(TPanel, TCustomPanel)
public:
    using TCustomPanel::TCustomPanel;
};

class TCustomGroupBox : public TCustomControl {
    ORVEX_CLASS(TCustomGroupBox, TCustomControl)
public:
    using TCustomControl::TCustomControl;
};

class TGroupBox : public TCustomGroupBox {
    ORVEX_CLASS(TGroupBox, TCustomGroupBox)
public:
    using TCustomGroupBox::TCustomGroupBox;
};

class TScrollBox : public TWinControl {
    ORVEX_CLASS(TScrollBox, TWinControl)
public:
    using TWinControl::TWinControl;
};

class TSplitter : public TGraphicControl {
    ORVEX_CLASS(TSplitter, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;
    int MinSize = 30;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
    ORVEX_CLASS(TBevel, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;
    TBevelShape Shape = bsBox;
    TBevelStyle Style = bsLowered;
};

class TShape : public TGraphicControl {
    ORVEX_CLASS(TShape, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;
    TColor BrushColor = clWhite;
    TColor PenColor = clBlack;
};

// A radio group's buttons are its child controls, one per item.
class TGroupButton : public TRadioButton {
    ORVEX_CLASS(TGroupButton, TRadioButton)
public:
    using TRadioButton::TRadioButton;
};

class TCustomRadioGroup : public TCustomGroupBox {
    ORVEX_CLASS(TCustomRadioGroup, TCustomGroupBox)
public:
    explicit TCustomRadioGroup(TComponent* owner = nullptr);
    TStringList Items;
    int Columns = 1;
    int GetItemIndex() const { return itemIndex_; }
    // A new index runs OnClick, as on the original.
    virtual void SetItemIndex(int i);
    db::Prop<TCustomRadioGroup, int, &TCustomRadioGroup::GetItemIndex, &TCustomRadioGroup::SetItemIndex> ItemIndex{this};
    // One button per item; disable one to refuse that choice.
    TGroupButton* Buttons(int i) const;
    // Before a user's choice; data-aware groups put their dataset into edit here.
    virtual bool CanChoose() { return true; }
    void SetEnabled(bool e) override;

protected:
    virtual void ItemChosen() {}
    void RebuildButtons();
    // -1 means no item is chosen, which is the state a new group starts in.
    int itemIndex_ = -1;
    bool rebuilding_ = false;
};

class TRadioGroup : public TCustomRadioGroup {
    ORVEX_CLASS(TRadioGroup, TCustomRadioGroup)
public:
    using TCustomRadioGroup::TCustomRadioGroup;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TWinControl {
    ORVEX_CLASS(TCustomComboBox, TWinControl)
public:
    explicit TCustomComboBox(TComponent* owner = nullptr);
    TStringList Items;
    // Retype in the user actions clears the typed text with backspaces for every style except
    // csDropDownList, whose text is left as it is.
    TComboBoxStyle Style = csDropDown;
    int DropDownCount = 8;
    bool Sorted = false;
    int MaxLength = 0;
    TEditCharCase CharCase = ecNormal;
    int GetItemIndex() const { return itemIndex_; }
    // Programmatic: no OnChange, as on the original.
    virtual void SetItemIndex(int i);
    db::Prop<TCustomComboBox, int, &TCustomComboBox::GetItemIndex, &TCustomComboBox::SetItemIndex> ItemIndex{this};
    QString GetText() const override;
    void SetText(const QString& s) override;
    // False here. BeginUserEdit refuses typed edits whenever an override returns true.
    virtual bool IsReadOnly() const { return false; }
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    // The user picks an item: OnDropDown, the index, OnClick, OnSelect (or OnChange), OnCloseUp.
    virtual void UserSelect(int index);
    void KeyPress(QChar& key) override;
    virtual void Change();

protected:
    virtual bool BeginUserEdit() { return !IsReadOnly(); }
    // -1 means no item is selected, which is how a new combo starts.
    int itemIndex_ = -1;
};

class TComboBox : public TCustomComboBox {
    ORVEX_CLASS(TComboBox, TCustomComboBox)
public:
    using TCustomComboBox::TCustomComboBox;
};

class TCustomListBox : public TWinControl {
    ORVEX_CLASS(TCustomListBox, TWinControl)
public:
    explicit TCustomListBox(TComponent* owner = nullptr);
    TStringList Items;
    bool MultiSelect = false;
    bool Sorted = false;
    int GetItemIndex() const { return itemIndex_; }
    void SetItemIndex(int i);
    db::Prop<TCustomListBox, int, &TCustomListBox::GetItemIndex, &TCustomListBox::SetItemIndex> ItemIndex{this};
    bool Selected(int i) const;
    void SetSelected(int i, bool s);
    int SelCount() const;
    void ClearSelection();
    // The user clicks an item (OnClick).
    void UserSelect(int index, bool extend = false);

private:
    int itemIndex_ = -1;
    std::vector<bool> selected_;
};

class TListBox : public TCustomListBox {
    ORVEX_CLASS(TListBox, TCustomListBox)
public:
    using TCustomListBox::TCustomListBox;
};

// ---- pages ------------------------------------------------------------------
class TPageControl;

class TTabSheet : public TWinControl {
    ORVEX_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* owner = nullptr);
    TPageControl* GetPageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* pc);
    // AddPage and RemovePage are private to TPageControl, and only it and its friend TTabSheet can
    // reach them. This property is therefore the public way for a sheet to join or leave a page
    // control.
    db::Prop<TTabSheet, TPageControl*, &TTabSheet::GetPageControl, &TTabSheet::SetPageControl> PageControl{this};
    bool GetTabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    db::Prop<TTabSheet, bool, &TTabSheet::GetTabVisible, &TTabSheet::SetTabVisible> TabVisible{this};
    int PageIndex() const;
    // With tabs A, B (hidden) and C, C's TabIndex is 1 and B's is -1.
    int TabIndex() const;  // among visible tabs; -1 when the tab is hidden
    int ImageIndex = -1;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl {
    ORVEX_CLASS(TPageControl, TWinControl)
public:
    explicit TPageControl(TComponent* owner = nullptr);
    int PageCount() const { return int(pages_.size()); }
    // Uses at(), so an index out of range throws std::out_of_range instead of returning null. For
    // example, -1 converts to the largest size_t and throws.
    TTabSheet* Pages(int i) const { return pages_.at(size_t(i)); }
    TTabSheet* GetActivePage() const { return active_; }
    // Programmatic: no OnChanging/OnChange, as on the original.
    void SetActivePage(TTabSheet* page);
    db::Prop<TPageControl, TTabSheet*, &TPageControl::GetActivePage, &TPageControl::SetActivePage> ActivePage{this};
    int GetActivePageIndex() const;
    void SetActivePageIndex(int i);
    db::Prop<TPageControl, int, &TPageControl::GetActivePageIndex, &TPageControl::SetActivePageIndex> ActivePageIndex{this};
    // The user clicks a tab: OnChanging (may refuse), the page, OnChange.
    bool UserSelectPage(TTabSheet* page);
    void SelectNextPage(bool forward);
    TNotifyEvent OnChange;
    // Receives AllowChange by reference. Setting it to false is how a handler refuses the switch
    // that UserSelectPage asks about.
    TTabChangingEvent OnChanging;

private:
    friend class TTabSheet;
    void AddPage(TTabSheet* p);
    void RemovePage(TTabSheet* p);
    // Page order. PageCount and Pages read it directly.
    std::vector<TTabSheet*> pages_;
    // Null while no page is active, as in a new control.
    TTabSheet* active_ = nullptr;
};

// ---- pickers and others -----------------------------------------------------
enum TDateTimeKind { dtkDate, dtkTime };

class TDateTimePicker : public TWinControl {
    ORVEX_CLASS(TDateTimePicker, TWinControl)
public:
    explicit TDateTimePicker(TComponent* owner = nullptr);
    TDateTimeKind Kind = dtkDate;
    bool ShowCheckbox = false;
    bool Checked = true;
    QString Format;
    TDateTime GetDateTime() const { return value_; }
    void SetDateTime(TDateTime v);
    // Only value_ is stored. Date and Time have no field of their own, so all three properties
    // read and write the one value.
    db::Prop<TDateTimePicker, TDateTime, &TDateTimePicker::GetDateTime, &TDateTimePicker::SetDateTime> DateTime{this};
    TDateTime GetDate() const;
    void SetDate(TDateTime d);
    db::Prop<TDateTimePicker, TDateTime, &TDateTimePicker::GetDate, &TDateTimePicker::SetDate> Date{this};
    TDateTime GetTime() const;
    void SetTime(TDateTime t);
    db::Prop<TDateTimePicker, TDateTime, &TDateTimePicker::GetTime, &TDateTimePicker::SetTime> Time{this};
    QString GetText() const override;
    TNotifyEvent OnChange;
    // The user picks a value (OnChange).
    void UserPick(TDateTime v);

private:
    TDateTime value_ = 0;
};

class TProgressBar : public TWinControl {
    ORVEX_CLASS(TProgressBar, TWinControl)
public:
    using TWinControl::TWinControl;
    int Min = 0, Max = 100, Position = 0, Step = 10;
    // Only Max bounds the step. With Position 95 and Step 10, min(100, 105) leaves Position at
    // 100. Both StepIt and StepBy then call Changed.
    void StepIt() { Position = std::min(Max, Position + Step); Changed(); }
    void StepBy(int d) { Position = std::min(Max, Position + d); Changed(); }
};

class TImage : public TGraphicControl {
    ORVEX_CLASS(TImage, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;
    bool Stretch = false;
    bool Center = false;
    bool Proportional = false;
    bool Transparent = false;
    // The picture's bytes and the file it came from, when loaded from one.
    QByteArray Picture;
    QString PictureFile;
    void LoadFromFile(const QString& path);
    // Empties both the bytes and the file name, then calls Changed, so the two are cleared
    // together.
    void Clear() { Picture.clear(); PictureFile.clear(); Changed(); }
};

struct TStatusPanel {
    QString Text;
    int Width = 50;
};

class TStatusBar : public TWinControl {
    ORVEX_CLASS(TStatusBar, TWinControl)
public:
    explicit TStatusBar(TComponent* owner = nullptr);
    std::vector<TStatusPanel> Panels;
    bool SimplePanel = false;
    QString SimpleText;
    // The returned reference points into Panels. Adding another panel can reallocate the vector
    // and leave the earlier reference dangling.
    TStatusPanel& AddPanel(const QString& text = {}, int width = 50);
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolBar : public TWinControl {
    ORVEX_CLASS(TToolBar, TWinControl)
public:
    explicit TToolBar(TComponent* owner = nullptr);
    int ButtonHeight = 22;
    int ButtonWidth = 23;
    bool Flat = true;
    bool ShowCaptions = false;
    bool List = false;
};

class TToolButton : public TGraphicControl {
    ORVEX_CLASS(TToolButton, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;
    TToolButtonStyle Style = tbsButton;
    // A plain field, unlike TSpeedButton's Down property, so assigning it runs no code.
    bool Down = false;
    int ImageIndex = -1;
    TComponent* DropdownMenu = nullptr;
    void Click() override;
};

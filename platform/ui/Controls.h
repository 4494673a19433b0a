#pragma once
// Controls as model objects: what a screen sets (enabled, visible, colour,
// captions, focus order) and the events a person triggers. Nothing here needs
// a display; a desktop shows the model and feeds user actions back into it.
//
// Plain properties without side effects are public fields (Color, Hint, Left,
// TabStop, handlers ...); properties whose change does something are
// properties as the datasets have them: `B_Novo->Enabled = false` runs
// SetEnabled, `if (B_Novo->Enabled)` and `B_Novo->Enabled()` read it.
#include "platform/db/Prop.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// ---- colours ----------------------------------------------------------------
using TColor = qint32;
// System colours carry the high byte set, as the original platform's did.
constexpr TColor clScrollBar = TColor(0xFF000000);
constexpr TColor clBackground = TColor(0xFF000001);
constexpr TColor clActiveCaption = TColor(0xFF000002);
constexpr TColor clMenu = TColor(0xFF000004);
constexpr TColor clWindow = TColor(0xFF000005);
constexpr TColor clWindowText = TColor(0xFF000008);
constexpr TColor clMenuText = TColor(0xFF000007);
constexpr TColor clHighlight = TColor(0xFF00000D);
constexpr TColor clHighlightText = TColor(0xFF00000E);
constexpr TColor clBtnFace = TColor(0xFF00000F);
constexpr TColor clBtnShadow = TColor(0xFF000010);
constexpr TColor clGrayText = TColor(0xFF000011);
constexpr TColor clBtnText = TColor(0xFF000012);
constexpr TColor clInfoBk = TColor(0xFF000018);
constexpr TColor clInactiveCaption = TColor(0xFF000003);
constexpr TColor clNone = TColor(0x1FFFFFFF);
constexpr TColor clDefault = TColor(0x20000000);
// Plain colours are $00BBGGRR.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr inline TColor RGB(int r, int g, int b) { return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)); }

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // or-ed TFontStyle bits

struct TFont {
    TColor Color = clWindowText;
    TFontStyles Style = 0;
    int Size = 8;
    QString Name = QStringLiteral("MS Sans Serif");
    bool Bold() const { return Style & fsBold; }
    bool Italic() const { return Style & fsItalic; }
};

enum TCursor : int { crDefault = 0, crArrow = -2, crHourGlass = -11, crSQLWait = -17, crHandPoint = -21 };

// ---- keyboard ---------------------------------------------------------------
using Word = quint16;
constexpr Word VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
               VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
               VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
               VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116, VK_F6 = 117, VK_F7 = 118,
               VK_F8 = 119, VK_F9 = 120, VK_F10 = 121, VK_F11 = 122, VK_F12 = 123;

enum TShiftStateItem : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssDouble = 32 };
struct TShiftState {
    unsigned Bits = 0;
    TShiftState() = default;
    TShiftState(TShiftStateItem s) : Bits(s) {}  // NOLINT: reads like the set literal [ssCtrl]
    static TShiftState FromBits(unsigned b) { TShiftState s; s.Bits = b; return s; }
    bool Contains(TShiftStateItem s) const { return Bits & s; }
    bool Empty() const { return (Bits & (ssShift | ssAlt | ssCtrl)) == 0; }
    TShiftState operator|(TShiftStateItem s) const { return FromBits(Bits | s); }
    bool operator==(const TShiftState& o) const { return Bits == o.Bits; }
};
inline TShiftState operator|(TShiftStateItem a, TShiftStateItem b) { return TShiftState::FromBits(unsigned(a) | unsigned(b)); }

// A short cut: key code in the low byte, scShift/scCtrl/scAlt above.
using TShortCut = quint16;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(Word key, TShiftState shift);
void ShortCutToKey(TShortCut sc, Word& key, TShiftState& shift);
// "Ctrl+S", "F3", "Ins", "Esc", "Enter", "Alt+Enter", "Ctrl+Del", "Alt+F4"; 0 for an unknown text.
TShortCut TextToShortCut(const QString& text);
QString ShortCutToText(TShortCut sc);

using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;

// ---- exceptions of the model ------------------------------------------------
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EInvalidOperation"); }
};

// ---- controls ---------------------------------------------------------------
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class TWinControl;
class TCustomForm;
class TPopupMenu;

class TControl : public TComponent {
    ORVEX_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* owner = nullptr);
    ~TControl() override;

    TWinControl* GetParent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    db::Prop<TControl, TWinControl*, &TControl::GetParent, &TControl::SetParent> Parent{this};

    bool GetVisible() const { return visible_; }
    virtual void SetVisible(bool v);
    db::Prop<TControl, bool, &TControl::GetVisible, &TControl::SetVisible> Visible{this};
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool GetEnabled() const { return enabled_; }
    virtual void SetEnabled(bool v);
    db::Prop<TControl, bool, &TControl::GetEnabled, &TControl::SetEnabled> Enabled{this};
    // Visible and enabled up to the form, and the form is showing.
    bool Showing() const;

    // Caption and Text are the same string, as on the original platform.
    virtual QString GetText() const { return text_; }
    virtual void SetText(const QString& s);
    void SetCaption(const QString& s) { SetText(s); }
    db::Prop<TControl, QString, &TControl::GetText, &TControl::SetText> Caption{this};
    db::Prop<TControl, QString, &TControl::GetText, &TControl::SetText> Text{this};

    TColor Color = clBtnFace;
    TFont Font;
    bool ParentFont = true;
    QString Hint;
    bool ShowHint = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    TAlign Align = alNone;
    TAnchors Anchors = akLeft | akTop;
    TPopupMenu* PopupMenu = nullptr;
    TCursor Cursor = crDefault;
    void SetBounds(int l, int t, int w, int h) { Left = l; Top = t; Width = w; Height = h; }

    // The form the control sits on (nullptr for a control without one).
    TCustomForm* ParentForm() const;
    // Position among the parent's controls (z order); the last is in front.
    void BringToFront();
    void SendToBack();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    // The control's own click: runs the handler (buttons, menu items override it).
    virtual void Click();
    virtual void DblClick();

    // Kind of focus behaviour: graphic controls never take the focus.
    virtual bool IsWindowed() const { return false; }
    // Paints the control now (screens repaint a label before a long request).
    void Repaint();
    void Refresh() { Repaint(); }
    void Update() { Repaint(); }
    void Invalidate() { Changed(); }
    // Raised counter for the desktop: any change since the last sync.
    quint64 Revision() const { return revision_; }
    void Changed() { ++revision_; }

protected:
    QString text_;

private:
    friend class TWinControl;
    TWinControl* parent_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    quint64 revision_ = 0;
};

class TGraphicControl : public TControl {
    ORVEX_CLASS(TGraphicControl, TControl)
public:
    using TControl::TControl;
};

class TWinControl : public TControl {
    ORVEX_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* owner = nullptr);
    ~TWinControl() override;

    int ControlCount() const { return int(controls_.size()); }
    TControl* Controls(int i) const { return controls_.at(size_t(i)); }
    const std::vector<TControl*>& ControlList() const { return controls_; }
    bool ContainsControl(const TControl* c) const;  // c is this or inside it

    bool TabStop = false;
    int GetTabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    db::Prop<TWinControl, int, &TWinControl::GetTabOrder, &TWinControl::SetTabOrder> TabOrder{this};

    bool IsWindowed() const override { return true; }
    // Hiding or disabling the focused control (or its container) takes the
    // focus off it, with its OnExit, as on the original.
    void SetVisible(bool v) override;
    void SetEnabled(bool v) override;
    // Visible and enabled up to its form, which is showing.
    virtual bool CanFocus() const;
    // Moves the focus here; raises EInvalidOperation when the control cannot take it.
    virtual void SetFocus();
    bool Focused() const;
    // The next (or previous) control in tab order after current inside this one.
    TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop, bool checkParent) const;
    void SelectNext(TWinControl* current, bool forward, bool checkTabStop);
    // Every focusable windowed control inside, in tab order (depth first).
    std::vector<TWinControl*> TabList() const;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // Called by the form when the focus arrives or leaves. DoExit of a data
    // control writes its text into the field first; an exception keeps the focus.
    virtual void DoEnter();
    virtual void DoExit();
    // Keyboard, as the form routes it; return true when the key was used.
    virtual void KeyDown(Word& key, TShiftState shift);
    virtual void KeyPress(QChar& key);
    // Whether the control consumes the key itself (a memo wants Enter, a grid arrows).
    virtual bool WantsKey(Word key, TShiftState shift) const { return false; }

protected:
    friend class TControl;
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);
    std::vector<TControl*> controls_;

private:
    int tabOrder_ = -1;
};

class TCustomControl : public TWinControl {
    ORVEX_CLASS(TCustomControl, TWinControl)
public:
    using TWinControl::TWinControl;
};

// Finds the form a control sits on.
TCustomForm* GetParentForm(const TControl* c);

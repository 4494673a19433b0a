#pragma once
// Pop-up and main menus with short cuts. A short cut on an item clicks it;
// screens usually have the item click a button, so the button's handler
// serves the menu and the key alike.
#include "platform/ui/Controls.h"

class TMenu;
class TAction;

class TMenuItem : public TComponent {
    ORVEX_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* owner = nullptr);
    ~TMenuItem() override;

    QString Caption;       // "-" is a separator
    TShortCut ShortCut = 0;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    bool RadioItem = false;
    bool AutoCheck = false;
    int GroupIndex = 0;
    QString Hint;
    int ImageIndex = -1;
    TNotifyEvent OnClick;
    TAction* Action() const { return action_; }
    void SetAction(TAction* a);
    // Sets the short cut from its text ("Ctrl+S").
    void SetShortCutText(const QString& text) { ShortCut = TextToShortCut(text); }
    bool IsLine() const { return Caption == QLatin1String("-"); }

    int Count() const { return int(items_.size()); }
    TMenuItem* Items(int i) const { return items_.at(size_t(i)); }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    int IndexOf(const TMenuItem* item) const;
    TMenuItem* Parent() const { return parent_; }
    TMenu* GetParentMenu() const;
    // Enabled here and in every parent item.
    bool EffectivelyEnabled() const;
    bool EffectivelyVisible() const;

    // Runs the item: its action, or AutoCheck and OnClick.
    virtual void Click();
    // The first item at or below this one with that short cut.
    TMenuItem* FindShortCut(TShortCut sc);

private:
    friend class TMenu;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;
    TAction* action_ = nullptr;
};

class TMenu : public TComponent {
    ORVEX_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* owner = nullptr);
    ~TMenu() override;
    TMenuItem* Items() const { return items_; }
    // An enabled, visible item with the short cut is clicked; true when one was.
    bool IsShortCut(Word key, TShiftState shift);
    // Convenience for building: adds an item under parent (the top when nullptr).
    TMenuItem* AddItem(const QString& name, const QString& caption, const QString& shortCut = {},
                       TMenuItem* parent = nullptr);

private:
    TMenuItem* items_;
};

class TPopupMenu : public TMenu {
    ORVEX_CLASS(TPopupMenu, TMenu)
public:
    using TMenu::TMenu;
    bool AutoPopup = true;
    TNotifyEvent OnPopup;
    // The control whose menu opened; set by Popup.
    TComponent* PopupComponent = nullptr;
    // Opens the menu (OnPopup); a desktop then lets the user pick an item.
    void Popup(int x = 0, int y = 0);
};

class TMainMenu : public TMenu {
    ORVEX_CLASS(TMainMenu, TMenu)
public:
    using TMenu::TMenu;
};

// ---- actions ----------------------------------------------------------------
class TActionList;

class TAction : public TComponent {
    ORVEX_CLASS(TAction, TComponent)
public:
    using TComponent::TComponent;
    QString Caption;
    QString Hint;
    TShortCut ShortCut = 0;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;
    TActionList* ActionList = nullptr;
    // Runs OnExecute when enabled; true when it ran.
    virtual bool Execute();
};

class TActionList : public TComponent {
    ORVEX_CLASS(TActionList, TComponent)
public:
    using TComponent::TComponent;
    std::vector<TAction*> Actions;
    TAction* Add(TAction* a) { a->ActionList = this; Actions.push_back(a); return a; }
    bool IsShortCut(Word key, TShiftState shift);
};

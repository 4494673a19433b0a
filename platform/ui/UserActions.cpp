/*
 * Drives controls the way a person at the keyboard and mouse would. Each public action first
 * checks that its target is reachable: on a form, showing, not behind another modal form, and on a
 * form whose modal state has not ended. It then ignores or refuses disabled targets and runs the
 * work inside a Dispatch call. Clicks and choices first move the focus with FocusForUser, and stop
 * quietly when the focus does not arrive. Typed text becomes key codes and characters that
 * RouteKey passes through the form in order: short cuts, Tab, Return/Esc, KeyDown with key
 * preview, Alt accelerators, then KeyPress.
 */
#include "platform/ui/UserActions.h"
#include "platform/ui/Desktop.h"

namespace ui {

// Text for error messages. Null gives "(none)", an unnamed component gives its class name alone,
// and a TButton named OkBtn gives "TButton OkBtn".
QString Describe(const TComponent* c) {
    if (!c) return QStringLiteral("(none)");
    QString n = c->Name();
    return n.isEmpty() ? c->ClassName() : QStringLiteral("%1 %2").arg(c->ClassName(), n);
}

namespace {
// Walks up the parent chain, so one disabled ancestor is enough. An enabled edit on a disabled
// panel counts as disabled. A null control counts as enabled.
bool EffectivelyEnabled(const TControl* c) {
    for (; c; c = c->Parent()) {
        if (!c->Enabled()) return false;
    }
    return true;
}

// Throws rather than return null, so callers never need to check the form.
TCustomForm* FormOf(const TControl* c) {
    TCustomForm* f = GetParentForm(c);
    if (!f) throw EDesktopFailure(QStringLiteral("%1 is not on a form").arg(Describe(c)));
    return f;
}

// Kinds that a mouse click would focus. Edits, buttons, check and radio boxes, combos, lists and
// pickers count by type. Otherwise any windowed control with TabStop counts, except a form itself.
// The static_cast is only reached once IsWindowed has confirmed the type.
bool TakesFocusOnClick(const TControl* c) {
    return dynamic_cast<const TCustomEdit*>(c) || dynamic_cast<const TcxCustomEdit*>(c) || dynamic_cast<const TButtonControl*>(c) ||
           dynamic_cast<const TCustomComboBox*>(c) || dynamic_cast<const TCustomListBox*>(c) ||
           dynamic_cast<const TDateTimePicker*>(c) || (c->IsWindowed() && static_cast<const TWinControl*>(c)->TabStop &&
                                                       !dynamic_cast<const TCustomForm*>(c));
}

// The focus arrives at c (unless an exit handler refuses); false when it did not.
bool FocusForUser(TWinControl* c) {
    TCustomForm* f = FormOf(c);
    // Already active: returns true without calling SetActiveControl, so exit and enter handlers do
    // not run again.
    if (f->ActiveControl() == c) return true;
    if (!c->CanFocus()) return false;
    f->SetActiveControl(c);
    // The current control's exit handler can keep the focus, so success is read back rather than
    // assumed.
    return f->ActiveControl() == c;
}

// The click a person's mouse makes on a control that already has what focus it takes.
void ClickAsUser(TControl* control) {
    // A check box goes through Toggle so that its user cycle runs. An already checked radio button
    // only gets Click, while an unchecked one gets SetChecked(true), which unchecks its siblings.
    // Anything else gets Click.
    if (auto* cb = dynamic_cast<TCustomCheckBox*>(control)) cb->Toggle();
    else if (auto* rb = dynamic_cast<TRadioButton*>(control)) {
        if (rb->Checked()) rb->Click();
        else rb->SetChecked(true);
    } else control->Click();
}

// "&&" stands for a literal ampersand and is skipped, and the first single '&' alone decides,
// ignoring case. In "Save && E&xit" the letter x matches and e does not. A trailing '&' is never
// examined.
bool HasAccelerator(const QString& caption, QChar letter) {
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper() == letter.toUpper();
    }
    return false;
}

// Depth-first, in ControlList order, and the first match wins. A hidden or disabled control is
// skipped together with everything inside it. Only buttons, speed buttons, labels and tool buttons
// can match; panels and group boxes are searched but their own captions never count.
TControl* FindAccelerator(TWinControl* w, QChar letter) {
    for (TControl* c : w->ControlList()) {
        if (!c->Visible() || !c->Enabled()) continue;
        bool kind = dynamic_cast<TSpeedButton*>(c) || dynamic_cast<TButtonControl*>(c) || dynamic_cast<TCustomLabel*>(c) ||
                    dynamic_cast<TToolButton*>(c);
        if (kind && HasAccelerator(c->Caption(), letter)) return c;
        if (auto* inner = dynamic_cast<TWinControl*>(c)) {
            if (TControl* found = FindAccelerator(inner, letter)) return found;
        }
    }
    return nullptr;
}

// Depth-first search for a Default (or Cancel) button that is showing and enabled up its whole
// parent chain. The first one found in ControlList order wins.
TButton* FindButton(TWinControl* w, bool wantDefault) {
    for (TControl* c : w->ControlList()) {
        if (auto* b = dynamic_cast<TButton*>(c)) {
            if ((wantDefault ? b->Default : b->Cancel) && b->Showing() && EffectivelyEnabled(b)) return b;
        }
        if (auto* inner = dynamic_cast<TWinControl*>(c)) {
            if (TButton* b = FindButton(inner, wantDefault)) return b;
        }
    }
    return nullptr;
}
}  // namespace

// Checks run in a fixed order and each failure throws EDesktopFailure: null control, no form, not
// showing, blocked by a modal form, closed form.
void CheckReachable(const TControl* control) {
    if (!control) throw EDesktopFailure(QStringLiteral("no control"));
    TCustomForm* f = FormOf(control);
    if (!control->Showing()) throw EDesktopFailure(QStringLiteral("%1 is not visible").arg(Describe(control)));
    TCustomForm* top = Screen->ActiveForm();
    // Only a modal active form blocks other forms. An active form that is not modal leaves this
    // one reachable.
    if (top && top != f && top->Modal()) {
        throw EDesktopFailure(QStringLiteral("%1 is behind the modal form %2").arg(Describe(control), Describe(top)));
    }
    // Showing has already passed here, so this refuses a modal form whose modal state has ended
    // even though it still shows.
    if (f->Modal() && f->ModalEnded()) throw EDesktopFailure(QStringLiteral("%1 is closed").arg(Describe(f)));
}

// The character a key would type. Ctrl or Alt gives none. Return, Esc, Backspace and Space give
// their own codes. Letters are lower case unless Shift is held: 'A' gives 'a', and Shift+'A' gives
// 'A'. Digits give themselves even with Shift. Every other key gives QChar(0).
QChar CharOfKey(Word key, TShiftState shift) {
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return QChar(0);
    if (key == VK_RETURN || key == VK_ESCAPE || key == VK_BACK || key == VK_SPACE) return QChar(key);
    if (key >= 'A' && key <= 'Z') return shift.Contains(ssShift) ? QChar(key) : QChar(key).toLower();
    if (key >= '0' && key <= '9') return QChar(key);
    return QChar(0);
}

void RouteKey(TCustomForm* form, Word key, TShiftState shift, QChar ch) {
    TWinControl* target = form->ActiveControl();
    // A key of 0 skips every key stage, and only the character is delivered. A short cut swallows
    // the key and its character.
    if (key && form->IsShortCut(key, shift)) return;
    // Dialog keys, before the control sees the key.
    if (key == VK_TAB && !shift.Contains(ssCtrl) && !(target && target->WantsKey(VK_TAB, shift))) {
        form->SelectNext(target, !shift.Contains(ssShift), true);
        return;
    }
    // Only Return or Esc with no modifiers act here. If neither a focused button nor a matching
    // default or cancel button is found, the key falls through to KeyDown and KeyPress.
    if ((key == VK_RETURN || key == VK_ESCAPE) && shift.Empty() && !(target && target->WantsKey(key, shift))) {
        if (key == VK_RETURN && dynamic_cast<TButton*>(target)) {
            target->Click();
            return;
        }
        if (TButton* b = FindButton(form, key == VK_RETURN)) {
            b->Click();
            return;
        }
    }
    if (key) {
        if (target) {
            // KeyDown takes the key by reference. A previewing form's handler can set it to 0, and
            // the target then never sees it.
            if (form->KeyPreview) form->KeyDown(key, shift);
            if (key) target->KeyDown(key, shift);
        } else {
            form->KeyDown(key, shift);
        }
    }
    // Rechecks key, so a KeyDown handler that zeroed it also suppresses the accelerator. The
    // routing returns after this block whether or not a control matched, so Alt and a letter never
    // reach KeyPress.
    if (key && shift.Contains(ssAlt) && !shift.Contains(ssCtrl) && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
        // Alt and a caption's accelerator letter click that control.
        if (TControl* c = FindAccelerator(form, QChar(key))) {
            if (auto* label = dynamic_cast<TCustomLabel*>(c)) {
                if (label->FocusControl && label->FocusControl->CanFocus()) label->FocusControl->SetFocus();
            } else if (auto* w = dynamic_cast<TWinControl*>(c); w && TakesFocusOnClick(c) && w->CanFocus()) {
                w->SetFocus();
                if (form->ActiveControl() == w) ClickAsUser(c);
            } else {
                ClickAsUser(c);
            }
        }
        return;
    }
    // The character stage runs last, with the same preview and swallowing rules as KeyDown: a form
    // handler that zeroes ch stops the target's KeyPress.
    if (ch != QChar(0)) {
        if (target) {
            if (form->KeyPreview) form->KeyPress(ch);
            if (ch != QChar(0)) target->KeyPress(ch);
        } else {
            form->KeyPress(ch);
        }
    }
}

// A disabled control is ignored silently, unlike Type, which throws. A control that takes the
// focus is clicked only after the focus has reached it.
void Click(TControl* control) {
    CheckReachable(control);
    if (!EffectivelyEnabled(control)) return;
    Dispatch(control, [control] {
        if (control->IsWindowed() && TakesFocusOnClick(control)) {
            if (!FocusForUser(static_cast<TWinControl*>(control))) return;
        }
        ClickAsUser(control);
    });
}

// Calls Click and then DblClick directly rather than ClickAsUser, so a check box does not go
// through Toggle here.
void DblClick(TControl* control) {
    CheckReachable(control);
    if (!EffectivelyEnabled(control)) return;
    Dispatch(control, [control] {
        if (control->IsWindowed() && TakesFocusOnClick(control)) {
            if (!FocusForUser(static_cast<TWinControl*>(control))) return;
        }
        control->Click();
        control->DblClick();
    });
}

void Focus(TWinControl* control) {
    CheckReachable(control);
    if (!control->CanFocus()) throw EDesktopFailure(QStringLiteral("%1 cannot take the focus").arg(Describe(control)));
    // Throws when the control cannot take the focus. A refusal by an exit handler, however, passes
    // silently because the result is not used.
    Dispatch(control, [control] { FocusForUser(control); });
}

void Type(TWinControl* control, const QString& text) {
    CheckReachable(control);
    if (!EffectivelyEnabled(control)) throw EDesktopFailure(QStringLiteral("%1 is disabled").arg(Describe(control)));
    TCustomForm* f = FormOf(control);
    bool focused = true;
    // Focus is taken once, before typing. Each key is then routed to whatever control is active at
    // that moment, so a Tab in the text moves the following characters to the next control.
    Dispatch(control, [&] { focused = FocusForUser(control); });
    if (!focused) return;
    for (QChar c : text) {
        Word key = 0;
        TShiftState shift;
        // "\r" and "\n" each become Return with character 13, so "a\r\nb" presses Return twice.
        // Tab is a key without a character. An ASCII letter sends its upper-case code, with Shift
        // for capitals: 'q' sends key 'Q' and character 'q'. Other characters keep key 0 and reach
        // only KeyPress.
        if (c == '\r' || c == '\n') {
            key = VK_RETURN;
            c = QChar(13);
        } else if (c == '\t') {
            key = VK_TAB;
            c = QChar(0);
        } else if (c.isLetter() && c.unicode() < 128) {
            key = Word(c.toUpper().unicode());
            if (c.isUpper()) shift = ssShift;
        } else if (c.isDigit() && c.unicode() < 128) {
            key = Word(c.unicode());
        } else if (c == ' ') {
            key = VK_SPACE;
        }
        Dispatch(f, [&] { RouteKey(f, key, shift, c); });
    }
}

void Retype(TWinControl* control, const QString& text) {
    CheckReachable(control);
    bool focused = true;
    Dispatch(control, [&] { focused = FocusForUser(control); });
    if (!focused) return;
    // An edit selects all, so the first typed character replaces the whole text.
    if (auto* e = dynamic_cast<TCustomEdit*>(control)) e->SelectAll();
    if (auto* cb = dynamic_cast<TCustomComboBox*>(control); cb && cb->Style != csDropDownList) {
        // Select-all and type over: the first key replaces the text.
        if (!cb->Text().isEmpty()) {
            TCustomForm* f = FormOf(control);
            // The count is taken once from the current text, so "abc" is cleared by three routed
            // backspaces before typing starts.
            for (int i = int(cb->Text().size()); i > 0; --i) Dispatch(f, [&] { RouteKey(f, VK_BACK, {}, QChar(8)); });
        }
    }
    // Type then rechecks reachability and the enabled state. Its focus step finds the control
    // already active and returns at once.
    Type(control, text);
}

void Leave(TWinControl* control) {
    CheckReachable(control);
    TCustomForm* f = FormOf(control);
    Dispatch(control, [&] {
        // The control is focused first if needed, so leaving it runs its enter and exit handlers
        // in the order a person would cause. A refused focus stops here.
        if (f->ActiveControl() != control && !FocusForUser(control)) return;
        TWinControl* next = f->FindNextControl(control, true, true, false);
        if (next && next != control) next->SetFocus();
        else f->SetActiveControl(nullptr);
    });
}

void PressKey(TCustomForm* form, Word key, TShiftState shift) {
    if (!form->Showing()) throw EDesktopFailure(QStringLiteral("%1 is not showing").arg(Describe(form)));
    TCustomForm* top = Screen->ActiveForm();
    if (top && top != form && top->Modal())
        throw EDesktopFailure(QStringLiteral("%1 is behind the modal form %2").arg(Describe(form), Describe(top)));
    // Only form-level checks are made. The key goes to whatever control is active, and its
    // character comes from CharOfKey.
    Dispatch(form, [&] { RouteKey(form, key, shift, CharOfKey(key, shift)); });
}

void PressShortCut(TCustomForm* form, const QString& shortCut) {
    TShortCut sc = TextToShortCut(shortCut);
    // A zero short cut means the text was not recognised. Because short cuts usually carry Ctrl or
    // Alt, CharOfKey then produces no character.
    if (!sc) throw EDesktopFailure(QStringLiteral("unknown short cut \"%1\"").arg(shortCut));
    Word key;
    TShiftState shift;
    ShortCutToKey(sc, key, shift);
    PressKey(form, key, shift);
}

// Same path as Click, so the box changes through Toggle.
void Tick(TCustomCheckBox* box) { Click(box); }

void Choose(TCustomComboBox* combo, int index) {
    CheckReachable(combo);
    if (!EffectivelyEnabled(combo)) return;
    // An index outside 0..Count-1 throws. A disabled combo has already returned without a word.
    if (index < 0 || index >= combo->Items.Count())
        throw EDesktopFailure(QStringLiteral("%1 has no item %2").arg(Describe(combo)).arg(index));
    Dispatch(combo, [&] {
        if (!FocusForUser(combo)) return;
        combo->UserSelect(index);
    });
}

void Choose(TCustomComboBox* combo, const QString& itemText) {
    // Exact, case-sensitive match. With duplicate items the first one wins.
    int i = combo->Items.Lines().indexOf(itemText);
    if (i < 0) throw EDesktopFailure(QStringLiteral("%1 has no item \"%2\"").arg(Describe(combo), itemText));
    Choose(combo, i);
}

void Choose(TCustomRadioGroup* group, int index) {
    CheckReachable(group);
    TGroupButton* b = group->Buttons(index);
    if (!b) throw EDesktopFailure(QStringLiteral("%1 has no item %2").arg(Describe(group)).arg(index));
    // A disabled button means no choice is made, which is how a single item of a group is refused.
    if (!EffectivelyEnabled(b)) return;
    Dispatch(group, [&] {
        TCustomForm* f = FormOf(group);
        // Focus goes to the group itself, and only when it can take it. A group that cannot be
        // focused is still chosen.
        if (f->ActiveControl() != group && group->CanFocus()) {
            f->SetActiveControl(group);
            if (f->ActiveControl() != group) return;
        }
        if (!group->CanChoose()) return;
        // An already checked button gets no call at all, unlike a direct click, which runs Click
        // again.
        if (!b->Checked()) b->SetChecked(true);
    });
}

void Choose(TCustomListBox* list, int index) {
    CheckReachable(list);
    if (!EffectivelyEnabled(list)) return;
    Dispatch(list, [&] {
        if (!FocusForUser(list)) return;
        list->UserSelect(index);
    });
}

void ChooseMenuItem(TMenuItem* item) {
    // Hidden or disabled items, judged by the item's own ancestry, are ignored silently. No form
    // reachability check is made.
    if (!item->EffectivelyEnabled() || !item->EffectivelyVisible()) return;
    Dispatch(item, [item] { item->Click(); });
}

void SelectPage(TTabSheet* page) {
    TPageControl* pc = page->PageControl();
    if (!pc) throw EDesktopFailure(QStringLiteral("%1 is not on a page control").arg(Describe(page)));
    // Reachability is checked on the page control, not the sheet. The result of UserSelectPage is
    // not used, so an OnChanging refusal passes silently.
    CheckReachable(pc);
    if (!EffectivelyEnabled(pc)) return;
    Dispatch(pc, [&] { pc->UserSelectPage(page); });
}

void PickDate(TDateTimePicker* picker, TDateTime value) {
    CheckReachable(picker);
    if (!EffectivelyEnabled(picker)) return;
    Dispatch(picker, [&] {
        if (!FocusForUser(picker)) return;
        picker->UserPick(value);
    });
}

void ChooseKey(TDBLookupControl* lookup, const Variant& key) {
    CheckReachable(lookup);
    if (!EffectivelyEnabled(lookup)) return;
    Dispatch(lookup, [&] {
        if (!FocusForUser(lookup)) return;
        lookup->UserSelectKey(key);
    });
}

void ChooseText(TDBLookupControl* lookup, const QString& listText) {
    int i = lookup->ListTexts().indexOf(listText);
    if (i < 0) throw EDesktopFailure(QStringLiteral("%1 lists no \"%2\"").arg(Describe(lookup), listText));
    // The position found in ListTexts is used in ListKeys, so the two lists must be parallel and
    // in the same order. With duplicate texts the first one wins.
    ChooseKey(lookup, lookup->ListKeys().at(i));
}

// Same sequence as the standard combo: reachability, silent return when disabled, focus, then the
// edit's own user method.
void Choose(TcxCustomEdit* edit, int index) {
    CheckReachable(edit);
    if (!EffectivelyEnabled(edit)) return;
    Dispatch(edit, [&] {
        if (!FocusForUser(edit)) return;
        edit->UserChooseIndex(index);
    });
}

void ChooseKey(TcxCustomEdit* edit, const Variant& key) {
    CheckReachable(edit);
    if (!EffectivelyEnabled(edit)) return;
    Dispatch(edit, [&] {
        if (!FocusForUser(edit)) return;
        edit->UserChooseKey(key);
    });
}

void ClickButton(TcxCustomEdit* edit, int buttonIndex) {
    CheckReachable(edit);
    if (!EffectivelyEnabled(edit)) return;
    Dispatch(edit, [&] {
        if (!FocusForUser(edit)) return;
        edit->UserClickButton(buttonIndex);
    });
}

namespace {
// Shared sequence for grid actions: reachability, silent return when disabled, focus on the grid,
// then fn. fn is skipped when the focus is refused.
template <class F> void OnGrid(TWinControl* grid, F&& fn) {
    CheckReachable(grid);
    if (!EffectivelyEnabled(grid)) return;
    Dispatch(grid, [&] {
        if (!FocusForUser(grid)) return;
        fn();
    });
}

// Throws when the view is not placed on a grid. Otherwise the site is what receives focus and
// clicks.
TcxGrid* SiteOf(TcxCustomGridTableView* view) {
    if (!view->Site()) throw EDesktopFailure(QStringLiteral("%1 is not on a grid").arg(Describe(view)));
    return view->Site();
}

// Accepts rows from 0 to count-1. With count 3, rows -1 and 3 throw. Callers check the row before
// reachability, so a bad row is reported even on a hidden grid.
void CheckRow(int row, int count, const TComponent* grid) {
    if (row < 0 || row >= count) throw EDesktopFailure(QStringLiteral("%1 has no row %2").arg(Describe(grid)).arg(row));
}
}  // namespace

void PickRow(TCustomDBGrid* grid, int row, TShiftState shift) {
    CheckRow(row, grid->RowCount(), grid);
    OnGrid(grid, [&] { grid->UserClickCell(row, -1, shift); });
}

void DblClickRow(TCustomDBGrid* grid, int row) {
    CheckRow(row, grid->RowCount(), grid);
    // The click and the double click run in one Dispatch: the row is picked first, then DblClick
    // runs.
    OnGrid(grid, [&] {
        grid->UserClickCell(row, -1);
        grid->DblClick();
    });
}

void ClickTitle(TCustomDBGrid* grid, int visibleColumn) {
    OnGrid(grid, [&] { grid->UserClickTitle(visibleColumn); });
}

void EditCell(TCustomDBGrid* grid, int row, int visibleColumn, const QString& text) {
    CheckRow(row, grid->RowCount(), grid);
    OnGrid(grid, [&] { grid->UserEditCell(row, visibleColumn, text); });
}

void PickRow(TDBCtrlGrid* grid, int row) {
    // Unlike the OnGrid actions, no focus step is made: the panel is clicked as it stands.
    CheckRow(row, grid->RecordCount(), grid);
    CheckReachable(grid);
    if (!EffectivelyEnabled(grid)) return;
    Dispatch(grid, [&] { grid->UserClickPanel(row); });
}

void TickCell(TCustomDBGrid* grid, int row, int visibleColumn) {
    CheckRow(row, grid->RowCount(), grid);
    OnGrid(grid, [&] { grid->UserTickCell(row, visibleColumn); });
}

void PickRow(TcxCustomGridTableView* view, int row, TShiftState shift) {
    // Clicks in the column the view already has focused, so picking a row keeps the current
    // column.
    ClickCell(view, row, view->Controller.GetFocusedColumn(), shift);
}

void ClickCell(TcxCustomGridTableView* view, int row, TcxGridColumn* column, TShiftState shift) {
    TcxGrid* g = SiteOf(view);
    CheckRow(row, view->DataController.RecordCount(), view);
    OnGrid(g, [&] {
        // The grid can host several views. The view is made focused first so that the click and
        // the grid's Click that follows land in it.
        g->SetFocusedView(view);
        view->UserClickCell(row, column, shift);
        g->Click();
    });
}

void DblClickRow(TcxCustomGridTableView* view, int row) {
    TcxGrid* g = SiteOf(view);
    CheckRow(row, view->DataController.RecordCount(), view);
    OnGrid(g, [&] {
        g->SetFocusedView(view);
        // A double click here runs only the view's UserDblClickCell, with no separate grid Click.
        view->UserDblClickCell(row, view->Controller.GetFocusedColumn());
    });
}

void ClickColumnHeader(TcxGridColumn* column) {
    TcxCustomGridTableView* view = column->GridView();
    TcxGrid* g = SiteOf(view);
    // Sends the header click to the column's own view without making that view the focused one.
    OnGrid(g, [&] { view->UserClickHeader(column); });
}

void EditCell(TcxCustomGridTableView* view, int row, TcxGridColumn* column, const QString& text) {
    TcxGrid* g = SiteOf(view);
    CheckRow(row, view->DataController.RecordCount(), view);
    OnGrid(g, [&] {
        g->SetFocusedView(view);
        view->UserEditCell(row, column, text);
    });
}

void TickCell(TcxCustomGridTableView* view, int row, TcxGridColumn* column) {
    TcxGrid* g = SiteOf(view);
    CheckRow(row, view->DataController.RecordCount(), view);
    OnGrid(g, [&] {
        g->SetFocusedView(view);
        view->UserTickCell(row, column);
    });
}

void ChooseLookupCell(TcxCustomGridTableView* view, int row, TcxGridColumn* column, const Variant& key) {
    TcxGrid* g = SiteOf(view);
    CheckRow(row, view->DataController.RecordCount(), view);
    OnGrid(g, [&] {
        g->SetFocusedView(view);
        view->UserChooseLookup(row, column, key);
    });
}

void ClickCellButton(TcxCustomGridTableView* view, int row, TcxGridColumn* column, int buttonIndex) {
    TcxGrid* g = SiteOf(view);
    CheckRow(row, view->DataController.RecordCount(), view);
    OnGrid(g, [&] {
        g->SetFocusedView(view);
        view->UserClickCellButton(row, column, buttonIndex);
    });
}

void EditRow(TcxDBVerticalGrid* grid, TcxDBEditorRow* row, const QString& text) {
    OnGrid(grid, [&] { grid->UserEditRow(row, text); });
}

void CloseWindow(TCustomForm* form) {
    // Only requires that the form is showing. Close then runs inside Dispatch.
    if (!form->Showing()) throw EDesktopFailure(QStringLiteral("%1 is not showing").arg(Describe(form)));
    Dispatch(form, [form] { form->Close(); });
}

}  // namespace ui

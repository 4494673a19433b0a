#pragma once
// What a person does to a screen, as one API: the scripted desktop's tests
// and the Qt desktop both call it, so both run the same events in the same
// order. Every action is dispatched (EAbort silent, other errors to the
// application's handler once). Acting on something a person could not reach
// (a hidden control, a form behind a modal one) raises EDesktopFailure;
// clicking a disabled control does nothing, as it would for a person.
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEdits.h"

namespace ui {

// A mouse click: the control takes the focus first when it is the kind that
// does (edits, buttons, check boxes, grids; never a speed button), then clicks.
void Click(TControl* control);
void DblClick(TControl* control);
// Puts the focus on a control as a click into it would (OnExit, OnEnter).
void Focus(TWinControl* control);
// Types text into a control: focuses it as Tab would (an edit entered so
// selects its text, and the first key replaces it; an edit that already has
// the focus goes on at its caret), then each character goes through the
// form's key routing (short cuts, KeyPreview, OnKeyDown, OnKeyPress) as a key
// press. "\r" or "\n" is Enter, "\t" is Tab.
void Type(TWinControl* control, const QString& text);
// Selects the whole text first, so the typed text replaces it.
void Retype(TWinControl* control, const QString& text);
// Leaves the focused control: the focus moves on in tab order (OnExit, and
// data-aware controls write their text into the field).
void Leave(TWinControl* control);
// A key on the form's focused control (or the form): short cuts first, then
// dialog keys (Tab, default and cancel buttons), OnKeyDown, Alt with a
// caption's accelerator letter, OnKeyPress.
void PressKey(TCustomForm* form, Word key, TShiftState shift = {});
void PressShortCut(TCustomForm* form, const QString& shortCut);  // "Ctrl+S", "Esc", "Alt+F4"
// Ticks (or unticks) a check box by clicking it.
void Tick(TCustomCheckBox* box);
void Choose(TCustomComboBox* combo, int index);
void Choose(TCustomComboBox* combo, const QString& itemText);
void Choose(TCustomRadioGroup* group, int index);
void Choose(TCustomListBox* list, int index);
// Clicks a menu item as a person picks it: nothing when disabled or hidden.
void ChooseMenuItem(TMenuItem* item);
void SelectPage(TTabSheet* page);
// Picks a value in a date picker.
void PickDate(TDateTimePicker* picker, TDateTime value);
// The close box of the window.
void CloseWindow(TCustomForm* form);

// Lookup combos: the row with that key, or the row showing that text.
void ChooseKey(TDBLookupControl* lookup, const Variant& key);
void ChooseText(TDBLookupControl* lookup, const QString& listText);
// Grid-pack editors.
void Choose(TcxCustomEdit* edit, int index);
void ChooseKey(TcxCustomEdit* edit, const Variant& key);
void ClickButton(TcxCustomEdit* edit, int buttonIndex = 0);

// Data grids: rows are 0-based among the dataset's rows; the grid takes the
// focus first. Ctrl or Shift with a multi-select grid add to the selection.
void PickRow(TCustomDBGrid* grid, int row, TShiftState shift = {});
void DblClickRow(TCustomDBGrid* grid, int row);
void ClickTitle(TCustomDBGrid* grid, int visibleColumn);
void EditCell(TCustomDBGrid* grid, int row, int visibleColumn, const QString& text);
// Clicks the box of a check-box column's cell.
void TickCell(TCustomDBGrid* grid, int row, int visibleColumn);
// Control grids: a click on the panel of a row (0-based among the dataset's rows).
void PickRow(TDBCtrlGrid* grid, int row);
// Grid-pack views (the grid control holding the view takes the focus).
void PickRow(TcxCustomGridTableView* view, int row, TShiftState shift = {});
void ClickCell(TcxCustomGridTableView* view, int row, TcxGridColumn* column, TShiftState shift = {});
void DblClickRow(TcxCustomGridTableView* view, int row);
void ClickColumnHeader(TcxGridColumn* column);
void EditCell(TcxCustomGridTableView* view, int row, TcxGridColumn* column, const QString& text);
void TickCell(TcxCustomGridTableView* view, int row, TcxGridColumn* column);
void ChooseLookupCell(TcxCustomGridTableView* view, int row, TcxGridColumn* column, const Variant& key);
void ClickCellButton(TcxCustomGridTableView* view, int row, TcxGridColumn* column, int buttonIndex = 0);
void EditRow(TcxDBVerticalGrid* grid, TcxDBEditorRow* row, const QString& text);

// The key routing itself, for desktops that already dispatch.
void RouteKey(TCustomForm* form, Word key, TShiftState shift, QChar ch);
// The character a key makes (0 for none).
QChar CharOfKey(Word key, TShiftState shift);
// Raises EDesktopFailure when a person could not reach the control now.
void CheckReachable(const TControl* control);
QString Describe(const TComponent* c);

}  // namespace ui

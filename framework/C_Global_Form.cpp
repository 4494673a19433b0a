/*
 * Holds the shared helpers for the forms. AplicaRegraEnter turns Enter into focus or grid-column
 * movement according to a rule. The creation helpers build the white toolbar frame, buttons,
 * dividers and menu items, and give each one a name and a parent. TF_Global_Form builds that frame
 * for itself. TCursorEspera shows the hourglass for as long as it lives.
 */
#include "framework/C_Global_Form.h"
#include "platform/ui/DBGrids.h"

namespace {

// Moves focus forward from the current control.
void ProximoControle(TCustomForm* form, TWinControl* atual) { form->SelectNext(atual, true, true); }

}  // namespace

void AplicaRegraEnter(TCustomForm* form, QChar& key, TRegraEnter regra) {
    // Only Enter (character 13) is handled; every other key passes through unchanged.
    if (key != QChar(13)) return;
    TWinControl* atual = form->ActiveControl();
    // Under every rule except N, Enter in a data grid moves to the next column and wraps: with 3
    // fields, index 2 goes back to 0.
    if (auto* grid = dynamic_cast<TCustomDBGrid*>(atual); grid && regra != TRegraEnter::N) {
        // The key still reaches the grid; only the column moves.
        if (grid->SelectedIndex() < grid->FieldCount() - 1) grid->SelectedIndex = grid->SelectedIndex() + 1;
        else grid->SelectedIndex = 0;
        return;
    }
    if (dynamic_cast<TCustomMemo*>(atual) && regra == TRegraEnter::GM) return;
    // G0 does nothing when no control has focus, and ignores any exception raised while moving
    // focus.
    if (regra == TRegraEnter::G0) {
        if (!atual) return;
        key = QChar(0);
        try {
            ProximoControle(form, atual);
        } catch (const std::exception&) {
        }
        return;
    }
    // The key is zeroed, so the control never receives the Enter it would otherwise act on.
    key = QChar(0);
    ProximoControle(form, atual);
}

TFrameToolBar CriaFrameToolBar(TCustomForm* form) {
    TFrameToolBar f;
    f.Panel_ToolBar = new TPanel(form);
    f.Panel_ToolBar->SetName(QStringLiteral("Panel_ToolBar"));
    f.Panel_ToolBar->Parent = form;
    f.Panel_ToolBar->Align = alTop;
    f.Panel_ToolBar->Height = 37;
    f.Panel_ToolBar->Color = clWhite;
    f.Panel_ToolBar->BevelOuter = bvNone;
    f.Panel_TopToolBar = new TPanel(form);
    f.Panel_TopToolBar->SetName(QStringLiteral("Panel_TopToolBar"));
    f.Panel_TopToolBar->Parent = f.Panel_ToolBar;
    f.Panel_TopToolBar->Align = alTop;
    f.Panel_TopToolBar->Height = 5;
    f.Panel_TopToolBar->Color = clWhite;
    f.Panel_TopToolBar->BevelOuter = bvNone;
    f.ToolBar1 = new TToolBar(form);
    f.ToolBar1->SetName(QStringLiteral("ToolBar1"));
    f.ToolBar1->Parent = f.Panel_ToolBar;
    f.ToolBar1->Align = alTop;
    f.ToolBar1->ButtonHeight = 26;
    f.ToolBar1->Height = 29;  // the panel's 37: 5 above, the bar, the 3 of the bevel
    f.ToolBar1->Color = clWhite;
    f.ToolBar1->ShowCaptions = true;
    f.Bevel_Panel = new TBevel(form);
    f.Bevel_Panel->SetName(QStringLiteral("Bevel_Panel"));
    f.Bevel_Panel->Parent = f.Panel_ToolBar;
    f.Bevel_Panel->Align = alBottom;
    f.Bevel_Panel->Height = 3;
    f.Bevel_Panel->Shape = bsBottomLine;
    form->Position = poScreenCenter;
    return f;
}

TSpeedButton* CriaBotao(TCustomForm* form, TWinControl* parent, const QString& name, const QString& caption,
                        const QString& hint) {
    auto* b = new TSpeedButton(form);
    b->SetName(name);
    b->Parent = parent;
    b->Caption = caption;
    b->Hint = hint;
    // A hint is shown only when one is given.
    b->ShowHint = !hint.isEmpty();
    b->Flat = true;
    b->ParentFont = false;
    b->Font.Name = QStringLiteral("MS Sans Serif");
    b->Font.Style = fsBold;
    b->Font.Color = clNavy;
    return b;
}

TToolButton* CriaDivisor(TCustomForm* form, TWinControl* parent, const QString& name) {
    auto* t = new TToolButton(form);
    t->SetName(name);
    t->Parent = parent;
    t->Style = tbsDivider;
    return t;
}

TMenuItem* CriaItem(TMenu* menu, const QString& name, const QString& caption, const QString& shortCut,
                    TControl* clicks) {
    TMenuItem* i = menu->AddItem(name, caption, shortCut);
    // The menu item clicks the given control, so both share one handler.
    if (clicks) i->OnClick = [clicks](TObject*) { clicks->Click(); };
    return i;
}

// A caption of "-" makes the item a separator.
TMenuItem* CriaSeparador(TMenu* menu, const QString& name) { return menu->AddItem(name, QStringLiteral("-")); }

TF_Global_Form::TF_Global_Form(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_Global_Form"));
    TFrameToolBar f = CriaFrameToolBar(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
}

void TF_Global_Form::B_SairClick(TObject*) { Close(); }

// Saves the current cursor and shows the hourglass; the destructor puts the saved cursor back,
// even when the scope is left by an exception.
TCursorEspera::TCursorEspera() : saved_(Screen->Cursor()) { Screen->Cursor = crHourGlass; }
TCursorEspera::~TCursorEspera() { Screen->Cursor = saved_; }

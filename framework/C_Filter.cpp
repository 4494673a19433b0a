/*
 * Builds two small OK/Cancel dialogs in code. Each puts its buttons on a toolbar frame and closes
 * its modal run by setting ModalResult to mrOk or mrCancel. TFilter routes keys through the GM
 * Enter rule. TFilter5 uses the G0 rule and clears the active control before closing.
 */
#include "framework/C_Filter.h"

TFilter::TFilter(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("Filter"));
    Caption = QStringLiteral("Filter");
    // Only TFilter fixes a single border; TFilter5 keeps the default.
    BorderStyle = bsSingle;
    // KeyPreview on lets FormKeyPress see keys before the focused control does.
    KeyPreview = true;
    TFrameToolBar f = CriaFrameToolBar(this);
    Panel_ToolBar = f.Panel_ToolBar;
    ToolBar1 = f.ToolBar1;
    B_OK = CriaBotao(this, ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
    B_Cancela = CriaBotao(this, ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
    OnKeyPress = [this](TObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TFilter::B_OKClick(TObject*) { ModalResult = mrOk; }
void TFilter::B_CancelaClick(TObject*) { ModalResult = mrCancel; }
void TFilter::FormKeyPress(TObject*, QChar& Key) { AplicaRegraEnter(this, Key, TRegraEnter::GM); }

TFilter5::TFilter5(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("Filter5"));
    Caption = QStringLiteral("Filter5");
    KeyPreview = true;
    TFrameToolBar f = CriaFrameToolBar(this);
    Panel_ToolBar = f.Panel_ToolBar;
    ToolBar1 = f.ToolBar1;
    SpeedButton2 = CriaBotao(this, ToolBar1, QStringLiteral("SpeedButton2"), QStringLiteral("&OK"), {});
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton1 = CriaBotao(this, ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Cancela"), {});
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    OnKeyPress = [this](TObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TFilter5::SpeedButton2Click(TObject*) {
    // Taking focus off the edited control first means it loses focus before the modal result ends
    // the dialog, in both the OK and Cancel handlers.
    ActiveControl = nullptr;
    ModalResult = mrOk;
}

void TFilter5::SpeedButton1Click(TObject*) {
    ActiveControl = nullptr;
    ModalResult = mrCancel;
}

void TFilter5::FormKeyPress(TObject*, QChar& Key) { AplicaRegraEnter(this, Key, TRegraEnter::G0); }

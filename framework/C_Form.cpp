/*
 * Gives the classic dialog an exit button whose click is forwarded to the base form. An Esc item
 * in its popup menu clicks that button. With KeyPreview on, the form sees key presses before its
 * controls and applies the Enter rule G.
 */
#include "framework/C_Form.h"

TF_Single_Form::TF_Single_Form(TComponent* owner) : TF_Global_Form(owner) {
    SetName(QStringLiteral("F_Single_Form"));
    B_Sair = CriaBotao(this, ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Cerra la pantalla"));
    B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
    PopupMenu3 = new TPopupMenu(this);
    PopupMenu3->SetName(QStringLiteral("PopupMenu3"));
    Sair1 = CriaItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Salir"), QStringLiteral("Esc"));
    Sair1->OnClick = [this](TObject* s) { Sair1Click(s); };
    PopupMenu = PopupMenu3;
    // The form must see keys first so that FormKeyPress can turn Enter into moving focus.
    KeyPreview = true;
    BorderStyle = bsSizeable;
    BorderIcons = biSystemMenu | biMinimize;
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnKeyPress = [this](TObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TF_Single_Form::B_SairClick(TObject* Sender) { TF_Global_Form::B_SairClick(Sender); }

void TF_Single_Form::Sair1Click(TObject*) { B_Sair->Click(); }

void TF_Single_Form::FormCreate(TObject*) { Application->ProcessMessages(); }

// Rule G: Enter moves to the next control, and to the next column inside a data grid.
void TF_Single_Form::FormKeyPress(TObject*, QChar& Key) { AplicaRegraEnter(this, Key, TRegraEnter::G); }

/*
 * Gives the newer dialog an exit button that closes the form, with a black font. An Esc item in
 * the popup menu clicks that button. With KeyPreview on, Enter follows rule GM, which moves focus
 * between controls but leaves the key to memos.
 */
#include "framework/C_Form5.h"

TF_Single_Form5::TF_Single_Form5(TComponent* owner) : TF_Global_Form5(owner) {
    SetName(QStringLiteral("F_Single_Form5"));
    Font.Color = clBlack;
    B_Sair = CriaBotao(this, ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
    PopupMenu3 = new TPopupMenu(this);
    PopupMenu3->SetName(QStringLiteral("PopupMenu3"));
    Sair1 = CriaItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Esc"));
    Sair1->OnClick = [this](TObject* s) { Sair1Click(s); };
    PopupMenu = PopupMenu3;
    KeyPreview = true;
    BorderStyle = bsSizeable;
    BorderIcons = biSystemMenu | biMinimize;
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnKeyPress = [this](TObject* s, QChar& k) { FormKeyPress(s, k); };
}

// Closes the form directly, without going through a base class handler.
void TF_Single_Form5::B_SairClick(TObject*) { Close(); }

void TF_Single_Form5::Sair1Click(TObject*) { B_Sair->Click(); }

void TF_Single_Form5::FormCreate(TObject*) { Application->ProcessMessages(); }

// GM lets a memo keep Enter as a line break.
void TF_Single_Form5::FormKeyPress(TObject*, QChar& Key) { AplicaRegraEnter(this, Key, TRegraEnter::GM); }

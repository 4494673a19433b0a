#pragma once
// The newer dialog with an exit button; memos keep Enter.
#include "framework/C_Global_Form5.h"

class TF_Single_Form5 : public TF_Global_Form5 {
    ORVEX_CLASS(TF_Single_Form5, TF_Global_Form5)
public:
    explicit TF_Single_Form5(TComponent* owner = nullptr);
    TSpeedButton* B_Sair;
    TPopupMenu* PopupMenu3;
    TMenuItem* Sair1;
    void B_SairClick(TObject* Sender);
    void Sair1Click(TObject* Sender);
    void FormCreate(TObject* Sender);
    void FormKeyPress(TObject* Sender, QChar& Key);
};

#pragma once
// The classic dialog with an exit button: Esc (Sair1) clicks B_Sair.
#include "framework/C_Global_Form.h"

class TF_Single_Form : public TF_Global_Form {
    ORVEX_CLASS(TF_Single_Form, TF_Global_Form)
public:
    explicit TF_Single_Form(TComponent* owner = nullptr);
    TSpeedButton* B_Sair;
    TPopupMenu* PopupMenu3;
    TMenuItem* Sair1;
    void B_SairClick(TObject* Sender) override;
    void Sair1Click(TObject* Sender);
    void FormCreate(TObject* Sender);
    void FormKeyPress(TObject* Sender, QChar& Key);
};

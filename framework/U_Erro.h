#pragma once
// The error form: every exception that escapes a screen's handler ends in
// Translate, which shows the database's user wording of the text and keeps
// the raw text for support. Failures of the online accounting ("CTB_ONLINE")
// open the list of accounting inconsistencies instead.
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Erro : public TForm {
    ORVEX_CLASS(TF_Erro, TForm)
public:
    explicit TF_Erro(TComponent* owner = nullptr);

    TImage* Image1;
    TImage* Image2;
    TMemo* Memo1;
    TSpeedButton* SpeedButton1;
    TPopupMenu* PopupMenu1;
    TMenuItem* Copiarinformaestcnicas1;
    TMenuItem* Fechar1;
    QString sMensagemTecnica;

    void Translate(TObject* Sender, const Exception& E);
    void SpeedButton1Click(TObject* Sender);
    void Copiarinformaestcnicas1Click(TObject* Sender);
};

extern TF_Erro* F_Erro;

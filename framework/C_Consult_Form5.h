/*
 * Declares the consult screen, whose four toolbar buttons and print dialog are public fields
 * filled in by the constructor.
 */
#pragma once
// The read-only consult screen of the newer family.
#include "framework/C_Form5.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Desktop.h"

class TF_Consult_Form5 : public TF_Single_Form5 {
    ORVEX_CLASS(TF_Consult_Form5, TF_Single_Form5)
public:
    explicit TF_Consult_Form5(TComponent* owner = nullptr);
    TSpeedButton *B_Localiza, *b_detalhe, *b_imprime, *b_grafico;
    TPrintDialog* PrintDialog1;
    void B_LocalizaClick(TObject* Sender);
    void CliqueTitulo(TColumn* Column);
};

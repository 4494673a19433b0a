#pragma once
// The dialog that asks where the XML of an invoice comes from; the list
// creates it once and reuses it.
#include "platform/ui/Forms.h"

class TF_Dados_XML : public TForm {
    ORVEX_CLASS(TF_Dados_XML, TForm)
public:
    explicit TF_Dados_XML(TComponent* owner = nullptr);
};

extern TF_Dados_XML* F_Dados_XML;

#pragma once
// An attachment of the invoice.
// Edits its header editor's datasets in place.
#include "framework/C_DetailGrid2.h"
#include "invoice/items/I_Nota_Entrada_Detalhe.h"

class TF_Nota_Entrada_Detalhe_Anexos : public TF_DetailGrid2 {
    ORVEX_CLASS(TF_Nota_Entrada_Detalhe_Anexos, TF_DetailGrid2)
public:
    TF_Nota_Entrada_Detalhe_Anexos(TComponent* owner, INota_Entrada_Detalhe* cabecalho);
    INota_Entrada_Detalhe* Cabecalho = nullptr;
};

extern TF_Nota_Entrada_Detalhe_Anexos* F_Nota_Entrada_Detalhe_Anexos;

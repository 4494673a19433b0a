#pragma once
// The freight notes this invoice apportions.
// Edits its header editor's datasets in place.
#include "framework/C_DetailGrid2.h"
#include "invoice/items/I_Nota_Entrada_Detalhe.h"

class TF_Nota_Entrada_Frete : public TF_DetailGrid2 {
    ORVEX_CLASS(TF_Nota_Entrada_Frete, TF_DetailGrid2)
public:
    TF_Nota_Entrada_Frete(TComponent* owner, INota_Entrada_Detalhe* cabecalho);
    INota_Entrada_Detalhe* Cabecalho = nullptr;
};

extern TF_Nota_Entrada_Frete* F_Nota_Entrada_Frete;

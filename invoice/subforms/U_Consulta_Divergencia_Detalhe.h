#pragma once
// The divergences of the invoice.
// Edits its header editor's datasets in place.
#include "framework/C_DetailGrid2.h"
#include "invoice/items/I_Nota_Entrada_Detalhe.h"

class TF_Consulta_Divergencia_Detalhe : public TF_DetailGrid2 {
    ORVEX_CLASS(TF_Consulta_Divergencia_Detalhe, TF_DetailGrid2)
public:
    TF_Consulta_Divergencia_Detalhe(TComponent* owner, INota_Entrada_Detalhe* cabecalho);
    INota_Entrada_Detalhe* Cabecalho = nullptr;
};

extern TF_Consulta_Divergencia_Detalhe* F_Consulta_Divergencia_Detalhe;

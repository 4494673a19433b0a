#pragma once
// An invoice-level tax line.
// Edits its header editor's datasets in place.
#include "framework/C_DetailGrid2.h"
#include "invoice/items/I_Nota_Entrada_Detalhe.h"

class TF_Nota_Entrada_Detalhe_Tributacao : public TF_DetailGrid2 {
    ORVEX_CLASS(TF_Nota_Entrada_Detalhe_Tributacao, TF_DetailGrid2)
public:
    TF_Nota_Entrada_Detalhe_Tributacao(TComponent* owner, INota_Entrada_Detalhe* cabecalho);
    INota_Entrada_Detalhe* Cabecalho = nullptr;
};

extern TF_Nota_Entrada_Detalhe_Tributacao* F_Nota_Entrada_Detalhe_Tributacao;

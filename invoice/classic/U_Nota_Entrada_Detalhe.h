#pragma once
// The header editor of an inbound invoice: every data control edits the
// current row of the list's Q_Nota_Entrada through its DS_Nota_Entrada.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/cxEdits.h"

class TDataSource;

class TF_Nota_Entrada_Detalhe : public TF_DetailGrid2 {
    ORVEX_CLASS(TF_Nota_Entrada_Detalhe, TF_DetailGrid2)
public:
    // ds: the list's DS_Nota_Entrada.
    TF_Nota_Entrada_Detalhe(TComponent* owner, TDataSource* ds);

    TDBEdit* DBEdit5;            // CODIGO_EMPRESA
    TSpeedButton* b_empresa;
    TDBEdit* DBEdit28;           // SEQUENCIAL_CATEGORIA_ENTRADA
    TSpeedButton* b_categoria;
    TcxDBDateEdit* DBDateEdit1;  // DATA_ENTRADA
    TcxDBDateEdit* DBDateEdit2;  // DATA_EMISSAO
};

extern TF_Nota_Entrada_Detalhe* F_Nota_Entrada_Detalhe;

#pragma once
// Global search dialog; created at start-up, one instance for the module.
#include "framework/U_PesquisaGlobal.h"

class TF_PesquisaGlobal2 : public TF_PesquisaColunas {
    ORVEX_CLASS(TF_PesquisaGlobal2, TF_PesquisaColunas)
public:
    explicit TF_PesquisaGlobal2(TComponent* owner = nullptr);
    Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                 const TParametrosSQL& Parametros = {});
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

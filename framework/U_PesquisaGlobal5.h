#pragma once
// Global search dialog; created at start-up, one instance for the module.
#include "framework/U_PesquisaGlobal.h"

class TF_PesquisaGlobal5 : public TF_PesquisaColunas {
    ORVEX_CLASS(TF_PesquisaGlobal5, TF_PesquisaColunas)
public:
    explicit TF_PesquisaGlobal5(TComponent* owner = nullptr);
    Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                 const QString& OrderField, const TParametrosSQL& Parametros = {});
    void Pesquisa() override;

private:
    bool painel_ = false;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

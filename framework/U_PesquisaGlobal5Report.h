#pragma once
// Global search dialog; created at start-up, one instance for the module.
#include "framework/U_PesquisaGlobal.h"
#include "platform/ui/cxGrid.h"

struct TParametrosPesquisa {
    QString Sql;
    Variant ResultField = 1;
    Variant DefaultField = 2;
    Variant DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaColunas {
    ORVEX_CLASS(TF_PesquisaGlobal5Report, TF_PesquisaColunas)
public:
    explicit TF_PesquisaGlobal5Report(TComponent* owner = nullptr);
    TParametrosPesquisa parametrosPesquisa;
    TUpdateSQL* UpdateSQL1;
    TPanel* Panel_Ativo;
    TCheckBox* CK_Ativos;
    TCheckBox* CK_Inativos;
    TSpeedButton *B_SelecionarTodos, *B_DesmarcarTodos, *B_InverterSelecao;
    // The rows are shown on the grid pack's grid (the base's DBGrid1 stays hidden).
    TcxGrid* cxGrid1;
    TcxGridLevel* cxGrid1Level1;
    TcxGridDBTableView* cxGrid1DBTableView1;
    TcxGridDBColumn* grdColunSelecionado = nullptr;
    std::vector<TcxGridDBColumn*> grdColunas;  // the nine data columns
    TcxGridDBColumn* grdAtivo = nullptr;

    // The chosen values (the caller frees the list), or nullptr when cancelled.
    TStringList* Open(const TParametrosSQL& Parametros = {});
    void Pesquisa() override;
    void MarcaTodos(int modo);  // 1 marks, 0 clears, -1 inverts

private:
    void Reinicia();
    void MontaComando();
    bool ativoVisivel_ = false;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

#pragma once
// The classic item editor: edits the current row of its header editor's
// Q_Item_Entrada in place, through the header editor's item data source.
#include "framework/C_DetailGrid2.h"
#include "invoice/items/I_Nota_Entrada_Detalhe.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/cxEdits.h"

class TF_Nota_Entrada_Detalhe_Item : public TF_DetailGrid2 {
    ORVEX_CLASS(TF_Nota_Entrada_Detalhe_Item, TF_DetailGrid2)
public:
    // cabecalho: the header editor that creates and owns this editor.
    TF_Nota_Entrada_Detalhe_Item(TComponent* owner, INota_Entrada_Detalhe* cabecalho);

    INota_Entrada_Detalhe* Cabecalho = nullptr;

    bool ClickAdiciona = false;
    int controle_patrimonial = 0;
    QString vOperacaoControlePatrimonial;
    // One-shot switch of the CIAP check; the check turns it on again.
    bool validaBaseCiap = true;

    TQuery* Q_Categoria;
    TQuery* Q_TotalLote;
    TQuery* Q_Objeto_Custo_Empenho;
    TQuery* Q_Bem;
    TQuery* Q_SeriePlaca;
    TQuery* Q_BaseCreditoCFOP;
    TQuery* Q_ParcelasCiap;

    TPageControl* PageControl1;
    TTabSheet* TSICMSST;
    TTabSheet* TS_Importacao;
    TDBEdit* DBEdit18;   // CFOP
    TDBEdit* DBEdit12;   // PERCENTUAL_DESCONTO_ITEM
    TDBEdit* DBEdit17;   // VALOR_DESCONTO_ITEM
    TcxDBRadioGroup* cxDBRadioGroup2;   // TIPO_DI
    TDBEdit* DBEdit62;   // NUMERO_DI
    TcxDBDateEdit* cxDBDateEdit1;       // DATA_REGISTRO_DI
    TDBEdit* DBEdtExportador;
    TDBEdit* DBEdit66;   // UF_DESEMBARACO
    TDBEdit* DBEdit67;   // LOCAL_DESEMBARACO
    TcxDBDateEdit* cxDBDateEdit2;       // DATA_DESEMBARACO
    TDBEdit* DBEdit26;   // BASE_CALCULO_IMPORTACAO
    TDBEdit* DBEdit36;   // DESPESAS_ADUANEIRAS
    TDBEdit* DBEdit64;   // IOF

    bool configurarCampoDesconto(const QString& atualizaCabecalho, double descontoItem, double sequencialItem);
    void DBEdit18Exit(TObject* Sender);
    bool validaSomaParcelaCIAPBem();
    void atualizaDadosBemPatrimonio();
    bool GerarBem();
    void Valor_Unitario(TObject* Sender);
    void verifica_situacao(const QString& cstIcms, const QString& cstIpi, double v1, double v2, double v3, double v4,
                           double v5, double v6, double v7, double v8, double v9, double v10,
                           const QString& cstPisCofins);
    void excluirCiapItem(double sequencialItem);

private:
    TDBEdit* Edita(TWinControl* parent, const QString& nome, const QString& campo);
    TDataSet* Item() const;
};

extern TF_Nota_Entrada_Detalhe_Item* F_Nota_Entrada_Detalhe_Item;

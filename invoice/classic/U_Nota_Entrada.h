#pragma once
// The classic inbound-invoice register: the list of headers of the permitted
// companies with its filters, and the header record (Q_Nota_Entrada with
// Upd_Nota_Entrada) that the header editor and its sub-forms edit in place.
#include "framework/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/cxEdits.h"

class TRDprint;
class TF_Nota_Entrada_Detalhe;
class TF_Dados_XML;

class TF_Nota_Entrada : public TF_EntryGrid2 {
    ORVEX_CLASS(TF_Nota_Entrada, TF_EntryGrid2)
public:
    explicit TF_Nota_Entrada(TComponent* owner = nullptr);
    ~TF_Nota_Entrada() override;

    int vAtivaCadNotaEntrada = 1;
    QString vCalculoFaturamento;
    QString vFluxoEntrada;
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    int tipo_emissor = 0;
    int v_AprovacaoTituloPagar = 0;
    double id_propriedade = 0;
    QString situacao_impressao;

    TQuery* Q_Nota_Entrada;
    TUpdateSQL* Upd_Nota_Entrada;
    TDataSource* DS_Nota_Entrada;
    TDBGrid* DBGrid1;

    TPanel* Panel_Filtro;
    TDBLookupComboBox* Combo_Empresa;
    TQuery* Q_Empresa;
    TDataSource* DSEmpresa;
    TcxDateEdit* DataInicialEd;
    TcxDateEdit* DataFinalEd;
    TCheckBox* CheckBox6;
    TCheckBox *CkbAbertas, *CkbAdvertencia, *CkbDivergentes, *CkbCanceladas, *CkbDenegadas, *CkbFechadas;
    TSpeedButton* b_executa;
    TLabel* Label5;
    TSpeedButton* BtneDoc;
    TSpeedButton* btnImportaXML;
    TMenuItem *ExecutaConsulta1, *eDoc1, *ImportaXML1;

    TStoredProc* SP_DESCRICAO_SITUACAO_TELAS;
    TQuery* qryFluxoEntrada;
    TQuery* Q_NotaEntradaParametro;
    TQuery* Q_ConfigOrvex;
    TQuery* Q_BuscaNFOrigem;
    TRDprint* RDprint;
    TPrintDialog* PrintDialog1;
    // Closes the screen once it is shown when the configuration refuses it.
    TTimer* TimerFechaTela;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void b_executaClick(TObject* Sender);
    void ExecutaConsulta1Click(TObject* Sender);
    void Combo_EmpresaCloseUp(TObject* Sender);
    void CheckBox6Click(TObject* Sender);
    void DBGrid1DblClick(TObject* Sender);
    void DBGrid1TitleClick(TColumn* Column);
    void DBGrid1DrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State);
    void B_NovoClick(TObject* Sender);
    void B_AlteraClick(TObject* Sender) override;
    void B_ExcluiClick(TObject* Sender) override;
    void Q_Nota_EntradaBeforeOpen(TDataSet* DataSet);
    void Q_Nota_EntradaAfterOpen(TDataSet* DataSet);
    void Q_Nota_EntradaAfterInsert(TDataSet* DataSet);
    void Q_Nota_EntradaBeforePost(TDataSet* DataSet);
    void Q_Nota_EntradaAfterPost(TDataSet* DataSet);
    void Q_Nota_EntradaBeforeDelete(TDataSet* DataSet);

    // The checks and completions run before a header row is written.
    void ValidaNotaEntradaAntesGravar(TDataSet* DataSet);

private:
    // The company of Q_Empresa's current row (0 for "<Todas>").
    double EmpresaEscolhida() const;
    void PosicionaEmpresa(const Variant& codigo);
    void ExecutaSuprimento(int valor);
};

extern TF_Nota_Entrada* F_Nota_Entrada;

// Creates the register into F_Nota_Entrada (the export's first step).
TF_Nota_Entrada* CriaNotaEntrada(TComponent* owner);

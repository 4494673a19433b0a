#pragma once
// The header editor of an inbound invoice: every data control edits the
// current row of the list's Q_Nota_Entrada through its DS_Nota_Entrada. It
// owns the invoice's line datasets and the line editors that edit them, and
// keeps the screen in step with the invoice's situation and entry category.
#include "framework/C_DetailGrid2.h"
#include "invoice/items/I_Nota_Entrada_Detalhe.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/cxEdits.h"

class TDataSource;

class TF_Nota_Entrada_Detalhe : public TF_DetailGrid2, public INota_Entrada_Detalhe {
    ORVEX_CLASS(TF_Nota_Entrada_Detalhe, TF_DetailGrid2)
public:
    // ds: the list's DS_Nota_Entrada.
    TF_Nota_Entrada_Detalhe(TComponent* owner, TDataSource* ds);

    // ---- INota_Entrada_Detalhe ----
    TDataSet* Cabecalho() const override;
    TDataSource* DSCabecalho() const override { return DS_Nota_Entrada; }
    TCustomForm* FormCabecalho() override { return this; }
    void Valor_Total(TObject* Sender) override;
    void habilitaDesabilitaCampos() override;
    void ativaDesativaTela(bool editavel) override;
    void PageControl1Change(TObject* Sender) override;
    void GravaCabecalhoParaLinha() override;

    TDataSource* DS_Nota_Entrada;

    // ---- toolbar and menu ----
    TSpeedButton *b_conferir_nota, *b_baixar, *b_reabrir, *btnProtocolo;
    TMenuItem *N2, *FecharNota1, *BaixarDivergncias1, *ReabrirDivergncias1, *Protocolo1;

    // ---- header area ----
    TPanel* Panel1;
    TDBEdit* DBEdit5;            // CODIGO_EMPRESA
    TSpeedButton* b_empresa;
    TDBText* DBText2;
    TDBEdit* DBEdit28;           // SEQUENCIAL_CATEGORIA_ENTRADA
    TSpeedButton* b_categoria;
    TDBText* dbcategoria;
    TDBEdit* DBEdit4;            // NOTA_ENTRADA
    TLabel* Label29;
    TDBEdit* DBEdit30;           // NUMERO_COMPLEMENTO
    TDBEdit* DBEdit25;           // DOCUMENTO
    TLabel* LblNFOrigem;
    TDBEdit* dbNFOrigem;         // NOTA_COMPLEMENTO
    TSpeedButton* b_NF_Origem;
    TLabel* LblSerieComplemento;
    TDBEdit* dbSerieOrigem;      // SERIE_COMPLEMENTO
    TLabel* Label1;              // party caption
    TDBEdit* DBEdtCNPJPessoa;
    TDBEdit* DBEdit1;
    TSpeedButton* b_fornecedor;
    TDBText* DBText1;
    TEdit *edtCodTransparente, *edtCNPJTransparente;
    TGroupBox* GroupBox5;
    TDBText *DBText6, *DBText7;
    TPanel* PnlControleTimbrado;
    TDBEdit* DBETimbrado;
    TDBText* DBText17;
    TDBComboBox* DBComboBox1;
    TPanel *PnChaveAcesso, *PnConsultaChaveAcesso;
    TDBEdit* DBEdit_ChaveAcessoNFe;
    TSpeedButton *SBConsultaSEFAZ, *SBSinconizaSEFAZ, *SBResultadoSefazOk, *SBResultadoSefazErro;
    TLabel* LblResultadoSefaz;
    TPanel* panel_propriedade;
    TDBEdit* DBEdit32;
    TSpeedButton* b_propriedade;
    TDBText* DBText15;

    // ---- tabs ----
    TPageControl* PageControl1;
    TTabSheet *TabSheetDados, *TabSheetItens, *TabSheetImpostos, *TabSheetFrete, *TabSheetCusto, *TabSheetEquipamento,
        *TabInvoice, *tsDocumentosRelacionados, *tabAnexos, *TabSheetConferencia;

    // "&Dados"
    TPanel *PnlDados, *PnlPeso, *PnRecepcao, *PnlQuantVol, *PnlTransporte, *PnlOBjCustoEmpenho, *pnlNotaEnergiaEletrica,
        *Panel19, *Panel25;
    TDBEdit *DBEdit7, *DBEdit9, *DBEdit29, *DBEdit10, *DBEdit27;  // values
    TDBEdit *DBEdit2, *DBEdit3, *DBEdit31;  // ESPECIE, SERIE, CODIGO_INDICE
    TSpeedButton* b_moeda;
    TcxDBDateEdit* DBDateEdit1;  // DATA_ENTRADA
    TcxDBDateEdit* DBDateEdit2;  // DATA_EMISSAO
    TLabel* Label63;
    TDBLookupComboBox* DBLookupComboBox1;  // UF_DESTINO
    TPageControl* PageControl2;
    TTabSheet *tbsTransporte, *tbsContabil, *tbsEnergia;
    TPanel *Pn_ModalidadeFrete, *Pn_ModalidadeTransporte;
    TLabel *LblModalidadeFrete, *LblModalidadeTransporte, *LblPlaca, *LblTransportadora;
    TDBLookupComboBox* DBLookupComboBox2;  // TIPO_FRETE
    TDBEdit* DBEdit17;           // CODIGO_MODALIDADE_TRANSPORTE
    TSpeedButton *b_modalidade_transporte, *b_transportadora;
    TDBText *DBTextModalidade, *DBTextTransportadora;
    TDBEdit *DBEditPlaca, *DBEditUFPlaca, *DBEditTransportadora, *DBEditEspecieVolumes;
    TPanel* Panel2;
    TGroupBox *gbOrdemAbastecimento, *GroupBox6, *GroupBox1, *groupOrdemCompraAnimais, *grbContratoDespesas, *gbCartaFrete,
        *GroupBox4, *GroupBox2;
    TPanel *PnlContaCorrente, *Pnl_FechamentoComissaEntidade, *panel_Solicitante;
    TLabel* LblFechamentoComissao;
    TDBEdit* DBEdit11;           // CODIGO_FUNCIONARIO
    TSpeedButton *b_add_ordem, *b_exclui_ordem, *btnAdicionaOc, *btnExcluiOc, *SpeedButton8, *SpeedButton9;
    TRadioGroup* GRB_RegraFinanceira;
    TEdit *edtContrato, *edtParcela, *edtDataVencimento;
    TSpeedButton *btnContrato, *btnParcela;
    TDBGrid* DBGrid7;            // order links

    // "I&tens"
    TPanel* Panel7;
    TDBGrid* DBGrid3;
    TSpeedButton *b_add_item, *b_modifica_item, *b_exclui_item, *B_SelecionarTodos;
    TComboBox* cbCampoPesq;
    TEdit* edtPesq;
    TPanel* Panel24;
    // "Imp&ostos"
    TGroupBox *GrOutrosImpostos, *GrIcmsIpi;
    TDBGrid *DBGrid5, *DBGrid4;
    TPanel *Panel13, *Panel12, *Panel8;
    TSpeedButton *b_modifica_tributacao, *b_del_tributacao, *b_adiciona_tributacao, *b_exclui_tributacao;
    TComboBox* Edit1;
    TLabel* Label32;
    // "Rateio de Frete"
    TPanel* panelFrete;
    TDBGrid* DBGrid6;
    // "Fin&anceiro"
    TGroupBox *GrCusto, *GrTitulo;
    TPanel *Panel9, *Panel16, *Panel6;
    TDBGrid *DBGrid8, *DBGrid2;
    TSpeedButton *b_ExcluiCusto, *b_ModificaCusto, *b_adiciona_vencimento, *b_modifica_vencimento, *b_exclui_vencimento;
    TLabel* L_Empenho;
    TPopupMenu* PopupMenuTitulo;
    TMenuItem *Adiciona2, *Modifica2, *Exclui2;
    // "Histórico do Bem", "Invoices", "Documentos Relacionados", "Anexos", "Conferência"
    TDBGrid *DBGrid9, *cxGrid1;
    TDBComboBox* dbcomboTipo;
    TDBCheckBox* checkRateioManual;
    TPanel *Panel22, *Panel26;
    TSpeedButton *B_ModificaAnexos, *B_ExcluiAnexos;
    TGroupBox* grpRecepcaoFisica;

    // ---- datasets ----
    TUpdateSQL* Upd_Item_Entrada;
    TQuery *Q_EspecieSerie, *Q_NumeroNFe, *Q_ModalidadeTransporte, *Q_ModalidadeFrete, *Q_UF;
    TDataSource *DS_UF, *DS_ModalidadeFrete;

    // ---- state ----
    QString vCGCFornecedorold;
    double v_codigo_cliente_old = 0, v_codigo_fornecedor_old = 0;
    QString v_codigo_modelo_documento_old;
    double v_sequencial_categoria_entrada_old = 0;
    double codigo_fornecedor_pesquisa_lupa = 0;
    int plano_contas_unificado = 0;
    int contrato_despesa = 0, exige_ordem_abastecimento = 0, quebraPeso = 0;
    bool valida_comissao = false, valida_comissao_compra = false, valida_fechamento_frete_compra = false;
    bool v_atualiza_boletim = false;
    double solicitarBoletimOcorrencia = 0;
    int utiliza_workflow = 0;
    double new_total_produtos = 0, old_total_produtos = 0, new_descontos = 0, old_descontos = 0,
           new_despesas_acessorias = 0, old_despesas_acessorias = 0;
    Variant valor_total_invoice;
    int v_larguracoluna = 193;
    QString ServerURL, v_ChaveAcessoNfe, ErroChaveAcessoSefaz = QStringLiteral("N");
    int SincronizaTecnoSpeed = 0;
    QString Log_Orvex, Usuario;
    bool V_Carrega_CPF_CNPJ = false;
    bool nao_gravou_detalhe = false;
    int tamanho_form = 0;

    void SetsolicitarBoletimOcorrencia(double valor) { solicitarBoletimOcorrencia = valor; }

    // ---- handlers ----
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void exibePageControlInferior();
    void DBEdit28Exit(TObject* Sender);
    void DBEdit28KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void b_categoriaClick(TObject* Sender);
    void aplicaFreteCategoria();
    void exibePaineisCategoria();
    void Q_EspecieSerieBeforeOpen(TDataSet* DataSet);
    void Q_ModalidadeTransporteBeforeOpen(TDataSet* DataSet);
    void B_GravaClick(TObject* Sender);
    void B_NovoClick(TObject* Sender);
    void EnviaReclassificacaoWebhook(bool Excluindo);
    // Composite-item rows of the invoice that a reclassification reports.
    bool existemItensReclassificacao();

private:
    bool aplicandoCategoria_ = false;
    bool EmEdicao() const;
    bool Emissao() const;   // header in insert
    QString Situacao() const;
    TField* Campo(const QString& nome) const;
    void PoeEmEdicao();
    void LiberaEdit(TDBEdit* e, bool livre);
    void ReabreParametros();
    void ModalidadeFrete();
};

extern TF_Nota_Entrada_Detalhe* F_Nota_Entrada_Detalhe;

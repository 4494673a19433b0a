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
class TTimer;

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
    // Items from the linked purchase orders (tab "I&tens", and the tax tab of
    // a category without items).
    void GeraItensDasOrdens();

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
    TDBLookupComboBox* dbcomboTipo;
    TDBCheckBox* checkRateioManual;
    TPanel *Panel22, *Panel26;
    TSpeedButton *B_ModificaAnexos, *B_ExcluiAnexos;
    TGroupBox* grpRecepcaoFisica;

    // ---- datasets ----
    // Each area of the invoice keeps its datasets and the show and tab steps
    // that open them in a file of its own (U_Nota_Entrada_Detalhe_<area>.cpp).
    TQuery *Q_EspecieSerie, *Q_NumeroNFe, *Q_ModalidadeTransporte, *Q_ModalidadeFrete, *Q_UF;
    TDataSource *DS_UF, *DS_ModalidadeFrete;

    // Items and equipment history (_Itens.cpp).
    TUpdateSQL* Upd_Item_Entrada = nullptr;
    TQuery *Q_VerificaLoteValidade = nullptr, *Q_ItemPedidoBO = nullptr, *Q_Atualiza_Item = nullptr, *Q_ItemNota = nullptr;
    TUpdateSQL* Upd_HistoricoEquip = nullptr;
    TDataSource* DS_HistoricoEquip = nullptr;
    void CriaConjuntosItens();
    void TrocaAbaEquipamento();       // tab "Histórico do Bem"
    bool existemItensCompostos();     // items whose product is composed

    // Tax lines and other taxes (_Impostos.cpp).
    TUpdateSQL *UpdateSQL1 = nullptr, *Upd_Outra_Tributacao = nullptr;
    TDataSource *ds_grid_tributacao = nullptr, *DS_Outra_Tributacao = nullptr;
    void CriaConjuntosImpostos();
    void MostraImpostos();            // show: tax lines, other taxes, nature box
    void TrocaAbaImpostos();          // tab "Imp&ostos": generate tax lines, nature box, refresh
    void BotoesTributacao();          // every tab change: tax-line buttons
    void ReabreOutraTributacao();     // tab "Imp&ostos": other taxes again
    void TelaOutraTributacao();       // screen lock: other-tax buttons
    TSpeedButton *b_gera_tributacao = nullptr, *SpeedButton1 = nullptr, *b_add_tributacao = nullptr;
    TPopupMenu *PopupMenu5 = nullptr, *PopupMenu7 = nullptr;
    TMenuItem *Adiciona5 = nullptr, *Exclui5 = nullptr, *Adiciona7 = nullptr, *Modifica7 = nullptr, *Exclui7 = nullptr;
    void Edit1Exit(TObject* Sender);        // nature of operation: check, name, tax lines again
    void AtualizaAbaImpostos();             // tax tab refresh: both grids, nature box
    void ReabreGridTributacao();            // tax lines of the invoice with their display formats
    void ReabreOutraTributacaoDados();      // other taxes of the invoice with their display formats
    void ds_grid_tributacaoDataChange(TObject* Sender, TField* Field);
    void Q_Outra_TributacaoAfterScroll(TDataSet* DataSet);

    // Payables and cost distribution (_Financeiro.cpp).
    TUpdateSQL *Upd_Titulo_Pagar = nullptr, *Upd_DistribuicaoCusto = nullptr;
    TDataSource *DS_Titulo_Pagar = nullptr, *DS_DistribuicaoCusto = nullptr;
    TQuery *Q_Empenho = nullptr, *Q_VerificaTransportadora = nullptr, *Q_GeraTituloPagar = nullptr,
           *Q_ExcluirTitulos = nullptr, *Q_TaxaDescontoContratual = nullptr, *Q_ParametrosFinanceiro = nullptr,
           *Q_validaAlteracaoDistribuicao = nullptr, *Q_ContaContabil = nullptr;
    TStoredProc* SP_ComplementoTitulo = nullptr;
    void CriaConjuntosFinanceiro();
    void MostraCusto();               // show: cost lines, their delete button, cost total
    void TrocaAbaFinanceiro();        // tab "Fin&anceiro", after the save: freight cost, cost lines, total
    void TrocaAbaTitulos();           // tab "Fin&anceiro": payables again
    TDataSource* DS_Total_Custo = nullptr;
    TSpeedButton* b_AdicionaCusto = nullptr;
    TPopupMenu* PopupMenu8 = nullptr;
    TMenuItem *MenuItem2 = nullptr, *MenuItem4 = nullptr, *MenuItem5 = nullptr;  // cost lines: Adiciona, Modifica, Exclui
    TDBText *DBTextValorNota = nullptr, *DBTextDistribuido = nullptr, *DBTextADistribuir = nullptr,
            *DBTextTotalTitulos = nullptr;
    void controlaBotoesTitulosPagar();
    void Q_Titulo_PagarAfterOpen(TDataSet* DataSet);
    void Q_Titulo_PagarAfterScroll(TDataSet* DataSet);
    void Q_DistribuicaoCustoAfterOpen(TDataSet* DataSet);
    void Q_DistribuicaoCustoAfterScroll(TDataSet* DataSet);
    void Q_Total_CustoAfterOpen(TDataSet* DataSet);
    void BotaoExcluiCusto();          // "Exclui" of the cost lines by the current line's origin
    bool BotaoExcluiCustoLivre() const;
    bool SaldoACustear() const;       // under the cost system with value left to distribute
    void ReabreTotalCusto();

    // Related documents and attachments (_Documentos.cpp).
    TUpdateSQL *UPD_DocumentosRelacionados = nullptr, *UPD_NotaEntradaAnexos = nullptr;
    TDataSource *DS_DocumentosRelacionados = nullptr, *DS_NotaEntradaAnexos = nullptr;
    TQuery *Q_InsereNotasRomaneioRef = nullptr, *Q_TipoDocRelacionados = nullptr, *Q_VerificaNotasReferenciadas = nullptr;
    void CriaConjuntosDocumentos();
    void MostraAnexos();              // show: attachments
    void MostraDocumentos();          // show: related documents and their controls
    void ReabreNotasReferenciadas();  // show and every tab change
    void TrocaAbaDocumentos();        // tab "Documentos Relacionados"
    void TrocaAbaAnexos();            // tab "Anexos"
    TDataSource* DS_TipoDocRelacionados = nullptr;
    TPanel *pnlTipoDocsRel = nullptr, *pnlBotoesDocRel = nullptr, *pnlBotoesAnexos = nullptr;
    TSpeedButton *b_addDocumentosRelacionados = nullptr, *b_delDocumentosRelacionados = nullptr, *B_modificaRef = nullptr,
                 *B_AdicionaAnexos = nullptr;
    TPopupMenu *PopupMenu13 = nullptr, *PopupMenu14 = nullptr;
    TMenuItem *B_InsereDocRef = nullptr, *B_ModificaDocRef = nullptr, *B_ExcluiDocRef = nullptr, *MenuItem18 = nullptr,
              *MenuItem19 = nullptr, *MenuItem20 = nullptr;
    TcxGrid *cxGridDocRelacionados = nullptr, *cxGridAnexos = nullptr;
    TcxGridDBTableView *view_DocRelacionados = nullptr, *cxGridAnexosDBTV = nullptr;
    // Related-document columns the tab rules show and hide.
    TcxGridColumn *colDocRateio = nullptr, *colDocDataEntrada = nullptr, *colDocDataEmissao = nullptr,
                  *colDocValorFrete = nullptr;
    void q_DocumentosRelacionadosAfterOpen(TDataSet* DataSet);
    void Q_NotaEntradaAnexosAfterScroll(TDataSet* DataSet);
    void BotoesAnexos();              // modify and delete only on the invoice's own attachments

    // Conference: divergences, reception, protocol (_Conferencia.cpp).
    TQuery *Q_Compra = nullptr, *Q_PermissaoBaixarDivergencias = nullptr, *qryWorkflow = nullptr,
           *Q_DivergenciaRecepcaoFisica = nullptr, *Q_DivergenciaRecepcaoFisicaDet = nullptr, *Q_Protocolo = nullptr;
    void CriaConjuntosConferencia();
    void GradeRecepcao();             // every tab change: reception grid layout
    void TrocaAbaConferencia();       // tab "Conferência"
    void FechaConferencia();          // close: reception datasets
    TDataSource *DS_Compra = nullptr, *dsWorkflow = nullptr, *ds_DivergenciaRecepcaoFisica = nullptr,
                *ds_DivergenciaRecepcaoFisicaDet = nullptr, *DS_Protocolo = nullptr;
    // Divergence list, write-off data (direct) and workflow request (approval).
    TcxGrid* cxGrdConferencia = nullptr;
    TcxGridDBTableView* cxGrdConferenciaDBTableView1 = nullptr;
    TPanel *Panel14 = nullptr, *pnlWorkflow = nullptr;
    // Reception comparison: products (banded) with their components below.
    TcxGrid* cxGridRecepcaoFisica = nullptr;
    TcxGridLevel *cxGridRecepcaoFisicaLevel1 = nullptr, *cxGridRecepcaoFisicaLevel2 = nullptr;
    TcxGridDBBandedTableView* cxGridDBRecepcaoFisica = nullptr;
    TcxGridDBTableView* cxGridDBRecepcaoFisicaDet = nullptr;
    TcxGridColumn *RecepcaoFisicaDBProduto = nullptr, *RecepcaoFisicaDBTolerancia = nullptr,
                  *RecepcaoFisicaDBQtdeSaida = nullptr, *RecepcaoFisicaDBPesoSaida = nullptr,
                  *RecepcaoFisicaDBPesoComplemento = nullptr, *RecepcaoFisicaDBQtdeComplemento = nullptr,
                  *RecepcaoFisicaDBPesoDevolucao = nullptr, *RecepcaoFisicaDBQtdeDevolucao = nullptr,
                  *RecepcaoFisicaDBDifQtde = nullptr, *RecepcaoFisicaDBDifPeso = nullptr;
    TGroupBox* grpResolucaoDivergencia = nullptr;
    TDBMemo* mmResolucaoDivergecia = nullptr;
    bool itemRecepcaoSelect = false;
    void Q_DivergenciasBeforeOpen(TDataSet* DataSet);
    void Q_DivergenciaRecepcaoFisicaAfterOpen(TDataSet* DataSet);
    void Q_DivergenciaRecepcaoFisicaDetAfterOpen(TDataSet* DataSet);
    // Write-off panel or approval-workflow panel by the company's setting; a
    // pending request locks the editor, none or a rejected one unlocks it.
    void verificaWorkflow();
    void TravaPorWorkflow(bool trava);
    // Material receptions compare quantities only: no piece columns.
    void ColunasRecepcaoMaterial(bool material);

    // Orders, bulletins, fuel orders, freight letter (_Vinculos.cpp).
    TUpdateSQL *Upd_Ordem_Compra_Entregue = nullptr, *updOrdCompAnimais = nullptr;
    TQuery *Q_OrdemAbastecimento = nullptr, *Q_BO = nullptr, *Q_CartaFrete = nullptr;
    void CriaConjuntosVinculos();
    void MostraOrdens();              // show: linked purchase orders
    void MostraVinculos();            // show: bulletins, fuel orders, cattle orders
    void MostraCartaFrete();          // show: freight letter group
    TDataSource *DS_Ordem_Compra_Entregue = nullptr, *dsOrdCompAnimais = nullptr, *DS_OrdemAbastecimento = nullptr,
                *DS_BO = nullptr, *DS_CartaFrete = nullptr;
    // The order grid's popup is the base's PopupMenu2 (Adiciona1, Modifica1, Exclui1).
    TPopupMenu *PopupMenu10 = nullptr, *PopupMenu12 = nullptr, *PopupMenu15 = nullptr;
    TMenuItem *BOAdiciona = nullptr, *BOModifica = nullptr, *BOExclui = nullptr;          // bulletin grid
    TMenuItem *MenuItem13 = nullptr, *MenuItem15 = nullptr;                               // fuel-order grid
    TMenuItem *MenuItem21 = nullptr, *MenuItem22 = nullptr, *MenuItem23 = nullptr;        // cattle-order grid
    TDBGrid *DBGrid10 = nullptr, *grdOrdCompAnimais = nullptr, *gridOrdemAbastecimento = nullptr;
    TSpeedButton *btnAdicionaOrdemAbastecimento = nullptr, *btnExcluiOrdemAbastecimento = nullptr;
    TcxDBRadioGroup* cxDB_RegraFinanceira = nullptr;   // REGRA_FINANCEIRA_DEVOLUCAO, inside GRB_RegraFinanceira
    TDBText *DBTextChaveCTe = nullptr, *DBTextNumeroCTe = nullptr, *DBTextValorCTe = nullptr,
            *DBTextChaveCartaFrete = nullptr, *DBTextCartaFrete = nullptr, *DBTextValorCartaFrete = nullptr,
            *DBTextEmpresaCTe = nullptr;             // gbCartaFrete
    // Show and screen lock: the financial-rule radio group is writable unless
    // a bulletin of the invoice comes from a sale paid by card.
    void aplicaRegraFinanceira();
    bool PossuiBoletimCartao();

    // Freight notes, import invoices, energy lists, e-document parameters (_FreteInvoice.cpp).
    TUpdateSQL *Upd_Frete_Nota = nullptr, *Upd_NotaEntradaInvoice = nullptr;
    TQuery *Q_Invoice = nullptr, *qryTipoLigacao = nullptr, *qryGrupoTensao = nullptr, *Q_ParametrosEDoc = nullptr;
    void CriaConjuntosFreteInvoice();
    void MostraFreteEnergia();        // show: freight notes, energy lists
    void MostraInvoices();            // show: import invoices
    void exibeAbaEnergia();           // energy tab by document model
    TDataSource *DS_Frete_Nota = nullptr, *DS_NotaEntradaInvoice = nullptr, *dsTipoLigacao = nullptr,
                *dsGrupoTensao = nullptr;
    TLabel *LblGrupoTensao = nullptr, *LblTipoLigacao = nullptr;
    TDBLookupComboBox *cmbGrupoTensao = nullptr, *cmbTipoLigacao = nullptr;
    void Q_Frete_NotaAfterOpen(TDataSet* DataSet);
    void Q_NotaEntradaInvoiceAfterOpen(TDataSet* DataSet);
    void Q_NotaEntradaInvoiceAfterPost(TDataSet* DataSet);   // also after a delete
    void SomaInvoices(bool avisa);    // valor_total_invoice from the import invoices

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
    // The access key is checked at the tax authority for this invoice.
    bool utilizaConsultaChaveSefaz();
    // The access key is typed only for an electronic document the supplier issued.
    void ExibeChaveAcesso();
    void AtualizaPainelConsultaSefaz();
    void TimerSefazTimer(TObject* Sender);
    TTimer* TimerSefaz;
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

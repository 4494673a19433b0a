/*
 * Builds and drives the editor for one inbound-invoice header, working on the data source handed
 * to the constructor, so every edit lands directly in the caller's header record. The constructor
 * creates every control, binds the data-aware ones to that header and wires the events; DoCreate
 * then runs FormCreate, which creates the sub-forms, and FormDestroy frees them. FormShow reads
 * configuration and the category's flags, reopens the detail datasets and fixes which controls may
 * change. DBEdit28Exit applies the entry category to the header fields and panels;
 * ativaDesativaTela and habilitaDesabilitaCampos lock controls by situation and by existing items
 * or titles. Many member flags set in FormShow and DBEdit28Exit are read later by the panel, save
 * and total routines.
 */
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "framework/FuncoesBanco.h"
#include "framework/RotinasInterface.h"
#include "framework/U_PesquisaGlobal.h"
#include "integrations/U_Reclassificacao.h"
#include "invoice/classic/U_Nota_Entrada.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item.h"
#include "invoice/subforms/U_Consulta_Divergencia_Detalhe.h"
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Anexos.h"
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Custo.h"
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Documentos.h"
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Historico_Equipamento.h"
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Ordem.h"
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Outra_Tributacao.h"
#include "invoice/subforms/U_Nota_Entrada_Detalhe_Tributacao.h"
#include "invoice/subforms/U_Nota_Entrada_Frete.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Forms.h"

// Starts null; nothing in this file assigns it.
TF_Nota_Entrada_Detalhe* F_Nota_Entrada_Detalhe = nullptr;

using detalhe::Consulta;

namespace {

// The form is passed as owner, so every control built here is freed with the editor. The name is
// set before the parent, and the caller receives the typed pointer for further setup.
template <class T> T* Cria(TF_Nota_Entrada_Detalhe* f, TWinControl* parent, const QString& nome) {
    T* c = new T(f);
    c->SetName(nome);
    c->Parent = parent;
    return c;
}

// Exact string match on the model code, so "57", "63" and "67" match but "057" or " 57" do not.
// DBEdit28Exit uses it to show the transport tab, and aplicaFreteCategoria uses it to decide
// whether the category fixes the freight and transport modality.
bool ModeloTransporte(const QString& modelo) {
    return modelo == QLatin1String("57") || modelo == QLatin1String("63") || modelo == QLatin1String("67");
}

// A column missing from the dataset reads as 0 instead of raising, so the category query's C.* can
// lack a flag column and the flag simply counts as off.
int Int(TDataSet* ds, const char* campo) {
    TField* f = ds->FindField(QString::fromLatin1(campo));
    return f ? f->GetAsInteger() : 0;
}

}  // namespace

// ds is the header data source and is kept in DS_Nota_Entrada; every data-aware control below is
// bound to it, so the editor has no copy of the header. The last lines wire the form events and
// call DoCreate, which fires OnCreate and so FormCreate.
TF_Nota_Entrada_Detalhe::TF_Nota_Entrada_Detalhe(TComponent* owner, TDataSource* ds)
    : TF_DetailGrid2(owner), DS_Nota_Entrada(ds) {
    SetName(QStringLiteral("F_Nota_Entrada_Detalhe"));
    Caption = QStringLiteral("Detalhes Nota Entrada");
    BorderStyle = bsSingle;
    BorderIcons = biSystemMenu | biMaximize;
    Width = 1023;
    Height = 662;

    // Each edit starts with the window colour; LiberaEdit later switches the colour and Enabled
    // together.
    auto edita = [this, ds](TWinControl* parent, const QString& nome, const QString& campo) {
        auto* e = Cria<TDBEdit>(this, parent, nome);
        e->TabStop = true;
        e->Color = clWindow;
        e->DataSource = ds;
        e->DataField = campo;
        return e;
    };
    // Read-only text bound to a header field, used for names and descriptions that lookups fill.
    auto texto = [this, ds](TWinControl* parent, const QString& nome, const QString& campo) {
        auto* t = Cria<TDBText>(this, parent, nome);
        t->DataSource = ds;
        t->DataField = campo;
        return t;
    };
    // The caption defaults to empty for buttons that show only a glyph.
    auto botao = [this](TWinControl* parent, const QString& nome, const QString& caption = {}) {
        auto* b = Cria<TSpeedButton>(this, parent, nome);
        b->Caption = caption;
        return b;
    };
    auto rotulo = [this](TWinControl* parent, const QString& nome, const QString& caption) {
        auto* l = Cria<TLabel>(this, parent, nome);
        l->Caption = caption;
        return l;
    };
    // Panels get no alignment here; callers set Align where the layout needs it.
    auto painel = [this](TWinControl* parent, const QString& nome) { return Cria<TPanel>(this, parent, nome); };
    auto grupo = [this](TWinControl* parent, const QString& nome, const QString& caption) {
        auto* g = Cria<TGroupBox>(this, parent, nome);
        g->Caption = caption;
        return g;
    };
    auto grade = [this](TWinControl* parent, const QString& nome) { return Cria<TDBGrid>(this, parent, nome); };

    // ---- toolbar and its menu ----
    b_conferir_nota = CriaBotao(this, ToolBar1, QStringLiteral("b_conferir_nota"), QStringLiteral("&Fechar Nota"),
                                QStringLiteral("Fecha/Reabre a Nota"));
    // Kept disabled until FormShow or ativaDesativaTela enables it, which happens only in
    // situation "V" while b_reabrir is disabled.
    b_baixar = CriaBotao(this, ToolBar1, QStringLiteral("b_baixar"), QStringLiteral("&Baixar Divergências"), {});
    b_baixar->Enabled = false;
    // Nothing in this file enables it, so the b_reabrir check that gates b_baixar always passes
    // here.
    b_reabrir = CriaBotao(this, ToolBar1, QStringLiteral("b_reabrir"), QStringLiteral("Rea&brir Divergências"), {});
    b_reabrir->Enabled = false;
    btnProtocolo = CriaBotao(this, ToolBar1, QStringLiteral("btnProtocolo"), QStringLiteral("Protocolo"), {});
    N2 = CriaSeparador(PopupMenu1, QStringLiteral("N2"));
    // Each popup item is tied to the toolbar button given as its last argument. ativaDesativaTela
    // rewrites this item's caption together with the button's.
    FecharNota1 = CriaItem(PopupMenu1, QStringLiteral("FecharNota1"), QStringLiteral("Fechar Nota"), {}, b_conferir_nota);
    BaixarDivergncias1 =
        CriaItem(PopupMenu1, QStringLiteral("BaixarDivergncias1"), QStringLiteral("Baixar Divergências"), {}, b_baixar);
    ReabrirDivergncias1 =
        CriaItem(PopupMenu1, QStringLiteral("ReabrirDivergncias1"), QStringLiteral("Reabrir Divergências"), {}, b_reabrir);
    Protocolo1 = CriaItem(PopupMenu1, QStringLiteral("Protocolo1"), QStringLiteral("Protocolo"), {}, btnProtocolo);

    // ---- header area ----
    Panel1 = painel(this, QStringLiteral("Panel1"));
    // Top-aligned header strip; it is created before PageControl1, which takes the remaining
    // client area.
    Panel1->Align = alTop;
    DBEdit5 = edita(Panel1, QStringLiteral("DBEdit5"), QStringLiteral("CODIGO_EMPRESA"));
    b_empresa = botao(Panel1, QStringLiteral("b_empresa"));
    DBText2 = texto(Panel1, QStringLiteral("DBText2"), QStringLiteral("RAZAO_SOCIAL_EMPRESA"));
    DBEdit28 = edita(Panel1, QStringLiteral("DBEdit28"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
    // Leaving the category edit applies the whole category to the header (DBEdit28Exit), and F3
    // opens the category lookup.
    DBEdit28->OnExit = [this](TObject* s) { DBEdit28Exit(s); };
    DBEdit28->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit28KeyDown(s, k, sh); };
    b_categoria = botao(Panel1, QStringLiteral("b_categoria"));
    b_categoria->OnClick = [this](TObject* s) { b_categoriaClick(s); };
    dbcategoria = texto(Panel1, QStringLiteral("dbcategoria"), QStringLiteral("NOME_CATEGORIA"));
    DBEdit4 = edita(Panel1, QStringLiteral("DBEdit4"), QStringLiteral("NOTA_ENTRADA"));
    // The "a" between the number and the complement number follows the
    // VISUALIZA_NUMERO_COMPLEMENTO and Documento_Nota_Entrada settings in FormShow.
    Label29 = rotulo(Panel1, QStringLiteral("Label29"), QStringLiteral("a"));
    DBEdit30 = edita(Panel1, QStringLiteral("DBEdit30"), QStringLiteral("NUMERO_COMPLEMENTO"));
    DBEdit25 = edita(Panel1, QStringLiteral("DBEdit25"), QStringLiteral("DOCUMENTO"));
    LblNFOrigem = rotulo(Panel1, QStringLiteral("LblNFOrigem"), QStringLiteral("NF Origem"));
    // The origin number and series controls are shown only when the category is a complement
    // category; otherwise DBEdit28Exit clears both fields.
    dbNFOrigem = edita(Panel1, QStringLiteral("dbNFOrigem"), QStringLiteral("NOTA_COMPLEMENTO"));
    b_NF_Origem = botao(Panel1, QStringLiteral("b_NF_Origem"));
    LblSerieComplemento = rotulo(Panel1, QStringLiteral("LblSerieComplemento"), QStringLiteral("Série"));
    dbSerieOrigem = edita(Panel1, QStringLiteral("dbSerieOrigem"), QStringLiteral("SERIE_COMPLEMENTO"));
    Label1 = rotulo(Panel1, QStringLiteral("Label1"), QStringLiteral("Fornecedor"));
    DBEdtCNPJPessoa = edita(Panel1, QStringLiteral("DBEdtCNPJPessoa"), QStringLiteral("CGC_FORNECEDOR"));
    DBEdit1 = edita(Panel1, QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_FORNECEDOR"));
    b_fornecedor = botao(Panel1, QStringLiteral("b_fornecedor"));
    DBText1 = texto(Panel1, QStringLiteral("DBText1"), QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"));
    edtCodTransparente = Cria<TEdit>(this, Panel1, QStringLiteral("edtCodTransparente"));
    edtCNPJTransparente = Cria<TEdit>(this, Panel1, QStringLiteral("edtCNPJTransparente"));
    GroupBox5 = grupo(Panel1, QStringLiteral("GroupBox5"), QStringLiteral("Situação"));
    // DESCRICAO_SITUACAO shows the situation text; the code itself only decides through
    // Situacao().
    DBText6 = texto(GroupBox5, QStringLiteral("DBText6"), QStringLiteral("DESCRICAO_SITUACAO"));
    rotulo(GroupBox5, QStringLiteral("LblSenha"), QStringLiteral("Senha"));
    DBText7 = texto(GroupBox5, QStringLiteral("DBText7"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    // Shown only when CODIGO_PAIS_EMPRESA is 5860 (the paraguai flag in FormShow).
    PnlControleTimbrado = painel(Panel1, QStringLiteral("PnlControleTimbrado"));
    DBETimbrado = edita(PnlControleTimbrado, QStringLiteral("DBETimbrado"), QStringLiteral("NUMERO_TIMBRADO"));
    DBText17 = texto(PnlControleTimbrado, QStringLiteral("DBText17"), QStringLiteral("DATA_VALIDADE"));
    DBComboBox1 = Cria<TDBComboBox>(this, PnlControleTimbrado, QStringLiteral("DBComboBox1"));
    DBComboBox1->DataSource = ds;
    DBComboBox1->DataField = QStringLiteral("FORMA_PAGAMENTO");
    PnChaveAcesso = painel(Panel1, QStringLiteral("PnChaveAcesso"));
    // Whether the key may be typed is set by ExibeChaveAcesso, and AtualizaPainelConsultaSefaz
    // reads that Enabled state.
    DBEdit_ChaveAcessoNFe = edita(PnChaveAcesso, QStringLiteral("DBEdit_ChaveAcessoNFe"), QStringLiteral("CHAVE_ACESSO_NFE"));
    PnConsultaChaveAcesso = painel(Panel1, QStringLiteral("PnConsultaChaveAcesso"));
    SBConsultaSEFAZ = botao(PnConsultaChaveAcesso, QStringLiteral("SBConsultaSEFAZ"));
    SBSinconizaSEFAZ = botao(PnConsultaChaveAcesso, QStringLiteral("SBSinconizaSEFAZ"));
    LblResultadoSefaz = rotulo(PnConsultaChaveAcesso, QStringLiteral("LblResultadoSefaz"), {});
    // Disabled until AtualizaPainelConsultaSefaz shows the query panel. With the interval in
    // milliseconds it ticks every six seconds, and each tick clears a visible result label.
    TimerSefaz = new TTimer(this);
    TimerSefaz->SetName(QStringLiteral("TimerSefaz"));
    TimerSefaz->Enabled = false;
    TimerSefaz->Interval = 6000;
    TimerSefaz->OnTimer = [this](TObject* s) { TimerSefazTimer(s); };
    SBResultadoSefazOk = botao(PnConsultaChaveAcesso, QStringLiteral("SBResultadoSefazOk"));
    SBResultadoSefazErro = botao(PnConsultaChaveAcesso, QStringLiteral("SBResultadoSefazErro"));
    panel_propriedade = painel(Panel1, QStringLiteral("panel_propriedade"));
    DBEdit32 = edita(panel_propriedade, QStringLiteral("DBEdit32"), QStringLiteral("ID_PROPRIEDADE_RURAL"));
    b_propriedade = botao(panel_propriedade, QStringLiteral("b_propriedade"));
    DBText15 = texto(panel_propriedade, QStringLiteral("DBText15"), QStringLiteral("DESC_PROPRIEDADE_RURAL"));

    // ---- tabs ----
    PageControl1 = Cria<TPageControl>(this, this, QStringLiteral("PageControl1"));
    // Fills what Panel1 leaves; PageControl1Change compares ActivePage against the tab pointers
    // created below.
    PageControl1->Align = alClient;
    PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
    // Tabs are owned by the form and join pc through the PageControl property, so their order on
    // screen is the order of these calls.
    auto aba = [this](TPageControl* pc, const QString& nome, const QString& caption) {
        auto* t = new TTabSheet(this);
        t->SetName(nome);
        t->Caption = caption;
        t->PageControl = pc;
        return t;
    };
    TabSheetDados = aba(PageControl1, QStringLiteral("TabSheetDados"), QStringLiteral("&Dados"));
    TabSheetItens = aba(PageControl1, QStringLiteral("TabSheetItens"), QStringLiteral("I&tens"));
    TabSheetImpostos = aba(PageControl1, QStringLiteral("TabSheetImpostos"), QStringLiteral("Imp&ostos"));
    TabSheetFrete = aba(PageControl1, QStringLiteral("TabSheetFrete"), QStringLiteral("Rateio de Frete"));
    TabSheetCusto = aba(PageControl1, QStringLiteral("TabSheetCusto"), QStringLiteral("Fin&anceiro"));
    TabSheetEquipamento = aba(PageControl1, QStringLiteral("TabSheetEquipamento"), QStringLiteral("Histórico do Bem"));
    TabInvoice = aba(PageControl1, QStringLiteral("TabInvoice"), QStringLiteral("Invoices"));
    tsDocumentosRelacionados =
        aba(PageControl1, QStringLiteral("tsDocumentosRelacionados"), QStringLiteral("Documentos Relacionados"));
    tabAnexos = aba(PageControl1, QStringLiteral("tabAnexos"), QStringLiteral("Anexos"));
    TabSheetConferencia = aba(PageControl1, QStringLiteral("TabSheetConferencia"), QStringLiteral("Conferência"));

    // "&Dados": values, dates, species, series, currency
    PnlDados = painel(TabSheetDados, QStringLiteral("PnlDados"));
    // Top strip of the data tab with currency, species, series, dates and values.
    PnlDados->Align = alTop;
    DBEdit31 = edita(PnlDados, QStringLiteral("DBEdit31"), QStringLiteral("CODIGO_INDICE"));
    b_moeda = botao(PnlDados, QStringLiteral("b_moeda"));
    DBEdit2 = edita(PnlDados, QStringLiteral("DBEdit2"), QStringLiteral("ESPECIE"));
    DBEdit3 = edita(PnlDados, QStringLiteral("DBEdit3"), QStringLiteral("SERIE"));
    DBDateEdit2 = Cria<TcxDBDateEdit>(this, PnlDados, QStringLiteral("DBDateEdit2"));
    DBDateEdit2->TabStop = true;
    DBDateEdit2->DataBinding->DataSource = ds;
    DBDateEdit2->DataBinding->DataField = QStringLiteral("DATA_EMISSAO");
    DBDateEdit1 = Cria<TcxDBDateEdit>(this, PnlDados, QStringLiteral("DBDateEdit1"));
    DBDateEdit1->TabStop = true;
    DBDateEdit1->DataBinding->DataSource = ds;
    DBDateEdit1->DataBinding->DataField = QStringLiteral("DATA_ENTRADA");
    DBEdit7 = edita(PnlDados, QStringLiteral("DBEdit7"), QStringLiteral("TOTAL_PRODUTOS"));
    DBEdit8 = edita(PnlDados, QStringLiteral("DBEdit8"), QStringLiteral("DESCONTOS"));
    DBEdit9 = edita(PnlDados, QStringLiteral("DBEdit9"), QStringLiteral("DESPESAS_ACESSORIAS"));
    DBEdit27 = edita(PnlDados, QStringLiteral("DBEdit27"), QStringLiteral("VALOR_IPI"));
    DBEdit29 = edita(PnlDados, QStringLiteral("DBEdit29"), QStringLiteral("VALOR_SERVICO"));
    DBEdit10 = edita(PnlDados, QStringLiteral("DBEdit10"), QStringLiteral("VALOR_TOTAL"));
    // Leaving any value component recomputes VALOR_TOTAL through Valor_Total; DBEdit10 itself is
    // not in the list, so typing the total directly does not trigger a recalculation.
    for (TDBEdit* e : {DBEdit7, DBEdit8, DBEdit9, DBEdit27, DBEdit29})
        e->OnExit = [this](TObject* s) { Valor_Total(s); };
    Label63 = rotulo(PnlDados, QStringLiteral("Label63"), QStringLiteral("UF Destino"));
    // List and binding are set further down, once Q_UF and DS_UF exist.
    DBLookupComboBox1 = Cria<TDBLookupComboBox>(this, PnlDados, QStringLiteral("DBLookupComboBox1"));
    PnlPeso = painel(TabSheetDados, QStringLiteral("PnlPeso"));
    PnRecepcao = painel(TabSheetDados, QStringLiteral("PnRecepcao"));
    PnlQuantVol = painel(TabSheetDados, QStringLiteral("PnlQuantVol"));
    PnlTransporte = painel(TabSheetDados, QStringLiteral("PnlTransporte"));
    PnlOBjCustoEmpenho = painel(TabSheetDados, QStringLiteral("PnlOBjCustoEmpenho"));
    pnlNotaEnergiaEletrica = painel(TabSheetDados, QStringLiteral("pnlNotaEnergiaEletrica"));
    Panel19 = painel(TabSheetDados, QStringLiteral("Panel19"));
    Panel25 = painel(TabSheetDados, QStringLiteral("Panel25"));
    // Visible only while at least one of its three tabs is visible, as exibePageControlInferior
    // decides.
    PageControl2 = Cria<TPageControl>(this, TabSheetDados, QStringLiteral("PageControl2"));
    tbsTransporte = aba(PageControl2, QStringLiteral("tbsTransporte"), QStringLiteral("Transporte"));
    tbsContabil = aba(PageControl2, QStringLiteral("tbsContabil"), QStringLiteral("Contábil"));
    tbsEnergia = aba(PageControl2, QStringLiteral("tbsEnergia"), QStringLiteral("Energia"));
    LblTransportadora = rotulo(tbsTransporte, QStringLiteral("LblTransportadora"), QStringLiteral("Transportadora"));
    DBEditTransportadora = edita(tbsTransporte, QStringLiteral("DBEditTransportadora"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
    b_transportadora = botao(tbsTransporte, QStringLiteral("b_transportadora"));
    DBTextTransportadora = texto(tbsTransporte, QStringLiteral("DBTextTransportadora"), QStringLiteral("RAZAO_SOCIAL"));
    LblPlaca = rotulo(tbsTransporte, QStringLiteral("LblPlaca"), QStringLiteral("Placa Veículo / UF"));
    DBEditPlaca = edita(tbsTransporte, QStringLiteral("DBEditPlaca"), QStringLiteral("PLACA_VEICULO"));
    DBEditUFPlaca = edita(tbsTransporte, QStringLiteral("DBEditUFPlaca"), QStringLiteral("UF_PLACA"));
    DBEditEspecieVolumes = edita(tbsTransporte, QStringLiteral("DBEditEspecieVolumes"), QStringLiteral("ESPECIE_VOLUMES"));
    Pn_ModalidadeFrete = painel(tbsTransporte, QStringLiteral("Pn_ModalidadeFrete"));
    LblModalidadeFrete = rotulo(tbsTransporte, QStringLiteral("LblModalidadeFrete"), QStringLiteral("Modalidade Frete"));
    // Bound to Q_ModalidadeFrete further down; its key is a string code matched against
    // TIPO_FRETE.
    DBLookupComboBox2 = Cria<TDBLookupComboBox>(this, Pn_ModalidadeFrete, QStringLiteral("DBLookupComboBox2"));
    Pn_ModalidadeTransporte = painel(tbsTransporte, QStringLiteral("Pn_ModalidadeTransporte"));
    LblModalidadeTransporte =
        rotulo(tbsTransporte, QStringLiteral("LblModalidadeTransporte"), QStringLiteral("Modalidade Transporte"));
    DBEdit17 = edita(Pn_ModalidadeTransporte, QStringLiteral("DBEdit17"), QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE"));
    b_modalidade_transporte = botao(Pn_ModalidadeTransporte, QStringLiteral("b_modalidade_transporte"));
    DBTextModalidade = texto(Pn_ModalidadeTransporte, QStringLiteral("DBTextModalidade"), QStringLiteral("DESCRICAO_MODALIDADE_TRANSP"));

    // Order area: each group fills it; of the visible ones the front-most shows.
    Panel2 = painel(TabSheetDados, QStringLiteral("Panel2"));
    // GroupBox4 and gbCartaFrete sit at the bottom; the order groups are client-aligned over one
    // another, and DBEdit28Exit shows only the group that fits the category.
    Panel2->Align = alClient;
    PnlContaCorrente = painel(Panel2, QStringLiteral("PnlContaCorrente"));
    Pnl_FechamentoComissaEntidade = painel(Panel2, QStringLiteral("Pnl_FechamentoComissaEntidade"));
    LblFechamentoComissao = rotulo(Pnl_FechamentoComissaEntidade, QStringLiteral("LblFechamentoComissao"), {});
    GroupBox4 = grupo(Panel2, QStringLiteral("GroupBox4"), QStringLiteral("Observação"));
    GroupBox4->Align = alBottom;
    gbCartaFrete = grupo(Panel2, QStringLiteral("gbCartaFrete"), QStringLiteral("Carta Frete"));
    gbCartaFrete->Align = alBottom;
    grbContratoDespesas = grupo(Panel2, QStringLiteral("grbContratoDespesas"), QStringLiteral("Contrato Despesas"));
    edtContrato = Cria<TEdit>(this, grbContratoDespesas, QStringLiteral("edtContrato"));
    btnContrato = botao(grbContratoDespesas, QStringLiteral("btnContrato"));
    edtParcela = Cria<TEdit>(this, grbContratoDespesas, QStringLiteral("edtParcela"));
    btnParcela = botao(grbContratoDespesas, QStringLiteral("btnParcela"));
    edtDataVencimento = Cria<TEdit>(this, grbContratoDespesas, QStringLiteral("edtDataVencimento"));
    groupOrdemCompraAnimais = grupo(Panel2, QStringLiteral("groupOrdemCompraAnimais"), QStringLiteral("Ordem Compra Animais"));
    btnAdicionaOc = botao(groupOrdemCompraAnimais, QStringLiteral("btnAdicionaOc"));
    btnExcluiOc = botao(groupOrdemCompraAnimais, QStringLiteral("btnExcluiOc"));
    GroupBox1 = grupo(Panel2, QStringLiteral("GroupBox1"), QStringLiteral("Ordem Compra"));
    panel_Solicitante = painel(GroupBox1, QStringLiteral("panel_Solicitante"));
    DBEdit11 = edita(panel_Solicitante, QStringLiteral("DBEdit11"), QStringLiteral("CODIGO_FUNCIONARIO"));
    DBGrid7 = grade(GroupBox1, QStringLiteral("DBGrid7"));
    b_add_ordem = botao(GroupBox1, QStringLiteral("b_add_ordem"), QStringLiteral("Adiciona"));
    b_exclui_ordem = botao(GroupBox1, QStringLiteral("b_exclui_ordem"), QStringLiteral("Exclui"));
    GroupBox6 = grupo(Panel2, QStringLiteral("GroupBox6"), QStringLiteral("Boletim Ocorrência"));
    SpeedButton8 = botao(GroupBox6, QStringLiteral("SpeedButton8"));
    SpeedButton9 = botao(GroupBox6, QStringLiteral("SpeedButton9"));
    GRB_RegraFinanceira = Cria<TRadioGroup>(this, GroupBox6, QStringLiteral("GRB_RegraFinanceira"));
    gbOrdemAbastecimento = grupo(Panel2, QStringLiteral("gbOrdemAbastecimento"), QStringLiteral("Ordem Abastecimento"));
    // These two are aligned here; GroupBox1, GroupBox6 and gbOrdemAbastecimento get the same
    // alignment in FormCreate.
    for (TGroupBox* g : {grbContratoDespesas, groupOrdemCompraAnimais}) g->Align = alClient;
    // The weights group sits at the bottom of the data tab, outside the order area.
    GroupBox2 = grupo(TabSheetDados, QStringLiteral("GroupBox2"), QStringLiteral("Pesos"));
    GroupBox2->Align = alBottom;

    // "I&tens"
    Panel7 = painel(TabSheetItens, QStringLiteral("Panel7"));
    // The search field and text are reset each time the items tab is entered (PageControl1Change).
    cbCampoPesq = Cria<TComboBox>(this, Panel7, QStringLiteral("cbCampoPesq"));
    edtPesq = Cria<TEdit>(this, Panel7, QStringLiteral("edtPesq"));
    DBGrid3 = grade(TabSheetItens, QStringLiteral("DBGrid3"));
    Panel24 = painel(TabSheetItens, QStringLiteral("Panel24"));
    Panel7->Align = alTop;
    Panel24->Align = alBottom;
    DBGrid3->Align = alClient;
    b_add_item = botao(Panel7, QStringLiteral("b_add_item"), QStringLiteral("Adiciona"));
    b_modifica_item = botao(Panel7, QStringLiteral("b_modifica_item"), QStringLiteral("Modifica"));
    b_exclui_item = botao(Panel7, QStringLiteral("b_exclui_item"), QStringLiteral("Exclui"));
    // Its two-line caption is set in FormShow.
    B_SelecionarTodos = botao(Panel7, QStringLiteral("B_SelecionarTodos"));

    // "Imp&ostos"
    GrOutrosImpostos = grupo(TabSheetImpostos, QStringLiteral("GrOutrosImpostos"), QStringLiteral("Outros Impostos"));
    DBGrid5 = grade(GrOutrosImpostos, QStringLiteral("DBGrid5"));
    Panel12 = painel(GrOutrosImpostos, QStringLiteral("Panel12"));
    b_modifica_tributacao = botao(Panel12, QStringLiteral("b_modifica_tributacao"), QStringLiteral("Modifica"));
    b_del_tributacao = botao(Panel12, QStringLiteral("b_del_tributacao"), QStringLiteral("Exclui"));
    // FormShow renames it to "IVA" under the 5860 country setting; DBEdit28Exit shows it only for
    // categories with the tax book or the PIS/COFINS flag.
    GrIcmsIpi = grupo(TabSheetImpostos, QStringLiteral("GrIcmsIpi"), QStringLiteral("ICMS/IPI/PIS/COFINS/ISS"));
    Panel8 = painel(GrIcmsIpi, QStringLiteral("Panel8"));
    // A combo box despite the name; FormShow replays its OnExit when it holds text and the header
    // is being edited.
    Edit1 = Cria<TComboBox>(this, Panel8, QStringLiteral("Edit1"));
    Label32 = rotulo(Panel8, QStringLiteral("Label32"), {});
    DBGrid4 = grade(GrIcmsIpi, QStringLiteral("DBGrid4"));
    Panel13 = painel(GrIcmsIpi, QStringLiteral("Panel13"));
    b_adiciona_tributacao = botao(Panel13, QStringLiteral("b_adiciona_tributacao"), QStringLiteral("Adiciona"));
    b_exclui_tributacao = botao(Panel13, QStringLiteral("b_exclui_tributacao"), QStringLiteral("Exclui"));

    // "Rateio de Frete"
    panelFrete = painel(TabSheetFrete, QStringLiteral("panelFrete"));
    DBGrid6 = grade(TabSheetFrete, QStringLiteral("DBGrid6"));

    // "Fin&anceiro"
    GrCusto = grupo(TabSheetCusto, QStringLiteral("GrCusto"), QStringLiteral("Distribuição Financeira"));
    L_Empenho = rotulo(GrCusto, QStringLiteral("L_Empenho"), QStringLiteral("Empenho"));
    DBGrid8 = grade(GrCusto, QStringLiteral("DBGrid8"));
    Panel16 = painel(GrCusto, QStringLiteral("Panel16"));
    b_ModificaCusto = botao(Panel16, QStringLiteral("b_ModificaCusto"), QStringLiteral("Modifica"));
    b_ExcluiCusto = botao(Panel16, QStringLiteral("b_ExcluiCusto"), QStringLiteral("Exclui"));
    Panel9 = painel(TabSheetCusto, QStringLiteral("Panel9"));
    GrTitulo = grupo(TabSheetCusto, QStringLiteral("GrTitulo"), QStringLiteral("Títulos a Pagar"));
    DBGrid2 = grade(GrTitulo, QStringLiteral("DBGrid2"));
    Panel6 = painel(GrTitulo, QStringLiteral("Panel6"));
    b_adiciona_vencimento = botao(Panel6, QStringLiteral("b_adiciona_vencimento"), QStringLiteral("Adiciona"));
    b_modifica_vencimento = botao(Panel6, QStringLiteral("b_modifica_vencimento"), QStringLiteral("Modifica"));
    b_exclui_vencimento = botao(Panel6, QStringLiteral("b_exclui_vencimento"), QStringLiteral("Exclui"));
    // Context menu of the titles grid; its three items are always enabled and disabled together
    // with the three due-date buttons.
    PopupMenuTitulo = new TPopupMenu(this);
    PopupMenuTitulo->SetName(QStringLiteral("PopupMenuTitulo"));
    Adiciona2 = CriaItem(PopupMenuTitulo, QStringLiteral("Adiciona2"), QStringLiteral("Adiciona"), {}, b_adiciona_vencimento);
    Modifica2 = CriaItem(PopupMenuTitulo, QStringLiteral("Modifica2"), QStringLiteral("Modifica"), {}, b_modifica_vencimento);
    Exclui2 = CriaItem(PopupMenuTitulo, QStringLiteral("Exclui2"), QStringLiteral("Exclui"), {}, b_exclui_vencimento);
    DBGrid2->PopupMenu = PopupMenuTitulo;

    // the other tabs
    DBGrid9 = grade(TabSheetEquipamento, QStringLiteral("DBGrid9"));
    // Created through grade, so it is a TDBGrid like the others.
    cxGrid1 = grade(TabInvoice, QStringLiteral("cxGrid1"));
    Panel22 = painel(tsDocumentosRelacionados, QStringLiteral("Panel22"));
    dbcomboTipo = Cria<TDBLookupComboBox>(this, Panel22, QStringLiteral("dbcomboTipo"));
    dbcomboTipo->DataSource = ds;
    dbcomboTipo->DataField = QStringLiteral("TIPO_DOCUMENTOS_RELACIONADOS");
    // Bound to RATEIO_MANUAL; Panel22 stays enabled in every situation because ativaDesativaTela
    // re-enables it.
    checkRateioManual = Cria<TDBCheckBox>(this, Panel22, QStringLiteral("checkRateioManual"));
    checkRateioManual->DataSource = ds;
    checkRateioManual->DataField = QStringLiteral("RATEIO_MANUAL");
    B_ModificaAnexos = botao(tabAnexos, QStringLiteral("B_ModificaAnexos"), QStringLiteral("Modifica"));
    B_ExcluiAnexos = botao(tabAnexos, QStringLiteral("B_ExcluiAnexos"), QStringLiteral("Exclui"));
    Panel26 = painel(TabSheetConferencia, QStringLiteral("Panel26"));
    Panel26->Align = alTop;
    grpRecepcaoFisica = grupo(TabSheetConferencia, QStringLiteral("grpRecepcaoFisica"), QStringLiteral("Recepção"));
    grpRecepcaoFisica->Align = alBottom;

    // ---- datasets ----
    CriaConjuntosItens();
    CriaConjuntosImpostos();
    CriaConjuntosFinanceiro();
    CriaConjuntosDocumentos();
    CriaConjuntosConferencia();
    CriaConjuntosVinculos();
    CriaConjuntosFreteInvoice();
    // Company parameters, keyed by the header's company on every ReabreParametros. NVL makes a
    // missing XML version read as '3.10', and ModalidadeFrete applies the same default when no row
    // comes back. The dataset groups built just above all exist before DoCreate runs the create
    // handler.
    Q_Parametros = Consulta(this, QStringLiteral("Q_Parametros"),
                            QStringLiteral("SELECT /*PRG #1754*/ P.*, NVL(P.VERSAO_XML_NFE, '3.10') VERSAO_NFE "
                                           "FROM ORVEX_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // SERIE_FORMATADA is null when the model has no series format; when a format exists,
    // SERIE_PADRAO must convert to a number for the row to load. The CODIGO parameter is filled on
    // every open from CODIGO_MODELO_DOCUMENTO.
    Q_EspecieSerie = Consulta(
        this, QStringLiteral("Q_EspecieSerie"),
        QStringLiteral("SELECT /*PRG #1754*/ ESPECIE_PADRAO, SERIE_PADRAO, FORMATO_SERIE, "
                       "CASE WHEN FORMATO_SERIE IS NULL THEN NULL ELSE LTRIM(TO_CHAR(TO_NUMBER(SERIE_PADRAO), FORMATO_SERIE)) END "
                       "SERIE_FORMATADA FROM ORVEX_FIS.MODELO_DOCUMENTO_EFD WHERE CODIGO = :CODIGO"));
    // Callers only Close and Open; this hook supplies the current model code each time.
    Q_EspecieSerie->BeforeOpen = [this](TDataSet* d) { Q_EspecieSerieBeforeOpen(d); };
    // The server function returns the next number for the company and type; DBEdit28Exit passes
    // "NE", "DS" or "NEP".
    Q_NumeroNFe = Consulta(this, QStringLiteral("Q_NumeroNFe"),
                           QStringLiteral("SELECT /*PRG #1754*/ ORVEX_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA,:TIPO_NOTA) "
                                          "NUMERO_NOTA FROM DUAL"));
    // Returns a row only when the category fixes a freight type or a transport modality; with no
    // row, aplicaFreteCategoria leaves both choices free.
    Q_ModalidadeTransporte = Consulta(
        this, QStringLiteral("Q_ModalidadeTransporte"),
        QStringLiteral("SELECT /*PRG #1754*/ C.TIPO_FRETE, C.ID_MODALIDADE_TRANSPORTE, M.CODIGO "
                       "FROM ORVEX_MAT.CATEGORIA_NOTA_ENTRADA C "
                       "LEFT JOIN ORVEX_MAT.MODALIDADE_TRANSPORTE M ON M.ID_MODALIDADE_TRANSPORTE = C.ID_MODALIDADE_TRANSPORTE "
                       "WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA "
                       "AND (C.TIPO_FRETE IS NOT NULL OR C.ID_MODALIDADE_TRANSPORTE IS NOT NULL)"));
    Q_ModalidadeTransporte->BeforeOpen = [this](TDataSet* d) { Q_ModalidadeTransporteBeforeOpen(d); };
    // The first character of the version decides the list. With "3.10", SUBSTR gives 3, below 4,
    // so only codes 0, 1, 2, 3, 4 and 9 appear; with "4.00" every code appears. TO_CHAR gives a
    // string key that matches TIPO_FRETE.
    Q_ModalidadeFrete = Consulta(
        this, QStringLiteral("Q_ModalidadeFrete"),
        QStringLiteral("SELECT /*PRG #1754*/ TO_CHAR(CODIGO_MODALIDADE_FRETE) CODIGO, DESCRICAO "
                       "FROM ORVEX_FIS.MODALIDADE_FRETE_NFE "
                       "WHERE (TO_NUMBER(SUBSTR(:VERSAO, 1, 1)) >= 4 OR CODIGO_MODALIDADE_FRETE IN (0, 1, 2, 3, 4, 9)) "
                       "ORDER BY CODIGO_MODALIDADE_FRETE"));
    DS_ModalidadeFrete = new TDataSource(this);
    DS_ModalidadeFrete->DataSet = Q_ModalidadeFrete;
    DBLookupComboBox2->ListSource = DS_ModalidadeFrete;
    DBLookupComboBox2->KeyField = QStringLiteral("CODIGO");
    DBLookupComboBox2->ListField = QStringLiteral("DESCRICAO");
    DBLookupComboBox2->DataSource = ds;
    DBLookupComboBox2->DataField = QStringLiteral("TIPO_FRETE");
    // The UNION adds a single blank row, so an empty destination state can be picked.
    Q_UF = Consulta(this, QStringLiteral("Q_UF"),
                    QStringLiteral("SELECT /*PRG #1754*/ UF FROM (SELECT UF FROM ORVEX_MAT.ESTADO UNION SELECT ' ' UF FROM DUAL) "
                                   "ORDER BY UF"));
    DS_UF = new TDataSource(this);
    DS_UF->DataSet = Q_UF;
    DBLookupComboBox1->ListSource = DS_UF;
    DBLookupComboBox1->KeyField = QStringLiteral("UF");
    DBLookupComboBox1->ListField = QStringLiteral("UF");
    DBLookupComboBox1->DataSource = ds;
    DBLookupComboBox1->DataField = QStringLiteral("UF_DESTINO");

    // Events are wired before DoCreate so that the OnCreate it fires reaches FormCreate.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
    B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
    // The base editor starts focus on the party code; FormShow sets it again.
    FirstTabField = DBEdit1;
    DoCreate();
}

// ---------------------------------------------------------------- helpers

TDataSet* TF_Nota_Entrada_Detalhe::Cabecalho() const { return DS_Nota_Entrada ? DS_Nota_Entrada->DataSet() : nullptr; }

// False when there is no data source or dataset, so callers can test it before touching the
// header.
bool TF_Nota_Entrada_Detalhe::EmEdicao() const {
    TDataSet* c = Cabecalho();
    return c && (c->State() == dsEdit || c->State() == dsInsert);
}

// True only for a header being inserted, not for one being edited.
bool TF_Nota_Entrada_Detalhe::Emissao() const { return Cabecalho() && Cabecalho()->State() == dsInsert; }

// Campo needs the dataset to exist, and FieldByName raises when the field is absent. The situation
// is a one-letter code; this file treats "F", "C" and "R" as locked, and also tests "V", "D" and
// "A".
QString TF_Nota_Entrada_Detalhe::Situacao() const { return Campo(QStringLiteral("SITUACAO"))->GetAsString(); }

TField* TF_Nota_Entrada_Detalhe::Campo(const QString& nome) const { return Cabecalho()->FieldByName(nome); }

// Skipped while inserting as well, so a new header is never switched to edit mode.
void TF_Nota_Entrada_Detalhe::PoeEmEdicao() {
    if (!EmEdicao()) Cabecalho()->Edit();
}

// A locked edit is greyed with clMenu so it looks read-only.
void TF_Nota_Entrada_Detalhe::LiberaEdit(TDBEdit* e, bool livre) {
    e->Enabled = livre;
    e->Color = livre ? clWindow : clMenu;
}

// The query is closed first so the new company parameter takes effect on the reopen.
void TF_Nota_Entrada_Detalhe::ReabreParametros() {
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = Campo(QStringLiteral("CODIGO_EMPRESA"))->GetAsFloat();
    Q_Parametros->Open();
}

// Parameters are reopened only when inactive, so the version comes from the last company loaded.
// An empty or blank version falls back to "3.10".
void TF_Nota_Entrada_Detalhe::ModalidadeFrete() {
    if (!Q_Parametros->Active()) ReabreParametros();
    Q_ModalidadeFrete->Close();
    QString versao = Q_Parametros->IsEmpty() ? QString() : Q_Parametros->FieldByName(QStringLiteral("VERSAO_NFE"))->GetAsString();
    if (versao.trimmed().isEmpty()) versao = QStringLiteral("3.10");
    Q_ModalidadeFrete->ParamByName(QStringLiteral("VERSAO"))->AsString = versao;
    Q_ModalidadeFrete->Open();
}

void TF_Nota_Entrada_Detalhe::Q_EspecieSerieBeforeOpen(TDataSet*) {
    // Every open reads the header's current model code.
    Q_EspecieSerie->ParamByName(QStringLiteral("CODIGO"))->AsString = Campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO"))->GetAsString();
}

void TF_Nota_Entrada_Detalhe::Q_ModalidadeTransporteBeforeOpen(TDataSet*) {
    // Every open reads the header's current category.
    Q_ModalidadeTransporte->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))->Value =
        Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))->GetAsVariant();
}

// ---------------------------------------------------------------- create, destroy

void TF_Nota_Entrada_Detalhe::FormCreate(TObject* Sender) {
    // The base create runs first. Each sub-form receives this editor, but no owner, which is why
    // FormDestroy frees them by hand.
    TF_DetailGrid2::FormCreate(Sender);
    F_Nota_Entrada_Frete = new TF_Nota_Entrada_Frete(nullptr, this);
    F_Nota_Entrada_Detalhe_Ordem = new TF_Nota_Entrada_Detalhe_Ordem(nullptr, this);
    F_Nota_Entrada_Detalhe_Item = new TF_Nota_Entrada_Detalhe_Item(nullptr, this);
    F_Nota_Entrada_Detalhe_Outra_Tributacao = new TF_Nota_Entrada_Detalhe_Outra_Tributacao(nullptr, this);
    F_Consulta_Divergencia_Detalhe = new TF_Consulta_Divergencia_Detalhe(nullptr, this);
    F_Nota_Entrada_Detalhe_Custo = new TF_Nota_Entrada_Detalhe_Custo(nullptr, this);
    F_Nota_Entrada_Detalhe_Historico_Equipamento = new TF_Nota_Entrada_Detalhe_Historico_Equipamento(nullptr, this);
    F_Nota_Entrada_Detalhe_Tributacao = new TF_Nota_Entrada_Detalhe_Tributacao(nullptr, this);
    F_Nota_Entrada_Detalhe_Documentos = new TF_Nota_Entrada_Detalhe_Documentos(nullptr, this);
    F_Nota_Entrada_Detalhe_Anexos = new TF_Nota_Entrada_Detalhe_Anexos(nullptr, this);
    tamanho_form = 0;
    // A missing Screen counts as width 0. Widths from 780 to 820 place the form at Top 1, Left 11;
    // any other width, 800 excluded and 1024 included, centres it. FormShow maximizes the window
    // anyway.
    const int largura = Screen ? Screen->Width : 0;
    if (largura < 780 || largura > 820) {
        Position = poScreenCenter;
    } else {
        Top = 1;
        Left = 11;
    }
    for (TGroupBox* g : {GroupBox1, GroupBox6, gbOrdemAbastecimento}) g->Align = alClient;
    // The supplier code of the lookup starts at 0 for each editor.
    codigo_fornecedor_pesquisa_lupa = 0;
}

void TF_Nota_Entrada_Detalhe::FormDestroy(TObject*) {
    // The pointer is taken by reference, so each member is reset to null. Later tests such as the
    // item sub-form check in FormShow then see null rather than a freed form.
    auto libera = [](auto*& f) {
        if (f) f->Free();
        f = nullptr;
    };
    libera(F_Nota_Entrada_Frete);
    libera(F_Nota_Entrada_Detalhe_Ordem);
    libera(F_Nota_Entrada_Detalhe_Item);
    libera(F_Nota_Entrada_Detalhe_Outra_Tributacao);
    libera(F_Consulta_Divergencia_Detalhe);
    libera(F_Nota_Entrada_Detalhe_Custo);
    libera(F_Nota_Entrada_Detalhe_Historico_Equipamento);
    libera(F_Nota_Entrada_Detalhe_Tributacao);
    libera(F_Nota_Entrada_Detalhe_Documentos);
    libera(F_Nota_Entrada_Detalhe_Anexos);
}

// ---------------------------------------------------------------- show and close

void TF_Nota_Entrada_Detalhe::FormShow(TObject* Sender) {
    TDataSet* cab = Cabecalho();
    // Held false for the whole of FormShow and set true only on its last line.
    V_Carrega_CPF_CNPJ = false;
    WindowState = wsMaximized;
    v_credito_icms_ativo_permanente = 0;
    nao_gravou_detalhe = false;
    v_larguracoluna = 193;
    // After each commit the reclassification webhook may be sent; deletes are skipped inside.
    OnCommit = [this](bool excluindo) { EnviaReclassificacaoWebhook(excluindo); };
    // These category flags are reset before the base show; the category query below and
    // DBEdit28Exit set them again.
    utiliza_registroc100 = vObrigatorioTituloPagar = vRealizaApontamentoRetornoNotaRemessa = 0;
    FirstTabField = DBEdit1;
    // Despite its name, this keeps the supplier code as a string, read before the base show runs.
    vCGCFornecedorold = Campo(QStringLiteral("CODIGO_FORNECEDOR"))->GetAsString();

    TF_DetailGrid2::FormShow(Sender);

    quebraPeso = utilizaQuantidadeCaixa = vNFE_Produtor_Rural = 0;
    // auxT is 0 for a new header and 1 otherwise. B_GravaClick audits number changes only when it
    // is 1, while the date lock and the access-key panel act only when it is 0.
    auxT = cab->State() == dsInsert ? 0 : 1;
    v_codigo_cliente_old = Campo(QStringLiteral("CODIGO_CLIENTE"))->GetAsFloat();
    v_codigo_fornecedor_old = Campo(QStringLiteral("CODIGO_FORNECEDOR"))->GetAsFloat();
    B_SelecionarTodos->Caption = QStringLiteral("Se&leciona \r\nTudo");

    // A missing or non-numeric setting reads as 0, which disables item generation in
    // PageControl1Change.
    GERAR_ITEM_ENTRADA = RetornaConfiguracao(QStringLiteral("GERAR_ITEM_ENTRADA")).toInt();

    // Parameters are loaded before the detail views and ModalidadeFrete need them.
    ReabreParametros();
    const Variant chave = Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    MostraAnexos();
    MostraOrdens();
    // Titles and items are reopened with the invoice key; habilitaDesabilitaCampos later relies on
    // them being open.
    for (TQuery* q : {Q_Titulo_Pagar, Q_Item_Entrada}) detalhe::Reabre(q, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), chave);
    MostraFreteEnergia();
    MostraImpostos();
    MostraCusto();
    MostraDocumentos();
    MostraInvoices();

    // Only while editing, a typed tax combo replays its exit to refresh Label32; when the combo
    // cannot take focus, the label is cleared instead. Otherwise the label is always cleared.
    if (!Edit1->Text().isEmpty() && cab->State() == dsEdit) {
        if (Edit1->CanFocus() && Edit1->OnExit)
            Edit1->OnExit(Edit1);
        else if (!Edit1->CanFocus())
            Label32->Caption = QString();
    } else {
        Label32->Caption = QString();
    }

    PageControl1->ActivePage = TabSheetDados;

    // Number layout.
    const bool complemento = RetornaConfiguracao(QStringLiteral("VISUALIZA_NUMERO_COMPLEMENTO")).toInt() == 1;
    // With Documento_Nota_Entrada set, the document edit sits at 240 and tab order 3, and the
    // complement at 316 and tab order 4. Without it the complement moves to 240 with tab order 3,
    // and the document edit is hidden.
    DBEdit30->Visible = complemento;
    Label29->Visible = complemento;
    if (RetornaConfiguracao(QStringLiteral("Documento_Nota_Entrada")).toInt() == 1) {
        DBEdit25->Visible = true;
        Label29->Visible = DBEdit30->Visible();
        DBEdit25->Left = 240;
        DBEdit30->Left = 316;
        DBEdit25->TabOrder = 3;
        DBEdit30->TabOrder = 4;
    } else {
        DBEdit25->Visible = false;
        Label29->Visible = false;
        DBEdit30->Left = 240;
        DBEdit25->Left = 316;
        DBEdit25->TabOrder = 4;
        DBEdit30->TabOrder = 3;
    }
    // The accounting tab follows its configuration here; DBEdit28Exit sets it again from the
    // upper-case key.
    tbsContabil->TabVisible = RetornaConfiguracao(QStringLiteral("Utiliza_Objeto_Custo_Entrada")).toInt() == 1;

    // Here v_credito_icms_ativo_permanente is still 0, so titles are blocked only by origin "R".
    // Items and orders are blocked for the same origin.
    const bool origemR = Campo(QStringLiteral("ORIGEM"))->GetAsString() == QLatin1String("R");
    const bool titulos = !origemR && v_credito_icms_ativo_permanente == 0;
    for (TSpeedButton* b : {b_adiciona_vencimento, b_modifica_vencimento, b_exclui_vencimento}) b->Enabled = titulos;
    for (TMenuItem* m : {Adiciona2, Modifica2, Exclui2}) m->Enabled = titulos;
    DBGrid2->Enabled = true;
    GroupBox1->Enabled = !origemR;
    Panel24->Enabled = !origemR;
    b_add_item->Enabled = !origemR;
    b_exclui_item->Enabled = !origemR;
    B_SelecionarTodos->Enabled = !origemR;

    // The category is applied with this form as sender, so the focus is not moved. Field values
    // change only when the header is being edited.
    DBEdit28Exit(this);

    // Category and currency can change only on a new header. Editing an existing one locks them
    // and moves the focus to the number.
    if (cab->State() == dsInsert) {
        LiberaEdit(DBEdit28, true);
        LiberaEdit(DBEdit31, true);
        b_categoria->Enabled = true;
        b_moeda->Enabled = true;
    } else {
        LiberaEdit(DBEdit28, false);
        LiberaEdit(DBEdit31, false);
        b_categoria->Enabled = false;
        b_moeda->Enabled = false;
        if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
    }

    // b_baixar needs situation "V" and a disabled b_reabrir. Closing is allowed in any situation
    // except "C" and "R", and the protocol only in "F".
    const QString sit = Situacao();
    b_baixar->Enabled = sit == QLatin1String("V") && !b_reabrir->Enabled();
    BaixarDivergncias1->Enabled = sit == QLatin1String("V");
    ReabrirDivergncias1->Enabled = false;
    b_conferir_nota->Enabled = sit != QLatin1String("C") && sit != QLatin1String("R");
    btnProtocolo->Enabled = sit == QLatin1String("F");
    Protocolo1->Enabled = sit == QLatin1String("F");

    // Kept only for an existing header; B_GravaClick audits the save when the number differs.
    if (cab->State() == dsEdit) numero_antigo = Campo(QStringLiteral("NOTA_ENTRADA"))->GetAsFloat();

    // On a new header the cost group shows whenever the cut-off setting exists, and the due-date
    // buttons are then disabled. On an existing header it shows only when the entry date is on or
    // after the cut-off, so a cut-off later than the entry hides it.
    const Variant dataCusto = RetornaConfiguracao(QStringLiteral("Data_Sistema_Custo_NE"));
    if (cab->State() == dsInsert) {
        GrCusto->Visible = !VarIsNull(dataCusto);
        if (GrCusto->Visible()) {
            DBGrid2->Enabled = true;
            for (TSpeedButton* b : {b_adiciona_vencimento, b_modifica_vencimento, b_exclui_vencimento}) b->Enabled = false;
            for (TMenuItem* m : {Adiciona2, Modifica2, Exclui2}) m->Enabled = false;
        }
    } else {
        TField* entrada = Campo(QStringLiteral("DATA_ENTRADA"));
        GrCusto->Visible = !VarIsNull(dataCusto) && !entrada->IsNull() && VarToDateTime(dataCusto) <= entrada->GetAsDateTime();
    }

    // Panel9 needs the unified chart and a hidden items tab.
    plano_contas_unificado = RetornaConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    Panel9->Visible = plano_contas_unificado == 1 && !TabSheetItens->TabVisible();
    L_Empenho->Caption = plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho");
    // The column changes are made only when the grid has persistent columns and at least six of
    // them, since columns 1, 4 and 5 are indexed directly.
    if (DBGrid8->Columns.Persistent() && DBGrid8->Columns.Count() >= 6) {
        DBGrid8->Columns.Items(1)->Title.Caption = L_Empenho->Caption();
        // With one chart the commitment is the account: its own columns go.
        DBGrid8->Columns.Items(4)->Visible = plano_contas_unificado != 1;
        DBGrid8->Columns.Items(5)->Visible = plano_contas_unificado != 1;
    }

    // Category flags of the invoice's category.
    {
        // When the category has no row, the flags keep the values reset above. A null
        // OBRIGATORIO_ORDEM_COMPRA makes the order mandatory (1).
        auto q = NovaConsulta(QStringLiteral(
            "SELECT /*PRG #1754*/ OBRIGATORIO_ORDEM_COMPRA, CONTRATO_DESPESA, VALIDA_COMISSAO, VALIDA_COMISSAO_COMPRA, "
            "VALIDA_FECHAMENTO_FRETE_COMPRA, SOLICITAR_BOLETIM_OCORRENCIA, EXIGE_ORDEM_ABASTECIMENTO, EFD_REGISTROC100, "
            "OBRIGATORIO_TITULO_PAGAR, REALIZAR_APONTAMENTO_RET_REM FROM ORVEX_MAT.CATEGORIA_NOTA_ENTRADA "
            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"));
        q->ParamByName(QStringLiteral("CATEGORIA"))->Value = Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))->GetAsVariant();
        q->Open();
        if (!q->IsEmpty()) {
            TField* oc = q->FieldByName(QStringLiteral("OBRIGATORIO_ORDEM_COMPRA"));
            obriga_ordem_compra = oc->IsNull() ? 1 : oc->GetAsInteger();
            contrato_despesa = Int(q.get(), "CONTRATO_DESPESA");
            valida_comissao = Int(q.get(), "VALIDA_COMISSAO") == 1;
            valida_comissao_compra = Int(q.get(), "VALIDA_COMISSAO_COMPRA") == 1;
            valida_fechamento_frete_compra = Int(q.get(), "VALIDA_FECHAMENTO_FRETE_COMPRA") == 1;
            solicita_boletim_ocorrencia = Int(q.get(), "SOLICITAR_BOLETIM_OCORRENCIA");
            exige_ordem_abastecimento = Int(q.get(), "EXIGE_ORDEM_ABASTECIMENTO");
            utiliza_registroc100 = Int(q.get(), "EFD_REGISTROC100");
            vObrigatorioTituloPagar = Int(q.get(), "OBRIGATORIO_TITULO_PAGAR");
            vRealizaApontamentoRetornoNotaRemessa = Int(q.get(), "REALIZAR_APONTAMENTO_RET_REM");
        }
    }
    // The report buttons work only while editing, and only for categories that ask for the report.
    SpeedButton8->Enabled = cab->State() == dsEdit && solicita_boletim_ocorrencia == 1;
    SpeedButton9->Enabled = SpeedButton8->Enabled();
    if (tbsTransporte->TabVisible()) {
        // Plates only for the modalities that carry one; no modality shows them.
        const Variant modalidade = Campo(QStringLiteral("ID_MODALIDADE_TRANSPORTE"))->GetAsVariant();
        // With no modality the plate fields show; otherwise they show only when the modality's
        // UTILIZA_PLACA is 1.
        const bool placa = VarIsNull(modalidade) ||
                           VarToInt(BuscaValorTabela(QStringLiteral("ORVEX_MAT.MODALIDADE_TRANSPORTE"),
                                                     QStringLiteral("UTILIZA_PLACA"),
                                                     QStringLiteral("ID_MODALIDADE_TRANSPORTE"), QString(), modalidade)) == 1;
        for (TControl* x : std::initializer_list<TControl*>{LblPlaca, DBEditPlaca, DBEditUFPlaca}) x->Visible = placa;
    }
    // Runs after the category query so the panels use the flags just read.
    exibePaineisCategoria();
    MostraVinculos();
    valida_ordem_compra_animais = true;
    // On an existing header the category edit is disabled and cannot take focus, so the focus set
    // on DBEdit4 above stays.
    if (DBEdit28->CanFocus()) DBEdit28->SetFocus();

    // The old and new copies start equal; both hold the header's values as shown.
    new_despesas_acessorias = old_despesas_acessorias = Campo(QStringLiteral("DESPESAS_ACESSORIAS"))->GetAsFloat();
    new_total_produtos = old_total_produtos = Campo(QStringLiteral("TOTAL_PRODUTOS"))->GetAsFloat();
    new_descontos = old_descontos = Campo(QStringLiteral("DESCONTOS"))->GetAsFloat();
    // Called only when FormCreate has created the item sub-form and it has not been freed.
    if (F_Nota_Entrada_Detalhe_Item) F_Nota_Entrada_Detalhe_Item->configurarCampoDesconto(QStringLiteral("N"), 0, 0);

    // Under country setting 5860 the stamp panel shows and the tax group is labelled "IVA".
    const bool paraguai = RetornaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860;
    PnlControleTimbrado->Visible = paraguai;
    GrIcmsIpi->Caption = paraguai ? QStringLiteral("IVA") : QStringLiteral("ICMS/IPI/PIS/COFINS/ISS");
    if (TField* tipo = cab->FindField(QStringLiteral("TIPO_ENTIDADE")); tipo && tipo->GetAsString() == QLatin1String("E")) {
        // A foreign party's numbers follow no local mask.
        TField* numero = Campo(QStringLiteral("NOTA_ENTRADA"));
        // Clearing both the display format and the edit mask lets the number be typed freely.
        numero->DisplayFormat = QString();
        numero->EditMask = QString();
    }

    // Referenced notes and the freight letter are reloaded before the lock routines run, so those
    // routines see current data.
    ReabreNotasReferenciadas();
    MostraCartaFrete();

    // habilitaDesabilitaCampos runs before ativaDesativaTela; the situation lock is then applied,
    // and "F", "C" and "R" keep the screen read-only.
    verificaWorkflow();
    habilitaDesabilitaCampos();
    ativaDesativaTela(sit != QLatin1String("F") && sit != QLatin1String("C") && sit != QLatin1String("R"));
    exibePageControlInferior();
    // The reopen reads the current model through Q_EspecieSerieBeforeOpen.
    Q_EspecieSerie->Close();
    Q_EspecieSerie->Open();
    Panel24->Caption = QString();
    aplicaRegraFinanceira();

    // These snapshots let aplicaFreteCategoria tell whether the category or model changed after
    // the screen opened; they are taken after DBEdit28Exit, which also stores the category.
    v_codigo_modelo_documento_old = Campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO"))->GetAsString();
    v_sequencial_categoria_entrada_old = Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))->GetAsFloat();
    ErroChaveAcessoSefaz = QStringLiteral("N");
    // The access-key query state is reset; the query buttons start disabled and both result glyphs
    // start hidden.
    v_ChaveAcessoNfe.clear();
    SincronizaTecnoSpeed = 0;
    SBResultadoSefazOk->Visible = false;
    SBResultadoSefazErro->Visible = false;
    SBSinconizaSEFAZ->Enabled = false;
    SBConsultaSEFAZ->Enabled = false;
    // Runs after DBEdit28Exit, since it reads the Enabled state that ExibeChaveAcesso set on the
    // key edit.
    AtualizaPainelConsultaSefaz();
    V_Carrega_CPF_CNPJ = true;
}

void TF_Nota_Entrada_Detalhe::FormClose(TObject* Sender, TCloseAction& Action) {
    TDataSet* cab = Cabecalho();
    // Only with the invoices tab visible and a loaded invoice total: a total that differs from
    // VALOR_TOTAL asks for confirmation, and "No" stops the close through Abort.
    if (TabInvoice->TabVisible() && !VarIsNull(valor_total_invoice) &&
        VarToFloat(valor_total_invoice) != Campo(QStringLiteral("VALOR_TOTAL"))->GetAsFloat()) {
        if (MessageDlg(QStringLiteral("A soma das despesas por Invoices deverá ser igual ao Valor total da Nota! Deseja continuar?"),
                       mtConfirmation, mbYesNo) != mrYes)
            Abort();
    }
    // Pending divergences block the exit only when the register's v_AprovacaoTituloPagar is 0. A
    // refusal sets caNone, puts the header back in edit and returns before the base close runs.
    if (F_Nota_Entrada && F_Nota_Entrada->v_AprovacaoTituloPagar == 0 && Situacao() == QLatin1String("D")) {
        if (MessageDlg(QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"), mtConfirmation,
                       mbYesNo) != mrYes) {
            Action = caNone;
            PoeEmEdicao();
            return;
        }
    }
    // After the base close the items are closed, the check-in is released and the key timer stops.
    TF_DetailGrid2::FormClose(Sender, Action);
    Q_Item_Entrada->Close();
    FechaConferencia();
    TimerSefaz->Enabled = false;
    // When the close goes on, any pending change to MainTable is cancelled, then MainTable is
    // closed and reopened to reload it.
    if (Action != caNone && MainTable) {
        if (MainTable->State() == dsEdit || MainTable->State() == dsInsert) MainTable->Cancel();
        MainTable->Close();
        MainTable->Open();
    }
    (void)cab;
}

// ---------------------------------------------------------------- screen state

void TF_Nota_Entrada_Detalhe::ativaDesativaTela(bool editavel) {
    // The close button and its menu item switch to "Reopen" whenever the screen is read-only.
    b_conferir_nota->Caption = editavel ? QStringLiteral("&Fechar Nota") : QStringLiteral("&Reabrir Nota");
    FecharNota1->Caption = editavel ? QStringLiteral("Fechar Nota") : QStringLiteral("Reabrir Nota");
    // The header and the editable grids and panels of each tab follow editavel.
    for (TWinControl* c : std::initializer_list<TWinControl*>{Panel1, TabSheetDados, Panel7, GroupBox2, DBGrid3, Panel8, DBGrid4,
                                                              Panel13, DBGrid5, Panel12, DBGrid6, panelFrete, Panel9, Panel16,
                                                              Panel6, DBGrid8, DBGrid2})
        HabilitaControles(c, editavel);
    cbCampoPesq->Enabled = editavel;
    b_del_tributacao->Enabled = editavel;
    Edit1->Enabled = editavel;
    // On an ICMS fixed-asset credit category, titles stay locked even on an editable screen.
    if (editavel && v_credito_icms_ativo_permanente == 1) {
        for (TSpeedButton* b : {b_adiciona_vencimento, b_modifica_vencimento, b_exclui_vencimento}) b->Enabled = false;
        for (TMenuItem* m : {Adiciona2, Modifica2, Exclui2}) m->Enabled = false;
    }
    for (TWinControl* c : std::initializer_list<TWinControl*>{TabSheetConferencia, TabSheetEquipamento, TabInvoice, Panel26})
        HabilitaControles(c, editavel);
    const QString sit = Situacao();
    const Variant categoria = Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))->GetAsVariant();
    // The documents tab may be edited only when the category allows manual typing; with no
    // category or in situation "F" its state is left as it was.
    if (!VarIsNull(categoria) && sit != QLatin1String("F")) {
        const int manual = VarToInt(BuscaValorTabela(QStringLiteral("ORVEX_MAT.CATEGORIA_NOTA_ENTRADA"),
                                                     QStringLiteral("PERMITIR_DIGITACAO_MANUAL"),
                                                     QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QString(), categoria));
        HabilitaControles(tsDocumentosRelacionados, manual == 1);
    }
    // Panel22, the related-document type and manual apportionment, stays enabled in every case.
    Panel1->Enabled = editavel;
    HabilitaControles(Panel22, true);
    // On a read-only screen the modify buttons of items, cost and (without the ICMS credit) due
    // dates stay enabled.
    if (!editavel) {
        b_modifica_item->Enabled = true;
        b_ModificaCusto->Enabled = true;
        if (v_credito_icms_ativo_permanente == 0) b_modifica_vencimento->Enabled = true;
    }
    b_baixar->Enabled = sit == QLatin1String("V") && !b_reabrir->Enabled();
    BaixarDivergncias1->Enabled = sit == QLatin1String("V");
    ReabrirDivergncias1->Enabled = false;
    btnProtocolo->Enabled = sit == QLatin1String("F");
    Protocolo1->Enabled = sit == QLatin1String("F");
    // The contract fields open only in situations "A" and "D".
    const bool contrato = sit == QLatin1String("A") || sit == QLatin1String("D");
    TelaOutraTributacao();
    for (TControl* c : std::initializer_list<TControl*>{edtContrato, btnContrato, edtParcela, btnParcela, edtDataVencimento})
        c->Enabled = contrato;
    // An imported invoice locks the header panels and item entry. Its IPI value stays editable
    // except in "C", "F" and "R", and new orders are blocked while the animal-order group is
    // enabled.
    if (Campo(QStringLiteral("IMPORTADA"))->GetAsInteger() != 1) {
        if (contrato) b_add_ordem->Enabled = true;
    } else {
        for (TWinControl* c : std::initializer_list<TWinControl*>{panel_propriedade, Panel25, Panel19, PnlControleTimbrado, PnlDados,
                                                                  PnlTransporte, PnlOBjCustoEmpenho, PnlQuantVol, PnlPeso,
                                                                  pnlNotaEnergiaEletrica, PnRecepcao, PnlContaCorrente})
            HabilitaControles(c, false);
        b_add_item->Enabled = false;
        if (sit != QLatin1String("C") && sit != QLatin1String("F") && sit != QLatin1String("R")) {
            DBEdit27->Enabled = true;
            DBEdit27->ReadOnly = false;
        }
        b_add_ordem->Enabled = false;
        groupOrdemCompraAnimais->Enabled = true;
    }
    // The animal-order buttons follow the group's Enabled state.
    btnAdicionaOc->Enabled = groupOrdemCompraAnimais->Enabled();
    btnExcluiOc->Enabled = groupOrdemCompraAnimais->Enabled();
    aplicaRegraFinanceira();
    // Enabling the cost panel must not free the delete of an automatic line.
    if (editavel) BotaoExcluiCusto();
}

void TF_Nota_Entrada_Detalhe::habilitaDesabilitaCampos() {
    const Variant chave = Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    // Only inactive queries are opened with the key, so a query that is already open is not
    // refreshed here.
    for (TQuery* q : {Q_Item_Entrada, Q_Titulo_Pagar}) {
        if (q->Active()) continue;
        q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = chave;
        q->Open();
    }
    // Once items or titles exist, the identity fields (party, document, currency, species, series
    // and dates) are locked. For example, one title with no items still locks them.
    const bool tem = !Q_Item_Entrada->IsEmpty() || !Q_Titulo_Pagar->IsEmpty();
    // The number also needs the category edit to be enabled, which is true only on a new header.
    DBEdit4->Enabled = !tem && DBEdit28->Enabled();
    for (TDBEdit* e : {DBEdit25, DBEdit30, DBEdit1, DBEdtCNPJPessoa, DBEdit31, DBEdit2, DBEdit3}) e->Enabled = !tem;
    for (TcxDBDateEdit* d : {DBDateEdit1, DBDateEdit2}) {
        d->Enabled = !tem;
        d->Properties().ReadOnly = tem;
    }
}

void TF_Nota_Entrada_Detalhe::exibePageControlInferior() {
    // Hides the lower tab control when all three of its tabs are hidden.
    PageControl2->Visible = tbsTransporte->TabVisible() || tbsContabil->TabVisible() || tbsEnergia->TabVisible();
}

void TF_Nota_Entrada_Detalhe::PageControl1Change(TObject*) {
    TTabSheet* aba = PageControl1->ActivePage;
    const QString sit = Situacao();
    const Variant chave = Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    // Referenced notes are reloaded on every tab change.
    ReabreNotasReferenciadas();
    if (aba == TabSheetImpostos && GrIcmsIpi->Visible()) TrocaAbaImpostos();
    if (aba == TabSheetItens) {
        detalhe::Reabre(Q_Item_Entrada, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), chave);
        // An empty item list with GERAR_ITEM_ENTRADA at 1 triggers generation from the orders. The
        // header is saved first unless in situation "F", then the items are reopened.
        if (Q_Item_Entrada->IsEmpty() && GERAR_ITEM_ENTRADA == 1) {
            if (sit != QLatin1String("F")) GravaCabecalhoParaLinha();
            GeraItensDasOrdens();
            Q_Item_Entrada->Close();
            Q_Item_Entrada->Open();
        }
        if (cbCampoPesq->Items.Count() > 0) cbCampoPesq->ItemIndex = 0;
        edtPesq->Text = QString();
        if (TabSheetItens->Enabled() && edtPesq->CanFocus()) edtPesq->SetFocus();
        // Column 3 shows only for categories that post the return of a remittance, and only with
        // more than three persistent columns.
        if (DBGrid3->Columns.Persistent() && DBGrid3->Columns.Count() > 3)
            DBGrid3->Columns->Items(3)->Visible = vRealizaApontamentoRetornoNotaRemessa == 1;
    }
    if (aba == TabSheetDados) habilitaDesabilitaCampos();
    GradeRecepcao();
    if (aba == TabSheetConferencia) TrocaAbaConferencia();
    if (aba == TabSheetEquipamento) TrocaAbaEquipamento();
    // Entering the financial tab saves the header unless in "F", then re-evaluates the cost
    // cut-off as FormShow does.
    if (aba == TabSheetCusto) {
        if (sit != QLatin1String("F")) GravaCabecalhoParaLinha();
        const Variant dataCusto = RetornaConfiguracao(QStringLiteral("Data_Sistema_Custo_NE"));
        TField* entrada = Campo(QStringLiteral("DATA_ENTRADA"));
        GrCusto->Visible = !VarIsNull(dataCusto) && !entrada->IsNull() && VarToDateTime(dataCusto) <= entrada->GetAsDateTime();
        TrocaAbaFinanceiro();
    }
    BotoesTributacao();
    // On a new header, once titles exist, the entry date is locked. The test is on the data tab's
    // visibility, not on which tab is active.
    if (TabSheetDados->TabVisible() && auxT == 0) {
        const bool titulos = Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty();
        DBDateEdit1->Enabled = !titulos;
        DBDateEdit1->Properties().ReadOnly = titulos;
    }
    if (aba == TabSheetImpostos) ReabreOutraTributacao();
    // The situation lock runs after the tab's own handling, and Panel13 is then hidden again.
    ativaDesativaTela(sit != QLatin1String("F") && sit != QLatin1String("C") && sit != QLatin1String("R"));
    Panel13->Visible = false;
    if (aba == TabSheetCusto) TrocaAbaTitulos();
    if (aba == tsDocumentosRelacionados) TrocaAbaDocumentos();
    if (aba == tabAnexos && sit != QLatin1String("F") && sit != QLatin1String("C") && sit != QLatin1String("R"))
        TrocaAbaAnexos();
    verificaWorkflow();
}

// Generates the invoice's items from its linked orders, in a block of its own.
void TF_Nota_Entrada_Detalhe::GeraItensDasOrdens() {
    // The block commits on its own, so the generated items persist apart from the editor's save.
    // The header must already be stored, which is why PageControl1Change calls
    // GravaCabecalhoParaLinha first.
    auto q = NovaConsulta(QStringLiteral("BEGIN orvex_mat.pkg_item_entrada.gera_item_entrada(:sequencial_nota); COMMIT; END;"));
    q->ParamByName(QStringLiteral("sequencial_nota"))->Value = Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    q->ExecSQL();
}

// Stores the header so child rows can reference its key, then puts it back in edit so the screen
// stays editable after the post.
void TF_Nota_Entrada_Detalhe::GravaCabecalhoParaLinha() {
    PoeEmEdicao();
    Grava();
    PoeEmEdicao();
}

// ---------------------------------------------------------------- entry category

namespace {
// Appended after a WHERE: active categories, either without user permission or with the current
// database USER listed for the category.
const char* const kCategoriaPermitida =
    " AND C.ATIVA = 1 AND (NVL(C.UTILIZA_PERMISSAO_USUARIO, 0) = 0 OR (C.UTILIZA_PERMISSAO_USUARIO = 1 AND EXISTS "
    "(SELECT 1 FROM ORVEX_MAT.CATEGORIA_ENTRADA_USUARIO U WHERE U.SEQUENCIAL_CATEGORIA_ENTRADA = "
    "C.SEQUENCIAL_CATEGORIA_ENTRADA AND U.USUARIO = USER)))";
}

void TF_Nota_Entrada_Detalhe::DBEdit28KeyDown(TObject*, Word& Key, TShiftState) {
    // F3 opens the lookup only while the category button is enabled, which means only on a new
    // header.
    if (Key == VK_F3 && b_categoria->Enabled()) b_categoria->Click();
}

void TF_Nota_Entrada_Detalhe::b_categoriaClick(TObject*) {
    // The requester, and NOME when present, are cleared before the choice; they stay cleared even
    // when the lookup is cancelled or the edit cannot take focus.
    PoeEmEdicao();
    Campo(QStringLiteral("CODIGO_FUNCIONARIO"))->Clear();
    if (TField* nome = Cabecalho()->FindField(QStringLiteral("NOME"))) nome->Clear();
    if (!DBEdit28->CanFocus()) return;
    DBEdit28->SetFocus();
    F_PesquisaGlobal->Query->SQL->SetText(
        QStringLiteral("SELECT /*PRG #1754*/ C.DESCRICAO \"Descrição\", C.SEQUENCIAL_CATEGORIA_ENTRADA \"Código\" "
                       "FROM ORVEX_MAT.CATEGORIA_NOTA_ENTRADA C WHERE 1 = 1") +
        QString::fromLatin1(kCategoriaPermitida));
    // Column 2 ("Código") is the value returned. A null result means the lookup was cancelled and
    // the category is left unchanged.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const Variant escolhida = F_PesquisaGlobal->Open();
    if (VarIsNull(escolhida)) return;
    Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))->AsVariant = escolhida;
    // Applied with the button as sender, so DBEdit28Exit does not move the focus.
    DBEdit28Exit(b_categoria);
}

void TF_Nota_Entrada_Detalhe::DBEdit28Exit(TObject* Sender) {
    // Moving the focus on from inside the exit leaves the field again.
    if (aplicandoCategoria_) return;
    // The guard is reset by Fim's destructor, including when an exception leaves the method.
    aplicandoCategoria_ = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{aplicandoCategoria_};
    TDataSet* cab = Cabecalho();
    TField* categoria = Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
    // Every category query binds the header's current category to :CATEGORIA.
    auto le = [&](const QString& sql) {
        auto q = NovaConsulta(sql);
        q->ParamByName(QStringLiteral("CATEGORIA"))->Value = categoria->GetAsVariant();
        q->Open();
        return q;
    };
    {
        // These three flags are read even on a read-only header; all that follows needs the header
        // in edit or insert.
        auto q = le(QStringLiteral("SELECT /*PRG #1754*/ IMPRIME_NOTA_DEVOLUCAO, NOTA_TRANSFERENCIA_ICMS, NFE_ESTORNO "
                                   "FROM ORVEX_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"));
        if (!q->IsEmpty()) {
            v_atualiza_boletim = Int(q.get(), "IMPRIME_NOTA_DEVOLUCAO") == 0;
            NFE_transferenciaICMS = Int(q.get(), "NOTA_TRANSFERENCIA_ICMS");
            NFeEstorno = Int(q.get(), "NFE_ESTORNO");
        }
    }
    if (!EmEdicao()) return;
    const bool insere = cab->State() == dsInsert;
    // Hidden here and shown again near the end when the category relates documents.
    tsDocumentosRelacionados->TabVisible = false;

    // The name and complement flag are refreshed only on a new header or when the category differs
    // from its stored value. A category outside the permitted set yields an empty name and a
    // cleared origin.
    if (insere || categoria->GetAsVariant() != categoria->OldValue()) {
        auto q = le(QStringLiteral("SELECT /*PRG #1754*/ C.DESCRICAO, C.NOTA_COMPLEMENTO FROM ORVEX_MAT.CATEGORIA_NOTA_ENTRADA C "
                                   "WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA") +
                    QString::fromLatin1(kCategoriaPermitida));
        if (!q->IsEmpty()) {
            Campo(QStringLiteral("NOME_CATEGORIA"))->AsString = q->FieldByName(QStringLiteral("DESCRICAO"))->GetAsString();
            // Only the flag of the category: the origin number itself is typed.
            if (q->FieldByName(QStringLiteral("NOTA_COMPLEMENTO"))->GetAsInteger() != 1)
                Campo(QStringLiteral("NOTA_COMPLEMENTO"))->Clear();
        } else {
            Campo(QStringLiteral("NOME_CATEGORIA"))->AsString = QString();
            Campo(QStringLiteral("NOTA_COMPLEMENTO"))->Clear();
        }
    }

    // The full category row with its document model; the model series is formatted the same way as
    // in Q_EspecieSerie.
    auto cat = le(QStringLiteral(
        "SELECT /*PRG #1754*/ C.*, M.CODIGO CODIGO_MODELO, M.DESCRICAO DESCRICAO_MODELO, "
        "CASE WHEN M.FORMATO_SERIE IS NULL THEN M.SERIE_PADRAO "
        "ELSE LTRIM(TO_CHAR(TO_NUMBER(M.SERIE_PADRAO), M.FORMATO_SERIE)) END "
        "SERIE_PADRAO_MODELO FROM ORVEX_MAT.CATEGORIA_NOTA_ENTRADA C "
        "LEFT JOIN ORVEX_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD "
        "WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"));
    TQuery* c = cat.get();
    // The auxiliary quantity counts only under the register's METODO_M calculation and otherwise
    // stays 0.
    vInformarQtdeAuxMovEstoque = 0;
    if (!c->IsEmpty()) {
        if (F_Nota_Entrada && F_Nota_Entrada->vCalculoFaturamento == QLatin1String("METODO_M"))
            vInformarQtdeAuxMovEstoque = Int(c, "INFORMAR_QTDE_AUX_MOV_ESTOQUE");
        vNFE_Produtor_Rural = Int(c, "NFE_PRODUTOR_RURAL");
        utiliza_registroc100 = Int(c, "EFD_REGISTROC100");
        vObrigatorioTituloPagar = Int(c, "OBRIGATORIO_TITULO_PAGAR");
        vRealizaApontamentoRetornoNotaRemessa = Int(c, "REALIZAR_APONTAMENTO_RET_REM");
        utilizaQuantidadeCaixa = Int(c, "UTILIZA_QUANTIDADE_CAIXA");
        valida_comissao = Int(c, "VALIDA_COMISSAO") == 1;
        valida_comissao_compra = Int(c, "VALIDA_COMISSAO_COMPRA") == 1;
        valida_fechamento_frete_compra = Int(c, "VALIDA_FECHAMENTO_FRETE_COMPRA") == 1;
        SetsolicitarBoletimOcorrencia(Int(c, "SOLICITAR_BOLETIM_OCORRENCIA"));
        const int imprime = Int(c, "IMPRIME_NOTA_DEVOLUCAO");
        const int devolucao = Int(c, "DEVOLUCAO");
        const int frete = Int(c, "FRETE");
        // Freight, CIAP and maintenance flags, along with the model below, are copied only on
        // insert, so an existing header keeps its stored values.
        if (insere) {
            Campo(QStringLiteral("EH_FRETE"))->AsInteger = frete;
            Campo(QStringLiteral("CREDITO_CIAP"))->AsInteger = Int(c, "CREDITO_CIAP");
            Campo(QStringLiteral("EXIGE_OS_MNT_APLICACAO_DIRETA"))->AsInteger = Int(c, "EXIGE_OS_MNT_APLICACAO_DIRETA");
        }
        // The print flag follows the category on every pass.
        Campo(QStringLiteral("IMPRIME_NOTA"))->AsInteger = imprime;
        if (insere) {
            Campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO"))->AsVariant = c->FieldByName(QStringLiteral("CODIGO_MODELO"))->GetAsVariant();
            Campo(QStringLiteral("DESCRICAO_MODELO_DOCUMENTO"))->AsVariant =
                c->FieldByName(QStringLiteral("DESCRICAO_MODELO"))->GetAsVariant();
            Campo(QStringLiteral("ID_MODELO_DOCUMENTO_EFD"))->AsVariant =
                c->FieldByName(QStringLiteral("ID_MODELO_DOCUMENTO_EFD"))->GetAsVariant();
            Campo(QStringLiteral("SERIE"))->AsVariant = c->FieldByName(QStringLiteral("SERIE_PADRAO_MODELO"))->GetAsVariant();
            v_codigo_modelo_documento_old = Campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO"))->GetAsString();
        }
        // Runs after IMPRIME_NOTA and the model are set, because it reads both.
        ExibeChaveAcesso();
        v_credito_icms_ativo_permanente = Int(c, "CREDITO_ICMS_ATIVO_PERMANENTE");
        // Producer-rural species and series come from the company parameters and overwrite the
        // model's values; nothing is changed when there is no parameter row.
        auto produtorRural = [this] {
            ReabreParametros();
            if (Q_Parametros->IsEmpty()) return;
            Campo(QStringLiteral("ESPECIE"))->AsVariant = Q_Parametros->FieldByName(QStringLiteral("ESPECIE_NFE_ENT_PRODUTOR_RURAL"))->GetAsVariant();
            Campo(QStringLiteral("SERIE"))->AsVariant = Q_Parametros->FieldByName(QStringLiteral("SERIE_NFE_ENT_PRODUTOR_RURAL"))->GetAsVariant();
        };
        if (vNFE_Produtor_Rural == 1) produtorRural();

        // Values.
        const bool semValores = v_credito_icms_ativo_permanente == 1;
        // An ICMS fixed-asset credit category zeroes every value, locks the value edits and blocks
        // the due dates; any other category unlocks them.
        if (semValores) {
            for (const char* f : {"TOTAL_PRODUTOS", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_SERVICO", "VALOR_TOTAL"})
                Campo(QString::fromLatin1(f))->AsFloat = 0;
        }
        for (TDBEdit* e : {DBEdit7, DBEdit8, DBEdit9, DBEdit29, DBEdit10}) LiberaEdit(e, !semValores);
        for (TSpeedButton* b : {b_adiciona_vencimento, b_modifica_vencimento, b_exclui_vencimento}) b->Enabled = !semValores;
        for (TMenuItem* m : {Adiciona2, Modifica2, Exclui2}) m->Enabled = !semValores;
        DBGrid2->Enabled = true;

        PnRecepcao->Visible = Int(c, "SOLICITA_NUMERO_RECEPCAO") == 1;
        Estoque = Int(c, "ESTOQUE");
        // The freight apportionment tab is hidden by every category pass.
        TabSheetFrete->TabVisible = false;

        // A freight category shows Panel9 and the destination state list. Any other category
        // closes the list and clears UF_DESTINO.
        if (frete == 1) {
            Panel9->Visible = true;
            Label63->Visible = true;
            DBLookupComboBox1->Visible = true;
            Q_UF->Close();
            Q_UF->Open();
        } else {
            Label63->Visible = false;
            DBLookupComboBox1->Visible = false;
            Q_UF->Close();
            Campo(QStringLiteral("UF_DESTINO"))->Clear();
        }

        // The taxes tab hides only when both the book and debit flags are 0. For example, book 0
        // and debit 1 shows the tab with other taxes only, unless INCLUIR_ESC_PIS_COFINS adds
        // ICMS/IPI.
        const int livro = Int(c, "LIVRO_FISCAL"), debito = Int(c, "CONTA_DEBITO");
        TabSheetImpostos->TabVisible = !(livro == 0 && debito == 0);
        if (TabSheetImpostos->TabVisible()) {
            GrIcmsIpi->Visible = livro == 1 || Int(c, "INCLUIR_ESC_PIS_COFINS") == 1;
            GrOutrosImpostos->Visible = debito == 1;
        }
        TabSheetEquipamento->TabVisible = Int(c, "INFORMAR_EQUIPAMENTO_ITEM") == 1;
        TabInvoice->TabVisible = Int(c, "UTILIZA_INVOICE") == 1;

        // Order groups.
        if (Int(c, "SOLICITAR_BOLETIM_OCORRENCIA") == 1) {
            // Precedence: the occurrence report wins over supply orders, supply orders over the
            // expense contract, and otherwise the purchase-order group shows. The animal-order
            // flag below then overrides the first three groups.
            GroupBox6->Visible = true;
            GroupBox1->Visible = false;
            gbOrdemAbastecimento->Visible = false;
            solicita_boletim_ocorrencia = 1;
            exige_ordem_abastecimento = 0;
            const Variant inicio = RetornaConfiguracao(QStringLiteral("INICIO_NOVA_DEV_FINANCEIRA"));
            TField* entrada = Campo(QStringLiteral("DATA_ENTRADA"));
            // The financial rule shows only when the entry date is on or after
            // INICIO_NOVA_DEV_FINANCEIRA.
            GRB_RegraFinanceira->Visible =
                !VarIsNull(inicio) && !entrada->IsNull() && entrada->GetAsDateTime() >= VarToDateTime(inicio);
        } else if (Int(c, "EXIGE_ORDEM_ABASTECIMENTO") == 1) {
            GroupBox6->Visible = false;
            GRB_RegraFinanceira->Visible = false;
            GroupBox1->Visible = false;
            gbOrdemAbastecimento->Visible = true;
            solicita_boletim_ocorrencia = 0;
            exige_ordem_abastecimento = 1;
        } else if (Int(c, "CONTRATO_DESPESA") == 1) {
            grbContratoDespesas->Visible = true;
            for (TControl* g : std::initializer_list<TControl*>{GroupBox1, GroupBox6, GRB_RegraFinanceira, gbOrdemAbastecimento,
                                                                gbCartaFrete, groupOrdemCompraAnimais})
                g->Visible = false;
            solicita_boletim_ocorrencia = 0;
            exige_ordem_abastecimento = 0;
            contrato_despesa = 1;
        } else {
            GroupBox6->Visible = false;
            GRB_RegraFinanceira->Visible = false;
            gbOrdemAbastecimento->Visible = false;
            GroupBox1->Visible = true;
            solicita_boletim_ocorrencia = exige_ordem_abastecimento = contrato_despesa = 0;
        }
        if (Int(c, "EXIGE_ORDEM_COMPRA_ANIMAIS") == 1) {
            GroupBox6->Visible = false;
            GRB_RegraFinanceira->Visible = false;
            GroupBox1->Visible = false;
            solicita_boletim_ocorrencia = 0;
            groupOrdemCompraAnimais->Visible = true;
        }
        tbsContabil->TabVisible = RetornaConfiguracao(QStringLiteral("UTILIZA_OBJETO_CUSTO_ENTRADA")).toInt() == 1;

        // Transport tab.
        const QString modelo = Campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO"))->GetAsString();
        // Registration 88, import, reversal or a transport model shows the transport tab and the
        // plate mask. Import and reversal also show the volume panel.
        const int importacao = Int(c, "IMPORTACAO");
        if (Int(c, "REGISTRO_88_GRF") == 1 || importacao == 1 || Int(c, "NFE_ESTORNO") == 1 || ModeloTransporte(modelo) ||
            NFeEstorno == 1) {
            tbsTransporte->TabVisible = true;
            DBEditPlaca->EditMask = QStringLiteral("LLL 0A00");
            if (importacao == 1 || NFeEstorno == 1) PnlQuantVol->Visible = true;
        } else {
            tbsTransporte->TabVisible = false;
            DBEditPlaca->EditMask = QString();
            PnlQuantVol->Visible = false;
        }
        // camposTransporte is false only for a freight category without the transport tab.
        // PnlTransporte then shows, and the plate, carrier and modality fields hide; with the tab
        // visible the same fields show.
        const bool camposTransporte = !(frete == 1 && !tbsTransporte->TabVisible());
        if (!camposTransporte) {
            PnlTransporte->Visible = true;
            ModalidadeFrete();
        } else if (tbsTransporte->TabVisible()) {
            ModalidadeFrete();
        }
        if (!camposTransporte || tbsTransporte->TabVisible()) {
            for (TControl* x : std::initializer_list<TControl*>{LblPlaca, DBEditPlaca, DBEditUFPlaca, LblTransportadora,
                                                                DBEditTransportadora, b_transportadora, DBTextTransportadora,
                                                                DBEditEspecieVolumes, LblModalidadeTransporte,
                                                                b_modalidade_transporte, DBEdit17, DBTextModalidade})
                x->Visible = camposTransporte;
        }

        // Party: a customer on returns, a supplier otherwise.
        PoeEmEdicao();
        // Returns use the customer and other categories the supplier; the party code not in use is
        // cleared, so only one of the two stays set.
        if (devolucao == 1) {
            Label1->Caption = QStringLiteral("Cliente");
            DBEdit1->DataField = QStringLiteral("CODIGO_CLIENTE");
            DBEdtCNPJPessoa->DataField = QStringLiteral("CGC_CLIENTE");
            DBText1->DataField = QStringLiteral("RAZAO_SOCIAL_CLIENTE");
            Campo(QStringLiteral("CODIGO_FORNECEDOR"))->Clear();
        } else {
            Label1->Caption = QStringLiteral("Fornecedor");
            DBEdit1->DataField = QStringLiteral("CODIGO_FORNECEDOR");
            DBEdtCNPJPessoa->DataField = QStringLiteral("CGC_FORNECEDOR");
            DBText1->DataField = QStringLiteral("RAZAO_SOCIAL_FORNECEDOR");
            Campo(QStringLiteral("CODIGO_CLIENTE"))->Clear();
        }

        // especieSoNaEmissao writes the species only on insert and when it is non-null;
        // formatadaExigeSerie writes the formatted series only when SERIE_PADRAO exists. The
        // producer-rural values are applied last, so they win.
        auto especieSerieDoModelo = [&](bool especieSoNaEmissao, bool formatadaExigeSerie) {
            Q_EspecieSerie->Close();
            Q_EspecieSerie->Open();
            if (Q_EspecieSerie->IsEmpty()) return;
            TField* serie = Q_EspecieSerie->FieldByName(QStringLiteral("SERIE_PADRAO"));
            TField* especie = Q_EspecieSerie->FieldByName(QStringLiteral("ESPECIE_PADRAO"));
            TField* formato = Q_EspecieSerie->FieldByName(QStringLiteral("FORMATO_SERIE"));
            if (!serie->IsNull()) Campo(QStringLiteral("SERIE"))->AsVariant = serie->GetAsVariant();
            if (!especieSoNaEmissao || (insere && !especie->IsNull())) Campo(QStringLiteral("ESPECIE"))->AsVariant = especie->GetAsVariant();
            if (!formato->IsNull() && (!formatadaExigeSerie || !serie->IsNull()))
                Campo(QStringLiteral("SERIE"))->AsVariant = Q_EspecieSerie->FieldByName(QStringLiteral("SERIE_FORMATADA"))->GetAsVariant();
            if (vNFE_Produtor_Rural == 1) produtorRural();
        };

        // Return numbering.
        if (devolucao == 1 && insere && imprime == 1) {
            // With numbering control on, series and species come from the parameters; otherwise,
            // outside "F", they come from the model.
            ReabreParametros();
            if (!Q_Parametros->IsEmpty() && Int(Q_Parametros, "CONTROLA_NUMERACAO_NOTA") == 1) {
                Campo(QStringLiteral("SERIE"))->AsVariant = Q_Parametros->FieldByName(QStringLiteral("SERIE_MATERIA_PRIMA"))->GetAsVariant();
                Campo(QStringLiteral("ESPECIE"))->AsVariant = Q_Parametros->FieldByName(QStringLiteral("ESPECIE_MATERIA_PRIMA"))->GetAsVariant();
                if (Campo(QStringLiteral("NOTA_ENTRADA"))->IsNull()) {
                    // Next number = the highest among the company's exits and origin-"D" entries
                    // of the same species and series, plus 1. For example, exits up to 120 and
                    // entries up to 118 give 121; no rows give 1. It is filled only when the
                    // number is empty.
                    auto q = NovaConsulta(QStringLiteral(
                        "SELECT /*PRG #1754*/ NVL(MAX(NUMERO), 0) + 1 PROXIMO FROM ("
                        "SELECT S.NOTA_FISCAL NUMERO FROM ORVEX_MAT.NOTA_SAIDA S WHERE S.CODIGO_EMPRESA = :EMPRESA "
                        "AND S.ESPECIE = :ESPECIE AND S.SERIE = :SERIE UNION ALL "
                        "SELECT E.NOTA_ENTRADA NUMERO FROM ORVEX_MAT.NOTA_ENTRADA E WHERE E.CODIGO_EMPRESA = :EMPRESA "
                        "AND E.ESPECIE = :ESPECIE AND E.SERIE = :SERIE AND E.ORIGEM = 'D')"));
                    q->ParamByName(QStringLiteral("EMPRESA"))->Value = Campo(QStringLiteral("CODIGO_EMPRESA"))->GetAsVariant();
                    q->ParamByName(QStringLiteral("ESPECIE"))->Value = Campo(QStringLiteral("ESPECIE"))->GetAsVariant();
                    q->ParamByName(QStringLiteral("SERIE"))->Value = Campo(QStringLiteral("SERIE"))->GetAsVariant();
                    q->Open();
                    Campo(QStringLiteral("NOTA_ENTRADA"))->AsVariant = q->FieldByName(QStringLiteral("PROXIMO"))->GetAsVariant();
                }
            } else if (Situacao() != QLatin1String("F")) {
                especieSerieDoModelo(false, false);
            }
        }

        // Complement invoices show their origin.
        const bool complemento = Int(c, "NOTA_COMPLEMENTO") == 1;
        // A category that is not a complement clears the origin number and series.
        for (TControl* x : std::initializer_list<TControl*>{LblNFOrigem, dbNFOrigem, b_NF_Origem, LblSerieComplemento, dbSerieOrigem})
            x->Visible = complemento;
        if (!complemento) {
            Campo(QStringLiteral("NOTA_COMPLEMENTO"))->Clear();
            Campo(QStringLiteral("SERIE_COMPLEMENTO"))->Clear();
        }

        // Own NF-e: the number comes from the company's numbering.
        const bool nfePropria = F_Nota_Entrada && F_Nota_Entrada->utiliza_nfe == 1 && imprime == 1;
        // On insert the type is "DS" for returns and "NE" otherwise, with "NEP" for producer rural
        // overriding both. The server number replaces any number set above, and ORIGEM becomes
        // "D". The number fields stay locked.
        if (nfePropria) {
            ReabreParametros();
            if (insere) {
                QString tipo = devolucao == 1 ? QStringLiteral("DS") : QStringLiteral("NE");
                if (!Q_Parametros->IsEmpty()) {
                    const char* serie = devolucao == 1 ? "SERIE_DEVOLUCAO_SAIDA" : "SERIE_MATERIA_PRIMA";
                    const char* especie = devolucao == 1 ? "ESPECIE_DEVOLUCAO_SAIDA" : "ESPECIE_MATERIA_PRIMA";
                    Campo(QStringLiteral("SERIE"))->AsVariant = Q_Parametros->FieldByName(QString::fromLatin1(serie))->GetAsVariant();
                    Campo(QStringLiteral("ESPECIE"))->AsVariant = Q_Parametros->FieldByName(QString::fromLatin1(especie))->GetAsVariant();
                }
                if (vNFE_Produtor_Rural == 1) tipo = QStringLiteral("NEP");
                Q_NumeroNFe->Close();
                Q_NumeroNFe->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = Campo(QStringLiteral("CODIGO_EMPRESA"))->GetAsVariant();
                Q_NumeroNFe->ParamByName(QStringLiteral("TIPO_NOTA"))->AsString = tipo;
                Q_NumeroNFe->Open();
                Campo(QStringLiteral("NOTA_ENTRADA"))->AsVariant = Q_NumeroNFe->FieldByName(QStringLiteral("NUMERO_NOTA"))->GetAsVariant();
                Campo(QStringLiteral("ORIGEM"))->AsString = QStringLiteral("D");
            }
            for (TDBEdit* e : {DBEdit2, DBEdit3, DBEdit4, DBEdit25, DBEdit30}) e->Enabled = false;
        } else {
            // Without an own NF-e, a new header gets ORIGEM "M" and its number fields stay typed.
            if (insere) Campo(QStringLiteral("ORIGEM"))->AsString = QStringLiteral("M");
            for (TDBEdit* e : {DBEdit2, DBEdit3, DBEdit4, DBEdit25, DBEdit30}) e->Enabled = true;
            if (Situacao() != QLatin1String("F")) especieSerieDoModelo(true, true);
        }

        // Documents tab and physical reception follow the category; the reception columns depend
        // on the material-reception flag.
        tsDocumentosRelacionados->TabVisible = Int(c, "RELACIONAR_DOCUMENTOS") == 1;
        grpRecepcaoFisica->Visible = Int(c, "POSSUI_RECEPCAO_FISICA") == 1 || Int(c, "SOLICITAR_BOLETIM_OCORRENCIA") == 1 ||
                                     Int(c, "POSSUI_RECEPCAO_MATERIAL") == 1;
        if (grpRecepcaoFisica->Visible()) ColunasRecepcaoMaterial(Int(c, "POSSUI_RECEPCAO_MATERIAL") == 1);
        // CAT108 imports stop Valor_Total from recomputing the total.
        v_nf_importacao_cat108 = importacao == 1 && Int(c, "PORTARIA_CAT108_2013") == 1;
        // A null flag keeps the value FormShow derived, where null already means mandatory.
        if (!c->FieldByName(QStringLiteral("OBRIGATORIO_ORDEM_COMPRA"))->IsNull())
            obriga_ordem_compra = Int(c, "OBRIGATORIO_ORDEM_COMPRA");
    }

    // Runs even when the category has no row, using the flags left from before.
    exibePaineisCategoria();
    SpeedButton8->Enabled = EmEdicao() && solicita_boletim_ocorrencia == 1;
    SpeedButton9->Enabled = SpeedButton8->Enabled();
    // On insert, model "55" forces species "NFe"; this comes after the model and parameter steps,
    // so it overrides them.
    if (insere && Campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO"))->GetAsString() == QLatin1String("55"))
        Campo(QStringLiteral("ESPECIE"))->AsString = QStringLiteral("NFe");
    // The focus moves only when the category edit itself was left, to the first control of the
    // list that can take it.
    if (Sender == DBEdit28) {
        for (TWinControl* w : std::initializer_list<TWinControl*>{DBEdit4, DBEdit25, DBEdit30, dbNFOrigem, dbSerieOrigem,
                                                                  DBEdtCNPJPessoa}) {
            if (w->CanFocus()) {
                w->SetFocus();
                break;
            }
        }
    }
    exibeAbaEnergia();
    exibePageControlInferior();
    aplicaFreteCategoria();
    // Stored after aplicaFreteCategoria, which compares against the previous value.
    v_sequencial_categoria_entrada_old = categoria->GetAsFloat();
    AtualizaPainelConsultaSefaz();
}

void TF_Nota_Entrada_Detalhe::aplicaFreteCategoria() {
    // Without the transport tab nothing changes. Non-transport models free both choices.
    if (!tbsTransporte->TabVisible()) return;
    auto libera = [this](bool frete, bool transporte) {
        Pn_ModalidadeFrete->Enabled = frete;
        LblModalidadeFrete->Enabled = frete;
        DBLookupComboBox2->Color = frete ? clWindow : clMenu;
        Pn_ModalidadeTransporte->Enabled = transporte;
        LblModalidadeTransporte->Enabled = transporte;
        DBEdit17->Enabled = transporte;
        DBEdit17->Color = transporte ? clWindow : clMenu;
    };
    const QString modelo = Campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO"))->GetAsString();
    if (!ModeloTransporte(modelo)) {
        libera(true, true);
        return;
    }
    // While not editing, the enablement stays as it was.
    if (!EmEdicao()) return;
    Q_ModalidadeTransporte->Close();
    Q_ModalidadeTransporte->Open();
    if (Q_ModalidadeTransporte->IsEmpty()) {
        libera(true, true);
        return;
    }
    // A change is a category or model different from the values stored at show or at the last
    // category pass; only a change writes the fixed values.
    const bool mudou = Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))->GetAsFloat() != v_sequencial_categoria_entrada_old ||
                       modelo != v_codigo_modelo_documento_old;
    const QString tipoFrete = Q_ModalidadeTransporte->FieldByName(QStringLiteral("TIPO_FRETE"))->GetAsString().trimmed();
    const bool freteLivre = tipoFrete.isEmpty();
    if (!freteLivre) {
        // The freight list is opened when needed so the fixed code can be displayed.
        if (!Q_ModalidadeFrete->Active()) ModalidadeFrete();
        if (mudou) Campo(QStringLiteral("TIPO_FRETE"))->AsString = tipoFrete;
    }
    const QString idTransporte = Q_ModalidadeTransporte->FieldByName(QStringLiteral("ID_MODALIDADE_TRANSPORTE"))->GetAsString().trimmed();
    const bool transporteLivre = idTransporte.isEmpty();
    // A fixed value locks its control; a blank one leaves it free.
    libera(freteLivre, transporteLivre);
    if (!transporteLivre && mudou) {
        Campo(QStringLiteral("ID_MODALIDADE_TRANSPORTE"))->AsString = idTransporte;
        Campo(QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE"))->AsVariant =
            Q_ModalidadeTransporte->FieldByName(QStringLiteral("CODIGO"))->GetAsVariant();
        // Replays the modality exit so its description follows the written code.
        if (DBEdit17->OnExit) DBEdit17->OnExit(DBEdit17);
    }
}

// ---------------------------------------------------------------- save, new, commit hook, total

void TF_Nota_Entrada_Detalhe::B_GravaClick(TObject* Sender) {
    const QString sit = Situacao();
    // The checks run only outside "F", "C" and "R".
    if (sit != QLatin1String("F") && sit != QLatin1String("C") && sit != QLatin1String("R")) {
        // With the purchase-order group and requester panel visible and no delivered orders, a
        // requester is required; otherwise the save stops on the data tab.
        if (GroupBox1->Visible() && panel_Solicitante->Visible() && Q_Ordem_Compra_Entregue->IsEmpty() &&
            Campo(QStringLiteral("CODIGO_FUNCIONARIO"))->IsNull()) {
            PageControl1->ActivePageIndex = 0;
            if (DBEdit11->CanFocus()) DBEdit11->SetFocus();
            MessageDlg(QStringLiteral("Informe o solicitante da ordem de compra!"), mtError, {mbOK});
            Abort();
        }
        // Moving the focus makes the field being left run its exit before the save.
        if (DBEdit1->Enabled() && DBEdit1->CanFocus()) DBEdit1->SetFocus();
        // While no divergence clearance date is set, the close/reopen action runs before saving.
        if (Campo(QStringLiteral("DATA_BAIXA_DIVERGENCIA"))->IsNull() && b_conferir_nota->Enabled()) b_conferir_nota->Click();
        // On an existing header whose number changed, the old and new numbers, the database user
        // and the server date go to the audit log.
        if (auxT == 1 && Campo(QStringLiteral("NOTA_ENTRADA"))->GetAsFloat() != numero_antigo) {
            auto q = NovaConsulta(QStringLiteral("select /*PRG #1754*/ user from dual"));
            q->Open();
            Usuario = q->Fields[0]->GetAsString();
            Log_Orvex = QStringLiteral("(Alteração) Numero Antigo da Nota: ") + FloatToStr(numero_antigo) + QStringLiteral(" - ") +
                        QStringLiteral("Numero Novo da Nota: ") + Campo(QStringLiteral("NOTA_ENTRADA"))->GetAsString() +
                        QStringLiteral(" - Usuário: ") + Usuario + QStringLiteral(" - Data: ") +
                        FormatDateTime(FormatSettings().ShortDateFormat, DataServidor());
            GravaLogAuditoria(Log_Orvex, QStringLiteral("update"), QStringLiteral("F_Nota_Entrada_Detalhe"));
        }
    }
    // The base save runs in every situation, after the checks above.
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Nota_Entrada_Detalhe::B_NovoClick(TObject* Sender) {
    const QString sit = Situacao();
    // In an open situation the party fields are freed and the tax combo emptied. If the close
    // action leaves situation "D", the header returns to edit and the new entry is abandoned.
    if (sit != QLatin1String("F") && sit != QLatin1String("C") && sit != QLatin1String("R")) {
        DBEdit1->Enabled = true;
        DBEdtCNPJPessoa->Enabled = true;
        if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
        Edit1->Items.Clear();
        Edit1->Text = QString();
        if (Campo(QStringLiteral("DATA_BAIXA_DIVERGENCIA"))->IsNull() && b_conferir_nota->Enabled()) b_conferir_nota->Click();
        if (Situacao() == QLatin1String("D")) {
            PoeEmEdicao();
            Abort();
        }
    }
    // The screen is unlocked before the base starts the new entry.
    ativaDesativaTela(true);
    TF_DetailGrid2::B_NovoClick(Sender);
    DBEdit5->Color = clWindow;
}

bool TF_Nota_Entrada_Detalhe::existemItensReclassificacao() {
    // Counts composition rows of this invoice's items; any count above 0 means there is something
    // to reclassify.
    auto q = NovaConsulta(QStringLiteral(
        "SELECT /*PRG #1754*/ COUNT(*) QTDE FROM ORVEX_MAT.ITEM_ENTRADA_COMPOSICAO C "
        "JOIN ORVEX_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_ITEM_ENTRADA = C.SEQUENCIAL_ITEM_ENTRADA "
        "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    q->Open();
    return q->Fields[0]->GetAsInteger() > 0;
}

void TF_Nota_Entrada_Detalhe::EnviaReclassificacaoWebhook(bool Excluindo) {
    // Skipped on deletes, when the integration resource is off, for operations other than "I" and
    // "D", or when EnviaWebHooks is not "S".
    if (Excluindo) return;
    if (!RecursoIntegracaoAtivo(QStringLiteral("QuorvaleWebhooks"), QStringLiteral("Reclassificacao"))) return;
    if (Tipo_Operacao != QLatin1String("I") && Tipo_Operacao != QLatin1String("D")) return;
    if (EnviaWebHooks != QLatin1String("S")) return;
    if (!existemItensReclassificacao()) return;
    TReclassificacao* envio = nullptr;
    try {
        envio = new TReclassificacao(nullptr);
        // Any reply other than "OK" becomes an error. Success sets EnviaWebHooks to "N", so later
        // commits do not send it again.
        const QString retorno = envio->Post_Reclassificacao(Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsString(),
                                                            Tipo_Operacao, QStringLiteral("NF"), QStringLiteral("N"));
        if (retorno != QLatin1String("OK")) throw Exception(retorno);
        EnviaWebHooks = QStringLiteral("N");
        delete envio;
    } catch (const std::exception& e) {
        // The sender is freed on both paths, and every error is rethrown with the webhook prefix.
        delete envio;
        const auto* ex = dynamic_cast<const Exception*>(&e);
        throw Exception(QStringLiteral("Erro ao comunicar com o WebHooks ") + (ex ? ex->Message() : QString::fromUtf8(e.what())));
    }
}

void TF_Nota_Entrada_Detalhe::Valor_Total(TObject*) {
    // CAT108 imports keep their typed total.
    if (v_nf_importacao_cat108) return;
    try {
        PoeEmEdicao();
        auto v = [this](const char* f) { return Campo(QString::fromLatin1(f))->GetAsFloat(); };
        // Total = products - discounts + freight + accessories + IPI + substitution + service. For
        // example, 1000 - 50 + 30 + 20 + 100 + 0 + 0 = 1100.
        Campo(QStringLiteral("VALOR_TOTAL"))->AsFloat = v("TOTAL_PRODUTOS") - v("DESCONTOS") + v("FRETE") +
                                                        v("DESPESAS_ACESSORIAS") + v("VALOR_IPI") + v("SUBSTITUICAO_ICMS") +
                                                        v("VALOR_SERVICO");
    } catch (const std::exception&) {
        // Any failure sets the total to 0, and a failure of that write is ignored.
        try {
            Campo(QStringLiteral("VALOR_TOTAL"))->AsFloat = 0;
        } catch (const std::exception&) {
        }
    }
}

// The requester panel and the commission or freight closing panel follow the
// category's switches.
void TF_Nota_Entrada_Detalhe::exibePaineisCategoria() {
    // Workflow is read from the row whose ID_TABELA_BASE is 1, with a null active flag counting as
    // 0.
    utiliza_workflow = VarToInt(BuscaValorTabela(QStringLiteral("ORVEX_GER.GRUPO_WORKFLOW"), QStringLiteral("NVL(ATIVO,0)"),
                                                 QStringLiteral("ID_TABELA_BASE"), QString(), 1));
    // The requester panel needs workflow, an order that is not mandatory and no expense contract.
    panel_Solicitante->Visible = utiliza_workflow == 1 && obriga_ordem_compra == 0 && contrato_despesa == 0;
    // Sales commission wins over purchase commission and freight closing, and the purchase caption
    // wins over the freight one.
    if (valida_comissao) {
        PnlContaCorrente->Visible = true;
        Pnl_FechamentoComissaEntidade->Visible = false;
    } else if (valida_comissao_compra || valida_fechamento_frete_compra) {
        PnlContaCorrente->Visible = false;
        Pnl_FechamentoComissaEntidade->Visible = true;
        Pnl_FechamentoComissaEntidade->Align = alTop;
        LblFechamentoComissao->Caption = valida_comissao_compra ? QStringLiteral("Fechamento Comissão Compra")
                                                                : QStringLiteral("Fechamento Frete Compra");
    } else {
        PnlContaCorrente->Visible = false;
        Pnl_FechamentoComissaEntidade->Visible = false;
    }
}

// ---------------------------------------------------------------- access-key status panel

bool TF_Nota_Entrada_Detalhe::utilizaConsultaChaveSefaz() {
    // Only model "55" and a company setting above 0 enable the check; a null setting disables it.
    if (Campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO"))->GetAsString() != QLatin1String("55")) return false;
    const Variant consulta = BuscaValorTabela(QStringLiteral("ORVEX_MAT.NOTA_ENTRADA_PARAMETROS"),
                                              QStringLiteral("CONSULTA_CHAVE_ACESSO_SEFAZ"), QStringLiteral("CODIGO_EMPRESA"),
                                              QString(), Campo(QStringLiteral("CODIGO_EMPRESA"))->GetAsVariant());
    return !VarIsNull(consulta) && VarToFloat(consulta) > 0;
}

void TF_Nota_Entrada_Detalhe::ExibeChaveAcesso() {
    // With no model the lookup is skipped.
    const Variant modelo = Campo(QStringLiteral("ID_MODELO_DOCUMENTO_EFD"))->GetAsVariant();
    const Variant eletronico = VarIsNull(modelo) ? Variant()
                                                 : BuscaValorTabela(QStringLiteral("ORVEX_FIS.MODELO_DOCUMENTO_EFD"),
                                                                    QStringLiteral("ELETRONICO"),
                                                                    QStringLiteral("ID_MODELO_DOCUMENTO_EFD"), QString(), modelo);
    // The key is typed only for an invoice the company does not print from an electronic model.
    const bool digita = Campo(QStringLiteral("IMPRIME_NOTA"))->GetAsInteger() == 0 && VarToInt(eletronico) == 1;
    LiberaEdit(DBEdit_ChaveAcessoNFe, digita);
}

void TF_Nota_Entrada_Detalhe::AtualizaPainelConsultaSefaz() {
    // The label and timer are reset on every call.
    LblResultadoSefaz->Visible = false;
    LblResultadoSefaz->Caption = QString();
    TimerSefaz->Enabled = false;
    // Only a new invoice whose key is still typed is checked.
    const bool mostra = utilizaConsultaChaveSefaz() && DBEdit_ChaveAcessoNFe->Enabled() && auxT == 0;
    // Shown only while the check applies, the key edit is enabled and the header is new (auxT 0).
    PnConsultaChaveAcesso->Visible = mostra;
    if (mostra) TimerSefaz->Enabled = true;
}

void TF_Nota_Entrada_Detalhe::TimerSefazTimer(TObject*) {
    // The timer is not stopped here, so it keeps ticking every six seconds and each tick clears a
    // visible result and its colour.
    if (!LblResultadoSefaz->Visible()) return;
    LblResultadoSefaz->Caption = QString();
    LblResultadoSefaz->Visible = false;
    LblResultadoSefaz->Font.Color = clWindowText;
}

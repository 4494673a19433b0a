// What the header editor links to the invoice: purchase orders, cattle orders,
// return bulletins, fuel orders and the freight letter.
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "framework/FuncoesBanco.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"
#include "platform/ui/Menus.h"

using detalhe::Atualizacao;
using detalhe::Consulta;
using detalhe::Fonte;

namespace {

// Lists the invoice's delivered purchase orders, each with a payment term of at most 40
// characters. The term is the payment condition of the order's quotation when one is found, else
// the text the order-purchase package builds from the order's own payment forms. The supplier test
// in WHERE keeps only rows with no quotation supplier or with the order's own supplier, so another
// supplier quoted in the same process adds neither a row nor a condition.
const char* const kOrdemCompraEntregue =
    "SELECT /*PRG #1754*/ V.*, "
    "SUBSTR(NVL(CP.DESCRICAO, ORVEX_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(V.NUMERO_ORDEM_COMPRA, "
    "V.ANO_ORDEM_COMPRA)), 1, 40) PRAZO_PAGAMENTO "
    "FROM ORVEX_MAT.V_ORDEM_COMPRA_ENTREGUE V "
    "LEFT JOIN ORVEX_MAT.COTACAO_COMPRA CC ON CC.ANO_PROCESSO = V.ANO_PROCESSO AND CC.NUMERO_PROCESSO = V.NUMERO_PROCESSO "
    "LEFT JOIN ORVEX_MAT.COTACAO_COMPRA_FORNECEDOR CF ON CF.ID_COTACAO_COMPRA = CC.ID_COTACAO_COMPRA "
    "LEFT JOIN ORVEX_MAT.CONDICAO_PAGAMENTO_COMPRA CP ON CP.ID_CONDICAO_PAGAMENTO_COMPRA = CF.ID_CONDICAO_PAGAMENTO_COMPRA "
    "WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
    "AND (CF.CODIGO_FORNECEDOR IS NULL OR CF.CODIGO_FORNECEDOR = V.CODIGO_FORNECEDOR) "
    "ORDER BY V.ANO_ORDEM_COMPRA, V.NUMERO_ORDEM_COMPRA";

// Lists the link rows of the invoice's cattle orders, with the order's total, the property's
// description and the breeder's entity name. All joins are left joins, so a link whose order or
// breeder is missing still appears, with blank columns.
const char* const kOrdemCompraAnimais =
    "SELECT NG.ID_NOTA_ENTRADA_ORD_COMP_GADO, NG.SEQUENCIAL_NOTA_ENTRADA, NG.ID_ORDEM_COMPRA_GADO, "
    "OC.VALOR_TOTAL, PR.DESCRICAO PROPRIEDADE, E.NOME PECUARISTA "
    "FROM ORVEX_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO NG "
    "LEFT JOIN ORVEX_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = NG.ID_ORDEM_COMPRA_GADO "
    "LEFT JOIN ORVEX_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL "
    "LEFT JOIN ORVEX_PEC.PECUARISTA P ON P.ID_PECUARISTA = OC.ID_PECUARISTA "
    "LEFT JOIN ORVEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE "
    "WHERE NG.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
    "ORDER BY NG.ID_NOTA_ENTRADA_ORD_COMP_GADO";

// Lists the fuel orders marked with the invoice, with their trip and its issue date; the inner
// join drops an order without a trip.
const char* const kOrdemAbastecimento =
    "SELECT A.ID_CTE_VIAGEM_ABASTECIMENTO, A.CODIGO_ORDEM_ABASTECIMENTO, A.SEQUENCIAL_NOTA_ENTRADA, "
    "V.ID_CTE_VIAGEM, V.DATA_EMISSAO "
    "FROM ORVEX_FIS.CTE_VIAGEM_ABASTECIMENTO A "
    "JOIN ORVEX_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = A.ID_CTE_VIAGEM "
    "WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
    "ORDER BY A.CODIGO_ORDEM_ABASTECIMENTO";

// Bulletins of the invoice with the outbound invoice of their sales order;
// a bulletin of return option "C" or "N" names its own outbound invoice.
const char* const kBoletins =
    "SELECT /*PRG #1754*/ BO.ID_BOLETIM_OCORRENCIA_DEV, BO.DATA, BO.SEQUENCIAL_PEDIDO, "
    "DECODE(BO.GERA_RECEPCAO_FISICA, 1, 'Sim', 'Não') DESC_RECEPCAO_FISICA, NS.NOTA_SAIDA NF, "
    "DECODE(BO.OPERACAO, 'I', 'Integral', 'P', 'Parcial') TIPO_DEVOLUCAO "
    "FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV BO "
    "JOIN ORVEX_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = BO.SEQUENCIAL_PEDIDO "
    "WHERE BO.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND BO.OPERACAO <> 'R' "
    "UNION "
    "SELECT BO.ID_BOLETIM_OCORRENCIA_DEV, BO.DATA, BO.SEQUENCIAL_PEDIDO, "
    "DECODE(BO.GERA_RECEPCAO_FISICA, 1, 'Sim', 'Não') DESC_RECEPCAO_FISICA, NS.NOTA_SAIDA NF, "
    "DECODE(BO.OPERACAO, 'I', 'Integral', 'P', 'Parcial') TIPO_DEVOLUCAO "
    "FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV BO "
    "JOIN ORVEX_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = BO.SEQUENCIAL_NOTA_SAIDA "
    "WHERE BO.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND BO.OPERACAO <> 'R' "
    "AND BO.OPCAO_DEVOLUCAO IN ('C', 'N') "
    "ORDER BY 1";

// The freight letter is found by its own key, read from the header. NUMERO_CARTA_FRETE joins
// series and document number before converting: series 1 and number 4512 give 14512. The company
// reads as code, " - " and legal name.
const char* const kCartaFrete =
    "SELECT C.ID_CTE CHAVE_CTE, C.NUMERO_DOCUMENTO NUMERO_CTE, C.VALOR_PRESTACAO_SERVICO_TOTAL VALOR_CTE, "
    "CF.SEQUENCIAL_CARTA_FRETE CHAVE_CARTA_FRETE, TO_NUMBER(C.SERIE || C.NUMERO_DOCUMENTO) NUMERO_CARTA_FRETE, "
    "CF.VALOR_SUBCONTRATACAO VALOR_CARTA_FRETE, C.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA_CTE "
    "FROM ORVEX_FIS.CTE_CARTA_FRETE CF "
    "JOIN ORVEX_FIS.CTE C ON C.ID_CTE = CF.ID_CTE "
    "JOIN ORVEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
    "WHERE CF.SEQUENCIAL_CARTA_FRETE = :SEQUENCIAL_CARTA_FRETE";

// These wrappers let the builder below pass C-string field names; Formato wraps its one field in a
// list for the shared helper.
void Coluna(TDBGrid* g, const char* campo, const QString& titulo) {
    detalhe::Coluna(g, QString::fromLatin1(campo), titulo);
}

void Formato(TDataSet* ds, const char* campo, const char* formato) {
    detalhe::Formato(ds, {campo}, QString::fromLatin1(formato));
}

// Cached rows that the screens write at once: the change goes out through the
// update object and the cache forgets it; the transaction is the caller's.
void GravaJa(TDataSet* ds) {
    // Apply must run first: the second call clears the cache, so in the other order nothing would
    // reach the table.
    ds->ApplyUpdates();
    ds->CommitUpdates();
}

}  // namespace

// Builds each link group in turn: query, update object where rows are edited, data source, menu,
// grid and captions. The queries get their parameters and rows from the Mostra methods below,
// which reopen them with the header's key. The radio group binds straight to the header.
void TF_Nota_Entrada_Detalhe::CriaConjuntosVinculos() {
    // Every helper creates its control with the form as owner. Grids are read-only and fill their
    // parent, so rows are never typed into a grid.
    auto grade = [this](TWinControl* parent, const QString& nome, TDataSource* ds, TPopupMenu* menu) {
        auto* g = new TDBGrid(this);
        g->SetName(nome);
        g->Parent = parent;
        g->Align = alClient;
        g->DataSource = ds;
        g->ReadOnly = true;
        g->PopupMenu = menu;
        return g;
    };
    auto menu = [this](const QString& nome) {
        auto* m = new TPopupMenu(this);
        m->SetName(nome);
        return m;
    };
    auto botao = [this](TWinControl* parent, const QString& nome) {
        auto* b = new TSpeedButton(this);
        b->SetName(nome);
        b->Parent = parent;
        return b;
    };
    auto rotulos = [](std::initializer_list<std::pair<TSpeedButton*, const char*>> botoes) {
        for (auto [b, caption] : botoes) b->Caption = QString::fromUtf8(caption);
    };

    // ---- "Ordem Compra": purchase orders the invoice delivers.
    Q_Ordem_Compra_Entregue =
        Consulta(this, QStringLiteral("Q_Ordem_Compra_Entregue"), QString::fromLatin1(kOrdemCompraEntregue));
    // Link rows are addressed by invoice, year and number together. ModifySQL and DeleteSQL match
    // on the OLD_ values, so a row whose year or number was edited is still found by the key it
    // had before.
    Upd_Ordem_Compra_Entregue = Atualizacao(this, QStringLiteral("Upd_Ordem_Compra_Entregue"), Q_Ordem_Compra_Entregue);
    Upd_Ordem_Compra_Entregue->InsertSQL->SetText(QStringLiteral(
        "INSERT INTO ORVEX_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) "
        "VALUES (:SEQUENCIAL_NOTA_ENTRADA, :ANO_ORDEM_COMPRA, :NUMERO_ORDEM_COMPRA)"));
    Upd_Ordem_Compra_Entregue->ModifySQL->SetText(QStringLiteral(
        "UPDATE ORVEX_MAT.ORDEM_COMPRA_ENTREGUE SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, "
        "ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA "
        "WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA AND ANO_ORDEM_COMPRA = :OLD_ANO_ORDEM_COMPRA "
        "AND NUMERO_ORDEM_COMPRA = :OLD_NUMERO_ORDEM_COMPRA"));
    Upd_Ordem_Compra_Entregue->DeleteSQL->SetText(QStringLiteral(
        "DELETE FROM ORVEX_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA "
        "AND ANO_ORDEM_COMPRA = :OLD_ANO_ORDEM_COMPRA AND NUMERO_ORDEM_COMPRA = :OLD_NUMERO_ORDEM_COMPRA"));
    // The money format is set once the fields exist, after each open.
    Q_Ordem_Compra_Entregue->AfterOpen = [](TDataSet* ds) { Formato(ds, "VALOR_TOTAL", "###,###,##0.00"); };
    // A new link takes the current header's key, so it belongs to the invoice being edited; only
    // year and number remain to fill.
    Q_Ordem_Compra_Entregue->AfterInsert = [this](TDataSet* ds) {
        ds->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsVariant =
            Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    };
    // Each post and each delete goes straight to the database through GravaJa, so this dataset
    // never holds pending changes. The cattle links below have no such handlers and stay cached
    // until ApplyUpdates.
    Q_Ordem_Compra_Entregue->AfterPost = GravaJa;
    Q_Ordem_Compra_Entregue->AfterDelete = GravaJa;
    DS_Ordem_Compra_Entregue = Fonte(this, QStringLiteral("DS_Ordem_Compra_Entregue"), Q_Ordem_Compra_Entregue);

    // The items of PopupMenu2 click the group's speed buttons, so menu and button run one handler.
    // Modifica is kept but hidden and disabled.
    Adiciona1->Caption = QStringLiteral("Adiciona");
    Adiciona1->OnClick = [this](TObject*) { b_add_ordem->Click(); };
    Modifica1->Caption = QStringLiteral("Modifica");
    Modifica1->Visible = false;
    Modifica1->Enabled = false;
    Exclui1->Caption = QStringLiteral("Exclui");
    Exclui1->OnClick = [this](TObject*) { b_exclui_ordem->Click(); };
    // The existing grid is bound here to the new source and made read-only, with the same menu.
    DBGrid7->Align = alClient;
    DBGrid7->DataSource = DS_Ordem_Compra_Entregue;
    DBGrid7->ReadOnly = true;
    DBGrid7->PopupMenu = PopupMenu2;
    Coluna(DBGrid7, "ANO_ORDEM_COMPRA", QStringLiteral("Ano"));
    Coluna(DBGrid7, "NUMERO_ORDEM_COMPRA", QStringLiteral("Número"));
    Coluna(DBGrid7, "CODIGO_EMPENHO", QStringLiteral("Conta Contábil"));
    Coluna(DBGrid7, "PRAZO_PAGAMENTO", QStringLiteral("Prazo Pagamento"));
    rotulos({{b_add_ordem, "Adiciona"}, {b_exclui_ordem, "Exclui"}});
    b_add_ordem->Hint = QStringLiteral("Adiciona registro ");
    b_exclui_ordem->Hint = QStringLiteral("Exclui registro ");

    // ---- "Ordem Compra Animais": cattle purchase orders.
    qryOrdCompAnimais = Consulta(this, QStringLiteral("qryOrdCompAnimais"), QString::fromLatin1(kOrdemCompraAnimais));
    // Cattle links are addressed by their own id alone, unlike the order links.
    updOrdCompAnimais = Atualizacao(this, QStringLiteral("updOrdCompAnimais"), qryOrdCompAnimais);
    updOrdCompAnimais->InsertSQL->SetText(QStringLiteral(
        "INSERT INTO ORVEX_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO, SEQUENCIAL_NOTA_ENTRADA, "
        "ID_ORDEM_COMPRA_GADO) VALUES (:ID_NOTA_ENTRADA_ORD_COMP_GADO, :SEQUENCIAL_NOTA_ENTRADA, :ID_ORDEM_COMPRA_GADO)"));
    updOrdCompAnimais->ModifySQL->SetText(QStringLiteral(
        "UPDATE ORVEX_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, "
        "ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO "
        "WHERE ID_NOTA_ENTRADA_ORD_COMP_GADO = :OLD_ID_NOTA_ENTRADA_ORD_COMP_GADO"));
    updOrdCompAnimais->DeleteSQL->SetText(QStringLiteral(
        "DELETE FROM ORVEX_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO "
        "WHERE ID_NOTA_ENTRADA_ORD_COMP_GADO = :OLD_ID_NOTA_ENTRADA_ORD_COMP_GADO"));
    qryOrdCompAnimais->AfterOpen = [](TDataSet* ds) { Formato(ds, "VALOR_TOTAL", "###,###,##0.00"); };
    // The id is drawn from the sequence as soon as the row is inserted, so it is known before post
    // and reaches InsertSQL as a parameter. The invoice key comes from the header, as for the
    // order links.
    qryOrdCompAnimais->AfterInsert = [this](TDataSet* ds) {
        ds->FieldByName(QStringLiteral("ID_NOTA_ENTRADA_ORD_COMP_GADO"))->AsFloat =
            ProximoSequencial(QStringLiteral("ORVEX_MAT.SQ_NOTA_ENTRADA_ORD_COMP_GADO"));
        ds->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsVariant =
            Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    };
    dsOrdCompAnimais = Fonte(this, QStringLiteral("dsOrdCompAnimais"), qryOrdCompAnimais);

    // Built like the order menu: Adiciona with Ins, a hidden and disabled Modifica, and Exclui
    // with Ctrl+Del, the first and last tied to the group's buttons.
    PopupMenu15 = menu(QStringLiteral("PopupMenu15"));
    MenuItem21 = CriaItem(PopupMenu15, QStringLiteral("MenuItem21"), QStringLiteral("Adiciona"), QStringLiteral("Ins"),
                          btnAdicionaOc);
    MenuItem22 = CriaItem(PopupMenu15, QStringLiteral("MenuItem22"), QStringLiteral("Modifica"));
    MenuItem22->Visible = false;
    MenuItem22->Enabled = false;
    MenuItem23 = CriaItem(PopupMenu15, QStringLiteral("MenuItem23"), QStringLiteral("Exclui"), QStringLiteral("Ctrl+Del"),
                          btnExcluiOc);
    grdOrdCompAnimais = grade(groupOrdemCompraAnimais, QStringLiteral("grdOrdCompAnimais"), dsOrdCompAnimais, PopupMenu15);
    Coluna(grdOrdCompAnimais, "ID_ORDEM_COMPRA_GADO", QStringLiteral("Número"));
    Coluna(grdOrdCompAnimais, "PECUARISTA", QStringLiteral("Pecuarista"));
    Coluna(grdOrdCompAnimais, "PROPRIEDADE", QStringLiteral("Propriedade"));
    Coluna(grdOrdCompAnimais, "VALOR_TOTAL", QStringLiteral("Valor Total"));
    rotulos({{btnAdicionaOc, "Adiciona"}, {btnExcluiOc, "Exclui"}});

    // ---- "Ordem Abastecimento": fuel orders of transport trips marked with the invoice.
    Q_OrdemAbastecimento = Consulta(this, QStringLiteral("Q_OrdemAbastecimento"), QString::fromLatin1(kOrdemAbastecimento));
    // "#00000" pads codes to five digits: 1207 shows as 01207.
    Q_OrdemAbastecimento->AfterOpen = [](TDataSet* ds) { Formato(ds, "CODIGO_ORDEM_ABASTECIMENTO", "#00000"); };
    // This query gets no update object; its list is only read here.
    DS_OrdemAbastecimento = Fonte(this, QStringLiteral("DS_OrdemAbastecimento"), Q_OrdemAbastecimento);
    // These buttons are created and placed in the group first, because the menu items below
    // receive them.
    btnAdicionaOrdemAbastecimento = botao(gbOrdemAbastecimento, QStringLiteral("btnAdicionaOrdemAbastecimento"));
    btnExcluiOrdemAbastecimento = botao(gbOrdemAbastecimento, QStringLiteral("btnExcluiOrdemAbastecimento"));
    rotulos({{btnAdicionaOrdemAbastecimento, "Adiciona"}, {btnExcluiOrdemAbastecimento, "Exclui"}});
    PopupMenu12 = menu(QStringLiteral("PopupMenu12"));
    MenuItem13 = CriaItem(PopupMenu12, QStringLiteral("MenuItem13"), QStringLiteral("Adiciona"), {},
                          btnAdicionaOrdemAbastecimento);
    MenuItem15 = CriaItem(PopupMenu12, QStringLiteral("MenuItem15"), QStringLiteral("Exclui"), {},
                          btnExcluiOrdemAbastecimento);
    gridOrdemAbastecimento =
        grade(gbOrdemAbastecimento, QStringLiteral("gridOrdemAbastecimento"), DS_OrdemAbastecimento, PopupMenu12);
    Coluna(gridOrdemAbastecimento, "CODIGO_ORDEM_ABASTECIMENTO", QStringLiteral("Abastecimento"));
    Coluna(gridOrdemAbastecimento, "ID_CTE_VIAGEM", QStringLiteral("Viagem"));
    Coluna(gridOrdemAbastecimento, "DATA_EMISSAO", QStringLiteral("Data Emissão"));

    // ---- "Boletim Ocorrência": return bulletins and the financial rule of the return.
    Q_BO = Consulta(this, QStringLiteral("Q_BO"), QString::fromUtf8(kBoletins));
    DS_BO = Fonte(this, QStringLiteral("DS_BO"), Q_BO);
    rotulos({{SpeedButton8, "Adiciona"}, {SpeedButton9, "Exclui"}});
    PopupMenu10 = menu(QStringLiteral("PopupMenu10"));
    BOAdiciona = CriaItem(PopupMenu10, QStringLiteral("BOAdiciona"), QStringLiteral("Adiciona"), QStringLiteral("Ins"),
                          SpeedButton8);
    // Modifica is hidden here but, unlike on the other menus, left enabled.
    BOModifica = CriaItem(PopupMenu10, QStringLiteral("BOModifica"), QStringLiteral("Modifica"));
    BOModifica->Visible = false;
    BOExclui = CriaItem(PopupMenu10, QStringLiteral("BOExclui"), QStringLiteral("Exclui"), QStringLiteral("Ctrl+Del"),
                        SpeedButton9);
    DBGrid10 = grade(GroupBox6, QStringLiteral("DBGrid10"), DS_BO, PopupMenu10);
    Coluna(DBGrid10, "ID_BOLETIM_OCORRENCIA_DEV", QStringLiteral("B.O."));
    Coluna(DBGrid10, "DATA", QStringLiteral("Data"));
    Coluna(DBGrid10, "SEQUENCIAL_PEDIDO", QStringLiteral("Pedido"));
    Coluna(DBGrid10, "NF", QStringLiteral("N.F."));
    Coluna(DBGrid10, "TIPO_DEVOLUCAO", QStringLiteral("Tipo Devolução"));
    // The financial rule of a return is a header field, R for Reembolso or C for Compensação,
    // chosen through this radio group bound to the invoice's own source. aplicaRegraFinanceira
    // decides whether it can be changed.
    GRB_RegraFinanceira->Caption = QStringLiteral("Regra Financeira");
    GRB_RegraFinanceira->Align = alBottom;
    cxDB_RegraFinanceira = new TcxDBRadioGroup(this);
    cxDB_RegraFinanceira->SetName(QStringLiteral("cxDB_RegraFinanceira"));
    cxDB_RegraFinanceira->Parent = GRB_RegraFinanceira;
    cxDB_RegraFinanceira->Align = alClient;
    cxDB_RegraFinanceira->Properties().Add(QStringLiteral("Reembolso"), QStringLiteral("R"));
    cxDB_RegraFinanceira->Properties().Add(QStringLiteral("Compensação"), QStringLiteral("C"));
    cxDB_RegraFinanceira->DataBinding->DataSource = DS_Nota_Entrada;
    cxDB_RegraFinanceira->DataBinding->DataField = QStringLiteral("REGRA_FINANCEIRA_DEVOLUCAO");

    // ---- "Carta Frete": the CT-e freight letter the invoice came from.
    Q_CartaFrete = Consulta(this, QStringLiteral("Q_CartaFrete"), QString::fromLatin1(kCartaFrete));
    Q_CartaFrete->AfterOpen = [](TDataSet* ds) {
        Formato(ds, "VALOR_CTE", "##,###,##0.00");
        Formato(ds, "VALOR_CARTA_FRETE", "##,###,##0.00");
        ds->DataEvent(deDataSetChange);   // the group's texts show the formats at once
    };
    DS_CartaFrete = Fonte(this, QStringLiteral("DS_CartaFrete"), Q_CartaFrete);
    // Creates a caption label and a data-bound text in the freight letter group for one field.
    // Only the text is kept in a member; the label is just named.
    auto campo = [this](const char* nomeRotulo, const QString& caption, const QString& nome, const char* field) {
        auto* l = new TLabel(this);
        l->SetName(QString::fromLatin1(nomeRotulo));
        l->Parent = gbCartaFrete;
        l->Caption = caption;
        auto* t = new TDBText(this);
        t->SetName(nome);
        t->Parent = gbCartaFrete;
        t->DataSource = DS_CartaFrete;
        t->DataField = QString::fromLatin1(field);
        return t;
    };
    DBTextChaveCTe = campo("LblChaveCTe", QStringLiteral("Chave CTe"), QStringLiteral("DBTextChaveCTe"), "CHAVE_CTE");
    DBTextNumeroCTe = campo("LblNumeroCTe", QStringLiteral("Número CTe"), QStringLiteral("DBTextNumeroCTe"), "NUMERO_CTE");
    DBTextValorCTe = campo("LblValorCTe", QStringLiteral("Valor CTe"), QStringLiteral("DBTextValorCTe"), "VALOR_CTE");
    DBTextChaveCartaFrete = campo("LblChaveCartaFrete", QStringLiteral("Chave Carta Frete"),
                                  QStringLiteral("DBTextChaveCartaFrete"), "CHAVE_CARTA_FRETE");
    DBTextCartaFrete =
        campo("LblCartaFrete", QStringLiteral("Carta Frete"), QStringLiteral("DBTextCartaFrete"), "NUMERO_CARTA_FRETE");
    DBTextValorCartaFrete = campo("LblValorCartaFrete", QStringLiteral("Vlr Carta Frete"),
                                  QStringLiteral("DBTextValorCartaFrete"), "VALOR_CARTA_FRETE");
    DBTextEmpresaCTe = campo("LblEmpresaCTe", QStringLiteral("Empresa"), QStringLiteral("DBTextEmpresaCTe"), "EMPRESA_CTE");
}

// Reopens the delivered orders with the current header's key, for the invoice now shown.
void TF_Nota_Entrada_Detalhe::MostraOrdens() {
    detalhe::Reabre(Q_Ordem_Compra_Entregue, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                    Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
}

// Reads the header key once and reopens bulletins, fuel orders and cattle links with it; all three
// queries use the same parameter name.
void TF_Nota_Entrada_Detalhe::MostraVinculos() {
    const Variant chave = Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    for (TQuery* q : {Q_BO, Q_OrdemAbastecimento, qryOrdCompAnimais})
        detalhe::Reabre(q, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), chave);
}

// An invoice without a letter, such as a new one, closes the query and hides the group, so a
// letter shown for an earlier invoice does not stay on screen. Otherwise the query is reopened by
// the letter's key and the group is shown.
void TF_Nota_Entrada_Detalhe::MostraCartaFrete() {
    TField* carta = Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE"));
    if (carta->IsNull()) {
        Q_CartaFrete->Close();
        gbCartaFrete->Visible = false;
        return;
    }
    detalhe::Reabre(Q_CartaFrete, QStringLiteral("SEQUENCIAL_CARTA_FRETE"), carta->GetAsVariant());
    gbCartaFrete->Visible = true;
}

// Counts the invoice's bulletins whose sales order uses a charge kind of type "CT". The inner
// joins leave out a bulletin without an order and an order without a charge kind. Any count above
// zero gives true.
bool TF_Nota_Entrada_Detalhe::PossuiBoletimCartao() {
    auto q = NovaConsulta(QStringLiteral(
        "SELECT COUNT(*) QTDE FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV BO "
        "JOIN ORVEX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = BO.SEQUENCIAL_PEDIDO "
        "JOIN ORVEX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA "
        "WHERE BO.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND EC.TIPO = 'CT'"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value =
        Cabecalho()->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    q->Open();
    return q->FieldByName(QStringLiteral("QTDE"))->GetAsInteger() > 0;
}

// With the group hidden, nothing changes and the radio group keeps its previous state. Otherwise
// it is enabled only when no bulletin of the invoice comes from a "CT" charge kind. Each call runs
// the count query again.
void TF_Nota_Entrada_Detalhe::aplicaRegraFinanceira() {
    if (!GRB_RegraFinanceira->Visible()) return;
    cxDB_RegraFinanceira->Enabled = !PossuiBoletimCartao();
}

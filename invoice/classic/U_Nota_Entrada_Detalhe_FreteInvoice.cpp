// The header editor's freight notes, import invoices, energy lists and the
// e-document parameters of the session company.
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "framework/FuncoesBanco.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Money.h"
#include "platform/ui/Desktop.h"

using detalhe::Consulta;

namespace {

// Wraps detalhe::Coluna and sets ReadOnly. The default is false, so callers pass true only for
// columns that must not be typed into.
TColumn* Coluna(TDBGrid* g, const QString& campo, const QString& titulo, bool somenteLeitura = false) {
    TColumn* c = detalhe::Coluna(g, campo, titulo);
    c->ReadOnly = somenteLeitura;
    return c;
}

// A connection type or voltage group not filled: Null, blank or 0.
bool SemCodigo(const Variant& v) {
    // StrToFloatDef falls back to -1, so only blank text or a value that parses to zero counts as
    // "no code". For example, "0" is empty, while "x" (-1) or "3" counts as filled.
    const QString t = VarToStr(v).trimmed();
    return t.isEmpty() || StrToFloatDef(t, -1) == 0;
}

// Blank or non-numeric text falls back to 0 and gives false. For example, "3" gives true, while
// "0" or "-1" gives false.
bool CodigoPositivo(const Variant& v) { return StrToFloatDef(VarToStr(v).trimmed(), 0) > 0; }

// Exact two-character comparison, so "6" does not match "06".
bool ModeloEnergia(const QString& modelo) {
    return modelo == QLatin1String("06") || modelo == QLatin1String("28") || modelo == QLatin1String("29") ||
           modelo == QLatin1String("66");
}

}  // namespace

// Creates the datasets, update objects, grid columns and energy controls used by
// MostraFreteEnergia, MostraInvoices and SomaInvoices. It has to run before those, because they
// dereference the queries assigned here.
void TF_Nota_Entrada_Detalhe::CriaConjuntosFreteInvoice() {
    // Goods invoices whose freight this invoice carries; a goods invoice of a
    // party that is not a supplier does not show.
    Q_Frete_Nota = Consulta(this, QStringLiteral("Q_Frete_Nota"),
                            QStringLiteral("SELECT /*PRG #1754*/ FN.*, NE.NOTA_ENTRADA, NE.SERIE, NE.ESPECIE, NE.DATA_ENTRADA, "
                                           "NE.VALOR_TOTAL, F.RAZAO_SOCIAL, F.CODIGO_FORNECEDOR "
                                           "FROM ORVEX_MAT.FRETE_NOTA_ENTRADA FN "
                                           "JOIN ORVEX_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = FN.SEQUENCIAL_NOTA_ENTRADA "
                                           "JOIN ORVEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR "
                                           "WHERE FN.SEQUENCIAL_NOTA_FRETE = :SEQUENCIAL_NOTA_ENTRADA "
                                           "ORDER BY FN.SEQUENCIAL_FRETE_NOTA_ENTRADA"));
    // The query binds :SEQUENCIAL_NOTA_ENTRADA to FN.SEQUENCIAL_NOTA_FRETE, so the open invoice
    // acts as the freight invoice and the rows are the goods invoices it carries. Modify and
    // delete find the row by its stored key through the OLD_ parameter.
    Upd_Frete_Nota = detalhe::Atualizacao(this, QStringLiteral("Upd_Frete_Nota"), Q_Frete_Nota);
    Upd_Frete_Nota->InsertSQL->SetText(QStringLiteral(
        "INSERT INTO ORVEX_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE, SEQUENCIAL_NOTA_ENTRADA) "
        "VALUES (:SEQUENCIAL_FRETE_NOTA_ENTRADA, :SEQUENCIAL_NOTA_FRETE, :SEQUENCIAL_NOTA_ENTRADA)"));
    Upd_Frete_Nota->ModifySQL->SetText(QStringLiteral(
        "UPDATE ORVEX_MAT.FRETE_NOTA_ENTRADA SET SEQUENCIAL_NOTA_FRETE = :SEQUENCIAL_NOTA_FRETE, "
        "SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
        "WHERE SEQUENCIAL_FRETE_NOTA_ENTRADA = :OLD_SEQUENCIAL_FRETE_NOTA_ENTRADA"));
    Upd_Frete_Nota->DeleteSQL->SetText(QStringLiteral(
        "DELETE FROM ORVEX_MAT.FRETE_NOTA_ENTRADA WHERE SEQUENCIAL_FRETE_NOTA_ENTRADA = :OLD_SEQUENCIAL_FRETE_NOTA_ENTRADA"));
    // The display format can only be set once the fields exist, which is after opening.
    Q_Frete_Nota->AfterOpen = [this](TDataSet* ds) { Q_Frete_NotaAfterOpen(ds); };
    DS_Frete_Nota = detalhe::Fonte(this, QStringLiteral("DS_Frete_Nota"), Q_Frete_Nota);

    DBGrid6->DataSource = DS_Frete_Nota;
    // Only the carried invoices are shown here; the grid does not edit them.
    DBGrid6->ReadOnly = true;
    Coluna(DBGrid6, QStringLiteral("ESPECIE"), QStringLiteral("Esp."));
    Coluna(DBGrid6, QStringLiteral("NOTA_ENTRADA"), QStringLiteral("Nota Entrada"));
    Coluna(DBGrid6, QStringLiteral("SERIE"), QStringLiteral("Sér."));
    Coluna(DBGrid6, QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("Fornecedor"));
    Coluna(DBGrid6, QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"));
    Coluna(DBGrid6, QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor"));

    // Commercial invoices of sales orders whose expenses this invoice carries.
    Q_NotaEntradaInvoice = Consulta(this, QStringLiteral("Q_NotaEntradaInvoice"),
                                    QStringLiteral("SELECT NEI.*, I.NUMERO_INVOICE, I.ID_ORDEM_VENDA, OV.DESCRICAO "
                                                   "FROM ORVEX_MAT.NOTA_ENTRADA_INVOICE NEI "
                                                   "LEFT JOIN ORVEX_VEN.INVOICE I ON I.ID_INVOICE = NEI.ID_INVOICE "
                                                   "LEFT JOIN ORVEX_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA "
                                                   "WHERE NEI.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                                   "ORDER BY NEI.ID_NOTA_ENTRADA_INVOICE"));
    // The LEFT JOINs keep a link row even when its invoice or order is missing, with
    // NUMERO_INVOICE and DESCRICAO then Null.
    Upd_NotaEntradaInvoice = detalhe::Atualizacao(this, QStringLiteral("Upd_NotaEntradaInvoice"), Q_NotaEntradaInvoice);
    Upd_NotaEntradaInvoice->InsertSQL->SetText(QStringLiteral(
        "INSERT INTO ORVEX_MAT.NOTA_ENTRADA_INVOICE (ID_NOTA_ENTRADA_INVOICE, SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE, VALOR) "
        "VALUES (:ID_NOTA_ENTRADA_INVOICE, :SEQUENCIAL_NOTA_ENTRADA, :ID_INVOICE, :VALOR)"));
    // Only ID_INVOICE and VALOR are written back; the joined columns are for display only.
    Upd_NotaEntradaInvoice->ModifySQL->SetText(QStringLiteral(
        "UPDATE ORVEX_MAT.NOTA_ENTRADA_INVOICE SET ID_INVOICE = :ID_INVOICE, VALOR = :VALOR "
        "WHERE ID_NOTA_ENTRADA_INVOICE = :OLD_ID_NOTA_ENTRADA_INVOICE"));
    Upd_NotaEntradaInvoice->DeleteSQL->SetText(QStringLiteral(
        "DELETE FROM ORVEX_MAT.NOTA_ENTRADA_INVOICE WHERE ID_NOTA_ENTRADA_INVOICE = :OLD_ID_NOTA_ENTRADA_INVOICE"));
    Q_NotaEntradaInvoice->AfterOpen = [this](TDataSet* ds) { Q_NotaEntradaInvoiceAfterOpen(ds); };
    Q_NotaEntradaInvoice->AfterPost = [this](TDataSet* ds) { Q_NotaEntradaInvoiceAfterPost(ds); };
    // Deletion goes through the same handler as posting, so a removed row is also applied at once
    // and the total is recomputed.
    Q_NotaEntradaInvoice->AfterDelete = [this](TDataSet* ds) { Q_NotaEntradaInvoiceAfterPost(ds); };
    DS_NotaEntradaInvoice = detalhe::Fonte(this, QStringLiteral("DS_NotaEntradaInvoice"), Q_NotaEntradaInvoice);
    // Returns the same columns as the join above, but for a single invoice identifier.
    Q_Invoice = Consulta(this, QStringLiteral("Q_Invoice"),
                         QStringLiteral("SELECT I.ID_INVOICE, I.NUMERO_INVOICE, I.ID_ORDEM_VENDA, OV.DESCRICAO "
                                        "FROM ORVEX_VEN.INVOICE I "
                                        "LEFT JOIN ORVEX_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA "
                                        "WHERE I.ID_INVOICE = :ID_INVOICE"));

    // The invoice is chosen through its lookup; only the expense is typed.
    cxGrid1->DataSource = DS_NotaEntradaInvoice;
    // These three columns come from the joined tables, which ModifySQL never writes, so they are
    // read-only.
    Coluna(cxGrid1, QStringLiteral("NUMERO_INVOICE"), QStringLiteral("Número Invoice"), true);
    Coluna(cxGrid1, QStringLiteral("ID_ORDEM_VENDA"), QStringLiteral("Ordem de Venda"), true);
    Coluna(cxGrid1, QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), true);
    Coluna(cxGrid1, QStringLiteral("VALOR"), QStringLiteral("Valor Despesa"));

    // Lists of the energy tab.
    qryTipoLigacao = Consulta(this, QStringLiteral("qryTipoLigacao"),
                              QStringLiteral("SELECT CODIGO, DESCRICAO FROM ORVEX_FIS.V_TIPO_LIGACAO ORDER BY CODIGO"));
    // Both lists are ordered by CODIGO and give the combo boxes their key and description.
    qryGrupoTensao = Consulta(this, QStringLiteral("qryGrupoTensao"),
                              QStringLiteral("SELECT CODIGO, DESCRICAO FROM ORVEX_FIS.V_GRUPO_TENSAO ORDER BY CODIGO"));
    dsTipoLigacao = detalhe::Fonte(this, QStringLiteral("dsTipoLigacao"), qryTipoLigacao);
    dsGrupoTensao = detalhe::Fonte(this, QStringLiteral("dsGrupoTensao"), qryGrupoTensao);
    // Builds a lookup combo on tbsEnergia. It writes the chosen CODIGO into the header field campo
    // through DS_Nota_Entrada and shows DESCRICAO from fonte.
    auto lista = [this](const QString& nome, const QString& campo, TDataSource* fonte) {
        auto* c = new TDBLookupComboBox(this);
        c->SetName(nome);
        c->Parent = tbsEnergia;
        c->TabStop = true;
        c->Color = clWindow;
        c->DataSource = DS_Nota_Entrada;
        c->DataField = campo;
        c->ListSource = fonte;
        c->KeyField = QStringLiteral("CODIGO");
        c->ListField = QStringLiteral("DESCRICAO");
        return c;
    };
    auto rotulo = [this](const QString& nome, const QString& caption) {
        auto* l = new TLabel(this);
        l->SetName(nome);
        l->Parent = tbsEnergia;
        l->Caption = caption;
        return l;
    };
    // Each label is created just before its combo box.
    LblGrupoTensao = rotulo(QStringLiteral("LblGrupoTensao"), QStringLiteral("Grupo Tensão"));
    cmbGrupoTensao = lista(QStringLiteral("cmbGrupoTensao"), QStringLiteral("CODIGO_GRUPO_TENSAO"), dsGrupoTensao);
    LblTipoLigacao = rotulo(QStringLiteral("LblTipoLigacao"), QStringLiteral("Tipo Ligação"));
    cmbTipoLigacao = lista(QStringLiteral("cmbTipoLigacao"), QStringLiteral("CODIGO_TIPO_LIGACAO"), dsTipoLigacao);

    // Middleware and repository parameters of the session company.
    Q_ParametrosEDoc = Consulta(
        this, QStringLiteral("Q_ParametrosEDoc"),
        QStringLiteral("SELECT P.XML_USUARIO, P.XML_HOST, P.XML_PORTA, P.XML_GRUPO, P.XML_SENHA, P.EDOC_SERIE_SCAN, "
                       "P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR, ORVEX.SO_NUMERO(E.CGC) CNPJ, "
                       "P.IDENTIFICACAO_AMBIENTE_NFE, ES.FUSO_HORARIO "
                       "FROM ORVEX_NFE.PARAMETROS P "
                       "JOIN ORVEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
                       "LEFT JOIN ORVEX_MAT.ESTADO ES ON ES.UF = E.UF "
                       "WHERE P.CODIGO_EMPRESA = ORVEX.PKG_ORVEX.GET_EMPRESA"));
}

void TF_Nota_Entrada_Detalhe::MostraFreteEnergia() {
    // Passes the current invoice's SEQUENCIAL_NOTA_ENTRADA as the parameter of that name, so the
    // freight list follows the invoice shown.
    detalhe::Reabre(Q_Frete_Nota, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                    Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
    for (TQuery* q : {qryTipoLigacao, qryGrupoTensao}) {
        // Open on an active query does nothing, so Close comes first to force a fresh read of each
        // list.
        q->Close();
        q->Open();
    }
    // Runs after the lists are reopened, so the combos have their items when the tab becomes
    // visible.
    exibeAbaEnergia();
}

void TF_Nota_Entrada_Detalhe::MostraInvoices() {
    // Opening fires Q_NotaEntradaInvoiceAfterOpen, which recomputes valor_total_invoice without
    // warning.
    detalhe::Reabre(Q_NotaEntradaInvoice, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                    Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant());
}

// Shows the energy tab only for the four document models. In edit mode it fills empty codes from
// the company's PARAMETRO_MATERIAIS, and for other models it writes zeros. The tab is made visible
// before the early returns, and hidden only on the non-energy path.
void TF_Nota_Entrada_Detalhe::exibeAbaEnergia() {
    TField* ligacao = Campo(QStringLiteral("CODIGO_TIPO_LIGACAO"));
    TField* tensao = Campo(QStringLiteral("CODIGO_GRUPO_TENSAO"));
    const bool edita = EmEdicao();
    if (ModeloEnergia(Campo(QStringLiteral("CODIGO_MODELO_DOCUMENTO"))->GetAsString())) {
        tbsEnergia->TabVisible = true;
        // When the invoice is only being viewed, no defaults are written.
        if (!edita) return;
        auto q = NovaConsulta(QStringLiteral("SELECT CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO FROM ORVEX_MAT.PARAMETRO_MATERIAIS "
                                             "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = Campo(QStringLiteral("CODIGO_EMPRESA"))->GetAsVariant();
        q->Open();
        // With no parameter row for the company, both fields stay as they are.
        if (q->IsEmpty()) return;
        for (TField* f : {ligacao, tensao}) {
            const Variant padrao = q->FieldByName(f->FieldName)->GetAsVariant();
            // Only empty fields receive a positive default. For example, a current 0 with default
            // 3 becomes 3, while a current 2 is kept.
            if (SemCodigo(f->GetAsVariant()) && CodigoPositivo(padrao)) f->AsVariant = padrao;
        }
        return;
    }
    // A stored invoice without codes is left untouched, so that opening it
    // does not count as a change; a new one gets the zeros.
    if (edita) {
        const bool insere = Emissao();
        // Where Emissao() is true, each field that is not exactly "0" becomes 0. Otherwise only
        // fields that hold a code are cleared, so a stored 5 becomes 0 and a stored Null stays
        // Null.
        for (TField* f : {ligacao, tensao})
            if (insere ? f->GetAsString() != QLatin1String("0") : !SemCodigo(f->GetAsVariant())) f->AsInteger = 0;
    }
    tbsEnergia->TabVisible = false;
}

void TF_Nota_Entrada_Detalhe::Q_Frete_NotaAfterOpen(TDataSet* DataSet) {
    // Uses the locale's separators; for example, 48210.33 shows as "48.210,33" under a
    // dot-thousands, comma-decimal locale.
    DataSet->FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayFormat = QStringLiteral("###,###,##0.00");
}

void TF_Nota_Entrada_Detalhe::Q_NotaEntradaInvoiceAfterOpen(TDataSet* DataSet) {
    DataSet->FieldByName(QStringLiteral("VALOR"))->DisplayFormat = QStringLiteral("###,###,##0.00");
    // Computes the total after loading without showing any message.
    SomaInvoices(false);
}

void TF_Nota_Entrada_Detalhe::Q_NotaEntradaInvoiceAfterPost(TDataSet*) {
    // Each change is written at once.
    Q_NotaEntradaInvoice->ApplyUpdates();
    Q_NotaEntradaInvoice->CommitUpdates();
    SomaInvoices(true);
}

// Sums VALOR over every link row into valor_total_invoice and, when avisa is set, compares it with
// the invoice's VALOR_TOTAL. The message comes after the change has been applied in
// Q_NotaEntradaInvoiceAfterPost, so it does not undo that change.
void TF_Nota_Entrada_Detalhe::SomaInvoices(bool avisa) {
    TQuery* q = Q_NotaEntradaInvoice;
    Variant soma;
    if (q->GetActive() && !q->IsEmpty()) {
        double total = 0;
        bool algum = false;
        // Controls are disabled so the grid does not follow the scan, and the bookmark puts the
        // user back on their row.
        q->DisableControls();
        TBookmark marca = q->GetBookmark();
        for (q->First(); !q->Eof(); q->Next()) {
            TField* v = q->FieldByName(QStringLiteral("VALOR"));
            // Null amounts are skipped. algum records that at least one amount was present, so
            // rows that are all Null leave soma at its default instead of 0.
            if (v->IsNull()) continue;
            total += v->GetAsFloat();
            algum = true;
        }
        q->GotoBookmark(marca);
        q->FreeBookmark(marca);
        q->EnableControls();
        // Amounts are cents: a binary sum must not differ from the invoice total by a fraction.
        if (algum) soma = Variant(RoundHalfAwayFromZero(total, 2));
    }
    // Is overwritten on every call, including when the query is closed or empty.
    valor_total_invoice = soma;
    if (!avisa || VarIsNull(soma)) return;
    const double total = VarToFloat(soma);
    // A zero total never warns. For example, 600,00 + 400,01 = 1000,01 against a 1000,00 invoice
    // shows the error and moves focus to cxGrid1.
    if (total > 0 && total > Campo(QStringLiteral("VALOR_TOTAL"))->GetAsFloat()) {
        MessageDlg(QStringLiteral("A soma das despesas por Invoice não pode ultrapassar o Valor Total da Nota! "), mtError, {mbOK});
        if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
    }
}

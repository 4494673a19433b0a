/*
 * Builds the item editor form and runs checks and database actions on the current item row. The
 * form holds parameterised queries it owns, three tabs, and data-bound edits that write straight
 * into the header editor's DS_Item_Entrada. Every row method reaches that row through Item(). The
 * discount routine enables or disables the header's discount edit. The CFOP exit handler fills the
 * PIS/COFINS credit base and type from the operation nature. Other methods check CIAP instalments,
 * generate assets and delete CIAP rows. With no header editor or no item data source, the edits
 * stay unbound and the row methods return early.
 */
#include "invoice/items/U_Nota_Entrada_Detalhe_Item.h"
#include "framework/FuncoesBanco.h"
#include "invoice/items/RotinasTributacaoItem.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Forms.h"
#include <cmath>

// Starts null; this file never assigns it.
TF_Nota_Entrada_Detalhe_Item* F_Nota_Entrada_Detalhe_Item = nullptr;

namespace {

// Creates a query owned by owner, so it is freed with the form, on the "Data_Base" alias. It is
// left closed: callers set its parameters and then Open it.
TQuery* Consulta(TComponent* owner, const QString& nome, const QString& sql) {
    auto* q = new TQuery(owner);
    q->SetName(nome);
    q->DatabaseName = QStringLiteral("Data_Base");
    q->SQL->SetText(sql);
    return q;
}

// Callers write fields right after this call, so the dataset must be in edit or insert mode. An
// edit or insert already in progress is kept, not restarted, and a null dataset is ignored.
void EmEdicao(TDataSet* ds) {
    if (ds && ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
}

// Rounds to four decimals so sums of floating-point instalments compare equal to the stored base.
// For example, 100.50004 becomes 1005000.4 after scaling, std::round gives 1005000, and the result
// is 100.5.
double Arredonda4(double v) { return std::round(v * 10000.0) / 10000.0; }

}  // namespace

// Cabecalho is set in the initializer list, before any Edita call, because Edita and the
// DataBinding assignments below read it to bind each edit.
TF_Nota_Entrada_Detalhe_Item::TF_Nota_Entrada_Detalhe_Item(TComponent* owner, INota_Entrada_Detalhe* cabecalho)
    : TF_DetailGrid2(owner), Cabecalho(cabecalho) {
    SetName(QStringLiteral("F_Nota_Entrada_Detalhe_Item"));
    Caption = QStringLiteral("Item da Nota de Entrada");

    Q_Categoria = Consulta(this, QStringLiteral("Q_Categoria"),
                           QStringLiteral("select * from orvex_mat.categoria_nota_entrada "
                                          "where sequencial_categoria_entrada = :SEQUENCIAL_CATEGORIA_ENTRADA"));
    Q_TotalLote = Consulta(this, QStringLiteral("Q_TotalLote"),
                           QStringLiteral("select nvl(sum(quantidade), 0) quantidade from orvex_mat.item_entrada_lote "
                                          "where sequencial_item_entrada = :SEQUENCIAL_ITEM_ENTRADA"));
    Q_Objeto_Custo_Empenho = Consulta(
        this, QStringLiteral("Q_Objeto_Custo_Empenho"),
        QStringLiteral("select * from orvex_mat.item_entrada_objeto_custo "
                       "where sequencial_item_entrada = :SEQUENCIAL_ITEM_ENTRADA"));
    Q_Bem = Consulta(this, QStringLiteral("Q_Bem"),
                     QStringLiteral("select descricao, id_bem from orvex_fis.bem where codigo_bem = :CODIGO_BEM"));
    Q_SeriePlaca = Consulta(this, QStringLiteral("Q_SeriePlaca"),
                            QStringLiteral("select * from orvex_mat.item_entrada_bem "
                                           "where sequencial_item_entrada = :SEQUENCIAL_ITEM_ENTRADA"));
    // The left joins still return a row when the nature exists but has no base or type, with null
    // codes. DBEdit18Exit treats no row, or either code null, as not configured.
    Q_BaseCreditoCFOP = Consulta(
        this, QStringLiteral("Q_BaseCreditoCFOP"),
        QStringLiteral("select n.codigo_base_credito, b.descricao descricao_base_credito, n.codigo_tipo_credito, "
                       "t.descricao descricao_tipo_credito from orvex_mat.natureza_operacao n "
                       "left join orvex_fis.base_credito_pis_cofins b on b.codigo_base_credito = n.codigo_base_credito "
                       "left join orvex_fis.tipo_credito_pis_cofins t on t.codigo_tipo_credito = n.codigo_tipo_credito "
                       "where n.codigo_natureza_operacao = :CFOP"));
    // The aggregate always yields exactly one row, so an item with no instalments reads as
    // quantidade 0 and soma 0 rather than an empty result.
    Q_ParcelasCiap = Consulta(this, QStringLiteral("Q_ParcelasCiap"),
                              QStringLiteral("select count(*) quantidade, nvl(sum(valor_parcela), 0) soma "
                                             "from orvex_mat.item_entrada_bem_ciap "
                                             "where sequencial_item_entrada = :SEQUENCIAL_ITEM_ENTRADA"));

    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->Parent = this;
    PageControl1->Align = alClient;
    // Each tab is owned by the form and attached to PageControl1 as it is created, so the call
    // order below is the tab order: Geral, ICMS ST, Importação.
    auto aba = [this](const QString& nome, const QString& titulo) {
        auto* t = new TTabSheet(this);
        t->SetName(nome);
        t->Caption = titulo;
        t->PageControl = PageControl1;
        return t;
    };
    TTabSheet* geral = aba(QStringLiteral("TSGeral"), QStringLiteral("Geral"));
    TSICMSST = aba(QStringLiteral("TSICMSST"), QStringLiteral("ICMS ST"));
    TS_Importacao = aba(QStringLiteral("TS_Importacao"), QStringLiteral("Importação"));

    DBEdit18 = Edita(geral, QStringLiteral("DBEdit18"), QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
    // Leaving the CFOP edit runs the entry, credit base and credit type checks in DBEdit18Exit.
    DBEdit18->OnExit = [this](TObject* s) { DBEdit18Exit(s); };
    DBEdit12 = Edita(geral, QStringLiteral("DBEdit12"), QStringLiteral("PERCENTUAL_DESCONTO_ITEM"));
    DBEdit17 = Edita(geral, QStringLiteral("DBEdit17"), QStringLiteral("VALOR_DESCONTO_ITEM"));

    // The radio group and both date edits are not built through Edita. They are bound further down
    // through DataBinding, and only when the header has an item data source.
    cxDBRadioGroup2 = new TcxDBRadioGroup(this);
    cxDBRadioGroup2->SetName(QStringLiteral("cxDBRadioGroup2"));
    cxDBRadioGroup2->Parent = TS_Importacao;
    DBEdit62 = Edita(TS_Importacao, QStringLiteral("DBEdit62"), QStringLiteral("NUMERO_DI"));
    cxDBDateEdit1 = new TcxDBDateEdit(this);
    cxDBDateEdit1->SetName(QStringLiteral("cxDBDateEdit1"));
    cxDBDateEdit1->Parent = TS_Importacao;
    DBEdtExportador = Edita(TS_Importacao, QStringLiteral("DBEdtExportador"), QStringLiteral("CODIGO_FORNECEDOR_EXPORTADOR"));
    DBEdit66 = Edita(TS_Importacao, QStringLiteral("DBEdit66"), QStringLiteral("UF_DESEMBARACO"));
    DBEdit67 = Edita(TS_Importacao, QStringLiteral("DBEdit67"), QStringLiteral("LOCAL_DESEMBARACO"));
    cxDBDateEdit2 = new TcxDBDateEdit(this);
    cxDBDateEdit2->SetName(QStringLiteral("cxDBDateEdit2"));
    cxDBDateEdit2->Parent = TS_Importacao;
    DBEdit26 = Edita(TS_Importacao, QStringLiteral("DBEdit26"), QStringLiteral("BASE_CALCULO_IMPORTACAO"));
    DBEdit36 = Edita(TS_Importacao, QStringLiteral("DBEdit36"), QStringLiteral("DESPESAS_ADUANEIRAS"));
    DBEdit64 = Edita(TS_Importacao, QStringLiteral("DBEdit64"), QStringLiteral("IOF"));
    if (Cabecalho && Cabecalho->DS_Item_Entrada) {
        cxDBRadioGroup2->DataBinding->DataSource = Cabecalho->DS_Item_Entrada;
        cxDBRadioGroup2->DataBinding->DataField = QStringLiteral("TIPO_DI");
        cxDBDateEdit1->DataBinding->DataSource = Cabecalho->DS_Item_Entrada;
        cxDBDateEdit1->DataBinding->DataField = QStringLiteral("DATA_REGISTRO_DI");
        cxDBDateEdit2->DataBinding->DataSource = Cabecalho->DS_Item_Entrada;
        cxDBDateEdit2->DataBinding->DataField = QStringLiteral("DATA_DESEMBARACO");
    }
    // DoCreate runs last, once every query, tab and edit exists.
    FirstTabField = DBEdit18;
    DoCreate();
}

// Every edit made here is owned by the form, can take focus and starts enabled-looking (clWindow).
// It gets a data source only when the header provides DS_Item_Entrada, but always gets its field
// name.
TDBEdit* TF_Nota_Entrada_Detalhe_Item::Edita(TWinControl* parent, const QString& nome, const QString& campo) {
    auto* e = new TDBEdit(this);
    e->SetName(nome);
    e->Parent = parent;
    e->TabStop = true;
    e->Color = clWindow;
    if (Cabecalho && Cabecalho->DS_Item_Entrada) e->DataSource = Cabecalho->DS_Item_Entrada;
    e->DataField = campo;
    return e;
}

// Returns null without a header editor; each row method checks for that before reading fields.
TDataSet* TF_Nota_Entrada_Detalhe_Item::Item() const { return Cabecalho ? Cabecalho->Q_Item_Entrada : nullptr; }

// Sums VALOR_DESCONTO_ITEM over the note's stored items, excluding sequencialItem, and adds
// descontoItem in its place. The header's DBEdit8 is enabled only when that total is zero. With
// "S" the total is also written to the header's DESCONTOS field. Returns false only when there is
// no header dataset. For example, with stored discounts 0 and 7.5: item 0 gives 7.5 (disabled),
// item 2 gives 0 (enabled), and item 1 plus 2.5 gives 10.
bool TF_Nota_Entrada_Detalhe_Item::configurarCampoDesconto(const QString& atualizaCabecalho, double descontoItem,
                                                           double sequencialItem) {
    TDataSet* cab = Cabecalho ? Cabecalho->Cabecalho() : nullptr;
    if (!cab) return false;
    // A sequencialItem of 0 excludes nothing, which suits an item not yet stored. Otherwise that
    // item's stored discount is left out, so descontoItem replaces it instead of being counted
    // twice.
    auto q = NovaConsulta(QStringLiteral("select nvl(sum(valor_desconto_item), 0) soma from orvex_mat.item_entrada "
                                         "where sequencial_nota_entrada = :nota "
                                         "and (:item = 0 or sequencial_item_entrada <> :item)"));
    q->ParamByName(QStringLiteral("nota"))->AsFloat = cab->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsFloat();
    q->ParamByName(QStringLiteral("item"))->AsFloat = sequencialItem;
    q->Open();
    const double soma = q->FieldByName(QStringLiteral("soma"))->GetAsFloat();
    if (Cabecalho->DBEdit8) {
        // This is an exact floating-point comparison: any nonzero total, however small, locks the
        // header's discount edit.
        const bool livre = soma + descontoItem == 0;
        Cabecalho->DBEdit8->Enabled = livre;
        Cabecalho->DBEdit8->Color = livre ? clWindow : clMenu;
    }
    // Only the string "S" writes the header. Any other value leaves the header dataset in its
    // current state.
    if (atualizaCabecalho == QLatin1String("S")) {
        EmEdicao(cab);
        cab->FieldByName(QStringLiteral("DESCONTOS"))->AsFloat = soma + descontoItem;
    }
    return true;
}

void TF_Nota_Entrada_Detalhe_Item::DBEdit18Exit(TObject*) {
    TDataSet* item = Item();
    if (!item) return;
    TField* cfopCampo = item->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
    // A blank CFOP is cleared to null and the exit is aborted before any other check runs.
    if (cfopCampo->GetAsString().trimmed().isEmpty()) {
        EmEdicao(item);
        cfopCampo->Clear();
        Abort();
    }
    const double cfop = cfopCampo->GetAsFloat();
    // When the configured company country code is 5860, the entry and credit checks are skipped
    // entirely.
    if (RetornaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860) return;
    // validaCfopEntrada shows its own error message; this handler only refocuses the edit and
    // aborts.
    if (!validaCfopEntrada(cfop)) {
        if (DBEdit18->CanFocus()) DBEdit18->SetFocus();
        Abort();
    }
    Q_BaseCreditoCFOP->Close();
    Q_BaseCreditoCFOP->ParamByName(QStringLiteral("CFOP"))->AsFloat = cfop;
    Q_BaseCreditoCFOP->Open();
    // A nature without a base code or a type code counts the same as a CFOP with no nature row.
    const bool falta = Q_BaseCreditoCFOP->IsEmpty() ||
                       Q_BaseCreditoCFOP->FieldByName(QStringLiteral("codigo_base_credito"))->IsNull() ||
                       Q_BaseCreditoCFOP->FieldByName(QStringLiteral("codigo_tipo_credito"))->IsNull();
    EmEdicao(item);
    // FindField skips columns the item dataset lacks, so clearing never fails on a missing field.
    auto limpa = [item](const char* campo) {
        if (TField* f = item->FindField(QString::fromLatin1(campo))) f->Clear();
    };
    if (falta) {
        // The four credit fields are cleared before the error is shown, so a CFOP that is not
        // configured never keeps credit data from an earlier CFOP.
        for (const char* c : {"CODIGO_BASE_CREDITO", "DESCRICAO_BASE_CREDITO", "CODIGO_TIPO_CREDITO", "DESCRICAO_TIPO_CREDITO"})
            limpa(c);
        MessageDlg(QStringLiteral("É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro de Natureza "
                                  "de Operação, para o CFOP ") +
                       FloatToStr(cfop) + QStringLiteral("! Por favor, verifique!"),
                   mtError, {mbOK});
        if (DBEdit18->CanFocus()) DBEdit18->SetFocus();
        Abort();
    }
    // copia overwrites the four credit fields only when the CFOP differs from its stored value.
    // Otherwise it fills only fields that are null, so credit data already on an unchanged CFOP is
    // kept.
    const bool mudou = cfopCampo->GetAsVariant() != cfopCampo->OldValue();
    auto copia = [&](const char* campo, const char* origem) {
        TField* f = item->FindField(QString::fromLatin1(campo));
        if (f && (mudou || f->IsNull())) f->AsVariant = Q_BaseCreditoCFOP->FieldByName(QString::fromLatin1(origem))->GetAsVariant();
    };
    copia("CODIGO_BASE_CREDITO", "codigo_base_credito");
    copia("DESCRICAO_BASE_CREDITO", "descricao_base_credito");
    copia("CODIGO_TIPO_CREDITO", "codigo_tipo_credito");
    copia("DESCRICAO_TIPO_CREDITO", "descricao_tipo_credito");
}

// Religa sets validaBaseCiap back to true on every return path. A caller can therefore turn the
// check off for exactly one call.
bool TF_Nota_Entrada_Detalhe_Item::validaSomaParcelaCIAPBem() {
    struct Religa {
        bool& v;
        ~Religa() { v = true; }
    } religa{validaBaseCiap};
    TDataSet* item = Item();
    const bool operacao = vOperacaoControlePatrimonial == QLatin1String("A") || vOperacaoControlePatrimonial == QLatin1String("T");
    // The check passes without querying unless all of these hold: controle_patrimonial is 1, the
    // operation is "A" or "T", the check is switched on, and a row exists. The row must also have
    // GERAR_CIAP_BEM equal to 1.
    if (controle_patrimonial != 1 || !operacao || !validaBaseCiap || !item) return true;
    TField* gerar = item->FindField(QStringLiteral("GERAR_CIAP_BEM"));
    if (!gerar || gerar->GetAsInteger() != 1) return true;
    Q_ParcelasCiap->Close();
    Q_ParcelasCiap->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))->AsFloat =
        item->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))->GetAsFloat();
    Q_ParcelasCiap->Open();
    const int quantidade = Q_ParcelasCiap->FieldByName(QStringLiteral("quantidade"))->GetAsInteger();
    const double soma = Q_ParcelasCiap->FieldByName(QStringLiteral("soma"))->GetAsFloat();
    auto info = [](const QString& t) { MessageDlg(t, mtInformation, {mbOK}); };
    // The three checks run in this order and stop at the first failure: some instalments exist,
    // their count equals NUMERO_PARCELA_CIAP_BEM, and their sum equals VALOR_BASE_CIAP_BEM.
    if (quantidade == 0) {
        info(QStringLiteral("As parcelas do CIAP não foram geradas. \rPor favor, verifique na aba CIAP dentro da aba "
                            "Patrimônio!"));
        return false;
    }
    if (quantidade != item->FieldByName(QStringLiteral("NUMERO_PARCELA_CIAP_BEM"))->GetAsInteger()) {
        info(QStringLiteral("A quantidade de parcelas do CIAP não confere com o número de parcelas informado. \rPor favor, "
                            "verifique na aba CIAP dentro da aba Patrimônio!"));
        return false;
    }
    const double base = item->FieldByName(QStringLiteral("VALOR_BASE_CIAP_BEM"))->GetAsFloat();
    // Both sides are rounded to four decimals before comparing. For example, instalments of 50 and
    // 50 (sum 100) fail against a base of 100.5, while 50 and 50.5 pass.
    if (Arredonda4(soma) != Arredonda4(base)) {
        info(QStringLiteral("A Soma das parcelas do CIAP (R$ ") + FormatFloat(QStringLiteral("#,##0.00"), soma) +
             QStringLiteral(") não confere com o valor do Crédito (R$ ") + FormatFloat(QStringLiteral("#,##0.00"), base) +
             QStringLiteral("). \rPor favor, verifique os valores na aba CIAP dentro da aba Patrimônio!"));
        return false;
    }
    return true;
}

// The asset record's columns are the item editor's own; its asset tab writes them.
void TF_Nota_Entrada_Detalhe_Item::atualizaDadosBemPatrimonio() {}

// Uses the same gating as the CIAP check, but without the switch or GERAR_CIAP_BEM, and returns
// false when the gating fails. The procedure gets the item key and QUANTIDADE_UND. Q_SeriePlaca is
// then reopened for that key so it reads the item's rows after the procedure ran.
bool TF_Nota_Entrada_Detalhe_Item::GerarBem() {
    TDataSet* item = Item();
    const bool operacao = vOperacaoControlePatrimonial == QLatin1String("A") || vOperacaoControlePatrimonial == QLatin1String("T");
    if (controle_patrimonial != 1 || !operacao || !item) return false;
    const double chave = item->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))->GetAsFloat();
    auto q = NovaConsulta(QStringLiteral("BEGIN ORVEX_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM(:ITEM, :QUANTIDADE); END;"));
    q->ParamByName(QStringLiteral("ITEM"))->AsFloat = chave;
    q->ParamByName(QStringLiteral("QUANTIDADE"))->AsFloat = item->FieldByName(QStringLiteral("QUANTIDADE_UND"))->GetAsFloat();
    q->ExecSQL();
    Q_SeriePlaca->Close();
    Q_SeriePlaca->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))->AsFloat = chave;
    Q_SeriePlaca->Open();
    return true;
}

// Unit value and the situation-driven tax inputs follow the item editor's own rules.
void TF_Nota_Entrada_Detalhe_Item::Valor_Unitario(TObject*) {}
void TF_Nota_Entrada_Detalhe_Item::verifica_situacao(const QString&, const QString&, double, double, double, double,
                                                     double, double, double, double, double, double, const QString&) {}

// Deletes every CIAP instalment of the given item. The COMMIT inside the block makes the delete
// permanent as soon as ExecSQL runs.
void TF_Nota_Entrada_Detalhe_Item::excluirCiapItem(double sequencialItem) {
    auto q = NovaConsulta();
    q->SQL->Add(QStringLiteral("BEGIN"));
    q->SQL->Add(QStringLiteral("DELETE FROM ORVEX_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA;"));
    q->SQL->Add(QStringLiteral("COMMIT;"));
    q->SQL->Add(QStringLiteral("END;"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))->AsFloat = sequencialItem;
    q->ExecSQL();
}

// The header editor's tax lines and other taxes.
#include "invoice/classic/U_Nota_Entrada_Detalhe.h"
#include "framework/FuncoesBanco.h"
#include "invoice/classic/U_Nota_Entrada_Detalhe_Comum.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Menus.h"

using detalhe::Consulta;

namespace {

// Anonymous PL/SQL block that calls the package procedure building one invoice's tax lines and
// then commits; its only bind, sequencial_nota, is the invoice key.
const char* const kGeraTributacao =
    "BEGIN orvex_mat.pkg_tributacao_entrada.gera_tributacao_item(:sequencial_nota); COMMIT; END;";

// Creates a speed button with the form as its owner, names it and parents it to the given panel so
// it shows there; the hint stays empty unless one is passed.
TSpeedButton* Botao(TF_Nota_Entrada_Detalhe* f, TWinControl* parent, const QString& nome, const QString& caption,
                    const QString& hint = {}) {
    auto* b = new TSpeedButton(f);
    b->SetName(nome);
    b->Parent = parent;
    b->Caption = caption;
    b->Hint = hint;
    return b;
}

// Adds a grid column through the shared detalhe helper and then sets its width.
void Coluna(TDBGrid* grade, const QString& campo, const QString& titulo, int largura) {
    detalhe::Coluna(grade, campo, titulo)->Width = largura;
}

// Applies one display format to a single field, by wrapping the shared helper that takes a list of
// field names.
void Formato(TDataSet* ds, const char* campo, const char* formato) {
    detalhe::Formato(ds, {campo}, QString::fromLatin1(formato));
}

// A line is automatic only when ORIGEM reads exactly 'A'; null, empty or any other value counts as
// manual, so a line with no origin can be deleted.
bool Automatica(TDataSet* ds) {
    return ds->FieldByName(QStringLiteral("ORIGEM"))->GetAsString() == QLatin1String("A");
}

}  // namespace

// Builds the two tax datasets of the tax tab with their update statements, formats and data
// sources, then the tab's buttons, grid columns and pop-up menus. It has to run before any Reabre
// method, because those only set parameters on these queries and reopen them.
void TF_Nota_Entrada_Detalhe::CriaConjuntosImpostos() {
    // ICMS, IPI, PIS, COFINS and ISS lines.
    Q_Grid_Tributacao = Consulta(
        this, QStringLiteral("Q_Grid_Tributacao"),
        QStringLiteral("SELECT /*PRG #1754*/ T.*, "
                       "DECODE(T.CODIGO_TIPO_IMPOSTO, 1, DECODE((SELECT MAX(C.CODIGO_PAIS_EMPRESA) FROM ORVEX.CONFIG_ORVEX C), "
                       "5860, 'IVA', 'ICMS'), 2, 'IPI', 3, 'PIS', 4, 'COFINS', 11, 'ISS') TIPO_IMPOSTO "
                       "FROM ORVEX_MAT.V_TRIBUTACAO_ENTRADA T "
                       "WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada "
                       "AND ((:frete = 0 AND T.CODIGO_TIPO_IMPOSTO IN (1, 2, 3, 4, 11)) "
                       "OR (:frete = 1 AND T.CODIGO_TIPO_IMPOSTO IN (1, 2, 3, 4))) "
                       "AND T.CODIGO_TIPO_TRIBUTACAO IN (1, 2, 3, 4, 5) "
                       "ORDER BY TIPO_IMPOSTO"));
    // The grid query lists tax types 1, 2, 3, 4 and 11 on a regular invoice and leaves 11 out when
    // :frete is 1. It takes only taxation kinds 1 to 5, orders by the computed label, and labels
    // type 1 IVA instead of ICMS when the configured company country is 5860.
    UpdateSQL1 = detalhe::Atualizacao(this, QStringLiteral("UpdateSQL1"), Q_Grid_Tributacao);
    // The insert writes ORIGEM as the row holds it.
    UpdateSQL1->InsertSQL->SetText(QStringLiteral(
        "INSERT INTO ORVEX_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, "
        "IMPOSTO_CREDITADO, OBSERVACOES, REDUCAO_BASE_ICMS, ID_TRIBUTACAO_BASE, ALIQUOTA_ICMS_CORRESP, ORIGEM) "
        "VALUES (:SEQUENCIAL_TRIBUTACAO_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_TIPO_IMPOSTO, "
        ":CODIGO_TIPO_TRIBUTACAO, :CODIGO_NATUREZA_OPERACAO, :BASE_CALCULO, :ALIQUOTA, :IMPOSTO_CREDITADO, "
        ":OBSERVACOES, :REDUCAO_BASE_ICMS, :ID_TRIBUTACAO_BASE, :ALIQUOTA_ICMS_CORRESP, :ORIGEM)"));
    // The modify statement writes IMPOSTO_CALCULADO, which the insert leaves out, and does not
    // touch ORIGEM, so an edit keeps a line automatic or manual as it was.
    UpdateSQL1->ModifySQL->SetText(QStringLiteral(
        "UPDATE ORVEX_MAT.TRIBUTACAO_ENTRADA SET SEQUENCIAL_TRIBUTACAO_ENTRADA = :SEQUENCIAL_TRIBUTACAO_ENTRADA, "
        "SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO, "
        "CODIGO_TIPO_TRIBUTACAO = :CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO, "
        "BASE_CALCULO = :BASE_CALCULO, ALIQUOTA = :ALIQUOTA, IMPOSTO_CREDITADO = :IMPOSTO_CREDITADO, "
        "OBSERVACOES = :OBSERVACOES, REDUCAO_BASE_ICMS = :REDUCAO_BASE_ICMS, IMPOSTO_CALCULADO = :IMPOSTO_CALCULADO, "
        "ID_TRIBUTACAO_BASE = :ID_TRIBUTACAO_BASE, ALIQUOTA_ICMS_CORRESP = :ALIQUOTA_ICMS_CORRESP "
        "WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA"));
    // Modify and delete both find the row by its old key, so a changed
    // SEQUENCIAL_TRIBUTACAO_ENTRADA still reaches the original row.
    UpdateSQL1->DeleteSQL->SetText(QStringLiteral(
        "DELETE FROM ORVEX_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA"));
    // Runs after every open, so each reopen for another invoice gets the same masks: two decimals
    // for amounts and four for rates (8.300,00 and 18,0000 as shown).
    Q_Grid_Tributacao->AfterOpen = [](TDataSet* ds) {
        Formato(ds, "BASE_CALCULO", "#,###,###,##0.00");
        Formato(ds, "IMPOSTO_CREDITADO", "#,###,###,##0.00");
        Formato(ds, "ALIQUOTA", "#,###,###,##0.0000");
        Formato(ds, "ALIQUOTA_ICMS_CORRESP", "#,###,###,##0.0000");
    };
    ds_grid_tributacao = detalhe::Fonte(this, QStringLiteral("ds_grid_tributacao"), Q_Grid_Tributacao);
    // Each data change of the grid's source resets the add and delete controls through
    // ds_grid_tributacaoDataChange.
    ds_grid_tributacao->OnDataChange = [this](TObject* s, TField* f) { ds_grid_tributacaoDataChange(s, f); };

    // Other taxes and withholdings: kind of taxation 1, outside the lines above.
    Q_Outra_Tributacao = Consulta(
        this, QStringLiteral("Q_Outra_Tributacao"),
        QStringLiteral("SELECT /*PRG #1754*/ T.*, I.DESCRICAO NOME_IMPOSTO, I.RETENCAO_FONTE, I.BASE_CALCULO_CUMULATIVA, "
                       "I.TIPO_ALIQUOTA_IMP_RETENCAO "
                       "FROM ORVEX_MAT.V_TRIBUTACAO_ENTRADA T "
                       "JOIN ORVEX_FIS.TIPO_IMPOSTO I ON I.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO "
                       "WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada "
                       "AND T.CODIGO_TIPO_TRIBUTACAO = 1 "
                       "AND (:codigo_pais <> 55 OR T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4, 11) "
                       "OR (:frete = 1 AND T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4))) "
                       "ORDER BY T.SEQUENCIAL_TRIBUTACAO_ENTRADA"));
    // The other-taxes query takes only taxation kind 1. With :codigo_pais 55 it leaves out types
    // 1, 2, 3, 4 and 11, except that a freight invoice (:frete = 1) lets type 11 through, which is
    // the type the grid query leaves out for freight. Any other country lists every kind-1 line. A
    // null country fails the first test, so it filters like 55.
    Upd_Outra_Tributacao = detalhe::Atualizacao(this, QStringLiteral("Upd_Outra_Tributacao"), Q_Outra_Tributacao);
    // The taxation kind is written as the literal 1 whatever the row holds, and a null base, rate
    // or value is stored as 0.
    Upd_Outra_Tributacao->InsertSQL->SetText(QStringLiteral(
        "INSERT INTO ORVEX_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, "
        "CODIGO_NATUREZA_OPERACAO, DESTACADO, ID_TIPO_RETENCAO_IRRF, LIBERADO_IMPOSTO_CREDITADO) "
        "VALUES (:SEQUENCIAL_TRIBUTACAO_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_TIPO_IMPOSTO, 1, "
        "NVL(:BASE_CALCULO, 0), NVL(:ALIQUOTA, 0), NVL(:IMPOSTO_CREDITADO, 0), :CODIGO_NATUREZA_OPERACAO, "
        ":DESTACADO, :ID_TIPO_RETENCAO_IRRF, :LIBERADO_IMPOSTO_CREDITADO)"));
    // Modify also stores nulls as 0, but it does not write the taxation kind, the nature of
    // operation or ORIGEM, so these keep their inserted values.
    Upd_Outra_Tributacao->ModifySQL->SetText(QStringLiteral(
        "UPDATE ORVEX_MAT.TRIBUTACAO_ENTRADA SET SEQUENCIAL_TRIBUTACAO_ENTRADA = :SEQUENCIAL_TRIBUTACAO_ENTRADA, "
        "SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO, "
        "BASE_CALCULO = NVL(:BASE_CALCULO, 0), ALIQUOTA = NVL(:ALIQUOTA, 0), "
        "IMPOSTO_CREDITADO = NVL(:IMPOSTO_CREDITADO, 0), DESTACADO = :DESTACADO, "
        "ID_TIPO_RETENCAO_IRRF = :ID_TIPO_RETENCAO_IRRF, LIBERADO_IMPOSTO_CREDITADO = :LIBERADO_IMPOSTO_CREDITADO "
        "WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA"));
    Upd_Outra_Tributacao->DeleteSQL->SetText(QStringLiteral(
        "DELETE FROM ORVEX_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA"));
    // These masks are narrower than the tax-line grid's: amounts up to ##,###,##0.00, and rates
    // with four decimals.
    Q_Outra_Tributacao->AfterOpen = [](TDataSet* ds) {
        Formato(ds, "BASE_CALCULO", "##,###,##0.00");
        Formato(ds, "IMPOSTO_CREDITADO", "##,###,##0.00");
        Formato(ds, "ALIQUOTA", "##,###,##0.0000");
    };
    // Each scroll re-evaluates the modify and delete buttons for the line that is now current.
    Q_Outra_Tributacao->AfterScroll = [this](TDataSet* ds) { Q_Outra_TributacaoAfterScroll(ds); };
    DS_Outra_Tributacao = detalhe::Fonte(this, QStringLiteral("DS_Outra_Tributacao"), Q_Outra_Tributacao);

    // The tab's further controls.
    b_gera_tributacao = Botao(this, Panel8, QStringLiteral("b_gera_tributacao"), QStringLiteral("Processar"));
    // Process starts disabled; Edit1Exit and AtualizaAbaImpostos enable it once the CFOP box holds
    // a code other than '0'.
    b_gera_tributacao->Enabled = false;
    // A second button on the same panel, with no caption.
    SpeedButton1 = Botao(this, Panel8, QStringLiteral("SpeedButton1"), {});
    // Leaving the CFOP box validates it through Edit1Exit, which may abort.
    Edit1->OnExit = [this](TObject* s) { Edit1Exit(s); };
    b_add_tributacao =
        Botao(this, Panel12, QStringLiteral("b_add_tributacao"), QStringLiteral("Adiciona"), QStringLiteral("Adiciona registro "));

    // Tax lines are never edited in place: the grid is read-only, in-grid editing is removed and
    // whole rows are selected.
    DBGrid4->DataSource = ds_grid_tributacao;
    DBGrid4->ReadOnly = true;
    DBGrid4->Options = (DBGrid4->Options & ~unsigned(dgEditing)) | dgRowSelect;
    Coluna(DBGrid4, QStringLiteral("TIPO_IMPOSTO"), QStringLiteral("Tipo Imposto"), 80);
    Coluna(DBGrid4, QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("Natureza"), 60);
    Coluna(DBGrid4, QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"), QStringLiteral("Descrição"), 220);
    Coluna(DBGrid4, QStringLiteral("TRIBUTACAO"), QStringLiteral("Tipo"), 90);
    Coluna(DBGrid4, QStringLiteral("BASE_CALCULO"), QStringLiteral("Base Cálculo"), 100);
    Coluna(DBGrid4, QStringLiteral("ALIQUOTA"), QStringLiteral("Alíquota"), 70);
    Coluna(DBGrid4, QStringLiteral("IMPOSTO_CREDITADO"), QStringLiteral("Valor Imposto"), 100);
    Coluna(DBGrid4, QStringLiteral("OBSERVACOES"), QStringLiteral("Observações"), 200);
    PopupMenu5 = new TPopupMenu(this);
    PopupMenu5->SetName(QStringLiteral("PopupMenu5"));
    // Each menu item gets a caption, a shortcut (Ins, Ctrl+Del) and the tax-line button it goes
    // with.
    Adiciona5 = CriaItem(PopupMenu5, QStringLiteral("Adiciona5"), QStringLiteral("Adiciona"), QStringLiteral("Ins"),
                         b_adiciona_tributacao);
    Exclui5 = CriaItem(PopupMenu5, QStringLiteral("Exclui5"), QStringLiteral("Exclui"), QStringLiteral("Ctrl+Del"),
                       b_exclui_tributacao);
    DBGrid4->PopupMenu = PopupMenu5;

    DBGrid5->DataSource = DS_Outra_Tributacao;
    DBGrid5->ReadOnly = true;
    // Only editing is removed here; unlike DBGrid4, row selection is not added.
    DBGrid5->Options = DBGrid5->Options & ~unsigned(dgEditing);
    Coluna(DBGrid5, QStringLiteral("NOME_IMPOSTO"), QStringLiteral("Imposto"), 220);
    Coluna(DBGrid5, QStringLiteral("BASE_CALCULO"), QStringLiteral("Base Cálculo"), 100);
    Coluna(DBGrid5, QStringLiteral("ALIQUOTA"), QStringLiteral("Alíquota"), 70);
    Coluna(DBGrid5, QStringLiteral("IMPOSTO_CREDITADO"), QStringLiteral("Valor"), 100);
    // A double-click forwards to the modify button's Click.
    DBGrid5->OnDblClick = [this](TObject*) { b_modifica_tributacao->Click(); };
    PopupMenu7 = new TPopupMenu(this);
    PopupMenu7->SetName(QStringLiteral("PopupMenu7"));
    // In this menu, Add goes with b_add_tributacao, the button created above, whereas DBGrid4's
    // menu uses b_adiciona_tributacao.
    Adiciona7 = CriaItem(PopupMenu7, QStringLiteral("Adiciona7"), QStringLiteral("Adiciona"), QStringLiteral("Ins"),
                         b_add_tributacao);
    Modifica7 = CriaItem(PopupMenu7, QStringLiteral("Modifica7"), QStringLiteral("Modifica"), QStringLiteral("Enter"),
                         b_modifica_tributacao);
    Exclui7 = CriaItem(PopupMenu7, QStringLiteral("Exclui7"), QStringLiteral("Exclui"), QStringLiteral("Ctrl+Del"),
                       b_del_tributacao);
    DBGrid5->PopupMenu = PopupMenu7;
}

// ---------------------------------------------------------------- reopening

void TF_Nota_Entrada_Detalhe::ReabreGridTributacao() {
    // Closing first lets the new invoice key and freight flag, both taken from the current header
    // row through Campo, take effect on the reopen.
    Q_Grid_Tributacao->Close();
    Q_Grid_Tributacao->ParamByName(QStringLiteral("sequencial_nota_entrada"))->Value =
        Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    Q_Grid_Tributacao->ParamByName(QStringLiteral("frete"))->Value = Campo(QStringLiteral("EH_FRETE"))->GetAsVariant();
    Q_Grid_Tributacao->Open();
}

void TF_Nota_Entrada_Detalhe::ReabreOutraTributacaoDados() {
    // The company's country code comes from PAIS joined to EMPRESA on ID_PAIS and is keyed by the
    // header's company. It is bound as :codigo_pais, where 55 narrows the list.
    const Variant pais = BuscaValorTabela(QStringLiteral("ORVEX_FIS.PAIS P, ORVEX_FIS.EMPRESA E"), QStringLiteral("P.CODIGO_PAIS"),
                                          QStringLiteral("E.CODIGO_EMPRESA"), QStringLiteral("P.ID_PAIS = E.ID_PAIS"),
                                          Campo(QStringLiteral("CODIGO_EMPRESA"))->GetAsVariant());
    Q_Outra_Tributacao->Close();
    Q_Outra_Tributacao->ParamByName(QStringLiteral("sequencial_nota_entrada"))->Value =
        Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    Q_Outra_Tributacao->ParamByName(QStringLiteral("codigo_pais"))->Value = pais;
    Q_Outra_Tributacao->ParamByName(QStringLiteral("frete"))->Value = Campo(QStringLiteral("EH_FRETE"))->GetAsVariant();
    Q_Outra_Tributacao->Open();
}

// ---------------------------------------------------------------- show

void TF_Nota_Entrada_Detalhe::MostraImpostos() {
    // After the reopen the CFOP box takes the nature of operation of the first line; with no lines
    // the box keeps its text.
    ReabreGridTributacao();
    if (!Q_Grid_Tributacao->IsEmpty())
        Edit1->Text = Q_Grid_Tributacao->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))->GetAsString();
    ReabreOutraTributacaoDados();
}

// ---------------------------------------------------------------- tab change

void TF_Nota_Entrada_Detalhe::TrocaAbaImpostos() {
    // Runs on entering the tax tab. Lines are generated only when the invoice has none at all,
    // since the count covers every kind and origin, so one manual line is enough to stop
    // generation. The CFOP list is then filled again.
    const Variant chave = Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->GetAsVariant();
    auto existe = NovaConsulta(QStringLiteral(
        "SELECT COUNT(*) QTDE FROM ORVEX_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota"));
    existe->ParamByName(QStringLiteral("sequencial_nota"))->Value = chave;
    existe->Open();
    if (existe->Fields[0]->GetAsInteger() == 0) {
        auto gera = NovaConsulta(QString::fromLatin1(kGeraTributacao));
        gera->ParamByName(QStringLiteral("sequencial_nota"))->Value = chave;
        // The block commits on its own, so the generated lines are in the table before the queries
        // below read them.
        gera->ExecSQL();
    }

    // The distinct, non-null natures of operation among the invoice's lines fill the box's list in
    // ascending order.
    auto cfops = NovaConsulta(QStringLiteral(
        "SELECT DISTINCT CODIGO_NATUREZA_OPERACAO FROM ORVEX_MAT.TRIBUTACAO_ENTRADA "
        "WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota AND CODIGO_NATUREZA_OPERACAO IS NOT NULL "
        "ORDER BY CODIGO_NATUREZA_OPERACAO"));
    cfops->ParamByName(QStringLiteral("sequencial_nota"))->Value = chave;
    cfops->Open();
    Edit1->Items.Clear();
    for (cfops->First(); !cfops->Eof(); cfops->Next()) Edit1->Items.Add(cfops->Fields[0]->GetAsString());
    // The box shows the first (lowest) code, or stays empty when there are none; an empty box also
    // clears the nature name in Label32.
    Edit1->Text = Edit1->Items.Count() > 0 ? Edit1->Items[0] : QString();
    if (Edit1->Text().isEmpty()) Label32->Caption = QString();
    // With an empty box AtualizaAbaImpostos returns at once and nothing is reopened.
    AtualizaAbaImpostos();
}

// The tax tab shows the lines of the CFOP in the box.
void TF_Nota_Entrada_Detalhe::AtualizaAbaImpostos() {
    // The text is trimmed before the empty check, so a box holding only blanks counts as empty.
    const QString cfop = Edit1->Text().trimmed();
    if (cfop.isEmpty()) return;
    ReabreGridTributacao();
    ReabreOutraTributacaoDados();
    // '0' leaves Process disabled and any other code enables it; Edit1Exit below then sets it
    // again from the untrimmed text.
    b_gera_tributacao->Enabled = cfop != QLatin1String("0");
    if (!Q_Grid_Tributacao->IsEmpty()) {
        Q_Grid_Tributacao->First();
        // After the reopen the box is overwritten with the first grid line's code, whatever code
        // was there before.
        Edit1->Text = Q_Grid_Tributacao->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))->GetAsString();
    }
    // Validates the code now in the box; if Edit1Exit rejects it, its Abort leaves this method as
    // well.
    Edit1Exit(Edit1);
}

// With the items tab visible, only the two delete controls change, following the current line's
// origin. Without items, present lines enable delete and call GeraItensDasOrdens, while no lines
// enable add and delete alike.
void TF_Nota_Entrada_Detalhe::BotoesTributacao() {
    // A closed query counts as having no lines.
    const bool linhas = Q_Grid_Tributacao->Active() && !Q_Grid_Tributacao->IsEmpty();
    if (TabSheetItens->TabVisible()) {
        if (linhas) {
            const bool manual = !Automatica(Q_Grid_Tributacao);
            b_exclui_tributacao->Enabled = manual;
            Exclui5->Enabled = manual;
        }
        return;
    }
    if (linhas) {
        b_exclui_tributacao->Enabled = true;
        Exclui5->Enabled = true;
        GeraItensDasOrdens();
    } else {
        Adiciona5->Enabled = true;
        Exclui5->Enabled = true;
        b_adiciona_tributacao->Enabled = true;
        b_exclui_tributacao->Enabled = true;
    }
}

// Reopens with the parameters already set, unlike ReabreOutraTributacaoDados, so it only refreshes
// the rows of the same invoice.
void TF_Nota_Entrada_Detalhe::ReabreOutraTributacao() {
    Q_Outra_Tributacao->Close();
    Q_Outra_Tributacao->Open();
}

// ---------------------------------------------------------------- screen lock

void TF_Nota_Entrada_Detalhe::TelaOutraTributacao() {
    // Does nothing on a closed or empty query. An automatic current line turns modify and delete
    // off; a manual one enables modify and leaves delete as it was.
    if (!Q_Outra_Tributacao->Active() || Q_Outra_Tributacao->IsEmpty()) return;
    const bool automatica = Automatica(Q_Outra_Tributacao);
    b_modifica_tributacao->Enabled = !automatica;
    if (automatica) b_del_tributacao->Enabled = false;
}

// ---------------------------------------------------------------- events

void TF_Nota_Entrada_Detalhe::Edit1Exit(TObject*) {
    // Process is set from the raw text before any validation, so it stays enabled even when the
    // code is then rejected.
    const QString texto = Edit1->Text();
    b_gera_tributacao->Enabled = !texto.isEmpty() && texto != QLatin1String("0");
    if (texto.isEmpty()) return;

    auto q = NovaConsulta(QStringLiteral("SELECT TIPO_NATUREZA, NOME FROM ORVEX_MAT.NATUREZA_OPERACAO "
                                         "WHERE CODIGO_NATUREZA_OPERACAO = :codigo"));
    // The code is bound as a number, converted with StrToFloat.
    q->ParamByName(QStringLiteral("codigo"))->Value = StrToFloat(texto);
    q->Open();
    // Shows the error, gives focus back to the box when the box can take it, and aborts, so
    // neither a later check nor the Label32 update runs after a rejection.
    auto recusa = [this](const QString& mensagem) {
        MessageDlg(mensagem, mtError, {mbOK});
        if (Edit1->CanFocus()) Edit1->SetFocus();
        Abort();
    };
    // '0' reaches this lookup too and is rejected here when no nature has code 0.
    if (q->IsEmpty()) recusa(QStringLiteral("CFOP inexistente !"));

    // State checks apply only to a non-freight invoice and a configured company country other than
    // 5860, so a freight invoice accepts any existing CFOP. TIPO_NATUREZA must be 'DE' when the
    // party's state equals the company's, 'EI' when the party's state is 'EX', and 'FE' otherwise.
    // For example, 2101 on a same-state invoice fails the first check.
    if (Campo(QStringLiteral("EH_FRETE"))->GetAsInteger() == 0 &&
        VarToInt(RetornaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"))) != 5860) {
        const QString tipo = q->FieldByName(QStringLiteral("TIPO_NATUREZA"))->GetAsString();
        const QString ufParte = Campo(QStringLiteral("UF_CLIENTE_FORNECEDOR"))->GetAsString();
        const QString ufEmpresa = Campo(QStringLiteral("UF_EMPRESA"))->GetAsString();
        if (ufParte == ufEmpresa && tipo != QLatin1String("DE"))
            recusa(QStringLiteral("Não pode utilizar esta CFOP, pois não é de Dentro do Estado!"));
        if (ufParte == QLatin1String("EX") && tipo != QLatin1String("EI"))
            recusa(QStringLiteral("Não pode utilizar esta CFOP, pois não é Exportação/Importação !"));
        if (ufParte != ufEmpresa && ufParte != QLatin1String("EX") && tipo != QLatin1String("FE"))
            recusa(QStringLiteral("Não pode utilizar esta CFOP, pois não é Fora do Estado!"));
    }
    // On acceptance the nature's name shows beside the box and the tax lines are reopened.
    Label32->Caption = q->FieldByName(QStringLiteral("NOME"))->GetAsString();
    ReabreGridTributacao();
}

// Automatic lines are rebuilt from the items, never deleted by hand while the
// invoice has items.
void TF_Nota_Entrada_Detalhe::ds_grid_tributacaoDataChange(TObject*, TField*) {
    // While the query is closed, data changes leave the buttons alone.
    if (!Q_Grid_Tributacao->Active()) return;
    // With items, only delete is switched, following the current line's origin; an empty grid
    // leaves the buttons as they are.
    if (TabSheetItens->TabVisible()) {
        if (Q_Grid_Tributacao->IsEmpty()) return;
        const bool manual = !Automatica(Q_Grid_Tributacao);
        b_exclui_tributacao->Enabled = manual;
        Exclui5->Enabled = manual;
        return;
    }
    // Without items, delete is always enabled, and add is enabled as well when there are no lines;
    // a non-empty grid leaves add as it was.
    b_exclui_tributacao->Enabled = true;
    Exclui5->Enabled = true;
    if (Q_Grid_Tributacao->IsEmpty()) {
        b_adiciona_tributacao->Enabled = true;
        Adiciona5->Enabled = true;
    }
}

// Modify follows the current line's origin. Delete also needs the invoice situation to be neither
// 'C' nor 'F', so no line can be deleted on an invoice in either situation.
void TF_Nota_Entrada_Detalhe::Q_Outra_TributacaoAfterScroll(TDataSet* DataSet) {
    const bool manual = !Automatica(DataSet);
    const QString sit = Situacao();
    b_modifica_tributacao->Enabled = manual;
    b_del_tributacao->Enabled = manual && sit != QLatin1String("C") && sit != QLatin1String("F");
}

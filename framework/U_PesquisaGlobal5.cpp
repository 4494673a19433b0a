/*
 * Column-search dialog whose operators start with "Iniciado" and which hides any ROWID column from
 * both the grid and the column list. Open works like the other column dialog's, but it can append
 * an ORDER BY on a named column. The search button is enabled only while the search box has text.
 * Pesquisa runs the base search, then either moves to the first row or, on a single hit, closes
 * the dialog as OK.
 */
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/SysUtils.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {
QStringList OperadoresNovos() {
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}
}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent* owner)
    : TF_PesquisaColunas(owner, OperadoresNovos(), QStringLiteral("&Localizar")) {
    SetName(QStringLiteral("F_PesquisaGlobal5"));
    // Runs after each open of the query, so every opened result has its ROWID column hidden from
    // the grid, matched case-insensitively.
    Query1->AfterOpen = [](TDataSet* ds) {
        for (TField* f : ds->Fields)
            if (f->FieldName.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0) f->Visible = false;
    };
    Edit_Pesquisa->OnChange = [this](TObject*) { B_Pesquisar->Enabled = !Edit_Pesquisa->Text().isEmpty(); };
    B_Pesquisar->Enabled = false;
    // painel_ is set by Open before ShowModal, so the search box takes focus only in pgWordSearch
    // dialogs; other dialogs focus the grid.
    OnShow = [this](TObject*) {
        if (painel_ && Edit_Pesquisa->CanFocus()) {
            Edit_Pesquisa->SetFocus();
            Edit_Pesquisa->SelectAll();
        } else if (DBGrid1->CanFocus()) {
            DBGrid1->SetFocus();
        }
    };
    DoCreate();
}

Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const QString& OrderField, const TParametrosSQL& Parametros) {
    Query1->Close();
    QStringList linhas{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), QStringLiteral("/* Clausula WHERE */"),
                       QStringLiteral("/* Clausula ORDER BY */")};
    // The field name is trimmed and double-quoted: " CODIGO " becomes ORDER BY "CODIGO". It is
    // placed after the ORDER BY placeholder line.
    if (!OrderField.isEmpty()) linhas << "ORDER BY \"" + Trim(OrderField) + "\"";
    Query1->SQL->Assign(linhas);
    PreparaParametros(Parametros);
    Variant result;
    try {
        Query1->Open();
        painel_ = Style == pgWordSearch;
        B_Pesquisar->Visible = painel_;
        Panel_Pesquisa->Visible = painel_;
        Pesquisar1->Enabled = painel_;
        // Re-evaluated at each Open because the search box keeps its text from the previous use.
        B_Pesquisar->Enabled = !Edit_Pesquisa->Text().isEmpty();
        if (painel_) {
            CB_Campo->Items.Assign(Query1->FieldNames());
            CB_Campo->ItemIndex = DefaultField - 1;
            CB_Operador->ItemIndex = DefaultOperator - 1;
            // The default column is remembered by name because deleting ROWID entries shifts the
            // indexes. If the default was ROWID itself, IndexOf gives -1 and nothing is selected.
            const QString escolhido = CB_Campo->Text();
            for (int i = CB_Campo->Items.Count() - 1; i >= 0; --i)
                if (CB_Campo->Items[i].compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0) CB_Campo->Items.Delete(i);
            CB_Campo->ItemIndex = CB_Campo->Items.IndexOf(escolhido);
        }
        if (ShowModal() == mrOk && !Query1->IsEmpty()) result = Query1->Fields[ResultField - 1]->Value();
    } catch (...) {
        Query1->Close();
        throw;
    }
    Query1->Close();
    return result;
}

void TF_PesquisaGlobal5::Pesquisa() {
    TF_PesquisaColunas::Pesquisa();
    const int n = Query1->RecordCount();
    // Two or more rows return to the first. Exactly one row sets ModalResult, which ends
    // ShowModal, so Open returns that row. Zero rows keep the dialog open.
    if (n >= 2) Query1->First();
    else if (n == 1) ModalResult = mrOk;
}

/*
 * Builds the column-search dialog whose operator list starts with "Contendo" and opens it over a
 * caller's SELECT wrapped as a subquery. Open closes the query, sets the wrapped statement with
 * its two placeholder comment lines and hands the caller's parameters to PreparaParametros. It
 * then opens the query, sets up the search panel only for pgWordSearch and shows the dialog
 * modally. The query is closed on every way out, including when an exception is rethrown.
 */
#include "framework/U_PesquisaGlobal2.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponent* owner)
    : TF_PesquisaColunas(owner,
                         {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                          QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                          QStringLiteral(">="), QStringLiteral("<>")},
                         QStringLiteral("&Pesquisar")) {
    SetName(QStringLiteral("F_PesquisaGlobal2"));
    DoCreate();
}

Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const TParametrosSQL& Parametros) {
    Query1->Close();
    Query1->SQL->Assign(QStringList{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"),
                                    QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */")});
    PreparaParametros(Parametros);
    Variant result;
    try {
        Query1->Open();
        const bool busca = Style == pgWordSearch;
        B_Pesquisar->Visible = busca;
        Panel_Pesquisa->Visible = busca;
        Pesquisar1->Enabled = busca;
        if (busca) {
            CB_Campo->Items.Assign(Query1->FieldNames());
            // DefaultField and DefaultOperator are 1-based: 2 selects the second column name, and
            // 0 gives index -1, so nothing is selected.
            CB_Campo->ItemIndex = DefaultField - 1;
            CB_Operador->ItemIndex = DefaultOperator - 1;
        }
        ActiveControl = busca ? static_cast<TWinControl*>(Edit_Pesquisa) : DBGrid1;
        // ResultField is 1-based too. A cancelled dialog or an empty result leaves result
        // default-constructed.
        if (ShowModal() == mrOk && !Query1->IsEmpty()) result = Query1->Fields[ResultField - 1]->Value();
    } catch (...) {
        Query1->Close();
        throw;
    }
    Query1->Close();
    return result;
}

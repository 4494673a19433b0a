/*
 * Search dialogs over a read-only grid fed by a query on Data_Base. TF_PesquisaGlobal runs its
 * Query and can bind a word pattern to a WordSearch parameter; it returns a chosen field of the
 * selected row. TF_PesquisaColunas rewrites the SQL between comment markers to add a one-column
 * WHERE line and an ORDER BY line for a clicked title, and reapplies caller parameters after each
 * rewrite. AlternaOrdenacaoGrid, used by the first dialog's titles, toggles a column's sort by
 * cutting the SQL text at its where and order by keywords.
 */
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Desktop.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {
// InsereFiltro adds no filter unless some line holds kWhere; TituloClick appends kOrderBy when no
// line holds it.
const QString kWhere = QStringLiteral("/* Clausula WHERE */");
const QString kOrderBy = QStringLiteral("/* Clausula ORDER BY */");
const QString kParamPesquisa = QStringLiteral("VALOR_PESQUISA_GLOBAL");

// Quotes an identifier and doubles inner quotes: NOME gives "NOME" and A"B gives "A""B".
QString Aspas(const QString& nome) { return "\"" + QString(nome).replace('"', QStringLiteral("\"\"")) + "\""; }

// Searches from the end, so the last matching line wins; returns -1 when none holds the marker.
int UltimaLinhaCom(const TStrings& sql, const QString& marca) {
    for (int i = sql.Count() - 1; i >= 0; --i)
        if (sql[i].contains(marca)) return i;
    return -1;
}

// The grid, the search panel and the buttons every dialog has.
void CriaGrade(TForm* f, TQuery*& q, TDataSource*& ds, TDBGrid*& grid) {
    q = new TQuery(f);
    q->SetName(QStringLiteral("Query1"));
    q->DatabaseName = QStringLiteral("Data_Base");
    ds = new TDataSource(f);
    ds->SetName(QStringLiteral("DataSource1"));
    ds->DataSet = q;
    grid = new TDBGrid(f);
    grid->SetName(QStringLiteral("DBGrid1"));
    grid->Parent = f;
    grid->Align = alClient;
    grid->DataSource = ds;
    grid->ReadOnly = true;
    grid->TabStop = true;
}
}  // namespace

// ---------------------------------------------------------------- AlternaOrdenacaoGrid

void AlternaOrdenacaoGrid(TCustomDBGrid* Grid, TColumn* Column) {
    // Works only on grids fed by a TQuery; with any other dataset, or no column, nothing changes.
    auto* q = Grid ? dynamic_cast<TQuery*>(Grid->DataSet()) : nullptr;
    if (!q || !Column) return;
    TCursorEspera espera;
    const QString antigo = q->SQL->Text();
    // Names, values and types are saved before the text changes, so aplica can restore them by
    // name.
    std::vector<std::pair<QString, std::pair<Variant, TFieldType>>> params;
    for (int i = 0; i < q->Params.Count(); ++i)
        params.push_back({q->Params[i]->Name, {q->Params[i]->Value(), q->Params[i]->DataType}});
    const QString baixo = antigo.toLower();
    // The keywords are searched in lower case so they match in any case; the first occurrence of
    // each splits the original text.
    const int w = baixo.indexOf(QLatin1String("where"));
    const int o = baixo.indexOf(QLatin1String("order by"));
    auto semQuebraFinal = [](QString t) {
        if (t.endsWith('\n')) t.chop(1);
        if (t.endsWith('\r')) t.chop(1);
        return t;
    };
    QString primeira, condicao, ordem;
    if (w >= 0) {
        primeira = antigo.left(w);
        // w + 6 skips "where" and one character; the condition runs up to order by, or to the end
        // minus a trailing line break.
        condicao = o > w ? antigo.mid(w + 6, o - w - 6) : semQuebraFinal(antigo.mid(w + 6));
    } else if (o >= 0) {
        primeira = antigo.left(o);
    } else {
        primeira = antigo;
    }
    // o + 9 skips "order by" and one character, so ordem holds the old clause including any
    // direction comment.
    if (o >= 0) ordem = semQuebraFinal(antigo.mid(o + 9));
    QString novo = primeira;
    if (!Trim(condicao).isEmpty()) novo += " where " + Trim(condicao);
    const QString f = Aspas(Column->FieldName);
    const QString direcao = antigo.contains(" order by " + f + " ASC /* ORDER ASC */") ? QStringLiteral(" DESC /* ORDER DESC */")
                                                                                     : QStringLiteral(" ASC /* ORDER ASC */");
    // ordem keeps its direction suffix, so it differs from f unless the old clause was the bare
    // quoted name; in that case no order by is written.
    if (ordem != f) novo += " order by " + f + direcao;
    auto aplica = [&](const QString& texto) {
        q->Close();
        q->SQL->SetText(texto);
        for (auto& [nome, v] : params) {
            // Parameters are looked up again in the new text and those it lacks are skipped; each
            // type is set before its value.
            if (TParam* p = q->Params.FindParam(nome)) {
                p->DataType = v.second;
                p->Value = v.first;
            }
        }
        q->Open();
    };
    try {
        aplica(novo);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Erro no filtro!"), mtError, {mbOK});
        aplica(antigo);
        Abort();
    }
}

// ---------------------------------------------------------------- TF_PesquisaGlobal

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_PesquisaGlobal"));
    Caption = QStringLiteral("Pesquisa ");
    Position = poScreenCenter;
    KeyPreview = false;
    TFrameToolBar frame = CriaFrameToolBar(this);
    B_Pesquisar = CriaBotao(this, frame.ToolBar1, QStringLiteral("B_Pesquisar"), QStringLiteral("&Pesquisar"), {});
    B_Pesquisar->OnClick = [this](TObject* s) { B_PesquisarClick(s); };
    B_OK = CriaBotao(this, frame.ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    // OK and Cancela only set ModalResult, which Open reads back from ShowModal.
    B_OK->OnClick = [this](TObject*) { ModalResult = mrOk; };
    B_Cancela = CriaBotao(this, frame.ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    B_Cancela->OnClick = [this](TObject*) { ModalResult = mrCancel; };
    Panel_Pesquisa = new TPanel(this);
    Panel_Pesquisa->SetName(QStringLiteral("Panel_Pesquisa"));
    Panel_Pesquisa->Parent = this;
    Panel_Pesquisa->Align = alTop;
    Edit_Pesquisa = new TEdit(this);
    Edit_Pesquisa->SetName(QStringLiteral("Edit_Pesquisa"));
    Edit_Pesquisa->Parent = Panel_Pesquisa;
    Edit_Pesquisa->TabStop = true;
    RG_Tipo = new TRadioGroup(this);
    RG_Tipo->SetName(QStringLiteral("RG_Tipo"));
    RG_Tipo->Parent = Panel_Pesquisa;
    RG_Tipo->Items.Add(QStringLiteral("Conteúdo"));
    RG_Tipo->Items.Add(QStringLiteral("Iniciado por"));
    RG_Tipo->Items.Add(QStringLiteral("Finalizado por"));
    RG_Tipo->ItemIndex = 0;
    TDataSource* ds = nullptr;
    CriaGrade(this, Query, ds, DBGrid1);
    Query->SetName(QStringLiteral("Query"));
    DataSource1 = ds;
    DBGrid1->OnDblClick = [this](TObject*) { ModalResult = mrOk; };
    DBGrid1->OnTitleClick = [this](TColumn* c) { AlternaOrdenacaoGrid(DBGrid1, c); };
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    OK1 = CriaItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QStringLiteral("Enter"), B_OK);
    Cancela1 = CriaItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QStringLiteral("Esc"), B_Cancela);
    Pesquisar1 = CriaItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), QStringLiteral("F3"), B_Pesquisar);
    PopupMenu = PopupMenu1;
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName(QStringLiteral("PopupMenu2"));
    Localizar1 = CriaItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"), QStringLiteral("Enter"));
    Localizar1->OnClick = [this](TObject* s) { Localizar1Click(s); };
    // The search panel gets its own menu, whose Localizar item searches and then moves focus to
    // the grid.
    Panel_Pesquisa->PopupMenu = PopupMenu2;
    DoCreate();
}

void TF_PesquisaGlobal::BindWordSearch() {
    // Text is trimmed and uppercased, then wrapped by RG_Tipo. With ABC, index 1 gives ABC%, 2
    // gives %ABC, and 0 or any other index gives %ABC%. A query without a WordSearch parameter is
    // left alone.
    const QString w = Trim(Edit_Pesquisa->Text()).toUpper();
    TParam* p = Query->Params.FindParam(QStringLiteral("WordSearch"));
    if (!p) return;
    switch (RG_Tipo->ItemIndex()) {
    case 1: p->AsString = w + "%"; break;
    case 2: p->AsString = "%" + w; break;
    default: p->AsString = "%" + w + "%"; break;
    }
}

Variant TF_PesquisaGlobal::Open() {
    // WordSearch decides whether the search panel and F3 item are offered; clearing the edit makes
    // the first run bind only wildcards.
    Pesquisar1->Enabled = WordSearch;
    Edit_Pesquisa->Clear();
    Panel_Pesquisa->Visible = WordSearch;
    if (WordSearch) BindWordSearch();
    Variant result;
    try {
        Query->Close();
        Query->Open();
        ActiveControl = WordSearch ? static_cast<TWinControl*>(Edit_Pesquisa) : DBGrid1;
        // Result and Results are set only on OK with rows; otherwise the result is an empty
        // Variant and Results keeps what an earlier call stored.
        if (ShowModal() == mrOk && !Query->IsEmpty()) {
            // ResultField is 1-based: ResultField 1 reads Fields[0].
            result = Query->Fields[ResultField - 1]->Value();
            Results.clear();
            for (TField* f : Query->Fields) Results << f->Value();
        }
    } catch (...) {
        Query->Close();
        throw;
    }
    Query->Close();
    return result;
}

Variant TF_PesquisaGlobal::GetResults(int Index) const {
    // 1-based like ResultField: Index 1 is the first field, and 0 or past the count gives an empty
    // Variant.
    return Index >= 1 && Index <= Results.size() ? Results.at(Index - 1) : Variant();
}

void TF_PesquisaGlobal::B_PesquisarClick(TObject*) {
    BindWordSearch();
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::Localizar1Click(TObject* Sender) {
    B_PesquisarClick(Sender);
    if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

// ---------------------------------------------------------------- TF_PesquisaColunas

TF_PesquisaColunas::TF_PesquisaColunas(TComponent* owner, const QStringList& operadores, const QString& captionPesquisa)
    : TForm(owner) {
    Caption = QStringLiteral("Pesquisa ");
    Position = poScreenCenter;
    TFrameToolBar frame = CriaFrameToolBar(this);
    // The caller's caption names the search button and its menu item. The drop-down list limits
    // the operator to the given entries; those other than Contendo, Iniciado and Finalizado are
    // written into the SQL as given.
    B_Pesquisar = CriaBotao(this, frame.ToolBar1, QStringLiteral("B_Pesquisar"), captionPesquisa, {});
    B_Pesquisar->OnClick = [this](TObject*) { Pesquisa(); };
    B_OK = CriaBotao(this, frame.ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_OK->OnClick = [this](TObject*) { ModalResult = mrOk; };
    B_Cancela = CriaBotao(this, frame.ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    B_Cancela->OnClick = [this](TObject*) { ModalResult = mrCancel; };
    Panel_Pesquisa = new TPanel(this);
    Panel_Pesquisa->SetName(QStringLiteral("Panel_Pesquisa"));
    Panel_Pesquisa->Parent = this;
    Panel_Pesquisa->Align = alTop;
    CB_Campo = new TComboBox(this);
    CB_Campo->SetName(QStringLiteral("CB_Campo"));
    CB_Campo->Parent = Panel_Pesquisa;
    CB_Campo->Style = csDropDownList;
    CB_Campo->TabStop = true;
    CB_Operador = new TComboBox(this);
    CB_Operador->SetName(QStringLiteral("CB_Operador"));
    CB_Operador->Parent = Panel_Pesquisa;
    CB_Operador->Style = csDropDownList;
    CB_Operador->TabStop = true;
    for (const QString& o : operadores) CB_Operador->Items.Add(o);
    Edit_Pesquisa = new TEdit(this);
    Edit_Pesquisa->SetName(QStringLiteral("Edit_Pesquisa"));
    Edit_Pesquisa->Parent = Panel_Pesquisa;
    Edit_Pesquisa->TabStop = true;
    auto radio = [this](const QString& name, const QString& caption) {
        auto* r = new TRadioButton(this);
        r->SetName(name);
        r->Parent = Panel_Pesquisa;
        r->Caption = caption;
        return r;
    };
    RadioMaiuscula = radio(QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMinuscula = radio(QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioIdentico = radio(QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    // Maiúsculas is the default, so a search starts by comparing Upper of the column with the
    // uppercased value.
    RadioMaiuscula->Checked = true;
    CriaGrade(this, Query1, DataSource1, DBGrid1);
    DBGrid1->OnDblClick = [this](TObject*) { ModalResult = mrOk; };
    DBGrid1->OnTitleClick = [this](TColumn* c) { TituloClick(c); };
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    OK1 = CriaItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QStringLiteral("Enter"), B_OK);
    Cancela1 = CriaItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QStringLiteral("Esc"), B_Cancela);
    Pesquisar1 = CriaItem(PopupMenu1, QStringLiteral("Pesquisar1"), captionPesquisa, QStringLiteral("F3"));
    // F3 honours the button's Enabled state; Localizar below searches without checking it.
    Pesquisar1->OnClick = [this](TObject*) {
        if (B_Pesquisar->Enabled()) Pesquisa();
    };
    PopupMenu = PopupMenu1;
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName(QStringLiteral("PopupMenu2"));
    Localizar1 = CriaItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"), QStringLiteral("Enter"));
    Localizar1->OnClick = [this](TObject*) { Pesquisa(); };
    Panel_Pesquisa->PopupMenu = PopupMenu2;
}

// Example: Iniciado with " ab " binds ab% and returns LIKE :VALOR_PESQUISA_GLOBAL; an operator
// text such as = returns = :VALOR_PESQUISA_GLOBAL, binding the trimmed value unchanged.
QString TF_PesquisaColunas::Predicado(const QString& Operador, const QString& Valor) {
    const QString v = Trim(Valor);
    temValor_ = true;
    const QString p = ":" + kParamPesquisa;
    if (Operador == QLatin1String("Contendo")) {
        valorPesquisa_ = "%" + v + "%";
        return "LIKE " + p;
    }
    if (Operador == QLatin1String("Iniciado")) {
        valorPesquisa_ = v + "%";
        return "LIKE " + p;
    }
    if (Operador == QLatin1String("Finalizado")) {
        valorPesquisa_ = "%" + v;
        return "LIKE " + p;
    }
    valorPesquisa_ = v;
    return Operador + " " + p;
}

void TF_PesquisaColunas::PreparaParametros(const TParametrosSQL& params) {
    // Keeps the caller's parameters so every SQL rewrite can reapply them, and drops any previous
    // search value.
    parametros_ = params;
    temValor_ = false;
    valorPesquisa_ = Variant();
    ReaplicaParametros();
}

void TF_PesquisaColunas::ReaplicaParametros() {
    for (auto& [nome, valor] : parametros_)
        if (TParam* p = Query1->Params.FindParam(nome)) p->Value = valor;
    if (TParam* p = Query1->Params.FindParam(kParamPesquisa)) p->AsString = valorPesquisa_.toString();
}

void TF_PesquisaColunas::InsereFiltro() {
    TStrings& sql = *Query1->SQL;
    QStringList linhas = sql.Lines();
    int w = -1, o = -1;
    for (int i = linhas.size() - 1; i >= 0; --i) {
        if (w < 0 && linhas[i].contains(kWhere)) w = i;
        if (o < 0 && linhas[i].contains(kOrderBy)) o = i;
    }
    // Without a WHERE marker the SQL is unchanged and Pesquisa just reruns it.
    if (w < 0) return;
    const int fim = o > w ? o : int(linhas.size());
    // Lines from the WHERE marker up to the ORDER BY marker, or to the end when none follows, are
    // replaced, so the previous filter disappears. The marker line returns as the bare marker, and
    // any other text on it is dropped.
    linhas.erase(linhas.begin() + w, linhas.begin() + fim);
    QString valor = Edit_Pesquisa->Text();
    const QString campo = Aspas(CB_Campo->Text());
    QString expr = campo;
    // Maiúsculas and Minúsculas fold both column and value; Idêntico compares them as typed.
    if (RadioMaiuscula->Checked()) {
        valor = valor.toUpper();
        expr = "Upper(" + campo + ")";
    } else if (RadioMinuscula->Checked()) {
        valor = valor.toLower();
        expr = "Lower(" + campo + ")";
    }
    linhas.insert(w, kWhere);
    // Example: field NOME, operator Contendo, text ab with Maiúsculas gives WHERE Upper("NOME")
    // LIKE :VALOR_PESQUISA_GLOBAL, storing %AB% for binding.
    linhas.insert(w + 1, "WHERE " + expr + " " + Predicado(CB_Operador->Text(), valor));
    sql.Assign(linhas);
}

void TF_PesquisaColunas::Pesquisa() {
    TCursorEspera espera;
    InsereFiltro();
    // The SQL text was just replaced, so parameter values are set again before opening.
    ReaplicaParametros();
    Query1->Close();
    Query1->Open();
}

void TF_PesquisaColunas::TituloClick(TColumn* Column) {
    if (!Column) return;
    TCursorEspera espera;
    QStringList linhas = Query1->SQL->Lines();
    const int o = UltimaLinhaCom(*Query1->SQL, kOrderBy);
    // The last ORDER BY marker and every line after it are replaced; without a marker, the marker
    // and the clause go at the end.
    if (o >= 0) linhas.erase(linhas.begin() + o, linhas.end());
    // No direction is written, so each click sorts ascending by the clicked column, e.g. ORDER BY
    // "CODIGO".
    linhas << kOrderBy << "ORDER BY " + Aspas(Column->FieldName);
    Query1->SQL->Assign(linhas);
    ReaplicaParametros();
    Query1->Open();
}

/*
 * Report search dialog: it runs parametrosPesquisa.Sql as a subquery on a grid-pack table view
 * with nine data-column slots, an optional SEL checkbox column and an optional active/inactive
 * filter, and it returns the ResultField values as a string list. The caller fills
 * parametrosPesquisa and then calls Open. OnShow resets the active checkboxes and runs Pesquisa,
 * which rebuilds the statement on each call. SEL marks are posted into cached updates, and
 * CancelUpdates discards them at the end of Open. Every exit from Open resets parametrosPesquisa
 * to its defaults.
 */
#include "framework/U_PesquisaGlobal5Report.h"
#include "platform/ui/Desktop.h"

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {
// Number of data-column slots on the grid; result fields beyond these slots are not shown.
constexpr int kColunas = 9;
// Finds the checkbox column by name, case-insensitively. It keeps that column out of the fields
// that ResultField counts.
bool EhSel(const TField* f) { return f->FieldName.compare(QLatin1String("SEL"), Qt::CaseInsensitive) == 0; }
}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(TComponent* owner)
    : TF_PesquisaColunas(owner,
                         {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                          QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                          QStringLiteral(">="), QStringLiteral("<>")},
                         QStringLiteral("&Localizar")) {
    SetName(QStringLiteral("F_PesquisaGlobal5Report"));
    // The marks live in the cache only: the update statements write nothing.
    UpdateSQL1 = new TUpdateSQL(this);
    UpdateSQL1->SetName(QStringLiteral("UpdateSQL1"));
    UpdateSQL1->ModifySQL->Add(QStringLiteral("/* somente em memoria */"));
    // With cached updates, Edit and Post on SEL succeed without a database write; Open drops them
    // with CancelUpdates.
    Query1->CachedUpdates = true;
    Query1->UpdateObject = UpdateSQL1;
    Panel_Ativo = new TPanel(this);
    Panel_Ativo->SetName(QStringLiteral("Panel_Ativo"));
    Panel_Ativo->Parent = Panel_Pesquisa;
    CK_Ativos = new TCheckBox(this);
    CK_Ativos->SetName(QStringLiteral("CK_Ativos"));
    CK_Ativos->Parent = Panel_Ativo;
    CK_Ativos->Caption = QStringLiteral("Ativos");
    CK_Inativos = new TCheckBox(this);
    CK_Inativos->SetName(QStringLiteral("CK_Inativos"));
    CK_Inativos->Parent = Panel_Ativo;
    CK_Inativos->Caption = QStringLiteral("Inativos");
    // The Visible check means a click while the dialog is not shown runs no search.
    CK_Ativos->OnClick = [this](TObject*) {
        if (Visible()) Pesquisa();
    };
    // Both checkboxes share one handler, so ticking either one reruns the search with the current
    // pair.
    CK_Inativos->OnClick = CK_Ativos->OnClick;
    B_SelecionarTodos = CriaBotao(this, Panel_Pesquisa, QStringLiteral("B_SelecionarTodos"), QStringLiteral("Selecionar Todos"), {});
    B_SelecionarTodos->OnClick = [this](TObject*) { MarcaTodos(1); };
    B_DesmarcarTodos = CriaBotao(this, Panel_Pesquisa, QStringLiteral("B_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"), {});
    B_DesmarcarTodos->OnClick = [this](TObject*) { MarcaTodos(0); };
    B_InverterSelecao = CriaBotao(this, Panel_Pesquisa, QStringLiteral("B_InverterSelecao"), QStringLiteral("Inverter Seleção"), {});
    B_InverterSelecao->OnClick = [this](TObject*) { MarcaTodos(-1); };
    // The grid pack's grid takes the base grid's place.
    DBGrid1->Visible = false;
    cxGrid1 = new TcxGrid(this);
    cxGrid1->SetName(QStringLiteral("cxGrid1"));
    cxGrid1->Parent = this;
    cxGrid1->Align = alClient;
    cxGrid1->TabStop = true;
    cxGrid1DBTableView1 = new TcxGridDBTableView(this);
    cxGrid1DBTableView1->SetName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->DataController.DataSource = DataSource1;
    cxGrid1DBTableView1->OptionsData.Inserting = false;
    cxGrid1DBTableView1->OptionsData.Deleting = false;
    cxGrid1DBTableView1->OptionsView.GroupByBox = false;
    cxGrid1Level1 = cxGrid1->Levels()->Add();
    cxGrid1Level1->SetName(QStringLiteral("cxGrid1Level1"));
    cxGrid1Level1->GridView = cxGrid1DBTableView1;
    grdColunSelecionado = cxGrid1DBTableView1->CreateDBColumn();
    grdColunSelecionado->SetName(QStringLiteral("grdColunSelecionado"));
    grdColunSelecionado->DataBinding.FieldName = QStringLiteral("SEL");
    // The SEL checkbox stores "1" or "0", and ImmediatePost posts each tick at once. The marks are
    // therefore already in the dataset when Open counts them.
    auto* marca = grdColunSelecionado->SetProperties<TcxCheckBoxProperties>();
    marca->ValueChecked = QStringLiteral("1");
    marca->ValueUnchecked = QStringLiteral("0");
    marca->ImmediatePost = true;
    // The column objects are created once here; Open binds them to the result fields on each call.
    for (int i = 0; i < kColunas; ++i) {
        TcxGridDBColumn* c = cxGrid1DBTableView1->CreateDBColumn();
        c->SetName(QStringLiteral("cxGrid1DBTableView1Column%1").arg(i + 1));
        c->Options.Editing = false;
        grdColunas.push_back(c);
    }
    // Hidden column that Open binds to the active field. The draw handler reads each row's active
    // flag through this column's index.
    grdAtivo = cxGrid1DBTableView1->CreateDBColumn();
    grdAtivo->SetName(QStringLiteral("grdAtivo"));
    grdAtivo->Visible = false;
    grdAtivo->Options.Editing = false;
    cxGrid1DBTableView1->OnDblClick = [this](TObject*) {
        // In multi-select mode a double-click marks the current row before accepting, so that row
        // is returned even if it was not ticked.
        if (parametrosPesquisa.utilizaMultiplasSelecao && !Query1->IsEmpty()) {
            Query1->Edit();
            Query1->FieldByName(QStringLiteral("SEL"))->AsInteger = 1;
            Query1->Post();
        }
        ModalResult = mrOk;
    };
    // The focused row in white on dark blue; inactive rows in red.
    cxGrid1DBTableView1->OnCustomDrawCell = [this](TcxCustomGridTableView*, TCanvas* canvas,
                                                   TcxGridTableDataCellViewInfo* info, bool&) {
        if (info->Focused) {
            canvas->Brush.Color = TColor(6956042);
            canvas->Font.Color = clWhite;
            return;
        }
        // Rows count as active, and are drawn black, when no active field is bound. Otherwise only
        // a value whose string form is "1" counts as active, so 0 or an empty value draws red.
        bool ativo = true;
        if (ativoVisivel_ && info->GridRecord && !grdAtivo->DataBinding.FieldName.isEmpty())
            ativo = VarToStr(info->GridRecord->Values(grdAtivo->Index())) == QLatin1String("1");
        canvas->Font.Color = ativo ? clBlack : clRed;
    };
    OnShow = [this](TObject*) {
        if (Edit_Pesquisa->CanFocus()) {
            Edit_Pesquisa->SetFocus();
            Edit_Pesquisa->SelectAll();
        }
        // Each showing starts filtered to active rows and runs the search at once. The first grid
        // contents therefore come from Pesquisa, not from Open's unfiltered query.
        CK_Ativos->Checked = true;
        CK_Inativos->Checked = false;
        Pesquisa();
    };
    DoCreate();
}

// Restores every default of TParametrosPesquisa, including an empty Sql and
// utilizaMultiplasSelecao false.
void TF_PesquisaGlobal5Report::Reinicia() { parametrosPesquisa = TParametrosPesquisa(); }

void TF_PesquisaGlobal5Report::MontaComando() {
    Query1->Close();
    // The statement ends with the two placeholder comment lines; Pesquisa adds its conditions
    // after this text.
    Query1->SQL->Assign(QStringList{QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                                    QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */")});
}

TStringList* TF_PesquisaGlobal5Report::Open(const TParametrosSQL& Parametros) {
    TStringList* result = nullptr;
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        const bool multi = p.utilizaMultiplasSelecao;
        B_SelecionarTodos->Visible = multi;
        B_DesmarcarTodos->Visible = multi;
        B_InverterSelecao->Visible = multi;
        grdColunSelecionado->Visible = multi;
        // When no active field is named, any statement containing ATIVO (case-insensitive) gets
        // "ATIVO" as the field. For example, "... UTILIZA_PLACA ATIVO ..." turns the filter panel
        // on.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        ativoVisivel_ = !p.nomeCampoAtivo.isEmpty();
        Panel_Ativo->Visible = ativoVisivel_;
        grdAtivo->DataBinding.FieldName = p.nomeCampoAtivo;
        MontaComando();
        PreparaParametros(Parametros);
        Query1->Open();
        B_Pesquisar->Visible = true;
        Panel_Pesquisa->Visible = true;
        QStringList nomes = Query1->FieldNames();
        // In multi-select mode the first result field is skipped as SEL. With SEL, CODIGO,
        // DESCRICAO, slots 1 and 2 bind to CODIGO and DESCRICAO, and slots 3 to 9 are hidden.
        int k = multi ? 1 : 0;
        for (int i = 0; i < kColunas; ++i, ++k) {
            TcxGridDBColumn* c = grdColunas[size_t(i)];
            c->DataBinding.FieldName = k < nomes.size() ? nomes[k] : QString();
            c->Caption = k < nomes.size() ? nomes[k] : QString();
            c->Visible = k < nomes.size();
        }
        if (multi) grdColunSelecionado->Caption.clear();
        // Few columns fill the grid's width; more are sized to their contents.
        cxGrid1DBTableView1->OptionsView.ColumnAutoWidth = nomes.size() <= 3;
        // The column list leaves out the active field and SEL, so DefaultField counts positions
        // among the remaining names only.
        QStringList campos;
        for (const QString& n : nomes)
            if (n.compare(p.nomeCampoAtivo, Qt::CaseInsensitive) != 0 && n.compare(QLatin1String("SEL"), Qt::CaseInsensitive) != 0)
                campos << n;
        CB_Campo->Items.Assign(campos);
        CB_Campo->ItemIndex = int(VarToInt(p.DefaultField)) - 1;
        CB_Operador->ItemIndex = int(VarToInt(p.DefaultOperator)) - 1;
        if (ShowModal() == mrOk) {
            result = new TStringList();
            std::vector<TField*> dados;
            for (TField* f : Query1->Fields)
                if (!EhSel(f)) dados.push_back(f);
            // ResultField is 1-based over the fields other than SEL, and an out-of-range value
            // gives an empty string. With SEL, CODIGO, DESCRICAO, ResultField 1 returns CODIGO.
            const int rf = int(VarToInt(p.ResultField)) - 1;
            auto valor = [&] { return rf >= 0 && rf < int(dados.size()) ? dados[size_t(rf)]->AsString() : QString(); };
            if (!multi) {
                if (!Query1->IsEmpty()) result->Add(valor());
            } else if (Query1->RecordCount() == 1) {
                result->Add(valor());
            } else {
                // DisableControls keeps the grid from following the scan over every row.
                Query1->DisableControls();
                Query1->First();
                while (!Query1->Eof()) {
                    if (Query1->FieldByName(QStringLiteral("SEL"))->AsInteger() == 1) result->Add(valor());
                    Query1->Next();
                }
                Query1->EnableControls();
            }
        }
    } catch (...) {
        // On an exception the parameters are reset, the query is closed and any partly built list
        // is freed before rethrowing.
        Reinicia();
        Query1->Close();
        delete result;
        throw;
    }
    Reinicia();
    // Drops the SEL marks held in the cache before closing, so the next Open starts unmarked.
    Query1->CancelUpdates();
    Query1->Close();
    return result;
}

void TF_PesquisaGlobal5Report::Pesquisa() {
    // When the active filter is shown, at least one of the two boxes must be ticked before any
    // search runs.
    if (ativoVisivel_ && !CK_Ativos->Checked() && !CK_Inativos->Checked()) {
        MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), mtInformation, {mbOK});
        return;
    }
    // Keeps the wait cursor until the method returns.
    TCursorEspera espera;
    MontaComando();
    InsereFiltro();
    // With both boxes ticked no condition is added, so every row shows. With one box ticked, the
    // active field is compared with 1 or 0.
    if (ativoVisivel_) {
        if (CK_Ativos->Checked() && !CK_Inativos->Checked())
            Query1->SQL->Add(" AND " + parametrosPesquisa.nomeCampoAtivo + " = 1 ");
        else if (!CK_Ativos->Checked() && CK_Inativos->Checked())
            Query1->SQL->Add(" AND " + parametrosPesquisa.nomeCampoAtivo + " = 0 ");
    }
    // Runs after the last change to the statement text and before the open.
    ReaplicaParametros();
    Query1->Open();
    const int n = Query1->RecordCount();
    if (n >= 2) Query1->First();
    else if (n == 1) ModalResult = mrOk;
}

void TF_PesquisaGlobal5Report::MarcaTodos(int modo) {
    if (Query1->IsEmpty()) return;
    // The bookmark restores the user's current row after the scan.
    TBookmark atual = Query1->GetBookmark();
    Query1->DisableControls();
    Query1->First();
    while (!Query1->Eof()) {
        TField* sel = Query1->FieldByName(QStringLiteral("SEL"));
        // Mode -1 flips each row: SEL 1 becomes 0 and 0 becomes 1. Mode 1 or 0 sets every row to
        // that value.
        const int novo = modo >= 0 ? modo : (sel->AsInteger() == 1 ? 0 : 1);
        Query1->Edit();
        sel->AsInteger = novo;
        Query1->Post();
        Query1->Next();
    }
    if (atual) Query1->GotoBookmark(atual);
    Query1->EnableControls();
}

/*
 * Builds a list form whose main query, update object and criteria table are all created in code,
 * plus two helpers: one copies rows between datasets by field position, the other rewrites a query
 * so it ends with a marker-tagged ORDER BY on a clicked column. On show, the criteria table and
 * main query open, and the user's rights decide which toolbar and popup actions are enabled.
 * Opening, posting or deleting in the main query repeats that check. The filter button copies the
 * saved criteria into a dialog, lets the dialog filter MainTable, and copies the criteria back
 * only when a filter was applied, so the last applied set carries over to the next opening.
 */
#include "framework/C_EntryGrid5.h"
#include "framework/FuncoesBanco.h"

// Target is closed and reopened first. Source is then walked from its first row, and each row
// becomes one appended and posted row of Target. Fields pair up by position, not by name, and only
// the smaller of the two field counts is copied: 5 source fields into 3 target fields copies
// fields 0 to 2. Source is left at Eof.
void CopiaRegistrosConsulta(TDataSet* Target, TDataSet* Source) {
    Target->Close();
    Target->Open();
    Source->First();
    while (!Source->Eof()) {
        Target->Append();
        for (int i = 0; i < Source->Fields.Count() && i < Target->Fields.Count(); ++i)
            Target->Fields[i]->Value = Source->Fields[i]->Value();
        Target->Post();
        Source->Next();
    }
}

// Acts only when the column's field belongs to a TQuery. A null column, a column with no field, or
// another kind of dataset returns with no change. Everything from the last ORDER BY marker down is
// replaced by the marker and a new ORDER BY, so repeated clicks keep the statement the same
// length.
void OrdenaPorTitulo5(TColumn* Column, bool marcaWhereSemOrdem) {
    TField* campo = Column ? Column->Field() : nullptr;
    auto* q = campo ? dynamic_cast<TQuery*>(campo->DataSet()) : nullptr;
    if (!q) return;
    // Held until the function returns, so it spans both the rewrite and the reopen.
    TCursorEspera espera;
    QStringList linhas = q->SQL->Lines();
    int o = -1;
    // The backward search stops at index 1, so a marker on the first line is never found and the
    // ORDER BY is appended after all lines.
    for (int i = linhas.size() - 1; i >= 1; --i)
        if (linhas[i].contains(QLatin1String("/* Clausula ORDER BY */"))) {
            o = i;
            break;
        }
    const bool temWhere = q->SQL->Text().contains(QLatin1String("/* Clausula WHERE */"));
    if (o >= 0) linhas = linhas.mid(0, o);
    // With marcaWhereSemOrdem false, a WHERE marker is added only when the text had none. With it
    // true, one is added whenever no ORDER BY marker line was found. In the test statement both
    // markers exist, so a click keeps the WHERE marker and adds only the new ORDER BY pair: 5
    // lines become 6 and stay 6.
    if (marcaWhereSemOrdem ? o < 0 : !temWhere) linhas << QStringLiteral("/* Clausula WHERE */");
    // The field name is double-quoted with any inner double quote doubled, so A"B becomes "A""B".
    // No DESC is ever added, so every click sorts ascending.
    linhas << QStringLiteral("/* Clausula ORDER BY */")
           << "ORDER BY \"" + QString(campo->FieldName).replace('"', QStringLiteral("\"\"")) + "\"";
    // Assign replaces the SQL lines as a whole, and Open runs the new statement.
    q->SQL->Assign(linhas);
    q->Open();
}

// Every component is created with this form as owner and given a component name. Handlers are
// lambdas capturing this, so each one calls back into this instance.
TF_EntryGrid5::TF_EntryGrid5(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_EntryGrid5"));
    MainTable = new TQuery(this);
    MainTable->SetName(QStringLiteral("MainTable"));
    MainTable->DatabaseName = QStringLiteral("Data_Base");
    // With cached updates, edits are applied through UPD_MainTable's statements. The test fills
    // only its DeleteSQL.
    MainTable->CachedUpdates = true;
    UPD_MainTable = new TUpdateSQL(this);
    UPD_MainTable->SetName(QStringLiteral("UPD_MainTable"));
    MainTable->UpdateObject = UPD_MainTable;
    // One lambda re-evaluates the buttons after open, post and delete, so Altera, Print and Exclui
    // follow whether rows exist.
    auto botoes = [this](TDataSet*) { Ativa_Desativa_Botoes(); };
    MainTable->AfterOpen = botoes;
    MainTable->AfterPost = botoes;
    MainTable->AfterDelete = botoes;
    DS_MainTable = new TDataSource(this);
    DS_MainTable->SetName(QStringLiteral("DS_MainTable"));
    DS_MainTable->DataSet = MainTable;
    Q_Criterio_Filtro2 = new TQuery(this);
    Q_Criterio_Filtro2->SetName(QStringLiteral("Q_Criterio_Filtro2"));
    Upd_Criterio = new TUpdateSQL(this);
    Upd_Criterio->SetName(QStringLiteral("Upd_Criterio"));
    PreparaTabelaCriterios(Q_Criterio_Filtro2, Upd_Criterio);
    Q_Criterio_Filtro2->DatabaseName = QStringLiteral("Data_base");

    TFrameToolBar f = CriaFrameToolBar(this);
    Template_Panel1 = f.Panel_ToolBar;
    Template_Panel1->SetName(QStringLiteral("Template_Panel1"));
    ToolBar1 = f.ToolBar1;
    B_Novo = CriaBotao(this, ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = CriaBotao(this, ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"));
    B_Exclui = CriaBotao(this, ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"));
    CriaDivisor(this, ToolBar1, QStringLiteral("ToolButton1"));
    B_Localiza = CriaBotao(this, ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"), QStringLiteral("Localiza um registro"));
    B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
    // Gets no hint and no click handler, and is hidden.
    B_Pesquisa_Principal = CriaBotao(this, ToolBar1, QStringLiteral("B_Pesquisa_Principal"), QStringLiteral("&Pesquisa"), {});
    B_Pesquisa_Principal->Visible = false;
    B_Filtro = CriaBotao(this, ToolBar1, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
    B_Filtro->OnClick = [this](TObject* s) { B_FiltroClick(s); };
    B_Print = CriaBotao(this, ToolBar1, QStringLiteral("B_Print"), QStringLiteral("&Imprime"), QStringLiteral("Imprime relatório de conferência"));
    B_Print->OnClick = [this](TObject* s) { B_PrintClick(s); };
    CriaDivisor(this, ToolBar1, QStringLiteral("ToolButton2"));
    B_Sair = CriaBotao(this, ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Sair->OnClick = [this](TObject*) { Close(); };
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    // Each item is tied to a button and shortcut text. Ativa_Desativa_Botoes later copies enabled
    // state to Novo1, Altera1, Exclui1 and Imprime1, but not to Filtro1 or Sair1.
    Novo1 = CriaItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QStringLiteral("Ins"), B_Novo);
    Altera1 = CriaItem(PopupMenu1, QStringLiteral("Altera1"), QStringLiteral("&Altera"), QStringLiteral("Alt+Enter"), B_Altera);
    Exclui1 = CriaItem(PopupMenu1, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"), B_Exclui);
    CriaSeparador(PopupMenu1, QStringLiteral("N1"));
    Filtro1 = CriaItem(PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"), QStringLiteral("Ctrl+F"), B_Filtro);
    Imprime1 = CriaItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QStringLiteral("Ctrl+P"), B_Print);
    CriaSeparador(PopupMenu1, QStringLiteral("N2"));
    Sair1 = CriaItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Alt+F4"), B_Sair);
    PopupMenu = PopupMenu1;
    // FormKeyPress checks this flag itself, so the Enter rule stays off unless KeyPreview is
    // turned on.
    KeyPreview = false;
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnKeyPress = [this](TObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TF_EntryGrid5::FormCreate(TObject*) { AuditoriaAtiva = true; }

// Rights are read before MainTable opens. The AfterOpen handler therefore sees NO_Delete already
// set, and the explicit call after Open covers an Open that fires no event.
void TF_EntryGrid5::FormShow(TObject*) {
    Q_Criterio_Filtro2->Open();
    Application->ProcessMessages();
    const TDireitosUsuario d = LeDireitosUsuario();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
    MainTable->Open();
    Ativa_Desativa_Botoes();
}

// B_Novo follows only NO_Insert. Altera, Print and Exclui need an active, non-empty query and are
// touched only while visible, so a hidden button keeps whatever state it had. Exclui also needs
// NO_Delete false, which is why the test sees it disabled while Altera and Print are enabled.
void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    B_Novo->Enabled = !NO_Insert;
    const bool temLinha = MainTable->Active() && !MainTable->IsEmpty();
    if (B_Altera->Visible()) B_Altera->Enabled = temLinha;
    if (B_Print->Visible()) B_Print->Enabled = temLinha;
    if (B_Exclui->Visible()) B_Exclui->Enabled = temLinha && !NO_Delete;
    // The menu items copy their buttons after the buttons are set, so a shortcut is disabled
    // whenever its button is.
    Novo1->Enabled = B_Novo->Enabled();
    Altera1->Enabled = B_Altera->Enabled();
    Exclui1->Enabled = B_Exclui->Enabled();
    Imprime1->Enabled = B_Print->Enabled();
}

// A fresh dialog is created on each click and freed on both the normal path and the exception
// path, the latter rethrowing. The pointer is reset to null each time, so F_FiltroGlobal2 is
// non-null only during a click.
void TF_EntryGrid5::B_FiltroClick(TObject*) {
    F_FiltroGlobal2 = new TF_FiltroGlobal2(this);
    try {
        CopiaRegistrosConsulta(F_FiltroGlobal2->Q_Criterio, Q_Criterio_Filtro2);
        TQuery* t = MainTable;
        F_FiltroGlobal2->Filtro(t);
        // Criteria are written back only when the dialog reports a filter applied. After a cancel,
        // Q_Criterio_Filtro2 keeps its rows, as the test checks by deleting a criterion and
        // cancelling.
        if (F_FiltroGlobal2->FiltroAplicado) CopiaRegistrosConsulta(Q_Criterio_Filtro2, F_FiltroGlobal2->Q_Criterio);
    } catch (...) {
        F_FiltroGlobal2->Free();
        F_FiltroGlobal2 = nullptr;
        throw;
    }
    F_FiltroGlobal2->Free();
    F_FiltroGlobal2 = nullptr;
}

// Clearing ActiveControl takes focus off the current control, and that is the whole action.
void TF_EntryGrid5::B_LocalizaClick(TObject*) { ActiveControl = nullptr; }

void TF_EntryGrid5::B_PrintClick(TObject*) {
    // At least one of the three grid references must be set. All start null, and nothing shown
    // here assigns them.
    if (!Grid && !cxGridTV && !cxGridBandTV) return;
    // Nothing happens when ImprimeListagem yields an empty routine. The report title is "Listagem
    // " followed by the form caption.
    if (auto rotina = ImprimeListagem()) rotina(this, Grid, cxGridTV, cxGridBandTV, "Listagem " + Caption());
}

// Passes false, so a WHERE marker is added only when the statement has none.
void TF_EntryGrid5::CliqueTitulo(TColumn* Column) { OrdenaPorTitulo5(Column, false); }

// The criteria table closes on every close, while MainTable closes only on destroy.
void TF_EntryGrid5::FormClose(TObject*, TCloseAction&) { Q_Criterio_Filtro2->Close(); }

void TF_EntryGrid5::FormDestroy(TObject*) { MainTable->Close(); }

// The constructor sets KeyPreview off, so this does nothing unless it is switched on later.
void TF_EntryGrid5::FormKeyPress(TObject*, QChar& Key) {
    if (KeyPreview) AplicaRegraEnter(this, Key, TRegraEnter::G);
}

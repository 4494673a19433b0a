/*
 * Backs the classic list form and the helpers it shares with the editors. Each list keeps two
 * statements. SQL_INICIAL_Filtro is captured on show and is the base for the filter dialog and the
 * one-row refresh. The live statement of MainTableFiltro is what filtering and title-click
 * ordering rewrite and reopen. Ordering marks its clause with a comment, so the next click
 * replaces the clause instead of adding another, and it reports the ordered field to its list for
 * the filter dialog. User rights come from one database query per call.
 */
#include "framework/C_EntryGrid2.h"
#include "framework/C_FiltroGlobal.h"
#include "framework/FuncoesBanco.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Desktop.h"
#include <memory>


namespace {
// A process-wide print routine, empty until SetImprimeListagem installs one. While it is empty,
// B_PrintClick does nothing.
TImprimeListagem gImprimeListagem;

// Wraps the name in double quotes and doubles any inside it: DESCRICAO gives "DESCRICAO", A"B
// gives "A""B".
QString CampoEntreAspas(const QString& nome) { return "\"" + QString(nome).replace('"', QStringLiteral("\"\"")) + "\""; }

// Lines each followed by a line break, as the statement's text is compared.
QString TextoComQuebras(const TStrings& sql) {
    QString t;
    // Lines "A" and "B" give "A\r\nB\r\n", including a trailing break.
    for (const QString& l : sql.Lines()) t += l + "\r\n";
    return t;
}

void Ordena(TColumn* Column, bool comDirecao) {
    TField* campo = Column ? Column->Field() : nullptr;
    auto* q = campo ? dynamic_cast<TQuery*>(campo->DataSet()) : nullptr;
    // Nothing happens unless the column has a field whose dataset is a TQuery.
    if (!q) return;
    TCursorEspera espera;
    const QString sql = q->SQL->Text();
    const QString f = CampoEntreAspas(campo->FieldName);
    QString direcao;
    // Only an existing ascending clause on this same field, with its marker, turns into
    // descending. Clicks therefore go ASC, DESC, ASC, and a new column starts ascending. Without
    // direction no keyword is added.
    if (comDirecao)
        direcao = sql.contains("ORDER BY " + f + " ASC /* ORDER ASC */") ? QStringLiteral(" DESC /* ORDER DESC */")
                                                                          : QStringLiteral(" ASC /* ORDER ASC */");
    const QString marca = QStringLiteral("/* Clausula ORDER BY */");
    const int at = sql.indexOf(marca);
    QStringList linhas;
    linhas << (at >= 0 ? sql.left(at) : "SELECT * FROM (" + sql + ") X");
    linhas << marca << "ORDER BY " + f + direcao;
    q->SQL->Assign(linhas);
    q->Open();
    // Only the list's own filter query records the field: quoted, without direction. Filtra later
    // hands it to the filter dialog's order list.
    if (auto* lista = dynamic_cast<TF_EntryGrid2*>(q->Owner()); lista && lista->MainTableFiltro == q)
        lista->ULTIMO_ORDER_BY_Filtro = f;
}
}  // namespace

void SetImprimeListagem(TImprimeListagem rotina) { gImprimeListagem = std::move(rotina); }
TImprimeListagem ImprimeListagem() { return gImprimeListagem; }

TDireitosUsuario LeDireitosUsuario() {
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = QStringLiteral("Data_Base");
    // NVL turns an unanswered right into 0. Only the value 1 counts as denied, so every other
    // value grants the right.
    q->SQL->Add(QStringLiteral(
        "SELECT NVL(orvex.pkg_orvex.get_NO_INSERT,0) NO_INSERT, NVL(orvex.pkg_orvex.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(orvex.pkg_orvex.get_NO_DELETE,0) NO_DELETE from DUAL"));
    q->Open();
    TDireitosUsuario d;
    d.NO_Insert = q->FieldByName(QStringLiteral("NO_INSERT"))->AsInteger() == 1;
    d.NO_Update = q->FieldByName(QStringLiteral("NO_UPDATE"))->AsInteger() == 1;
    d.NO_Delete = q->FieldByName(QStringLiteral("NO_DELETE"))->AsInteger() == 1;
    return d;
}

void OrdenaPorColuna(TColumn* Column) { Ordena(Column, false); }

TF_EntryGrid2::TF_EntryGrid2(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_EntryGrid2"));
    TFrameToolBar f = CriaFrameToolBar(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    B_Novo = CriaBotao(this, ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = CriaBotao(this, ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                         QStringLiteral("Altera o registro corrente"));
    B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
    B_Exclui = CriaBotao(this, ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                         QStringLiteral("Exclui o registro corrente"));
    B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
    B_Filtro = CriaBotao(this, ToolBar1, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
    B_Filtro->OnClick = [this](TObject* s) { B_FiltroClick(s); };
    B_Print = CriaBotao(this, ToolBar1, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                        QStringLiteral("Imprime relatório de conferência"));
    B_Print->OnClick = [this](TObject* s) { B_PrintClick(s); };
    // Starts disabled, and FormShow's rights handling leaves it that way.
    B_Print->Enabled = false;
    B_Sair = CriaBotao(this, ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Novo1 = CriaItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QStringLiteral("Ins"), B_Novo);
    Altera1 = CriaItem(PopupMenu1, QStringLiteral("Altera1"), QStringLiteral("&Altera"), QStringLiteral("Alt+Enter"), B_Altera);
    Exclui1 = CriaItem(PopupMenu1, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"), B_Exclui);
    N1 = CriaSeparador(PopupMenu1, QStringLiteral("N1"));
    Filtro1 = CriaItem(PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"), QStringLiteral("Ctrl+F"), B_Filtro);
    Imprime1 = CriaItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QStringLiteral("Ctrl+P"), B_Print);
    N2 = CriaSeparador(PopupMenu1, QStringLiteral("N2"));
    Sair1 = CriaItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Alt+F4"), B_Sair);
    N3 = CriaSeparador(PopupMenu1, QStringLiteral("N3"));
    Permisses1 = CriaItem(PopupMenu1, QStringLiteral("Permisses1"), QStringLiteral("Permissões"));
    PopupMenu = PopupMenu1;
    KeyPreview = true;

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnKeyPress = [this](TObject* s, QChar& k) { FormKeyPress(s, k); };
}

TF_EntryGrid2::~TF_EntryGrid2() = default;

// Sets the shared AuditoriaAtiva flag each time a list is created.
void TF_EntryGrid2::FormCreate(TObject*) { AuditoriaAtiva = true; }

void TF_EntryGrid2::FormShow(TObject*) {
    // Without a separate filter query, filtering works on MainTable itself. The text is captured
    // once per show, with a break after each line.
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    SQL_INICIAL_Filtro = MainTableFiltro ? TextoComQuebras(*MainTableFiltro->SQL) : QString();
    Application->ProcessMessages();
    const TDireitosUsuario d = LeDireitosUsuario();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
    // Denied update does not disable B_Altera; only its caption changes. The menu items copy the
    // buttons' states.
    B_Novo->Enabled = !NO_Insert;
    B_Exclui->Enabled = !NO_Delete;
    B_Altera->Caption = NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera");
    Novo1->Enabled = B_Novo->Enabled();
    Altera1->Enabled = B_Altera->Enabled();
    Exclui1->Enabled = B_Exclui->Enabled();
    if (MainTable) MainTable->Open();
}

void TF_EntryGrid2::FormDestroy(TObject*) {
    if (MainTable) MainTable->Close();
}

void TF_EntryGrid2::FormKeyPress(TObject*, QChar& Key) { AplicaRegraEnter(this, Key, TRegraEnter::N); }

// Both do nothing here. Being virtual, a derived list's overrides run instead.
void TF_EntryGrid2::B_AlteraClick(TObject*) {}
void TF_EntryGrid2::B_ExcluiClick(TObject*) {}
void TF_EntryGrid2::B_SairClick(TObject*) { Close(); }

// The visible dialog reuses the extra condition last stored by a hidden run. AplicaFiltro runs the
// dialog hidden with its own condition.
void TF_EntryGrid2::B_FiltroClick(TObject*) { Filtra(false, ULTIMA_CONDICAO_EXTRA); }

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao) { Filtra(true, Condicao); }

void TF_EntryGrid2::Filtra(bool oculto, const QString& condicao) {
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    // Taken before the dialog, so an unchanged result can be recognised.
    const QString antes = TextoComQuebras(*MainTableFiltro->SQL);
    auto* dlg = new TF_FiltroGlobal(Application);
    QString novo, criterio, ordem, extra;
    std::vector<QVariantList> parametros;
    // The dialog is owned by Application and freed on both paths. Its results are copied out first
    // because they live in its controls. Parameter rows are cut to ParametersCount.
    try {
        dlg->SQL_MAINTABLE = SQL_INICIAL_Filtro;
        dlg->MemoWhere->Text = ULTIMO_CRITERIO_Filtro;
        dlg->CONDICAO_EXTRA = condicao;
        dlg->ListFieldOrderSelect->Items.SetCommaText(ULTIMO_ORDER_BY_Filtro);
        novo = dlg->Filtro(MainTableFiltro, oculto);
        parametros = dlg->ParametersValues;
        parametros.resize(size_t(dlg->ParametersCount));
        criterio = dlg->MemoWhere->Text();
        ordem = dlg->ListFieldOrderSelect->Items.CommaText();
        extra = dlg->CONDICAO_EXTRA;
    } catch (...) {
        dlg->Free();
        throw;
    }
    dlg->Free();
    // A result equal to the old text, ignoring case, changes nothing: the remembered criterion,
    // order and condition stay, and the query is not reopened.
    if (novo.toLower() == antes.toLower()) return;
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    // Only a hidden run stores its condition, so the visible button keeps the one the last
    // AplicaFiltro set.
    if (oculto) ULTIMA_CONDICAO_EXTRA = extra;
    TCursorEspera espera;
    MainTableFiltro->SQL->Assign(QStringList{novo});
    // Each row holds value, name and type code at indexes 0, 1 and 2. Rows naming a parameter the
    // new statement lacks are skipped.
    for (const QVariantList& row : parametros) {
        TParam* p = MainTableFiltro->Params.FindParam(row.at(1).toString());
        if (!p) continue;
        p->DataType = TFieldType(row.at(2).toInt());
        p->Value = row.at(0);
    }
    MainTableFiltro->Open();
}

void TF_EntryGrid2::OnCliqueTitulo(TColumn* Column) { Ordena(Column, true); }

// Rereads the current row by a unique key and writes it into MainTable. The key parameter takes
// the current row's key value. Every other parameter copies MainTable's parameter at the same
// index, so both statements must list parameters in the same order.
void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica) {
    auto* upd = MainTable->UpdateObject();
    const QStringList modify = upd ? upd->ModifySQL->Lines() : QStringList();
    auto q = std::make_unique<TQuery>();
    try {
        q->DatabaseName = QStringLiteral("Data_Base");
        q->SQL->Add("SELECT * FROM ( " + SQL_INICIAL_Filtro + " )");
        q->SQL->Add(" WHERE " + pChaveUnica + " = :pChaveUnica");
        for (int i = 0; i < q->Params.Count(); ++i) {
            TParam* p = q->Params[i];
            if (p->Name.compare(QLatin1String("pChaveUnica"), Qt::CaseInsensitive) == 0) {
                TField* chave = MainTable->FieldByName(pChaveUnica);
                p->DataType = chave->DataType();
                p->Value = chave->Value();
            } else if (i < MainTable->Params.Count()) {
                p->DataType = MainTable->Params[i]->DataType;
                p->Value = MainTable->Params[i]->Value();
            }
        }
        q->Open();
        // An empty result, such as a row deleted in the database, or the absence of an update
        // object leaves the row as it is.
        if (!q->IsEmpty() && upd) {
            // While the values are posted and applied, the modify statement changes nothing, so
            // the cache takes the database values and ends with no pending update. Fields are
            // copied by position, and only data fields are written.
            upd->ModifySQL->Assign(QStringList{QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY")});
            MainTable->Edit();
            for (int i = 0; i < MainTable->Fields.Count() && i < q->Fields.Count(); ++i) {
                TField* f = MainTable->Fields[i];
                if (f->FieldKind != fkData) continue;
                f->Value = q->Fields[i]->Value();
            }
            MainTable->Post();
            MainTable->ApplyUpdates();
            MainTable->CommitUpdates();
        }
    } catch (...) {
        // The saved modify statement is put back on both paths.
        if (upd) upd->ModifySQL->Assign(modify);
        throw;
    }
    if (upd) upd->ModifySQL->Assign(modify);
}

void TF_EntryGrid2::B_PrintClick(TObject*) {
    // Needs at least one kind of grid. The report title is "Listagem " followed by the form
    // caption.
    if (!Grid && !cxGridTV && !cxGridBandTV) return;
    if (gImprimeListagem) gImprimeListagem(this, Grid, cxGridTV, cxGridBandTV, "Listagem " + Caption());
}

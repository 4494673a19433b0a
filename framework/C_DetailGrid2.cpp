/*
 * Modal editor for one record of a dataset that the caller owns. NovoRegistro, AlteraRegistro,
 * ConsultaRegistro and ExcluiRegistro set MainTable, put the record into the right state and show
 * the form. Saving and deleting go through GravaNaTransacao and ExcluiNaTransacao, which apply
 * cached updates inside a transaction and call OnCommit before the commit. When the user lacks
 * update rights, Bloqueia disables the controls on the first activation and stores their earlier
 * state in SavedObjects, with slot 0 reserved for the OnShow handler. DesfazBloqueio later
 * restores them.
 */
#include "framework/C_DetailGrid2.h"
#include "framework/C_EntryGrid2.h"
#include "framework/FuncoesBanco.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Desktop.h"

namespace {
// Returns null for a dataset that is not a TDBDataSet. The callers then skip every transaction
// step.
TDatabase* BancoDe(TDataSet* table) {
    auto* dbds = dynamic_cast<TDBDataSet*>(table);
    return dbds ? dbds->Database() : nullptr;
}
}  // namespace

// Takes focus off the active control so that a pending edit is written to its field. The OnExit of
// a TDBEdit runs exactly once, by a direct call, because it is detached while focus moves. If it
// throws, the guard puts it back. A non-edit control is only unfocused when sempreTiraFoco is
// true.
void ExecutaOnExitDoForm(TCustomForm* form, bool sempreTiraFoco) {
    TWinControl* focado = form->ActiveControl();
    const bool edicao = focado && focado->InheritsFrom(QStringLiteral("TDBEdit"));
    if (!edicao && !sempreTiraFoco) return;
    if (!focado) return;
    TNotifyEvent handler = edicao ? focado->OnExit : TNotifyEvent();
    // Detached so that clearing ActiveControl cannot fire the handler a second time, in addition
    // to the direct call below.
    if (edicao) focado->OnExit = nullptr;
    struct Reata {
        TWinControl* c;
        TNotifyEvent h;
        bool ativo;
        ~Reata() {
            if (ativo) c->OnExit = h;
        }
    } reata{focado, handler, edicao};
    form->ActiveControl = nullptr;
    if (handler) handler(focado);
    // The guard is disarmed because the next line restores the handler itself.
    reata.ativo = false;
    if (edicao) focado->OnExit = handler;
    if (focado->CanFocus()) focado->SetFocus();
}

// Starts a transaction only if none is open. The commit applies to whatever transaction is open at
// that point, including one open before the call.
void GravaNaTransacao(TDataSet* table, const std::function<void(bool)>& onCommit) {
    TDatabase* db = BancoDe(table);
    if (db && !db->InTransaction()) db->StartTransaction();
    try {
        table->Post();
        table->ApplyUpdates();
        // Runs with false, for a save, inside the transaction, so its writes are committed or
        // rolled back together with the record.
        if (onCommit) onCommit(false);
        if (db && db->InTransaction()) db->Commit();
    } catch (...) {
        if (db && db->InTransaction()) db->Rollback();
        // Puts the record back into edit, so the user can correct it and save again.
        table->Edit();
        throw;
    }
    // The cache is cleared only after a successful commit.
    table->CommitUpdates();
}

// Same sequence as GravaNaTransacao, but onCommit gets true. On failure the cached delete is
// discarded.
void ExcluiNaTransacao(TDataSet* table, const std::function<void(bool)>& onCommit) {
    TDatabase* db = BancoDe(table);
    if (db && !db->InTransaction()) db->StartTransaction();
    try {
        table->Delete();
        table->ApplyUpdates();
        if (onCommit) onCommit(true);
        if (db && db->InTransaction()) db->Commit();
    } catch (...) {
        if (db && db->InTransaction()) db->Rollback();
        table->CancelUpdates();
        throw;
    }
    table->CommitUpdates();
}

TF_DetailGrid2::TF_DetailGrid2(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_DetailGrid2"));
    TFrameToolBar f = CriaFrameToolBar(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    B_Novo = CriaBotao(this, ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                       QStringLiteral("Grava e insere um novo registro"));
    B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
    B_Grava = CriaBotao(this, ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QStringLiteral("Grava e fecha a tela"));
    B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
    B_Sair = CriaBotao(this, ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Novo1 = CriaItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QStringLiteral("Ins"), B_Novo);
    Grava1 = CriaItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"), QStringLiteral("Ctrl+S"), B_Grava);
    N1 = CriaSeparador(PopupMenu1, QStringLiteral("N1"));
    Sair1 = CriaItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Esc"), B_Sair);
    PopupMenu = PopupMenu1;
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName(QStringLiteral("PopupMenu2"));
    Adiciona1 = CriaItem(PopupMenu2, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), QStringLiteral("Ins"));
    Modifica1 = CriaItem(PopupMenu2, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), QStringLiteral("Alt+Enter"));
    Exclui1 = CriaItem(PopupMenu2, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"));
    KeyPreview = true;
    BorderIcons = biSystemMenu | biMinimize;
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyPress = [this](TObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TF_DetailGrid2::FormCreate(TObject*) {
    // Keeps an OnCommit set before creation, and otherwise installs a no-op, so the save and
    // delete paths always get a handler.
    if (!OnCommit) OnCommit = [](bool) {};
    OnCancel = [] {};
    SavedObjectsCount = 0;
}

// A control that refuses focus is ignored, so showing the form does not fail.
void TF_DetailGrid2::FormShow(TObject*) {
    try {
        if (FirstTabField && FirstTabField->Enabled() && FirstTabField->CanFocus()) FirstTabField->SetFocus();
    } catch (const std::exception&) {
    }
}

void TF_DetailGrid2::FormKeyPress(TObject*, QChar& Key) { AplicaRegraEnter(this, Key, TRegraEnter::GM); }

void TF_DetailGrid2::Novo() { MainTable->Insert(); }
void TF_DetailGrid2::Altera() { MainTable->Edit(); }
void TF_DetailGrid2::Cancela() { MainTable->CancelUpdates(); }

// ExecutaOnExit first, so the value still in the focused edit is posted into the field before
// Post.
void TF_DetailGrid2::Grava() {
    ExecutaOnExit();
    GravaNaTransacao(MainTable, OnCommit);
}

void TF_DetailGrid2::LeDireitos() {
    const TDireitosUsuario d = LeDireitosUsuario();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
}

// Slot 0 holds the OnShow handler taken away by Bloqueia. The other slots each get back their
// Enabled or ReadOnly state. The count is reset, so a second call does nothing.
void TF_DetailGrid2::DesfazBloqueio() {
    for (int i = 0; i < SavedObjectsCount; ++i) {
        TSavedObject& s = SavedObjects[size_t(i)];
        if (i == 0) {
            OnShow = s.OnShow;
            continue;
        }
        if (s.SavedClass == QLatin1String("TSpeedButton")) static_cast<TControl*>(s.SavedObject)->Enabled = s.Enabled;
        else if (s.SavedClass == QLatin1String("TMenuItem")) static_cast<TMenuItem*>(s.SavedObject)->Enabled = s.Enabled;
        else if (s.SavedClass == QLatin1String("TDBGrid")) static_cast<TDBGrid*>(s.SavedObject)->ReadOnly = s.ReadOnly;
    }
    SavedObjectsCount = 0;
}

// Disables every speed button and menu item except B_Sair and Sair1, and makes every grid
// read-only, so the user can only leave. It stops once SavedObjects is full, and any component
// after that keeps its state.
void TF_DetailGrid2::Bloqueia() {
    SavedObjects[0] = TSavedObject{};
    SavedObjects[0].OnShow = OnShow;
    OnShow = nullptr;
    SavedObjectsCount = 1;
    for (TComponent* c : ComponentList()) {
        if (SavedObjectsCount >= int(SavedObjects.size())) break;
        const QString cls = c->ClassName();
        TSavedObject s;
        s.SavedObject = c;
        s.SavedClass = cls;
        if (cls == QLatin1String("TSpeedButton") && c != B_Sair) {
            auto* b = static_cast<TSpeedButton*>(c);
            s.Enabled = b->Enabled();
            b->Enabled = false;
        } else if (cls == QLatin1String("TMenuItem") && c != Sair1) {
            auto* m = static_cast<TMenuItem*>(c);
            s.Enabled = m->Enabled;
            m->Enabled = false;
        } else if (cls == QLatin1String("TDBGrid")) {
            auto* g = static_cast<TDBGrid*>(c);
            s.ReadOnly = g->ReadOnly;
            g->ReadOnly = true;
        } else {
            // Other classes are not recorded, so only the controls changed here get restored.
            continue;
        }
        SavedObjects[size_t(SavedObjectsCount++)] = s;
    }
    // Cleared so that a later activation does not lock again and overwrite the saved states with
    // the disabled ones.
    SaveObjectsNow = false;
}

void TF_DetailGrid2::FormActivate(TObject*) {
    if (SaveObjectsNow) Bloqueia();
}

// Runs after the modal closes and drops an edit or insert that was never posted.
void TF_DetailGrid2::CancelaPendente() {
    if (MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert)) MainTable->Cancel();
}

// Rights are read and any earlier lock is undone before the new record is inserted, and
// SaveObjectsNow is false, so a new record is never locked.
void TF_DetailGrid2::NovoRegistro(TDataSet*& MTable) {
    LeDireitos();
    DesfazBloqueio();
    MainTable = MTable;
    SaveObjectsNow = false;
    Novo();
    ShowModal();
    CancelaPendente();
}

// Does not undo an earlier lock. It only brings back the OnShow held in slot 0 when it was
// cleared. When NO_Update is set, the lock is applied in FormActivate, once the form is showing.
void TF_DetailGrid2::AlteraRegistro(TDataSet*& MTable) {
    MainTable = MTable;
    LeDireitos();
    if (!OnShow && SavedObjectsCount > 0) OnShow = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    Altera();
    ShowModal();
    CancelaPendente();
}

// The table is left in whatever state the caller gave. Save and New are disabled only for the
// duration of the modal and are turned back on even if it throws.
void TF_DetailGrid2::ConsultaRegistro(TDataSet*& MTable) {
    MainTable = MTable;
    B_Grava->Enabled = false;
    B_Novo->Enabled = false;
    Grava1->Enabled = false;
    Novo1->Enabled = false;
    try {
        ShowModal();
    } catch (...) {
        B_Grava->Enabled = true;
        B_Novo->Enabled = true;
        Grava1->Enabled = true;
        Novo1->Enabled = true;
        throw;
    }
    B_Grava->Enabled = true;
    B_Novo->Enabled = true;
    Grava1->Enabled = true;
    Novo1->Enabled = true;
}

void TF_DetailGrid2::ExcluiRegistro(TDataSet*& MTable) {
    // On anything other than Yes, Abort() leaves before MainTable is changed.
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYesNo) != mrYes) Abort();
    MainTable = MTable;
    ExcluiNaTransacao(MainTable, OnCommit);
}

void TF_DetailGrid2::ExecutaOnExit() { ExecutaOnExitDoForm(this, false); }

void TF_DetailGrid2::B_GravaClick(TObject*) {
    Grava();
    // Close is reached only when the save did not throw.
    Close();
}

void TF_DetailGrid2::B_NovoClick(TObject*) {
    Grava();
    Novo();
    // Runs the OnShow handler again for the new record, with B_Novo as the sender.
    if (OnShow) OnShow(B_Novo);
}

void TF_DetailGrid2::B_SairClick(TObject*) { Close(); }

void TF_DetailGrid2::FormClose(TObject*, TCloseAction& Action) {
    // Asks only when the user may update, the table caches its updates and either updates are
    // pending or the record changed.
    if (!MainTable || NO_Update || !MainTable->CachedUpdates) return;
    if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
    const int r = MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mtConfirmation, mbYesNoCancel);
    // Yes saves, and a failed save keeps the form open. No discards the cached updates. Cancel
    // keeps the form open.
    if (r == mrYes) {
        try {
            Grava();
        } catch (const EAbort&) {
            Action = caNone;
        } catch (const std::exception& e) {
            Action = caNone;
            Application->HandleException(this, e);
        }
    } else if (r == mrNo) {
        Cancela();
    } else {
        Action = caNone;
    }
}

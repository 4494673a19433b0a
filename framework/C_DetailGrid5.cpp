/*
 * Edits one row of a dataset the caller passes in. NovoRegistro, AlteraRegistro and
 * ConsultaRegistro store it in MainTable, set its state, show the form modally, and the first two
 * cancel whatever insert or edit is still unposted afterwards. ExcluiRegistro asks and then runs
 * its own bracket. When update is denied, AlteraRegistro sets SaveObjectsNow, FormActivate then
 * disables the editing controls and records their old state in SavedObjects, and the next
 * NovoRegistro replays that record.
 */
#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid2.h"
#include "framework/C_EntryGrid5.h"
#include "framework/FuncoesBanco.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Desktop.h"

// PopupMenu1's items are given the button they stand for, while PopupMenu2's get none. KeyPreview
// lets FormKeyPress see keys before the focused control.
TF_DetailGrid5::TF_DetailGrid5(TComponent* owner) : TForm(owner) {
    SetName(QStringLiteral("F_DetailGrid5"));
    TFrameToolBar f = CriaFrameToolBar(this);
    Panel_ToolBar = f.Panel_ToolBar;
    ToolBar1 = f.ToolBar1;
    B_Novo = CriaBotao(this, ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Gravar e inserir um registro"));
    B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
    B_Grava = CriaBotao(this, ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QStringLiteral("Gravar e fechar a tela"));
    B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
    B_Sair = CriaBotao(this, ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Sair->OnClick = [this](TObject*) { Close(); };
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
    Modifica1 = CriaItem(PopupMenu2, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), QStringLiteral("Enter"));
    Exclui1 = CriaItem(PopupMenu2, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"));
    KeyPreview = true;
    BorderIcons = biSystemMenu | biMinimize;
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyPress = [this](TObject* s, QChar& k) { FormKeyPress(s, k); };
}

// A caller's OnCommit is kept and a missing one becomes a no-op, so Grava and ExcluiRegistro pass
// it on without checking. FirstTabField is the control active at creation, which FormShow focuses.
void TF_DetailGrid5::FormCreate(TObject*) {
    if (!OnCommit) OnCommit = [](bool) {};
    OnCancel = [] {};
    FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(TObject*) {
    if (FirstTabField && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormKeyPress(TObject*, QChar& Key) { AplicaRegraEnter(this, Key, TRegraEnter::GM); }

void TF_DetailGrid5::Novo() { MainTable->Insert(); }
void TF_DetailGrid5::Altera() { MainTable->Edit(); }
void TF_DetailGrid5::Cancela() { MainTable->CancelUpdates(); }
void TF_DetailGrid5::Grava() { GravaNaTransacao(MainTable, OnCommit); }
void TF_DetailGrid5::ExecutaOnExit() { ExecutaOnExitDoForm(this, true); }
void TF_DetailGrid5::CliqueTitulo(TColumn* Column) { OrdenaPorTitulo5(Column, true); }

void TF_DetailGrid5::LeDireitos() {
    const TDireitosUsuario d = LeDireitosUsuario();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
}

void TF_DetailGrid5::CancelaPendente() {
    // Only edit and insert states are cancelled. A browsing dataset or a null MainTable is left
    // alone, so this can follow every modal run.
    if (MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert)) MainTable->Cancel();
}

void TF_DetailGrid5::FormActivate(TObject*) {
    // SaveObjectsNow is cleared at the end, so a later activation cannot record the
    // already-disabled states over the originals.
    if (!SaveObjectsNow) return;
    SavedObjects[0] = TSavedObject{};
    // Slot 0 always holds the show handler, which is removed, so B_NovoClick's call to OnShow
    // finds nothing. Controls fill slots from 1 up.
    SavedObjects[0].OnShow = OnShow;
    OnShow = nullptr;
    SavedObjectsCount = 1;
    for (TComponent* c : ComponentList()) {
        if (SavedObjectsCount >= int(SavedObjects.size())) break;
        const QString cls = c->ClassName();
        TSavedObject s;
        s.SavedObject = c;
        s.SavedClass = cls;
        // Only speed buttons other than B_Sair, menu items other than Sair1, and DBGrids are
        // locked and recorded, so exit stays usable.
        if (cls == QLatin1String("TSpeedButton") && c != B_Sair) {
            s.Enabled = static_cast<TSpeedButton*>(c)->Enabled();
            static_cast<TSpeedButton*>(c)->Enabled = false;
        } else if (cls == QLatin1String("TMenuItem") && c != Sair1) {
            s.Enabled = static_cast<TMenuItem*>(c)->Enabled;
            static_cast<TMenuItem*>(c)->Enabled = false;
        } else if (cls == QLatin1String("TDBGrid")) {
            s.ReadOnly = static_cast<TDBGrid*>(c)->ReadOnly;
            static_cast<TDBGrid*>(c)->ReadOnly = true;
        } else {
            continue;
        }
        SavedObjects[size_t(SavedObjectsCount++)] = s;
    }
    SaveObjectsNow = false;
}

void TF_DetailGrid5::NovoRegistro(TDataSet*& MTable) {
    MainTable = MTable;
    LeDireitos();
    // Slot 0 gives back the show handler. Every other slot restores Enabled or ReadOnly according
    // to its saved class. With a count of zero nothing changes.
    for (int i = 0; i < SavedObjectsCount; ++i) {
        TSavedObject& s = SavedObjects[size_t(i)];
        if (i == 0) OnShow = s.OnShow;
        else if (s.SavedClass == QLatin1String("TSpeedButton")) static_cast<TControl*>(s.SavedObject)->Enabled = s.Enabled;
        else if (s.SavedClass == QLatin1String("TMenuItem")) static_cast<TMenuItem*>(s.SavedObject)->Enabled = s.Enabled;
        else if (s.SavedClass == QLatin1String("TDBGrid")) static_cast<TDBGrid*>(s.SavedObject)->ReadOnly = s.ReadOnly;
    }
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
    // The insert comes before ShowModal, so the form opens on the new row.
    Novo();
    ShowModal();
    CancelaPendente();
}

void TF_DetailGrid5::AlteraRegistro(TDataSet*& MTable) {
    MainTable = MTable;
    LeDireitos();
    // Restores a handler a previous lock removed, so locking again does not record a null handler
    // in slot 0.
    if (!OnShow && SavedObjectsCount > 0) OnShow = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    Altera();
    ShowModal();
    CancelaPendente();
}

void TF_DetailGrid5::ConsultaRegistro(TDataSet*& MTable) {
    MainTable = MTable;
    // Viewing neither edits nor reads rights. It puts back exactly the earlier states, also when
    // ShowModal throws, and then lets the exception continue.
    const bool g = B_Grava->Enabled(), n = B_Novo->Enabled(), g1 = Grava1->Enabled, n1 = Novo1->Enabled;
    B_Grava->Enabled = false;
    B_Novo->Enabled = false;
    Grava1->Enabled = false;
    Novo1->Enabled = false;
    auto devolve = [&] {
        B_Grava->Enabled = g;
        B_Novo->Enabled = n;
        Grava1->Enabled = g1;
        Novo1->Enabled = n1;
    };
    try {
        ShowModal();
    } catch (...) {
        devolve();
        throw;
    }
    devolve();
}

void TF_DetailGrid5::ExcluiRegistro(TDataSet*& MTable, bool Pergunta, int Retorno) {
    // With Pergunta false no dialog appears and Retorno serves as the answer. Anything but mrYes
    // leaves MainTable untouched.
    const int r = Pergunta ? MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYesNo) : Retorno;
    if (r != mrYes) return;
    MainTable = MTable;
    ExcluiNaTransacao(MainTable, OnCommit);
}

void TF_DetailGrid5::B_GravaClick(TObject*) {
    // The exit handler goes first, so the save includes a value still in the focused edit. If
    // Grava throws, Close is skipped and the form stays on the same row.
    ExecutaOnExit();
    Grava();
    Close();
}

void TF_DetailGrid5::B_NovoClick(TObject*) {
    // A failed save stops before Novo, so the unsaved row stays current. OnShow with B_Novo as
    // sender runs FormShow to refocus FirstTabField.
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow) OnShow(B_Novo);
}

void TF_DetailGrid5::FormClose(TObject*, TCloseAction& Action) {
    // A read-only editor, or a form with no dataset, closes without a question.
    if (!MainTable || NO_Update) return;
    if (MainTable->State() == dsEdit || MainTable->State() == dsInsert) ExecutaOnExit();
    // Only cached-update datasets ask, and only when they hold pending updates or RegistroAlterado
    // reports a change.
    if (!MainTable->CachedUpdates) return;
    if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
    const int r = MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mtConfirmation, mbYesNoCancel);
    if (r == mrYes) {
        // caNone keeps the window open. An EAbort does this quietly, and any other std::exception
        // is also reported. No discards the cached updates and closes; Cancel stays.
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

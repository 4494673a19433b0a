#pragma once
// The classic editor: inserts, alters, shows or deletes the current row of a
// dataset its caller owns. Saving and deleting run one transaction each with
// the OnCommit hook inside; a user who may not update gets a locked editor.
#include "framework/C_Global_Form.h"
#include "platform/db/Query.h"
#include <array>
#include <functional>

struct TSavedObject {
    TComponent* SavedObject = nullptr;
    QString SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    TNotifyEvent OnShow;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
};

// Runs the exit handler of the focused data edit once, with its text written
// into the field first (shared by both detail bases).
void ExecutaOnExitDoForm(TCustomForm* form, bool sempreTiraFoco);

class TF_DetailGrid2 : public TForm {
    ORVEX_CLASS(TF_DetailGrid2, TForm)
public:
    explicit TF_DetailGrid2(TComponent* owner = nullptr);

    TDataSet* MainTable = nullptr;
    TWinControl* FirstTabField = nullptr;
    bool NO_Insert = false, NO_Update = false, NO_Delete = false;
    std::function<void(bool Excluindo)> OnCommit;
    std::function<void()> OnCancel;
    bool SaveObjectsNow = false;
    std::array<TSavedObject, 513> SavedObjects;
    int SavedObjectsCount = 0;
    QString LogOrvex;
    TControl* CurrentComponent = nullptr;
    quint32 ButtonResult = 0;

    TPanel* Panel_ToolBar;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TBevel* Bevel_Panel;
    TSpeedButton *B_Novo, *B_Grava, *B_Sair;
    TPopupMenu* PopupMenu1;
    TMenuItem *Novo1, *Grava1, *N1, *Sair1;
    TPopupMenu* PopupMenu2;
    TMenuItem *Adiciona1, *Modifica1, *Exclui1;

    virtual void Novo();
    virtual void Grava();
    void Altera();
    void Cancela();

    void NovoRegistro(TDataSet*& MTable);
    void AlteraRegistro(TDataSet*& MTable);
    void ConsultaRegistro(TDataSet*& MTable);
    void ExcluiRegistro(TDataSet*& MTable);
    void ExecutaOnExit();

    void B_NovoClick(TObject* Sender);
    void B_GravaClick(TObject* Sender);
    void B_SairClick(TObject* Sender);
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyPress(TObject* Sender, QChar& Key);

protected:
    void LeDireitos();
    void DesfazBloqueio();
    void Bloqueia();
    void CancelaPendente();
};

// The save and delete brackets both detail bases run.
void GravaNaTransacao(TDataSet* table, const std::function<void(bool)>& onCommit);
void ExcluiNaTransacao(TDataSet* table, const std::function<void(bool)>& onCommit);

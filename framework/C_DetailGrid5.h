#pragma once
// The newer editor: the classic editor's contract with ordinary (not
// virtual) operations, a delete that may skip its question, and an exit
// routine that always takes the focus off the focused control.
#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBGrids.h"

class TF_DetailGrid5 : public TForm {
    ORVEX_CLASS(TF_DetailGrid5, TForm)
public:
    explicit TF_DetailGrid5(TComponent* owner = nullptr);

    TDataSet* MainTable = nullptr;
    TWinControl* FirstTabField = nullptr;
    bool NO_Insert = false, NO_Update = false, NO_Delete = false;
    std::function<void(bool Excluindo)> OnCommit;
    std::function<void()> OnCancel;
    bool SaveObjectsNow = false;
    std::array<TSavedObject, 513> SavedObjects;
    int SavedObjectsCount = 0;
    QString LogOrvex;
    quint32 ButtonResult = 0;

    TPanel* Panel_ToolBar;
    TToolBar* ToolBar1;
    TSpeedButton *B_Novo, *B_Grava, *B_Sair;
    TPopupMenu* PopupMenu1;
    TMenuItem *Novo1, *Grava1, *N1, *Sair1;
    TPopupMenu* PopupMenu2;
    TMenuItem *Adiciona1, *Modifica1, *Exclui1;

    void Novo();
    void Altera();
    void Grava();
    void Cancela();
    void NovoRegistro(TDataSet*& MTable);
    void AlteraRegistro(TDataSet*& MTable);
    void ConsultaRegistro(TDataSet*& MTable);
    void ExcluiRegistro(TDataSet*& MTable, bool Pergunta, int Retorno);
    void ExecutaOnExit();
    void CliqueTitulo(TColumn* Column);

    void B_NovoClick(TObject* Sender);
    void B_GravaClick(TObject* Sender);
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyPress(TObject* Sender, QChar& Key);

private:
    void LeDireitos();
    void CancelaPendente();
};


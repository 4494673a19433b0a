#pragma once
// The newer list form: the list's query and a criteria table are part of the
// form; buttons follow the rights and the list's contents; the criteria
// dialog filters; title clicks order without wrapping the statement.
#include "framework/C_EntryGrid2.h"
#include "framework/C_FiltroGlobal2.h"

class TF_EntryGrid5 : public TForm {
    ORVEX_CLASS(TF_EntryGrid5, TForm)
public:
    explicit TF_EntryGrid5(TComponent* owner = nullptr);

    TQuery* MainTable;
    TDataSource* DS_MainTable;
    TUpdateSQL* UPD_MainTable;
    TQuery* Q_Criterio_Filtro2;
    TUpdateSQL* Upd_Criterio;
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
    bool NO_Insert = false, NO_Update = false, NO_Delete = false;
    TComponent* Report = nullptr;
    TDBGrid* Grid = nullptr;
    TcxGridDBTableView* cxGridTV = nullptr;
    TcxGridDBBandedTableView* cxGridBandTV = nullptr;
    TStringList ReportFields;
    QString Log_Orvex;

    TPanel* Template_Panel1;
    TToolBar* ToolBar1;
    TSpeedButton *B_Novo, *B_Altera, *B_Exclui, *B_Localiza, *B_Pesquisa_Principal, *B_Filtro, *B_Print, *B_Sair;
    TPopupMenu* PopupMenu1;
    TMenuItem *Novo1, *Altera1, *Exclui1, *Filtro1, *Imprime1, *Sair1;

    void Ativa_Desativa_Botoes();
    void B_FiltroClick(TObject* Sender);
    void B_LocalizaClick(TObject* Sender);
    void B_PrintClick(TObject* Sender);
    void CliqueTitulo(TColumn* Column);
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormDestroy(TObject* Sender);
    void FormKeyPress(TObject* Sender, QChar& Key);
};

// Reopens Target and appends a copy, field by position, of every row of Source.
void CopiaRegistrosConsulta(TDataSet* Target, TDataSet* Source);
// Title-click ordering on the last ORDER BY marker; `marcaWhereSemOrdem` is the
// detail and consult variant (a WHERE marker whenever no ORDER BY line was found).
void OrdenaPorTitulo5(TColumn* Column, bool marcaWhereSemOrdem);

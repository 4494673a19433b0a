#pragma once
// The classic list form: one main query shown in a grid, a tool bar for new,
// alter, delete, filter, print and exit enabled by the user's rights, the
// filter dialog rewriting the list's statement, and title-click ordering.
#include "framework/C_Global_Form.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/cxGrid.h"
#include <functional>

// The user's rights as the database answers them (true = denied).
struct TDireitosUsuario {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
TDireitosUsuario LeDireitosUsuario();


class TF_EntryGrid2 : public TForm {
    ORVEX_CLASS(TF_EntryGrid2, TForm)
public:
    explicit TF_EntryGrid2(TComponent* owner = nullptr);
    ~TF_EntryGrid2() override;

    TQuery* MainTable = nullptr;
    TQuery* MainTableFiltro = nullptr;
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false, NO_Update = false, NO_Delete = false;
    TDBGrid* Grid = nullptr;
    TcxGridDBTableView* cxGridTV = nullptr;
    TcxGridDBBandedTableView* cxGridBandTV = nullptr;
    TComponent* Report = nullptr;
    TStringList ReportFields;
    QString Log_Orvex;

    TPanel* Panel_ToolBar;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TBevel* Bevel_Panel;
    TSpeedButton *B_Novo, *B_Altera, *B_Exclui, *B_Filtro, *B_Print, *B_Sair;
    TPopupMenu* PopupMenu1;
    TMenuItem *Novo1, *Altera1, *Exclui1, *N1, *Filtro1, *Imprime1, *N2, *Sair1, *N3, *Permisses1;

    void SetMaintableFiltro(TQuery* Query) { MainTableFiltro = Query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    void AplicaFiltro(const QString& Condicao);
    void AtualizaValueFields(const QString& pChaveUnica);
    void OnCliqueTitulo(TColumn* Column);

    virtual void B_AlteraClick(TObject* Sender);
    virtual void B_ExcluiClick(TObject* Sender);
    void B_FiltroClick(TObject* Sender);
    void B_PrintClick(TObject* Sender);
    void B_SairClick(TObject* Sender);
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormKeyPress(TObject* Sender, QChar& Key);

private:
    void Filtra(bool oculto, const QString& condicao);
};

// Orders a grid's query by the clicked column, ascending only (grids outside list forms).
void OrdenaPorColuna(TColumn* Column);

// The listing report of a list's grid; installed by the listing unit. Without
// it the print button has nothing to show.
using TImprimeListagem = std::function<void(TForm* lista, TDBGrid* grid, TcxGridDBTableView* tv,
                                            TcxGridDBBandedTableView* bandTv, const QString& titulo)>;
void SetImprimeListagem(TImprimeListagem rotina);
TImprimeListagem ImprimeListagem();

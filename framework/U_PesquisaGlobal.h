#pragma once
// The global search dialogs: each lets the user pick a row of a SELECT's
// result and hands a value of it back. Created once at load, reused by every
// screen. Typed search values always reach the statement as bound parameters.
#include "framework/C_Global_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include <utility>
#include <vector>

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// Caller values for named parameters of a search statement.
using TParametrosSQL = std::vector<std::pair<QString, Variant>>;

// Orders a grid's query by a column, ascending, then descending on the next click.
void AlternaOrdenacaoGrid(TCustomDBGrid* Grid, TColumn* Column);

class TF_PesquisaGlobal : public TForm {
    ORVEX_CLASS(TF_PesquisaGlobal, TForm)
public:
    explicit TF_PesquisaGlobal(TComponent* owner = nullptr);

    TQuery* Query;
    TDataSource* DataSource1;
    TDBGrid* DBGrid1;
    TPanel* Panel_Pesquisa;
    TEdit* Edit_Pesquisa;
    TRadioGroup* RG_Tipo;
    TSpeedButton *B_Pesquisar, *B_OK, *B_Cancela;
    TPopupMenu* PopupMenu1;
    TMenuItem *OK1, *Cancela1, *Pesquisar1;
    TPopupMenu* PopupMenu2;
    TMenuItem* Localizar1;

    int ResultField = 1;
    bool WordSearch = false;
    QVariantList Results;

    Variant Open();
    Variant GetResults(int Index) const;
    void B_PesquisarClick(TObject* Sender);
    void Localizar1Click(TObject* Sender);

private:
    void BindWordSearch();
};

// The shared body of the dialogs searching by any column of the statement.
class TF_PesquisaColunas : public TForm {
    ORVEX_CLASS(TF_PesquisaColunas, TForm)
public:
    TQuery* Query1;
    TDataSource* DataSource1;
    TDBGrid* DBGrid1;
    TPanel* Panel_Pesquisa;
    TComboBox* CB_Campo;
    TComboBox* CB_Operador;
    TEdit* Edit_Pesquisa;
    TRadioButton *RadioMaiuscula, *RadioMinuscula, *RadioIdentico;
    TSpeedButton *B_Pesquisar, *B_OK, *B_Cancela;
    TPopupMenu* PopupMenu1;
    TMenuItem *OK1, *Cancela1, *Pesquisar1;
    TPopupMenu* PopupMenu2;
    TMenuItem* Localizar1;

    // The condition that follows the column: the operator and a bound parameter.
    QString Predicado(const QString& Operador, const QString& Valor);
    // Runs the search; true when it found exactly one row (the newer dialogs accept it).
    virtual void Pesquisa();
    void TituloClick(TColumn* Column);

protected:
    TF_PesquisaColunas(TComponent* owner, const QStringList& operadores, const QString& captionPesquisa);
    void PreparaParametros(const TParametrosSQL& params);
    void InsereFiltro();
    void ReaplicaParametros();
    TParametrosSQL parametros_;
    Variant valorPesquisa_;
    bool temValor_ = false;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;

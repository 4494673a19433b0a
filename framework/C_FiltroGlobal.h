#pragma once
// The filter of the classic list form: the user writes a selection criterion
// (an SQL condition on the list's columns) and an ordering; OK checks the new
// statement against the database before handing it back.
#include "platform/db/Query.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include <vector>

class TF_FiltroGlobal : public TForm {
    ORVEX_CLASS(TF_FiltroGlobal, TForm)
public:
    explicit TF_FiltroGlobal(TComponent* owner = nullptr);

    TQuery* MTable = nullptr;
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    QString StrWhere;
    QString ResultCommand;
    // One row per parameter of MTable: value, name, data type (TFieldType code).
    std::vector<QVariantList> ParametersValues;
    int ParametersCount = 0;
    QString SQLCommand, Valor;

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TListBox* ListFieldWhere;
    TMemo* MemoWhere;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;
    TGroupBox* GroupBox1;
    TSpeedButton *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6, *SpeedButton7, *SpeedButton8,
        *SpeedButton9, *SpeedButton10, *SpeedButton11, *SpeedButton12, *SpeedButton13, *SpeedButton14,
        *SpeedButton15, *SpeedButton16;
    TListBox* ListFieldOrder;
    TListBox* ListFieldOrderSelect;
    TSpeedButton* B_adiciona;
    TSpeedButton* B_Remove;
    TCheckBox* ckDesc;
    TSpeedButton* B_OK;
    TSpeedButton* B_Cancela;
    TQuery* Query1;

    QString Filtro(TQuery*& MainTable, bool Oculto);
    void B_OKClick(TObject* Sender);
    void B_CancelaClick(TObject* Sender);
    void B_adicionaClick(TObject* Sender);
    void B_RemoveClick(TObject* Sender);

    // The value as an SQL literal for the selected column (quotes doubled,
    // dates through TO_DATE); an invalid date shows its message and aborts.
    QString Literal(const QString& value);
    void Expressao(const QString& titulo, const QString& operador);
    void ExpressaoLike(int tipo);
    void Periodo();

private:
    void Acrescenta(const QString& texto);
    QString CampoSelecionado() const;
    bool MontaComando();
};

// True when the text is one SQL condition: balanced parentheses outside
// literals, no statement separator and no comment that could hide the rest.
bool CriterioEhCondicao(const QString& criterio);

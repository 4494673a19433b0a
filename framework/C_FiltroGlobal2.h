#pragma once
// The criteria filter of the newer list form: a table of criteria (connector,
// column, operator, values) rewritten between the statement's markers. Every
// typed value is bound as a parameter of the statement.
#include "framework/C_Global_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"

class TF_FiltroGlobal2 : public TForm {
    ORVEX_CLASS(TF_FiltroGlobal2, TForm)
public:
    explicit TF_FiltroGlobal2(TComponent* owner = nullptr);

    TQuery* Q_Criterio;
    TUpdateSQL* Upd_Criterio;
    TDataSource* DS_Criterio;
    TDBCtrlGrid* DBCtrlGrid1;
    TPanel* Panel_Cabecalho;
    TLabel *Label1, *Label2, *Label3, *Label4;
    TDBComboBox *DBComboBox3, *DBComboBox1, *DBComboBox2;
    TDBEdit *DBEdit1, *DBEdit2;
    TDBNavigator* DBNavigator1;
    TQuery* QryTeste;
    TSpeedButton *B_OK, *B_Cancela;

    QVariantList ParametersValues;
    QString CampoDefault;
    bool FiltroAplicado = false;

    void Filtro(TQuery*& MTable);

private:
    TQuery* mtable_ = nullptr;
};

// A query over DUAL that returns no row and keeps criteria rows in memory.
void PreparaTabelaCriterios(TQuery* q, TUpdateSQL* upd);

#pragma once
// Screen tests of the bases: the embedded ERP database behind "Data_Base",
// the scripted desktop, and a demo list and editor over the transport
// modalities table.
#include "framework/C_DetailGrid2.h"
#include "framework/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/testing/ScriptedDesktop.h"
#include "testing/ErpDatabase.h"
#include <gtest/gtest.h>
#include <memory>

class FormsTest : public ::testing::Test {
protected:
    FormsTest();
    ~FormsTest() override;
    // Sets the demo user's rights in the current company (1 = denied).
    void Direitos(int noInsert, int noUpdate, int noDelete);
    Variant Valor(const QString& sql);
    QStringList Descricoes();   // DESCRICAO of every row, by key

    erptest::ErpDatabase erp;
    std::unique_ptr<TDatabase> Data_Base;
    ScriptedDesktop desk;
};

class TF_Modalidade_Detalhe : public TF_DetailGrid2 {
    ORVEX_CLASS(TF_Modalidade_Detalhe, TF_DetailGrid2)
public:
    explicit TF_Modalidade_Detalhe(TComponent* owner, TDataSource* ds);
    TDBEdit* DBEdit1;   // CODIGO
    TDBEdit* DBEdit2;   // DESCRICAO
    TDBGrid* DBGrid1;
    QStringList log;
};

class TF_Modalidade : public TF_EntryGrid2 {
    ORVEX_CLASS(TF_Modalidade, TF_EntryGrid2)
public:
    explicit TF_Modalidade(TComponent* owner);
    TQuery* Q_Modalidade;
    TUpdateSQL* UPD_Modalidade;
    TDataSource* DS_Modalidade;
    TDBGrid* DBGrid1;
    TF_Modalidade_Detalhe* Detalhe;
    void B_AlteraClick(TObject* Sender) override;
    void B_ExcluiClick(TObject* Sender) override;
};

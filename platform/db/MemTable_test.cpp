/*
 * Exercises in-memory tables and client datasets through the ordinary dataset calls. Column reads
 * one field from every row and restores the current row, and AddItem appends and posts a row. The
 * MemTable tests cover field defs, inserting, one-time and kept sorts, filters, persistent and
 * lookup fields, row peeking, and failures during new-record and post. The ClientDataSetTest
 * fixture links a parameterized query with a TUpdateSQL to a named provider, so a client dataset
 * can fetch rows, keep a change log and apply or cancel it.
 */
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbTestSupport.h"
#include "platform/db/MemTable.h"
#include <gmock/gmock.h>

using namespace dbtest;
using ::testing::ElementsAre;

namespace {

QStringList Column(TDataSet& ds, const char* field) {
    QStringList out;
    // Controls stay disabled during the walk, and the bookmark brings back the row that was
    // current, so later RecNo and field checks see the same position.
    ds.DisableControls();
    TBookmark bm = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(field)->AsString;
    if (bm && ds.BookmarkValid(bm)) ds.GotoBookmark(bm);
    ds.EnableControls();
    return out;
}

void AddItem(TMemTable& t, const QString& produto, double qtd) {
    t.Append();
    t.FieldByName("ProdutoPara")->AsString = produto;
    t.FieldByName("Qtd")->AsFloat = qtd;
    t.Post();
}

}  // namespace

TEST(MemTableTest, RowsLiveInMemoryWithInsertSortFilterAndEmpty) {
    TMemTable t;
    t.FieldDefs.Add("ProdutoPara", ftString, 20);
    t.FieldDefs->Add("Qtd", ftFloat);
    t.FieldDefs.Add("Aprovado", ftBoolean);
    t.FieldDefs.Add("Obs", ftString);
    t.CreateDataSet();
    // "Obs" was added without a width and gets the default of 20.
    EXPECT_EQ(t.FieldByName("Obs")->Size, 20);
    EXPECT_TRUE(t.Active);
    EXPECT_TRUE(t.IsEmpty());
    // The lowercase name still finds the field.
    EXPECT_EQ(t.FieldByName("produtopara")->Size, 20);
    AddItem(t, "B", 2);
    AddItem(t, "D", 0);
    t.First();
    t.Next();
    // After First and Next the current row is "D"; the new row goes before it and becomes row 2.
    t.Insert();  // before the current row
    t.FieldByName("ProdutoPara")->AsString = "C";
    t.FieldByName("Qtd")->AsFloat = 5;
    t.Post();
    EXPECT_EQ(Column(t, "ProdutoPara"), QStringList({"B", "C", "D"}));
    EXPECT_EQ(t.RecNo(), 2);
    // Post only writes the row, so nothing waits in a change log.
    EXPECT_FALSE(t.UpdatesPending());

    t.SortOn("Qtd", true);
    // Sorting by Qtd descending gives C (5), B (2), D (0).
    EXPECT_EQ(Column(t, "ProdutoPara"), QStringList({"C", "B", "D"}));
    t.SortOn("ProdutoPara");
    AddItem(t, "A", 1);  // a one-time sort leaves new rows where they land
    // After the one-time name sort, "A" is appended at the end instead of being placed first.
    EXPECT_EQ(Column(t, "ProdutoPara"), QStringList({"B", "C", "D", "A"}));

    // The case-insensitive search finds "C", whose Qtd is 5.
    EXPECT_TRUE(t.Locate("ProdutoPara", "c", loCaseInsensitive));
    EXPECT_EQ(t.FieldByName("Qtd")->AsFloat, 5.0);
    t.Edit();
    t.FieldByName("Aprovado")->AsBoolean = true;
    t.Post();
    EXPECT_EQ(t.FieldByName("Aprovado")->AsString(), "True");

    // a filter text and OnFilterRecord together
    t.Filter = "Qtd >= 1";
    t.OnFilterRecord = [](TDataSet* ds, bool& accept) { accept = ds->FieldByName("ProdutoPara")->AsString() != "A"; };
    t.Filtered = true;
    // The filter keeps B, C and A (Qtd 2, 5, 1), and the handler then drops A; a row must pass
    // both.
    EXPECT_EQ(Column(t, "ProdutoPara"), QStringList({"B", "C"}));
    t.Filtered = false;
    EXPECT_EQ(t.RecordCount(), 4);

    int opens = 0;
    t.AfterOpen = [&](TDataSet*) { ++opens; };
    // Refresh on a memory table keeps its four rows and fires no AfterOpen.
    t.Refresh();
    EXPECT_EQ(t.RecordCount(), 4);
    t.EmptyTable();
    // EmptyTable clears rows without reopening, so AfterOpen is not called and the four fields
    // remain.
    EXPECT_EQ(opens, 0);
    EXPECT_TRUE(t.Active);
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.FieldCount(), 4);
    AddItem(t, "Z", 1);
    EXPECT_EQ(t.RecordCount(), 1);
}

TEST(MemTableTest, IndexFieldNamesKeepsRowsSortedAsTheyArePosted) {
    TComponent form;
    // The form owns the table and its fields.
    auto* t = new TFDMemTable(&form);
    EXPECT_EQ(t->ClassName(), "TFDMemTable");
    EXPECT_TRUE(t->InheritsFrom("TMemTable"));
    // persistent fields, no field defs
    auto* p = new TStringField(&form);
    p->FieldName = "ProdutoPara";
    p->DataSet = t;
    auto* qtd = new TFloatField(&form);
    qtd->FieldName = "Qtd";
    qtd->DisplayFormat = ",0.00";
    qtd->DataSet = t;
    auto* nome = new TStringField(&form);
    nome->FieldName = "Nome";
    nome->FieldKind = fkLookup;
    nome->KeyFields = "ProdutoPara";
    nome->LookupKeyFields = "Codigo";
    nome->LookupResultField = "Descricao";
    nome->DataSet = t;
    TMemTable materiais;
    materiais.FieldDefs.Add("Codigo", ftString, 10);
    materiais.FieldDefs.Add("Descricao", ftString, 40);
    materiais.CreateDataSet();
    for (auto [c, n] : {std::pair{"A", "Arroz"}, {"B", "Batata"}, {"C", "Cebola"}}) {
        materiais.Append();
        materiais.FieldByName("Codigo")->AsString = c;
        materiais.FieldByName("Descricao")->AsString = n;
        materiais.Post();
    }
    nome->LookupDataSet = &materiais;

    // Set while closed, the names are kept and applied after each Post.
    t->IndexFieldNames = "ProdutoPara";  // before any row exists
    t->Open();
    AddItem(*t, "C", 1);
    AddItem(*t, "A", 2000);
    AddItem(*t, "B", 3);
    EXPECT_EQ(Column(*t, "ProdutoPara"), QStringList({"A", "B", "C"}));
    // The row posted last, "B", moved to position 2 and remains current.
    EXPECT_EQ(t->FieldByName("ProdutoPara")->AsString(), "B");  // the posted row stays current
    EXPECT_EQ(Column(*t, "Nome"), QStringList({"Arroz", "Batata", "Cebola"}));
    t->First();
    // The row for "A" has Qtd 2000. The expected text assumes '.' as thousands separator and ','
    // as decimal separator in the format settings in force.
    EXPECT_EQ(qtd->DisplayText(), "2.000,00");
    // A lookup field can only be assigned in edit or insert mode, like any other field.
    EXPECT_EQ(ErrorOf([&] { nome->AsString = "x"; }), "Dataset not in edit or insert mode");

    // the grid's way of reading other rows
    {
        // For its lifetime the peek makes row 3 ("C") the one fields read from. Leaving the scope
        // returns to row 1 ("A"), which First made current.
        TDataSet::TRecordPeek peek(t, 3);
        ASSERT_TRUE(peek.Valid());
        EXPECT_EQ(p->AsString(), "C");
        EXPECT_EQ(nome->AsString(), "Cebola");
    }
    EXPECT_EQ(p->AsString(), "A");
    EXPECT_EQ(t->RecNo(), 1);
}

namespace {

class ClientDataSetTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The data that CreateMaterials writes is expected to give group FERRAGEM the materials 1
        // "Parafuso" (VALOR 1.5) and 2 "Porca".
        CreateMaterials();
        provider = new TQuery(&form);
        provider->SetName("Q_Provider");
        provider->DatabaseName = "Data_Base";
        provider->SQL->SetText("SELECT CODIGO, NOME, VALOR FROM ORVEX_MAT.MATERIAL WHERE GRUPO = :GRUPO ORDER BY CODIGO");
        upd = new TUpdateSQL(&form);
        upd->InsertSQL->SetText("INSERT INTO ORVEX_MAT.MATERIAL (CODIGO, NOME, VALOR) VALUES (:CODIGO, :NOME, :VALOR)");
        // Modify and delete find the row by the OLD_ value of CODIGO, so a changed key still finds
        // its row.
        upd->ModifySQL->SetText("UPDATE ORVEX_MAT.MATERIAL SET NOME = :NOME, VALOR = :VALOR WHERE CODIGO = :OLD_CODIGO");
        upd->DeleteSQL->SetText("DELETE FROM ORVEX_MAT.MATERIAL WHERE CODIGO = :OLD_CODIGO");
        provider->UpdateObject = upd;
        auto* dsp = new TDataSetProvider(&form);
        dsp->SetName("DSP_Material");
        dsp->DataSet = provider;
        cds = new TClientDataSet(&form);
        // The client dataset finds its provider by the component name given just above.
        cds->ProviderName = "DSP_Material";
        // The client's GRUPO parameter supplies the value for :GRUPO in the provider's query.
        cds->Params.CreateParam(ftString, "GRUPO")->AsString = "FERRAGEM";
    }
    TComponent form;
    TQuery* provider = nullptr;
    TUpdateSQL* upd = nullptr;
    TClientDataSet* cds = nullptr;
};

}  // namespace

TEST_F(ClientDataSetTest, FetchesEverythingKeepsAChangeLogAndAppliesIt) {
    cds->Open();
    EXPECT_FALSE(provider->Active);  // the rows were taken and the query closed
    EXPECT_EQ(Column(*cds, "NOME"), QStringList({"Parafuso", "Porca"}));
    cds->Edit();
    cds->FieldByName("NOME")->AsString = "Parafuso M8";
    cds->Post();
    cds->Append();
    cds->FieldByName("CODIGO")->AsInteger = 9;
    cds->FieldByName("NOME")->AsString = "Arruela";
    cds->Post();
    cds->Locate("CODIGO", 2);
    cds->Delete();
    // The log holds one modify, one insert and one delete.
    EXPECT_EQ(cds->ChangeCount(), 3);
    // No error is allowed and none occurs, so all three reach the table and the log empties.
    EXPECT_EQ(cds->ApplyUpdates(0), 0);
    EXPECT_EQ(cds->ChangeCount(), 0);
    EXPECT_EQ(One("SELECT NOME FROM ORVEX_MAT.MATERIAL WHERE CODIGO = 1").toString(), "Parafuso M8");
    EXPECT_EQ(One("SELECT NOME FROM ORVEX_MAT.MATERIAL WHERE CODIGO = 9").toString(), "Arruela");
    EXPECT_EQ(One("SELECT COUNT(*) FROM ORVEX_MAT.MATERIAL WHERE CODIGO = 2").toInt(), 0);

    cds->First();
    cds->Edit();
    cds->FieldByName("NOME")->AsString = "desfeito";
    cds->Post();
    // CancelUpdates drops the edit that was never applied, bringing back the value applied
    // earlier.
    cds->CancelUpdates();
    EXPECT_EQ(cds->ChangeCount(), 0);
    EXPECT_EQ(cds->FieldByName("NOME")->AsString(), "Parafuso M8");
}

TEST_F(ClientDataSetTest, AFailingApplyCountsItsErrorsAndKeepsTheLog) {
    cds->Open();
    cds->Append();
    // Code 1 already exists, so this insert fails when applied.
    cds->FieldByName("CODIGO")->AsInteger = 1;  // exists
    cds->FieldByName("NOME")->AsString = "duplicado";
    cds->Post();
    cds->First();
    cds->Edit();
    cds->FieldByName("VALOR")->AsFloat = 99;
    cds->Post();
    // With zero errors allowed, the failing insert stops the apply and undoes the update of row 1,
    // keeping both entries.
    EXPECT_EQ(cds->ApplyUpdates(0), 1);
    EXPECT_EQ(cds->ChangeCount(), 2);
    EXPECT_DOUBLE_EQ(One("SELECT VALOR FROM ORVEX_MAT.MATERIAL WHERE CODIGO = 1").toDouble(), 1.5);  // rolled back
    // with room for the error, the good row goes and the bad one stays in the log
    EXPECT_EQ(cds->ApplyUpdates(-1), 1);
    EXPECT_EQ(cds->ChangeCount(), 1);
    EXPECT_DOUBLE_EQ(One("SELECT VALOR FROM ORVEX_MAT.MATERIAL WHERE CODIGO = 1").toDouble(), 99.0);

    // With no provider and no data packet, Open raises.
    TClientDataSet orphan;
    EXPECT_EQ(ErrorOf([&] { orphan.Open(); }), "Missing data provider or data packet");
}

TEST(MemTableTest, AFailingNewRecordOrPostLeavesTheTableConsistent) {
    TMemTable t;
    t.FieldDefs.Add("Nome", ftString, 10);
    t.FieldDefs.Add("Valor", ftFloat, 0, true);
    t.CreateDataSet();
    // An exception from OnNewRecord must cancel the append and leave the table browsing and empty.
    t.OnNewRecord = [](TDataSet*) { throw Exception("sem padrão"); };
    EXPECT_EQ(ErrorOf([&] { t.Append(); }), "sem padrão");
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_TRUE(t.IsEmpty());
    t.OnNewRecord = [](TDataSet* ds) { ds->FieldByName("Nome")->AsString = "novo nome longo"; };
    t.Append();
    // "novo nome longo" is cut to the field's 10 characters.
    EXPECT_EQ(t.FieldByName("Nome")->AsString(), "novo nome ");  // cut to the field's size
    EXPECT_FALSE(t.Modified());  // defaults from OnNewRecord do not count as typing
    int tries = 0;
    // The handler supplies the missing required Valor and asks for a retry, so the second attempt
    // succeeds.
    t.OnPostError = [&](TDataSet* ds, EDatabaseError&, TDataAction& action) {
        ++tries;
        ds->FieldByName("Valor")->AsFloat = 1;
        action = daRetry;
    };
    t.Post();  // the required value is missing once, then given by the handler
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(t.RecordCount(), 1);
    // daAbort turns the post error into EAbort and leaves the row in insert mode until Cancel
    // discards it.
    t.OnPostError = [](TDataSet*, EDatabaseError&, TDataAction& action) { action = daAbort; };
    t.Append();
    EXPECT_EQ(ErrorOf([&] { t.Post(); }), "EAbort");
    EXPECT_EQ(t.State(), dsInsert);
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 1);
}

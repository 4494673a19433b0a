/*
 * These tests check the query layer on top of the DbTest fixture, which supplies `database`,
 * `Exec`, `One`, `ErrorOf` and `CreateMaterials`. The material table they load has four rows
 * (codes 1 to 4), and the expected values below follow from those rows. QueryTest adds
 * `OpenMaterials`, which opens that table in CODIGO order. EditorTest sets up a cached-updates
 * editor on a NOTA table, with a sequence, a TUpdateSQL and a `Save` that runs Post, ApplyUpdates
 * and Commit inside one transaction. The `Codes` helper reads one integer column from every
 * visible row and puts the cursor back where it was, so tests can compare whole result sets while
 * keeping the current row.
 */
#include "platform/db/DataSource.h"
#include "platform/db/DbTestSupport.h"
#include "platform/db/MemTable.h"
#include "platform/rtl/Format.h"
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace dbtest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Walks from First to Eof and collects `field` from each row the dataset lets through, so an
// active filter shapes the result. Controls stay disabled during the walk, so linked sources do
// not react to each move; for example, a detail bound to this dataset is not reopened on every
// row.
QList<int> Codes(TDataSet& ds, const char* field = "CODIGO") {
    QList<int> out;
    TBookmark bm = ds.GetBookmark();
    ds.DisableControls();
    ds.First();
    while (!ds.Eof()) {
        out << ds.FieldByName(field)->AsInteger;
        ds.Next();
    }
    // Checking for a null bookmark covers a dataset that had no current row. BookmarkValid covers
    // a row that is gone; in either case the cursor stays wherever the walk ended.
    if (bm && ds.BookmarkValid(bm)) ds.GotoBookmark(bm);
    ds.EnableControls();
    return out;
}

// Fixture for tests that read the material table. `OpenMaterials` appends ORDER BY CODIGO, so
// every expected code list below is in ascending code order.
class QueryTest : public DbTest {
protected:
    void OpenMaterials(TQuery& q, const QString& extra = QString()) {
        q.DatabaseName = "Data_Base";
        // `extra` goes between the table name and ORDER BY, so it must be a WHERE clause or an
        // alias. Left empty, it adds only spaces.
        q.SQL->SetText("SELECT * FROM ORVEX_MAT.MATERIAL " + extra + " ORDER BY CODIGO");
        q.Open();
    }
};

}  // namespace

// Opens a read-only query and checks the field classes and sizes the driver gives each column,
// along with navigation, null handling and the errors for unknown fields and writes.
TEST_F(QueryTest, ListQueryWalksRowsWithTheDriversNamesAndTypes) {
    CreateMaterials();
    TQuery q;
    q.DatabaseName = "data_base";  // found in any letter case
    // The alias is quoted, so the dot is part of the field name, and FieldByName("M.DOBRO")
    // matches it as a whole. On row 1, VALOR is 1.5, so the value is 1.5 * 2 = 3.0.
    q.SQL->Add("SELECT M.*, M.VALOR * 2 \"M.DOBRO\"");
    q.SQL->Add("  FROM ORVEX_MAT.MATERIAL M ORDER BY M.CODIGO");
    q.Open();
    EXPECT_EQ(q.State(), dsBrowse);
    EXPECT_EQ(q.FieldNames(), QStringList({"CODIGO", "NOME", "GRUPO", "QTD", "VALOR", "DATA", "M.DOBRO"}));
    EXPECT_TRUE(q.FieldByName("codigo")->InheritsFrom("TNumericField"));
    EXPECT_EQ(q.FieldByName("NOME")->ClassName(), "TStringField");
    EXPECT_EQ(q.FieldByName("NOME")->Size, 40);
    EXPECT_EQ(q.FieldByName("VALOR")->ClassName(), "TFloatField");
    EXPECT_EQ(q.FieldByName("DATA")->ClassName(), "TDateTimeField");
    EXPECT_DOUBLE_EQ(q.FieldByName("M.DOBRO")->AsFloat, 3.0);
    // AsString formats 1.5 with a comma decimal separator, which is why the expected text is
    // "1,5".
    EXPECT_EQ(q.FieldByName("VALOR")->AsString(), "1,5");

    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
    QStringList names;
    while (!q.Eof()) {
        names << q.FieldByName("NOME")->AsString;
        q.Next();
    }
    EXPECT_EQ(names, QStringList({"Parafuso", "Porca", "Sal grosso", "Pimenta"}));
    // Next past the fourth row sets Eof, but RecNo stays on the last row, 4, instead of moving to
    // 5.
    EXPECT_EQ(q.RecNo(), 4);
    EXPECT_EQ(q.RecordCount(), 4);
    q.First();
    // MoveBy returns the moves it actually made. From row 1, only three forward steps exist (to
    // rows 2, 3 and 4), so it returns 3, sets Eof, and the Prior after it lands on row 3.
    EXPECT_EQ(q.MoveBy(10), 3);
    EXPECT_TRUE(q.Eof());
    q.Prior();
    EXPECT_EQ(q.FieldByName("CODIGO")->AsInteger, 3);
    EXPECT_TRUE(q.FieldByName("QTD")->IsNull() == false);
    q.Last();
    // Row 4 has a null QTD. AsFloat reads it as 0.0 and AsString as empty text, so IsNull is the
    // only way to tell a null from a zero here.
    EXPECT_TRUE(q.FieldByName("QTD")->IsNull());
    EXPECT_EQ(q.FieldByName("QTD")->AsFloat, 0.0);
    EXPECT_EQ(q.FieldByName("QTD")->AsString(), "");

    // FieldByName throws for an unknown name, while FindField returns nullptr; code that only
    // probes should use FindField.
    EXPECT_EQ(ErrorOf([&] { q.FieldByName("NADA"); }), "Field 'NADA' not found");
    EXPECT_EQ(q.FindField("NADA"), nullptr);
    EXPECT_EQ(ErrorOf([&] { q.FieldByName("NOME")->AsString = "x"; }), "Dataset not in edit or insert mode");
    // This query has no update object, so Edit is refused outright, unlike the EditorTest queries.
    EXPECT_EQ(ErrorOf([&] { q.Edit(); }), "Cannot modify a read-only dataset");
    q.Close();
    EXPECT_FALSE(q.Active);
    // Once closed, the dataset reports Eof and drops its fields, so FieldCount becomes 0.
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.FieldCount(), 0);

    // A DatabaseName that no TDatabase carries makes Open fail with a message naming it, and the
    // query stays inactive.
    TQuery none;
    none.DatabaseName = "Outra_Base";
    none.SQL->SetText("SELECT 1 FROM DUAL");
    EXPECT_THAT(ErrorOf([&] { none.Open(); }).toStdString(), HasSubstr("Outra_Base"));
    EXPECT_FALSE(none.Active);
}

TEST_F(QueryTest, ParametersComeFromTheTextAndKeepTheirValues) {
    CreateMaterials();
    TQuery q;
    q.DatabaseName = "Data_Base";
    // an optional fragment switched on, another switched off with its colons doubled
    q.SQL->SetText("SELECT CODIGO FROM ORVEX_MAT.MATERIAL WHERE 1 = 1\n"
                   "/*GRUPO(I)*/ AND GRUPO = :GRUPO /*GRUPO(F)*/\n"
                   "/*VALOR(R) AND VALOR >= ::VALOR_MIN VALOR(R)*/\n"
                   "ORDER BY CODIGO");
    // Only GRUPO is counted; the switched-off VALOR fragment adds no parameter.
    ASSERT_EQ(q.ParamCount(), 1);
    EXPECT_EQ(q.Params[0]->Name, "GRUPO");
    // The lower-case name still finds GRUPO. Assigning AsString also gives the parameter the
    // ftString type checked further down.
    q.ParamByName("grupo")->AsString = "TEMPERO";
    q.Open();
    EXPECT_THAT(Codes(q), ElementsAre(3, 4));
    q.Close();
    // Values are kept by the parameter objects, so reopening without assigning them again gives
    // the same rows 3 and 4.
    q.Open();  // values survive Close/Open
    EXPECT_THAT(Codes(q), ElementsAre(3, 4));

    QString text = q.SQL->Text();
    text.replace("/*VALOR(R) AND VALOR >= ::VALOR_MIN VALOR(R)*/", "/*VALOR(I)*/ AND VALOR >= :VALOR_MIN /*VALOR(F)*/");
    // SetText closes the query and rebuilds the parameter list from the new text, keeping a
    // parameter's value when its name appears again.
    q.SQL->SetText(text);  // closes and rebuilds: GRUPO keeps its value, VALOR_MIN starts Null
    EXPECT_FALSE(q.Active);
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_EQ(q.ParamByName("GRUPO")->AsString(), "TEMPERO");
    EXPECT_EQ(q.ParamByName("GRUPO")->DataType, ftString);
    EXPECT_TRUE(q.ParamByName("VALOR_MIN")->IsNull());
    // With GRUPO = TEMPERO (rows 3 and 4) and VALOR >= 20, only row 4 remains, because row 4's
    // VALOR is 30.
    q.ParamByName("VALOR_MIN")->AsFloat = 20;
    q.Open();
    EXPECT_THAT(Codes(q), ElementsAre(4));

    text = q.SQL->Text();
    // Switching GRUPO off drops its parameter. VALOR_MIN keeps 20, which alone still leaves only
    // row 4.
    text.replace("/*GRUPO(I)*/ AND GRUPO = :GRUPO /*GRUPO(F)*/", "/*GRUPO(R) AND GRUPO = ::GRUPO GRUPO(R)*/");
    q.SQL->SetText(text);
    ASSERT_EQ(q.ParamCount(), 1);
    EXPECT_EQ(q.Params[0]->Name, "VALOR_MIN");
    EXPECT_DOUBLE_EQ(q.Params[0]->AsFloat, 20.0);
    q.Open();
    EXPECT_THAT(Codes(q), ElementsAre(4));
    // After the rebuild, asking for the dropped name throws instead of returning a stale
    // parameter.
    EXPECT_EQ(ErrorOf([&] { q.ParamByName("GRUPO"); }), "Parameter 'GRUPO' not found");

    // a statement: rows affected, and Open refuses it
    TQuery u;
    // A non-SELECT statement is run with ExecSQL. RowsAffected counts the two FERRAGEM rows (codes
    // 1 and 2). Open is refused because the statement yields no cursor.
    u.DatabaseName = "Data_Base";
    u.SQL->SetText("UPDATE ORVEX_MAT.MATERIAL SET QTD = :QTD WHERE GRUPO = :GRUPO");
    u.ParamByName("QTD")->AsInteger = 7;
    u.ParamByName("GRUPO")->AsString = "FERRAGEM";
    u.ExecSQL();
    EXPECT_EQ(u.RowsAffected(), 2);
    EXPECT_EQ(ErrorOf([&] { u.Open(); }), "Error creating cursor handle");
    EXPECT_FALSE(u.Active);
}

// Fields created with DataSet = q belong to the dataset before Open and are bound to columns by
// FieldName when it opens. The other selected columns still get fields in SELECT order, and the
// calculated field comes last.
TEST_F(QueryTest, PersistentFieldsBindAtOpenWithTheirFormatsAndCalculatedValues) {
    CreateMaterials();
    TComponent form;
    // `form` owns the query and the fields, so FindComponent finds them by name, and deleting a
    // field takes it out of the query.
    TQuery* q = new TQuery(&form);
    q->SetName("Q_Material");
    TFloatField* valor = new TFloatField(&form);
    valor->SetName("Q_MaterialVALOR");
    valor->FieldName = "VALOR";
    valor->DataSet = q;
    // DisplayFormat affects DisplayText only: row 4's VALOR of 30 shows as "30,00", while Text
    // stays "30".
    valor->DisplayFormat = "#,##0.00";
    TFloatField* total = new TFloatField(&form);
    total->FieldName = "TOTAL";
    total->FieldKind = fkCalculated;
    total->DataSet = q;
    int calcs = 0;
    // OnCalcFields fills TOTAL on each record change. On row 1, QTD * VALOR = 10 * 1.5 = 15. The
    // number of calls is not fixed, hence the check for at least one.
    q->OnCalcFields = [&](TDataSet* ds) {
        ++calcs;
        ds->FieldByName("TOTAL")->AsFloat = ds->FieldByName("QTD")->AsFloat * ds->FieldByName("VALOR")->AsFloat;
    };
    EXPECT_EQ(q->FieldByName("valor"), valor);  // persistent fields are there before Open
    q->DatabaseName = "Data_Base";
    q->SQL->SetText("SELECT CODIGO, VALOR, QTD FROM ORVEX_MAT.MATERIAL ORDER BY CODIGO");
    q->Open();
    EXPECT_EQ(q->FieldByName("VALOR"), valor);
    // Index follows the SELECT column order (CODIGO is 0, VALOR is 1), not the order in which
    // fields were created.
    EXPECT_EQ(valor->Index(), 1);
    EXPECT_EQ(q->FieldNames(), QStringList({"CODIGO", "VALOR", "QTD", "TOTAL"}));
    q->Last();
    EXPECT_EQ(valor->DisplayText(), "30,00");
    EXPECT_EQ(valor->Text(), "30");
    EXPECT_EQ(form.FindComponent("Q_MaterialVALOR"), valor);
    q->First();
    EXPECT_DOUBLE_EQ(total->AsFloat, 15.0);
    EXPECT_GE(calcs, 1);
    // OnGetText replaces both DisplayText and Text; `display` tells the two apart. Once it is set,
    // the DisplayFormat is no longer applied, so row 1 shows "R$ 1,5".
    valor->OnGetText = [](TField* f, QString& text, bool display) { text = display ? "R$ " + f->AsString() : f->AsString(); };
    EXPECT_EQ(valor->DisplayText(), "R$ 1,5");
    q->Close();

    TStringField* ghost = new TStringField(&form);
    ghost->FieldName = "NAO_EXISTE";
    ghost->DataSet = q;
    // A persistent field with no matching column makes Open fail. The message is prefixed with the
    // query's component name, and the query stays closed.
    EXPECT_EQ(ErrorOf([&] { q->Open(); }), "Q_Material: Field 'NAO_EXISTE' not found");
    EXPECT_FALSE(q->Active);
    delete ghost;
    q->Open();
    EXPECT_TRUE(q->Active);
    // A field cannot be detached while its dataset is open.
    EXPECT_EQ(ErrorOf([&] { valor->DataSet = nullptr; }), "Cannot perform this operation on an open dataset");
}

namespace {

// A cached-updates editor on its own table, as the detail editors use one.
class EditorTest : public QueryTest {
protected:
    // Creates the NOTA table and a sequence starting at 100, so the first AfterInsert in a test
    // gives SEQ 100. The query caches its changes, and its TUpdateSQL writes them at ApplyUpdates.
    void SetUp() override {
        QueryTest::SetUp();
        Exec("CREATE TABLE ORVEX_MAT.NOTA (SEQ NUMBER(10) NOT NULL PRIMARY KEY, NUMERO VARCHAR2(20), "
             "VALOR NUMBER(15,2), SITUACAO VARCHAR2(1))");
        Exec("CREATE SEQUENCE ORVEX_MAT.SQ_NOTA START WITH 100 INCREMENT BY 1");
        q = std::make_unique<TQuery>();
        upd = std::make_unique<TUpdateSQL>();
        q->DatabaseName = "Data_Base";
        q->SQL->SetText("SELECT * FROM ORVEX_MAT.NOTA ORDER BY SEQ");
        q->CachedUpdates = true;
        upd->InsertSQL->SetText("INSERT INTO ORVEX_MAT.NOTA (SEQ, NUMERO, VALOR, SITUACAO) "
                                "VALUES (:SEQ, :NUMERO, :VALOR, :SITUACAO)");
        // Parameters named like fields take the current values, and the OLD_ prefix takes the
        // field's OldValue. That lets a changed SEQ still find its row by the key it was read
        // with.
        upd->ModifySQL->SetText("UPDATE ORVEX_MAT.NOTA SET SEQ = :SEQ, NUMERO = :NUMERO, VALOR = :VALOR, "
                                "SITUACAO = :SITUACAO WHERE SEQ = :OLD_SEQ");
        upd->DeleteSQL->SetText("DELETE FROM ORVEX_MAT.NOTA WHERE SEQ = :OLD_SEQ");
        q->UpdateObject = upd.get();
        q->AfterInsert = [](TDataSet* ds) {
            // Each Append draws the next sequence value before the user types anything and sets
            // SITUACAO and VALOR defaults.
            ds->FieldByName("SEQ")->AsFloat = One("SELECT ORVEX_MAT.SQ_NOTA.NEXTVAL SEQUENCIAL FROM DUAL").toDouble();
            ds->FieldByName("SITUACAO")->AsString = "A";
            ds->FieldByName("VALOR")->AsFloat = 0;
        };
        q->BeforePost = [](TDataSet* ds) {
            // Abort raises the silent EAbort, which stops the Post and leaves the row in insert
            // mode.
            if (ds->FieldByName("NUMERO")->IsNull()) Abort();
        };
    }
    // Post comes first so the row being edited enters the cache. ApplyUpdates then runs inside the
    // transaction, and CommitUpdates clears the cache only after Commit succeeds. On any failure,
    // the transaction is rolled back if still active and the error is rethrown, so the cache keeps
    // every pending change.
    void Save() {
        database->StartTransaction();
        try {
            q->Post();
            q->ApplyUpdates();
            database->Commit();
        } catch (...) {
            if (database->InTransaction()) database->Rollback();
            throw;
        }
        q->CommitUpdates();
    }
    std::unique_ptr<TQuery> q;
    std::unique_ptr<TUpdateSQL> upd;
};

}  // namespace

// Covers the whole insert path: defaults from AfterInsert, a Post refused by BeforePost, caching,
// then applying the insert, a key change, a no-op edit and a delete.
TEST_F(EditorTest, InsertsWithDefaultsRefusesInBeforePostAndAppliesThroughTheUpdateSql) {
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
    q->Append();
    EXPECT_EQ(q->State(), dsInsert);
    EXPECT_EQ(q->FieldByName("SEQ")->AsInteger, 100);
    EXPECT_EQ(q->FieldByName("SITUACAO")->AsString(), "A");
    // With NUMERO still null, BeforePost aborts; the row stays in insert and keeps its sequence
    // value 100.
    EXPECT_EQ(ErrorOf([&] { q->Post(); }), "EAbort");
    EXPECT_EQ(q->State(), dsInsert);  // the row stays in insert
    EXPECT_EQ(q->FieldByName("SEQ")->AsInteger, 100);
    q->FieldByName("NUMERO")->AsString = "123";
    q->Post();
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(q->UpdateStatus(), usInserted);
    // A cached Post writes nothing; the table stays empty until ApplyUpdates.
    EXPECT_EQ(One("SELECT COUNT(*) FROM ORVEX_MAT.NOTA").toInt(), 0);  // only in the cache

    database->StartTransaction();
    q->ApplyUpdates();
    database->Commit();
    // CommitUpdates empties the cache after the transaction is committed.
    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(One("SELECT NUMERO FROM ORVEX_MAT.NOTA WHERE SEQ = 100").toString(), "123");

    // a changed key is written by its old value
    q->Edit();
    // SEQ goes from 100 to 150 while OldValue stays 100, so the ModifySQL's OLD_SEQ still finds
    // the row and the table keeps one row.
    q->FieldByName("SEQ")->AsInteger = 150;
    q->FieldByName("VALOR")->AsFloat = 50.25;
    EXPECT_EQ(q->FieldByName("SEQ")->OldValue().toInt(), 100);
    Save();
    EXPECT_EQ(One("SELECT COUNT(*) FROM ORVEX_MAT.NOTA").toInt(), 1);
    EXPECT_DOUBLE_EQ(One("SELECT VALOR FROM ORVEX_MAT.NOTA WHERE SEQ = 150").toDouble(), 50.25);

    // an edit typed back to the same value leaves the row unmodified for the cache
    q->Edit();
    q->FieldByName("NUMERO")->AsString = "123";
    // Typing back the stored value and cancelling leaves nothing pending.
    EXPECT_EQ(q->FieldByName("NUMERO")->OldValue().toString(), "123");
    q->Cancel();
    EXPECT_FALSE(q->UpdatesPending());

    // A cached Delete removes the row from view at once; the DeleteSQL runs only at ApplyUpdates.
    q->Delete();
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_TRUE(q->UpdatesPending());
    database->StartTransaction();
    q->ApplyUpdates();
    database->Commit();
    q->CommitUpdates();
    EXPECT_EQ(One("SELECT COUNT(*) FROM ORVEX_MAT.NOTA").toInt(), 0);
}

// Checks that a failed Save leaves both the table and the cache as they were before it.
TEST_F(EditorTest, AFailedApplyRollsBackAndLeavesTheCacheAsItWas) {
    Exec("INSERT INTO ORVEX_MAT.NOTA (SEQ, NUMERO) VALUES (1, 'existente')");
    // With AfterInsert cleared, each SEQ is set by hand, so the second insert can reuse the
    // existing key 1.
    q->AfterInsert = nullptr;
    q->Open();
    q->Append();
    q->FieldByName("SEQ")->AsInteger = 10;
    q->FieldByName("NUMERO")->AsString = "nova";
    q->Post();
    q->Append();
    q->FieldByName("SEQ")->AsInteger = 1;  // the key exists: the insert fails
    q->FieldByName("NUMERO")->AsString = "repetida";
    QString error;
    try {
        // Save posts the second row. ApplyUpdates fails on the duplicate key, and the rollback
        // also undoes the insert of SEQ 10.
        Save();
    } catch (const EDatabaseError& e) {
        error = e.Message();
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(One("SELECT COUNT(*) FROM ORVEX_MAT.NOTA").toInt(), 1);  // the first insert was rolled back
    EXPECT_TRUE(q->UpdatesPending());
    // The cache still holds the existing row plus both inserts, in append order: 1, 10, 1.
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_THAT(Codes(*q, "SEQ"), ElementsAre(1, 10, 1));

    q->Last();
    q->Edit();
    // After the duplicate row is re-keyed to 11, one Save applies both pending inserts, giving
    // three table rows.
    q->FieldByName("SEQ")->AsInteger = 11;
    Save();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(One("SELECT COUNT(*) FROM ORVEX_MAT.NOTA").toInt(), 3);
}

// Makes an edit, a delete and an insert in the cache, then checks that CancelUpdates undoes all
// three.
TEST_F(EditorTest, DeleteAndCancelUpdatesBringEveryRowBack) {
    Exec("INSERT INTO ORVEX_MAT.NOTA (SEQ, NUMERO) VALUES (1, 'um')");
    Exec("INSERT INTO ORVEX_MAT.NOTA (SEQ, NUMERO) VALUES (2, 'dois')");
    Exec("INSERT INTO ORVEX_MAT.NOTA (SEQ, NUMERO) VALUES (3, 'tres')");
    q->Open();
    q->Edit();
    q->FieldByName("NUMERO")->AsString = "UM";
    q->Post();
    q->Next();
    q->Delete();
    // Deleting row 2 moves the cursor to the next row, code 3.
    EXPECT_EQ(q->FieldByName("SEQ")->AsInteger, 3);
    q->Append();
    q->FieldByName("NUMERO")->AsString = "nova";
    q->Post();
    // The appended row gets 100 from the sequence and shows after the rows read from the table.
    EXPECT_THAT(Codes(*q, "SEQ"), ElementsAre(1, 3, 100));
    q->CancelUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_THAT(Codes(*q, "SEQ"), ElementsAre(1, 2, 3));
    q->First();
    // The edit is undone too: "UM" goes back to "um".
    EXPECT_EQ(q->FieldByName("NUMERO")->AsString(), "um");

    // a failed delete comes back the same way
    q->Next();
    database->StartTransaction();
    // The DeleteSQL is changed after the Delete but is still used, because the update SQL is read
    // when ApplyUpdates runs.
    q->Delete();
    upd->DeleteSQL->SetText("DELETE FROM ORVEX_MAT.TABELA_QUE_NAO_EXISTE WHERE SEQ = :OLD_SEQ");
    EXPECT_FALSE(ErrorOf([&] { q->ApplyUpdates(); }).isEmpty());
    database->Rollback();
    // After the failed apply and the rollback, CancelUpdates brings row 2 back.
    q->CancelUpdates();
    EXPECT_THAT(Codes(*q, "SEQ"), ElementsAre(1, 2, 3));
}

// When the update SQL holds only a comment, Save succeeds. The dataset shows the new value, but
// the table keeps "um".
TEST_F(EditorTest, CommentOnlyUpdateSqlAcceptsEditsItNeverWrites) {
    Exec("INSERT INTO ORVEX_MAT.NOTA (SEQ, NUMERO) VALUES (1, 'um')");
    upd->InsertSQL->SetText("/* nada */");
    upd->ModifySQL->SetText("/* nada */");
    upd->DeleteSQL->SetText("/* nada */");
    q->Open();
    q->Edit();
    q->FieldByName("NUMERO")->AsString = "outro";
    Save();
    EXPECT_EQ(q->FieldByName("NUMERO")->AsString(), "outro");
    EXPECT_EQ(One("SELECT NUMERO FROM ORVEX_MAT.NOTA").toString(), "um");
}

// Without CachedUpdates, Post and Delete run the update object's SQL right away, so nothing is
// ever pending. The first Append still gets SEQ 100 from AfterInsert.
TEST_F(EditorTest, WithoutCachedUpdatesTheUpdateObjectWritesAtPostAndDelete) {
    q->CachedUpdates = false;
    q->Open();
    q->Append();
    q->FieldByName("NUMERO")->AsString = "viva";
    q->Post();
    EXPECT_EQ(One("SELECT NUMERO FROM ORVEX_MAT.NOTA WHERE SEQ = 100").toString(), "viva");
    EXPECT_FALSE(q->UpdatesPending());
    q->Edit();
    q->FieldByName("VALOR")->AsFloat = 9;
    q->Post();
    EXPECT_EQ(One("SELECT VALOR FROM ORVEX_MAT.NOTA WHERE SEQ = 100").toInt(), 9);
    q->Delete();
    EXPECT_EQ(One("SELECT COUNT(*) FROM ORVEX_MAT.NOTA").toInt(), 0);

    // a failing live write leaves the row in insert with what was typed
    q->Append();
    q->FieldByName("NUMERO")->AsString = "x";
    upd->InsertSQL->SetText("INSERT INTO ORVEX_MAT.NAO_EXISTE VALUES (:SEQ)");
    // A failing insert SQL makes Post throw. The row stays in insert with the typed NUMERO, so the
    // user can correct it and post again.
    EXPECT_FALSE(ErrorOf([&] { q->Post(); }).isEmpty());
    EXPECT_EQ(q->State(), dsInsert);
    EXPECT_EQ(q->FieldByName("NUMERO")->AsString(), "x");
}

// Required fields are checked after BeforePost runs. The error names the field's DisplayLabel when
// one is set. Here NUMERO is filled so that EditorTest's BeforePost does not abort first.
TEST_F(EditorTest, RequiredFieldsAreCheckedAfterBeforePost) {
    q->AfterInsert = nullptr;
    q->Open();
    q->FieldByName("SEQ")->Required = true;
    q->Append();
    q->FieldByName("NUMERO")->AsString = "1";
    EXPECT_EQ(ErrorOf([&] { q->Post(); }), "Field 'SEQ' must have a value");
    EXPECT_EQ(q->State(), dsInsert);
    q->FieldByName("SEQ")->DisplayLabel = "Sequencial";
    EXPECT_EQ(ErrorOf([&] { q->Post(); }), "Field 'Sequencial' must have a value");
    // Because the check comes after BeforePost, a handler that fills SEQ lets the Post through.
    q->BeforePost = [](TDataSet* ds) { ds->FieldByName("SEQ")->AsInteger = 7; };  // BeforePost may fill it
    q->Post();
    EXPECT_EQ(q->FieldByName("SEQ")->AsInteger, 7);
}

// Records each dataset event, plus the data source's OnUpdateData, in a log. `take` returns the
// entries since the last call and clears the log, so each expectation covers one operation.
TEST_F(QueryTest, EventsFireInTheOriginalOrder) {
    CreateMaterials();
    TQuery q;
    TUpdateSQL upd;
    upd.ModifySQL->SetText("/* nada */");
    q.CachedUpdates = true;
    q.UpdateObject = &upd;
    TDataSource ds;
    ds.DataSet = &q;
    QStringList log;
    // `rec` returns a handler that appends its name to the log. `name` points to a string literal,
    // which lives for the whole program.
    auto rec = [&](const char* name) { return [&log, name](TDataSet*) { log << name; }; };
    q.BeforeOpen = rec("BeforeOpen");
    q.AfterOpen = rec("AfterOpen");
    q.BeforeClose = rec("BeforeClose");
    q.AfterClose = rec("AfterClose");
    q.BeforeInsert = rec("BeforeInsert");
    q.AfterInsert = rec("AfterInsert");
    q.OnNewRecord = rec("OnNewRecord");
    q.BeforeEdit = rec("BeforeEdit");
    q.AfterEdit = rec("AfterEdit");
    q.BeforePost = rec("BeforePost");
    q.AfterPost = rec("AfterPost");
    q.BeforeCancel = rec("BeforeCancel");
    q.AfterCancel = rec("AfterCancel");
    q.BeforeDelete = rec("BeforeDelete");
    q.AfterDelete = rec("AfterDelete");
    q.BeforeScroll = rec("BeforeScroll");
    q.AfterScroll = rec("AfterScroll");
    ds.OnUpdateData = [&](TObject*) { log << "UpdateData"; };
    auto take = [&] {
        QStringList l = log;
        log.clear();
        return l;
    };

    OpenMaterials(q);
    // Opening fires one AfterScroll for the first row, after AfterOpen.
    EXPECT_EQ(take(), QStringList({"BeforeOpen", "AfterOpen", "AfterScroll"}));
    q.Next();
    EXPECT_EQ(take(), QStringList({"BeforeScroll", "AfterScroll"}));
    q.Append();
    // Append scrolls to the new row between BeforeInsert and OnNewRecord, and AfterInsert comes
    // before AfterScroll.
    EXPECT_EQ(take(), QStringList({"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    q.FieldByName("CODIGO")->AsInteger = 9;
    q.Post();
    // The linked TDataSource writes its controls' data before BeforePost. Posting does not scroll.
    EXPECT_EQ(take(), QStringList({"UpdateData", "BeforePost", "AfterPost"}));
    q.Edit();
    EXPECT_EQ(take(), QStringList({"BeforeEdit", "AfterEdit"}));
    q.Cancel();
    // Cancelling an unmodified edit does not move the cursor, so no scroll events fire.
    EXPECT_EQ(take(), QStringList({"BeforeCancel", "AfterCancel"}));
    q.Append();
    take();
    q.Cancel();
    // Cancelling an insert leaves the new row, so BeforeScroll comes before AfterCancel and
    // AfterScroll after it.
    EXPECT_EQ(take(), QStringList({"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}));
    q.Edit();
    q.FieldByName("NOME")->AsString = "mudou";
    take();
    q.Prior();  // a modified edit is posted before scrolling (the links write once more inside Post)
    EXPECT_EQ(take(), QStringList({"UpdateData", "UpdateData", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));
    q.Delete();
    // Delete moves to a neighbouring row, so the scroll events wrap AfterDelete.
    EXPECT_EQ(take(), QStringList({"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    EXPECT_TRUE(q.Locate("CODIGO", 1));
    EXPECT_EQ(take(), QStringList({"BeforeScroll", "AfterScroll"}));
    EXPECT_FALSE(q.Locate("CODIGO", 99));
    // A failed Locate fires BeforeScroll only, because the cursor never moves.
    EXPECT_EQ(take(), QStringList({"BeforeScroll"}));

    // handlers detach and re-attach at run time
    TDataSetNotifyEvent saved = q.AfterScroll;
    q.AfterScroll = nullptr;
    q.Next();
    EXPECT_EQ(take(), QStringList({"BeforeScroll"}));
    q.AfterScroll = saved;
    q.Next();
    EXPECT_EQ(take(), QStringList({"BeforeScroll", "AfterScroll"}));

    // an abort in a Before event stops the operation and keeps the state
    q.BeforeInsert = [](TDataSet*) { Abort(); };
    EXPECT_EQ(ErrorOf([&] { q.Append(); }), "EAbort");
    EXPECT_EQ(q.State(), dsBrowse);
    // An exception other than EAbort from BeforeDelete reaches the caller with its message, and
    // the row is not deleted.
    q.BeforeDelete = [](TDataSet*) { throw EDatabaseError("ORA-02292: integrity constraint violated"); };
    const int before = q.RecordCount();
    EXPECT_EQ(ErrorOf([&] { q.Delete(); }), "ORA-02292: integrity constraint violated");
    EXPECT_EQ(q.RecordCount(), before);
    take();
    q.Close();
    EXPECT_EQ(take(), QStringList({"BeforeClose", "AfterClose"}));
}

// Locate takes a semicolon-separated list of fields with a VarArrayOf of values. loPartialKey
// matches prefixes, and loCaseInsensitive ignores letter case.
TEST_F(QueryTest, LocateAndLookupOnOneOrTwoFields) {
    CreateMaterials();
    TQuery q;
    OpenMaterials(q);
    EXPECT_TRUE(q.Locate("GRUPO;NOME", VarArrayOf({"tempero", "sal"}), loCaseInsensitive | loPartialKey));
    EXPECT_EQ(q.FieldByName("CODIGO")->AsInteger, 3);
    // Without loCaseInsensitive, "tempero" does not match TEMPERO. With options 0, "sal grosso"
    // does not match "Sal grosso".
    EXPECT_FALSE(q.Locate("GRUPO;NOME", VarArrayOf({"tempero", "sal"}), loPartialKey));
    EXPECT_FALSE(q.Locate("GRUPO;NOME", VarArrayOf({"TEMPERO", "sal grosso"}), 0));
    EXPECT_EQ(q.FieldByName("CODIGO")->AsInteger, 3);  // a failed locate stays put
    EXPECT_TRUE(q.Locate("GRUPO;NOME", VarArrayOf({"TEMPERO", "sal grosso"}), loCaseInsensitive));
    EXPECT_TRUE(q.Locate("CODIGO", 2));
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Porca");
    // The text "4" finds the integer code 4, and a null Variant finds row 4's null QTD.
    EXPECT_TRUE(q.Locate("CODIGO", "4"));
    EXPECT_TRUE(q.Locate("QTD", Variant()));
    EXPECT_EQ(q.FieldByName("CODIGO")->AsInteger, 4);
    EXPECT_EQ(q.Lookup("CODIGO", 1, "NOME").toString(), "Parafuso");
    // Asking for several result fields returns a list, in the order of the field list. Lookup
    // reads without moving the cursor and returns Null when no row matches.
    EXPECT_EQ(q.Lookup("CODIGO", 1, "NOME;GRUPO").toList(), QVariantList({"Parafuso", "FERRAGEM"}));
    EXPECT_TRUE(VarIsNull(q.Lookup("CODIGO", 99, "NOME")));
    EXPECT_EQ(q.FieldByName("CODIGO")->AsInteger, 4);  // lookup does not move
}

// A bookmark survives a reopen while its row still exists, because it is found again by key, not
// by position. An invalid bookmark makes GotoBookmark throw and leaves the cursor where it was.
TEST_F(QueryTest, BookmarksStayValidAfterAReopenOnlyWhileTheRowExists) {
    CreateMaterials();
    TQuery q;
    OpenMaterials(q);
    q.Locate("CODIGO", 3);
    TBookmark bm = q.GetBookmark();
    q.First();
    EXPECT_TRUE(q.BookmarkValid(bm));
    q.GotoBookmark(bm);
    EXPECT_EQ(q.FieldByName("CODIGO")->AsInteger, 3);

    // reopened with a row before it: found by its key
    Exec("INSERT INTO ORVEX_MAT.MATERIAL (CODIGO, NOME) VALUES (0, 'Arruela')");
    Exec("UPDATE ORVEX_MAT.MATERIAL SET NOME = 'Sal fino' WHERE CODIGO = 3");
    q.Close();
    q.Open();
    // Row 0 now comes first, so row 3 is at a new position, and the bookmark still finds it and
    // shows the updated name.
    ASSERT_TRUE(q.BookmarkValid(bm));
    q.GotoBookmark(bm);
    EXPECT_EQ(q.FieldByName("CODIGO")->AsInteger, 3);
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Sal fino");
    // After FreeBookmark, the same bookmark is reported invalid.
    q.FreeBookmark(bm);
    EXPECT_FALSE(q.BookmarkValid(bm));

    bm = q.GetBookmark();
    Exec("DELETE FROM ORVEX_MAT.MATERIAL WHERE CODIGO = 3");
    q.Close();
    q.Open();
    EXPECT_FALSE(q.BookmarkValid(bm));
    EXPECT_EQ(ErrorOf([&] { q.GotoBookmark(bm); }), "Record not found");
    // After the failed GotoBookmark, the cursor stays on the first row, where the reopen left it.
    EXPECT_EQ(q.RecNo(), 1);

    // Refresh keeps the current row
    q.Locate("CODIGO", 2);
    Exec("UPDATE ORVEX_MAT.MATERIAL SET NOME = 'Porca M8' WHERE CODIGO = 2");
    // Refresh reads the rows again and keeps the cursor on CODIGO 2, which now shows the new name.
    q.Refresh();
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Porca M8");
}

TEST_F(QueryTest, FilterExpressionsAndOnFilterRecordTogether) {
    CreateMaterials();
    TQuery q;
    OpenMaterials(q);
    // Each case pairs a filter with the codes it must leave. For example, "QTD IS NOT NULL AND
    // NOME = 'P*'": the '*' wildcard matches names starting with P (rows 1, 2 and 4), and row 4's
    // null QTD drops it, leaving 1 and 2. Brackets around a name, as in [GRUPO], quote a field.
    struct Case {
        const char* filter;
        QList<int> codes;
    } cases[] = {
        {"QTD >= 1", {1, 3}},
        {"GRUPO = 'TEMPERO' AND VALOR > 20", {4}},
        {"GRUPO = 'FERRAGEM' OR VALOR > 20", {1, 2, 4}},
        {"NOT (QTD > 0)", {2, 4}},
        {"QTD IS NULL", {4}},
        {"QTD IS NOT NULL AND NOME = 'P*'", {1, 2}},
        {"(VALOR * 2 = 3) OR (CODIGO <> 1 AND [GRUPO] = 'FERRAGEM')", {1, 2}},
        {"VALOR < QTD", {1}},
        {"NOME = 'Porca'", {2}},
    };
    // With Filtered on, each new Filter is applied at once, and RecordCount counts only the rows
    // the filter accepts.
    q.Filtered = true;
    for (const Case& c : cases) {
        q.Filter = c.filter;
        EXPECT_EQ(Codes(q), c.codes) << c.filter;
        EXPECT_EQ(q.RecordCount(), c.codes.size()) << c.filter;
    }
    q.Filter = "GRUPO = 'FERRAGEM'";
    // The Filter expression and OnFilterRecord must both accept a row. FERRAGEM leaves rows 1 and
    // 2, and the handler drops 1. Turning Filtered off and on again applies the new handler.
    q.OnFilterRecord = [](TDataSet* ds, bool& accept) { accept = ds->FieldByName("CODIGO")->AsInteger != 1; };
    q.Filtered = false;
    q.Filtered = true;
    EXPECT_THAT(Codes(q), ElementsAre(2));
    q.Filtered = false;
    EXPECT_EQ(q.RecordCount(), 4);
    // A filter that fails to parse throws, and the previous Filter text stays in place.
    EXPECT_FALSE(ErrorOf([&] { q.Filter = "QTD >="; }).isEmpty());
    EXPECT_EQ(q.Filter(), "GRUPO = 'FERRAGEM'");
}

// The text grows until it reaches 1024 * 1024 characters, so it ends a little past a megabyte. It
// holds non-ASCII characters, which must survive the CLOB round trip. The 70000 bytes follow a
// fixed pattern, so the reversed copy below differs from the original.
TEST_F(QueryTest, ClobOfAMegabyteAndBlobFromAndToFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Exec("CREATE TABLE ORVEX_MAT.DOCUMENTO (ID NUMBER(10) NOT NULL PRIMARY KEY, TEXTO CLOB, ARQUIVO BLOB)");
    QString text;
    while (text.size() < 1024 * 1024) text += QStringLiteral("Nota fiscal eletrônica nº %1 — ação;\n").arg(text.size());
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i) bytes.append(char((i * 7) % 256));
    const QString in = dir.filePath("entrada.bin");
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TQuery ins;
    ins.DatabaseName = "Data_Base";
    ins.SQL->SetText("INSERT INTO ORVEX_MAT.DOCUMENTO (ID, TEXTO, ARQUIVO) VALUES (:ID, :TEXTO, :ARQUIVO)");
    ins.ParamByName("ID")->AsInteger = 1;
    ins.ParamByName("TEXTO")->AsMemo = text;
    // Loading the parameter from a file with ftBlob sets its DataType to ftBlob.
    ins.ParamByName("ARQUIVO")->LoadFromFile(in, ftBlob);
    EXPECT_EQ(ins.ParamByName("ARQUIVO")->DataType, ftBlob);
    ins.ExecSQL();

    TQuery q;
    TUpdateSQL upd;
    upd.ModifySQL->SetText("UPDATE ORVEX_MAT.DOCUMENTO SET ARQUIVO = :ARQUIVO, TEXTO = :TEXTO WHERE ID = :OLD_ID");
    q.CachedUpdates = true;
    q.UpdateObject = &upd;
    q.DatabaseName = "Data_Base";
    q.SQL->SetText("SELECT * FROM ORVEX_MAT.DOCUMENTO");
    q.Open();
    // CLOB and BLOB columns come back as TMemoField and TBlobField, so the casts must succeed
    // before their contents are compared.
    auto* memo = dynamic_cast<TMemoField*>(q.FieldByName("TEXTO"));
    auto* blob = dynamic_cast<TBlobField*>(q.FieldByName("ARQUIVO"));
    ASSERT_NE(memo, nullptr);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(memo->AsString(), text);
    EXPECT_EQ(blob->AsBytes(), bytes);
    const QString out = dir.filePath("saida.bin");
    blob->SaveToFile(out);
    {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
    }

    // a new file through the cache
    QByteArray other = bytes;
    std::reverse(other.begin(), other.end());
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(other);
    }
    q.Edit();
    // A blob field counts as modified only after LoadFromFile in edit mode. The ModifySQL writes
    // ARQUIVO and TEXTO by OLD_ID, and ApplyUpdates runs here without an explicit transaction.
    EXPECT_FALSE(blob->Modified());
    blob->LoadFromFile(in);
    EXPECT_TRUE(blob->Modified());
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    q.Close();
    q.Open();
    EXPECT_EQ(dynamic_cast<TBlobField*>(q.FieldByName("ARQUIVO"))->AsBytes(), other);
    EXPECT_EQ(q.FieldByName("TEXTO")->AsString().size(), text.size());
    // Loading a file that does not exist throws instead of clearing the blob.
    EXPECT_FALSE(ErrorOf([&] { blob->LoadFromFile(dir.filePath("nao_existe.bin")); }).isEmpty());
}

// The detail's :CODIGO parameter is filled by name from the master's current row through the
// DataSource, and the detail reopens on each master scroll. That makes three opens here: the first
// open plus two Next calls. Code 3 has no stock rows, so the detail is empty.
TEST_F(QueryTest, MasterDetailReopensTheDetailWithTheMastersKey) {
    CreateMaterials();
    Exec("CREATE TABLE ORVEX_MAT.ESTOQUE (CODIGO NUMBER(10), LOCAL VARCHAR2(10))");
    Exec("INSERT INTO ORVEX_MAT.ESTOQUE VALUES (1, 'A1')");
    Exec("INSERT INTO ORVEX_MAT.ESTOQUE VALUES (1, 'A2')");
    Exec("INSERT INTO ORVEX_MAT.ESTOQUE VALUES (2, 'B1')");
    TQuery master;
    OpenMaterials(master);
    TDataSource ds;
    ds.DataSet = &master;
    TQuery detail;
    detail.DatabaseName = "Data_Base";
    detail.SQL->SetText("SELECT LOCAL FROM ORVEX_MAT.ESTOQUE WHERE CODIGO = :CODIGO ORDER BY LOCAL");
    detail.DataSource = &ds;
    int opens = 0;
    detail.AfterOpen = [&](TDataSet*) { ++opens; };
    detail.Open();
    auto locals = [&] {
        QStringList l;
        for (detail.First(); !detail.Eof(); detail.Next()) l << detail.FieldByName("LOCAL")->AsString;
        return l;
    };
    EXPECT_EQ(locals(), QStringList({"A1", "A2"}));
    master.Next();
    EXPECT_EQ(locals(), QStringList({"B1"}));
    master.Next();
    EXPECT_TRUE(detail.IsEmpty());
    EXPECT_EQ(opens, 3);

    // While the master's controls are disabled, its scrolls do not reach the detail.
    // EnableControls reopens the detail for the current master row, code 1.
    master.DisableControls();  // the detail waits until the controls come back
    master.First();
    EXPECT_TRUE(detail.IsEmpty());
    master.EnableControls();
    EXPECT_EQ(locals(), QStringList({"A1", "A2"}));

    // After the code sets the parameter, the master no longer fills it, so the detail stays on
    // code 2 while the master moves to row 3.
    detail.ParamByName("CODIGO")->AsInteger = 2;  // assigned by code: the master no longer fills it
    detail.Close();
    detail.Open();
    master.Next();
    master.Next();
    EXPECT_EQ(locals(), QStringList({"B1"}));
}

TEST_F(QueryTest, StoredProcedureWithOutParametersAndAFunctionResult) {
    // Registers a procedure and a function with the SQLite registry. The procedure's arguments
    // come in the order of the call's parameter list: a[0] is VALOR (in), a[1] is DOBRO (out) and
    // a[2] is TEXTO (in/out).
    auto& reg = db::sqlite::Registry::Instance();
    reg.AddProcedure("ORVEX_MAT.PKG_TESTE_DB.DOBRA",
                     [](db::sqlite::Session&, std::vector<Variant>& a) {
                         a[1] = a[0].toDouble() * 2;
                         a[2] = a[2].toString() + "!";
                     },
                     {db::sqlite::ArgMode::In, db::sqlite::ArgMode::Out, db::sqlite::ArgMode::InOut});
    reg.AddFunction("ORVEX_MAT.PKG_TESTE_DB.SOMA", [](db::sqlite::Session&, const std::vector<Variant>& a) {
        return Variant(a.at(0).toDouble() + a.at(1).toDouble());
    }, db::FieldType::Float);

    TStoredProc sp;
    sp.DatabaseName = "Data_Base";
    sp.StoredProcName = "ORVEX_MAT.PKG_TESTE_DB.DOBRA";
    sp.Params.CreateParam(ftFloat, "VALOR", ptInput)->AsFloat = 21;
    sp.Params.CreateParam(ftFloat, "DOBRO", ptOutput);
    sp.Params.CreateParam(ftString, "TEXTO", ptInputOutput)->AsString = "ok";
    // CallText lists the parameters in creation order inside an anonymous block. The procedure
    // gives 21 * 2 = 42 and "ok" + "!" = "ok!".
    EXPECT_EQ(sp.CallText(), "BEGIN ORVEX_MAT.PKG_TESTE_DB.DOBRA(:VALOR, :DOBRO, :TEXTO); END;");
    sp.ExecProc();
    EXPECT_DOUBLE_EQ(sp.ParamByName("DOBRO")->AsFloat, 42.0);
    EXPECT_EQ(sp.ParamByName("TEXTO")->AsString(), "ok!");

    TStoredProc fn;
    fn.DatabaseName = "Data_Base";
    fn.StoredProcName = "ORVEX_MAT.PKG_TESTE_DB.SOMA";
    // A ptResult parameter is not passed as an argument. It becomes the ":Result :=" target of the
    // block, here 1.5 + 2 = 3.5.
    fn.Params.CreateParam(ftFloat, "Result", ptResult);
    fn.Params.CreateParam(ftFloat, "A", ptInput)->AsFloat = 1.5;
    fn.Params.CreateParam(ftFloat, "B", ptInput)->AsFloat = 2;
    EXPECT_EQ(fn.CallText(), "BEGIN :Result := ORVEX_MAT.PKG_TESTE_DB.SOMA(:A, :B); END;");
    fn.ExecProc();
    EXPECT_DOUBLE_EQ(fn.ParamByName("Result")->AsFloat, 3.5);
}

// Databases are looked up by name in any letter case. This test also covers connecting by Params,
// adopting an existing handle, and transactions whose state comes from the connection.
TEST_F(DbTest, DatabasesAreFoundByNameAdoptHandlesAndAskTheConnectionForTransactions) {
    EXPECT_EQ(TDatabase::FindDatabase("Data_base"), database.get());
    EXPECT_EQ(TDatabase::FindDatabase("DATA_BASE"), database.get());
    EXPECT_EQ(TDatabase::FindDatabase("Outra"), nullptr);
    Exec("CREATE TABLE T (N NUMBER(5))");

    int connects = 0;
    TDatabase own;
    own.DatabaseName = "Propria";
    own.Params->Add("SERVER NAME=:memory:");
    own.Params->Add("USER NAME=primeiro");
    own.Params->Add("USER NAME=segundo");
    own.AfterConnect = [&](TObject*) { ++connects; };
    // Connecting through Params runs AfterConnect once.
    own.Connected = true;
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(own.Connected);
    // a name given twice connects with its first line, as Params->Values reads it
    EXPECT_EQ(own.Handle()->Params().value("USER NAME"), "primeiro");
    own.Close();

    TDatabase adopted;
    adopted.DatabaseName = "Adotada";
    adopted.AfterConnect = [&](TObject*) { ++connects; };
    db::Connection* handle = database->Handle;
    // Adopting an open handle marks the database connected without running AfterConnect. Queries
    // can then reach the shared connection through the new name.
    adopted.Handle = handle;
    EXPECT_TRUE(adopted.Connected);
    EXPECT_EQ(connects, 1);  // adopting runs no after-connect step
    Exec("INSERT INTO T VALUES (5)", "Adotada");
    TQuery q;
    q.DatabaseName = "Adotada";
    q.SQL->SetText("SELECT N FROM T");
    q.Open();
    EXPECT_EQ(q.Fields[0]->AsInteger, 5);
    // Detaching the handle closes the datasets using this database. The shared connection stays
    // usable, as the count through the fixture's database shows.
    adopted.Handle = nullptr;  // detaching closes its datasets, not the connection
    EXPECT_FALSE(q.Active);
    EXPECT_FALSE(adopted.Connected);
    EXPECT_EQ(One("SELECT COUNT(*) FROM T").toInt(), 1);
    adopted.Handle = handle;
    q.Open();
    // Closing the adopted database also closes its query, while the data stays reachable through
    // the fixture's connection.
    adopted.Close();
    EXPECT_FALSE(q.Active);
    EXPECT_EQ(One("SELECT COUNT(*) FROM T").toInt(), 1);

    database->StartTransaction();
    EXPECT_TRUE(database->InTransaction());
    // A second StartTransaction throws while one is active.
    EXPECT_EQ(ErrorOf([&] { database->StartTransaction(); }), "A user transaction is already active");
    Exec("BEGIN INSERT INTO T VALUES (6); COMMIT; END;");
    // InTransaction asks the connection, so a COMMIT run inside a block ends the transaction as
    // far as this object is concerned.
    EXPECT_FALSE(database->InTransaction());  // the block's COMMIT ended it
    database->StartTransaction();
    Exec("INSERT INTO T VALUES (7)");
    database->Rollback();
    // The rollback discards 7; the rows 5 and 6 make the count of 2.
    EXPECT_EQ(One("SELECT COUNT(*) FROM T").toInt(), 2);

    TQuery open;
    open.DatabaseName = "Data_Base";
    open.SQL->SetText("SELECT N FROM T");
    open.Open();
    // Closing the database also closes every query still open on it.
    database->Close();
    EXPECT_FALSE(open.Active);
}

// Field events run around each assignment. OnValidate runs before the value is stored, and
// throwing from it keeps the old value. OnChange runs only for accepted values. OnSetText turns
// typed text into a value.
TEST_F(EditorTest, FieldEventsAndUpdateEventsDecideWhatIsWritten) {
    Exec("INSERT INTO ORVEX_MAT.NOTA (SEQ, NUMERO, VALOR) VALUES (1, 'um', 10)");
    q->Open();
    TField* valor = q->FieldByName("VALOR");
    QStringList log;
    valor->OnValidate = [&](TField* f) {
        log << "validate " + f->AsString();
        if (f->AsFloat < 0) throw EDatabaseError("Valor negativo");
    };
    valor->OnChange = [&](TField* f) { log << "change " + f->AsString(); };
    q->Edit();
    valor->AsFloat = 2.5;
    EXPECT_EQ(ErrorOf([&] { valor->AsFloat = -1; }), "Valor negativo");
    EXPECT_DOUBLE_EQ(valor->AsFloat, 2.5);  // a refused value is not kept
    // The log shows comma-formatted values, and the refused -1 reached OnValidate but not
    // OnChange.
    EXPECT_EQ(log, QStringList({"validate 2,5", "change 2,5", "validate -1"}));
    valor->OnSetText = [](TField* f, const QString& text) { f->AsFloat = StrToFloat(text) * 10; };
    // OnSetText parses "3" and stores 3 * 10 = 30.
    valor->Text = "3";
    EXPECT_DOUBLE_EQ(valor->AsFloat, 30.0);
    q->Post();

    // OnUpdateRecord writes instead of the update object
    QStringList applied;
    // OnUpdateRecord takes over from the update object. It logs the update kind (0 for this
    // modification) with VALOR's old and new values, 10->30, and reports uaApplied, so the table
    // keeps 10 because the handler writes nothing.
    q->OnUpdateRecord = [&](TDataSet* ds, TUpdateKind kind, TUpdateAction& action) {
        applied << QStringLiteral("%1 %2->%3").arg(int(kind)).arg(ds->FieldByName("VALOR")->OldValue().toString(),
                                                                 ds->FieldByName("VALOR")->AsString());
        action = uaApplied;
    };
    q->ApplyUpdates();
    EXPECT_EQ(applied, QStringList({"0 10->30"}));
    EXPECT_DOUBLE_EQ(One("SELECT VALOR FROM ORVEX_MAT.NOTA").toDouble(), 10.0);

    // OnUpdateError may skip a failing row
    q->OnUpdateRecord = nullptr;
    upd->ModifySQL->SetText("UPDATE ORVEX_MAT.NAO_EXISTE SET X = 1");
    int errors = 0;
    // CommitUpdates is never called, so the change is still pending. uaSkip makes ApplyUpdates
    // pass over the failing row without throwing.
    q->OnUpdateError = [&](TDataSet*, EDatabaseError&, TUpdateKind, TUpdateAction& action) {
        ++errors;
        action = uaSkip;
    };
    q->ApplyUpdates();
    EXPECT_EQ(errors, 1);
    q->OnUpdateError = nullptr;
    // With no OnUpdateError handler, the failure reaches the caller and the change stays pending.
    EXPECT_FALSE(ErrorOf([&] { q->ApplyUpdates(); }).isEmpty());
    EXPECT_TRUE(q->UpdatesPending());
}

// BeforeOpen runs before the SQL text and parameters are used, so changing the text and setting
// GRUPO inside it shapes this same Open.
TEST_F(QueryTest, BeforeOpenMayReTextTheQueryAndSetItsParameters) {
    CreateMaterials();
    TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL->SetText("SELECT CODIGO FROM ORVEX_MAT.MATERIAL WHERE 1 = 1\n"
                   "/*GRUPO(R) AND GRUPO = ::GRUPO GRUPO(R)*/\n"
                   "ORDER BY CODIGO");
    bool filtrar = true;
    q.BeforeOpen = [&](TDataSet* ds) {
        auto* query = static_cast<TQuery*>(ds);
        QString text = query->SQL->Text();
        if (filtrar) {
            text.replace("/*GRUPO(R) AND GRUPO = ::GRUPO GRUPO(R)*/", "/*GRUPO(I)*/ AND GRUPO = :GRUPO /*GRUPO(F)*/");
        } else {
            text.replace("/*GRUPO(I)*/ AND GRUPO = :GRUPO /*GRUPO(F)*/", "/*GRUPO(R) AND GRUPO = ::GRUPO GRUPO(R)*/");
        }
        query->SQL->SetText(text);
        if (filtrar) query->ParamByName("GRUPO")->AsString = "FERRAGEM";
    };
    q.Open();
    // First open: GRUPO is live and set to FERRAGEM, so only codes 1 and 2 are returned.
    EXPECT_THAT(Codes(q), ElementsAre(1, 2));
    q.Close();
    filtrar = false;
    q.Open();
    // Second open: the fragment is switched off again, so there are no parameters and all four
    // rows come back.
    EXPECT_EQ(q.ParamCount(), 0);
    EXPECT_THAT(Codes(q), ElementsAre(1, 2, 3, 4));
}

/*
 * Drives data-aware controls against an in-memory SQLite database holding three invoices and two
 * suppliers, rebuilt for each test. The tests cover: a form built as screens build theirs,
 * read-only and auto-edit rules, and the radio, combo, lookup, text and memo bindings. They also
 * check class-name inheritance, grid-pack editors, focus-out writes and accelerators, and the DB
 * grid, control grid, table view, banded master-detail and vertical grid. Modal forms run through
 * callbacks registered on the ScriptedDesktop, which fire while ShowModal is running and answer
 * message boxes as scripted. Numbers display with a decimal comma, as in "60,75".
 */
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/UserActions.h"
#include "platform/ui/cxEdits.h"
#include "platform/ui/cxGrid.h"
#include "platform/ui/testing/ScriptedDesktop.h"
#include <gtest/gtest.h>

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#include <memory>

namespace {

// Runs one statement through a throwaway query that finds the test database by its alias name;
// used for tables and inserts.
void Exec(const QString& sql) {
    TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL->SetText(sql);
    q.ExecSQL();
}

// Returns the first column of the first row, or an empty Variant when the query returns no rows.
Variant One(const QString& sql) {
    TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL->SetText(sql);
    q.Open();
    return q.Eof() ? Variant() : q.Fields[0]->GetAsVariant();
}

// An in-memory database with invoices and their suppliers.
class DataTest : public ::testing::Test {
protected:
    ScriptedDesktop desk;
    std::unique_ptr<TDatabase> database;
    // The static flag limits driver registration to the first test in the process, while the
    // database object is made anew for each test.
    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            db::sqlite::RegisterSqliteDriver();
            registered = true;
        }
        database = std::make_unique<TDatabase>();
        database->DatabaseName = "Data_Base";
        database->Params->Add("SERVER NAME=:memory:");
        database->Open();
        // Values 10.5, 20 and 30.25 sum to 60.75. ATIVO is 1, 0, 1, and the third row has no
        // supplier. The expectations below rest on these rows.
        Exec("CREATE TABLE ORVEX_MAT.NOTA (ID NUMBER(10) NOT NULL PRIMARY KEY, DESCRICAO VARCHAR2(40), "
             "VALOR NUMBER(15,2), ATIVO NUMBER(1), TIPO VARCHAR2(1), FORNECEDOR NUMBER(10), OBS VARCHAR2(200))");
        Exec("INSERT INTO ORVEX_MAT.NOTA VALUES (1, 'Parafusos', 10.5, 1, 'C', 20, NULL)");
        Exec("INSERT INTO ORVEX_MAT.NOTA VALUES (2, 'Porcas', 20, 0, 'D', 10, 'urgente')");
        Exec("INSERT INTO ORVEX_MAT.NOTA VALUES (3, 'Arruelas', 30.25, 1, 'C', NULL, NULL)");
        Exec("CREATE TABLE ORVEX_MAT.FORNECEDOR (CODIGO NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(40))");
        Exec("INSERT INTO ORVEX_MAT.FORNECEDOR VALUES (10, 'Aço Forte')");
        Exec("INSERT INTO ORVEX_MAT.FORNECEDOR VALUES (20, 'Metal Sul')");
        // Clearing the handler and log keeps errors reported in one test out of the next one's
        // checks, such as the validation message below.
        Application->OnException = nullptr;
        Application->ExceptionLog.clear();
    }
    void TearDown() override { database.reset(); }
};

// An editor as screens build theirs: a query with its update object, edits,
// a check box, a grid view with a footer sum and a pop-up menu.
class TF_Nota_Editor : public TForm {
    ORVEX_CLASS(TF_Nota_Editor, TForm)
public:
    TQuery* Q_Nota;
    TUpdateSQL* Upd_Nota;
    TDataSource* DS_Nota;
    TPanel* Panel_ToolBar;
    TSpeedButton* B_Grava;
    TDBEdit* DBEdit1;
    TDBEdit* DBEdit2;
    TDBCheckBox* DBCheckBox1;
    TButton* BtnConfirma;
    TcxGrid* cxGrid1;
    TcxGridDBTableView* cxGrid1DBTableView1;
    TcxGridDBColumn* cxGrid1DBTableView1DESCRICAO;
    TcxGridDBColumn* cxGrid1DBTableView1VALOR;
    TPopupMenu* PopupMenu1;
    TMenuItem* Grava1;
    TLabel* Label1;
    QStringList log;

    // Components are made in code in the order a form file would make them; DoCreate runs last so
    // creation handlers see every component.
    explicit TF_Nota_Editor(TComponent* owner) : TForm(owner) {
        SetName("F_Nota_Editor");
        Caption = "Nota";
        KeyPreview = true;
        Q_Nota = new TQuery(this);
        Q_Nota->SetName("Q_Nota");
        Q_Nota->DatabaseName = "Data_Base";
        Q_Nota->SQL->SetText("SELECT ID, DESCRICAO, VALOR, ATIVO FROM ORVEX_MAT.NOTA ORDER BY ID");
        Upd_Nota = new TUpdateSQL(this);
        // The update statement takes the edited columns as parameters and finds the row by
        // :OLD_ID, the key before the edit.
        Upd_Nota->ModifySQL->SetText(
            "UPDATE ORVEX_MAT.NOTA SET DESCRICAO = :DESCRICAO, VALOR = :VALOR, ATIVO = :ATIVO WHERE ID = :OLD_ID");
        Q_Nota->UpdateObject = Upd_Nota;
        DS_Nota = new TDataSource(this);
        DS_Nota->DataSet = Q_Nota;
        Panel_ToolBar = new TPanel(this);
        Panel_ToolBar->Parent = this;
        Panel_ToolBar->Align = alTop;
        B_Grava = new TSpeedButton(this);
        B_Grava->SetName("B_Grava");
        B_Grava->Parent = Panel_ToolBar;
        B_Grava->Caption = "&Grava";
        B_Grava->Flat = true;
        // The confirm button and the menu item both forward to this button's Click, so all three
        // share one save path.
        B_Grava->OnClick = [this](TObject*) { B_GravaClick(); };
        Label1 = new TLabel(this);
        Label1->Parent = this;
        Label1->Caption = "Descrição";
        DBEdit1 = new TDBEdit(this);
        DBEdit1->SetName("DBEdit1");
        DBEdit1->Parent = this;
        DBEdit1->DataSource = DS_Nota;
        DBEdit1->DataField = "DESCRICAO";
        DBEdit1->OnExit = [this](TObject*) { DBEdit1Exit(); };
        DBEdit2 = new TDBEdit(this);
        DBEdit2->SetName("DBEdit2");
        DBEdit2->Parent = this;
        DBEdit2->DataSource = DS_Nota;
        DBEdit2->DataField = "VALOR";
        DBCheckBox1 = new TDBCheckBox(this);
        DBCheckBox1->SetName("DBCheckBox1");
        DBCheckBox1->Parent = this;
        DBCheckBox1->DataSource = DS_Nota;
        DBCheckBox1->DataField = "ATIVO";
        BtnConfirma = new TButton(this);
        BtnConfirma->SetName("BtnConfirma");
        BtnConfirma->Parent = this;
        BtnConfirma->Caption = "&Confirma";
        BtnConfirma->OnClick = [this](TObject*) { B_Grava->Click(); };
        cxGrid1 = new TcxGrid(this);
        cxGrid1->SetName("cxGrid1");
        cxGrid1->Parent = this;
        cxGrid1DBTableView1 = new TcxGridDBTableView(this);
        cxGrid1DBTableView1->SetName("cxGrid1DBTableView1");
        cxGrid1DBTableView1->DataController.DataSource = DS_Nota;
        cxGrid1DBTableView1->OptionsView.Footer = true;
        cxGrid1DBTableView1->OptionsData.Editing = false;
        cxGrid1DBTableView1DESCRICAO = cxGrid1DBTableView1->CreateDBColumn();
        cxGrid1DBTableView1DESCRICAO->SetName("cxGrid1DBTableView1DESCRICAO");
        cxGrid1DBTableView1DESCRICAO->Caption = "Descrição";
        cxGrid1DBTableView1DESCRICAO->DataBinding.FieldName = "DESCRICAO";
        cxGrid1DBTableView1VALOR = cxGrid1DBTableView1->CreateDBColumn();
        cxGrid1DBTableView1VALOR->SetName("cxGrid1DBTableView1VALOR");
        cxGrid1DBTableView1VALOR->Caption = "Valor";
        cxGrid1DBTableView1VALOR->DataBinding.FieldName = "VALOR";
        // Sums VALOR in the footer with format ",0.00", giving "60,75" for the three rows.
        cxGrid1DBTableView1->DataController.Summary.FooterSummaryItems.Add(cxGrid1DBTableView1VALOR, skSum, ",0.00");
        cxGrid1->Levels()->Add()->GridView = cxGrid1DBTableView1;
        PopupMenu1 = new TPopupMenu(this);
        Grava1 = PopupMenu1->AddItem("Grava1", "&Grava", "Ctrl+S");
        Grava1->OnClick = [this](TObject*) { B_Grava->Click(); };
        PopupMenu = PopupMenu1;
        // OnShow opens the query and focuses DBEdit1, so the first record is showing when the
        // test's modal callback runs.
        OnShow = [this](TObject*) { FormShow(); };
        DoCreate();
    }

    void FormShow() {
        Q_Nota->Open();
        DBEdit1->SetFocus();
    }
    // Logs the dataset's state number and the field's text as the edit is left, then marks DBEdit2
    // red when the description is empty.
    void DBEdit1Exit() {
        log << QStringLiteral("exit state=%1 text=%2").arg(Q_Nota->State()).arg(Q_Nota->FieldByName("DESCRICAO")->AsString());
        DBEdit2->Color = Q_Nota->FieldByName("DESCRICAO")->AsString().isEmpty() ? clRed : clWindow;
    }
    // A No answer returns before posting; after a post both the button and the menu item are
    // disabled, so a second save has nothing to run.
    void B_GravaClick() {
        if (MessageDlg("Confirma a gravação?", mtConfirmation, {mbYes, mbNo}) != mrYes) return;
        Q_Nota->Post();
        B_Grava->Enabled = false;
        Grava1->Enabled = false;
        Caption = "Nota gravada";
    }
};

TEST_F(DataTest, EditorFormOnAQueryTypesLeavesConfirmsAndPosts) {
    auto* f = new TF_Nota_Editor(Application);
    desk.OnModal<TF_Nota_Editor>([&](TF_Nota_Editor& e) {
        EXPECT_EQ(e.ActiveControl(), e.DBEdit1);
        EXPECT_EQ(e.DBEdit1->Text(), "Parafusos");
        EXPECT_EQ(e.DBEdit1->MaxLength, 40);  // from the field's size
        // Footer before any edit: 10.5 + 20 + 30.25 = 60.75.
        EXPECT_EQ(e.cxGrid1DBTableView1->DataController.Summary.FooterSummaryTexts(0), "60,75");
        EXPECT_TRUE(e.DBCheckBox1->Checked());
        ui::Retype(e.DBEdit1, "Pregos");
        EXPECT_EQ(e.Q_Nota->State(), dsEdit);  // typing put the row into edit
        ui::Leave(e.DBEdit1);
        EXPECT_EQ(e.ActiveControl(), e.DBEdit2);
        // Typed with the decimal comma; the field reads it as 100.5.
        ui::Retype(e.DBEdit2, "100,5");
        ui::Tick(e.DBCheckBox1);  // takes the focus: DBEdit2 writes its text
        EXPECT_FALSE(e.DBCheckBox1->Checked());
        EXPECT_DOUBLE_EQ(e.Q_Nota->FieldByName("VALOR")->AsFloat, 100.5);
        // The answer is registered before the click, for the message with this text.
        desk.Answer(mrYes, "Confirma a gravação?");
        ui::Click(e.BtnConfirma);
        EXPECT_EQ(e.Q_Nota->State(), dsBrowse);
        // After the post 100.5 replaces 10.5: 100.5 + 20 + 30.25 = 150.75.
        EXPECT_EQ(e.cxGrid1DBTableView1->DataController.Summary.FooterSummaryTexts(0), "150,75");
        // A second save through the menu's short cut: the item is disabled now.
        ui::PressShortCut(&e, "Ctrl+S");
        e.ModalResult = mrOk;
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    // Only the one leave of DBEdit1 was logged, taken while the row was in edit with the new text.
    EXPECT_EQ(f->log, QStringList{"exit state=2 text=Pregos"});
    EXPECT_EQ(One("SELECT DESCRICAO FROM ORVEX_MAT.NOTA WHERE ID = 1").toString(), "Pregos");
    EXPECT_DOUBLE_EQ(One("SELECT VALOR FROM ORVEX_MAT.NOTA WHERE ID = 1").toDouble(), 100.5);
    // The tick turned ATIVO from 1 to 0, and the post wrote it.
    EXPECT_EQ(One("SELECT ATIVO FROM ORVEX_MAT.NOTA WHERE ID = 1").toInt(), 0);
    // The short cut on the disabled item showed no second dialog.
    EXPECT_EQ(desk.Messages().size(), 1u);  // the second save asked nothing
    EXPECT_FALSE(f->B_Grava->Enabled());
    EXPECT_FALSE(f->Grava1->Enabled);
    EXPECT_EQ(f->Caption(), "Nota gravada");
    // The description was not empty when DBEdit1 was left, so DBEdit2 kept the window colour.
    EXPECT_EQ(f->DBEdit2->Color, clWindow);
    EXPECT_TRUE(f->Label1->Visible());
    EXPECT_FALSE(f->DBEdit1->EffectiveReadOnly());
    f->Free();
}

TEST_F(DataTest, ReadOnlyFieldSourceOrDatasetRefuseTypingAndNoAutoEditKeepsBrowsing) {
    auto* f = new TF_Nota_Editor(Application);
    desk.OnModal<TF_Nota_Editor>([&](TF_Nota_Editor& e) {
        // A read-only field makes the edit read-only: typing is dropped and the dataset keeps
        // browsing.
        e.Q_Nota->FieldByName("DESCRICAO")->ReadOnly = true;
        EXPECT_TRUE(e.DBEdit1->EffectiveReadOnly());
        ui::Type(e.DBEdit1, "x");
        EXPECT_EQ(e.DBEdit1->Text(), "Parafusos");
        EXPECT_EQ(e.Q_Nota->State(), dsBrowse);
        e.Q_Nota->FieldByName("DESCRICAO")->ReadOnly = false;
        // With AutoEdit off, typing into a writable field does not start an edit.
        e.DS_Nota->AutoEdit = false;
        ui::Type(e.DBEdit1, "x");
        EXPECT_EQ(e.Q_Nota->State(), dsBrowse);
        EXPECT_EQ(e.DBEdit1->Text(), "Parafusos");
        e.DS_Nota->AutoEdit = true;
        e.DBEdit2->ReadOnly = true;  // the control's own flag
        ui::Type(e.DBEdit2, "9");
        EXPECT_EQ(e.Q_Nota->State(), dsBrowse);
        ui::Click(e.DBCheckBox1);  // a writable field: the click edits the row
        EXPECT_FALSE(e.DBCheckBox1->Checked());
        EXPECT_EQ(e.Q_Nota->State(), dsEdit);
        // Esc in an edit gives the field's text back (the menu has no Esc).
        ui::Retype(e.DBEdit1, "Outro");
        ui::PressKey(&e, VK_ESCAPE);
        EXPECT_EQ(e.DBEdit1->Text(), "Parafusos");
        // Cancel drops the pending changes from the check-box click before moving on.
        e.Q_Nota->Cancel();
        // Scrolling shows the new row's text.
        e.Q_Nota->Next();
        // Record 2 has VALOR 20 and ATIVO 0.
        EXPECT_EQ(e.DBEdit1->Text(), "Porcas");
        EXPECT_EQ(e.DBEdit2->Text(), "20");
        EXPECT_FALSE(e.DBCheckBox1->Checked());
        // Closing from inside the callback ends ShowModal.
        e.Close();
    });
    f->ShowModal();
    f->Free();
}

TEST_F(DataTest, RadioGroupComboLookupTextAndMemoBindToTheirFields) {
    TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL->SetText("SELECT ID, TIPO, FORNECEDOR, OBS, DESCRICAO FROM ORVEX_MAT.NOTA ORDER BY ID");
    TUpdateSQL upd;
    upd.ModifySQL->SetText("UPDATE ORVEX_MAT.NOTA SET TIPO = :TIPO, FORNECEDOR = :FORNECEDOR, OBS = :OBS, "
                           "DESCRICAO = :DESCRICAO WHERE ID = :OLD_ID");
    q.UpdateObject = &upd;
    TDataSource ds;
    ds.DataSet = &q;
    TQuery forn;
    forn.DatabaseName = "Data_Base";
    forn.SQL->SetText("SELECT CODIGO, NOME FROM ORVEX_MAT.FORNECEDOR ORDER BY NOME");
    TDataSource dsForn;
    dsForn.DataSet = &forn;
    forn.Open();
    q.Open();

    auto* f = new TForm(nullptr);
    auto* rg = new TDBRadioGroup(f);
    rg->Parent = f;
    // Items are captions and Values the stored codes in the same positions, so TIPO 'C' shows item
    // 0.
    rg->Items.SetCommaText("Compra,Devolução");
    rg->Values.SetCommaText("C,D");
    rg->DataSource = &ds;
    rg->DataField = "TIPO";
    int clicks = 0;
    rg->OnClick = [&](TObject*) { ++clicks; };
    auto* combo = new TDBComboBox(f);
    combo->Parent = f;
    combo->Style = csDropDownList;
    combo->Items.SetCommaText("Parafusos,Porcas,Pregos");
    combo->DataSource = &ds;
    combo->DataField = "DESCRICAO";
    auto* lookup = new TDBLookupComboBox(f);
    lookup->Parent = f;
    lookup->DataSource = &ds;
    lookup->DataField = "FORNECEDOR";
    // The lookup shows the list field of the supplier row whose CODIGO equals this row's
    // FORNECEDOR.
    lookup->ListSource = &dsForn;
    lookup->KeyField = "CODIGO";
    lookup->ListField = "NOME";
    auto* text = new TDBText(f);
    text->Parent = f;
    text->DataSource = &ds;
    text->DataField = "FORNECEDOR";
    auto* memo = new TDBMemo(f);
    memo->Parent = f;
    memo->DataSource = &ds;
    memo->DataField = "OBS";
    f->Show();

    EXPECT_EQ(rg->ItemIndex(), 0);
    EXPECT_EQ(combo->Text(), "Parafusos");
    EXPECT_EQ(lookup->Text(), "Metal Sul");
    // List texts come in the list query's ORDER BY NOME.
    EXPECT_EQ(lookup->ListTexts(), (QStringList{"Aço Forte", "Metal Sul"}));
    EXPECT_EQ(text->Caption(), "20");
    ui::Choose(rg, 1);
    EXPECT_EQ(q.State(), dsEdit);
    ui::ChooseText(lookup, "Aço Forte");  // a lookup writes its field at once
    EXPECT_EQ(q.FieldByName("FORNECEDOR")->AsInteger, 10);
    EXPECT_EQ(text->Caption(), "10");
    ui::Choose(combo, "Pregos");
    // The typed carriage return reaches the field as a line feed, as checked below.
    ui::Type(memo, "linha 1\rlinha 2");
    ui::Leave(memo);
    EXPECT_EQ(q.FieldByName("TIPO")->AsString, "D");  // the radio group wrote when it was left
    EXPECT_EQ(q.FieldByName("DESCRICAO")->AsString, "Pregos");
    EXPECT_EQ(q.FieldByName("OBS")->AsString, "linha 1\nlinha 2");
    q.Post();
    // The concatenation joins TIPO, FORNECEDOR and DESCRICAO of the posted row.
    EXPECT_EQ(One("SELECT TIPO || FORNECEDOR || DESCRICAO FROM ORVEX_MAT.NOTA WHERE ID = 1").toString(), "D10Pregos");
    q.Next();
    EXPECT_EQ(rg->ItemIndex(), 1);
    EXPECT_EQ(lookup->Text(), "Aço Forte");
    EXPECT_EQ(memo->Text(), "urgente");
    q.Next();
    // The third row's FORNECEDOR is NULL, so no list entry matches.
    EXPECT_EQ(lookup->Text(), "");  // no supplier
    EXPECT_EQ(clicks, 2);  // binding showed item 0, the user chose item 1
    f->Free();
}

TEST_F(DataTest, ClassNamesTheLockingRoutinesCompare) {
    TComponent owner;
    // InheritsFrom compares class names as strings, so these checks match names as written, not
    // C++ types.
    auto isA = [](TObject* o, const char* name) { return o->InheritsFrom(name); };
    auto* dbedit = new TDBEdit(&owner);
    auto* dbdate = new TDBDateEdit(&owner);
    auto* dbmemo = new TDBMemo(&owner);
    auto* dbcheck = new TDBCheckBox(&owner);
    auto* cxdate = new TcxDBDateEdit(&owner);
    auto* cxradio = new TcxDBRadioGroup(&owner);
    auto* rx = new TRxDBRichEdit(&owner);
    EXPECT_EQ(dbedit->ClassName(), "TDBEdit");
    EXPECT_TRUE(isA(dbedit, "TCustomEdit"));
    EXPECT_TRUE(isA(dbdate, "TCustomEdit"));
    EXPECT_FALSE(isA(dbdate, "TDBEdit"));
    EXPECT_TRUE(isA(dbmemo, "TCustomMemo"));
    EXPECT_FALSE(isA(dbcheck, "TCheckBox"));
    EXPECT_TRUE(isA(dbcheck, "TCustomCheckBox"));
    EXPECT_EQ(cxdate->ClassName(), "TcxDBDateEdit");
    EXPECT_FALSE(isA(cxdate, "TCustomEdit"));
    EXPECT_TRUE(isA(cxradio, "TcxCustomRadioGroup"));
    EXPECT_FALSE(isA(cxradio, "TCustomRadioGroup"));
    EXPECT_TRUE(isA(rx, "TCustomMemo"));
    EXPECT_EQ(dbcheck->ValueChecked, "1");
}

TEST_F(DataTest, GridPackEditorsFollowTheDataRules) {
    TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL->SetText("SELECT ID, DESCRICAO, VALOR, ATIVO, TIPO FROM ORVEX_MAT.NOTA ORDER BY ID");
    q.CachedUpdates = true;
    TDataSource ds;
    ds.DataSet = &q;
    q.Open();
    auto* f = new TForm(nullptr);
    // Grid-pack editors bind through DataBinding instead of DataSource and DataField.
    auto* text = new TcxDBTextEdit(f);
    text->Parent = f;
    text->DataBinding.DataSource = &ds;
    text->DataBinding.DataField = "DESCRICAO";
    auto* calc = new TcxDBCalcEdit(f);
    calc->Parent = f;
    calc->DataBinding.DataSource = &ds;
    calc->DataBinding.DataField = "VALOR";
    auto* check = new TcxDBCheckBox(f);
    check->Parent = f;
    // The check box compares against the integers stored in ATIVO.
    check->Properties().ValueChecked = 1;
    check->Properties().ValueUnchecked = 0;
    check->DataBinding.DataSource = &ds;
    check->DataBinding.DataField = "ATIVO";
    auto* radio = new TcxDBRadioGroup(f);
    radio->Parent = f;
    radio->Properties().Add("Compra", "C");
    radio->Properties().Add("Devolução", "D");
    radio->DataBinding.DataSource = &ds;
    radio->DataBinding.DataField = "TIPO";
    TQuery forn;
    forn.DatabaseName = "Data_Base";
    forn.SQL->SetText("SELECT CODIGO, NOME FROM ORVEX_MAT.FORNECEDOR");
    forn.Open();
    TDataSource dsForn;
    dsForn.DataSet = &forn;
    // This lookup is unbound: ChooseKey selects by CODIGO and the text shows that row's NOME.
    auto* lookup = new TcxLookupComboBox(f);
    lookup->Parent = f;
    lookup->Properties().ListSource = &dsForn;
    lookup->Properties().KeyFieldNames = "CODIGO";
    lookup->Properties().ListFieldNames = "NOME";
    auto* button = new TcxButtonEdit(f);
    button->Parent = f;
    int buttonClicks = 0;
    // Both the Ctrl+Enter short cut and the direct button click count here, giving 2.
    button->Properties().OnButtonClick = [&](TObject*, int) { ++buttonClicks; };
    f->Show();

    EXPECT_EQ(text->Text(), "Parafusos");
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(radio->ItemIndex(), 0);
    ui::Type(text, "X");
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_EQ(text->Text(), "X");
    ui::Retype(calc, "7,5");
    ui::Click(check);  // leaving the calc edit writes it
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR")->AsFloat, 7.5);
    EXPECT_EQ(q.FieldByName("DESCRICAO")->AsString, "X");
    EXPECT_FALSE(check->Checked());
    ui::Choose(radio, 1);
    // Moving the focus to the button edit takes it off the radio group, which then writes TIPO.
    ui::Focus(button);
    EXPECT_EQ(q.FieldByName("ATIVO")->AsInteger, 0);
    EXPECT_EQ(q.FieldByName("TIPO")->AsString, "D");
    ui::ChooseKey(lookup, 20);
    EXPECT_EQ(lookup->Text(), "Metal Sul");
    ui::Focus(button);
    ui::PressShortCut(f, "Ctrl+Enter");
    ui::ClickButton(button);
    EXPECT_EQ(buttonClicks, 2);
    // With ReadOnly set, Choose is ignored and the index stays 1.
    radio->Properties().ReadOnly = true;
    ui::Choose(radio, 0);
    EXPECT_EQ(radio->ItemIndex(), 1);
    f->Free();
}

TEST_F(DataTest, TakingTheFocusOffWritesTheFieldAndAcceleratorsClickButtons) {
    auto* f = new TF_Nota_Editor(Application);
    int exits = 0;
    desk.OnModal<TF_Nota_Editor>([&](TF_Nota_Editor& e) {
        e.DBEdit1->OnExit = [&](TObject*) { ++exits; };
        ui::Retype(e.DBEdit1, "Grampos");
        // What a save does before posting: detach the exit handler, take the
        // focus off (the text reaches the field), run the handler once.
        TNotifyEvent handler = e.DBEdit1->OnExit;
        e.DBEdit1->OnExit = nullptr;
        // Clearing ActiveControl takes the focus away, which writes the text while the detached
        // handler cannot fire, so exits stays 0.
        e.ActiveControl = nullptr;
        EXPECT_EQ(e.Q_Nota->FieldByName("DESCRICAO")->AsString, "Grampos");
        EXPECT_EQ(exits, 0);
        handler(e.DBEdit1);
        e.DBEdit1->OnExit = handler;
        // The one exit counted came from the manual call; refocusing does not add one.
        e.DBEdit1->SetFocus();
        EXPECT_EQ(exits, 1);
        EXPECT_TRUE(e.DBEdit1->Focused());
        // A read-only field keeps its check box as it was.
        e.Q_Nota->FieldByName("ATIVO")->ReadOnly = true;
        ui::Tick(e.DBCheckBox1);
        EXPECT_TRUE(e.DBCheckBox1->Checked());
        desk.Answer(mrNo);
        ui::PressKey(&e, 'G', ssAlt);  // "&Grava"
        EXPECT_EQ(desk.LastMessage().Text, "Confirma a gravação?");
        // Answering No skips the post, so the row stays in edit.
        EXPECT_EQ(e.Q_Nota->State(), dsEdit);
        e.Q_Nota->Cancel();
        // caFree makes Close release the form; ShowModal returns mrCancel.
        e.OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
        e.Close();
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    // Released by its close: freed once the events are over.
    Application->ProcessMessages();
    EXPECT_EQ(Application->FindComponent("F_Nota_Editor"), nullptr);
}

// ---- grids --------------------------------------------------------------------
class GridTest : public DataTest {
protected:
    // Each grid test gets a cached-updates query opened on the three invoices and an empty form;
    // the form owns the grids, so TearDown frees them before the database goes.
    TQuery q;
    TDataSource ds;
    TForm* form = nullptr;
    void SetUp() override {
        DataTest::SetUp();
        q.DatabaseName = "Data_Base";
        q.SQL->SetText("SELECT ID, DESCRICAO, VALOR, ATIVO, FORNECEDOR FROM ORVEX_MAT.NOTA ORDER BY ID");
        q.CachedUpdates = true;
        ds.DataSet = &q;
        q.Open();
        form = new TForm(nullptr);
    }
    void TearDown() override {
        form->Free();
        DataTest::TearDown();
    }
};

TEST_F(GridTest, DBGridRowsFollowTheDatasetWithBookmarksDrawingAndTitles) {
    auto* grid = new TDBGrid(form);
    grid->SetName("DBGrid1");
    grid->Parent = form;
    grid->DataSource = &ds;
    grid->Options |= dgMultiSelect;
    // Declared columns replace the auto ones; the hidden ID column leaves FieldCount at 2.
    auto* col = grid->Columns.Add();
    col->FieldName = "DESCRICAO";
    col->Title.Caption = "Descrição";
    auto* colValor = grid->Columns.Add();
    colValor->FieldName = "VALOR";
    auto* hidden = grid->Columns.Add();
    hidden->FieldName = "ID";
    hidden->Visible = false;
    QStringList titles;
    grid->OnTitleClick = [&](TColumn* c) { titles << c->Title.Caption; };
    // Runs inside CellLook with that row peeked, so Field() reads the drawn row's VALOR: 20 and
    // 30.25 go red and bold, 10.5 does not. The handler then redraws the default text itself.
    grid->OnDrawColumnCell = [&](TObject*, const TRect& r, int, TColumn* c, TGridDrawState s) {
        if (c->FieldName == "VALOR" && c->Field()->AsFloat > 15) {
            grid->Canvas.Brush.Color = clRed;
            grid->Canvas.Font.Style = fsBold;
        }
        grid->DefaultDrawColumnCell(r, 0, c, s);
    };
    form->Show();

    EXPECT_EQ(grid->FieldCount(), 2);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->CellText(1, 0), "Porcas");
    // Row 1 has VALOR 20, over 15, so it is red; row 0 has 10.5 and keeps the window colour.
    TCellLook look = grid->CellLook(1, 1);
    EXPECT_EQ(look.Color, clRed);
    EXPECT_EQ(look.FontStyle, TFontStyles(fsBold));
    EXPECT_EQ(grid->CellLook(0, 1).Color, clWindow);
    EXPECT_EQ(q.RecNo(), 1);  // drawing never moves the dataset
    // Row 2 is record 3, and picking it also gives the grid the focus.
    ui::PickRow(grid, 2);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger, 3);
    EXPECT_TRUE(grid->Focused());
    // Ctrl adds row 0 to row 2's selection; the bookmarks are kept in row order, so the first one
    // is ID 1.
    ui::PickRow(grid, 0, ssCtrl);
    EXPECT_EQ(grid->SelectedRows.Count(), 2);
    q.GotoBookmark(grid->SelectedRows[0]);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger, 1);
    ui::ClickTitle(grid, 0);
    EXPECT_EQ(titles, QStringList{"Descrição"});
    int dbl = 0;
    grid->OnDblClick = [&](TObject*) { ++dbl; };
    // A double click also moves to row 1, record 2.
    ui::DblClickRow(grid, 1);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(q.RecNo(), 2);
    q.Last();
    EXPECT_EQ(grid->Row(), 2);
    // The key reaches the focused grid, whose Up moves from the last record back to record 2.
    ui::PressKey(form, VK_UP);
    EXPECT_EQ(q.RecNo(), 2);
    grid->ReadOnly = true;
    // A read-only grid fails CanEditCell, so the field keeps its text.
    ui::EditCell(grid, 0, 0, "Nada");
    EXPECT_EQ(q.FieldByName("DESCRICAO")->AsString, "Parafusos");
    grid->ReadOnly = false;
    ui::EditCell(grid, 0, 0, "Novo");
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_EQ(q.FieldByName("DESCRICAO")->AsString, "Novo");
}

TEST_F(GridTest, ControlGridPanelsCheckBoxColumnsAndLookupLists) {
    auto* cg = new TDBCtrlGrid(form);
    cg->SetName("DBCtrlGrid1");
    cg->Parent = form;
    cg->DataSource = &ds;
    // Two panels show the three records, scrolling as rows are picked.
    cg->RowCount = 2;
    auto* edit = new TDBEdit(form);
    edit->SetName("DBEdit1");
    edit->Parent = cg;
    edit->DataSource = &ds;
    edit->DataField = "DESCRICAO";
    auto* valor = new TDBText(form);
    valor->Parent = cg;
    valor->DataSource = &ds;
    valor->DataField = "VALOR";
    QList<int> painted;
    cg->OnPaintPanel = [&](TDBCtrlGrid*, int i) { painted << i; };
    form->Show();

    EXPECT_EQ(cg->RecordCount(), 3);
    EXPECT_EQ(cg->PanelCount(), 2);
    EXPECT_EQ(cg->PanelIndex(), 0);
    EXPECT_EQ(cg->PanelText(1, edit), "Porcas");
    // PanelText reads a record without moving the cursor; 30.25 shows as "30,25".
    EXPECT_EQ(cg->PanelText(2, valor), "30,25");
    ui::PickRow(cg, 2);  // scrolls: rows 1 and 2 are visible
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_EQ(cg->TopRow(), 1);
    EXPECT_EQ(cg->PanelIndex(), 1);
    EXPECT_EQ(edit->Text(), "Arruelas");  // the template shows the current row
    ui::Retype(edit, "Anilhas");
    ui::PickRow(cg, 0);  // moving on writes the panel's text
    EXPECT_EQ(cg->TopRow(), 0);
    // Record 3 keeps the retyped text in the dataset after the cursor left it.
    EXPECT_EQ(cg->PanelText(2, edit), "Anilhas");
    EXPECT_EQ(edit->Text(), "Parafusos");
    // Panel 1 below top row 0 is record 2.
    cg->PanelIndex = 1;
    EXPECT_EQ(q.RecNo(), 2);
    cg->PaintPanel(1);
    EXPECT_EQ(painted, QList<int>{1});
    // Row 3 is past the three records, so the scripted desktop reports a failure.
    EXPECT_THROW(ui::PickRow(cg, 3), EDesktopFailure);
    cg->AllowInsert = false;  // a grid that refuses new rows
    ui::Focus(cg);
    // With AllowInsert off, the Insert key leaves the dataset browsing.
    ui::PressKey(form, VK_INSERT);
    EXPECT_EQ(q.State(), dsBrowse);
    cg->AllowInsert = true;
    ui::PressKey(form, VK_INSERT);
    EXPECT_EQ(q.State(), dsInsert);
    q.Cancel();

    auto* grid = new TDBGrid(form);
    grid->Parent = form;
    grid->DataSource = &ds;
    auto* ativo = grid->Columns.Add();
    ativo->FieldName = "ATIVO";
    ativo->CheckBox = true;
    grid->Columns.Add()->FieldName = "DESCRICAO";
    // Row 0 stores "1", equal to ValueChecked; row 1 stores 0.
    EXPECT_TRUE(grid->CellChecked(0, 0));
    EXPECT_FALSE(grid->CellChecked(1, 0));
    EXPECT_FALSE(grid->CellChecked(0, 1));  // not a check-box column
    // Ticking moves to record 2, enters edit and writes ValueChecked; the second tick writes
    // ValueUnchecked.
    ui::TickCell(grid, 1, 0);
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_EQ(q.FieldByName("ATIVO")->AsString, "1");
    ui::TickCell(grid, 1, 0);
    EXPECT_EQ(q.FieldByName("ATIVO")->AsString, "0");
    ativo->ValueChecked = "S";  // other stored values
    ativo->ValueUnchecked = "N";
    q.Cancel();
    grid->ReadOnly = true;
    // The read-only grid fails CanEditCell, so the tick returns without starting an edit.
    ui::TickCell(grid, 0, 0);
    EXPECT_EQ(q.State(), dsBrowse);

    TQuery fq;
    fq.DatabaseName = "Data_Base";
    fq.SQL->SetText("SELECT CODIGO, NOME FROM ORVEX_MAT.FORNECEDOR ORDER BY CODIGO");
    fq.Open();
    TDataSource fds;
    fds.DataSet = &fq;
    auto* look = new TcxLookupComboBox(form);
    look->Properties().ListSource = &fds;
    look->Properties().KeyFieldNames = "CODIGO";
    // Keys come from CODIGO while ListFieldIndex 1 takes the texts from NOME; ORDER BY CODIGO
    // gives keys 10 then 20.
    look->Properties().ListFieldNames = "CODIGO;NOME";
    look->Properties().ListFieldIndex = 1;
    EXPECT_EQ(look->ListTexts(), (QStringList{"Aço Forte", "Metal Sul"}));
    EXPECT_EQ(look->ListKeys(), (QVariantList{10, 20}));
    EXPECT_EQ(fq.RecNo(), 1);  // listing never moves the list
    auto* texto = new TcxTextEdit(form);
    EXPECT_TRUE(texto->ListTexts().isEmpty());
}

TEST_F(GridTest, TableViewFootersSelectionCellHandlersAndColumnKinds) {
    auto* grid = new TcxGrid(form);
    grid->Parent = form;
    auto* view = new TcxGridDBTableView(form);
    view->SetName("cxGrid1DBTableView1");
    view->DataController.DataSource = &ds;
    view->OptionsSelection.MultiSelect = true;
    grid->Levels()->Add()->GridView = view;
    auto* cDesc = view->CreateDBColumn();
    cDesc->DataBinding.FieldName = "DESCRICAO";
    auto* cValor = view->CreateDBColumn();
    cValor->DataBinding.FieldName = "VALOR";
    // The currency format shows 10.5 as "10,50".
    cValor->SetProperties<TcxCurrencyEditProperties>()->DisplayFormat = ",0.00";
    auto* cAtivo = view->CreateDBColumn();
    cAtivo->DataBinding.FieldName = "ATIVO";
    auto* chk = cAtivo->SetProperties<TcxCheckBoxProperties>();
    chk->ValueChecked = 1;
    chk->ValueUnchecked = 0;
    auto* cForn = view->CreateDBColumn();
    cForn->DataBinding.FieldName = "FORNECEDOR";
    TQuery forn;
    forn.DatabaseName = "Data_Base";
    forn.SQL->SetText("SELECT CODIGO, NOME FROM ORVEX_MAT.FORNECEDOR");
    forn.Open();
    TDataSource dsForn;
    dsForn.DataSet = &forn;
    auto* lk = cForn->SetProperties<TcxLookupComboBoxProperties>();
    lk->ListSource = &dsForn;
    lk->KeyFieldNames = "CODIGO";
    lk->ListFieldNames = "NOME";
    auto* repository = new TcxEditRepository(form);
    // The named repository item is registered on the form, and the column shares its button
    // properties through RepositoryItem.
    auto* buttonItem = repository->CreateItem<TcxEditRepositoryButtonItem>("cxEditRepository1ButtonItem1");
    int ellipsis = 0;
    buttonItem->Properties()->OnButtonClick = [&](TObject*, int) { ++ellipsis; };
    auto* cBtn = view->CreateDBColumn();
    cBtn->DataBinding.FieldName = "ID";
    cBtn->RepositoryItem = buttonItem;
    auto* cLink = view->CreateDBColumn();
    cLink->DataBinding.FieldName = "ID";
    int linkClicks = 0;
    cLink->SetProperties<TcxHyperLinkEditProperties>()->OnStartClick = [&](TObject*) { ++linkClicks; };
    auto& items = view->DataController.Summary.FooterSummaryItems;
    // Five footers on VALOR: sum 60.75, count 3, minimum 10.5, maximum 30.25, and average 60.75 /
    // 3 = 20.25.
    items.Add(cValor, skSum, ",0.00");
    items.Add(cValor, skCount, "0 notas");
    items.Add(cValor, skMin);
    items.Add(cValor, skMax);
    items.Add(cValor, skAverage, "0.00");
    QString seen;
    // Receives the value and the formatted text; footer texts get a "Total: " prefix, and seen
    // keeps the value's text.
    items[0]->OnGetText = [&](TcxDataSummaryItem*, const Variant& v, bool footer, QString& text) {
        seen = VarToStr(v);
        if (footer) text = "Total: " + text;
    };
    view->OnCustomDrawCell = [](TcxCustomGridTableView*, TCanvas* canvas, TcxGridTableDataCellViewInfo* info, bool&) {
        // Values indexes the view's columns in creation order, so 4 is cBtn on ID, and row 1 (ID
        // 2) turns yellow.
        if (VarToInt(info->GridRecord->Values(0 + 4)) == 2) canvas->Brush.Color = clYellow;
    };
    cDesc->OnGetDisplayText = [](TcxGridColumn*, TcxCustomGridRecord* r, QString& text) {
        // Only record index 2 is upper-cased, giving "ARRUELAS".
        if (r->RecordIndex() == 2) text = text.toUpper();
    };
    int focusChanges = 0;
    view->OnFocusedRecordChanged = [&](auto*, auto*, auto*, bool) { ++focusChanges; };
    form->Show();

    EXPECT_EQ(items.Count(), 5);
    EXPECT_EQ(view->DataController.Summary.FooterSummaryTexts(0), "Total: 60,75");
    EXPECT_EQ(seen, "60,75");
    EXPECT_EQ(view->DataController.Summary.FooterSummaryTexts(1), "3 notas");
    EXPECT_DOUBLE_EQ(view->DataController.Summary.FooterSummaryValues(2).toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(view->DataController.Summary.FooterSummaryValues(3).toDouble(), 30.25);
    EXPECT_EQ(view->DataController.Summary.FooterSummaryTexts(4), "20,25");
    EXPECT_EQ(view->CellText(2, cDesc), "ARRUELAS");
    EXPECT_EQ(view->CellText(0, cValor), "10,50");
    // The lookup column shows the supplier whose CODIGO is 20.
    EXPECT_EQ(view->CellText(0, cForn), "Metal Sul");
    EXPECT_TRUE(view->CellChecked(0, cAtivo));
    EXPECT_EQ(view->CellLook(1, cDesc).Color, clYellow);
    EXPECT_EQ(view->CellLook(0, cDesc).Color, clWindow);

    ui::PickRow(view, 1);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger, 2);
    // Ctrl adds row 2 to row 1's selection; the selected rows then list record 1 before record 2.
    ui::ClickCell(view, 2, cDesc, ssCtrl);
    EXPECT_EQ(view->Controller.SelectedRowCount(), 2);
    EXPECT_EQ(view->Controller.SelectedRows(0)->RecordIndex(), 1);
    EXPECT_EQ(VarToStr(view->Controller.SelectedRows(1)->Values(0)), "Arruelas");
    q.First();  // the dataset's moves focus the row
    EXPECT_EQ(view->Controller.FocusedRowIndex(), 0);
    // At least the pick, the click and First changed the focused row.
    EXPECT_GE(focusChanges, 3);
    ui::ClickCell(view, 0, cLink);
    EXPECT_EQ(linkClicks, 1);
    ui::ClickCellButton(view, 1, cBtn);
    ui::ClickCell(view, 1, cBtn);
    // ClickCell focused the button cell, so Ctrl+Enter is the second button click.
    ui::PressShortCut(form, "Ctrl+Enter");  // the button edit's click key
    EXPECT_EQ(ellipsis, 2);
    EXPECT_EQ(form->FindComponent("cxEditRepository1ButtonItem1"), buttonItem);
    ui::TickCell(view, 0, cAtivo);
    EXPECT_EQ(q.FieldByName("ATIVO")->AsInteger, 0);
    ui::ChooseLookupCell(view, 0, cForn, 10);
    EXPECT_EQ(view->CellText(0, cForn), "Aço Forte");
    // After the post VALOR totals 1.25 + 20 + 30.25 = 51.50.
    ui::EditCell(view, 0, cValor, "1,25");
    q.Post();
    EXPECT_EQ(view->DataController.Summary.FooterSummaryTexts(0), "Total: 51,50");
    // Negative values fail validation, and the message is recorded in Application's exception log,
    // as checked below.
    cValor->Properties()->OnValidate = [](TObject*, Variant& v, QString& text, bool& error) {
        error = VarToFloat(v) < 0;
        text = "Valor negativo";
    };
    ui::EditCell(view, 1, cValor, "-5");
    EXPECT_EQ(Application->ExceptionLog, QStringList{"Valor negativo"});
    int dbl = 0;
    view->OnDblClick = [&](TObject*) { ++dbl; };
    ui::DblClickRow(view, 2);
    EXPECT_EQ(dbl, 1);
    q.Cancel();
    view->OptionsData.Editing = false;
    // With editing off, the edit is ignored and row 1 keeps VALOR 20.
    ui::EditCell(view, 1, cValor, "99");
    EXPECT_EQ(q.State(), dsBrowse);
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR")->AsFloat, 20);
}

TEST_F(GridTest, BandedMasterDetailAndVerticalGrid) {
    // Views made before their grid, as a form file may hold them.
    auto* master = new TcxGridDBBandedTableView(form);
    auto* grid = new TcxGrid(form);
    grid->Parent = form;
    master->DataController.DataSource = &ds;
    master->DataController.KeyFieldNames = "ID";
    auto* b0 = master->Bands.Add();
    b0->Caption = "Nota";
    auto* b1 = master->Bands.Add();
    b1->Caption = "Valores";
    auto* cId = master->CreateColumn();
    cId->DataBinding.FieldName = "ID";
    auto* cValor = master->CreateColumn();
    cValor->DataBinding.FieldName = "VALOR";
    // BandIndex 1 moves VALOR to the second band, and ColIndex 1 puts DESCRICAO after ID in band
    // 0.
    cValor->Position.BandIndex = 1;
    auto* cDesc = master->CreateColumn();
    cDesc->DataBinding.FieldName = "DESCRICAO";
    cDesc->Position.ColIndex = 1;
    EXPECT_EQ(cId->ClassName(), "TcxGridDBBandedColumn");
    EXPECT_EQ(master->BandColumns(0), (std::vector<TcxGridColumn*>{cId, cDesc}));
    EXPECT_EQ(master->BandColumns(1), (std::vector<TcxGridColumn*>{cValor}));

    // Invoice 1 gets items at indices 0 and 2, invoice 3 gets index 1, and invoice 2 gets none.
    Exec("CREATE TABLE ORVEX_MAT.ITEM (ID_NOTA NUMBER(10), PRODUTO VARCHAR2(20))");
    Exec("INSERT INTO ORVEX_MAT.ITEM VALUES (1, 'A')");
    Exec("INSERT INTO ORVEX_MAT.ITEM VALUES (3, 'B')");
    Exec("INSERT INTO ORVEX_MAT.ITEM VALUES (1, 'C')");
    TQuery items;
    items.DatabaseName = "Data_Base";
    items.SQL->SetText("SELECT ID_NOTA, PRODUTO FROM ORVEX_MAT.ITEM");
    items.Open();
    TDataSource dsItems;
    dsItems.DataSet = &items;
    auto* detail = new TcxGridDBTableView(form);
    detail->DataController.DataSource = &dsItems;
    // Detail rows are those whose ID_NOTA equals the master row's ID.
    detail->DataController.MasterKeyFieldNames = "ID";
    detail->DataController.DetailKeyFieldNames = "ID_NOTA";
    auto* level = grid->Levels()->Add();
    level->GridView = master;
    level->Add()->GridView = detail;
    EXPECT_EQ(grid->ActiveView(), master);
    EXPECT_EQ(master->DataController.DetailRecordIndices(0, detail), (std::vector<int>{0, 2}));
    EXPECT_EQ(master->DataController.DetailRecordIndices(1, detail), (std::vector<int>{}));
    EXPECT_EQ(master->DataController.DetailRecordIndices(2, detail), (std::vector<int>{1}));

    auto* vg = new TcxDBVerticalGrid(form);
    vg->Parent = form;
    vg->DataController.DataSource = &ds;
    vg->AddCategory("Nota");
    auto* rowDesc = vg->AddEditorRow("Descrição", "DESCRICAO");
    form->Show();
    // Record 2's description shows in the row; editing the row then puts the dataset into edit.
    q.Next();
    EXPECT_EQ(rowDesc->DisplayText(), "Porcas");
    ui::EditRow(vg, rowDesc, "Pinos");
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_EQ(q.FieldByName("DESCRICAO")->AsString, "Pinos");
    EXPECT_EQ(VarToStr(rowDesc->Properties.Value()), "Pinos");
}

}  // namespace

/*
 * Tests QtDesktop by showing model forms as real Qt windows and driving them the way a person
 * would. The fixture makes one shared QApplication and registers the SQLite driver once. For each
 * test it opens a fresh in-memory "Data_Base" holding a three-row NOTA table and then installs a
 * new QtDesktop. Tests reach the Qt side through WindowOf, WidgetOf, TableOf and FooterOf, send
 * synchronous key and mouse events or answer dialogs through OnDialogShown, and then check both
 * the model and the widgets. TearDown frees the form before the desktop, and the desktop before
 * the database.
 */
#include "platform/ui/qt/QtDesktop.h"
#include "platform/print/PrintUi.h"
#include "platform/print/TextPrinter.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteDriver.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UserActions.h"
#include "platform/ui/cxEdits.h"
#include "platform/ui/cxGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// QApplication keeps references to argc and argv, so both are static and outlive it. The
// application is built on the first call, never deleted, and shared by every test.
QApplication& App() {
    static int argc = 1;
    static char name[] = "ui_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs one statement on a throwaway query. The alias matches the TDatabase that SetUp opens, so
// this only works between SetUp and TearDown.
void Exec(const QString& sql) {
    TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL->SetText(sql);
    q.ExecSQL();
}

// Runs the event loop until the condition holds, for at most two seconds.
bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer t;
    t.start();
    // The condition is checked before each pass, so one that already holds returns true without
    // running the loop; each pass waits at most 20 ms for events.
    while (!condition()) {
        if (t.elapsed() > 2000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Keys as a person types them, to the widget that has them.
void Key(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // sendEvent delivers synchronously to this widget whatever has the focus, so the model's
    // reaction has happened when Key returns.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        // Letters map to Qt::Key_A plus their offset from 'A' after upper-casing, and digits to
        // Qt::Key_0 plus their value: 'b' gives Key_A + 1, which is Key_B, with text "b". Any
        // other character gets key 0.
        int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : 0;
        // Characters above 127, such as 'ã', have no key of their own here, so only the event text
        // carries them.
        if (c.unicode() > 127) key = 0;
        Key(w, key, QString(c));
    }
}

// Press and release at a point local to the widget, with the global position derived from it; the
// release reports no button still held.
void MouseClick(QWidget* w, QPoint pos) {
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// A screen as the module builds its own: a tool bar panel, edits, a data
// edit and a check box on the invoices, a grid of the pack with a footer,
// a data grid and two pages.
class TF_Teste : public TForm {
    ORVEX_CLASS(TF_Teste, TForm)
public:
    TQuery* Q_Nota;
    TDataSource* DS_Nota;
    TPanel* Panel_Botoes;
    TButton* B_Confirma;
    TLabel* L_Status;
    TEdit* Edit1;
    TEdit* Edit2;
    TDBEdit* DBEdit1;
    TCheckBox* CheckBox1;
    TPageControl* PageControl1;
    TTabSheet* TS_Dados;
    TTabSheet* TS_Lista;
    TDBGrid* DBGrid1;
    TcxGrid* cxGrid1;
    TcxGridDBTableView* View1;
    TcxGridDBColumn* View1DESCRICAO;
    TcxGridDBColumn* View1VALOR;
    // Trace lines from the form's handlers, compared in order by the tests.
    QStringList log;
    // Edit1's OnChange count; typing three characters must give 3.
    int changes = 0;

    explicit TF_Teste(TComponent* owner) : TForm(owner) {
        SetName("F_Teste");
        Caption = "Teste";
        Width = 640;
        Height = 480;
        // Q_Nota stays closed until OnShow, so widgets bound to it see data only after Show.
        Q_Nota = new TQuery(this);
        Q_Nota->DatabaseName = "Data_Base";
        Q_Nota->SQL->SetText("SELECT ID, DESCRICAO, VALOR FROM ORVEX_MAT.NOTA ORDER BY ID");
        // Gives the query the statement for writing a changed row, which finds the row by its old
        // ID.
        auto* upd = new TUpdateSQL(this);
        upd->ModifySQL->SetText("UPDATE ORVEX_MAT.NOTA SET DESCRICAO = :DESCRICAO, VALOR = :VALOR WHERE ID = :OLD_ID");
        Q_Nota->UpdateObject = upd;
        DS_Nota = new TDataSource(this);
        DS_Nota->DataSet = Q_Nota;
        Panel_Botoes = new TPanel(this);
        Panel_Botoes->SetName("Panel_Botoes");
        Panel_Botoes->Parent = this;
        // The panel takes the top 36 pixels and the page control, aligned to client, fills what is
        // left.
        Panel_Botoes->Align = alTop;
        Panel_Botoes->Height = 36;
        B_Confirma = new TButton(this);
        B_Confirma->SetName("B_Confirma");
        B_Confirma->Parent = Panel_Botoes;
        B_Confirma->Caption = "&Confirma";
        B_Confirma->SetBounds(4, 4, 90, 26);
        B_Confirma->OnClick = [this](TObject*) { B_ConfirmaClick(); };
        L_Status = new TLabel(this);
        L_Status->SetName("L_Status");
        L_Status->Parent = Panel_Botoes;
        L_Status->Caption = "Aguardando";
        L_Status->SetBounds(100, 8, 200, 20);
        PageControl1 = new TPageControl(this);
        PageControl1->SetName("PageControl1");
        PageControl1->Parent = this;
        PageControl1->Align = alClient;
        TS_Dados = new TTabSheet(this);
        TS_Dados->SetName("TS_Dados");
        TS_Dados->Caption = "Dados";
        // Sheets join the page control in this order, so "Dados" is tab 0 and "Lista" is tab 1, as
        // the grid test expects.
        TS_Dados->PageControl = PageControl1;
        TS_Lista = new TTabSheet(this);
        TS_Lista->SetName("TS_Lista");
        TS_Lista->Caption = "Lista";
        TS_Lista->PageControl = PageControl1;
        Edit1 = new TEdit(this);
        Edit1->SetName("Edit1");
        Edit1->Parent = TS_Dados;
        Edit1->SetBounds(8, 8, 120, 21);
        // TabOrder 0 to 3 decides where Tab goes: from Edit1 the focus must reach Edit2.
        Edit1->TabOrder = 0;
        Edit1->OnChange = [this](TObject*) { ++changes; };
        // Logs the text as it stands when the focus leaves, for example "Edit1 exit Ab".
        Edit1->OnExit = [this](TObject*) { log << "Edit1 exit " + Edit1->Text(); };
        Edit2 = new TEdit(this);
        Edit2->SetName("Edit2");
        Edit2->Parent = TS_Dados;
        Edit2->SetBounds(8, 36, 120, 21);
        Edit2->TabOrder = 1;
        DBEdit1 = new TDBEdit(this);
        DBEdit1->SetName("DBEdit1");
        DBEdit1->Parent = TS_Dados;
        DBEdit1->SetBounds(8, 64, 200, 21);
        DBEdit1->TabOrder = 2;
        DBEdit1->DataSource = DS_Nota;
        DBEdit1->DataField = "DESCRICAO";
        CheckBox1 = new TCheckBox(this);
        CheckBox1->SetName("CheckBox1");
        CheckBox1->Parent = TS_Dados;
        CheckBox1->Caption = "Ativo";
        CheckBox1->SetBounds(8, 92, 120, 17);
        CheckBox1->TabOrder = 3;
        CheckBox1->OnClick = [this](TObject*) { log << QStringLiteral("check %1").arg(CheckBox1->Checked()); };
        cxGrid1 = new TcxGrid(this);
        cxGrid1->SetName("cxGrid1");
        cxGrid1->Parent = TS_Dados;
        cxGrid1->SetBounds(8, 120, 400, 150);
        View1 = new TcxGridDBTableView(this);
        View1->SetName("View1");
        View1->DataController.DataSource = DS_Nota;
        // The footer must be shown for FooterOf to return a visible table; editing in the view is
        // off.
        View1->OptionsView.Footer = true;
        View1->OptionsData.Editing = false;
        View1DESCRICAO = View1->CreateDBColumn();
        View1DESCRICAO->Caption = "Descrição";
        View1DESCRICAO->DataBinding.FieldName = "DESCRICAO";
        View1VALOR = View1->CreateDBColumn();
        View1VALOR->Caption = "Valor";
        View1VALOR->DataBinding.FieldName = "VALOR";
        // Sums VALOR in the footer: 10.5 + 20 + 30.25 = 60.75, which the grid test expects to read
        // "60,75" in column 1.
        View1->DataController.Summary.FooterSummaryItems.Add(View1VALOR, skSum, ",0.00");
        View1->OnCustomDrawCell = [](TcxCustomGridTableView*, TCanvas* canvas, TcxGridTableDataCellViewInfo* info, bool&) {
            // Values(1) is the VALOR cell of the record. Only row 3 (30.25) is above 25, so only
            // table row 2 must come out red.
            if (info->GridRecord && VarToFloat(info->GridRecord->Values(1)) > 25) canvas->Brush.Color = clRed;
        };
        cxGrid1->Levels()->Add()->GridView = View1;
        DBGrid1 = new TDBGrid(this);
        DBGrid1->SetName("DBGrid1");
        DBGrid1->Parent = TS_Lista;
        DBGrid1->Align = alClient;
        DBGrid1->DataSource = DS_Nota;
        auto* popup = new TPopupMenu(this);
        // The form's popup menu carries the Ctrl+S short cut; pressing it anywhere on the form
        // sets the status label to "Atalho".
        popup->AddItem("Grava1", "&Grava", "Ctrl+S")->OnClick = [this](TObject*) { L_Status->Caption = "Atalho"; };
        PopupMenu = popup;
        Menu = new TMainMenu(this);
        TMenuItem* arquivo = Menu->AddItem("Arquivo1", "&Arquivo");
        // The main menu has one top item whose F5 entry clears Edit1; Qt shows it as
        // "&Limpar\tF5".
        Menu->AddItem("Limpar1", "&Limpar", "F5", arquivo)->OnClick = [this](TObject*) { Edit1->Text = ""; };
        OnShow = [this](TObject*) {
            // Opening here, then focusing Edit1, means the data edit shows row 1 and Edit1 is the
            // active control right after Show.
            Q_Nota->Open();
            Edit1->SetFocus();
        };
        // Called last, once every component and handler is in place.
        DoCreate();
    }

    void B_ConfirmaClick() {
        int answer = MessageDlg("Confirma a gravação?", mtConfirmation, {mbYes, mbNo});
        // Only mrYes gives "Gravado"; any other answer, including a rejected box, gives
        // "Cancelado".
        L_Status->Caption = answer == mrYes ? "Gravado" : "Cancelado";
        // Disabling, hiding and re-captioning inside the event let the test check that the widgets
        // follow the model once the click is over.
        CheckBox1->Enabled = false;
        Edit2->Visible = false;
        Caption = "Teste gravado";
    }
};

class QtDesktopTest : public ::testing::Test {
protected:
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<QtDesktop> desk;
    TF_Teste* form = nullptr;

    void SetUp() override {
        App();
        static bool registered = false;
        // The driver is registered only once for all tests in the process.
        if (!registered) {
            db::sqlite::RegisterSqliteDriver();
            registered = true;
        }
        database = std::make_unique<TDatabase>();
        database->DatabaseName = "Data_Base";
        // Each test opens a new in-memory database, so the table is recreated and always starts
        // with the same three rows.
        database->Params->Add("SERVER NAME=:memory:");
        database->Open();
        Exec("CREATE TABLE ORVEX_MAT.NOTA (ID NUMBER(10) NOT NULL PRIMARY KEY, DESCRICAO VARCHAR2(40), VALOR NUMBER(15,2))");
        Exec("INSERT INTO ORVEX_MAT.NOTA VALUES (1, 'Parafusos', 10.5)");
        Exec("INSERT INTO ORVEX_MAT.NOTA VALUES (2, 'Porcas', 20)");
        Exec("INSERT INTO ORVEX_MAT.NOTA VALUES (3, 'Arruelas', 30.25)");
        // Cleared so that a test's check of ExceptionLog sees only its own exceptions.
        Application->OnException = nullptr;
        Application->ExceptionLog.clear();
        // Created after the database; its constructor installs it as the desktop for everything
        // that follows.
        desk = std::make_unique<QtDesktop>();
    }
    void TearDown() override {
        // The form is freed while the desktop still exists, so the desktop hears of it. The
        // desktop then goes before the database.
        if (form) form->Free();
        form = nullptr;
        desk.reset();
        database.reset();
    }
    TF_Teste* ShowTeste() {
        form = new TF_Teste(Application);
        form->Show();
        // Lets the Show settle before the test inspects widgets.
        QCoreApplication::processEvents();
        return form;
    }
    template <class W> W* Widget(const TControl* c) {
        // A widget of another kind casts to null. The EXPECT records the failure but still returns
        // null, so callers assert before using it.
        auto* w = dynamic_cast<W*>(desk->WidgetOf(c));
        EXPECT_NE(w, nullptr) << "no widget of the expected kind for " << c->Name().toStdString();
        return w;
    }
};

TEST_F(QtDesktopTest, TypingIntoTheWidgetsRunsTheModelsEvents) {
    TF_Teste* f = ShowTeste();
    ASSERT_NE(desk->WindowOf(f), nullptr);
    EXPECT_EQ(desk->WindowOf(f)->windowTitle(), "Teste");
    EXPECT_EQ(f->ActiveControl(), f->Edit1) << ui::Describe(f->ActiveControl()).toStdString() << " recno " << f->Q_Nota->RecNo();
    auto* edit1 = Widget<QLineEdit>(f->Edit1);
    ASSERT_NE(edit1, nullptr);
    TypeText(edit1, "Abc");
    EXPECT_EQ(f->Edit1->Text(), "Abc");
    // One OnChange per typed character, and the Qt text matches the model's.
    EXPECT_EQ(f->changes, 3);
    EXPECT_EQ(edit1->text(), "Abc");
    Key(edit1, Qt::Key_Backspace);
    EXPECT_EQ(f->Edit1->Text(), "Ab");
    EXPECT_EQ(edit1->text(), "Ab");
    // Tab leaves the edit: its exit handler runs and the focus moves on in tab order.
    Key(edit1, Qt::Key_Tab);
    EXPECT_EQ(f->log, QStringList{"Edit1 exit Ab"});
    EXPECT_EQ(f->ActiveControl(), f->Edit2);

    // A data edit shows the field; typing into it puts the row into edit.
    auto* dbedit = Widget<QLineEdit>(f->DBEdit1);
    ASSERT_NE(dbedit, nullptr);
    EXPECT_EQ(dbedit->text(), "Parafusos");
    EXPECT_EQ(f->Q_Nota->State(), dsBrowse);
    // Entering the edit selects its text, so typing replaces it, as on the original.
    TypeText(dbedit, "Pregos");
    EXPECT_EQ(f->ActiveControl(), f->DBEdit1);
    // Typing into a data edit moves the dataset from browse into edit.
    EXPECT_EQ(f->Q_Nota->State(), dsEdit);
    EXPECT_EQ(f->DBEdit1->Text(), "Pregos");
    Key(dbedit, Qt::Key_End);
    // Typed after End, this is appended, and 'ã' arrives only as event text.
    TypeText(dbedit, "ã");
    EXPECT_EQ(dbedit->text(), "Pregosã");
    Key(dbedit, Qt::Key_Tab);
    // After Tab leaves the data edit, the field holds the typed text.
    EXPECT_EQ(f->Q_Nota->FieldByName("DESCRICAO")->AsString(), "Pregosã");

    // A short cut typed anywhere on the form reaches the form's menus.
    Key(dbedit, Qt::Key_S, {}, Qt::ControlModifier);
    EXPECT_EQ(Widget<QLabel>(f->L_Status)->text(), "Atalho");
    // The form's main menu becomes a menu bar inside its window, with one action for the single
    // top item.
    auto* bar = desk->WindowOf(f)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), "&Arquivo");
    QAction* limpar = bar->actions()[0]->menu()->actions().value(0);
    ASSERT_NE(limpar, nullptr);
    EXPECT_EQ(limpar->text(), "&Limpar\tF5");
    // Triggering the Qt action runs the model item's OnClick, which clears Edit1, and the widget
    // is cleared too.
    limpar->trigger();
    EXPECT_EQ(f->Edit1->Text(), "");
    EXPECT_EQ(edit1->text(), "");

    // Ticking the Qt check box clicks the model's.
    auto* check = Widget<QCheckBox>(f->CheckBox1);
    ASSERT_NE(check, nullptr);
    check->click();
    EXPECT_TRUE(f->CheckBox1->Checked());
    EXPECT_TRUE(check->isChecked());
    // Checked() is true, and arg formats it as 1.
    EXPECT_EQ(f->log.last(), "check 1");
    EXPECT_TRUE(Application->ExceptionLog.isEmpty());
}

TEST_F(QtDesktopTest, ClickingTheButtonAsksThroughAMessageBoxAndTheWidgetsFollowTheModel) {
    TF_Teste* f = ShowTeste();
    QStringList seen;
    // Runs inside the box's modal loop; clicking Yes makes MessageDlg return mrYes.
    desk->OnDialogShown = [&](QDialog& dlg) {
        auto* box = qobject_cast<QMessageBox*>(&dlg);
        ASSERT_NE(box, nullptr);
        seen << box->windowTitle() + "|" + box->text();
        box->button(QMessageBox::Yes)->click();
    };
    auto* button = Widget<QPushButton>(f->B_Confirma);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "&Confirma");
    auto* label = Widget<QLabel>(f->L_Status);
    auto* check = Widget<QCheckBox>(f->CheckBox1);
    auto* edit2 = Widget<QLineEdit>(f->Edit2);
    ASSERT_TRUE(label && check && edit2);
    EXPECT_EQ(label->text(), "Aguardando");
    EXPECT_TRUE(edit2->isVisible());
    button->click();
    // The box title comes from the message type, and MessageLog keeps the same message as
    // "caption: text".
    EXPECT_EQ(seen, QStringList{"Confirm|Confirma a gravação?"});
    EXPECT_EQ(f->L_Status->Caption(), "Gravado");
    EXPECT_EQ(label->text(), "Gravado");
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(edit2->isVisible());
    EXPECT_EQ(desk->WindowOf(f)->windowTitle(), "Teste gravado");
    EXPECT_EQ(desk->MessageLog, QStringList{"Confirm: Confirma a gravação?"});

    // The other answer, through the box's escape key.
    desk->OnDialogShown = [&](QDialog& dlg) { dlg.reject(); };
    // A rejected box is not mrYes, so the handler takes the "Cancelado" branch.
    button->click();
    EXPECT_EQ(label->text(), "Cancelado");
}

TEST_F(QtDesktopTest, GridsShowTheRowsFooterAndColoursAndPickingARowMovesTheDataset) {
    TF_Teste* f = ShowTeste();
    QTableWidget* table = desk->TableOf(f->cxGrid1);
    ASSERT_NE(table, nullptr);
    // One table row per dataset row and one column per view column.
    ASSERT_EQ(table->rowCount(), 3);
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Descrição");
    EXPECT_EQ(table->item(1, 0)->text(), "Porcas");
    // The cell text must equal the view's own CellText, so the formatting comes from the model.
    EXPECT_EQ(table->item(2, 1)->text(), f->View1->CellText(2, f->View1VALOR));
    EXPECT_EQ(table->item(2, 0)->background().color(), QColor(255, 0, 0));
    EXPECT_NE(table->item(0, 0)->background().color(), QColor(255, 0, 0));
    QTableWidget* footer = desk->FooterOf(f->cxGrid1);
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->item(0, 1)->text(), "60,75");
    EXPECT_EQ(table->currentRow(), 0);

    // A click on the third row: the grid takes the focus and the dataset moves.
    QRect cell = table->visualItemRect(table->item(2, 0));
    MouseClick(table->viewport(), cell.center());
    // RecNo counts from 1: table row 2 is record 3.
    EXPECT_EQ(f->Q_Nota->RecNo(), 3);
    EXPECT_EQ(f->ActiveControl(), f->cxGrid1);
    auto* dbedit = Widget<QLineEdit>(f->DBEdit1);
    EXPECT_EQ(dbedit->text(), "Arruelas");
    // The model moving the dataset moves the grids' current row.
    f->Q_Nota->First();
    // The dataset was moved outside a dispatched event, so Sync is called to update the widgets.
    desk->Sync();
    EXPECT_EQ(table->currentRow(), 0);

    // The second page holds the data grid; a click on its tab selects it in the model.
    auto* tabs = Widget<QTabWidget>(f->PageControl1);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Lista");
    QTabBar* bar = tabs->tabBar();
    MouseClick(bar, bar->tabRect(1).center());
    // Waits because the tab change may need further passes of the event loop; both the model's
    // page and the widget's index must agree.
    EXPECT_TRUE(WaitFor([&] { return f->PageControl1->ActivePage() == f->TS_Lista && tabs->currentIndex() == 1; }))
        << bar->tabRect(1).center().x() << " " << tabs->currentIndex() << " " << ui::Describe(f->PageControl1->ActivePage()).toStdString();
    QTableWidget* grid = desk->TableOf(f->DBGrid1);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 3);
    // The data grid declares no columns, so it shows all three fields ID, DESCRICAO and VALOR, and
    // DESCRICAO is column 1.
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->item(0, 1)->text(), "Parafusos");
    // Arrow down in the data grid goes to the model, which moves the dataset.
    grid->setFocus();
    // The click puts the data grid on row 0 first, so Down moves the dataset from record 1 to
    // record 2.
    MouseClick(grid->viewport(), grid->visualItemRect(grid->item(0, 0)).center());
    Key(grid, Qt::Key_Down);
    EXPECT_EQ(f->Q_Nota->RecNo(), 2);
    EXPECT_EQ(grid->currentRow(), 1);
}

TEST_F(QtDesktopTest, ControlGridCheckBoxColumnLookupEditorBeepAndSyncRightAfterEachEvent) {
    TQuery q;
    q.DatabaseName = "Data_Base";
    // MARCA is '1' only for ID 2, giving one ticked row for the check-box column.
    q.SQL->SetText("SELECT ID, DESCRICAO, CASE WHEN ID = 2 THEN '1' ELSE '0' END MARCA FROM ORVEX_MAT.NOTA ORDER BY ID");
    q.CachedUpdates = true;
    TDataSource ds;
    ds.DataSet = &q;
    q.Open();
    TQuery lq;
    lq.DatabaseName = "Data_Base";
    lq.SQL->SetText("SELECT ID, DESCRICAO FROM ORVEX_MAT.NOTA ORDER BY ID");
    // A second query on the same table feeds the lookup editor's list.
    lq.Open();
    TDataSource lds;
    lds.DataSet = &lq;

    auto* f = new TForm(Application);
    f->SetName("F_Extra");
    f->Width = 500;
    f->Height = 420;
    auto* cg = new TDBCtrlGrid(f);
    cg->Parent = f;
    cg->Align = alTop;
    cg->Height = 160;
    cg->DataSource = &ds;
    auto* e = new TDBEdit(f);
    e->SetName("DBEdit1");
    e->Parent = cg;
    e->DataSource = &ds;
    e->DataField = "DESCRICAO";
    e->SetBounds(4, 4, 120, 21);
    auto* grid = new TDBGrid(f);
    grid->Parent = f;
    grid->Align = alClient;
    grid->DataSource = &ds;
    // Declared columns: MARCA comes first as a check box and DESCRICAO second, so the boxes are in
    // column 0.
    TColumn* marca = grid->Columns.Add();
    marca->FieldName = "MARCA";
    marca->CheckBox = true;
    grid->Columns.Add()->FieldName = "DESCRICAO";
    auto* look = new TcxLookupComboBox(f);
    look->Parent = f;
    look->Align = alBottom;
    look->Properties().ListSource = &lds;
    look->Properties().KeyFieldNames = "ID";
    look->Properties().ListFieldNames = "DESCRICAO";
    auto* label = new TLabel(f);
    label->Parent = f;
    label->Align = alBottom;
    f->Show();
    QCoreApplication::processEvents();

    // Each row's panel is a line; a click on one moves the dataset and the template follows.
    QTableWidget* panels = desk->TableOf(cg);
    ASSERT_NE(panels, nullptr);
    ASSERT_EQ(panels->rowCount(), 3);
    EXPECT_EQ(panels->item(1, 0)->text(), "Porcas");
    MouseClick(panels->viewport(), panels->visualItemRect(panels->item(2, 0)).center());
    // The panel for table row 2 is record 3, and the template edit inside the control grid shows
    // that row's description.
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_EQ(Widget<QLineEdit>(e)->text(), "Arruelas");

    QTableWidget* t = desk->TableOf(grid);
    ASSERT_NE(t, nullptr);
    // Row 1 is ID 2, the only one whose MARCA is '1'.
    EXPECT_EQ(t->item(1, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(t->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(t->item(0, 0)->text().isEmpty());
    t->item(0, 0)->setCheckState(Qt::Checked);  // what a click on the box does
    // Ticking row 0 moves the dataset back from record 3 to record 1 and writes "1" into that
    // row's MARCA.
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(q.FieldByName("MARCA")->AsString, "1");

    auto* combo = Widget<QComboBox>(look);
    ASSERT_NE(combo, nullptr);
    // The list comes from lds, and nothing is selected because the lookup has no value yet.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1), "Porcas");
    EXPECT_EQ(combo->currentIndex(), -1);
    // Choosing item 1 sets the key field of that list row, ID 2, as the value.
    emit combo->activated(1);
    EXPECT_EQ(look->EditValue().toInt(), 2);

    // A model event shows at once, without waiting for the safety timer.
    Dispatch(f, [&] { label->Caption = "depois"; });
    EXPECT_EQ(Widget<QLabel>(label)->text(), "depois");
    Dispatch(f, [] { Beep(); });
    // The desktop counts each beep.
    EXPECT_EQ(desk->Beeps, 1);
    f->Free();
}

// A small dialog shown modally from a button of the main form.
class TF_Pergunta : public TForm {
    ORVEX_CLASS(TF_Pergunta, TForm)
public:
    TButton* B_Ok;
    TEdit* E_Nome;
    explicit TF_Pergunta(TComponent* owner) : TForm(owner) {
        SetName("F_Pergunta");
        Caption = "Pergunta";
        Width = 300;
        Height = 120;
        E_Nome = new TEdit(this);
        E_Nome->SetName("E_Nome");
        E_Nome->Parent = this;
        E_Nome->SetBounds(8, 8, 200, 21);
        B_Ok = new TButton(this);
        B_Ok->SetName("B_Ok");
        B_Ok->Parent = this;
        B_Ok->Caption = "OK";
        // ModalResult and Default together make Enter in the edit click OK, which ends ShowModal
        // with mrOk.
        B_Ok->ModalResult = mrOk;
        B_Ok->Default = true;
        B_Ok->SetBounds(8, 40, 75, 25);
        DoCreate();
    }
};

TEST_F(QtDesktopTest, AModalFormRunsItsOwnLoopUntilItsButtonEndsIt) {
    TF_Teste* f = ShowTeste();
    // Owned by the main form, so it is freed with it.
    auto* dlg = new TF_Pergunta(f);
    int result = -1;
    QString typed;
    f->B_Confirma->OnClick = [&](TObject*) {
        result = dlg->ShowModal();
        typed = dlg->E_Nome->Text();
    };
    bool sawWindow = false;
    // Inside the modal loop: type a name and press Enter, which clicks the default button.
    QTimer::singleShot(0, [&] {
        QWidget* win = desk->WindowOf(dlg);
        sawWindow = win && win->isVisible() && win->windowModality() == Qt::ApplicationModal;
        auto* e = dynamic_cast<QLineEdit*>(desk->WidgetOf(dlg->E_Nome));
        if (!e) return;
        TypeText(e, "Ana");
        Key(e, Qt::Key_Return, "\r");
    });
    // Returns only after the modal loop has ended.
    Widget<QPushButton>(f->B_Confirma)->click();
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(typed, "Ana");
    EXPECT_FALSE(desk->WindowOf(dlg)->isVisible());
    // When the modal form ends, the active form goes back to the main one.
    EXPECT_EQ(Screen->ActiveForm(), f);
}

TEST_F(QtDesktopTest, TimersRunOnQtsClockAndTheFormRendersToAnImage) {
    TF_Teste* f = ShowTeste();
    auto* timer = new TTimer(f);
    timer->Interval = 10;
    int fired = 0;
    timer->OnTimer = [&](TObject*) {
        // The timer disables itself on its second firing and shows the change on the label.
        if (++fired == 2) {
            timer->Enabled = false;
            f->L_Status->Caption = "Relógio";
        }
    };
    timer->Enabled = false;
    timer->Enabled = true;
    qint64 start = desk->ClockMs();
    EXPECT_TRUE(WaitFor([&] { return fired == 2; }));
    // Two firings at a 10 ms interval must take at least one interval on the desktop clock.
    EXPECT_GE(desk->ClockMs() - start, 10);
    EXPECT_EQ(Widget<QLabel>(f->L_Status)->text(), "Relógio");
    QCoreApplication::processEvents();
    // One more pass of events must not fire the timer again.
    EXPECT_EQ(fired, 2);  // disabled: it fires no more

    // Renders the window to an image. Sampling every third pixel and finding more than three
    // colours shows that more than a flat background was drawn.
    QImage image = desk->WindowOf(f)->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 600);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 3u);
    QTemporaryDir dir;
    ASSERT_TRUE(image.save(dir.filePath("teste.png")));
}

TEST_F(QtDesktopTest, ClosingTheWindowClosesTheModelsFormAndFreedFormsLoseTheirWindow) {
    TF_Teste* f = ShowTeste();
    int lastClosed = 0;
    desk->OnLastWindowClosed = [&] { ++lastClosed; };
    bool asked = false;
    f->OnCloseQuery = [&](TObject*, bool& can) {
        // Refuses the first close and accepts every later one.
        can = asked;
        asked = true;
    };
    QWidget* win = desk->WindowOf(f);
    win->close();
    EXPECT_TRUE(f->Visible());  // refused the first time
    EXPECT_TRUE(win->isVisible());
    win->close();
    EXPECT_FALSE(f->Visible());
    EXPECT_FALSE(win->isVisible());
    // The hook runs once, when the only visible form window goes away.
    EXPECT_EQ(lastClosed, 1);
    f->Free();
    // Cleared so that TearDown does not free the form a second time.
    form = nullptr;
    // The freed form's pointer is used only to look up a window, and none remains.
    EXPECT_EQ(desk->WindowOf(f), nullptr);
    QCoreApplication::processEvents();
}

TEST_F(QtDesktopTest, InputFileAndPreviewDialogsAreRealDialogsAndUnattendedAnswersTakeTheDefault) {
    QStringList kinds;
    desk->OnDialogShown = [&](QDialog& dlg) {
        if (auto* in = qobject_cast<QInputDialog*>(&dlg)) {
            kinds << "input " + in->windowTitle() + " " + in->labelText() + " " + in->textValue();
            in->setTextValue("42");
            in->accept();
        } else if (qobject_cast<QFileDialog*>(&dlg)) {
            kinds << "file " + dlg.windowTitle();
            dlg.reject();
        } else if (auto* b = dlg.findChild<QPushButton*>("Imprimir")) {
            auto* text = dlg.findChild<QPlainTextEdit*>();
            kinds << "preview " + (text ? text->toPlainText().section('\n', 0, 0) : QString());
            b->click();
        }
    };
    QString value = "7";
    EXPECT_TRUE(InputQuery("Quantidade", "Informe a quantidade:", value));
    EXPECT_EQ(value, "42");
    TOpenDialog open;
    open.Title = "Abrir XML";
    open.Filter = "Arquivos XML (*.xml)|*.xml|Todos|*.*";
    EXPECT_FALSE(open.Execute());
    TRDprint printer;
    TextDocument doc;
    // The test expects the preview's first text line to read "NF".
    doc.Pages.emplace_back(3, 20);
    doc.Pages[0].Cell(1, 1).ch = 'N';
    doc.Pages[0].Cell(1, 2).ch = 'F';
    EXPECT_TRUE(CurrentPrintUi().PreviewText(printer, doc));
    EXPECT_EQ(kinds, (QStringList{"input Quantidade Informe a quantidade: 7", "file Abrir XML", "preview NF"}));

    // Unattended: nothing waits; a question takes its default button.
    desk->Unattended = true;
    kinds.clear();
    // With the second button as default, Yes/No answers No.
    EXPECT_EQ(Application->MessageBox("Excluir?", "Atenção", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageDlg("Continuar?", mtConfirmation, {mbYes, mbNo}), mrYes);
    // Unattended input is cancelled, so InputQuery returns false and leaves value as it was.
    EXPECT_FALSE(InputQuery("Quantidade", "Informe a quantidade:", value));
    EXPECT_TRUE(CurrentPrintUi().PreviewText(printer, doc));
    // Nothing reached the hook: no dialog waited for an answer.
    EXPECT_TRUE(kinds.isEmpty());
    // Both messages are logged with their captions; the cancelled input adds no entry.
    EXPECT_EQ(desk->MessageLog, (QStringList{"Atenção: Excluir?", "Confirm: Continuar?"}));
}

}  // namespace

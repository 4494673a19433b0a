/*
 * Tests the list form through a subclass whose query wraps a parameterized subquery, carries both
 * markers, and has a grid whose title clicks reach CliqueTitulo. The checks cover button states
 * against rights and row count, filter criteria reaching the query as values and being kept
 * between dialog openings, and title clicks replacing the ordering. They also cover a detail form
 * deleting without a question, and how the numeric edit filters keys, formats and enforces its
 * range.
 */
#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid5.h"
#include "framework/FormsTestSupport.h"
#include "framework/NumEdit.h"
#include "platform/ui/UserActions.h"

namespace {

class TF_Modalidade5 : public TF_EntryGrid5 {
    ORVEX_CLASS(TF_Modalidade5, TF_EntryGrid5)
public:
    // The SQL, parameter and delete statement are filled in before DoCreate, so the create handler
    // runs with the statement in place.
    explicit TF_Modalidade5(TComponent* owner) : TF_EntryGrid5(owner) {
        MainTable->SQL->Add("SELECT * FROM (SELECT ID_MODALIDADE_TRANSPORTE, CODIGO, DESCRICAO");
        MainTable->SQL->Add("  FROM ORVEX_MAT.MODALIDADE_TRANSPORTE");
        MainTable->SQL->Add(" WHERE UTILIZA_PLACA = :placa)");
        // The WHERE marker sits just above the ORDER BY marker, so OrdenaPorTitulo5 cuts below it
        // and keeps it.
        MainTable->SQL->Add("/* Clausula WHERE */");
        MainTable->SQL->Add("/* Clausula ORDER BY */");
        MainTable->ParamByName("placa")->AsInteger = 0;
        UPD_MainTable->DeleteSQL->Add(
            "DELETE FROM ORVEX_MAT.MODALIDADE_TRANSPORTE WHERE ID_MODALIDADE_TRANSPORTE = :OLD_ID_MODALIDADE_TRANSPORTE");
        DBGrid1 = new TDBGrid(this);
        DBGrid1->Parent = this;
        DBGrid1->DataSource = DS_MainTable;
        DBGrid1->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
        DoCreate();
    }
    TDBGrid* DBGrid1;
};

using Lista5Test = FormsTest;

// The first form sees existing rows and the second sees an emptied table. With the same rights,
// Altera and Imprime1 are disabled only the second time, while Novo stays enabled.
TEST_F(Lista5Test, ButtonsFollowRightsAndContents) {
    Direitos(0, 0, 1);
    auto* l = new TF_Modalidade5(Application);
    l->Show();
    EXPECT_TRUE(l->B_Altera->Enabled());
    EXPECT_TRUE(l->B_Print->Enabled());
    EXPECT_FALSE(l->B_Exclui->Enabled());
    EXPECT_EQ(l->B_Altera->Caption(), "&Altera");
    l->Free();
    erptest::Exec(erp.Conn(), "DELETE FROM ORVEX_MAT.MODALIDADE_TRANSPORTE");
    l = new TF_Modalidade5(Application);
    l->Show();
    EXPECT_TRUE(l->B_Novo->Enabled());
    EXPECT_FALSE(l->B_Altera->Enabled());
    EXPECT_FALSE(l->Imprime1->Enabled);
    l->Free();
}

TEST_F(Lista5Test, CriteriaAreBoundAndRemembered) {
    auto* l = new TF_Modalidade5(Application);
    l->Show();
    desk.OnModal<TF_FiltroGlobal2>([&](TF_FiltroGlobal2& f) {
        f.Q_Criterio->Append();
        // A new criterion row starts on the first field, ID_MODALIDADE_TRANSPORTE.
        EXPECT_EQ(f.Q_Criterio->FieldByName("CAMPO")->AsString(), "ID_MODALIDADE_TRANSPORTE");
        f.Q_Criterio->FieldByName("CAMPO")->AsString = "CODIGO";
        f.Q_Criterio->FieldByName("OPERADOR")->AsString = "DENTRO";
        // The value holds quotes and an OR. The checks below expect exactly one row and no trace
        // of the value in MainTable's SQL, so it must reach the server as data: the ROD element
        // matches and the rest matches nothing.
        f.Q_Criterio->FieldByName("VALOR1")->AsString = "ROD, FER') OR ('1'='1";
        f.Q_Criterio->Post();
        ui::Click(f.B_OK);
    });
    ui::Click(l->B_Filtro);
    EXPECT_EQ(l->MainTable->RecordCount(), 1);  // only ROD: the odd element is a value, not SQL
    EXPECT_FALSE(l->MainTable->SQL->Text().contains("ROD"));
    // The applied criterion has been copied back into the form's own criteria table.
    EXPECT_EQ(l->Q_Criterio_Filtro2->RecordCount(), 1);

    desk.OnModal<TF_FiltroGlobal2>([&](TF_FiltroGlobal2& f) {
        EXPECT_EQ(f.Q_Criterio->RecordCount(), 1);
        // The control grid shows 8 panel rows even though it holds one criterion.
        EXPECT_EQ(f.DBCtrlGrid1->RowCount(), 8);
        EXPECT_EQ(f.DBCtrlGrid1->PanelText(0, f.DBComboBox2), "DENTRO");
        // The user edits the criterion in its panel of the control grid.
        ui::PickRow(f.DBCtrlGrid1, 0);
        EXPECT_EQ(f.DBCtrlGrid1->PanelIndex(), 0);
        ui::Retype(f.DBEdit1, "ROD,FER");
        ui::Click(f.B_OK);
    });
    ui::Click(l->B_Filtro);
    // With the list retyped, both ROD and FER match, giving 2 rows.
    EXPECT_EQ(l->MainTable->RecordCount(), 2);

    desk.OnModal<TF_FiltroGlobal2>([&](TF_FiltroGlobal2& f) {
        // Deleting inside the dialog and then cancelling must leave the saved criterion and the
        // filtered rows untouched.
        f.Q_Criterio->Delete();
        ui::Click(f.B_Cancela);
    });
    ui::Click(l->B_Filtro);
    EXPECT_EQ(l->Q_Criterio_Filtro2->RecordCount(), 1);
    EXPECT_EQ(l->MainTable->RecordCount(), 2);

    // Title clicks replace the ordering without growing the statement.
    ui::ClickTitle(l->DBGrid1, 2);
    const int linhas = l->MainTable->SQL->Count();
    ui::ClickTitle(l->DBGrid1, 2);
    EXPECT_EQ(l->MainTable->SQL->Count(), linhas);
    l->MainTable->First();
    EXPECT_EQ(l->MainTable->FieldByName("CODIGO")->AsString(), "FER");
    EXPECT_EQ(l->MainTable->SQL->Text().count("ORDER BY \"DESCRICAO\""), 1);
    EXPECT_FALSE(l->MainTable->SQL->Text().contains("\" DESC"));
    l->Free();
}

TEST_F(Lista5Test, DeleteWithoutQuestionUsesTheGivenAnswer) {
    auto* l = new TF_Modalidade5(Application);
    l->Show();
    auto* d = new TF_DetailGrid5(Application);
    d->DoCreate();
    TDataSet* t = l->MainTable;
    // With false and a given answer, mrNo keeps all 3 rows and mrYes deletes the current one. No
    // message appears in either case.
    d->ExcluiRegistro(t, false, mrNo);
    EXPECT_EQ(Descricoes().size(), 3);
    d->ExcluiRegistro(t, false, mrYes);
    EXPECT_EQ(Descricoes().size(), 2);
    EXPECT_TRUE(desk.Messages().empty());
    d->Free();
    l->Free();
}

TEST_F(FormsTest, NumEditFiltersKeysAndFormats) {
    auto* f = new TForm(Application);
    auto* n = new TNumEdit(f);
    n->Parent = f;
    auto* outro = new TEdit(f);
    outro->Parent = f;
    outro->TabStop = true;
    f->Show();
    n->Value = 1.23;
    ui::Focus(n);
    n->SelStart = 4;
    n->SelLength = 0;
    // The caret is after "1,23", where a third decimal would go, so the key is refused with a
    // beep.
    ui::Type(n, "4");  // no room for a third decimal
    EXPECT_EQ(n->Text(), "1,23");
    EXPECT_EQ(desk.Beeps, 1);
    n->SelStart = 2;
    n->SelLength = 0;
    // The digit goes in just after the comma and the text keeps two decimals, so 1,23 becomes
    // 1,42.
    ui::Type(n, "4");
    EXPECT_EQ(n->Text(), "1,42");
    n->Value = 12.5;
    n->SelStart = 1;
    n->SelLength = 0;
    // A dot typed in the integer part of 12,50 moves the caret past the comma, to position 3.
    ui::Type(n, ".");
    EXPECT_EQ(n->SelStart(), 3);
    n->Value = 12;
    n->SelStart = 0;
    n->SelLength = 0;
    // A minus at position 0 toggles the sign: the first press gives -12,00 and the second removes
    // the sign.
    ui::Type(n, "-");
    EXPECT_EQ(n->Text(), "-12,00");
    ui::Type(n, "-");
    EXPECT_EQ(n->Text(), "12,00");
    // Non-digits are dropped when Value is read, so a1b2 reads as 12.
    n->Text = "a1b2";
    EXPECT_DOUBLE_EQ(n->Value(), 12);
    n->Value = 98765.4;
    EXPECT_EQ(n->DisplayText(), "98.765,40");
    n->Decimals = 0;
    n->SelStart = 1;
    n->SelLength = 0;
    // With 0 decimals a comma is refused with a beep. The edit's own counter and the desktop's
    // both reach 2.
    ui::Type(n, ",");
    EXPECT_EQ(n->Text(), "98765");
    EXPECT_EQ(desk.Beeps, 2);
    EXPECT_EQ(n->Beeps, 2);

    // Leaving with a value outside MinValue..MaxValue calls OnOutOfRange and keeps focus on the
    // edit. Without a handler it beeps instead. Once the value is 5, focus moves on.
    int fora = 0;
    n->MinValue = 1;
    n->MaxValue = 10;
    n->OnOutOfRange = [&](TObject*) { ++fora; };
    n->Value = 11;
    ui::Focus(n);
    ui::Focus(outro);
    EXPECT_EQ(fora, 1);
    EXPECT_EQ(f->ActiveControl(), n);
    n->OnOutOfRange = nullptr;  // without a handler the exit beeps
    ui::Focus(n);
    ui::Focus(outro);
    EXPECT_EQ(desk.Beeps, 3);
    EXPECT_EQ(f->ActiveControl(), n);
    n->Value = 5;
    ui::Focus(outro);
    EXPECT_EQ(f->ActiveControl(), outro);
    f->Free();
}

}  // namespace

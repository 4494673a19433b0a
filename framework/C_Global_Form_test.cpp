/*
 * Tests the Enter and Esc handling of the classic and newer single-form bases on a form holding an
 * edit, a memo, a data grid and a second edit. EnterRules moves through the grid's columns and
 * from control to control with Enter, then checks whether the memo keeps Enter for itself. The Esc
 * test checks that the form closes through B_Sair with the Cancel result and that each family has
 * its own captions.
 */
#include "framework/C_Form.h"
#include "framework/C_Form5.h"
#include "framework/FormsTestSupport.h"
#include "platform/ui/UserActions.h"

namespace {

template <class Base> class TF_Teclas : public Base {
public:
    explicit TF_Teclas(TComponent* owner) : Base(owner) {
        Q = new TQuery(this);
        Q->DatabaseName = "Data_Base";
        // The grid shows these three fields, so its column indices run from 0 to 2, which is the
        // range the wrap-around check relies on.
        Q->SQL->Add("SELECT ID_MODALIDADE_TRANSPORTE, CODIGO, DESCRICAO FROM ORVEX_MAT.MODALIDADE_TRANSPORTE");
        DS = new TDataSource(this);
        DS->DataSet = Q;
        Edit1 = new TEdit(this);
        Edit1->SetName("Edit1");
        Edit1->Parent = this;
        Edit1->TabStop = true;
        Memo1 = new TMemo(this);
        Memo1->SetName("Memo1");
        Memo1->Parent = this;
        Memo1->TabStop = true;
        Grid = new TDBGrid(this);
        Grid->SetName("DBGrid1");
        Grid->Parent = this;
        Grid->TabStop = true;
        Grid->DataSource = DS;
        Edit2 = new TEdit(this);
        Edit2->SetName("Edit2");
        Edit2->Parent = this;
        Edit2->TabStop = true;
        // DoCreate runs here, once the query and every control exist.
        this->DoCreate();
    }
    TQuery* Q;
    TDataSource* DS;
    TEdit* Edit1;
    TMemo* Memo1;
    TDBGrid* Grid;
    TEdit* Edit2;
};

class TF_Teclas2 : public TF_Teclas<TF_Single_Form> {
    ORVEX_CLASS(TF_Teclas2, TF_Single_Form)
public:
    using TF_Teclas<TF_Single_Form>::TF_Teclas;
};
class TF_Teclas5 : public TF_Teclas<TF_Single_Form5> {
    ORVEX_CLASS(TF_Teclas5, TF_Single_Form5)
public:
    using TF_Teclas<TF_Single_Form5>::TF_Teclas;
};

using BaseFormsTest = FormsTest;

template <class F> void EnterRules(bool memoKeepsEnter) {
    F* f = new F(Application);
    f->Q->Open();
    f->Show();
    ui::Focus(f->Grid);
    // This starts at column 1 of three. One Enter goes to column 2, and the next wraps to column 0
    // while the grid keeps the focus.
    f->Grid->SelectedIndex = 1;
    ui::PressKey(f, VK_RETURN);
    EXPECT_EQ(f->Grid->SelectedIndex(), 2);
    ui::PressKey(f, VK_RETURN);
    EXPECT_EQ(f->Grid->SelectedIndex(), 0);  // from the last column back to the first
    EXPECT_EQ(f->ActiveControl(), f->Grid);

    ui::Focus(f->Edit1);
    ui::PressKey(f, VK_RETURN);
    EXPECT_EQ(f->ActiveControl(), f->Memo1);
    // This types a, then Enter, then b. A memo that keeps Enter ends with two lines. Otherwise
    // Enter moves the focus on to the grid, b goes there, and the memo holds only a.
    ui::Type(f->Memo1, "a\rb");
    if (memoKeepsEnter) {
        EXPECT_EQ(f->Memo1->Lines.Count(), 2);
        EXPECT_EQ(f->ActiveControl(), f->Memo1);
    } else {
        EXPECT_EQ(f->Memo1->Text(), "a");
        EXPECT_EQ(f->ActiveControl(), f->Grid);
    }
    f->Free();
}

TEST_F(BaseFormsTest, EnterMovesColumnsAndControls) {
    // The classic single form does not leave Enter to memos, and the newer one does.
    EnterRules<TF_Teclas2>(false);
    EnterRules<TF_Teclas5>(true);
}

TEST_F(BaseFormsTest, EscClosesASingleFormThroughSair) {
    auto* f = new TF_Teclas2(Application);
    int sair = 0;
    // This wraps the exit handler so each call is counted while it still closes the form through
    // B_SairClick.
    f->B_Sair->OnClick = [&](TObject* s) {
        ++sair;
        f->B_SairClick(s);
    };
    // This runs while the form is shown modally. Esc pressed inside an edit must reach B_Sair
    // exactly once and end the modal loop with mrCancel.
    desk.OnModal<TF_Teclas2>([&](TF_Teclas2& form) {
        ui::Focus(form.Edit1);
        ui::PressKey(&form, VK_ESCAPE);
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(sair, 1);
    EXPECT_EQ(f->B_Sair->Hint, "Cerra la pantalla");
    EXPECT_EQ(f->Sair1->Caption, "&Salir");
    f->Free();
    auto* f5 = new TF_Teclas5(Application);
    // The newer form closes through the Esc shortcut. Its menu caption differs from the classic
    // one, "&Sair" against "&Salir".
    desk.OnModal<TF_Teclas5>([&](TF_Teclas5& form) { ui::PressShortCut(&form, "Esc"); });
    EXPECT_EQ(f5->ShowModal(), mrCancel);
    EXPECT_EQ(f5->Sair1->Caption, "&Sair");
    f5->Free();
}

}  // namespace

/*
 * Drives a sample dialog and the standard controls through a scripted desktop instead of a real
 * window system. Each fixture creates one TF_Dialogo owned by Application. A test registers a
 * script with desk.OnModal, and ShowModal runs that script in place of the user, returning
 * whatever ModalResult the script left. Scripts act through the ui helpers (Type, Click,
 * PressShortCut and others), which reach the controls through their key, focus and click handling,
 * while the desktop records shows, messages, beeps and cursor changes for the assertions.
 * Questions and file dialogs take answers queued beforehand, and anything the script did not
 * expect raises EDesktopFailure.
 */
#include "platform/ui/Desktop.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UserActions.h"
#include "platform/ui/testing/ScriptedDesktop.h"
#include <gtest/gtest.h>

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A dialog built the way screens build theirs: components in the
// constructor, handlers bound to member functions.
class TF_Dialogo : public TForm {
    ORVEX_CLASS(TF_Dialogo, TForm)
public:
    // Pointers to components created with the form as owner, kept public so scripts and assertions
    // reach them directly.
    TPanel* Panel_ToolBar;
    TSpeedButton* B_Grava;
    TSpeedButton* B_Sair;
    TEdit* Edit1;
    TEdit* Edit2;
    TMemo* Memo1;
    TButton* BtnOk;
    TPopupMenu* PopupMenu1;
    TMenuItem* Grava1;
    TMenuItem* Sair1;
    // Handlers append to this in the order they run, so tests check the exact event sequence.
    QStringList log;

    // Creation order matters: Panel_ToolBar is created first, so Components(0) is the panel, and
    // Edit1 is the first focusable control, so it gets the focus when the form is shown.
    explicit TF_Dialogo(TComponent* owner) : TForm(owner) {
        SetName("F_Dialogo");
        Caption = "Diálogo";
        KeyPreview = true;
        Panel_ToolBar = new TPanel(this);
        Panel_ToolBar->SetName("Panel_ToolBar");
        Panel_ToolBar->Parent = this;
        Panel_ToolBar->Align = alTop;
        B_Grava = new TSpeedButton(this);
        B_Grava->SetName("B_Grava");
        B_Grava->Parent = Panel_ToolBar;
        B_Grava->Caption = "&Grava";
        // The button, the popup item and the Ctrl+S short cut all end up in B_GravaClick, so a
        // test can count saves through any of them.
        B_Grava->OnClick = [this](TObject*) { B_GravaClick(); };
        B_Sair = new TSpeedButton(this);
        B_Sair->SetName("B_Sair");
        B_Sair->Parent = Panel_ToolBar;
        B_Sair->OnClick = [this](TObject*) { Close(); };
        Edit1 = new TEdit(this);
        Edit1->SetName("Edit1");
        Edit1->Parent = this;
        Edit1->OnEnter = [this](TObject*) { log << "enter Edit1"; };
        // The exit entry carries the text, which shows the typed value is already stored when
        // focus leaves.
        Edit1->OnExit = [this](TObject*) { log << "exit Edit1:" + Edit1->Text(); };
        Edit2 = new TEdit(this);
        Edit2->SetName("Edit2");
        Edit2->Parent = this;
        Edit2->OnEnter = [this](TObject*) { log << "enter Edit2"; };
        Edit2->OnExit = [this](TObject*) { log << "exit Edit2"; };
        Memo1 = new TMemo(this);
        Memo1->SetName("Memo1");
        Memo1->Parent = this;
        BtnOk = new TButton(this);
        BtnOk->SetName("BtnOk");
        BtnOk->Parent = this;
        // Clicking this button copies mrOk into the form's ModalResult (TButton::Click), which
        // ends ShowModal.
        BtnOk->ModalResult = mrOk;
        PopupMenu1 = new TPopupMenu(this);
        PopupMenu1->SetName("PopupMenu1");
        // AddItem gives the item the menu's owner, which is the form here, so FindComponent on the
        // form finds it.
        Grava1 = PopupMenu1->AddItem("Grava1", "&Grava", "Ctrl+S");
        // The item clicks the button rather than calling the handler, so a disabled button or a
        // swapped OnClick applies to the menu and the key alike.
        Grava1->OnClick = [this](TObject*) { B_Grava->Click(); };
        Sair1 = PopupMenu1->AddItem("Sair1", "&Sair", "Esc");
        Sair1->OnClick = [this](TObject*) { B_Sair->Click(); };
        PopupMenu = PopupMenu1;
        // With KeyPreview set, the form's OnKeyPress sees each character before the focused
        // control, which lets FormKeyPress swallow Enter.
        OnKeyPress = [this](TObject*, QChar& key) { FormKeyPress(key); };
        OnShow = [this](TObject*) { log << "show"; };
        OnClose = [this](TObject*, TCloseAction&) { log << "close"; };
        // Called last, once every component and handler exists.
        DoCreate();
    }

    // Defaults to a no-op so B_GravaClick can always call it; tests replace it to count saves,
    // raise errors or open nested forms.
    std::function<void()> onGrava = [] {};
    void B_GravaClick() {
        log << "grava";
        onGrava();
    }
    // Enter moves to the next control, except in a memo.
    void FormKeyPress(QChar& key) {
        // Character 13 is Enter. Setting the key to 0 stops the edit from seeing it. A memo is
        // excluded, so Enter there reaches TCustomMemo::KeyPress and starts a new line.
        if (key == QChar(13) && !ActiveControl()->InheritsFrom("TCustomMemo")) {
            key = QChar(0);
            SelectNext(ActiveControl(), true, true);
        }
    }
};

class FormsTest : public ::testing::Test {
protected:
    // Declared before form, so the scripted desktop exists for the whole life of the dialog.
    ScriptedDesktop desk;
    TF_Dialogo* form = nullptr;
    void SetUp() override {
        form = new TF_Dialogo(Application);
        // Clearing OnException gives the default error display, and clearing ExceptionLog makes
        // the counts in each test start from zero.
        Application->OnException = nullptr;
        Application->ExceptionLog.clear();
    }
    void TearDown() override { form->Free(); }
};

// FindComponent is given "grava1" for the item named "Grava1", so the lookup ignores case; each
// listed short cut text must survive a round trip through TextToShortCut and back, and an unknown
// key name gives 0.
TEST_F(FormsTest, ClassNamesAndComponentsInCreationOrder) {
    EXPECT_EQ(form->B_Grava->ClassName(), "TSpeedButton");
    EXPECT_TRUE(form->Memo1->InheritsFrom("TCustomEdit"));
    EXPECT_TRUE(form->InheritsFrom("TForm"));
    EXPECT_EQ(form->FindComponent("grava1"), form->Grava1);
    EXPECT_EQ(form->Components(0), form->Panel_ToolBar);
    EXPECT_EQ(form->Panel_ToolBar->ControlCount(), 2);
    EXPECT_EQ(form->Grava1->ShortCut, TextToShortCut("Ctrl+S"));
    EXPECT_EQ(ShortCutToText(TextToShortCut("Alt+Enter")), "Alt+Enter");
    for (QString t : {"F3", "Ins", "Esc", "Enter", "Ctrl+Del", "Alt+F4", "Ctrl+P"}) {
        EXPECT_NE(TextToShortCut(t), 0) << t.toStdString();
        EXPECT_EQ(ShortCutToText(TextToShortCut(t)), t);
    }
    EXPECT_EQ(TextToShortCut("Ctrl+Nope"), 0);
}

// Edit1 receives "abc" and then Enter, which FormKeyPress turns into a move to Edit2, so the log
// shows exit before enter. Typing into the memo moves the focus off Edit2, giving "exit Edit2",
// and "x\ry" becomes two lines because the memo keeps Enter.
TEST_F(FormsTest, ModalShowRunsTheScriptAndFocusMovesWithExitBeforeEnter) {
    desk.OnModal<TF_Dialogo>([&](TF_Dialogo& f) {
        EXPECT_TRUE(f.Edit1->Focused());  // first in tab order
        ui::Type(f.Edit1, "abc");
        ui::Type(f.Edit1, "\r");          // Enter: next control
        EXPECT_TRUE(f.Edit2->Focused());
        ui::Type(f.Memo1, "x\ry");        // Enter stays in the memo
        EXPECT_EQ(f.Memo1->Lines.Count(), 2);
        ui::Click(f.BtnOk);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    // No exit entry follows the memo or the button, since neither has an OnExit handler, and
    // "close" comes last, after the OK click.
    EXPECT_EQ(form->log, (QStringList{"show", "enter Edit1", "exit Edit1:abc", "enter Edit2", "exit Edit2", "close"}));
    EXPECT_EQ(form->Edit1->Text(), "abc");
    EXPECT_EQ(form->Memo1->Lines[1], "y");
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(desk.ModalShows, QStringList{"TF_Dialogo"});
}

// The first click opens an inner form whose script answers mrYes; afterwards the focus is back on
// Edit1 with no second "enter Edit1" in the log.
TEST_F(FormsTest, NestedModalFormReturnsTheFocusWithoutEnteringAgain) {
    desk.OnModal("TForm", [](TCustomForm& inner) {
        // The form below cannot be reached while this one is up.
        EXPECT_EQ(Screen->ActiveForm(), &inner);
        inner.ModalResult = mrYes;
    });
    int result = 0;
    form->onGrava = [&] {
        auto* inner = new TForm(nullptr);
        result = inner->ShowModal();
        inner->Free();
    };
    desk.OnModal<TF_Dialogo>([&](TF_Dialogo& f) {
        ui::Click(f.B_Grava);
        EXPECT_EQ(result, mrYes);
        EXPECT_EQ(Screen->ActiveForm(), &f);
        EXPECT_TRUE(f.Edit1->Focused());
        // The second inner script clicks BtnOk on the form beneath the modal one, which the
        // desktop refuses with EDesktopFailure; the catch frees the inner form before rethrowing
        // so it does not outlive the handler.
        f.onGrava = [&] {
            auto* inner = new TForm(nullptr);
            desk.OnModal("TForm", [&](TCustomForm&) { ui::Click(f.BtnOk); });
            try {
                inner->ShowModal();
            } catch (...) {
                inner->Free();
                throw;
            }
        };
        EXPECT_THROW(ui::Click(f.B_Grava), EDesktopFailure);
        f.ModalResult = mrOk;
    });
    form->ShowModal();
    // Two "grava" entries, one per click, and no exit for Edit1: clicking speed buttons and ending
    // the loop through ModalResult leave its OnExit alone.
    EXPECT_EQ(form->log, (QStringList{"show", "enter Edit1", "grava", "grava", "close"}));
}

// Edit1's own OnKeyPress zeroes every non-digit, so "1a2b345" offers 1,2,3,4,5, and MaxLength 4
// drops the 5, giving "1234". Edit2 upper-cases input, so retyping "xy" gives "XY". Close without
// a ModalResult returns mrCancel.
TEST_F(FormsTest, KeyPressHandlerCanSwallowCharacters) {
    form->Edit1->OnKeyPress = [](TObject*, QChar& k) {
        if (!k.isDigit()) k = QChar(0);
    };
    form->Edit1->MaxLength = 4;
    form->Edit2->CharCase = ecUpperCase;
    desk.OnModal<TF_Dialogo>([](TF_Dialogo& f) {
        ui::Type(f.Edit1, "1a2b345");
        ui::Type(f.Edit2, "abc");
        ui::Retype(f.Edit2, "xy");
        f.Close();
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(form->Edit1->Text(), "1234");
    EXPECT_EQ(form->Edit2->Text(), "XY");
}

// Ctrl+S counts one save; with the item disabled, then hidden, neither the short cut nor choosing
// the item runs it, so saves stays at 1.
TEST_F(FormsTest, ShortCutOnPopupItemClicksItsButtonAndDisabledOrHiddenItemsDoNothing) {
    int saves = 0;
    form->onGrava = [&] { ++saves; };
    desk.OnModal<TF_Dialogo>([&](TF_Dialogo& f) {
        ui::PressShortCut(&f, "Ctrl+S");
        EXPECT_EQ(saves, 1);
        f.Grava1->Enabled = false;
        ui::PressShortCut(&f, "Ctrl+S");
        f.Grava1->Enabled = true;
        f.Grava1->Visible = false;
        ui::PressShortCut(&f, "Ctrl+S");
        ui::ChooseMenuItem(f.Grava1);
        EXPECT_EQ(saves, 1);
        ui::PressShortCut(&f, "Esc");  // Sair1 -> B_Sair -> Close
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(saves, 1);
}

// The form previews keys, yet Ctrl+S is taken by the popup menu before OnKeyDown, so the key log
// holds only F3.
TEST_F(FormsTest, ShortCutsComeBeforeThePreviewedKeyDown) {
    QStringList keys;
    form->OnKeyDown = [&](TObject*, Word& k, TShiftState) { keys << QString::number(k); };
    int saves = 0;
    form->onGrava = [&] { ++saves; };
    desk.OnModal<TF_Dialogo>([&](TF_Dialogo& f) {
        ui::PressShortCut(&f, "Ctrl+S");
        ui::PressKey(&f, VK_F3);
        f.ModalResult = mrOk;
    });
    form->ShowModal();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(keys, QStringList{QString::number(VK_F3)});
}

// Abort ends the handler without a message and "after" stays empty. Any other exception is shown
// once as an error box, with a full stop added to its text.
TEST_F(FormsTest, EAbortIsSilentAndOtherErrorsReachTheHandlerOnce) {
    QStringList after;
    QStringList handled;
    desk.OnModal<TF_Dialogo>([&](TF_Dialogo& f) {
        f.onGrava = [&] {
            Abort();
            after << "not reached";
        };
        ui::Click(f.B_Grava);
        EXPECT_TRUE(desk.Messages().empty());
        f.onGrava = [&] { throw EDatabaseError("ORA-00001: unique constraint violated"); };
        ui::Click(f.B_Grava);  // default display: an error box
        ASSERT_EQ(desk.Messages().size(), 1u);
        EXPECT_EQ(desk.LastMessage().Kind, "error");
        EXPECT_EQ(desk.LastMessage().Text, "ORA-00001: unique constraint violated.");
        // Code may swap the handler and restore it.
        TExceptionEvent saved = Application->OnException;
        Application->OnException = [&](TObject* sender, const Exception& e) {
            handled << e.ClassName() + ":" + e.Message() + ":" + ui::Describe(dynamic_cast<TComponent*>(sender));
        };
        f.onGrava = [&] { throw Exception("falhou"); };
        // The short cut goes through Grava1, then B_Grava, then onGrava, and the replaced handler
        // still sees the error only once, with the form as sender.
        ui::PressShortCut(&f, "Ctrl+S");  // through the menu item: one error, once
        Application->OnException = saved;
        f.Close();
    });
    form->ShowModal();
    EXPECT_TRUE(after.isEmpty());
    // replaceInStrings turns the expected entry into "Exception:falhou:TF_Dialogo F_Dialogo", the
    // class and name that Describe gives for the form.
    EXPECT_EQ(handled, QStringList{"Exception:falhou:TForm F_Dialogo"}.replaceInStrings("TForm", "TF_Dialogo"));
    EXPECT_EQ(desk.Messages().size(), 1u);
    EXPECT_EQ(Application->ExceptionLog.size(), 1);
}

// Setting Visible behaves like Show: OnShow runs once, the desktop records a show and the form
// becomes active with a focused control.
TEST_F(FormsTest, VisibleShowsAndActivatesAsShowAndTheObserverRunsAfterEachOutermostEvent) {
    form->Visible = true;
    EXPECT_EQ(form->log.count("show"), 1);
    EXPECT_EQ(desk.Shows, QStringList{"TF_Dialogo"});
    EXPECT_TRUE(form->Active());
    EXPECT_EQ(Screen->ActiveForm(), form);
    EXPECT_NE(form->ActiveControl(), nullptr);

    int ends = 0;
    // The observer counts ends of outermost events only: the Dispatch inside onGrava does not
    // count, a click whose error was handled still does, and a click inside a modal loop counts
    // when that click ends.
    std::function<void()> previous = SetDispatchObserver([&] { ++ends; });
    form->onGrava = [&] {
        Dispatch(form, [] { Beep(); });  // a nested event is not the end
        EXPECT_EQ(ends, 0);
    };
    ui::Click(form->B_Grava);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(desk.Beeps, 1);
    form->onGrava = [] { throw Exception("falhou"); };
    ui::Click(form->B_Grava);  // also after an error was handled
    EXPECT_EQ(ends, 2);
    form->Visible = false;
    desk.OnModal<TF_Dialogo>([&](TF_Dialogo& f) {  // a modal loop's events end there
        f.onGrava = [] {};
        ui::Click(f.B_Grava);
        EXPECT_EQ(ends, 3);
        f.Close();
    });
    form->ShowModal();
    // After the previous observer is restored, further clicks leave ends unchanged.
    SetDispatchObserver(previous);
    const int seen = ends;
    form->Show();
    ui::Click(form->B_Grava);
    EXPECT_EQ(ends, seen);
}

// With no script registered, ShowModal fails with a message naming the form's class and name, and
// the form ends up hidden.
TEST_F(FormsTest, UnexpectedModalFormAndUnansweredQuestionFailWithTheirNames) {
    try {
        form->ShowModal();
        FAIL() << "no failure";
    } catch (const EDesktopFailure& e) {
        EXPECT_NE(QString(e.what()).indexOf("TF_Dialogo F_Dialogo"), -1) << e.what();
    }
    EXPECT_FALSE(form->Visible());
    EXPECT_THROW(
        {
            try {
                MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo});
            } catch (const EDesktopFailure& e) {
                EXPECT_NE(QString(e.what()).indexOf("Deseja excluir registro?"), -1);
                throw;
            }
        },
        EDesktopFailure);
    // A script that leaves the form open is a failure too.
    desk.OnModal<TF_Dialogo>([](TF_Dialogo&) {});
    EXPECT_THROW(form->ShowModal(), EDesktopFailure);
}

// Answers are used in queue order: IDNO, queued with "gravar", goes to the box whose text contains
// it, and mrYes to the next question. ShowMessage takes no answer but is recorded. An answer
// queued with text that the question does not contain makes the question fail.
TEST_F(FormsTest, QuestionsTakeQueuedAnswersAndRecordEveryMessage) {
    desk.Answer(IDNO, "gravar");
    desk.Answer(mrYes);
    ShowMessage("Olá");
    EXPECT_EQ(Application->MessageBox("Deseja gravar?", "Atenção", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageDlg("Confirma?", mtConfirmation, mbYesNoCancel), mrYes);
    ASSERT_EQ(desk.Messages().size(), 3u);
    EXPECT_EQ(desk.Messages()[0].Text, "Olá");
    EXPECT_FALSE(desk.Messages()[0].Question);
    EXPECT_EQ(desk.Messages()[1].Caption, "Atenção");
    EXPECT_EQ(desk.Messages()[1].Kind, "confirmation");
    EXPECT_EQ(desk.Messages()[2].Buttons, (std::vector<int>{mrYes, mrNo, mrCancel}));
    desk.Answer(IDYES, "outro texto");
    EXPECT_THROW(Application->MessageBox("Deseja gravar?", "", MB_YESNO), EDesktopFailure);
    // A cancelled input leaves InputBox returning its default "7"; the save dialog appends
    // DefaultExt, so "/tmp/planilha" comes back as "/tmp/planilha.xlsx".
    desk.AnswerInput("42", "Quantidade");
    QString v = "1";
    EXPECT_TRUE(InputQuery("Qtd", "Quantidade:", v));
    EXPECT_EQ(v, "42");
    desk.CancelInput();
    EXPECT_EQ(InputBox("Qtd", "Quantidade:", "7"), "7");
    TSaveDialog save(nullptr);
    save.DefaultExt = "xlsx";
    desk.AnswerFile("/tmp/planilha");
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, "/tmp/planilha.xlsx");
    desk.CancelFile();
    EXPECT_FALSE(save.Execute());
    // Fails if any queued answer was left unused.
    desk.VerifyAllAnswered();
}

TEST_F(FormsTest, CloseQueryAndCloseActionCanKeepTheModalFormOpen) {
    int tries = 0;
    // The first query sets can to false (1 > 1), so the OK click leaves ModalResult at mrNone and
    // the form open; the second one allows closing, so tries ends at 2.
    form->OnCloseQuery = [&](TObject*, bool& can) { can = ++tries > 1; };
    desk.OnModal<TF_Dialogo>([&](TF_Dialogo& f) {
        ui::Click(f.BtnOk);
        EXPECT_EQ(f.ModalResult, mrNone);
        EXPECT_TRUE(f.Visible());
        ui::Click(f.BtnOk);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(tries, 2);
}

// Disabling the panel blocks clicks on its speed button; hiding the focused Edit2 runs its exit
// and leaves no active control, and typing into or focusing the hidden edit fails.
TEST_F(FormsTest, DisabledAndHiddenControls) {
    desk.OnModal<TF_Dialogo>([&](TF_Dialogo& f) {
        int clicks = 0;
        f.B_Grava->OnClick = [&](TObject*) { ++clicks; };
        f.Panel_ToolBar->Enabled = false;  // a disabled parent disables its children
        ui::Click(f.B_Grava);
        EXPECT_EQ(clicks, 0);
        f.Panel_ToolBar->Enabled = true;
        ui::Click(f.B_Grava);
        EXPECT_EQ(clicks, 1);
        f.Edit2->SetFocus();
        f.Edit2->Visible = false;  // the focus leaves it, with its exit
        EXPECT_EQ(f.ActiveControl(), nullptr);
        EXPECT_EQ(f.log.last(), "exit Edit2");
        EXPECT_THROW(ui::Type(f.Edit2, "x"), EDesktopFailure);
        EXPECT_FALSE(f.Edit2->CanFocus());
        EXPECT_THROW(f.Edit2->SetFocus(), EInvalidOperation);
        f.Edit1->SetFocus();
        ui::Leave(f.Edit1);  // Edit2 is hidden: the memo is next
        EXPECT_EQ(f.ActiveControl(), f.Memo1);
        // A speed button does not take the focus, so the memo keeps it.
        ui::Click(f.B_Grava);
        EXPECT_TRUE(f.Memo1->Focused());
        f.ModalResult = mrOk;
    });
    form->ShowModal();
}

// An OnExit that raises keeps the focus on Edit1 and shows the error text with a full stop; once
// the handler is cleared, the move to Edit2 succeeds.
TEST_F(FormsTest, ExitHandlerThatRaisesKeepsTheFocus) {
    form->Edit1->OnExit = [](TObject*) { throw Exception("Valor inválido"); };
    desk.OnModal<TF_Dialogo>([&](TF_Dialogo& f) {
        ui::Type(f.Edit1, "x");
        ui::Click(f.Edit2);
        EXPECT_TRUE(f.Edit1->Focused());
        EXPECT_EQ(desk.LastMessage().Text, "Valor inválido.");
        f.Edit1->OnExit = nullptr;
        ui::Click(f.Edit2);
        EXPECT_TRUE(f.Edit2->Focused());
        f.Close();
    });
    form->ShowModal();
}

// Setting Checked in code runs OnClick ("cb 1"), and so does setting ItemIndex on the radio group
// ("rg 1"); setting ItemIndex on the combo does not, and only the user's choice logs "combo Um".
// The page control's first page starts active, and OnChanging vetoes the first switch, so "page"
// is logged once.
TEST(ControlsTest, CheckBoxesRadioGroupsCombosAndPages) {
    ScriptedDesktop desk;
    auto* f = new TForm(nullptr);
    QStringList log;
    auto* cb = new TCheckBox(f);
    cb->Parent = f;
    cb->OnClick = [&](TObject*) { log << QStringLiteral("cb %1").arg(cb->Checked()); };
    auto* rg = new TRadioGroup(f);
    rg->Parent = f;
    rg->Items.Add("A");
    rg->Items.Add("B");
    rg->Items.Add("C");
    rg->OnClick = [&](TObject*) { log << QStringLiteral("rg %1").arg(rg->ItemIndex()); };
    auto* combo = new TComboBox(f);
    combo->Parent = f;
    combo->Style = csDropDownList;
    combo->Items.SetCommaText("Um,Dois");
    combo->OnChange = [&](TObject*) { log << "combo " + combo->Text(); };
    auto* pc = new TPageControl(f);
    pc->Parent = f;
    auto* p1 = new TTabSheet(f);
    p1->PageControl = pc;
    auto* p2 = new TTabSheet(f);
    p2->PageControl = pc;
    auto* onP2 = new TEdit(f);
    onP2->Parent = p2;
    bool allow = false;
    pc->OnChanging = [&](TObject*, bool& a) { a = allow; };
    pc->OnChange = [&](TObject*) { log << "page"; };
    f->Show();

    cb->Checked = true;  // code: runs OnClick, as the original did
    ui::Tick(cb);
    rg->ItemIndex = 1;
    rg->Buttons(2)->Enabled = false;
    ui::Choose(rg, 2);  // disabled item: nothing
    ui::Choose(rg, 0);
    combo->ItemIndex = 1;  // code: no OnChange
    ui::Choose(combo, "Um");
    EXPECT_EQ(pc->ActivePage(), p1);
    EXPECT_THROW(ui::Type(onP2, "x"), EDesktopFailure);  // on a hidden page
    ui::SelectPage(p2);
    EXPECT_EQ(pc->ActivePage(), p1);
    allow = true;
    ui::SelectPage(p2);
    EXPECT_EQ(pc->ActivePageIndex(), 1);
    // Hiding the active tab falls back to p1 without OnChange, so the log gains no second "page".
    p2->TabVisible = false;
    EXPECT_EQ(pc->ActivePage(), p1);
    EXPECT_EQ(log, (QStringList{"cb 1", "cb 0", "rg 1", "rg 0", "combo Um", "page"}));
    f->Free();
}

// fast fires every 100 ms and slow disables itself after its first run at 250, so advancing 300 ms
// gives four entries in time order.
TEST(TimersTest, AdvancingTheClockFiresDueTimersInOrder) {
    ScriptedDesktop desk;
    desk.SetNow(EncodeDate(2024, 3, 1));
    TComponent owner;
    QStringList log;
    auto* fast = new TTimer(&owner);
    fast->Interval = 100;
    fast->OnTimer = [&](TObject*) { log << QStringLiteral("fast %1").arg(desk.ClockMs()); };
    auto* slow = new TTimer(&owner);
    slow->Interval = 250;
    slow->OnTimer = [&](TObject*) {
        log << QStringLiteral("slow %1").arg(desk.ClockMs());
        slow->Enabled = false;
    };
    desk.AdvanceClock(300);
    EXPECT_EQ(log, (QStringList{"fast 100", "fast 200", "slow 250", "fast 300"}));
    // Sleep moves the clock to 1300 ms without running timers; ProcessMessages then fires the
    // overdue fast timer once, at 1300, and the next one comes 100 ms later, at 1400.
    Sleep(1000);  // a plain sleep runs nothing
    EXPECT_EQ(log.size(), 4);
    Application->ProcessMessages();  // until the messages are looked at
    EXPECT_EQ(log.size(), 5);
    EXPECT_NEAR(Now(), EncodeDate(2024, 3, 1) + 1.3 * kOneSecond, 1e-9);
    PauseWithRepaint(100);
    // Overdue after the sleep it fired once, then again an interval later.
    EXPECT_EQ(log, (QStringList{"fast 100", "fast 200", "slow 250", "fast 300", "fast 1300", "fast 1400"}));
}

// The desktop records each cursor change in order.
TEST(ApplicationTest, CursorAndReleasedForms) {
    ScriptedDesktop desk;
    Screen->Cursor = crHourGlass;
    Screen->Cursor = crDefault;
    EXPECT_EQ(desk.CursorLog, (std::vector<TCursor>{crHourGlass, crDefault}));
    auto* f = new TForm(nullptr);
    int destroyed = 0;
    f->OnDestroy = [&](TObject*) { ++destroyed; };
    // The form is counted before Show, so after caFree frees it at the end of the close event the
    // count is one below before.
    int before = Screen->FormCount();
    f->Show();
    EXPECT_EQ(desk.Shows, QStringList{"TForm"});
    EXPECT_EQ(Screen->ActiveForm(), f);
    f->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    ui::CloseWindow(f);  // freed when the event is over
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Screen->FormCount(), before - 1);
}

}  // namespace

/*
 * Drives a TF_Modalidade list and its TF_Modalidade_Detalhe editor through simulated clicks, keys
 * and dialog answers, against a table that starts with three rows. Handlers given to desk.OnModal
 * run while the named form is modal. desk.Answer supplies replies to the questions the code asks.
 * Direitos sets the insert, update and delete rights, in that order, for the next read. The cases
 * cover rights on list and editor, the read-only lock and its release, one transaction per save or
 * delete, the close question, the exit handler, title ordering, the filter dialog and the one-row
 * refresh.
 */
#include "framework/C_FiltroGlobal.h"
#include "framework/FuncoesBanco.h"
#include "framework/FormsTestSupport.h"
#include "platform/ui/UserActions.h"

namespace {

using Lista = std::unique_ptr<TF_Modalidade, void (*)(TF_Modalidade*)>;

class ListaTest : public FormsTest {
protected:
    // Showing runs FormShow, which reads rights and opens the query. The deleter frees the form
    // when the pointer leaves scope.
    Lista Abre() {
        Lista l(new TF_Modalidade(Application), [](TF_Modalidade* f) { f->Free(); });
        l->Show();
        return l;
    }
};

TEST_F(ListaTest, RightsEnableButtonsAndCaption) {
    {
        auto l = Abre();
        EXPECT_TRUE(l->B_Novo->Enabled());
        EXPECT_TRUE(l->B_Exclui->Enabled());
        EXPECT_EQ(l->B_Altera->Caption(), "&Altera");
        EXPECT_FALSE(l->B_Print->Enabled());
        EXPECT_EQ(l->Q_Modalidade->RecordCount(), 3);
        EXPECT_TRUE(AuditoriaAtiva);
    }
    // With all three rights denied, new and delete go grey along with their menu items. Alter
    // stays enabled and only switches to the viewing caption.
    Direitos(1, 1, 1);
    auto l = Abre();
    EXPECT_FALSE(l->B_Novo->Enabled());
    EXPECT_FALSE(l->Novo1->Enabled);
    EXPECT_FALSE(l->B_Exclui->Enabled());
    EXPECT_FALSE(l->Exclui1->Enabled);
    EXPECT_TRUE(l->B_Altera->Enabled());
    EXPECT_TRUE(l->Altera1->Enabled);
    EXPECT_EQ(l->B_Altera->Caption(), "&Visualiza");
}

TEST_F(ListaTest, ReadOnlyEditorLocksAndNextNewUnlocks) {
    // Only update is denied, so the editor opened by B_Altera locks itself during activation while
    // exit stays usable.
    Direitos(0, 1, 0);
    auto l = Abre();
    bool perguntou = false;
    desk.OnModal<TF_Modalidade_Detalhe>([&](TF_Modalidade_Detalhe& f) {
        EXPECT_FALSE(f.B_Novo->Enabled());
        EXPECT_FALSE(f.B_Grava->Enabled());
        EXPECT_TRUE(f.B_Sair->Enabled());
        EXPECT_FALSE(f.Grava1->Enabled);
        EXPECT_FALSE(f.Novo1->Enabled);
        EXPECT_TRUE(f.Sair1->Enabled);
        EXPECT_TRUE(f.DBGrid1->ReadOnly);
        EXPECT_EQ(f.SavedObjectsCount, 1 + 2 + 6 + 1);  // show handler, buttons, menu items, grid
        ui::Retype(f.DBEdit2, "MUDOU");
        // Esc closes without a question because FormClose returns at once for a read-only editor.
        // The pending edit is cancelled after the modal run, so the description is unchanged.
        ui::PressShortCut(&f, "Esc");
        perguntou = desk.PendingAnswers() != 0 || !desk.Messages().empty();
    });
    ui::Click(l->B_Altera);
    EXPECT_FALSE(perguntou);
    EXPECT_EQ(l->Q_Modalidade->State(), dsBrowse);
    EXPECT_EQ(Descricoes(), (QStringList{"RODOVIARIO", "AEREO", "FERROVIARIO"}));

    // With rights back, the next new replays the saved states: the editor is unlocked, nothing is
    // recorded, and the show handler is back.
    Direitos(0, 0, 0);
    desk.OnModal<TF_Modalidade_Detalhe>([&](TF_Modalidade_Detalhe& f) {
        EXPECT_TRUE(f.B_Novo->Enabled());
        EXPECT_TRUE(f.B_Grava->Enabled());
        EXPECT_TRUE(f.Grava1->Enabled);
        EXPECT_FALSE(f.DBGrid1->ReadOnly);
        EXPECT_EQ(f.SavedObjectsCount, 0);
        EXPECT_TRUE(f.OnShow != nullptr);
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");  // the new row has its key already
        ui::Click(f.B_Sair);
    });
    ui::Click(l->B_Novo);
}

TEST_F(ListaTest, NewAlterViewDeleteEachInOneTransaction) {
    auto l = Abre();
    // The hook logs whether it ran for a delete and whether a transaction was open, plus the
    // descriptions visible at that moment.
    QList<std::pair<bool, bool>> commits;  // (excluindo, inside a transaction)
    QStringList visto;
    l->Detalhe->OnCommit = [&](bool excluindo) {
        commits << std::make_pair(excluindo, Data_Base->InTransaction());
        visto << Descricoes().join(",");
    };
    desk.OnModal<TF_Modalidade_Detalhe>([&](TF_Modalidade_Detalhe& f) {
        ui::Type(f.DBEdit1, "HID");
        ui::Type(f.DBEdit2, "HIDROVIARIO");
        ui::Click(f.B_Grava);
    });
    ui::Click(l->B_Novo);
    EXPECT_EQ(Descricoes(), (QStringList{"RODOVIARIO", "AEREO", "FERROVIARIO", "HIDROVIARIO"}));
    // Once the save is done, no transaction and no cached update remain.
    EXPECT_FALSE(Data_Base->InTransaction());
    EXPECT_FALSE(l->Q_Modalidade->UpdatesPending());

    ASSERT_TRUE(l->Q_Modalidade->Locate("CODIGO", "AER"));
    desk.OnModal<TF_Modalidade_Detalhe>([&](TF_Modalidade_Detalhe& f) {
        // AlteraRegistro puts the dataset in edit before the editor shows.
        EXPECT_EQ(f.MainTable->State(), dsEdit);
        ui::Retype(f.DBEdit2, "AEREO NACIONAL");
        ui::Click(f.B_Grava);
    });
    ui::Click(l->B_Altera);
    EXPECT_EQ(Descricoes().at(1), "AEREO NACIONAL");

    // Viewing never edits and gives the save buttons back afterwards.
    desk.OnModal<TF_Modalidade_Detalhe>([&](TF_Modalidade_Detalhe& f) {
        EXPECT_FALSE(f.B_Grava->Enabled());
        EXPECT_FALSE(f.Novo1->Enabled);
        EXPECT_EQ(f.MainTable->State(), dsBrowse);
        ui::Click(f.B_Sair);
    });
    // ConsultaRegistro is called on the list's own dataset, outside any list button.
    TDataSet* t = l->MainTable;
    l->Detalhe->ConsultaRegistro(t);
    EXPECT_TRUE(l->Detalhe->B_Grava->Enabled());
    EXPECT_TRUE(l->Detalhe->Novo1->Enabled);

    // A No answer deletes nothing. Yes then removes the located AER row.
    desk.Answer(mrNo, "Deseja excluir registro?");
    ui::Click(l->B_Exclui);
    EXPECT_EQ(Descricoes().size(), 4);
    desk.Answer(mrYes, "Deseja excluir registro?");
    ui::Click(l->B_Exclui);
    EXPECT_EQ(Descricoes(), (QStringList{"RODOVIARIO", "FERROVIARIO", "HIDROVIARIO"}));

    // Three hook calls: the new, the alter and the confirmed delete. Viewing and the refused
    // delete add none, and every call ran inside a transaction.
    ASSERT_EQ(commits.size(), 3);
    EXPECT_EQ(commits[0], std::make_pair(false, true));
    EXPECT_EQ(commits[1], std::make_pair(false, true));
    EXPECT_EQ(commits[2], std::make_pair(true, true));
    // The hook runs after the cached updates reached the database.
    EXPECT_TRUE(visto[0].contains("HIDROVIARIO"));
    // The third snapshot lacks even AEREO NACIONAL, so the renamed row was already gone when the
    // delete hook ran.
    EXPECT_FALSE(visto[2].contains("AEREO"));
}

TEST_F(ListaTest, FailedSaveRollsBackAndKeepsEditing) {
    auto l = Abre();
    bool falha = true;
    // While falha is true, the hook throws, so both saves and deletes fail inside their
    // transaction.
    l->Detalhe->OnCommit = [&](bool) {
        if (falha) throw Exception("falhou no gancho");
    };
    desk.OnModal<TF_Modalidade_Detalhe>([&](TF_Modalidade_Detalhe& f) {
        ui::Type(f.DBEdit1, "DUT");
        ui::Type(f.DBEdit2, "DUTOVIARIO");
        ui::Click(f.B_Grava);
        // The failure is shown, the editor stays open in edit, no transaction is left, and the
        // table still has three rows.
        EXPECT_TRUE(desk.MessageTexts().join("|").contains("falhou no gancho"));
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.MainTable->State(), dsEdit);
        EXPECT_FALSE(Data_Base->InTransaction());
        EXPECT_EQ(Descricoes().size(), 3);
        // B_Novo on a failing save inserts nothing new.
        ui::Click(f.B_Novo);
        // Grava threw before Novo, so the current row still carries the typed code.
        EXPECT_EQ(f.MainTable->FieldByName("CODIGO")->AsString(), "DUT");
        falha = false;
        ui::Click(f.B_Grava);
    });
    ui::Click(l->B_Novo);
    EXPECT_EQ(Descricoes().last(), "DUTOVIARIO");

    // A failed delete brings the row back.
    falha = true;
    // The next question is answered Yes. The failing delete leaves ROD findable, four rows in
    // place and no pending update.
    desk.Answer(mrYes);
    ASSERT_TRUE(l->Q_Modalidade->Locate("CODIGO", "ROD"));
    ui::Click(l->B_Exclui);
    EXPECT_EQ(Descricoes().size(), 4);
    EXPECT_TRUE(l->Q_Modalidade->Locate("CODIGO", "ROD"));
    EXPECT_FALSE(l->Q_Modalidade->UpdatesPending());
}

TEST_F(ListaTest, CloseAsksOnlyForChangedRows) {
    auto l = Abre();
    // Esc on an untouched edit closes without any message.
    desk.OnModal<TF_Modalidade_Detalhe>([&](TF_Modalidade_Detalhe& f) { ui::PressShortCut(&f, "Esc"); });
    ui::Click(l->B_Altera);
    EXPECT_TRUE(desk.Messages().empty());

    desk.OnModal<TF_Modalidade_Detalhe>([&](TF_Modalidade_Detalhe& f) {
        ui::Type(f.DBEdit1, "X");
        // Cancel keeps the editor open. No then discards the typed row and closes, so the table
        // and the list both still hold three rows.
        desk.Answer(mrCancel, "Dados alterados. Deseja gravar o registro?");
        ui::Click(f.B_Sair);
        EXPECT_TRUE(f.Visible());
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
        ui::Click(f.B_Sair);
    });
    ui::Click(l->B_Novo);
    EXPECT_EQ(Descricoes().size(), 3);
    EXPECT_EQ(l->Q_Modalidade->RecordCount(), 3);
    // Fails if a queued answer was never used.
    desk.VerifyAllAnswered();
}

TEST_F(ListaTest, SaveRunsTheFocusedEditsExitOnce) {
    auto l = Abre();
    desk.OnModal<TF_Modalidade_Detalhe>([&](TF_Modalidade_Detalhe& f) {
        ui::Type(f.DBEdit1, "NOV");
        // The log is cleared after typing, so only the save's own exit call counts: exactly one,
        // carrying the typed text.
        f.log.clear();
        ui::Click(f.B_Grava);
        EXPECT_EQ(f.log, QStringList{"exit DBEdit1:NOV"});
    });
    ui::Click(l->B_Novo);
    // The new row reached the database.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORVEX_MAT.MODALIDADE_TRANSPORTE WHERE CODIGO = 'NOV'").toInt(), 1);
}

TEST_F(ListaTest, TitleClicksOrderAscDescAscAndKeepTheFilter) {
    auto l = Abre();
    auto primeiro = [&] {
        l->Q_Modalidade->First();
        return l->Q_Modalidade->FieldByName("DESCRICAO")->AsString();
    };
    // The first click on DESCRICAO wraps the statement, orders ascending, and leaves the quoted
    // name in the list's remembered order.
    ui::ClickTitle(l->DBGrid1, 2);
    EXPECT_TRUE(l->Q_Modalidade->SQL->Text().startsWith("SELECT * FROM ("));
    EXPECT_TRUE(l->Q_Modalidade->SQL->Text().contains("ORDER BY \"DESCRICAO\" ASC /* ORDER ASC */"));
    EXPECT_EQ(primeiro(), "AEREO");
    EXPECT_EQ(l->ULTIMO_ORDER_BY_Filtro, "\"DESCRICAO\"");
    // The second click descends and the third ascends again, with the wrapper kept single.
    ui::ClickTitle(l->DBGrid1, 2);
    EXPECT_EQ(primeiro(), "RODOVIARIO");
    EXPECT_EQ(l->Q_Modalidade->SQL->Text().count("SELECT * FROM ("), 1);
    ui::ClickTitle(l->DBGrid1, 2);
    EXPECT_EQ(primeiro(), "AEREO");

    desk.OnModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
        ui::Type(f.MemoWhere, "CODIGO <> 'AER'");
        ui::Click(f.B_OK);
    });
    ui::Click(l->B_Filtro);
    EXPECT_EQ(l->Q_Modalidade->RecordCount(), 2);
    // After a filter leaves two rows, ordering by column 1 keeps that filter. A new column starts
    // ascending, so FERROVIARIO comes first, and RODOVIARIO comes first after the next click.
    ui::ClickTitle(l->DBGrid1, 1);
    EXPECT_EQ(l->Q_Modalidade->RecordCount(), 2);
    EXPECT_EQ(primeiro(), "FERROVIARIO");
    ui::ClickTitle(l->DBGrid1, 1);
    EXPECT_EQ(primeiro(), "RODOVIARIO");
    EXPECT_EQ(l->Q_Modalidade->RecordCount(), 2);
}

TEST_F(ListaTest, FilterAppliedCancelledAndReapplied) {
    auto l = Abre();
    desk.OnModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
        EXPECT_TRUE(f.MemoWhere->Text().isEmpty());
        // Choosing CODIGO, typing ROD and pressing the equality button build the criterion shown
        // in the memo.
        ui::Choose(f.ListFieldWhere, f.ListFieldWhere->Items.IndexOf("CODIGO"));
        desk.AnswerInput("ROD");
        ui::Click(f.SpeedButton3);
        EXPECT_EQ(f.MemoWhere->Text(), " \"CODIGO\" = 'ROD'");
        ui::Click(f.B_OK);
    });
    ui::Click(l->B_Filtro);
    EXPECT_EQ(l->Q_Modalidade->RecordCount(), 1);
    const QString sql = l->Q_Modalidade->SQL->Text();
    EXPECT_TRUE(sql.contains("where (\"CODIGO\" = 'ROD')")) << sql.toStdString();

    // Cancelling leaves the statement text identical and keeps the last criterion.
    desk.OnModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
        ui::Retype(f.MemoWhere, "1 = 1");
        ui::Click(f.B_Cancela);
    });
    ui::Click(l->B_Filtro);
    EXPECT_EQ(l->Q_Modalidade->SQL->Text(), sql);
    EXPECT_EQ(l->GetCriterioFiltro(), " \"CODIGO\" = 'ROD'");

    // The dialog reopens with the last criterion. Adding an OR and a descending order on DESCRICAO
    // gives two rows with ROD first, and the list stores the dialog's order text.
    desk.OnModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
        EXPECT_EQ(f.MemoWhere->Text(), " \"CODIGO\" = 'ROD'");
        ui::Retype(f.MemoWhere, f.MemoWhere->Text() + " OR \"CODIGO\" = 'FER'");
        ui::SelectPage(f.TabSheet2);
        ui::Choose(f.ListFieldOrder, f.ListFieldOrder->Items.IndexOf("DESCRICAO"));
        ui::Tick(f.ckDesc);
        ui::Click(f.B_adiciona);
        ui::Click(f.B_OK);

    });
    ui::Click(l->B_Filtro);
    EXPECT_EQ(l->Q_Modalidade->RecordCount(), 2);
    l->Q_Modalidade->First();
    EXPECT_EQ(l->Q_Modalidade->FieldByName("CODIGO")->AsString(), "ROD");
    EXPECT_EQ(l->ULTIMO_ORDER_BY_Filtro, "\"DESCRICAO desc\"");
}

TEST_F(ListaTest, FilterRefusesWhatIsNotACondition) {
    auto l = Abre();
    const QString antes = l->Q_Modalidade->SQL->Text();
    desk.OnModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
        // Each text is refused with an error message and the dialog stays open. After cancel, the
        // statement and row count are as before.
        for (const char* crit : {"1 = 1) UNION SELECT 9, 'X', USER FROM DUAL WHERE (1 = 1", "1 = 1 --", "CODIGO = 'A'; DELETE",
                                 "NAO_EXISTE = 1"}) {
            desk.ClearMessages();
            ui::Retype(f.MemoWhere, QString::fromUtf8(crit));
            ui::Click(f.B_OK);
            EXPECT_TRUE(f.Visible()) << crit;
            ASSERT_FALSE(desk.Messages().empty()) << crit;
            EXPECT_TRUE(desk.LastMessage().Text.startsWith("Erro no filtro!")) << crit;
        }
        ui::Click(f.B_Cancela);
    });
    ui::Click(l->B_Filtro);
    EXPECT_EQ(l->Q_Modalidade->SQL->Text(), antes);
    EXPECT_EQ(l->Q_Modalidade->RecordCount(), 3);
    // Quotes and parentheses inside string literals and quoted names are accepted as part of one
    // condition.
    EXPECT_TRUE(CriterioEhCondicao("NOME = 'O''BRIEN (' AND (A = 1 OR \"B)\" = 2)"));
}

TEST_F(ListaTest, OperatorButtonsNeedAColumnAndQuoteValues) {
    auto l = Abre();
    desk.OnModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
        // Without a selected column, both operator buttons only show a message and leave the memo
        // empty.
        desk.AnswerInput("X");
        ui::Click(f.SpeedButton3);
        EXPECT_EQ(desk.LastMessage().Text, "Selecione um campo disponível!");
        ui::Click(f.SpeedButton11);
        EXPECT_TRUE(desk.MessageTexts().join("|").contains("Nenhum campo foi selecionado !"));
        EXPECT_TRUE(f.MemoWhere->Text().isEmpty());
        ui::Choose(f.ListFieldWhere, f.ListFieldWhere->Items.IndexOf("DESCRICAO"));
        // With DESCRICAO chosen, a single quote in the value is doubled, and the like value is
        // trimmed and wrapped in percent signs.
        desk.AnswerInput("O'BRIEN");
        ui::Click(f.SpeedButton3);
        desk.AnswerInput(" BR ");
        ui::Click(f.SpeedButton11);
        EXPECT_EQ(f.MemoWhere->Text(), " \"DESCRICAO\" = 'O''BRIEN' \"DESCRICAO\" like '%BR%'");
        ui::Click(f.B_Cancela);
    });
    ui::Click(l->B_Filtro);
}

TEST_F(ListaTest, RefreshOneRowFromTheDatabase) {
    auto l = Abre();
    ASSERT_TRUE(l->Q_Modalidade->Locate("CODIGO", "FER"));
    // A change made outside the list is pulled into the current row with no pending update, and
    // the modify statement is back afterwards.
    erptest::Exec(erp.Conn(), "UPDATE ORVEX_MAT.MODALIDADE_TRANSPORTE SET DESCRICAO = 'TREM' WHERE CODIGO = 'FER'");
    l->AtualizaValueFields("ID_MODALIDADE_TRANSPORTE");
    EXPECT_EQ(l->Q_Modalidade->FieldByName("DESCRICAO")->AsString(), "TREM");
    EXPECT_FALSE(l->Q_Modalidade->UpdatesPending());
    EXPECT_EQ(l->UPD_Modalidade->ModifySQL->Text().left(6), "UPDATE");
    EXPECT_TRUE(l->UPD_Modalidade->ModifySQL->Text().contains("MODALIDADE_TRANSPORTE"));
    // Once the row is deleted from the table, the refresh finds nothing and the row keeps TREM.
    erptest::Exec(erp.Conn(), "DELETE FROM ORVEX_MAT.MODALIDADE_TRANSPORTE WHERE CODIGO = 'FER'");
    l->AtualizaValueFields("ID_MODALIDADE_TRANSPORTE");
    EXPECT_EQ(l->Q_Modalidade->FieldByName("DESCRICAO")->AsString(), "TREM");
}

}  // namespace

/*
 * Tests the search dialogs against the three-row transport-mode demo data through the desktop test
 * harness. Each OnModal handler is registered before the Open call that shows the dialog; it
 * drives the dialog while it is modal, and the code after Open checks what came back. The cases
 * cover bound search values that quote-and-comment input cannot alter, title-click sorting, column
 * and operator defaults, acceptance of a single hit, marked-row results, and the active/inactive
 * filter with its cell colours.
 */
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_PesquisaGlobal5Report.h"
#include "framework/FormsTestSupport.h"
#include "platform/ui/UserActions.h"

namespace {

class PesquisaTest : public FormsTest {
protected:
    // Each test supplies :placa. With 0, the column dialogs list all three demo rows.
    const QString sql = "SELECT CODIGO, DESCRICAO FROM ORVEX_MAT.MODALIDADE_TRANSPORTE WHERE UTILIZA_PLACA = :placa";
};

TEST_F(PesquisaTest, WordSearchBindsTheTypedWord) {
    auto* p = new TF_PesquisaGlobal(Application);
    p->Query->DatabaseName = "Data_Base";
    p->Query->SQL->Add("SELECT CODIGO, DESCRICAO FROM ORVEX_MAT.MODALIDADE_TRANSPORTE WHERE UPPER(DESCRICAO) LIKE :WordSearch");
    p->ResultField = 1;
    p->WordSearch = true;
    desk.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& d) {
        EXPECT_EQ(d.Query->RecordCount(), 3);
        auto primeiro = [&] {
            d.Query->First();
            return d.Query->FieldByName("CODIGO")->AsString();
        };
        // Each title click flips the order on CODIGO: the first click puts AER first, the second
        // puts ROD first.
        ui::ClickTitle(d.DBGrid1, 0);
        EXPECT_EQ(primeiro(), "AER");
        ui::ClickTitle(d.DBGrid1, 0);
        EXPECT_EQ(primeiro(), "ROD");
        EXPECT_TRUE(d.Query->SQL->Text().contains("where UPPER(DESCRICAO) LIKE :WordSearch"));
        ui::ClickTitle(d.DBGrid1, 0);
        EXPECT_EQ(primeiro(), "AER");
        // The trailing quote only makes the search find nothing. The Enter at the end runs the
        // search.
        ui::Type(d.Edit_Pesquisa, "viario'\r");
        EXPECT_EQ(d.Query->RecordCount(), 0);
        ui::Retype(d.Edit_Pesquisa, "ferro");
        ui::Click(d.B_Pesquisar);
        EXPECT_EQ(d.Query->RecordCount(), 1);
        ui::DblClickRow(d.DBGrid1, 0);
    });
    // GetResults is 1-based over the accepted row's columns; 2 is DESCRICAO.
    EXPECT_EQ(p->Open().toString(), "FER");
    EXPECT_EQ(p->GetResults(2).toString(), "FERROVIARIO");
    desk.OnModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& d) {
        EXPECT_TRUE(d.Edit_Pesquisa->Text().isEmpty());
        ui::Click(d.B_Cancela);
    });
    // Cancelling returns null, but Results still hold the row accepted earlier, and Open leaves
    // the query closed.
    EXPECT_TRUE(VarIsNull(p->Open()));
    EXPECT_EQ(p->GetResults(1).toString(), "FER");
    EXPECT_FALSE(p->Query->Active());
    p->Free();
}

TEST_F(PesquisaTest, Global2FiltersByAnyColumnWithBoundValues) {
    auto* p = new TF_PesquisaGlobal2(Application);
    desk.OnModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& d) {
        EXPECT_EQ(d.CB_Operador->Text(), "Contendo");
        EXPECT_EQ(d.CB_Campo->Text(), "DESCRICAO");
        EXPECT_EQ(d.Query1->RecordCount(), 3);
        // The OR condition in the typed text finds nothing, and its text never appears in the
        // statement.
        ui::Type(d.Edit_Pesquisa, "o' or 1=1 --\r");
        EXPECT_EQ(d.Query1->RecordCount(), 0);
        EXPECT_FALSE(d.Query1->SQL->Text().contains("1=1"));
        ui::Retype(d.Edit_Pesquisa, "aer");
        ui::PressKey(&d, VK_RETURN);
        EXPECT_EQ(d.Query1->RecordCount(), 1);
        // Sorting keeps the active filter, so one row remains.
        ui::ClickTitle(d.DBGrid1, 0);
        EXPECT_EQ(d.Query1->RecordCount(), 1);
        ui::Click(d.B_OK);
    });
    // Result column 1, default column 2 (DESCRICAO), operator 1 (Contendo).
    EXPECT_EQ(p->Open(sql, 1, 2, 1, pgWordSearch, {{"placa", 0}}).toString(), "AER");
    desk.OnModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& d) {
        EXPECT_FALSE(d.Panel_Pesquisa->Visible());
        ui::Click(d.B_OK);
    });
    // With pgSingle the search panel is hidden, and OK takes the current row's second column.
    EXPECT_EQ(p->Open(sql, 2, 1, 1, pgSingle, {{"placa", 0}}).toString(), "RODOVIARIO");
    p->Free();
}

TEST_F(PesquisaTest, Global5AcceptsASingleHit) {
    auto* p = new TF_PesquisaGlobal5(Application);
    desk.OnModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
        EXPECT_EQ(d.CB_Operador->Text(), "Iniciado");
        EXPECT_FALSE(d.B_Pesquisar->Enabled());
        d.Query1->First();
        // Ordering by CODIGO puts AER first.
        EXPECT_EQ(d.Query1->FieldByName("CODIGO")->AsString(), "AER");  // the order field
        ui::Type(d.Edit_Pesquisa, "zzz\r");
        EXPECT_TRUE(d.Query1->IsEmpty());
        // With no hits the dialog stays open.
        EXPECT_TRUE(d.Visible());
        ui::Retype(d.Edit_Pesquisa, "rod");
        EXPECT_TRUE(d.B_Pesquisar->Enabled());
        ui::Click(d.B_Pesquisar);  // one row: taken as OK
    });
    // Result column 2, so the accepted ROD row yields its DESCRICAO.
    EXPECT_EQ(p->Open(sql, 2, 2, 1, pgWordSearch, "CODIGO", {{"placa", 0}}).toString(), "RODOVIARIO");
    p->Free();
}

TEST_F(PesquisaTest, ReportDialogReturnsTheMarkedRows) {
    auto* p = new TF_PesquisaGlobal5Report(Application);
    p->parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO, DESCRICAO FROM ORVEX_MAT.MODALIDADE_TRANSPORTE WHERE UTILIZA_PLACA = :placa";
    p->parametrosPesquisa.utilizaMultiplasSelecao = true;
    desk.OnModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report& d) {
        EXPECT_FALSE(d.Panel_Ativo->Visible());
        EXPECT_EQ(d.Query1->RecordCount(), 3);
        ui::Click(d.B_SelecionarTodos);
        ASSERT_TRUE(d.Query1->Locate("CODIGO", "AER"));
        // RecNo is 1-based, so aer is the row's index in the view.
        const int aer = d.Query1->RecNo() - 1;
        d.Query1->First();
        // After selecting all, ticking AER's cell unmarks it and leaves ROD and FER marked. It
        // also moves the current record to that row.
        ui::TickCell(d.cxGrid1DBTableView1, aer, d.grdColunSelecionado);  // unmarks it
        EXPECT_EQ(d.Query1->RecNo() - 1, aer);
        EXPECT_FALSE(d.cxGrid1DBTableView1->CellChecked(aer, d.grdColunSelecionado));
        // Without an active field, every unfocused row is drawn black.
        EXPECT_EQ(d.cxGrid1DBTableView1->CellLook((aer + 1) % 3, d.grdColunas[0]).FontColor, clBlack);
        ui::Click(d.B_OK);
    });
    std::unique_ptr<TStringList> r(p->Open({{"placa", 0}}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Lines(), (QStringList{"ROD", "FER"}));
    // Reinicia restored the defaults after OK.
    EXPECT_FALSE(p->parametrosPesquisa.utilizaMultiplasSelecao);  // reset after OK
    EXPECT_EQ(Descricoes().size(), 3);

    p->parametrosPesquisa.Sql = "SELECT CODIGO, DESCRICAO, UTILIZA_PLACA ATIVO FROM ORVEX_MAT.MODALIDADE_TRANSPORTE";
    desk.OnModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report& d) {
        EXPECT_TRUE(d.Panel_Ativo->Visible());
        EXPECT_TRUE(d.Query1->IsEmpty());  // every demo row is inactive
        ui::Tick(d.CK_Inativos);            // both: every row
        ASSERT_EQ(d.Query1->RecordCount(), 3);
        TcxGridDBTableView* v = d.cxGrid1DBTableView1;
        // Row 0 is focused after the search and takes the focus colours; row 1 is inactive and
        // drawn red.
        const TCellLook foco = v->CellLook(0, d.grdColunas[0]);
        EXPECT_EQ(foco.Color, TColor(6956042));
        EXPECT_EQ(foco.FontColor, clWhite);
        EXPECT_EQ(v->CellLook(1, d.grdColunas[0]).FontColor, clRed);
        // Unticking both boxes shows the message, and no search runs.
        ui::Tick(d.CK_Inativos);
        ui::Tick(d.CK_Ativos);
        EXPECT_EQ(desk.LastMessage().Text, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
        ui::Click(d.B_Cancela);
    });
    // Cancelling returns nullptr. This statement has no parameters, so nothing is passed.
    EXPECT_EQ(p->Open(), nullptr);
    p->Free();
}

}  // namespace

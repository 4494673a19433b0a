// The tab "Fin&anceiro" of the classic header editor: payables and the
// financial distribution, opened from the register as a user opens them.
#include "invoice/classic/DetalheFixture.h"

namespace {

// Tests of the header editor's financial tab, run against seeded database rows. Each test first
// changes rows with Exec or moves the cost-system start with SistemaCusto, then calls Abre. It
// then calls Altera with an invoice number and a callback that receives the open
// TF_Nota_Entrada_Detalhe. The callback picks the tab, grid rows and buttons and checks captions
// and Enabled states. Most callbacks end with desk.Answer(mrNo, ...) for the "Dados alterados"
// question, so the header edit is dropped. The last test relies on this to show that a closed
// invoice keeps its stored text.
class FinanceiroTest : public DetalheTest {
protected:
    // The cost-distribution system starts `dias` days from today.
    void SistemaCusto(int dias) {
        // TRUNC(SYSDATE) plus dias sets the start of the cost system to midnight. For example,
        // -100 makes it start 100 days ago, and 0 makes it start today.
        Exec(QString("UPDATE ORVEX.CONFIG_ORVEX SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) + %1").arg(dias));
    }
    static QStringList Coluna(TDBGrid* g, int coluna) {
        QStringList l;
        // Reads the grid as displayed, one cell per row in row order. A grid with no rows gives an
        // empty list.
        for (int r = 0; r < g->RowCount(); ++r) l << g->CellText(r, coluna);
        return l;
    }
    int CustosDaNota(int nota) {
        // Counts the cost rows in the database rather than in DBGrid8, so it sees only what the
        // form actually wrote.
        return Valor(QString("SELECT COUNT(*) FROM ORVEX_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota))
            .toInt();
    }
};

// Invoice 9006 (962,00): two payables of its own and 300,00 of an advance.
TEST_F(FinanceiroTest, Financeiro_TabListsOwnAndSettledPayablesWithTheirTotal) {
    Abre();
    Altera(9006, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetCusto);
        EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheetCusto);
        TDBGrid* g = f.DBGrid2;
        EXPECT_EQ(Titulos(g), QStringList({"Vencimento", "Título", "Moeda", "Mora Diária", "Multa", "Valor"}));
        // Two payables of the invoice plus the advance give the three rows.
        ASSERT_EQ(g->RowCount(), 3);
        // By due date: the advance first, at the part this invoice takes.
        EXPECT_EQ(Coluna(g, 1), QStringList({"ADT-77", "2195-1", "2195-2"}));
        // 300,00 + 400,00 + 262,00 = 962,00, the figure that DBTextTotalTitulos must show below.
        EXPECT_EQ(Coluna(g, 5), QStringList({"300,00", "400,00", "262,00"}));
        EXPECT_EQ(Coluna(g, 2), QStringList({"R$", "R$", "R$"}));
        // Row 1 is 2195-1, expected 20 days from today and formatted as dd/MM/yyyy.
        EXPECT_EQ(g->CellText(1, 0), QDate::currentDate().addDays(20).toString("dd/MM/yyyy"));
        EXPECT_EQ(g->CellText(1, 3), "0,13");
        // The same total under every row.
        for (int r = 0; r < 3; ++r) {
            // The caption stays at 962,00 whichever row is current, so it is a sum over the
            // invoice and not the value of one row.
            ui::PickRow(g, r);
            EXPECT_EQ(f.DBTextTotalTitulos->Caption(), "962,00") << r;
        }
        EXPECT_TRUE(f.b_exclui_vencimento->Enabled());
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
    });
}

TEST_F(FinanceiroTest, Financeiro_PayableOfATaxLineCannotBeRemovedFromTheGrid) {
    Exec("UPDATE ORVEX_FIN.TITULO_PAGAR SET SEQUENCIAL_TRIBUTACAO_ENTRADA = 77 WHERE SEQUENCIAL_TITULO_PAGAR = 900102");
    Abre();
    Altera(9006, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetCusto);
        ui::PickRow(f.DBGrid2, 2);
        EXPECT_FALSE(f.b_exclui_vencimento->Enabled());
        EXPECT_TRUE(f.b_modifica_vencimento->Enabled());
        ui::PickRow(f.DBGrid2, 1);
        // Row 1 has no tax line, so its delete button comes back.
        EXPECT_TRUE(f.b_exclui_vencimento->Enabled());
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
    });
}

TEST_F(FinanceiroTest, Financeiro_ExpenseContractPayableMayOnlyBeChanged) {
    // Electricity bill 9010: category with an expense contract.
    Exec("UPDATE ORVEX_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE SEQUENCIAL_NOTA_ENTRADA = 9010");
    // Moves payable 1 onto invoice 9010, which gives it exactly one row. The amount does not
    // matter for the button states.
    Exec("UPDATE ORVEX_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 9010, VALOR = 48210.33 WHERE SEQUENCIAL_TITULO_PAGAR = 1");
    Abre();
    Altera(9010, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetCusto);
        ASSERT_EQ(f.DBGrid2->RowCount(), 1);
        // With an expense contract, due dates can be neither added nor removed, only modified.
        EXPECT_FALSE(f.b_adiciona_vencimento->Enabled());
        EXPECT_FALSE(f.b_exclui_vencimento->Enabled());
        EXPECT_TRUE(f.b_modifica_vencimento->Enabled());
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
    });
}

TEST_F(FinanceiroTest, Financeiro_CostLinesWithTotalsAndTheDeleteRuleByOrigin) {
    // A start 100 days back puts invoice 9006 under the cost system, so the GrCusto group shows.
    SistemaCusto(-100);
    Abre();
    Altera(9006, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetCusto);
        ASSERT_TRUE(f.GrCusto->Visible());
        TDBGrid* g = f.DBGrid8;
        EXPECT_EQ(Titulos(g), QStringList({"Cód.", "Empenho", "Cód.", "Objeto Custo", "Cód.", "Conta Contábil", "Valor"}));
        ASSERT_EQ(g->RowCount(), 2);
        EXPECT_EQ(Coluna(g, 3), QStringList({"Abate", "Desossa"}));
        EXPECT_EQ(Coluna(g, 5), QStringList({"Embalagens consumidas", "Embalagens consumidas"}));
        EXPECT_EQ(Coluna(g, 6), QStringList({"600,00", "300,00"}));
        EXPECT_EQ(f.DBTextDistribuido->Caption(), "900,00");
        // 962,00 - 900,00 distributed = 62,00 still to distribute.
        EXPECT_EQ(f.DBTextADistribuir->Caption(), "62,00");
        EXPECT_EQ(f.DBTextValorNota->Caption(), "962,00");
        // The first line comes from the items; 62,00 are left, so no due date moves.
        EXPECT_FALSE(f.b_ExcluiCusto->Enabled());
        EXPECT_FALSE(f.b_adiciona_vencimento->Enabled());
        EXPECT_FALSE(f.b_exclui_vencimento->Enabled());
        // While any amount is undistributed, the add and delete controls for due dates are off,
        // but DBGrid2 itself stays enabled.
        EXPECT_FALSE(f.Adiciona2->Enabled);
        EXPECT_TRUE(f.DBGrid2->Enabled());

        // A line typed by hand may go; one derived from the items may not.
        ui::PickRow(g, 1);
        // MenuItem5 follows b_ExcluiCusto for the current row.
        EXPECT_TRUE(f.b_ExcluiCusto->Enabled());
        EXPECT_TRUE(f.MenuItem5->Enabled);
        ui::PickRow(g, 0);
        EXPECT_FALSE(f.b_ExcluiCusto->Enabled());
        EXPECT_FALSE(f.MenuItem5->Enabled);

        // Everything distributed: the due dates are free again.
        Exec("INSERT INTO ORVEX_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, "
             "CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM) VALUES (900003, 9006, 1, 2, 2, 62, 'M')");
        // Leaving the tab and selecting it again makes the form reread the row inserted behind its
        // back.
        ui::SelectPage(f.TabSheetDados);
        ui::SelectPage(f.TabSheetCusto);
        // 900,00 + 62,00 = 962,00, so nothing is left and the due-date buttons return.
        EXPECT_EQ(f.DBTextADistribuir->Caption(), "0,00");
        EXPECT_TRUE(f.b_adiciona_vencimento->Enabled());
        EXPECT_TRUE(f.b_exclui_vencimento->Enabled());
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
    });
}

TEST_F(FinanceiroTest, Financeiro_FreightInvoiceUnderTheCostSystemGetsItsFreightCost) {
    // CT-e 9007 (1850,00) carries the freight of 9006, distributed 600 / 300.
    Exec("INSERT INTO ORVEX_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE, "
         "SEQUENCIAL_NOTA_ENTRADA) VALUES (800001, 9007, 9006)");
    Abre();

    // The system starts after the entry date: no group, nothing generated.
    SistemaCusto(0);
    Altera(9007, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetCusto);
        EXPECT_FALSE(f.GrCusto->Visible());
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
    });
    // No cost rows were written while the group was hidden.
    EXPECT_EQ(CustosDaNota(9007), 0);

    SistemaCusto(-100);
    Altera(9007, [&](TF_Nota_Entrada_Detalhe& f) {
        // Before the tab is selected, DBGrid8 is still empty, so the lines are generated when the
        // tab is opened.
        EXPECT_EQ(f.DBGrid8->RowCount(), 0);
        ui::SelectPage(f.TabSheetCusto);
        ASSERT_TRUE(f.GrCusto->Visible());
        ASSERT_EQ(f.DBGrid8->RowCount(), 2);
        // 1850,00 split 600:300, that is 2:1, gives 1850 × 2/3 = 1233,33 and 1850/3 = 616,67.
        // Their sum is exactly 1850,00.
        EXPECT_EQ(Coluna(f.DBGrid8, 6), QStringList({"1.233,33", "616,67"}));
        EXPECT_EQ(f.DBTextADistribuir->Caption(), "0,00");
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
    });
    // The generated lines stay in the database even though saving was declined with mrNo.
    EXPECT_EQ(CustosDaNota(9007), 2);
    // Both generated lines carry ORIGEM 'A'.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORVEX_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = 9007 AND ORIGEM = 'A'")
                  .toInt(),
              2);
}

TEST_F(FinanceiroTest, Financeiro_TabChangeSavesTheHeaderUnlessClosed) {
    const auto observacao = [&](int nota) {
        return Valor(QString("SELECT OBSERVACOES FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota))
            .toString();
    };
    Abre();
    Altera(9006, [&](TF_Nota_Entrada_Detalhe& f) {
        f.MainTable->FieldByName("OBSERVACOES")->AsString = "Conferir vencimentos";
        // On an invoice that is not closed, changing the tab writes the header to the database,
        // yet MainTable stays in dsEdit.
        ui::SelectPage(f.TabSheetCusto);
        EXPECT_EQ(observacao(9006), "Conferir vencimentos");
        EXPECT_EQ(f.MainTable->State(), dsEdit);
    });
    // Closed ('F'): the tab only shows.
    Altera(9008, [&](TF_Nota_Entrada_Detalhe& f) {
        f.MainTable->FieldByName("OBSERVACOES")->AsString = "Não gravar";
        ui::SelectPage(f.TabSheetCusto);
        // For invoice 9008 the tab switch writes nothing.
        EXPECT_NE(observacao(9008), "Não gravar");
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
    });
    // Declining the save question keeps the old text in the database as well.
    EXPECT_NE(observacao(9008), "Não gravar");
}

TEST_F(FinanceiroTest, Financeiro_PayableNumberFromTheComplementProcedure) {
    Abre();
    Altera(9006, [&](TF_Nota_Entrada_Detalhe& f) {
        TStoredProc* sp = f.SP_ComplementoTitulo;
        sp->ParamByName("P_SEQUENCIAL_NOTA_ENTRADA")->AsFloat = 9006;
        sp->ParamByName("P_COMPLEMENTO_TITULO")->AsFloat = 1;
        // The number parameter is cleared so that the procedure starts from Null rather than a
        // leftover value.
        sp->ParamByName("p_numero_complemento")->Clear();
        sp->ExecProc();
        // The procedure returns the complete payable number, prefix and suffix, in the output
        // parameter.
        EXPECT_EQ(sp->ParamByName("P_COMPLEMENTO_TITULO_NUMERO")->GetAsString(), "2195-4");
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
    });
}

TEST_F(FinanceiroTest, Financeiro_AccountOfACommitmentAndTheMinimumDueDate) {
    Abre();
    Altera(9006, [&](TF_Nota_Entrada_Detalhe& f) {
        // The branch (company 2) uses the head office's chart.
        TQuery* q = f.Q_ContaContabil;
        q->ParamByName("codigo_empenho")->AsFloat = 1;
        // Company 2 is asked for, yet the account comes from the chart that the query resolves for
        // it.
        q->ParamByName("codigo_empresa")->AsFloat = 2;
        q->Open();
        ASSERT_EQ(q->RecordCount(), 1);
        EXPECT_EQ(q->FieldByName("CODIGO_CONTA_CONTABIL")->GetAsInteger(), 2);
        EXPECT_EQ(q->FieldByName("POSSUI_OBJETO_CUSTO")->GetAsInteger(), 2);
        EXPECT_TRUE(q->FieldByName("CODIGO_OBJETO_CUSTO")->IsNull());
        q->Close();
        // Removing the link of cost object 2 makes the query fall back to object 1. The object
        // therefore comes from CONTA_CONTABIL_OBJETO_CUSTO.
        Exec("DELETE FROM ORVEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = 2");
        q->Open();
        EXPECT_EQ(q->FieldByName("CODIGO_OBJETO_CUSTO")->GetAsInteger(), 1);
        EXPECT_EQ(q->FieldByName("DESCRICAO")->GetAsString(), "Abate");

        TQuery* p = f.Q_ParametrosFinanceiro;
        const TDateTime entrada = f.MainTable->FieldByName("DATA_ENTRADA")->GetAsDateTime();
        p->ParamByName("DATA_ENTRADA")->AsDateTime = entrada;
        p->ParamByName("CODIGO_EMPRESA")->AsFloat = 1;
        p->Open();
        ASSERT_FALSE(p->IsEmpty());
        // TDateTime counts days as a double, so entrada + 5 is five days after entry. The check is
        // exact.
        EXPECT_DOUBLE_EQ(p->FieldByName("DATA_VENCIMENTO")->GetAsDateTime(), entrada + 5);
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
    });
}

}  // namespace

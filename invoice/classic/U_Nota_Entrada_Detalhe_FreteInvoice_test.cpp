// Freight notes, import invoices and the energy tab of the header editor,
// opened from the register as a user opens them.
#include "invoice/classic/DetalheFixture.h"

namespace {

// Adds two helpers to DetalheTest: one reads a whole grid row as text, the other checks whether
// any recorded message was a question.
class FreteInvoiceTest : public DetalheTest {
protected:
    // Collects the display text of every column of one row, in column order, so a whole row can be
    // compared against one list.
    static QStringList Linha(TDBGrid* g, int row) {
        QStringList l;
        for (int c = 0; c < g->FieldCount(); ++c) l << g->CellText(row, c);
        return l;
    }
    // True as soon as any recorded message has its Question flag set; it scans every message
    // recorded so far, so a question from an earlier step of the same test also counts.
    bool Perguntou() const {
        for (const auto& m : desk.Messages())
            if (m.Question) return true;
        return false;
    }
};

// Exact text of the close-time confirmation shown when the import-invoice expenses do not add up
// to the invoice total; answers queued with desk.Answer are given with this text, so it must match
// the editor's message exactly.
const QString kSomaDiferente =
    QStringLiteral("A soma das despesas por Invoices deverá ser igual ao Valor total da Nota! Deseja continuar?");

TEST_F(FreteInvoiceTest, FreightInvoiceListsTheGoodsInvoicesOfSuppliersItCarries) {
    // A goods invoice of a customer (a return) does not show.
    Exec("INSERT INTO ORVEX_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE, SEQUENCIAL_NOTA_ENTRADA) "
         "VALUES (3, 9007, 9015)");
    // Opens the register; each Altera below then opens the header editor on one invoice and runs
    // its checks while the editor is shown.
    Abre();
    Altera(9007, [&](TF_Nota_Entrada_Detalhe& f) {
        // The linked-invoices grid is display-only; links are not typed here.
        EXPECT_TRUE(f.DBGrid6->ReadOnly);
        EXPECT_EQ(Titulos(f.DBGrid6),
                  QStringList({"Esp.", "Nota Entrada", "Sér.", "Fornecedor", "Razão Social", "Valor"}));
        // Two rows only: the link to 9015 inserted above points at this freight invoice, yet it is
        // left out.
        ASSERT_EQ(f.DBGrid6->RowCount(), 2);
        // Cells use the grid's display format, with a dot for thousands and a comma for decimals.
        EXPECT_EQ(Linha(f.DBGrid6, 0), QStringList({"NFe", "12345", "1", "1", "Embalagens Paulista Ltda", "8.722,50"}));
        EXPECT_EQ(Linha(f.DBGrid6, 1), QStringList({"NFe", "2210", "1", "2", "Sal Mineral Cerrado Ltda ME", "3.200,00"}));
        // The link query is positioned on a row whose freight key is 9007, so it was opened with
        // this invoice as its parameter.
        EXPECT_EQ(f.Q_Frete_Nota->FieldByName("SEQUENCIAL_NOTA_FRETE")->GetAsInteger(), 9007);
    });
    // The same editor on another invoice lists that invoice's links only.
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        // For 9001 the link query is still open, only empty, so it is reopened for each invoice.
        EXPECT_TRUE(f.Q_Frete_Nota->GetActive());
        EXPECT_EQ(f.DBGrid6->RowCount(), 0);
    });
}

TEST_F(FreteInvoiceTest, ImportInvoicesAreListedAndEqualTotalsCloseWithoutAsking) {
    Abre();
    Altera(9006, [&](TF_Nota_Entrada_Detalhe& f) {
        // The invoice tab is visible both here and for 9001 below, so its visibility does not
        // depend on having rows.
        EXPECT_TRUE(f.TabInvoice->TabVisible());
        EXPECT_EQ(Titulos(f.cxGrid1), QStringList({"Número Invoice", "Ordem de Venda", "Descrição", "Valor Despesa"}));
        ASSERT_EQ(f.cxGrid1->RowCount(), 2);
        EXPECT_EQ(Linha(f.cxGrid1, 0),
                  QStringList({"INV-2026-0041", "501", "Exportação de cortes bovinos congelados - Hong Kong", "600,00"}));
        EXPECT_EQ(Linha(f.cxGrid1, 1), QStringList({"INV-2026-0047", "502", "Exportação de miúdos congelados - Chile", "362,00"}));
        // valor_total_invoice holds the sum of the expense column: 600,00 + 362,00 = 962,00, which
        // equals the invoice total, so closing needs no confirmation.
        EXPECT_DOUBLE_EQ(VarToFloat(f.valor_total_invoice), 962.00);
        // Only the expense is typed; the invoice comes from its lookup.
        EXPECT_FALSE(f.cxGrid1->CanEditCell(0));
        EXPECT_TRUE(f.cxGrid1->CanEditCell(3));
        // ModalEnded right after CloseWindow means the close went through without being held back.
        ui::CloseWindow(&f);
        EXPECT_TRUE(f.ModalEnded());
    });
    EXPECT_FALSE(Perguntou());

    // An invoice without import invoices has no sum and is not asked about.
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_TRUE(f.TabInvoice->TabVisible());
        EXPECT_EQ(f.cxGrid1->RowCount(), 0);
        // With no rows the sum is a null variant, not zero, and closing asks nothing.
        EXPECT_TRUE(VarIsNull(f.valor_total_invoice));
        ui::CloseWindow(&f);
        EXPECT_TRUE(f.ModalEnded());
    });
    EXPECT_FALSE(Perguntou());
}

// Each value replaces the second expense (ID 2, 362,00 at first), which makes the sum 962,01,
// 961,99 or 1.962,00 against the total of 962,00.
TEST_F(FreteInvoiceTest, ClosingWithADifferentImportInvoiceTotalAsksAndNoKeepsTheEditorOpen) {
    // Above and below the invoice's 962,00, by a cent as by more.
    for (const char* valor : {"362.01", "361.99", "1362"}) {
        SCOPED_TRACE(valor);
        // The value is pasted into the SQL as a literal, so it uses a dot as the decimal
        // separator, unlike the grid's display.
        Exec(QStringLiteral("UPDATE ORVEX_MAT.NOTA_ENTRADA_INVOICE SET VALOR = %1 WHERE ID_NOTA_ENTRADA_INVOICE = 2")
                 .arg(QLatin1String(valor)));
        // The register is opened only on the first pass and reused by the later ones.
        if (!tela) Abre();
        Altera(9006, [&](TF_Nota_Entrada_Detalhe& f) {
            // No is queued before the first close, so that close is held back and the editor stays
            // visible.
            desk.Answer(mrNo, kSomaDiferente);
            ui::CloseWindow(&f);
            EXPECT_FALSE(f.ModalEnded());
            EXPECT_TRUE(f.Visible());
            // Yes to the same question then lets the second close end the modal loop.
            desk.Answer(mrYes, kSomaDiferente);
            ui::CloseWindow(&f);
            EXPECT_TRUE(f.ModalEnded());
        });
        // Fails if either queued answer went unused, so the question must have been asked on both
        // closes.
        desk.VerifyAllAnswered();
    }
}

TEST_F(FreteInvoiceTest, TypedExpenseIsWrittenAtOnceAndAnExcessOverTheInvoiceIsReported) {
    Abre();
    Altera(9006, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabInvoice);
        // Types 500,00 over the second expense (it was 362,00); picking another row then posts the
        // edit.
        ui::EditCell(f.cxGrid1, 1, 3, "500,00");
        ui::PickRow(f.cxGrid1, 0);
        // The table already holds 500 and nothing is left pending while the editor is still open,
        // so the write happens when the row is left, not when the editor closes.
        EXPECT_EQ(Valor("SELECT VALOR FROM ORVEX_MAT.NOTA_ENTRADA_INVOICE WHERE ID_NOTA_ENTRADA_INVOICE = 2").toDouble(), 500.0);
        EXPECT_FALSE(f.Q_NotaEntradaInvoice->UpdatesPending());
        // 600,00 + 500,00 = 1.100,00, which is more than the invoice's 962,00 and triggers the
        // error below.
        EXPECT_DOUBLE_EQ(VarToFloat(f.valor_total_invoice), 1100.00);
        ASSERT_FALSE(desk.Messages().empty());
        EXPECT_EQ(desk.LastMessage().Kind, "error");
        EXPECT_EQ(desk.LastMessage().Text, "A soma das despesas por Invoice não pode ultrapassar o Valor Total da Nota! ");
        // The error keeps both rows and the stored 500,00; it only reports the excess and gives
        // focus back to the grid.
        EXPECT_TRUE(f.cxGrid1->Focused());
        EXPECT_EQ(f.cxGrid1->RowCount(), 2);

        // Back within the total: no message, and the sum follows.
        desk.ClearMessages();
        // 600,00 + 300,00 = 900,00 is within the total, so there is no excess error, but closing
        // still asks because 900,00 differs from 962,00.
        ui::EditCell(f.cxGrid1, 1, 3, "300,00");
        ui::PickRow(f.cxGrid1, 0);
        EXPECT_DOUBLE_EQ(VarToFloat(f.valor_total_invoice), 900.00);
        EXPECT_EQ(Valor("SELECT VALOR FROM ORVEX_MAT.NOTA_ENTRADA_INVOICE WHERE ID_NOTA_ENTRADA_INVOICE = 2").toDouble(), 300.0);
        EXPECT_FALSE(desk.MessageTexts().join("|").contains("não pode ultrapassar"));
        desk.Answer(mrYes, kSomaDiferente);
        ui::CloseWindow(&f);
    });
    desk.VerifyAllAnswered();
    // The typed 300,00 is still in the table after the editor has closed with Yes.
    EXPECT_EQ(Valor("SELECT VALOR FROM ORVEX_MAT.NOTA_ENTRADA_INVOICE WHERE ID_NOTA_ENTRADA_INVOICE = 2").toDouble(), 300.0);
}

// Invoice 9010 is an electricity bill; both lists show the connection type and voltage group it
// has stored.
TEST_F(FreteInvoiceTest, EnergyTabShowsForElectricityBillsWithBothLists) {
    Abre();
    Altera(9010, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_TRUE(f.tbsEnergia->TabVisible());
        EXPECT_TRUE(f.PageControl2->Visible());
        EXPECT_EQ(f.cmbTipoLigacao->ListTexts(), QStringList({"Monofásico", "Bifásico", "Trifásico"}));
        // Nine voltage groups are listed, starting with A1.
        EXPECT_EQ(f.cmbGrupoTensao->ListTexts().size(), 9);
        EXPECT_EQ(f.cmbGrupoTensao->ListTexts().first(), "A1 - Alta Tensão (230kV ou mais)");
        EXPECT_EQ(f.cmbTipoLigacao->GetText(), "Trifásico");
        EXPECT_EQ(f.cmbGrupoTensao->GetText(), "A4 - Alta Tensão (2,3 a 25kV)");
    });
    // Another model hides it and leaves the stored invoice unchanged.
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        // For 9001 the tab is hidden and the stored connection type stays null: opening the editor
        // writes no zero into it, and closing asks nothing.
        EXPECT_FALSE(f.tbsEnergia->TabVisible());
        EXPECT_TRUE(f.MainTable->FieldByName("CODIGO_TIPO_LIGACAO")->IsNull());
        ui::CloseWindow(&f);
        EXPECT_TRUE(f.ModalEnded());
    });
    EXPECT_FALSE(Perguntou());
}

TEST_F(FreteInvoiceTest, NewElectricityBillTakesTheCompanyDefaultsAndOtherModelsZeroThem) {
    // Replaces company 1's materials parameters so that its defaults are connection type '2' and
    // voltage group '07'.
    Exec("DELETE FROM ORVEX_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = 1");
    Exec("INSERT INTO ORVEX_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO) VALUES (1, '2', '07')");
    Abre();
    Novo([&](TF_Nota_Entrada_Detalhe& f) {
        TField* ligacao = f.MainTable->FieldByName("CODIGO_TIPO_LIGACAO");
        TField* tensao = f.MainTable->FieldByName("CODIGO_GRUPO_TENSAO");
        // Category 9 sets model 06, which shows the energy tab and copies the company defaults
        // into the new invoice.
        Categoria(f, "9");  // electricity, model 06
        EXPECT_EQ(Texto(f, "CODIGO_MODELO_DOCUMENTO"), "06");
        EXPECT_TRUE(f.tbsEnergia->TabVisible());
        EXPECT_EQ(ligacao->GetAsString(), "2");
        EXPECT_EQ(tensao->GetAsString(), "07");
        // Code '2' is shown as the second entry of the list, Bifásico.
        EXPECT_EQ(f.cmbTipoLigacao->GetText(), "Bifásico");

        // Model 55 hides the tab and sets both codes to '0'.
        Categoria(f, "1");  // model 55
        EXPECT_FALSE(f.tbsEnergia->TabVisible());
        EXPECT_EQ(ligacao->GetAsString(), "0");
        EXPECT_EQ(tensao->GetAsString(), "0");

        // A code already chosen is kept; a zero is filled.
        struct Caso {
            const char* modelo;
            bool aba;
        };
        // Models 06, 28, 29 and 66 show the tab; 55, 57, 01 and an empty model hide it. On a shown
        // model the connection code is set to '1' first and must stay '1'. The voltage group, left
        // at '0' by model 55 above, is filled back with '07' on the first case, and any hiding
        // case zeroes both codes again.
        for (const Caso c : {Caso{"06", true}, Caso{"28", true}, Caso{"29", true}, Caso{"66", true}, Caso{"55", false},
                             Caso{"57", false}, Caso{"01", false}, Caso{"", false}}) {
            SCOPED_TRACE(c.modelo);
            if (c.aba) ligacao->AsString = "1";
            f.MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO")->AsString = QString::fromLatin1(c.modelo);
            // The check is called directly, with no category change, so only the model field
            // drives it.
            f.exibeAbaEnergia();
            EXPECT_EQ(f.tbsEnergia->TabVisible(), c.aba);
            EXPECT_EQ(ligacao->GetAsString(), c.aba ? "1" : "0");
            EXPECT_EQ(tensao->GetAsString(), c.aba ? "07" : "0");
        }
    });

    // Without the company's defaults an electricity bill keeps the zeros of
    // the new invoice.
    Exec("DELETE FROM ORVEX_MAT.PARAMETRO_MATERIAIS");
    // With no parameter rows at all, category 9 still shows the tab, but the codes keep the new
    // invoice's '0'.
    Novo([&](TF_Nota_Entrada_Detalhe& f) {
        Categoria(f, "9");
        EXPECT_TRUE(f.tbsEnergia->TabVisible());
        EXPECT_EQ(Texto(f, "CODIGO_TIPO_LIGACAO"), "0");
        EXPECT_EQ(Texto(f, "CODIGO_GRUPO_TENSAO"), "0");
    });
}

}  // namespace

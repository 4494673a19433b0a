// The tax tab of the classic header editor: ICMS/IPI/PIS/COFINS/ISS lines, the
// nature-of-operation box and the other taxes, opened from the register.
#include "invoice/classic/DetalheFixture.h"

namespace {

// Tax-tab fixture with helpers that read the tax types in grid order, find a line's grid row by
// key, switch on the other-taxes group and count stored lines.
class Impostos : public DetalheTest {
protected:
    // Tax types of the grid's rows, in grid order.
    static std::vector<int> Tipos(TF_Nota_Entrada_Detalhe& f) {
        std::vector<int> out;
        TDataSet* q = f.Q_Grid_Tributacao;
        for (q->First(); !q->Eof(); q->Next()) out.push_back(int(q->FieldByName("CODIGO_TIPO_IMPOSTO")->GetAsInteger()));
        // The cursor goes back to the first line, which is where an open leaves it.
        q->First();
        return out;
    }
    // The grid row (0-based) of the line with that key.
    static int Linha(TF_Nota_Entrada_Detalhe& f, double chave) {
        for (int r = 0; r < f.DBGrid4->RowCount(); ++r) {
            // The search moves the dataset cursor, so a found line is left current; with no match
            // it returns -1 and leaves the cursor on the last row.
            f.DBGrid4->GotoRow(r);
            if (f.Q_Grid_Tributacao->FieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA")->GetAsFloat() == chave) return r;
        }
        return -1;
    }
    // The purchase category debits an account, so its invoices show "Outros Impostos".
    void OutrosImpostos(int codigoPais) {
        // A debit account on category 1 shows the other-taxes group; PAIS row 1058 gets the given
        // code, which the editor binds as :codigo_pais for these invoices.
        Exec("UPDATE ORVEX_MAT.CATEGORIA_NOTA_ENTRADA SET CONTA_DEBITO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
        Exec(QString("UPDATE ORVEX_FIS.PAIS SET CODIGO_PAIS = %1 WHERE ID_PAIS = 1058").arg(codigoPais));
    }
    // Counts the invoice's stored tax lines straight from the table, whatever the grid shows.
    qint64 Linhas(double nota) {
        return VarToInt(Valor(QString("SELECT COUNT(*) FROM ORVEX_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                                  .arg(nota)));
    }
};

TEST_F(Impostos, ShowListsTheTaxLinesOfTheInvoiceAndTheBoxTakesTheFirstCfop) {
    struct Caso {
        double nota;
        std::vector<int> tipos;   // ordered by the label: COFINS, ICMS, IPI, ISS, PIS
        QString cfop;
    };
    // Invoice 9001 has six lines, two of them type 1; 9007 is a freight invoice, so the grid's
    // :frete = 1 branch drops ISS.
    const Caso casos[] = {
        {9001, {4, 1, 1, 2, 11, 3}, "1101"},
        {9007, {4, 1, 2, 3}, "2353"},   // a freight invoice: no ISS line
    };
    Abre();
    for (const Caso& c : casos) {
        Altera(c.nota, [&](TF_Nota_Entrada_Detalhe& f) {
            EXPECT_EQ(Tipos(f), c.tipos) << c.nota;
            // The box shows the CFOP of the first grid line.
            EXPECT_EQ(f.Edit1->Text(), c.cfop) << c.nota;
            EXPECT_EQ(f.DBGrid4->CellText(0, 0), "COFINS");
            EXPECT_EQ(f.DBGrid4->Columns.Items(2)->Title.Caption, "Descrição");
        });
    }
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        const int icms = Linha(f, 900101);
        ASSERT_GE(icms, 0);
        EXPECT_EQ(f.DBGrid4->CellText(icms, 0), "ICMS");
        EXPECT_EQ(f.DBGrid4->CellText(icms, 2), "Compra para industrialização");
        EXPECT_EQ(f.DBGrid4->CellText(icms, 3), "Tributado");
        EXPECT_EQ(f.DBGrid4->CellText(icms, 4), "8.300,00");
        EXPECT_EQ(f.DBGrid4->CellText(icms, 5), "18,0000");
        EXPECT_EQ(f.DBGrid4->CellText(icms, 6), "1.494,00");
    });
}

TEST_F(Impostos, IcmsIsLabelledIvaForTheParaguayanConfiguration) {
    // With company country 5860 the label of type 1 becomes IVA, in the grid and in the group
    // caption alike.
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET CODIGO_PAIS_EMPRESA = 5860");
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_EQ(f.DBGrid4->CellText(Linha(f, 900101), 0), "IVA");
        EXPECT_EQ(f.GrIcmsIpi->Caption(), "IVA");
    });
}

TEST_F(Impostos, TaxTabGeneratesTheLinesOnceForAnInvoiceWithoutThem) {
    // Invoice 9002 (a supplier from another state) has items but no tax lines yet.
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, "
         "VALOR_TOTAL, CODIGO_SITUACAO_TRIBUTARIA, CREDITA_ICMS, BASE_CALCULO_ICMS, ICMS, VALOR_ICMS_NFE, CREDITA_PIS, "
         "BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE) "
         "VALUES (91, 9002, 2101, 3200, '000', 1, 3200, 12, 384, 1, 3200, 1.65, 52.8)");
    // With no lines at the start, entering the tab must run the generation block.
    ASSERT_EQ(Linhas(9002), 0);
    Abre();
    Altera(9002, [&](TF_Nota_Entrada_Detalhe& f) {
        // The grid is still empty before the tab is selected, so opening the editor generates
        // nothing.
        EXPECT_TRUE(f.Q_Grid_Tributacao->IsEmpty());
        ui::SelectPage(f.TabSheetImpostos);
        // Generation wrote four lines, all with ORIGEM 'A'.
        EXPECT_EQ(Linhas(9002), 4);   // ICMS and PIS taxed, IPI and COFINS "Outras"
        EXPECT_EQ(VarToInt(Valor("SELECT COUNT(*) FROM ORVEX_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9002 "
                                 "AND ORIGEM = 'A'")),
                  4);
        EXPECT_EQ(Tipos(f), (std::vector<int>{4, 1, 2, 3}));
        // The single item CFOP, 2101, fills both the list and the box; its nature name shows, and
        // Process is enabled because the code is not '0'.
        EXPECT_EQ(f.Edit1->Items.Count(), 1);
        EXPECT_EQ(f.Edit1->Text(), "2101");
        EXPECT_EQ(f.Label32->Caption(), "Compra para industrialização");
        EXPECT_TRUE(f.b_gera_tributacao->Enabled());
        EXPECT_FALSE(f.Panel13->Visible());

        // Lines exist now: coming back generates nothing.
        const Variant antes = Valor("SELECT MIN(SEQUENCIAL_TRIBUTACAO_ENTRADA) FROM ORVEX_MAT.TRIBUTACAO_ENTRADA "
                                    "WHERE SEQUENCIAL_NOTA_ENTRADA = 9002");
        // Re-entering the tab finds lines already there, so the smallest key and the count stay
        // the same.
        ui::SelectPage(f.TabSheetDados);
        ui::SelectPage(f.TabSheetImpostos);
        EXPECT_EQ(Valor("SELECT MIN(SEQUENCIAL_TRIBUTACAO_ENTRADA) FROM ORVEX_MAT.TRIBUTACAO_ENTRADA "
                        "WHERE SEQUENCIAL_NOTA_ENTRADA = 9002"),
                  antes);
        EXPECT_EQ(Linhas(9002), 4);
    });
}

TEST_F(Impostos, AutomaticLinesCannotBeDeletedManualLinesCan) {
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetImpostos);
        // The first line (COFINS) was generated from the items.
        EXPECT_EQ(f.Q_Grid_Tributacao->FieldByName("ORIGEM")->GetAsString(), "A");
        // The first line is automatic and the invoice has items, so delete is off while add stays
        // on.
        EXPECT_FALSE(f.Exclui5->Enabled);
        EXPECT_TRUE(f.Adiciona5->Enabled);

        // 900106 is a manual line; picking it enables delete in the menu and on the button.
        const int manual = Linha(f, 900106);
        ASSERT_GE(manual, 0);
        ui::PickRow(f.DBGrid4, manual);
        EXPECT_TRUE(f.Exclui5->Enabled);
        EXPECT_TRUE(f.b_exclui_tributacao->Enabled());

        ui::PickRow(f.DBGrid4, Linha(f, 900101));
        EXPECT_FALSE(f.Exclui5->Enabled);
        EXPECT_FALSE(f.b_exclui_tributacao->Enabled());

        // A line whose origin is unknown counts as typed by hand.
        ui::PickRow(f.DBGrid4, manual);
        // Leaving and re-entering the tab reopens the grid; the current line then has a null
        // ORIGEM, which counts as manual, so delete is enabled.
        ui::SelectPage(f.TabSheetDados);
        Exec("UPDATE ORVEX_MAT.TRIBUTACAO_ENTRADA SET ORIGEM = NULL WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = 900104");
        ui::SelectPage(f.TabSheetImpostos);
        EXPECT_TRUE(f.Q_Grid_Tributacao->FieldByName("ORIGEM")->IsNull());
        EXPECT_TRUE(f.Exclui5->Enabled);
    });
}

TEST_F(Impostos, OtherTaxesListTheWithholdingsAndReopenOnTheTab) {
    // Country 55: types 1 to 4 and 11 are left out, which leaves the single withholding line.
    OutrosImpostos(55);   // Brazilian rules
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_TRUE(f.GrOutrosImpostos->Visible());
        ASSERT_EQ(f.DBGrid5->RowCount(), 1);
        EXPECT_EQ(f.DBGrid5->CellText(0, 0), "IRRF retido na fonte");
        EXPECT_EQ(f.DBGrid5->CellText(0, 3), "3,75");
        EXPECT_TRUE(f.b_modifica_tributacao->Enabled());
        EXPECT_TRUE(f.b_del_tributacao->Enabled());

        // Another session adds an automatic INSS line; the tab shows it, and it
        // cannot be changed or deleted.
        Exec("INSERT INTO ORVEX_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
             "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, ORIGEM) "
             "VALUES (900100, 9001, 7, 1, 250, 11, 27.5, 'A')");
        // Entering the tab reopens both queries, so the directly inserted line appears. Ordered by
        // key, 900100 comes first and is current, and its 'A' origin turns modify and delete off.
        ui::SelectPage(f.TabSheetImpostos);
        ASSERT_EQ(f.DBGrid5->RowCount(), 2);
        EXPECT_EQ(f.DBGrid5->CellText(0, 0), "INSS retido");
        EXPECT_FALSE(f.b_modifica_tributacao->Enabled());
        EXPECT_FALSE(f.b_del_tributacao->Enabled());

        // The second row, the manual IRRF line, turns both buttons back on.
        ui::PickRow(f.DBGrid5, 1);
        EXPECT_TRUE(f.b_modifica_tributacao->Enabled());
        EXPECT_TRUE(f.b_del_tributacao->Enabled());
    });
}

TEST_F(Impostos, OtherTaxesOfACompanyOutsideBrazilListEveryLineOfKindOne) {
    // Any country code other than 55 lifts the type filter of the other-taxes query.
    OutrosImpostos(598);
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        // ICMS, IPI, PIS, COFINS and ISS taxed lines and the withholding; not the "Outras" line.
        EXPECT_EQ(f.DBGrid5->RowCount(), 6);
    });
}

TEST_F(Impostos, ClosedInvoiceKeepsWithholdingsFromBeingDeleted) {
    OutrosImpostos(55);
    // Situation 'F' blocks deleting even a manual other-tax line, and the CFOP box is disabled
    // too.
    Exec("UPDATE ORVEX_MAT.NOTA_ENTRADA SET SITUACAO = 'F' WHERE SEQUENCIAL_NOTA_ENTRADA = 9001");
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        ASSERT_EQ(f.DBGrid5->RowCount(), 1);
        EXPECT_FALSE(f.b_del_tributacao->Enabled());
        EXPECT_FALSE(f.Edit1->Enabled());
    });
}

TEST_F(Impostos, NatureBoxChecksTheCfopAgainstTheStates) {
    struct Caso {
        double nota;
        QString cfop;
        QString erro;   // empty: accepted
    };
    // 9001's party is in the company's state, so only 'DE' natures pass; 9002's party is outside
    // it, so only 'FE' natures pass; 9007 is a freight invoice and skips the state checks.
    const Caso casos[] = {
        {9001, "9999", "CFOP inexistente !"},
        {9001, "2101", "Não pode utilizar esta CFOP, pois não é de Dentro do Estado!"},
        {9001, "3101", "Não pode utilizar esta CFOP, pois não é de Dentro do Estado!"},
        {9002, "1101", "Não pode utilizar esta CFOP, pois não é Fora do Estado!"},
        {9002, "2101", ""},
        {9007, "3101", ""},   // a freight invoice takes any CFOP
    };
    Abre();
    for (const Caso& c : casos) {
        Altera(c.nota, [&](TF_Nota_Entrada_Detalhe& f) {
            ui::SelectPage(f.TabSheetImpostos);
            // Messages are cleared for each case so LastMessage cannot return an error from an
            // earlier case.
            desk.ClearMessages();
            ui::Focus(f.Edit1);
            ui::Retype(f.Edit1, c.cfop);
            ui::Leave(f.Edit1);
            if (c.erro.isEmpty()) {
                EXPECT_TRUE(desk.Messages().empty()) << c.cfop.toStdString();
                EXPECT_FALSE(f.Label32->Caption().isEmpty());
            } else {
                ASSERT_FALSE(desk.Messages().empty()) << c.cfop.toStdString();
                EXPECT_EQ(desk.LastMessage().Text, c.erro);
                EXPECT_EQ(desk.LastMessage().Kind, "error");
                EXPECT_TRUE(f.Edit1->Focused());
            }
            // Process is enabled in every case, even after an error, because it is set from the
            // text before validation.
            EXPECT_TRUE(f.b_gera_tributacao->Enabled());
        });
    }
}

TEST_F(Impostos, ZeroInTheNatureBoxKeepsProcessDisabled) {
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetImpostos);
        EXPECT_TRUE(f.b_gera_tributacao->Enabled());
        ui::Focus(f.Edit1);
        ui::Retype(f.Edit1, "0");
        ui::Leave(f.Edit1);
        // '0' disables Process, and it is still looked up and rejected as a CFOP that does not
        // exist.
        EXPECT_FALSE(f.b_gera_tributacao->Enabled());
        EXPECT_EQ(desk.LastMessage().Text, "CFOP inexistente !");
    });
}

}  // namespace

// The conference tab of the classic header editor, reached from the register
// as a user reaches it.
#include "invoice/classic/DetalheFixture.h"

namespace {

// Tests the invoice header editor's conference tab, its layout for purchase, bulletin and
// material-reception categories, the payment protocol query and the divergence-approval lock. Each
// test seeds the database with Exec before Abre, then drives the form through the fixture's Altera
// or Novo callbacks and the ui helpers. The Conferencia fixture wraps that in NaAba, which opens
// an invoice by key, shows the conference tab, runs the test's checks, and queues the exit
// confirmation when the invoice is still divergent. Coluna, Linha and Banda find grid columns,
// records and bands, recording a non-fatal failure when nothing matches. Dialog answers queued
// with desk.Answer must all be used, which desk.VerifyAllAnswered checks.
class Conferencia : public DetalheTest {
protected:
    // Opens an existing invoice, changes to "Conferência" and runs the script
    // there; leaving an invoice that still has divergences is confirmed.
    // Gives the editor, which outlives its opening.
    TF_Nota_Entrada_Detalhe* NaAba(double chave, const std::function<void(TF_Nota_Entrada_Detalhe&)>& script) {
        // Stays null if Altera never reaches the callback, so callers assert it before use.
        TF_Nota_Entrada_Detalhe* editor = nullptr;
        Altera(chave, [&](TF_Nota_Entrada_Detalhe& f) {
            editor = &f;
            // The page is selected before the script runs, so every check sees the conference
            // grids as the tab leaves them.
            ui::SelectPage(f.TabSheetConferencia);
            EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheetConferencia);
            script(f);
            // Read after the script, so the prompt is expected only for an invoice whose situation
            // is still "D" at exit; an open invoice such as 9011 leaves without it.
            if (Texto(f, "SITUACAO") == "D")
                desk.Answer(mrYes, "Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?");
        });
        // Callers use this after Altera returns, only to check that the editor's queries have been
        // closed.
        return editor;
    }
    // A missing field records a failure naming it, and the test goes on with a null column.
    static TcxGridColumn* Coluna(TcxCustomGridTableView* v, const char* campo) {
        TcxGridColumn* c = v->GetColumnByFieldName(QString::fromLatin1(campo));
        EXPECT_NE(c, nullptr) << campo;
        return c;
    }
    // Linear scan comparing each record's value in the named column with VarEquals; gives the
    // first match, so Linha(lista, "TIPO", "O") finds the mandatory divergence wherever the grid
    // sorted it.
    static int Linha(TcxCustomGridTableView* v, const char* campo, const Variant& valor) {
        for (int r = 0; r < v->DataController.RecordCount(); ++r)
            if (VarEquals(v->DataController.GetValue(r, Coluna(v, campo)->Index()), valor)) return r;
        ADD_FAILURE() << campo << " " << VarToStr(valor).toStdString();
        return -1;
    }
    // Bands by caption, as a person reads them.
    static TcxGridBand* Banda(TF_Nota_Entrada_Detalhe& f, const char* caption) {
        TcxGridBands& b = f.cxGridDBRecepcaoFisica->Bands;
        for (int i = 0; i < b.Count(); ++i)
            if (b.Items(i)->Caption == QString::fromUtf8(caption)) return b.Items(i);
        // On no match, returns the first band so the caller's Visible check still runs after the
        // failure.
        ADD_FAILURE() << caption;
        return b.Items(0);
    }
    // Purchase layout: outbound band and columns hidden; complement and return bands with their
    // four columns shown; tolerance visible in band 0.
    static void EsperaLayoutCompra(TF_Nota_Entrada_Detalhe& f) {
        EXPECT_FALSE(Banda(f, "NF Saída")->Visible);
        EXPECT_TRUE(Banda(f, "NF Compl.")->Visible);
        EXPECT_TRUE(Banda(f, "NF Dev.")->Visible);
        for (const char* c : {"PESO_NF_COMPLEMENTO", "QTDE_NF_COMPLEMENTO", "PESO_NF_DEVOLUCAO", "QTDE_NF_DEVOLUCAO"})
            EXPECT_TRUE(Coluna(f.cxGridDBRecepcaoFisica, c)->Visible()) << c;
        for (const char* c : {"QUANTIDADE_SAIDA", "PESO_SAIDA"}) EXPECT_FALSE(Coluna(f.cxGridDBRecepcaoFisica, c)->Visible()) << c;
        EXPECT_TRUE(f.RecepcaoFisicaDBTolerancia->Visible());
        EXPECT_EQ(f.RecepcaoFisicaDBTolerancia->Position.BandIndex, 0);
    }
};

TEST_F(Conferencia, DivergentPurchaseShowsItsDivergencesAndWhatTheGateReceived) {
    Abre();
    TF_Nota_Entrada_Detalhe* editor = NaAba(9004, [&](TF_Nota_Entrada_Detalhe& f) {
        // The divergences of the last close: the mandatory one in red.
        TcxGridDBTableView* lista = f.cxGrdConferenciaDBTableView1;
        ASSERT_TRUE(f.Q_Compra->Active());
        // An ASSERT here returns only from the lambda, so NaAba still queues the exit answer
        // afterwards.
        ASSERT_EQ(lista->DataController.RecordCount(), 2);
        const int obrigatoria = Linha(lista, "TIPO", "O"), advertencia = Linha(lista, "TIPO", "A");
        TcxGridColumn* ocorrencia = Coluna(lista, "OCORRENCIA");
        EXPECT_EQ(lista->CellText(obrigatoria, ocorrencia),
                  "Quantidade recebida na portaria menor que a da nota: 1003 - Sal mineral para bovinos");
        EXPECT_EQ(lista->CellText(advertencia, Coluna(lista, "VALOR_A")), "27,00");
        // Cell colours depend on focus: the focused warning row draws white on colour 6956042, and
        // once focus moves to the mandatory row it goes back to black.
        ui::PickRow(lista, advertencia);
        EXPECT_EQ(lista->CellLook(obrigatoria, ocorrencia).FontColor, clRed);
        EXPECT_EQ(lista->CellLook(advertencia, ocorrencia).FontColor, clWhite);
        EXPECT_EQ(lista->CellLook(advertencia, ocorrencia).Color, TColor(6956042));
        ui::PickRow(lista, obrigatoria);
        EXPECT_EQ(lista->CellLook(advertencia, ocorrencia).FontColor, clBlack);

        // Ten sacks short of the two hundred invoiced.
        TcxGridDBBandedTableView* grade = f.cxGridDBRecepcaoFisica;
        ASSERT_TRUE(f.Q_DivergenciaRecepcaoFisica->Active());
        // Material code 1003 is passed as an int and matched through Variant comparison.
        const int sal = Linha(grade, "CODIGO_MATERIAL", 1003);
        EXPECT_EQ(grade->CellText(sal, Coluna(grade, "QTDE_NOTA")), "200,00");
        EXPECT_EQ(grade->CellText(sal, Coluna(grade, "QTDE_RECEPCAO")), "190,00");
        EXPECT_EQ(grade->CellText(sal, Coluna(grade, "DIFERENCA_QTDE")), "-10,00");
        EXPECT_EQ(grade->CellText(sal, f.RecepcaoFisicaDBProduto), "Sal mineral para bovinos");
        // The leading spaces belong to the displayed tolerance text and must match exactly.
        EXPECT_EQ(grade->CellText(sal, f.RecepcaoFisicaDBTolerancia), "    1,00%");
        ASSERT_TRUE(f.Q_DivergenciaRecepcaoFisica->Locate("CODIGO_MATERIAL", 1003));
        EXPECT_EQ(f.Q_DivergenciaRecepcaoFisica->FieldByName("PRODUTO")->AsString, "1003 - Sal mineral para bovinos");
        // Checked after Locate has placed the reception query on material 1003.
        EXPECT_TRUE(f.mmResolucaoDivergecia->Text().startsWith("Recebido a menor")) << f.mmResolucaoDivergecia->Text().toStdString();

        // A purchase compares complements and returns; nothing here is composed.
        EsperaLayoutCompra(f);
        EXPECT_FALSE(f.cxGridRecepcaoFisicaLevel2->Visible);
        EXPECT_TRUE(f.Q_DivergenciaRecepcaoFisicaDet->Active());
        EXPECT_TRUE(f.Q_DivergenciaRecepcaoFisicaDet->IsEmpty());

        // Only the reception divergence counts for the write-off rules.
        f.Q_Divergencias->Close();
        f.Q_Divergencias->Open();
        EXPECT_EQ(f.Q_Divergencias->RecordCount(), 1);

        // Leaving the tab restores the product column width and the purchase layout.
        ui::SelectPage(f.TabSheetDados);
        EXPECT_EQ(f.RecepcaoFisicaDBProduto->Width, 193);
        EsperaLayoutCompra(f);
    });
    // Confirms the queued exit prompt was used, so the invoice was still divergent when it was
    // left.
    desk.VerifyAllAnswered();
    ASSERT_NE(editor, nullptr);
    // Closing the editor deactivates both reception queries.
    EXPECT_FALSE(editor->Q_DivergenciaRecepcaoFisica->Active());
    EXPECT_FALSE(editor->Q_DivergenciaRecepcaoFisicaDet->Active());
}

TEST_F(Conferencia, ComposedCattleShowsTheQuartersUnderTheAnimalAndColoursTheWeightDifference) {
    // Still open, so its grids take clicks; beside the animals, a film roll
    // 0.4 kg short and a new cut 2 kg short.
    Exec("UPDATE ORVEX_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE SEQUENCIAL_NOTA_ENTRADA = 9011");
    Exec("INSERT INTO ORVEX_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (4001, 'Cupim bovino', 'KG')");
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
         "UNIDADE_ENTRADA, QUANTIDADE) VALUES (97101, 9011, 1002, 1, 'KG', 0.4)");
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
         "UNIDADE_ENTRADA, QUANTIDADE) VALUES (97102, 9011, 4001, 1, 'KG', 2)");
    // Boxes that came with the animals: no composition holds them.
    Exec("INSERT INTO ORVEX_VEN.ITEM_RECEPCAO_MATERIAL VALUES (97103, 9011, 1001, 5, NULL)");
    Abre();
    NaAba(9011, [&](TF_Nota_Entrada_Detalhe& f) {
        ASSERT_TRUE(f.cxGridRecepcaoFisicaLevel2->Visible);
        TcxGridDBBandedTableView* grade = f.cxGridDBRecepcaoFisica;
        TcxGridDBTableView* det = f.cxGridDBRecepcaoFisicaDet;
        // Four master rows: materials 1001, 1002, 1004 and 4001.
        ASSERT_EQ(grade->DataController.RecordCount(), 4);
        const int boi = Linha(grade, "CODIGO_MATERIAL", 1004);
        EXPECT_EQ(grade->CellText(boi, Coluna(grade, "PESO_NOTA")), "9.800,0000");
        EXPECT_EQ(grade->CellText(boi, Coluna(grade, "PESO_RECEPCAO")), "9.739,0000");
        // 9739 received minus 9800 invoiced gives -61.
        EXPECT_EQ(grade->CellText(boi, f.RecepcaoFisicaDBDifPeso), "-61,0000");

        // The quarters the gate weighed, below their animal only.
        const std::vector<int> quartos = grade->DataController.DetailRecordIndices(boi, det);
        ASSERT_EQ(quartos.size(), 2u);
        EXPECT_EQ(det->CellText(quartos[0], Coluna(det, "DESCRICAO_PRODUTO")), "Dianteiro bovino resfriado");
        EXPECT_EQ(det->CellText(quartos[0], Coluna(det, "PESO_RECEPCAO")), "4.767,500");
        EXPECT_EQ(det->CellText(quartos[0], Coluna(det, "QTDE_RECEPCAO")), "80,00");
        EXPECT_EQ(det->CellText(quartos[1], Coluna(det, "PESO_RECEPCAO")), "4.971,500");
        ASSERT_TRUE(f.Q_DivergenciaRecepcaoFisicaDet->Locate("CODIGO_MATERIAL", 2002));
        // Detail product text is indented by four spaces before the code.
        EXPECT_EQ(f.Q_DivergenciaRecepcaoFisicaDet->FieldByName("PRODUTO")->AsString, "    2002 - Traseiro bovino resfriado");
        EXPECT_TRUE(grade->ViewData.Rows(boi)->Expanded);
        // The boxes appear only as a master row with quantity 5, never in the detail query.
        EXPECT_FALSE(f.Q_DivergenciaRecepcaoFisicaDet->Locate("CODIGO_MATERIAL", 1001));
        EXPECT_EQ(grade->CellText(Linha(grade, "CODIGO_MATERIAL", 1001), Coluna(grade, "QTDE_RECEPCAO")), "5,00");
        for (int m : {1001, 1002, 4001}) {
            const int r = Linha(grade, "CODIGO_MATERIAL", m);
            EXPECT_TRUE(grade->DataController.DetailRecordIndices(r, det).empty()) << m;
            EXPECT_FALSE(grade->ViewData.Rows(r)->Expanded) << m;
        }

        // Whole kilograms decide the colour: 0.4 kg short is none, 2 kg is.
        const int filme = Linha(grade, "CODIGO_MATERIAL", 1002), cupim = Linha(grade, "CODIGO_MATERIAL", 4001);
        // Focusing the animal keeps the film and cut rows in their unfocused colours.
        ui::PickRow(grade, boi);
        const TCellLook curto = grade->CellLook(filme, f.RecepcaoFisicaDBDifPeso);
        // The film row is 0.4 kg invoiced against nothing received, and stays black and regular.
        EXPECT_EQ(curto.Text, "-0,4000");
        EXPECT_EQ(curto.FontColor, clBlack);
        EXPECT_EQ(curto.FontStyle, 0u);
        const TCellLook falta = grade->CellLook(cupim, f.RecepcaoFisicaDBDifPeso);
        EXPECT_EQ(falta.FontColor, clRed);
        EXPECT_EQ(falta.FontStyle, TFontStyles(fsBold));
        // The focused row's look replaces the difference colouring: white on 6956042, not bold.
        const TCellLook focado = grade->CellLook(boi, f.RecepcaoFisicaDBDifPeso);
        EXPECT_EQ(focado.FontColor, clWhite);
        EXPECT_EQ(focado.FontStyle, 0u);
        EXPECT_EQ(focado.Color, TColor(6956042));
    });
}

TEST_F(Conferencia, BulletinCategoryComparesTheOutboundInvoiceInsteadOfComplementsAndReturns) {
    Abre();
    NaAba(9015, [&](TF_Nota_Entrada_Detalhe& f) {
        // A value of 1 selects the outbound-invoice comparison instead of complements and returns.
        EXPECT_EQ(f.solicita_boletim_ocorrencia, 1);
        EXPECT_TRUE(Banda(f, "NF Saída")->Visible);
        EXPECT_FALSE(Banda(f, "NF Compl.")->Visible);
        EXPECT_FALSE(Banda(f, "NF Dev.")->Visible);
        for (const char* c : {"QUANTIDADE_SAIDA", "PESO_SAIDA"}) EXPECT_TRUE(Coluna(f.cxGridDBRecepcaoFisica, c)->Visible()) << c;
        for (const char* c : {"PESO_NF_COMPLEMENTO", "QTDE_NF_COMPLEMENTO", "PESO_NF_DEVOLUCAO", "QTDE_NF_DEVOLUCAO"})
            EXPECT_FALSE(Coluna(f.cxGridDBRecepcaoFisica, c)->Visible()) << c;
        EXPECT_FALSE(f.RecepcaoFisicaDBTolerancia->Visible());
        // The tolerance column is also taken out of the bands, not just hidden.
        EXPECT_EQ(f.RecepcaoFisicaDBTolerancia->Position.BandIndex, -1);
        EXPECT_TRUE(f.Q_Compra->Active());
        // The purchase query is open but holds no rows for this invoice.
        EXPECT_TRUE(f.Q_Compra->IsEmpty());
        EXPECT_FALSE(f.cxGridRecepcaoFisicaLevel2->Visible);

        // Any other tab puts the purchase layout back.
        ui::SelectPage(f.TabSheetDados);
        EXPECT_EQ(f.RecepcaoFisicaDBProduto->Width, 193);
        EsperaLayoutCompra(f);
    });
}

}  // namespace

namespace {

TEST_F(DetalheTest, MaterialReceptionCategoryComparesQuantitiesWithoutPieces) {
    // The category flag is changed before Abre so the editor reads it on opening.
    Exec("UPDATE ORVEX_MAT.CATEGORIA_NOTA_ENTRADA SET POSSUI_RECEPCAO_MATERIAL = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Abre();
    Novo([&](TF_Nota_Entrada_Detalhe& f) {
        auto* v = f.cxGridDBRecepcaoFisica;
        // Changing category on the new record reconfigures the reception grid at once, and
        // changing it back restores the columns.
        Categoria(f, "1");
        EXPECT_TRUE(f.grpRecepcaoFisica->Visible());
        EXPECT_FALSE(v->GetColumnByFieldName("QTDE_NOTA")->Visible());
        EXPECT_FALSE(v->GetColumnByFieldName("DIFERENCA_QTDE")->Visible());
        EXPECT_EQ(v->GetColumnByFieldName("PESO_RECEPCAO")->Caption, "Quantidade");
        // A bulletin category receives by weight and pieces again.
        Categoria(f, "2");
        EXPECT_TRUE(v->GetColumnByFieldName("QTDE_NOTA")->Visible());
        EXPECT_EQ(v->GetColumnByFieldName("PESO_RECEPCAO")->Caption, "Kg");
        // Leaves the new record unsaved.
        f.MainTable->Cancel();
    });
}

}  // namespace

namespace {

TEST_F(DetalheTest, PaymentProtocolListsTheInvoicesOwnPayablesWithThePayeesBank) {
    Exec("INSERT INTO ORVEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú Unibanco')");
    Exec("UPDATE ORVEX_MAT.FORNECEDOR SET CODIGO_BANCO = 341, CODIGO_AGENCIA = '0912', CONTA_CORRENTE = '44120', "
         "ENDERECO = 'Rua do Sal', NUMERO = '88', CEP = '78000-000', BAIRRO = 'Centro', CODIGO_CIDADE = 6 "
         "WHERE CODIGO_FORNECEDOR = 2");
    Abre();
    Altera(9006, [&](TF_Nota_Entrada_Detalhe& f) {
        TQuery* q = f.Q_Protocolo;
        // Closed first so that Open reruns the query with the new key.
        q->Close();
        q->ParamByName("SEQUENCIAL_NOTA_ENTRADA")->AsFloat = 9006;
        q->Open();
        // The settled advance is automatic: only the two instalments.
        ASSERT_EQ(q->RecordCount(), 2);
        // Only the current record, the first after Open, is checked field by field.
        EXPECT_EQ(q->FieldByName("TITULO")->GetAsString(), "2195-1");
        EXPECT_EQ(q->FieldByName("CNPJ_FORNECEDOR")->GetAsString(), "60.321.548/0001-65");
        EXPECT_EQ(q->FieldByName("ENDERECO_FORNECEDOR1")->GetAsString(), "Rua do Sal, 88");
        // The second address line joins CEP, neighbourhood, city and state, the last two taken
        // from the supplier's city code.
        EXPECT_EQ(q->FieldByName("ENDERECO_FORNECEDOR2")->GetAsString(), "CEP 78000-000 - Centro - Goiânia - GO");
        EXPECT_EQ(q->FieldByName("BANCO_FAV")->GetAsString(), "341 - Itaú Unibanco");
        EXPECT_EQ(q->FieldByName("CONTA_CORRENTE_FORNECEDOR_FAV")->GetAsString(), "44120");
    });
}

}  // namespace

namespace {

TEST_F(DetalheTest, ApprovalWorkflowLocksTheEditorWhileARequestIsPending) {
    Abre();
    // Invoice 9004 stays divergent in every round, so each opening queues the exit prompt.
    auto abre = [&](const std::function<void(TF_Nota_Entrada_Detalhe&)>& script) {
        Altera(9004, [&](TF_Nota_Entrada_Detalhe& f) {
            script(f);
            desk.Answer(mrYes, "Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?");
        });
    };
    // Direct write-off: its panel, no reopen button.
    abre([&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_TRUE(f.Panel14->Visible());
        EXPECT_FALSE(f.pnlWorkflow->Visible());
        EXPECT_FALSE(f.b_reabrir->Visible());
        // The protocol button sits at 510 here and at 646 when the workflow panel shows.
        EXPECT_EQ(f.btnProtocolo->Left, 510);
    });
    // Setting 1 switches to approval by workflow; the pending 'P' request then locks the editor on
    // the next opening, since each round reopens it and rereads the data.
    Exec("UPDATE ORVEX_MAT.NOTA_ENTRADA_PARAMETROS SET FORMA_BAIXAR_DIVERGENCIA = 1 WHERE CODIGO_EMPRESA = 1");
    Exec("INSERT INTO ORVEX_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (ID_APROVACAO_DIVERG_WORKFLOW, SEQUENCIAL_NOTA_ENTRADA, "
         "SITUACAO) VALUES (1, 9004, 'P')");
    abre([&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_TRUE(f.pnlWorkflow->Visible());
        EXPECT_FALSE(f.Panel14->Visible());
        EXPECT_EQ(f.btnProtocolo->Left, 646);
        // Pending: only saving, leaving and reopening the request stay.
        EXPECT_FALSE(f.DBEdit7->Enabled());
        // clMenu is the colour a locked edit takes.
        EXPECT_EQ(f.DBEdit7->Color, clMenu);
        EXPECT_TRUE(f.B_Grava->Enabled());
        EXPECT_TRUE(f.b_reabrir->Enabled());
        // A tab change ends with the workflow's lock, menu included.
        ui::SelectPage(f.tabAnexos);
        EXPECT_FALSE(f.DBEdit7->Enabled());
        EXPECT_FALSE(f.b_modifica_item->Enabled());
        EXPECT_TRUE(f.ReabrirDivergncias1->Enabled);
        EXPECT_FALSE(f.FecharNota1->Enabled);
    });
    // Rejected: the invoice can be corrected and a new request made.
    Exec("UPDATE ORVEX_MAT.APROVACAO_DIVERGENCIA_WORKFLOW SET SITUACAO = 'R'");
    abre([&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_TRUE(f.DBEdit7->Enabled());
        EXPECT_FALSE(f.b_reabrir->Enabled());
        ui::SelectPage(f.tabAnexos);
        EXPECT_TRUE(f.DBEdit7->Enabled());
        EXPECT_TRUE(f.b_modifica_item->Enabled());
        EXPECT_TRUE(f.b_baixar->Enabled());  // closed with divergences: they can be written off
        // Reopening is offered only while a request is pending; a rejected invoice can be closed
        // again instead.
        EXPECT_FALSE(f.ReabrirDivergncias1->Enabled);
        EXPECT_TRUE(f.FecharNota1->Enabled);
    });
}

}  // namespace

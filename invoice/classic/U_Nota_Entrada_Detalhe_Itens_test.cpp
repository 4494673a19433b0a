// The items tab and the equipment history of the classic header editor,
// reached from the register as a user reaches them.
#include "invoice/classic/DetalheFixture.h"

namespace {

// Adds two helpers to the editor fixture: one finds a grid column by its title, the other counts
// an invoice's item rows in the database. Tests use both to compare what the grid shows with what
// was actually stored.
class Itens : public DetalheTest {
protected:
    // Scans the grid's visible columns and returns the index of the first whose title equals the
    // UTF-8 text. That index is the same one the tests pass to CellText. With no match it records
    // a non-fatal failure naming the title and returns -1, so the test goes on and reports every
    // missing column.
    static int Coluna(TDBGrid* g, const char* titulo) {
        for (int i = 0; i < g->FieldCount(); ++i)
            if (g->VisibleColumn(i)->Title.Caption == QString::fromUtf8(titulo)) return i;
        ADD_FAILURE() << titulo;
        return -1;
    }
    // Counts rows straight from ITEM_ENTRADA rather than from the form's item dataset, so it sees
    // only what was written. The key goes in through QString::arg(double), which prints 9001.0 as
    // 9001.
    int ItensNoBanco(double nota) {
        return VarToInt(Valor(QStringLiteral("SELECT COUNT(*) FROM ORVEX_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota)));
    }
};

// Invoice 9001 carries two items, and row 0 is product 1001. Its total follows from the row's own
// cells: 4.000,0000 × 1,6900000 = 6.760,00. The total shows two decimals, while the quantity keeps
// four and the unit price seven.
TEST_F(Itens, GradeMostraOsItensDaNotaComMaterialUnidadeEAlmoxarifado) {
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetItens);
        TDBGrid* g = f.DBGrid3;
        // The titles are compared as one list, so any added, dropped or reordered column fails
        // here.
        EXPECT_EQ(Titulos(g), (QStringList{"Produto", "Cód Fabricante", "Nome", "Almox.", "Quantidade", "Und", "Unitário",
                                           "Valor Total", "ICMS", "% Desconto", "Desconto", "% Acréscimo", "Acréscimo",
                                           "Custo Médio Unitário"}));   // "Nota Remessa" only for remittance returns
        ASSERT_EQ(g->RowCount(), 2);
        EXPECT_EQ(g->CellText(0, Coluna(g, "Produto")), "1001");
        EXPECT_EQ(g->CellText(0, Coluna(g, "Cód Fabricante")), "CX-604020");
        EXPECT_EQ(g->CellText(0, Coluna(g, "Nome")), "Caixa de papelão ondulado 60x40x20");
        EXPECT_EQ(g->CellText(0, Coluna(g, "Almox.")), "1");
        EXPECT_EQ(g->CellText(0, Coluna(g, "Quantidade")), "4.000,0000");
        EXPECT_EQ(g->CellText(1, Coluna(g, "Und")), "KG");
        EXPECT_EQ(g->CellText(0, Coluna(g, "Unitário")), "1,6900000");
        EXPECT_EQ(g->CellText(0, Coluna(g, "Valor Total")), "6.760,00");
        EXPECT_EQ(g->CellText(0, Coluna(g, "ICMS")), "18,00");
        EXPECT_EQ(g->CellText(0, Coluna(g, "Custo Médio Unitário")), "1,7275000");
        // The dataset's lookup fields join a zero-padded code with the name: material 1001 reads
        // 001001 and storeroom 1 reads 0001.
        EXPECT_EQ(f.Q_Item_Entrada->FieldByName("MATERIAL")->GetAsString(), "001001 - Caixa de papelão ondulado 60x40x20");
        EXPECT_EQ(f.Q_Item_Entrada->FieldByName("ALMOXARIFADO")->GetAsString(), "0001 - Almoxarifado Central");
        EXPECT_EQ(f.cbCampoPesq->Items.Count(), 2);
        EXPECT_EQ(f.cbCampoPesq->Text(), "Código");
        EXPECT_EQ(f.cbCampoPesq->Items[1], "Descrição");
        // On this invoice box counts are whole numbers with thousand separators; invoice 9011
        // below shows the other case.
        EXPECT_EQ(f.Q_Item_Entrada->FieldByName("QUANTIDADE_CAIXA")->DisplayFormat, ",0");
    });
    // Boxes of a composed product keep their fraction.
    Altera(9011, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetItens);
        ASSERT_EQ(f.DBGrid3->RowCount(), 1);
        // Here the display keeps two decimals, 160,00, where the ",0" format checked above would
        // show none.
        EXPECT_EQ(f.Q_Item_Entrada->FieldByName("QUANTIDADE_CAIXA")->DisplayText(), "160,00");
    });
}

// Turning on the remittance-return flag of category 1 and linking only item 98001 to outbound
// invoice 7701, numbered 4410, makes the "Nota Remessa" column appear.
TEST_F(Itens, NotaRemessaApareceQuandoACategoriaApontaRetornoDeRemessa) {
    Exec("UPDATE ORVEX_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Exec("INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE) VALUES (7701, 1, 4410, '1')");
    Exec("UPDATE ORVEX_MAT.ITEM_ENTRADA SET SEQUENCIAL_NOTA_SAIDA = 7701 WHERE SEQUENCIAL_ITEM_ENTRADA = 98001");
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetItens);
        // The new column takes visible position 3, where "Almox." stood in the first test, so it
        // sits right after "Nome".
        EXPECT_EQ(f.DBGrid3->VisibleColumn(3)->Title.Caption, "Nota Remessa");
        EXPECT_EQ(f.DBGrid3->CellText(0, 3), "4410");
        // Row 1, the unlinked item 98002, leaves the cell empty.
        EXPECT_EQ(f.DBGrid3->CellText(1, 3), "");
    });
}

// The name of a returned item is the product's export description, else its
// billing description, of a bulletin of the invoice; else the material's name.
TEST_F(Itens, NomeDoItemDevolvidoVemDoProdutoDoBoletimDaNota) {
    // Product 7001 has no export description, so its billing description is expected; product 7002
    // has both, and its export description wins.
    Exec("INSERT INTO ORVEX_VEN.PRODUTO (CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO_FATURAMENTO, DESCRICAO_EXPORTACAO) "
         "VALUES (7001, 1001, 'CAIXA PAPELAO 60X40', NULL)");
    Exec("INSERT INTO ORVEX_VEN.PRODUTO (CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO_FATURAMENTO, DESCRICAO_EXPORTACAO) "
         "VALUES (7002, 1002, 'FILME VACUO', 'VACUUM FILM')");
    // Bulletin 7701 is tied to invoice 9001, and its two items name products 7001 and 7002, the
    // products of materials 1001 and 1002 in the grid's two rows.
    Exec("INSERT INTO ORVEX_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, OPERACAO, SEQUENCIAL_NOTA_ENTRADA) "
         "VALUES (7701, 1, 'P', 9001)");
    Exec("INSERT INTO ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, CODIGO_PRODUTO) "
         "VALUES (1, 7701, 7001)");
    Exec("INSERT INTO ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, CODIGO_PRODUTO) "
         "VALUES (2, 7701, 7002)");
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetItens);
        EXPECT_EQ(f.DBGrid3->CellText(0, Coluna(f.DBGrid3, "Nome")), "CAIXA PAPELAO 60X40");
        EXPECT_EQ(f.DBGrid3->CellText(1, Coluna(f.DBGrid3, "Nome")), "VACUUM FILM");
    });
}

// What the item editor writes through the item dataset lands in the table by
// the update statements' rules.
TEST_F(Itens, AtualizacoesDoItemGravamPelasRegrasDoObjetoDeAtualizacao) {
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetItens);
        TQuery* q = f.Q_Item_Entrada;
        // One edit, one insert and one delete are all held in the dataset's cache until
        // ApplyUpdates; the table is read only after the editor closes.
        ASSERT_TRUE(q->Locate("SEQUENCIAL_ITEM_ENTRADA", 98001));
        q->Edit();
        q->FieldByName("ICMS")->SetAsFloat(7);
        q->FieldByName("CODIGO_SITUACAO_TRIBUTARIA")->SetAsString("020");
        q->FieldByName("VALOR_DESCONTO")->Clear();
        q->FieldByName("LIBERADO_VALOR_PIS_NFE1")->SetAsFloat(1);
        q->FieldByName("OPERACAO_ST_DIEF")->SetAsFloat(31);
        q->Post();
        // The new item gets only its keys, material, storeroom and DIEF operation; no quantity or
        // price is set.
        q->Append();
        q->FieldByName("SEQUENCIAL_ITEM_ENTRADA")->SetAsFloat(98101);
        q->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->SetAsFloat(9001);
        q->FieldByName("CODIGO_MATERIAL")->SetAsFloat(1003);
        q->FieldByName("CODIGO_ALMOXARIFADO")->SetAsFloat(1);
        q->FieldByName("OPERACAO_ST_DIEF")->SetAsFloat(32);
        q->Post();
        ASSERT_TRUE(q->Locate("SEQUENCIAL_ITEM_ENTRADA", 98002));
        q->Delete();
        // ApplyUpdates sends the three cached changes through the update statements; CommitUpdates
        // then clears them from the cache.
        q->ApplyUpdates();
        q->CommitUpdates();
    });
    const auto alterado = erptest::Rows(erp.Conn(), QStringLiteral(
        "SELECT ICMS, ALIQUOTA_ICMS_NFE, SITUACAO_TRIBUTARIA_ICMS, VALOR_DESCONTO, LIBERADO_VALOR_PIS_NFE, "
        "LIBERADO_VALOR_ICMS_NFE, OPERACAO_ST_DIEF, VALOR_TOTAL FROM ORVEX_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 98001"));
    ASSERT_EQ(alterado.size(), 1u);
    EXPECT_DOUBLE_EQ(alterado[0][0].toDouble(), 7);
    EXPECT_DOUBLE_EQ(alterado[0][1].toDouble(), 7);   // the NF-e rate follows ICMS
    EXPECT_EQ(VarToStr(alterado[0][2]), "020");
    EXPECT_FALSE(VarIsNull(alterado[0][3]));           // an empty discount is stored as 0
    EXPECT_DOUBLE_EQ(alterado[0][3].toDouble(), 0);
    EXPECT_EQ(VarToInt(alterado[0][4]), 1);
    EXPECT_EQ(VarToInt(alterado[0][5]), 0);            // released flags come back from their "1" fields
    EXPECT_EQ(VarToInt(alterado[0][6]), 31);
    // The total is untouched by the edit: 4.000 × 1,69 = 6.760.
    EXPECT_DOUBLE_EQ(alterado[0][7].toDouble(), 6760);
    const auto novo = erptest::Rows(erp.Conn(), QStringLiteral(
        "SELECT QUANTIDADE_UND, VALOR_TOTAL, OPERACAO_ST_DIEF FROM ORVEX_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 98101"));
    ASSERT_EQ(novo.size(), 1u);
    // With no quantity or price given, the new row is stored with 0 for both quantity and total.
    EXPECT_DOUBLE_EQ(novo[0][0].toDouble(), 0);
    EXPECT_DOUBLE_EQ(novo[0][1].toDouble(), 0);
    EXPECT_EQ(VarToInt(novo[0][2]), 32);
    EXPECT_EQ(ItensNoBanco(9001), 2);   // 98002 deleted
}

// With GERAR_ITEM_ENTRADA on, invoice 9002 starts with no items and gets one generated from its
// linked order when the items page is shown. Leaving the page and returning, or reopening the
// editor, must not add a second item.
TEST_F(Itens, NotaSemItensGeraOsItensDaOrdemVinculadaUmaVezSo) {
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET GERAR_ITEM_ENTRADA = 1");
    ASSERT_EQ(ItensNoBanco(9002), 0);
    Abre();
    Altera(9002, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetItens);
        ASSERT_EQ(f.DBGrid3->RowCount(), 1);
        EXPECT_EQ(f.DBGrid3->CellText(0, Coluna(f.DBGrid3, "Produto")), "1002");
        EXPECT_EQ(f.DBGrid3->CellText(0, Coluna(f.DBGrid3, "Quantidade")), "2.000,0000");
        EXPECT_EQ(f.DBGrid3->CellText(0, Coluna(f.DBGrid3, "Valor Total")), "3.200,00");
        ui::SelectPage(f.TabSheetDados);
        ui::SelectPage(f.TabSheetItens);
        EXPECT_EQ(f.DBGrid3->RowCount(), 1);
    });
    EXPECT_EQ(ItensNoBanco(9002), 1);   // committed by the generation block
    Altera(9002, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetItens);
        EXPECT_EQ(f.DBGrid3->RowCount(), 1);
    });
    // The invoice now has an item in the database, so the second opening generates nothing.
    EXPECT_EQ(ItensNoBanco(9002), 1);
}

// The same invoice with the setting off: the page shows no rows and nothing is written.
TEST_F(Itens, SemAConfiguracaoNadaEGerado) {
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET GERAR_ITEM_ENTRADA = 0");
    Abre();
    Altera(9002, [&](TF_Nota_Entrada_Detalhe& f) {
        ui::SelectPage(f.TabSheetItens);
        EXPECT_EQ(f.DBGrid3->RowCount(), 0);
    });
    EXPECT_EQ(ItensNoBanco(9002), 0);
}

// Invoice 9009 lists the history notes of its equipment, and the tab must already be visible
// before it is selected.
TEST_F(Itens, AbaHistoricoDoBemListaAsNotasDosBensDaNota) {
    Abre();
    Altera(9009, [&](TF_Nota_Entrada_Detalhe& f) {
        ASSERT_TRUE(f.TabSheetEquipamento->TabVisible());
        ui::SelectPage(f.TabSheetEquipamento);
        TDBGrid* g = f.DBGrid9;
        EXPECT_EQ(Titulos(g), (QStringList{"Bem", "Descrição", "Observação"}));
        ASSERT_EQ(g->RowCount(), 2);
        EXPECT_EQ(g->CellText(0, 0), "501");
        EXPECT_EQ(g->CellText(0, 1), "Serra de fita para carcaças - linha 1");
        // The note column is fixed at 50 characters: a longer note is cut and a shorter one padded
        // with spaces.
        EXPECT_EQ(g->CellText(0, 2), "Troca dos rolamentos do volante superior e afiação");   // cut to 50
        EXPECT_EQ(g->CellText(1, 2), QStringLiteral("Ajuste da guia").leftJustified(50));        // padded to 50
    });
    // Another invoice's notes are not listed.
    Altera(9008, [&](TF_Nota_Entrada_Detalhe& f) {
        f.TrocaAbaEquipamento();
        EXPECT_TRUE(f.Q_HistoricoEquip->IsEmpty());
    });
}

// Cases run in order on one database, and their setup statements are never undone. Each case
// therefore sees the rows inserted by those before it; for example, the composition of case five
// belongs to product 7102, inserted in case four.
TEST_F(Itens, ExistemItensCompostosPeloProdutoDoMaterial) {
    struct Caso {
        const char* nome;
        QStringList preparo;
        double nota;
        bool esperado;
    };
    // By these cases, a product shipped by composition (flag 1) counts even with no composition
    // rows. A null flag counts only with a composition row, and flag 2 does not count even with
    // one.
    const Caso casos[] = {
        {"product with a composition", {}, 9011, true},
        {"no product for the items", {}, 9001, false},
        {"product shipped by composition, none registered",
         {"INSERT INTO ORVEX_VEN.PRODUTO (CODIGO_PRODUTO, CODIGO_MATERIAL, ROMANEIO_COMPOSICAO) VALUES (7101, 1001, 1)"}, 9001, true},
        {"product without composition",
         {"INSERT INTO ORVEX_VEN.PRODUTO (CODIGO_PRODUTO, CODIGO_MATERIAL, ROMANEIO_COMPOSICAO) VALUES (7102, 1003, NULL)"}, 9005,
         false},
        {"product not shipped by composition, with one registered",
         {"INSERT INTO ORVEX_VEN.COMPOSICAO (ID_COMPOSICAO, CODIGO_PRODUTO, CODIGO_PRODUTO_COMPONENTE) VALUES (7102, 7102, 6001)"},
         9005, true},
        {"other shipping flag, with a composition",
         {"INSERT INTO ORVEX_VEN.PRODUTO (CODIGO_PRODUTO, CODIGO_MATERIAL, ROMANEIO_COMPOSICAO) VALUES (7104, 1005, 2)",
          "INSERT INTO ORVEX_VEN.COMPOSICAO (ID_COMPOSICAO, CODIGO_PRODUTO, CODIGO_PRODUTO_COMPONENTE) VALUES (7104, 7104, 6001)"},
         9008, false},
    };
    Abre();
    for (const Caso& c : casos) {
        for (const QString& sql : c.preparo) Exec(sql);
        Altera(c.nota, [&](TF_Nota_Entrada_Detalhe& f) {
            EXPECT_EQ(f.existemItensCompostos(), c.esperado) << c.nome;
            // An invoice in situation "D" asks before closing about open divergences. The yes
            // answer is given so the editor closes and the next case can open.
            if (Texto(f, "SITUACAO") == "D")
                desk.Answer(mrYes, "Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?");
        });
    }
}

}  // namespace

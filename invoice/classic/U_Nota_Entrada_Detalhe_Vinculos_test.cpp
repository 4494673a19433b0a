// What the header editor shows linked to an invoice: purchase orders, return
// bulletins, fuel orders, cattle orders and the freight letter.
#include "invoice/classic/DetalheFixture.h"

namespace {

// Every row of a grid as its cells' texts joined by "|".
QStringList Linhas(TDBGrid* g) {
    QStringList linhas;
    for (int r = 0; r < g->RowCount(); ++r) {
        QStringList celulas;
        for (int c = 0; c < g->FieldCount(); ++c) celulas << g->CellText(r, c);
        linhas << celulas.join(QLatin1Char('|'));
    }
    return linhas;
}

QString Dia(int diasAtras) {
    return QDate::currentDate().addDays(-diasAtras).toString(QStringLiteral("dd/MM/yyyy"));
}

// Opens the editor as the fixture does and fails when it did not open or an
// error reached the person.
class VinculosTest : public DetalheTest {
protected:
    void Abra(double chave, const std::function<void(TF_Nota_Entrada_Detalhe&)>& script) {
        bool abriu = false;
        desk.ClearMessages();
        Altera(chave, [&](TF_Nota_Entrada_Detalhe& f) {
            abriu = true;
            script(f);
        });
        EXPECT_TRUE(abriu) << "editor not shown for " << chave;
        for (const auto& m : desk.Messages())
            if (m.Kind == QLatin1String("error")) ADD_FAILURE() << m.Text.toStdString();
    }
};

TEST_F(VinculosTest, LinkedPurchaseOrdersListInTheOrderGroupWithTheirPaymentTerms) {
    Abre();
    // The quotation's condition of the order's own supplier; the other
    // supplier's condition of the same process is not taken.
    Abra(9002, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_TRUE(f.GroupBox1->Visible());
        EXPECT_EQ(f.DBGrid7->DataSource(), f.DS_Ordem_Compra_Entregue);
        EXPECT_EQ(Titulos(f.DBGrid7), QStringList({"Ano", "Número", "Conta Contábil", "Prazo Pagamento"}));
        EXPECT_EQ(Linhas(f.DBGrid7), QStringList({"2026|118|1|28/42 DDL - boleto bancário"}));
        EXPECT_EQ(f.Q_Ordem_Compra_Entregue->FieldByName("NUMERO_ORDEM")->GetAsString(), "OC-118/26");
        EXPECT_EQ(f.Q_Ordem_Compra_Entregue->FieldByName("VALOR_TOTAL")->DisplayText(), "3.200,00");
    });
    // Without a quotation: the order's instalments, or nothing.
    Abra(9006, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_EQ(Linhas(f.DBGrid7), QStringList({"2026|121|2|30/60/90", "2026|122|1|"}));
    });
    // An invoice without orders shows an empty list.
    Abra(9001, [&](TF_Nota_Entrada_Detalhe& f) { EXPECT_EQ(f.DBGrid7->RowCount(), 0); });
}

TEST_F(VinculosTest, OrderLinkRowsAreWrittenAtOnceByTheirKey) {
    Abre();
    Abra(9006, [&](TF_Nota_Entrada_Detalhe& f) {
        TQuery* q = f.Q_Ordem_Compra_Entregue;
        // A new link takes the invoice key and goes to the database on post.
        q->Append();
        EXPECT_EQ(q->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->GetAsInteger(), 9006);
        q->FieldByName("ANO_ORDEM_COMPRA")->AsInteger = 2026;
        q->FieldByName("NUMERO_ORDEM_COMPRA")->AsInteger = 118;
        q->Post();
        EXPECT_FALSE(q->UpdatesPending());
        // Deleting one link removes only that row.
        ASSERT_TRUE(q->Locate("NUMERO_ORDEM_COMPRA", 122));
        q->Delete();
        EXPECT_FALSE(q->UpdatesPending());
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) || ':' || MIN(NUMERO_ORDEM_COMPRA) || ',' || MAX(NUMERO_ORDEM_COMPRA) "
                    "FROM ORVEX_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = 9006").toString(),
              "2:118,121");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORVEX_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = 9002").toInt(), 1);
}

TEST_F(VinculosTest, ReturnInvoiceListsItsBulletinsWithTheOutboundNumber) {
    Abre();
    Abra(9015, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_TRUE(f.GroupBox6->Visible());
        EXPECT_FALSE(f.GroupBox1->Visible());
        EXPECT_EQ(Titulos(f.DBGrid10), QStringList({"B.O.", "Data", "Pedido", "N.F.", "Tipo Devolução"}));
        // Bulletin 4 (operation "R") is not listed; bulletin 3 names its own outbound invoice.
        EXPECT_EQ(Linhas(f.DBGrid10),
                  QStringList({"2|" + Dia(3) + "|50240|77810|Integral", "3|" + Dia(4) + "|50251|77835|Parcial"}));
        EXPECT_EQ(f.Q_BO->FieldByName("DESC_RECEPCAO_FISICA")->GetAsString(), "Não");
        EXPECT_EQ(f.SpeedButton8->Caption(), "Adiciona");
        EXPECT_EQ(f.SpeedButton9->Caption(), "Exclui");
    });
    // A purchase invoice has none.
    Abra(9001, [&](TF_Nota_Entrada_Detalhe& f) { EXPECT_TRUE(f.Q_BO->IsEmpty()); });
    // The outbound invoice of a plain bulletin is the one of its sales order.
    Exec("UPDATE ORVEX_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_SAIDA = NULL WHERE ID_BOLETIM_OCORRENCIA_DEV = 2");
    Abra(9015, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_EQ(Linhas(f.DBGrid10),
                  QStringList({"2|" + Dia(3) + "|50240|77810|Integral", "3|" + Dia(4) + "|50251|77835|Parcial"}));
    });
}

TEST_F(VinculosTest, FinancialRuleIsLockedWhileABulletinComesFromACardSale) {
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET INICIO_NOVA_DEV_FINANCEIRA = TRUNC(SYSDATE) - 30");
    Abre();
    const struct {
        const char* caso;
        const char* preparo;
        bool livre;
    } casos[] = {
        {"order 50240 paid by card", "UPDATE ORVEX_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_PEDIDO = 50240", false},
        {"every order by bank slip", "UPDATE ORVEX_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1 WHERE SEQUENCIAL_PEDIDO = 50240", true},
        {"the card sale's bulletin on another invoice",
         "UPDATE ORVEX_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = 9018 WHERE SEQUENCIAL_PEDIDO = 50240", true},
    };
    for (const auto& c : casos) {
        Exec("UPDATE ORVEX_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_PEDIDO = 50240");
        Exec(QString::fromLatin1(c.preparo));
        Abra(9015, [&](TF_Nota_Entrada_Detalhe& f) {
            ASSERT_TRUE(f.GRB_RegraFinanceira->Visible()) << c.caso;
            f.aplicaRegraFinanceira();
            EXPECT_EQ(f.cxDB_RegraFinanceira->Enabled(), c.livre) << c.caso;
            EXPECT_EQ(f.cxDB_RegraFinanceira->GetText(), "Reembolso") << c.caso;   // the invoice's "R"
        });
    }
}

TEST_F(VinculosTest, FuelOrderCategoryListsTheInvoicesFuelOrders) {
    // The carrier's invoice 9007 as a fleet-fuel invoice settling two of its orders.
    Exec("UPDATE ORVEX_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 11 WHERE SEQUENCIAL_NOTA_ENTRADA = 9007");
    Exec("UPDATE ORVEX_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = 9007 "
         "WHERE CODIGO_ORDEM_ABASTECIMENTO IN (1207, 1215)");
    Abre();
    Abra(9007, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_TRUE(f.gbOrdemAbastecimento->Visible());
        EXPECT_FALSE(f.GroupBox1->Visible());
        EXPECT_EQ(Titulos(f.gridOrdemAbastecimento), QStringList({"Abastecimento", "Viagem", "Data Emissão"}));
        // The free and the cancelled order of the same station are not the invoice's.
        EXPECT_EQ(Linhas(f.gridOrdemAbastecimento), QStringList({"01207|310|" + Dia(6), "01215|311|" + Dia(4)}));
    });
}

TEST_F(VinculosTest, CattleOrdersOfTheInvoiceWithBreederAndProperty) {
    Abre();
    Abra(9011, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_TRUE(f.groupOrdemCompraAnimais->Visible());
        EXPECT_FALSE(f.GroupBox1->Visible());
        EXPECT_EQ(Titulos(f.grdOrdCompAnimais), QStringList({"Número", "Pecuarista", "Propriedade", "Valor Total"}));
        EXPECT_EQ(Linhas(f.grdOrdCompAnimais),
                  QStringList({"970601|Agropecuária Santa Rita Ltda|Fazenda Santa Rita|187.450,00",
                               "970602|Agropecuária Santa Rita Ltda|Fazenda Santa Rita|42.350,75"}));
        // A new link takes its key from the sequence and the invoice's key.
        TQuery* q = f.qryOrdCompAnimais;
        q->Append();
        const double chave = q->FieldByName("ID_NOTA_ENTRADA_ORD_COMP_GADO")->GetAsFloat();
        EXPECT_GT(chave, 2);
        EXPECT_EQ(q->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->GetAsInteger(), 9011);
        q->FieldByName("ID_ORDEM_COMPRA_GADO")->AsInteger = 970603;
        q->Post();
        q->ApplyUpdates();
        q->CommitUpdates();
        EXPECT_EQ(Valor(QStringLiteral("SELECT ID_ORDEM_COMPRA_GADO FROM ORVEX_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO "
                                       "WHERE ID_NOTA_ENTRADA_ORD_COMP_GADO = %1").arg(chave)).toInt(),
                  970603);
    });
}

TEST_F(VinculosTest, FreightLetterGroupShowsTheLetterOfTheInvoiceOnly) {
    Abre();
    Abra(9007, [&](TF_Nota_Entrada_Detalhe& f) {
        ASSERT_TRUE(f.gbCartaFrete->Visible());
        EXPECT_EQ(f.gbCartaFrete->Caption(), "Carta Frete");
        const std::pair<TDBText*, const char*> campos[] = {
            {f.DBTextChaveCTe, "8801"},           {f.DBTextNumeroCTe, "4512"},
            {f.DBTextValorCTe, "4.850,00"},       {f.DBTextChaveCartaFrete, "1377"},
            {f.DBTextCartaFrete, "14512"},        {f.DBTextValorCartaFrete, "3.912,40"},
            {f.DBTextEmpresaCTe, "1 - Frigorífico Vale Verde Ltda"},
        };
        for (const auto& [texto, esperado] : campos) {
            EXPECT_EQ(texto->Parent(), f.gbCartaFrete) << texto->Name().toStdString();
            EXPECT_EQ(texto->Caption(), QString::fromUtf8(esperado)) << texto->Name().toStdString();
        }
    });
    // The same editor on an invoice without a letter hides the group again.
    Abra(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_FALSE(f.gbCartaFrete->Visible());
        EXPECT_FALSE(f.Q_CartaFrete->Active());
    });
    bool novo = false;
    Novo([&](TF_Nota_Entrada_Detalhe& f) {
        novo = true;
        EXPECT_FALSE(f.gbCartaFrete->Visible());
    });
    EXPECT_TRUE(novo);
}

}  // namespace

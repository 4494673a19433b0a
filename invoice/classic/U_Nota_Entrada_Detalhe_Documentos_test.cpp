// Related documents and attachments of the header editor, opened from the
// register as a user opens an invoice.
#include "invoice/classic/DetalheFixture.h"
#include "platform/ui/cxGrid.h"

namespace {

// Each test opens the register and edits invoices through the fixture. The helpers read the grid
// as shown and the dataset as loaded.
class DocumentosTest : public DetalheTest {
protected:
    // Returns each row's displayed text for one field, so formats such as "8722,50" are compared
    // as the user sees them. A missing column comes back as a single marker entry, so the
    // comparison fails visibly.
    static QStringList Coluna(TcxGridDBTableView* view, const char* campo) {
        QStringList out;
        TcxGridColumn* c = view->GetColumnByFieldName(QString::fromLatin1(campo));
        if (!c) return {QStringLiteral("<sem coluna %1>").arg(QString::fromLatin1(campo))};
        for (int i = 0; i < view->DataController.RecordCount(); ++i) out << view->CellText(i, c);
        return out;
    }
    // A field of every row of the dataset (columns the grid does not show).
    static QStringList Campo(TDataSet* ds, const char* campo) {
        // Walks the dataset from its first row to Eof, collecting each row's value as a string.
        QStringList out;
        for (ds->First(); !ds->Eof(); ds->Next()) out << ds->FieldByName(QString::fromLatin1(campo))->GetAsString();
        // The cursor is put back on the first row so later checks and grid state start there.
        ds->First();
        return out;
    }
    // Sets the header's kind and manual-apportioning flag in the database before an invoice is
    // opened. The default 0 means no manual split.
    void DefineTipo(double nota, const QString& tipo, int rateio = 0) {
        Exec(QStringLiteral("UPDATE ORVEX_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = :T, RATEIO_MANUAL = :R "
                            "WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
             {erptest::Param("T", tipo), erptest::Param("R", rateio), erptest::Param("N", nota)});
    }
};

// Invoice 9007 has two related inbound invoices, one from the supplier branch and one from the
// customer branch. The rows come back in ID order.
TEST_F(DocumentosTest, Documentos_RelatedDocumentsListedAndTheKindLockedOnTheTab) {
    Abre();
    Altera(9007, [&](TF_Nota_Entrada_Detalhe& f) {
        TcxGridDBTableView* v = f.view_DocRelacionados;
        ASSERT_EQ(v->DataController.RecordCount(), 2);
        EXPECT_EQ(Campo(f.q_DocumentosRelacionados, "TIPO"), QStringList({"Entrada", "Entrada"}));
        EXPECT_EQ(Coluna(v, "NUMERO_DOCUMENTO"), QStringList({"12345", "2"}));
        EXPECT_EQ(Coluna(v, "CLIENTE_FORNECEDOR"), QStringList({"Embalagens Paulista Ltda", "Açougue Central ME"}));
        EXPECT_EQ(Coluna(v, "VALOR_TOTAL"), QStringList({"8722,50", "212,00"}));
        EXPECT_EQ(Coluna(v, "VALOR_RATEIO"), QStringList({"1200,00", "650,00"}));
        // Footer item 0 is the apportioning sum: 1200 + 650 = 1850.
        EXPECT_EQ(v->DataController.Summary.FooterSummaryValues(0).toDouble(), 1850.0);
        // The stored key comes back as plain digits; the edit mask does not change the value.
        EXPECT_EQ(f.q_DocumentosRelacionados->FieldByName("CHAVE_ACESSO")->GetAsString(),
                  "35261245678912000155550010000123451000123453");
        // Related inbound invoices restrict the accounts of the cost lines.
        EXPECT_EQ(f.Q_VerificaNotasReferenciadas->FieldByName("REFERENCIADA")->GetAsInteger(), 1);
        // The invoice splits nothing by hand: no apportioning column.
        EXPECT_FALSE(f.colDocRateio->Visible());

        // Selecting the page runs TrocaAbaDocumentos. With rows present, the kind and the switch
        // are locked. With kind NE, the entry date shows and freight does not.
        ui::SelectPage(f.tsDocumentosRelacionados);
        EXPECT_FALSE(f.dbcomboTipo->Enabled());
        EXPECT_FALSE(f.checkRateioManual->Enabled());
        EXPECT_TRUE(f.colDocDataEntrada->Visible());
        EXPECT_FALSE(f.colDocDataEmissao->Visible());
        EXPECT_FALSE(f.colDocValorFrete->Visible());
        // The combo's list holds the five kinds, and the header's NE shows as "Nota Entrada".
        EXPECT_EQ(f.Q_TipoDocRelacionados->RecordCount(), 5);
        EXPECT_EQ(f.dbcomboTipo->GetText(), "Nota Entrada");
    });
}

// Supplier-branch freight sums ORDEM_COMPRA rows through EXISTS over every related invoice of
// 9007. An order delivered against two related notes is therefore counted once: 30 + 12.5 = 42.50.
// The customer branch always yields 0.
TEST_F(DocumentosTest, Documentos_FreightOfTheRelatedPurchaseOrdersAndOfTheSale) {
    // Purchases carried by 9007 deliver orders 121 and 122; 121 counts once.
    Exec("UPDATE ORVEX_MAT.ORDEM_COMPRA SET FRETE = 30 WHERE ANO_ORDEM_COMPRA = 2026 AND NUMERO_ORDEM_COMPRA = 121");
    Exec("UPDATE ORVEX_MAT.ORDEM_COMPRA SET FRETE = 12.5 WHERE ANO_ORDEM_COMPRA = 2026 AND NUMERO_ORDEM_COMPRA = 122");
    for (const char* oc : {"9001, 2026, 121", "9001, 2026, 122", "9018, 2026, 121"})
        Exec(QString("INSERT INTO ORVEX_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                     "NUMERO_ORDEM_COMPRA) VALUES (%1)").arg(oc));
    // The sale 9014 returns: its total, load list and the order's freight.
    Exec("UPDATE ORVEX_MAT.NOTA_SAIDA SET VALOR_TOTAL = 1320.4, SEQUENCIAL_ROMANEIO = 55 WHERE SEQUENCIAL_NOTA_SAIDA = 970001");
    Exec("UPDATE ORVEX_VEN.PEDIDO SET VALOR_FRETE_PAGAR = 80 WHERE SEQUENCIAL_PEDIDO = 50231");
    Abre();
    Altera(9007, [&](TF_Nota_Entrada_Detalhe& f) {
        // The supplier's purchase sums the orders; the customer's carries none.
        EXPECT_EQ(Coluna(f.view_DocRelacionados, "VALOR_FRETE"), QStringList({"42,50", "0,00"}));
    });
    Altera(9014, [&](TF_Nota_Entrada_Detalhe& f) {
        TcxGridDBTableView* v = f.view_DocRelacionados;
        EXPECT_EQ(Coluna(v, "VALOR_TOTAL"), QStringList({"1320,40"}));
        EXPECT_EQ(Coluna(v, "VALOR_FRETE"), QStringList({"80,00"}));
        EXPECT_EQ(Coluna(v, "SEQUENCIAL_ROMANEIO"), QStringList({"55"}));
    });
}

// Each kind of related row comes from its own branch of the union.
TEST_F(DocumentosTest, Documentos_OtherKindsOfRelatedDocuments) {
    Abre();
    // A return relates the sale it returns.
    Altera(9014, [&](TF_Nota_Entrada_Detalhe& f) {
        TcxGridDBTableView* v = f.view_DocRelacionados;
        ASSERT_EQ(v->DataController.RecordCount(), 1);
        EXPECT_EQ(Campo(f.q_DocumentosRelacionados, "TIPO"), QStringList({"Saída"}));
        EXPECT_EQ(Coluna(v, "NUMERO_DOCUMENTO"), QStringList({"45120"}));
        EXPECT_EQ(Coluna(v, "CLIENTE_FORNECEDOR"), QStringList({"Supermercados Bom Preço Ltda"}));
        // A return relating only a sale does not give REFERENCIADA 1.
        EXPECT_EQ(f.Q_VerificaNotasReferenciadas->FieldByName("REFERENCIADA")->GetAsInteger() == 1, false);
    });
    // A cattle purchase relates the producer's note with its receipt, and a
    // note an import did not find.
    Altera(9011, [&](TF_Nota_Entrada_Detalhe& f) {
        TcxGridDBTableView* v = f.view_DocRelacionados;
        ASSERT_EQ(v->DataController.RecordCount(), 2);
        EXPECT_EQ(Campo(f.q_DocumentosRelacionados, "TIPO"), QStringList({"Recebimento", "Inconsistência"}));
        EXPECT_EQ(Coluna(v, "NUMERO_DOCUMENTO"), QStringList({"3381", "3380"}));
        EXPECT_EQ(Coluna(v, "VALOR_FRETE"), QStringList({"2350,00", "0,00"}));
        EXPECT_EQ(Coluna(v, "CLIENTE_FORNECEDOR").value(0), "Agropecuária Santa Rita Ltda");
        // The unmatched row is the last by ID. Its model 'NFP' turns into the "NFP não encontrada"
        // text.
        f.q_DocumentosRelacionados->Last();
        EXPECT_EQ(f.q_DocumentosRelacionados->FieldByName("DESCRICAO_FORNECEDOR")->GetAsString(), "NFP não encontrada");
    });
    // A producer note typed by hand and a CT-e, with the invoice's party.
    Exec("INSERT INTO ORVEX_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SERIE, ESPECIE, NUMERO_DOCUMENTO, CHAVE_ACESSO, DATA_EMISSAO, "
         "SITUACAO, VALOR_PRESTACAO_SERVICO_TOTAL) VALUES (979101, 1, '1', 'CTe', 7781, '5126', TRUNC(SYSDATE) - 3, 'A', 940.5)");
    Exec("INSERT INTO ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, ID_CTE) "
         "VALUES (979101, 9015, 'C', 979101)");
    // A 'P' row is read only by the typed producer-note branch. Its value column repeats
    // VALOR_RATEIO, 96.8, and the entity and rural property come from the NP columns.
    Exec("INSERT INTO ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, "
         "NP_ESPECIE, NP_SERIE, NP_NUMERO_NOTA_FISCAL_PRODUTOR, NP_ID_ENTIDADE, NP_ID_PROPRIEDADE_RURAL, VALOR_RATEIO) "
         "VALUES (979102, 9015, 'P', 'NFP', '1', 4410, 1, 1, 96.8)");
    Altera(9015, [&](TF_Nota_Entrada_Detalhe& f) {
        TcxGridDBTableView* v = f.view_DocRelacionados;
        ASSERT_EQ(v->DataController.RecordCount(), 2);
        EXPECT_EQ(Campo(f.q_DocumentosRelacionados, "TIPO"), QStringList({"CT-e", "Nota Fiscal Produtor"}));
        EXPECT_EQ(Coluna(v, "NUMERO_DOCUMENTO"), QStringList({"7781", "4410"}));
        EXPECT_EQ(Coluna(v, "CLIENTE_FORNECEDOR"), QStringList({"José Carlos da Silva", "Agropecuária Santa Rita Ltda"}));
        EXPECT_EQ(Coluna(v, "VALOR_TOTAL"), QStringList({"940,50", "96,80"}));
        EXPECT_EQ(Campo(f.q_DocumentosRelacionados, "DESC_PROPRIEDADE_RURAL").value(1), "Fazenda Santa Rita");
    });
}

// One typed note 'P' with zero invoices and one inbound link 'E' to 9001 are appended through
// cached updates. The load-list query then adds a sale link with a key from the sequence.
TEST_F(DocumentosTest, Documentos_WritesKeepProducerColumnsForTypedNotesAndNoZeroInvoices) {
    Abre();
    Altera(9015, [&](TF_Nota_Entrada_Detalhe& f) {
        TQuery* q = f.q_DocumentosRelacionados;
        auto novo = [&](int id, const char* tipo, int entrada, int saida) {
            q->Append();
            q->FieldByName("ID_NOTA_ENTRADA_DOCUMENTOS")->AsInteger = id;
            q->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->AsInteger = 9015;
            q->FieldByName("TIPO")->AsString = QString::fromLatin1(tipo);
            q->FieldByName("NOTA_ENTRADA_RELACIONADA")->AsInteger = entrada;
            q->FieldByName("NOTA_SAIDA_RELACIONADA")->AsInteger = saida;
            q->FieldByName("ESPECIE")->AsString = QStringLiteral("NFP");
            q->FieldByName("SERIE")->AsString = QStringLiteral("1");
            q->FieldByName("NUMERO_DOCUMENTO")->AsInteger = 4410;
            q->FieldByName("NP_ID_ENTIDADE")->AsInteger = 1;
            q->Post();
        };
        // Zeros for both related invoices are stored as NULL.
        novo(979201, "P", 0, 0);
        // Producer values set on an 'E' row are dropped by the insert's DECODE on TIPO.
        novo(979202, "E", 9001, 0);
        q->ApplyUpdates();
        q->CommitUpdates();
        // The load-list insert draws its own key.
        TQuery* r = f.Q_InsereNotasRomaneioRef;
        r->ParamByName("SEQUENCIAL_NOTA_ENTRADA")->AsInteger = 9015;
        r->ParamByName("NOTA_ENTRADA_RELACIONADA")->AsInteger = 0;
        r->ParamByName("NOTA_SAIDA_RELACIONADA")->AsInteger = 970001;
        r->ParamByName("TIPO")->AsString = QStringLiteral("S");
        r->ParamByName("SEQUENCIAL_ROMANEIO")->AsInteger = 300;
        r->ExecSQL();
    });
    // A change rewrites the producer columns of a typed note only.
    Altera(9015, [&](TF_Nota_Entrada_Detalhe& f) {
        TQuery* q = f.q_DocumentosRelacionados;
        for (int id : {979201, 979202}) {
            ASSERT_TRUE(q->Locate("ID_NOTA_ENTRADA_DOCUMENTOS", id));
            q->Edit();
            q->FieldByName("NUMERO_DOCUMENTO")->AsInteger = 4411;
            q->FieldByName("VALOR_RATEIO")->AsFloat = 50;
            q->Post();
        }
        q->ApplyUpdates();
        q->CommitUpdates();
    });
    const auto linhas = erptest::Rows(erp.Conn(),
        "SELECT TIPO, NOTA_ENTRADA_RELACIONADA, NOTA_SAIDA_RELACIONADA, NP_ESPECIE, NP_NUMERO_NOTA_FISCAL_PRODUTOR, "
        "NP_ID_ENTIDADE, SEQUENCIAL_ROMANEIO FROM ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 9015 "
        "ORDER BY ID_NOTA_ENTRADA_DOCUMENTOS");
    ASSERT_EQ(linhas.size(), 3u);
    // NULL columns are rendered as "<null>" so each row compares as one string.
    auto texto = [](const Variant& v) { return VarIsNull(v) ? QStringLiteral("<null>") : VarToStr(v); };
    QStringList obtido;
    for (const auto& l : linhas) {
        QStringList campos;
        for (const Variant& v : l) campos << texto(v);
        obtido << campos.join('|');
    }
    // In ID order the load-list row comes first, carrying the sale 970001 and load list 300.
    EXPECT_EQ(obtido, QStringList({"S|<null>|970001|<null>|<null>|<null>|300", "P|<null>|<null>|NFP|4411|1|<null>",
                                   "E|9001|<null>|<null>|<null>|<null>|<null>"}));
    EXPECT_EQ(Valor("SELECT SUM(VALOR_RATEIO) FROM ORVEX_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 9015").toDouble(),
              100.0);
}

// Each case sets the header's kind and the company's closing flag, then opens a fresh editor and
// checks which freight and date columns the tab shows.
TEST_F(DocumentosTest, Documentos_ColumnsFollowTheKindOnTheTab) {
    struct Caso {
        double nota;
        const char* tipo;
        int fechamento;   // company closes freight with invoicing
        bool frete, emissao;
    } casos[] = {
        {9007, "NS", 1, true, false},   // freight bill, outbound invoices, closing on
        {9007, "NS", 0, false, false},
        {9007, "CT", 1, false, true},
        {9007, "NE", 1, false, false},
        {9014, "NS", 1, false, false},   // not a freight bill
    };
    for (const Caso& c : casos) {
        DefineTipo(c.nota, QString::fromLatin1(c.tipo));
        Exec(QStringLiteral("UPDATE ORVEX_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = :F WHERE CODIGO_EMPRESA = 1"),
             {erptest::Param("F", c.fechamento)});
        // The form is freed so the next editor reopens the parameters with the new flag.
        if (tela) tela->Free();
        tela = nullptr;
        Abre();
        Altera(c.nota, [&](TF_Nota_Entrada_Detalhe& f) {
            ui::SelectPage(f.tsDocumentosRelacionados);
            EXPECT_EQ(f.colDocValorFrete->Visible(), c.frete) << c.nota << c.tipo << c.fechamento;
            EXPECT_EQ(f.colDocDataEmissao->Visible(), c.emissao) << c.nota << c.tipo;
            EXPECT_EQ(f.colDocDataEntrada->Visible(), !c.emissao) << c.nota << c.tipo;
        });
    }
}

// The apportioning column is set again each time the one editor opens an invoice. The switch is
// offered only for NE when no documents exist.
TEST_F(DocumentosTest, Documentos_ManualApportioningAndKindWithoutDocuments) {
    // The apportioning column follows each invoice the same editor opens.
    DefineTipo(9007, "NE", 1);
    Abre();
    Altera(9007, [&](TF_Nota_Entrada_Detalhe& f) { EXPECT_TRUE(f.colDocRateio->Visible()); });
    Altera(9014, [&](TF_Nota_Entrada_Detalhe& f) { EXPECT_FALSE(f.colDocRateio->Visible()); });
    Altera(9007, [&](TF_Nota_Entrada_Detalhe& f) { EXPECT_TRUE(f.colDocRateio->Visible()); });

    // Without documents the manual switch is offered only for inbound invoices.
    Altera(9015, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_EQ(f.view_DocRelacionados->DataController.RecordCount(), 0);
        EXPECT_TRUE(f.checkRateioManual->Visible());
        EXPECT_EQ(f.Q_VerificaNotasReferenciadas->FieldByName("REFERENCIADA")->GetAsInteger(), 0);
    });
    // A new editor is opened so the header is read with the changed kind.
    DefineTipo(9015, "NS");
    tela->Free();
    tela = nullptr;
    Abre();
    Altera(9015, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_FALSE(f.checkRateioManual->Visible());
    });
}

// 9007 lists its own attachment and then its payable's. The buttons enable only on the own row.
TEST_F(DocumentosTest, Anexos_ListedWithThePayablesAndButtonsByKind) {
    Abre();
    Altera(9007, [&](TF_Nota_Entrada_Detalhe& f) {
        TcxGridDBTableView* v = f.cxGridAnexosDBTV;
        ASSERT_EQ(v->DataController.RecordCount(), 2);
        EXPECT_EQ(Coluna(v, "ORIGEM"), QStringList({"Nota Entrada", "Título - 88120-1"}));
        EXPECT_EQ(Coluna(v, "DESCRICAO"), QStringList({"Canhoto de entrega assinado", "Boleto do frete"}));
        EXPECT_EQ(Coluna(v, "NOME_ARQUIVO"), QStringList({"canhoto_88120.txt", "boleto_88120.txt"}));

        ui::SelectPage(f.tabAnexos);
        EXPECT_TRUE(f.B_ModificaAnexos->Enabled());
        EXPECT_TRUE(f.B_ExcluiAnexos->Enabled());
        // The payable row disables modify and delete; going back to row 0 enables them again.
        ui::PickRow(v, 1);
        EXPECT_FALSE(f.B_ModificaAnexos->Enabled());
        EXPECT_FALSE(f.B_ExcluiAnexos->Enabled());
        ui::PickRow(v, 0);
        EXPECT_TRUE(f.B_ModificaAnexos->Enabled());
        EXPECT_TRUE(f.B_ExcluiAnexos->Enabled());
    });
    // Due dates of the invoice bring the attachments of the payables they
    // point to instead of its own payables'.
    Exec("INSERT INTO ORVEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
         "VALOR_TITULO, SITUACAO) VALUES (979001, 1, 3, 'ADT-9', 500, 'A')");
    Exec("INSERT INTO ORVEX_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO) "
         "VALUES (979001, 979001, 'Recibo do adiantamento', 'recibo.txt')");
    Exec("INSERT INTO ORVEX_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR) VALUES (9007, 979001)");
    Altera(9007, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_EQ(Coluna(f.cxGridAnexosDBTV, "ORIGEM"), QStringList({"Nota Entrada", "Título - ADT-9"}));
    });
}

// Edits and inserts are written through the update SQL. The stored content of an edited row is
// untouched, and a deleted row is removed.
TEST_F(DocumentosTest, Anexos_WritesTheInvoicesOwnRowsAndKeepsTheContent) {
    Exec("UPDATE ORVEX_MAT.NOTA_ENTRADA_ANEXOS SET ARQUIVO = :A WHERE ID_NOTA_ENTRADA_ANEXOS = 970001",
         {erptest::Param("A", QByteArray("ABC"), db::FieldType::Blob)});
    Abre();
    Altera(9007, [&](TF_Nota_Entrada_Detalhe& f) {
        TQuery* q = f.Q_NotaEntradaAnexos;
        ASSERT_TRUE(q->Locate("ID_ANEXO", 970001));
        q->Edit();
        q->FieldByName("DESCRICAO")->AsString = QStringLiteral("Canhoto conferido");
        q->Post();
        q->Append();
        q->FieldByName("ID_NOTA_ENTRADA_ANEXOS")->AsInteger = 979301;
        q->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->AsInteger = 9007;
        q->FieldByName("DESCRICAO")->AsString = QStringLiteral("Foto da carga");
        q->FieldByName("NOME_ARQUIVO")->AsString = QStringLiteral("carga.jpg");
        q->Post();
        q->ApplyUpdates();
        q->CommitUpdates();
    });
    EXPECT_EQ(Valor("SELECT DESCRICAO || '/' || NOME_ARQUIVO || '/' || LENGTH(ARQUIVO) FROM ORVEX_MAT.NOTA_ENTRADA_ANEXOS "
                    "WHERE ID_NOTA_ENTRADA_ANEXOS = 970001")
                  .toString(),
              "Canhoto conferido/canhoto_88120.txt/3");
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM ORVEX_MAT.NOTA_ENTRADA_ANEXOS WHERE ID_NOTA_ENTRADA_ANEXOS = 979301").toString(),
              "Foto da carga");
    Altera(9007, [&](TF_Nota_Entrada_Detalhe& f) {
        TQuery* q = f.Q_NotaEntradaAnexos;
        // Two own rows plus one payable row make 3.
        ASSERT_EQ(q->RecordCount(), 3);
        ASSERT_TRUE(q->Locate("ID_ANEXO", 979301));
        q->Delete();
        q->ApplyUpdates();
        q->CommitUpdates();
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORVEX_MAT.NOTA_ENTRADA_ANEXOS WHERE SEQUENCIAL_NOTA_ENTRADA = 9007").toInt(), 1);
}

// For closed invoice 9011, scrolling must not change the buttons. Their state is taken before the
// row is picked and compared after.
TEST_F(DocumentosTest, Anexos_ClosedInvoiceLeavesTheButtonsAlone) {
    Abre();
    Altera(9011, [&](TF_Nota_Entrada_Detalhe& f) {
        TcxGridDBTableView* v = f.cxGridAnexosDBTV;
        ASSERT_EQ(v->DataController.RecordCount(), 1);
        EXPECT_EQ(Coluna(v, "ORIGEM"), QStringList({"Título - ACT-970401"}));
        const bool modifica = f.B_ModificaAnexos->Enabled(), exclui = f.B_ExcluiAnexos->Enabled();
        ui::SelectPage(f.tabAnexos);
        ui::PickRow(v, 0);
        EXPECT_EQ(f.B_ModificaAnexos->Enabled(), modifica);
        EXPECT_EQ(f.B_ExcluiAnexos->Enabled(), exclui);
    });
}

}  // namespace

// The classic header editor opened from the register, as a user opens it.
#include "framework/FuncoesBanco.h"
#include "invoice/classic/DetalheFixture.h"

namespace {

// Insert mode and auxT 0 are the new-invoice state; LeavingWithChangesAsksToSave shows auxT 1 for
// an opened invoice. The checks cover status "A", an editable category field, the "&Fechar Nota"
// caption and FecharNota1 at position 5 of the popup menu.
TEST_F(DetalheTest, NewInvoiceOpensWritableWithTheInsertDefaults) {
    Abre();
    Novo([&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_EQ(f.Caption(), "Detalhes Nota Entrada");
        EXPECT_EQ(f.MainTable->State(), dsInsert);
        EXPECT_EQ(f.auxT, 0);
        EXPECT_EQ(Texto(f, "SITUACAO"), "A");
        EXPECT_TRUE(f.DBEdit28->Enabled());
        EXPECT_EQ(f.DBEdit28->Color, clWindow);
        EXPECT_TRUE(f.b_categoria->Enabled());
        EXPECT_TRUE(f.DBEdit31->Enabled());
        EXPECT_TRUE(f.DBDateEdit1->Enabled());
        EXPECT_EQ(f.b_conferir_nota->Caption(), "&Fechar Nota");
        EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheetDados);
        EXPECT_EQ(f.PopupMenu1->Items()->Items(5), f.FecharNota1);
        EXPECT_TRUE(f.OnCommit != nullptr);
    });
}

// One new record is driven through each category in turn, so every block sees the fields and
// controls that the earlier category exits left behind. The record is cancelled at the end so
// nothing is written.
TEST_F(DetalheTest, CategoryExitSwitchesTheScreenByCategory) {
    Abre();
    Novo([&](TF_Nota_Entrada_Detalhe& f) {
        // Supplier purchase.
        Categoria(f, "1");
        EXPECT_EQ(Texto(f, "NOME_CATEGORIA"), "Compra de embalagens e insumos");
        EXPECT_EQ(f.Label1->Caption(), "Fornecedor");
        EXPECT_EQ(f.DBEdit1->DataField(), "CODIGO_FORNECEDOR");
        EXPECT_EQ(f.DBEdtCNPJPessoa->DataField(), "CGC_FORNECEDOR");
        EXPECT_TRUE(f.GroupBox1->Visible());
        EXPECT_FALSE(f.GroupBox6->Visible());
        EXPECT_TRUE(f.TabSheetImpostos->TabVisible());
        EXPECT_FALSE(f.tsDocumentosRelacionados->TabVisible());
        EXPECT_FALSE(f.TabSheetFrete->TabVisible());
        EXPECT_FALSE(f.dbNFOrigem->Visible());
        EXPECT_EQ(Texto(f, "ORIGEM"), "M");
        EXPECT_TRUE(f.DBEdit4->Enabled());
        EXPECT_TRUE(f.DBEdit4->Focused());

        // Customer return with the company's own NF-e.
        f.MainTable->FieldByName("CODIGO_FORNECEDOR")->AsInteger = 1;
        // CODIGO_FORNECEDOR is set first so the check after the exit proves a customer category
        // clears the supplier. Category 2 switches origin to "D" and fills number, series "2" and
        // species "NFe", which is why DBEdit4 and DBEdit3 become disabled.
        Categoria(f, "2");
        EXPECT_EQ(f.Label1->Caption(), "Cliente");
        EXPECT_EQ(f.DBEdit1->DataField(), "CODIGO_CLIENTE");
        EXPECT_EQ(f.DBEdtCNPJPessoa->DataField(), "CGC_CLIENTE");
        EXPECT_EQ(f.DBText1->DataField(), "RAZAO_SOCIAL_CLIENTE");
        EXPECT_TRUE(f.MainTable->FieldByName("CODIGO_FORNECEDOR")->IsNull());
        EXPECT_EQ(Texto(f, "ORIGEM"), "D");
        EXPECT_FALSE(f.MainTable->FieldByName("NOTA_ENTRADA")->IsNull());
        EXPECT_EQ(Texto(f, "SERIE"), "2");
        EXPECT_EQ(Texto(f, "ESPECIE"), "NFe");
        EXPECT_FALSE(f.DBEdit4->Enabled());
        EXPECT_FALSE(f.DBEdit3->Enabled());
        EXPECT_TRUE(f.GroupBox6->Visible());
        EXPECT_FALSE(f.GroupBox1->Visible());
        EXPECT_EQ(f.solicita_boletim_ocorrencia, 1);
        EXPECT_TRUE(f.tsDocumentosRelacionados->TabVisible());

        // Back to a purchase clears the customer.
        f.MainTable->FieldByName("CODIGO_CLIENTE")->AsInteger = 1;
        // The mirror case: a customer code set before returning to category 1 must come back null.
        Categoria(f, "1");
        EXPECT_TRUE(f.MainTable->FieldByName("CODIGO_CLIENTE")->IsNull());
        EXPECT_EQ(f.Label1->Caption(), "Fornecedor");

        // Complement shows the origin invoice.
        Categoria(f, "3");
        EXPECT_TRUE(f.dbNFOrigem->Visible());
        EXPECT_TRUE(f.dbSerieOrigem->Visible());

        // Freight: destination state, freight flag.
        Categoria(f, "4");
        EXPECT_TRUE(f.Label63->Visible());
        EXPECT_TRUE(f.DBLookupComboBox1->Visible());
        EXPECT_EQ(f.MainTable->FieldByName("EH_FRETE")->GetAsInteger(), 1);

        // ICMS credit on fixed assets: no values, no payables.
        f.MainTable->FieldByName("TOTAL_PRODUTOS")->AsFloat = 50;
        // TOTAL_PRODUTOS is set to 50 before the exit so the expected 0 shows that category 5
        // zeroes the value instead of keeping it.
        Categoria(f, "5");
        EXPECT_EQ(f.MainTable->FieldByName("TOTAL_PRODUTOS")->GetAsFloat(), 0);
        EXPECT_FALSE(f.DBEdit7->Enabled());
        EXPECT_EQ(f.DBEdit7->Color, clMenu);
        EXPECT_FALSE(f.b_adiciona_vencimento->Enabled());
        EXPECT_FALSE(f.Adiciona2->Enabled);
        EXPECT_TRUE(f.TabSheetEquipamento->TabVisible());
        EXPECT_FALSE(f.dbNFOrigem->Visible());

        // Expense contract.
        Categoria(f, "9");
        EXPECT_EQ(Texto(f, "NOME_CATEGORIA"), "Energia elétrica (contrato de despesa)");
        EXPECT_TRUE(f.grbContratoDespesas->Visible());
        EXPECT_FALSE(f.GroupBox1->Visible());
        EXPECT_FALSE(f.groupOrdemCompraAnimais->Visible());
        EXPECT_TRUE(f.DBEdit7->Enabled());

        // Cattle granted to the user: the cattle group, no bulletin.
        Categoria(f, "7");
        EXPECT_EQ(Texto(f, "NOME_CATEGORIA"), "Compra de gado para abate");
        EXPECT_TRUE(f.groupOrdemCompraAnimais->Visible());
        EXPECT_FALSE(f.GroupBox1->Visible());

        // Own NF-e purchase: numbered by the company.
        Categoria(f, "10");
        EXPECT_EQ(Texto(f, "ORIGEM"), "D");
        EXPECT_FALSE(f.DBEdit4->Enabled());

        // Inactive, reserved to another user, unknown: no name.
        for (const char* c : {"6", "8", "999"}) {
            Categoria(f, c);
            EXPECT_EQ(Texto(f, "NOME_CATEGORIA"), "") << c;
        }
        f.MainTable->Cancel();
    });
}

TEST_F(DetalheTest, SaveWritesTheInvoiceAndTheListShowsIt) {
    Abre();
    // The SELECT draws one value from the sequence itself, so the save is expected to take the
    // following value. The "+ 1" holds only if nothing else draws from SQ_NOTA_ENTRADA in between.
    const double chave = Valor("SELECT ORVEX_MAT.SQ_NOTA_ENTRADA.NEXTVAL FROM DUAL").toDouble() + 1;
    Novo([&](TF_Nota_Entrada_Detalhe& f) {
        Categoria(f, "1");
        f.MainTable->FieldByName("NOTA_ENTRADA")->AsInteger = 777002;
        f.MainTable->FieldByName("TOTAL_PRODUTOS")->AsFloat = 100;
        f.MainTable->FieldByName("DESCONTOS")->AsFloat = 10;
        // Valor_Total is called directly because setting the fields does not recompute the total
        // here. 100 products minus 10 discount gives the 90.0 checked after the save.
        f.Valor_Total(&f);
        ui::Click(f.B_Grava);
        EXPECT_TRUE(f.ModalEnded());
    });
    EXPECT_EQ(Valor(QString("SELECT NOTA_ENTRADA FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(chave))
                  .toInt(),
              777002);
    EXPECT_EQ(Valor(QString("SELECT VALOR_TOTAL FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(chave))
                  .toDouble(),
              90.0);
    // After the modal ends, the register query must be positioned on the new key, which proves the
    // list was refreshed with the saved row.
    EXPECT_TRUE(tela->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", chave));
}

TEST_F(DetalheTest, FailedNotificationRollsTheSaveBackAndKeepsEditing) {
    // The webhook integration points at port 1 on the local host. The save then runs with
    // EnviaWebHooks set to "S" and gets the "Erro ao comunicar com o WebHooks" message back.
    Exec("INSERT INTO ORVEX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES (1, 'QuorvaleWebhooks', "
         "'http://127.0.0.1:1/')");
    Exec("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO) "
         "VALUES (1, 1, 'Reclassificacao')");
    // These statements give invoice 9001 an item with a composition row before the edit is saved.
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA) VALUES (80, 9001)");
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA_COMPOSICAO (ID_ITEM_ENTRADA_COMPOSICAO, SEQUENCIAL_ITEM_ENTRADA) VALUES (1, 80)");
    // The stored observation is read before the edit so the check after the editor closes can
    // prove the failed save left the row unchanged.
    const QString antes = Valor("SELECT OBSERVACOES FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9001").toString();
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        f.MainTable->FieldByName("OBSERVACOES")->AsString = "MUDOU";
        f.Tipo_Operacao = "I";
        f.EnviaWebHooks = "S";
        ui::Click(f.B_Grava);
        // A failed notification must keep the editor open, still in edit mode with the send flag
        // set. This lets the user retry or abandon the edit.
        EXPECT_FALSE(f.ModalEnded());
        EXPECT_EQ(f.MainTable->State(), dsEdit);
        EXPECT_EQ(f.EnviaWebHooks, "S");
        ASSERT_FALSE(desk.Messages().empty());
        EXPECT_TRUE(desk.LastMessage().Text.contains("Erro ao comunicar com o WebHooks ")) << desk.LastMessage().Text.toStdString();
        // Answering mrNo to the "save changes?" prompt lets the editor be left without writing the
        // pending observation.
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
    });
    EXPECT_EQ(Valor("SELECT OBSERVACOES FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9001").toString(), antes);

    // Without the resource nothing is sent and the save goes through.
    Exec("DELETE FROM ORVEX_MAT.INTEGRACAO_RECURSO");
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        f.MainTable->FieldByName("OBSERVACOES")->AsString = "MUDOU";
        f.Tipo_Operacao = "I";
        f.EnviaWebHooks = "S";
        ui::Click(f.B_Grava);
        EXPECT_TRUE(f.ModalEnded());
    });
    EXPECT_EQ(Valor("SELECT OBSERVACOES FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9001").toString(), "MUDOU");
}

TEST_F(DetalheTest, ClosedInvoiceOpensLocked) {
    // Status "F" is set in the database before the register opens, so the editor loads an already
    // closed invoice.
    Exec("UPDATE ORVEX_MAT.NOTA_ENTRADA SET SITUACAO = 'F' WHERE SEQUENCIAL_NOTA_ENTRADA = 9001");
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_EQ(f.b_conferir_nota->Caption(), "&Reabrir Nota");
        EXPECT_EQ(f.FecharNota1->Caption, "Reabrir Nota");
        EXPECT_TRUE(f.b_conferir_nota->Enabled());
        EXPECT_TRUE(f.btnProtocolo->Enabled());
        // A closed invoice keeps closing-related actions (reopen, protocol, modify item) available
        // while locking the header panel, the values and adding items.
        EXPECT_FALSE(f.Panel1->Enabled());
        EXPECT_TRUE(f.DBEdit7->ReadOnly());
        EXPECT_TRUE(f.b_modifica_item->Enabled());
        EXPECT_FALSE(f.b_add_item->Enabled());
        EXPECT_FALSE(f.DBEdit28->Enabled());
    });
}

TEST_F(DetalheTest, LeavingWithChangesAsksToSave) {
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        EXPECT_EQ(f.auxT, 1);
        // numero_antigo holds the number stored when editing started.
        // RenumberingAnInvoiceWritesOneAuditLine relies on it as the old number, 12345.
        EXPECT_EQ(f.numero_antigo, 12345);
        f.MainTable->FieldByName("OBSERVACOES")->AsString = "OUTRA";
        // The answer is queued before the exit click, and VerifyAllAnswered afterwards proves the
        // prompt actually appeared.
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
        ui::Click(f.B_Sair);
        EXPECT_TRUE(f.ModalEnded());
    });
    desk.VerifyAllAnswered();
    EXPECT_NE(Valor("SELECT OBSERVACOES FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9001").toString(), "OUTRA");
}

// Each total is recomputed after a change to one input, and the steps run in order on the same
// record.
TEST_F(DetalheTest, TotalAddsValuesAndSkipsTypedImportTotals) {
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        const double v[] = {100, 10, 5, 2, 3, 1, 0};
        const char* c[] = {"TOTAL_PRODUTOS", "DESCONTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_IPI", "SUBSTITUICAO_ICMS",
                           "VALOR_SERVICO"};
        // Worked sum: 100 - 10 + 5 + 2 + 3 + 1 + 0 = 101, so discounts subtract and every other
        // field adds.
        for (int i = 0; i < 7; ++i) f.MainTable->FieldByName(c[i])->AsFloat = v[i];
        f.Valor_Total(&f);
        EXPECT_DOUBLE_EQ(f.MainTable->FieldByName("VALOR_TOTAL")->GetAsFloat(), 101);
        // A cleared IPI counts as zero: 101 - 3 = 98.
        f.MainTable->FieldByName("VALOR_IPI")->Clear();
        f.Valor_Total(&f);
        EXPECT_DOUBLE_EQ(f.MainTable->FieldByName("VALOR_TOTAL")->GetAsFloat(), 98);
        // With v_nf_importacao_cat108 set, a typed total of 5000 must survive Valor_Total
        // untouched.
        f.v_nf_importacao_cat108 = true;
        f.MainTable->FieldByName("VALOR_TOTAL")->AsFloat = 5000;
        f.Valor_Total(&f);
        EXPECT_DOUBLE_EQ(f.MainTable->FieldByName("VALOR_TOTAL")->GetAsFloat(), 5000);
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
    });
}

TEST_F(DetalheTest, SaveRefusesAnInactiveReservedOrUnknownCategoryAndKeepsTheFocusOnIt) {
    Abre();
    // The row count taken before all the cases lets the final check prove that only the granted
    // category added a row.
    const qint64 antes = Valor("SELECT COUNT(*) FROM ORVEX_MAT.NOTA_ENTRADA").toLongLong();
    struct Caso {
        const char* categoria;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"6", "Categoria informada não está ativa!"},
        {"8", "Usuário não possui permissão para a Categoria escolhida! Por favor, verifique!"},
        {"999", "Usuário não possui permissão para a Categoria escolhida! Por favor, verifique!"},
    };
    for (const Caso& c : casos) {
        Novo([&](TF_Nota_Entrada_Detalhe& f) {
            Categoria(f, c.categoria);
            f.MainTable->FieldByName("NOTA_ENTRADA")->AsInteger = 777010;
            // Messages are cleared on every pass so LastMessage belongs to this case's save and
            // not to an earlier one.
            desk.ClearMessages();
            ui::Click(f.B_Grava);
            EXPECT_FALSE(f.ModalEnded()) << c.categoria;
            EXPECT_EQ(f.MainTable->State(), dsInsert) << c.categoria;
            ASSERT_FALSE(desk.Messages().empty()) << c.categoria;
            EXPECT_EQ(desk.LastMessage().Text, c.mensagem);
            // After a refused save the focus must return to the category field (DBEdit28), and the
            // record must still be in insert mode.
            EXPECT_TRUE(f.DBEdit28->Focused()) << c.categoria;
        });
    }
    // A reserved category granted to the user saves.
    Novo([&](TF_Nota_Entrada_Detalhe& f) {
        Categoria(f, "7");
        f.MainTable->FieldByName("NOTA_ENTRADA")->AsInteger = 777011;
        ui::Click(f.B_Grava);
        EXPECT_TRUE(f.ModalEnded());
    });
    // Exactly one new row must exist, the one saved with category 7.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORVEX_MAT.NOTA_ENTRADA").toLongLong(), antes + 1);
}

TEST_F(DetalheTest, SaveRefusedByTheDatabaseRollsBackAndKeepsEditing) {
    // The database refuses the header row (no company): nothing stays.
    const QString antes = Valor("SELECT OBSERVACOES FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9001").toString();
    Abre();
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        f.MainTable->FieldByName("OBSERVACOES")->AsString = "NAO GRAVA";
        // Clearing CODIGO_EMPRESA makes the database reject the row. The editor must show the
        // ORA-01400 text and keep the typed observation in edit mode.
        f.MainTable->FieldByName("CODIGO_EMPRESA")->Clear();
        desk.ClearMessages();
        ui::Click(f.B_Grava);
        EXPECT_FALSE(f.ModalEnded());
        EXPECT_EQ(f.MainTable->State(), dsEdit);
        EXPECT_EQ(f.MainTable->FieldByName("OBSERVACOES")->GetAsString(), "NAO GRAVA");
        ASSERT_FALSE(desk.Messages().empty());
        EXPECT_TRUE(desk.LastMessage().Text.contains("ORA-01400")) << desk.LastMessage().Text.toStdString();
        desk.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
    });
    EXPECT_EQ(Valor("SELECT OBSERVACOES FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9001").toString(), antes);
    // The company code stays 1 in the database, so nothing from the refused update was kept.
    EXPECT_EQ(Valor("SELECT CODIGO_EMPRESA FROM ORVEX_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9001").toInt(), 1);
}

TEST_F(DetalheTest, UnifiedChartOfAccountsShowsTheAccountInsteadOfTheCommitment) {
    Abre();
    // The config is switched to 1 first and then to 0, and the editor is reopened each time, so
    // each value is read on opening.
    for (int unificado : {1, 0}) {
        Exec(QString("UPDATE ORVEX.CONFIG_ORVEX SET PLANO_CONTAS_UNIFICADO = %1").arg(unificado));
        Altera(9006, [&](TF_Nota_Entrada_Detalhe& f) {
            const QString titulo = unificado == 1 ? "Conta Contábil" : "Empenho";
            EXPECT_EQ(f.L_Empenho->Caption(), titulo);
            EXPECT_EQ(f.DBGrid8->Columns.Items(1)->Title.Caption, titulo);
            EXPECT_EQ(f.DBGrid8->Columns.Items(4)->Visible, unificado == 0);
            EXPECT_EQ(f.DBGrid8->Columns.Items(5)->Visible, unificado == 0);
            // Panel9 is expected only under the unified plan and only while the items tab is
            // hidden.
            EXPECT_EQ(f.Panel9->Visible(), unificado == 1 && !f.TabSheetItens->TabVisible());
        });
    }
}

TEST_F(DetalheTest, ForeignPartyNumberLosesTheLocalMask) {
    Abre();
    TField* numero = tela->Q_Nota_Entrada->FieldByName("NOTA_ENTRADA");
    // The mask is set on the register's field, which the editor shares. The first open shows that
    // a local party keeps it.
    numero->DisplayFormat = "000.000";
    numero->EditMask = "000.000;0;_";
    Altera(9001, [&](TF_Nota_Entrada_Detalhe&) { EXPECT_EQ(numero->DisplayFormat, "000.000"); });
    // Entity 101 is turned into type "E", the party of invoice 9001 as this test relies on. The
    // query is then reopened, the field pointer fetched again and the mask set again before the
    // second open.
    Exec("UPDATE ORVEX_VEN.ENTIDADE SET TIPO_ENTIDADE = 'E' WHERE ID_ENTIDADE = 101");
    tela->Q_Nota_Entrada->Close();
    tela->Q_Nota_Entrada->Open();
    numero = tela->Q_Nota_Entrada->FieldByName("NOTA_ENTRADA");
    numero->DisplayFormat = "000.000";
    numero->EditMask = "000.000;0;_";
    Altera(9001, [&](TF_Nota_Entrada_Detalhe&) {
        // For a foreign party, opening the editor must blank both DisplayFormat and EditMask on
        // the shared field.
        EXPECT_EQ(numero->DisplayFormat, "");
        EXPECT_EQ(numero->EditMask, "");
    });
}

TEST_F(DetalheTest, AccessKeyStatusPanelOnlyForANewElectronicInvoiceOfACheckingCompany) {
    // The key check is enabled for company 1. It should show only on a new invoice with document
    // model 55, which category 1 gives.
    Exec("UPDATE ORVEX_MAT.NOTA_ENTRADA_PARAMETROS SET CONSULTA_CHAVE_ACESSO_SEFAZ = 1 WHERE CODIGO_EMPRESA = 1");
    Abre();
    Novo([&](TF_Nota_Entrada_Detalhe& f) {
        Categoria(f, "1");
        ASSERT_EQ(Texto(f, "CODIGO_MODELO_DOCUMENTO"), "55");
        EXPECT_TRUE(f.PnConsultaChaveAcesso->Visible());
        EXPECT_TRUE(f.TimerSefaz->Enabled);
        // The timer clears a status message left on the panel.
        f.LblResultadoSefaz->Caption = "Chave autorizada";
        f.LblResultadoSefaz->Visible = true;
        // Advancing the scripted clock by 6000 ms fires TimerSefaz, which must hide the status
        // label and empty its caption.
        desk.AdvanceClock(6000);
        EXPECT_FALSE(f.LblResultadoSefaz->Visible());
        EXPECT_EQ(f.LblResultadoSefaz->Caption(), "");
        // Another document model has no check.
        Categoria(f, "9");
        EXPECT_FALSE(f.PnConsultaChaveAcesso->Visible());
        EXPECT_FALSE(f.TimerSefaz->Enabled);
        f.MainTable->Cancel();
    });
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) { EXPECT_FALSE(f.PnConsultaChaveAcesso->Visible()); });
    // The timer is read on F_Nota_Entrada_Detalhe after the editor has closed; it must not stay
    // enabled once an existing invoice was opened.
    EXPECT_FALSE(F_Nota_Entrada_Detalhe->TimerSefaz->Enabled);
}

TEST_F(DetalheTest, AccessKeyIsTypedOnlyForAnElectronicDocumentTheSupplierIssued) {
    Abre();
    Novo([&](TF_Nota_Entrada_Detalhe& f) {
        const struct {
            const char* categoria;
            bool digita;
        } casos[] = {{"1", true}, {"10", false}, {"9", false}, {"4", true}};
        for (const auto& c : casos) {
            Categoria(f, c.categoria);
            EXPECT_EQ(f.DBEdit_ChaveAcessoNFe->Enabled(), c.digita) << c.categoria;
            EXPECT_EQ(f.DBEdit_ChaveAcessoNFe->Color, c.digita ? clWindow : clMenu) << c.categoria;
        }
        f.MainTable->Cancel();
    });
}

TEST_F(DetalheTest, NewFromTheEditorSavesTheInvoiceAndStartsAnother) {
    Abre();
    const qint64 antes = Valor("SELECT COUNT(*) FROM ORVEX_MAT.NOTA_ENTRADA").toLongLong();
    Novo([&](TF_Nota_Entrada_Detalhe& f) {
        Categoria(f, "1");
        f.MainTable->FieldByName("NOTA_ENTRADA")->AsInteger = 777020;
        f.Edit1->Items.Add("1101");
        f.Edit1->Text = "1101";
        // B_Novo must save the current invoice and start a fresh insert without closing. The
        // number, auxT, the Edit1 text and items, and the close caption all return to new-invoice
        // defaults.
        ui::Click(f.B_Novo);
        EXPECT_FALSE(f.ModalEnded());
        EXPECT_EQ(f.MainTable->State(), dsInsert);
        EXPECT_TRUE(f.MainTable->FieldByName("NOTA_ENTRADA")->IsNull());
        EXPECT_EQ(f.auxT, 0);
        EXPECT_EQ(f.Edit1->Text(), "");
        EXPECT_EQ(f.Edit1->Items.Count(), 0);
        EXPECT_EQ(f.DBEdit5->Color, clWindow);
        EXPECT_EQ(f.b_conferir_nota->Caption(), "&Fechar Nota");
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORVEX_MAT.NOTA_ENTRADA").toLongLong(), antes + 1);
    // Exactly one row with number 777020 proves the save happened once and the fresh record was
    // not saved too.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ORVEX_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 777020").toInt(), 1);
}

TEST_F(DetalheTest, RenumberingAnInvoiceWritesOneAuditLine) {
    // The config switch is turned off while AuditoriaAtiva is turned on after Abre. The expected
    // single line shows the flag set here is what enables the log.
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET ATIVA_LOG_AUDITORIA = 0");
    Abre();
    AuditoriaAtiva = true;
    // linhas counts only this screen's rows in LOG_ORVEX.
    auto linhas = [&] { return Valor("SELECT COUNT(*) FROM ORVEX.LOG_ORVEX WHERE FORM = 'F_Nota_Entrada_Detalhe'").toInt(); };
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        f.MainTable->FieldByName("NOTA_ENTRADA")->AsInteger = 12346;
        ui::Click(f.B_Grava);
        EXPECT_TRUE(f.ModalEnded());
    });
    ASSERT_EQ(linhas(), 1);
    const QString hoje = Valor("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') FROM DUAL").toString();
    // The text joins the old and new numbers, the user DEMO and today's date from SYSDATE. ACTION
    // must be "update".
    EXPECT_EQ(Valor("SELECT OBSERVACAO || '|' || ACTION FROM ORVEX.LOG_ORVEX WHERE FORM = 'F_Nota_Entrada_Detalhe'").toString(),
              "(Alteração) Numero Antigo da Nota: 12345 - Numero Novo da Nota: 12346 - Usuário: DEMO - Data: " + hoje + "|update");
    // Saving again without a new number writes nothing more.
    Altera(9001, [&](TF_Nota_Entrada_Detalhe& f) {
        f.MainTable->FieldByName("OBSERVACOES")->AsString = "OUTRA";
        // Changing only the observation keeps the number, so no second audit line is expected.
        ui::Click(f.B_Grava);
    });
    EXPECT_EQ(linhas(), 1);
    // The flag is reset so later tests do not start with auditing on.
    AuditoriaAtiva = false;
}

}  // namespace

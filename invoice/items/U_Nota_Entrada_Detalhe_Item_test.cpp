/*
 * Tests the item editor against a test database. A stub header editor supplies the note and item
 * queries plus the discount edit, and the fixture points the "Data_Base" alias at the test
 * connection. Each test seeds rows with SQL, then checks return values, control states and the
 * messages captured by the scripted desktop.
 */
#include "invoice/items/RotinasTributacaoItem.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item.h"
#include "platform/ui/testing/ScriptedDesktop.h"
#include "testing/ErpDatabase.h"
#include <gtest/gtest.h>

namespace {

// A header editor reduced to what the item editor reads of it.
class CabecalhoTeste : public TForm, public INota_Entrada_Detalhe {
public:
    // Both queries read note 9001 with cached updates and are not opened here; each test opens the
    // one it needs. DBEdit8 is bound to DESCONTOS so that configurarCampoDesconto has an edit to
    // toggle.
    CabecalhoTeste() {
        Nota = new TQuery(this);
        Nota->DatabaseName = QStringLiteral("Data_Base");
        Nota->SQL->SetText(QStringLiteral("select * from orvex_mat.nota_entrada where sequencial_nota_entrada = 9001"));
        Nota->CachedUpdates = true;
        DS = new TDataSource(this);
        DS->DataSet = Nota;
        Q_Item_Entrada = new TQuery(this);
        Q_Item_Entrada->DatabaseName = QStringLiteral("Data_Base");
        Q_Item_Entrada->SQL->SetText(
            QStringLiteral("select * from orvex_mat.item_entrada where sequencial_nota_entrada = 9001 "
                           "order by sequencial_item_entrada"));
        Q_Item_Entrada->CachedUpdates = true;
        DS_Item_Entrada = new TDataSource(this);
        DS_Item_Entrada->DataSet = Q_Item_Entrada;
        DBEdit8 = new TDBEdit(this);
        DBEdit8->SetName(QStringLiteral("DBEdit8"));
        DBEdit8->DataSource = DS;
        DBEdit8->DataField = QStringLiteral("DESCONTOS");
    }
    TDataSet* Cabecalho() const override { return Nota; }
    TDataSource* DSCabecalho() const override { return DS; }
    TCustomForm* FormCabecalho() override { return this; }
    // These callbacks do nothing, so a test sees only the item editor's own effects.
    void Valor_Total(TObject*) override {}
    void habilitaDesabilitaCampos() override {}
    void ativaDesativaTela(bool) override {}
    void PageControl1Change(TObject*) override {}
    void GravaCabecalhoParaLinha() override {}
    TQuery* Nota;
    TDataSource* DS;
};

class ItemTest : public ::testing::Test {
protected:
    // The alias is attached before the editor is built, because its queries name "Data_Base". The
    // editor is freed before the header, since its edits are bound to the header's item data
    // source.
    ItemTest() {
        Data_Base.DatabaseName = QStringLiteral("Data_Base");
        Data_Base.Handle = &erp.Conn();
        cab = new CabecalhoTeste();
        item = new TF_Nota_Entrada_Detalhe_Item(nullptr, cab);
    }
    ~ItemTest() override {
        item->Free();
        cab->Free();
    }
    void Exec(const QString& sql) { erptest::Exec(erp.Conn(), sql); }
    erptest::ErpDatabase erp;
    TDatabase Data_Base;
    ScriptedDesktop desk;
    CabecalhoTeste* cab;
    TF_Nota_Entrada_Detalhe_Item* item;
};

TEST_F(ItemTest, DiscountFieldFollowsStoredItemDiscounts) {
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_DESCONTO_ITEM) "
         "VALUES (1, 9001, 0)");
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_DESCONTO_ITEM) "
         "VALUES (2, 9001, 7.5)");
    // Only the note is opened. configurarCampoDesconto sums stored rows through its own query, not
    // through Q_Item_Entrada.
    cab->Nota->Open();
    item->configurarCampoDesconto("N", 0, 0);
    EXPECT_FALSE(cab->DBEdit8->Enabled());
    EXPECT_EQ(cab->DBEdit8->Color, clMenu);
    // With "N" the header is never put into edit mode.
    EXPECT_EQ(cab->Nota->State(), dsBrowse);
    // The item being edited does not count: its own discount is the one passed.
    item->configurarCampoDesconto("N", 0, 2);
    EXPECT_TRUE(cab->DBEdit8->Enabled());
    EXPECT_EQ(cab->DBEdit8->Color, clWindow);
    // Stored item 2 contributes 7.5 and item 1 is replaced by the 2.5 passed, which gives 10 and
    // locks the edit.
    item->configurarCampoDesconto("S", 2.5, 1);
    EXPECT_FALSE(cab->DBEdit8->Enabled());
    EXPECT_EQ(cab->Nota->State(), dsEdit);
    EXPECT_DOUBLE_EQ(cab->Nota->FieldByName("DESCONTOS")->GetAsFloat(), 10.0);
}

// The three cases cover an entry nature, a nature whose operation is 'S', and a CFOP with no
// nature row. Each failure must raise exactly one error message.
TEST_F(ItemTest, EntryCfopCheck) {
    Exec("INSERT INTO ORVEX_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
         "VALUES (1102, 'COMPRA', 'DE', 'E')");
    Exec("INSERT INTO ORVEX_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
         "VALUES (5102, 'VENDA', 'DE', 'S')");
    struct Caso {
        double cfop;
        bool ok;
        QString mensagem;
    } casos[] = {{1102, true, {}},
                 {5102, false, "O CFOP informado não é de Entrada! Por favor, verifique! "},
                 {9999, false, "É necessário informar um CFOP válido! Por favor verifique!"}};
    for (const Caso& c : casos) {
        desk.ClearMessages();
        EXPECT_EQ(validaCfopEntrada(c.cfop), c.ok) << c.cfop;
        if (c.ok) {
            EXPECT_TRUE(desk.Messages().empty());
        } else {
            ASSERT_EQ(desk.Messages().size(), 1u);
            EXPECT_EQ(desk.LastMessage().Text, c.mensagem);
            EXPECT_EQ(desk.LastMessage().Kind, "error");
        }
    }
}

TEST_F(ItemTest, IcmsSituationLocksRateOfUntaxedCodes) {
    // Removing both codes first keeps the inserts from colliding with rows already present.
    Exec("DELETE FROM ORVEX_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA IN ('000', '040')");
    Exec("INSERT INTO ORVEX_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO) "
         "VALUES ('000', 0, 1)");
    Exec("INSERT INTO ORVEX_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO) "
         "VALUES ('040', 0, 2)");
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, PERCENTUAL_DESCONTO_ITEM, "
         "VALOR_DESCONTO_ITEM) VALUES (1, 9001, 12, 30)");
    cab->Q_Item_Entrada->Open();
    // Rate and value stand in for the ICMS edits.
    TDBEdit* aliquota = item->DBEdit12;
    TDBEdit* valor = item->DBEdit17;
    EXPECT_FALSE(validaCstIcms("999", true, aliquota, 0, "1", nullptr, valor, 0));
    EXPECT_EQ(desk.LastMessage().Text, "Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!");

    desk.ClearMessages();
    EXPECT_TRUE(validaCstIcms("000", true, aliquota, 0, "1", nullptr, valor, 0));
    EXPECT_TRUE(desk.Messages().empty());
    EXPECT_TRUE(aliquota->Enabled());

    // Code 040, with tax type 2, disables and greys the rate edit, and the seeded 12 and 30 become
    // 0.
    EXPECT_TRUE(validaCstIcms("040", true, aliquota, 0, "1", nullptr, valor, 0));
    EXPECT_FALSE(aliquota->Enabled());
    EXPECT_EQ(aliquota->Color, clMenu);
    EXPECT_DOUBLE_EQ(cab->Q_Item_Entrada->FieldByName("PERCENTUAL_DESCONTO_ITEM")->GetAsFloat(), 0);
    EXPECT_DOUBLE_EQ(cab->Q_Item_Entrada->FieldByName("VALOR_DESCONTO_ITEM")->GetAsFloat(), 0);

    // A taxed code with a zero rate warns but passes.
    EXPECT_TRUE(validaCstIcms("000", true, aliquota, 0, "1", nullptr, valor, 0));
    EXPECT_EQ(desk.LastMessage().Text, "A alíquota de ICMS deve ser maior que zero. Por favor verifique!");
    EXPECT_TRUE(aliquota->Enabled());
}

// The item expects two instalments and a credit of 100.5. The CIAP tests run through the failure
// messages in the order the check runs them.
TEST_F(ItemTest, CiapInstalmentsMustMatchCountAndCredit) {
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, GERAR_CIAP_BEM, "
         "NUMERO_PARCELA_CIAP_BEM, VALOR_BASE_CIAP_BEM) VALUES (5, 9001, 1, 2, 100.5)");
    cab->Q_Item_Entrada->Open();
    item->controle_patrimonial = 1;
    item->vOperacaoControlePatrimonial = "A";
    EXPECT_FALSE(item->validaSomaParcelaCIAPBem());
    EXPECT_TRUE(desk.LastMessage().Text.startsWith("As parcelas do CIAP não foram geradas."));

    // This is a positional insert for item 5: instalment number 1, value 50.
    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA_BEM_CIAP VALUES (5, 1, 50)");
    EXPECT_FALSE(item->validaSomaParcelaCIAPBem());
    EXPECT_TRUE(desk.LastMessage().Text.startsWith("A quantidade de parcelas do CIAP não confere"));

    Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA_BEM_CIAP VALUES (5, 2, 50)");
    EXPECT_FALSE(item->validaSomaParcelaCIAPBem());
    // The expected text uses comma decimals from FormatFloat and shows 50 plus 50 against 100.5.
    EXPECT_EQ(desk.LastMessage().Text,
              "A Soma das parcelas do CIAP (R$ 100,00) não confere com o valor do Crédito (R$ 100,50). \rPor favor, "
              "verifique os valores na aba CIAP dentro da aba Patrimônio!");

    Exec("UPDATE ORVEX_MAT.ITEM_ENTRADA_BEM_CIAP SET VALOR_PARCELA = 50.5 WHERE NUMERO_PARCELA = 2");
    EXPECT_TRUE(item->validaSomaParcelaCIAPBem());
    // Switched off once, the check passes one time and turns itself on again.
    Exec("DELETE FROM ORVEX_MAT.ITEM_ENTRADA_BEM_CIAP WHERE NUMERO_PARCELA = 2");
    // With the switch off, the call passes despite one missing instalment and turns the switch
    // back on. The next call then fails on the count.
    item->validaBaseCiap = false;
    EXPECT_TRUE(item->validaSomaParcelaCIAPBem());
    EXPECT_TRUE(item->validaBaseCiap);
    EXPECT_FALSE(item->validaSomaParcelaCIAPBem());

    // Deleting by item 5 removes every instalment row, which leaves the table empty.
    item->excluirCiapItem(5);
    EXPECT_EQ(erptest::Value(erp.Conn(), "SELECT COUNT(*) FROM ORVEX_MAT.ITEM_ENTRADA_BEM_CIAP").toInt(), 0);
}

}  // namespace

/*
 * Tests that the configured inbound-invoice routine is found by name among the module's exports,
 * and that unreachable names end in the error box. Each test points the module address at
 * ex_teste_layout, a test export that records its owner and sequence in two globals. TearDown
 * clears that address, so later tests run outside the module.
 */
#include "framework/Modulo.h"

#include "framework/testdata/BancoTeste.h"

using namespace coretest;

extern "C" double ultimo_sequencial_layout_teste;
extern "C" TComponent* ultimo_dono_layout_teste;
extern "C" void ex_teste_layout(TComponent* AOwner, TRDprint* RDprint, double seq);

namespace {

class ImpressaoConfiguradaTest : public BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        // Any address inside the test binary names the library whose exports are searched.
        DefineModuloProprio(reinterpret_cast<const void*>(&ex_teste_layout));
        // Zero marks "not called", which the failure cases check for.
        ultimo_sequencial_layout_teste = 0;
    }
    void TearDown() override {
        DefineModuloProprio(nullptr);
        BancoTeste::TearDown();
    }
    void Configura(const char* nome) {
        // The value goes into the SQL as text, so callers pass a quoted string or NULL.
        Exec(QStringLiteral("UPDATE ORVEX.CONFIG_ORVEX SET IMPRIME_NOTA_ENTRADA = %1").arg(QString::fromUtf8(nome)));
    }
    const char* falha = "Não foi possível executar a impressão da nota!";
};

TEST_F(ImpressaoConfiguradaTest, TheTrimmedNameIsFoundAmongTheModulesExports) {
    Configura("'  ex_teste_layout  '");
    TComponent dono;
    ImprimeNotaEntradaConfigurada(&dono, nullptr, 4321);
    EXPECT_EQ(ultimo_sequencial_layout_teste, 4321);
    EXPECT_EQ(ultimo_dono_layout_teste, &dono);
    EXPECT_TRUE(desktop.Messages().empty());
}

TEST_F(ImpressaoConfiguradaTest, UnreachableNamesShowTheCallersMessage) {
    // A wrong letter case, an unknown name, Null and blanks must each fail the same way.
    for (const char* nome : {"'EX_TESTE_LAYOUT'", "'ex_teste_layout_x'", "NULL", "'   '"}) {
        desktop.ClearMessages();
        Configura(nome);
        ImprimeNotaEntradaConfigurada(nullptr, nullptr, 1);
        EXPECT_EQ(ultimo_sequencial_layout_teste, 0) << nome;
        ASSERT_EQ(desktop.Messages().size(), 1u) << nome;
        EXPECT_EQ(desktop.LastMessage().Text, falha);
        EXPECT_EQ(desktop.LastMessage().Kind, "error");
    }
    // Outside the module there is nothing to look in.
    Configura("'ex_teste_layout'");
    DefineModuloProprio(nullptr);
    // The expected text is ErroCarregandoDll's message, so the lookup raises on its own and shows
    // no box.
    EXPECT_EQ(ErroDe([] { BuscaRotinaConfigurada("imprime_nota_entrada"); }), "erro tratado");
}

}  // namespace

/*
 * Checks that the reclassification notice answers "OK" only while the integration resource is
 * missing or has no address. A configured resource, or a missing database component, must come
 * back as other text and not as an exception. Each test runs on a fresh embedded database reached
 * through a component named Data_Base.
 */
#include "integrations/U_Reclassificacao.h"
#include "platform/db/Query.h"
#include "testing/ErpDatabase.h"
#include <gtest/gtest.h>
#include <memory>

namespace {

class ReclassificacaoTest : public ::testing::Test {
protected:
    ReclassificacaoTest() {
        Data_Base = std::make_unique<TDatabase>();
        Data_Base->DatabaseName = QStringLiteral("Data_Base");
        Data_Base->Handle = &erp.Conn();
    }
    // Registers API 77 with the given address and resource 78 under it. A null address is bound as
    // a null value, not as an empty string.
    void Configura(const QString& url) {
        erptest::Exec(erp.Conn(), "INSERT INTO ORVEX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) "
                                  "VALUES (77, 'QuorvaleWebhooks', :url)",
                      {erptest::Param("url", url.isNull() ? Variant() : Variant(url))});
        erptest::Exec(erp.Conn(), "INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                                  "NOME_RECURSO) VALUES (78, 77, 'Reclassificacao')");
    }
    // Posts invoice 9001 and returns the method's text unchanged.
    QString Envia() {
        TReclassificacao r;
        return r.Post_Reclassificacao("9001", "I", "NF", "N");
    }
    erptest::ErpDatabase erp;
    std::unique_ptr<TDatabase> Data_Base;
};

TEST_F(ReclassificacaoTest, NothingToSendWithoutTheResource) { EXPECT_EQ(Envia(), "OK"); }

TEST_F(ReclassificacaoTest, ResourceWithoutAddressCountsAsNotConfigured) {
    Configura(QString());
    EXPECT_EQ(Envia(), "OK");
}

TEST_F(ReclassificacaoTest, ConfiguredResourceIsNotReportedAsDelivered) {
    Configura("http://127.0.0.1:1/webhooks");
    const QString r = Envia();
    EXPECT_NE(r, "OK");
    EXPECT_TRUE(r.contains("9001")) << r.toStdString();
}

// Removes the Data_Base component before posting, so the resource lookup has no database, and the
// method must turn that failure into text.
TEST_F(ReclassificacaoTest, FailuresComeBackAsText) {
    Data_Base.reset();
    QString r;
    EXPECT_NO_THROW(r = Envia());
    EXPECT_FALSE(r.isEmpty());
    EXPECT_NE(r, "OK");
}

}  // namespace

/*
 * Tests for the SOAP client, run against a local fake HTTP server. The fixture aims a SoapClient
 * at one route, with the operation namespace and a SOAPAction template. Each fixture test either
 * routes a computed or fixed answer and goes through Call, or checks BuildEnvelope and
 * ParseSoapResponse directly without a server. Envelopes are inspected with pugixml. The operation
 * element and the array-type prefix are found through local-name() and through the xmlns
 * attributes the envelope declares, not through fixed prefixes.
 */
#include "platform/net/Soap.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "platform/net/FakePeer.h"

namespace {

using net::FakeResponse;
using net::RecordedRequest;
using net::SoapValue;

// The operation namespace and a separate namespace for the structure type. The array test checks
// that each one is bound where the client declares it: the first on the operation element, the
// second on the envelope root.
const QString kSdm = QStringLiteral("urn:U_SDM-ISDM");
const QString kSdmTypes = QStringLiteral("urn:U_SDM");

// One array entry: a Struct named "item", typed NFeStruct in kSdmTypes, with two string fields and
// one int field. In RPC/encoded style, the struct and each of its fields therefore carry xsi:type.
SoapValue nfe(const QString& chave, const QString& situacao, int nnf) {
    return SoapValue::Structure("item", {SoapValue::Str("chave", chave), SoapValue::Str("situacao", situacao),
                                         SoapValue::Int("nnf", nnf)},
                                "NFeStruct", kSdmTypes);
}

class SoapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Listen must succeed before BaseUrl can be used. With this template, operation Devolve
        // gets the SOAPAction urn:U_SDM-ISDM#Devolve.
        ASSERT_TRUE(peer.Listen());
        client.Endpoint = peer.BaseUrl() + "/XmlDbWS.dll/soap/ISDM";
        client.Namespace = kSdm;
        client.SoapActionTemplate = "urn:U_SDM-ISDM#%operationName%";
    }
    net::FakeHttpServer peer;
    net::SoapClient client;
};

// The peer reads the request's array of structures and sends them back, in
// reverse order, as the result array of an RPC/encoded answer.
TEST_F(SoapTest, AnArrayOfStructuresRoundTripsThroughThePeer) {
    peer.Route("POST", "/XmlDbWS.dll/soap/ISDM", [](const RecordedRequest& r) {
        // ParseSoapResponse is reused on the request. For an envelope it returns the first Body
        // element, here the operation element, so call.name is the operation and its children are
        // the parameters.
        const SoapValue call = net::ParseSoapResponse(r.body);
        QByteArray items;
        const SoapValue* notas = call.Find("notas");
        // The request's structures are walked backwards, so the answer's first entry is the
        // request's last one.
        for (auto it = notas->items.rbegin(); it != notas->items.rend(); ++it)
            items += "<item xsi:type=\"NS2:NFeStruct\"><chave xsi:type=\"xsd:string\">" + it->Field("chave").toUtf8() +
                     "</chave><situacao xsi:type=\"xsd:string\">" + it->Field("situacao").toUtf8() +
                     "</situacao><nnf xsi:type=\"xsd:int\">" + it->Field("nnf").toUtf8() + "</nnf></item>";
        // The answer element is the operation name plus "Response". The arrayType size is taken
        // from the request's entry count, so a request with the wrong count shows up here as a
        // wrong size.
        return FakeResponse::Text(
            "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:NS2=\"urn:U_SDM\">"
            "<SOAP-ENV:Body><NS1:" + call.name.toUtf8() + "Response xmlns:NS1=\"urn:U_SDM-ISDM\">"
            "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:NFeStruct[" +
                QByteArray::number(notas->items.size()) + "]\">" + items +
                "</return></NS1:" + call.name.toUtf8() + "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>",
            200, "text/xml; charset=utf-8");
    });

    const SoapValue answer = client.Call(
        "Devolve", {SoapValue::Str("grupo", "G1"), SoapValue::Int("limit", 50),
                    SoapValue::List("notas",
                                    {nfe("35240100000000000000550010000000011000000011", "AUTORIZADA", 1),
                                     nfe("35240100000000000000550010000000021000000022", "CANCELADA", 2)},
                                    "NFeStruct", kSdmTypes)});

    EXPECT_EQ(answer.name, "DevolveResponse");
    ASSERT_EQ(answer.items.size(), 1u);
    const SoapValue& list = answer.items[0];
    EXPECT_EQ(list.kind, SoapValue::Array);
    ASSERT_EQ(list.items.size(), 2u);
    // Because of the reversal, entry 0 is the request's second structure. Its type keeps only the
    // local part NFeStruct, without the NS2 prefix.
    EXPECT_EQ(list.items[0].Field("chave"), "35240100000000000000550010000000021000000022");
    EXPECT_EQ(list.items[0].Field("situacao"), "CANCELADA");
    EXPECT_EQ(list.items[0].type, "NFeStruct");
    // nnf travelled as xsd:int, but Field returns the text, so the int 1 comes back as "1".
    EXPECT_EQ(list.items[1].Field("nnf"), "1");

    const RecordedRequest& r = peer.Requests().back();
    // The header value is the expanded template wrapped in double quotes.
    EXPECT_EQ(r.Header("SOAPAction"), "\"urn:U_SDM-ISDM#Devolve\"");
    EXPECT_TRUE(r.Header("Content-Type").startsWith("text/xml"));
    // Section-5 encoding: every value typed, the array with its entry type and size.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(r.body.constData(), r.body.size()));
    const auto op = doc.select_node("//*[local-name()='Devolve']").node();
    ASSERT_TRUE(op);
    // The operation's prefix is the part of its qualified name before ':'. That prefix must be
    // bound, on the operation element itself, to the operation namespace.
    EXPECT_STREQ(op.attribute(("xmlns:" + std::string(op.name()).substr(0, std::string(op.name()).find(':'))).c_str()).value(),
                 "urn:U_SDM-ISDM");
    EXPECT_STREQ(op.child("grupo").attribute("xsi:type").value(), "xsd:string");
    EXPECT_STREQ(op.child("limit").attribute("xsi:type").value(), "xsd:int");
    const auto notas = op.child("notas");
    EXPECT_STREQ(notas.attribute("xsi:type").value(), "SOAP-ENC:Array");
    const std::string arrayType = notas.attribute("SOAP-ENC:arrayType").value();
    // The array's prefix is read from the arrayType value and then looked up on the envelope root.
    // The type namespace therefore has to be declared on the root.
    const std::string prefix = arrayType.substr(0, arrayType.find(':'));
    EXPECT_EQ(arrayType, prefix + ":NFeStruct[2]");
    EXPECT_STREQ(doc.document_element().attribute(("xmlns:" + prefix).c_str()).value(), "urn:U_SDM");
}

TEST_F(SoapTest, AFaultBecomesAnExceptionWithItsFaultString) {
    const QByteArray fault =
        "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Usuario ou senha invalidos</faultstring>"
        "<detail><erro>17</erro></detail></soap:Fault></soap:Body></soap:Envelope>";
    // The same fault body is served with status 500 and with status 200. Both must raise
    // ESoapFault, so a fault at an error status is not reported as an HTTP error.
    for (int status : {500, 200}) {
        SCOPED_TRACE(status);
        peer.Route("POST", "/XmlDbWS.dll/soap/ISDM", FakeResponse::Text(fault, status, "text/xml"));
        try {
            client.Call("ConsultaNotasDestinadas", {SoapValue::Str("grupo", "G1")});
            FAIL() << "no fault raised";
        } catch (const net::ESoapFault& e) {
            EXPECT_EQ(e.FaultString(), "Usuario ou senha invalidos");
            // Message equals the fault string because ESoapFault hands Exception the faultstring,
            // falling back to faultcode only when the faultstring is empty.
            EXPECT_EQ(e.Message(), "Usuario ou senha invalidos");
            EXPECT_EQ(e.FaultCode(), "soap:Server");
            // Detail is the inner XML of the detail element, tags included, not just its text 17.
            EXPECT_EQ(e.Detail(), "<erro>17</erro>");
        }
    }
    // An error status without a fault stays an HTTP error.
    peer.Route("POST", "/XmlDbWS.dll/soap/ISDM", FakeResponse::Text("gateway down", 503));
    // A 503 with a plain-text body holds no envelope, so Call raises EHttpError with the status
    // rather than a parse error.
    try {
        client.Call("ConsultaNotasDestinadas", {});
        FAIL() << "no error raised";
    } catch (const net::EHttpError& e) {
        EXPECT_EQ(e.StatusCode(), 503);
    }
}

TEST(Soap, DocumentLiteralEnvelopeWritesNilsListsDatesAndDecimals) {
    net::SoapClient c;
    c.Namespace = "http://ravex.example/";
    c.Style = net::SoapStyle::DocumentLiteral;
    c.SoapActionTemplate = c.Namespace + "/%operationName%";
    // Namespace already ends in "/", so the result has a double slash: the template is substituted
    // literally, with no normalising.
    EXPECT_EQ(c.SoapAction("ImportarViagem"), "http://ravex.example//ImportarViagem");

    // 10:00 in São Paulo is 13:00 UTC, yet the expected text is 10:00:00.000Z, because DateTime
    // writes the value's own clock time and appends Z.
    const QDateTime ten(QDate(2024, 3, 5), QTime(10, 0), QTimeZone("America/Sao_Paulo"));
    auto entrega = [&](int seq) {
        return SoapValue::Structure("Entrega", {SoapValue::Int("Sequencia", seq, "short"),
                                                SoapValue::DateTime("EstimativaInicio", ten),
                                                SoapValue::Nil("Latitude")});
    };
    const QByteArray env = c.BuildEnvelope(
        "ImportarViagem",
        {SoapValue::Str("Login", "u"), SoapValue::Str("Senha", "p"),
         SoapValue::Structure("Viagem", {SoapValue::Str("Origem", " "), SoapValue::Nil("IdCliente"),
                                         SoapValue::Decimal("Peso", 1234.5), SoapValue::Bool("PossuiOrdemEspecial", false),
                                         SoapValue::List("Entregas", {entrega(1), entrega(2), entrega(3)})})});

    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps a text node made only of whitespace when it is an element's
    // only child. Without it, the single-space Origem value could not be checked.
    ASSERT_TRUE(doc.load_buffer(env.constData(), env.size(), pugi::parse_default | pugi::parse_ws_pcdata_single));
    const auto op = doc.select_node("//*[local-name()='ImportarViagem']").node();
    ASSERT_TRUE(op);
    // In literal style the operation element has no prefix and declares its namespace as the
    // default, which its unprefixed children inherit.
    EXPECT_STREQ(op.name(), "ImportarViagem");
    EXPECT_STREQ(op.attribute("xmlns").value(), "http://ravex.example/");
    EXPECT_FALSE(op.child("Login").attribute("xsi:type"));  // literal: no types
    const auto viagem = op.child("Viagem");
    EXPECT_STREQ(viagem.child_value("Origem"), " ");
    EXPECT_STREQ(viagem.child("IdCliente").attribute("xsi:nil").value(), "true");
    // The decimal is written with "." and without trailing zeros.
    EXPECT_STREQ(viagem.child_value("Peso"), "1234.5");
    EXPECT_STREQ(viagem.child_value("PossuiOrdemEspecial"), "false");
    int n = 0;
    // Each list entry becomes its own Entrega element directly inside Entregas, in order, so the
    // counter matches Sequencia 1 to 3.
    for (auto e : viagem.child("Entregas").children("Entrega")) {
        ++n;
        EXPECT_EQ(std::string(e.child_value("Sequencia")), std::to_string(n));
        EXPECT_STREQ(e.child_value("EstimativaInicio"), "2024-03-05T10:00:00.000Z");
    }
    EXPECT_EQ(n, 3);
}

TEST(Soap, AnswersWithMultiReferencesNilsAndLatin1AreRead) {
    // The response element holds only a reference, href="#id1". The data sits in a sibling Body
    // element with id="id1". The parser must resolve the reference, so the result keeps the
    // referencing element's name but has the referenced element's fields.
    const QByteArray answer =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><e:Body>"
        "<r:ImportarViagemResponse xmlns:r=\"urn:x\"><r:ImportarViagemResult href=\"#id1\"/></r:ImportarViagemResponse>"
        "<r:Retorno id=\"id1\" xmlns:r=\"urn:x\"><r:Id>981</r:Id><r:Mensagem>Viagem inclu\xED" "da</r:Mensagem>"
        "<r:Identificador xsi:nil=\"true\"/></r:Retorno></e:Body></e:Envelope>";
    const SoapValue v = net::ParseSoapResponse(answer);
    ASSERT_EQ(v.items.size(), 1u);
    const SoapValue& result = v.items[0];
    EXPECT_EQ(result.name, "ImportarViagemResult");
    EXPECT_EQ(result.Field("Id"), "981");
    // The message contains a non-ASCII byte in a document declared ISO-8859-1. The parser must
    // honour the declared encoding for the text to equal this UTF-8 literal.
    EXPECT_EQ(result.Field("Mensagem"), QString::fromUtf8("Viagem incluída"));
    ASSERT_NE(result.Find("Identificador"), nullptr);
    // A nil element is present but Null: Find returns it. Field gives an empty string both for it
    // and for a name that does not exist, such as Ausente.
    EXPECT_TRUE(result.Find("Identificador")->IsNull());
    EXPECT_EQ(result.Field("Ausente"), "");

    EXPECT_THROW(net::ParseSoapResponse("<html>erro</html>"), Exception);

    net::SoapClient latin;
    // With this encoding the declaration names ISO-8859-1 and the text is written in Latin-1
    // bytes, not in UTF-8.
    latin.Encoding = "ISO-8859-1";
    const QByteArray env = latin.BuildEnvelope("averbaCTe20", {SoapValue::Str("usuario", QString::fromUtf8("João"))});
    EXPECT_TRUE(env.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_TRUE(env.contains("Jo\xE3o"));
}

}  // namespace

/*
 * Drives HttpClient and the free helpers against an in-process FakeHttpServer that records every
 * request it gets, so each test checks both what the client returned and what went over the wire.
 * Each HttpTest gets a fresh listening peer and a fresh client. HttpsTest first builds throw-away
 * certificates and skips when it cannot. kindOf turns an expected EHttpError into its kind, so
 * each failure case reads as one comparison. The encoding test needs no peer.
 */
#include "platform/net/Http.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/net/FakePeer.h"

namespace {

using net::ErrorKind;
using net::FakeResponse;
using net::RecordedRequest;

// Runs call and returns the kind of the EHttpError it raised, storing the error text in message
// when one is given. A call that raises nothing records a test failure, so the Other it then
// returns can never let a check pass unnoticed.
ErrorKind kindOf(const std::function<void()>& call, QString* message = nullptr) {
    try {
        call();
    } catch (const net::EHttpError& e) {
        if (message) *message = e.Message();
        return e.Kind();
    }
    ADD_FAILURE() << "no EHttpError raised";
    return ErrorKind::Other;
}

// Listen must succeed before any route or request. url joins the peer's base address and a path,
// so no test hard-codes a port.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(peer.Listen()); }
    QUrl url(const QString& path) const { return QUrl(peer.BaseUrl() + path); }
    net::FakeHttpServer peer;
    net::HttpClient client;
};

TEST_F(HttpTest, PostWithBasicAuthAndCookiesReachesThePeerAsSent) {
    FakeResponse answer = FakeResponse::Text("137|Sincronismo OK|");
    answer.headers.emplaceBack("Set-Cookie", "sessao=abc123; Path=/");
    peer.Route("POST", "/ManagerAPIWeb/nfe/envia", answer);
    peer.Route("GET", "/ManagerAPIWeb/nfe/consulta", FakeResponse::Text("ok"));

    // The password holds ':' and '@' on purpose: the expected header is the Base64 of
    // user:password exactly as given, with nothing escaped.
    client.SetBasicAuth("usuario", "s3nh@:forte");
    // The cookie value, with its '=' and '&', must reach the peer byte for byte, as the check on
    // post below shows.
    client.AddRawHeaderLine("Cookie: ManagerAPIWeb=cnpj=12345678000199&grupo=G1&usuario=u&senha=x1;");
    client.SetHeader("Content-Language", "pt-br");
    const auto r = client.PostForm(url("/ManagerAPIWeb/nfe/envia"), {{"arquivo", "Documento=dfe", {}, {}}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.Text(), "137|Sincronismo OK|");
    EXPECT_EQ(r.Header("content-type"), "text/plain; charset=utf-8");

    // Only the value is percent-encoded, so "3524 01" becomes "3524%2001". The "=" after chave is
    // joined in by hand and stays as written.
    client.Get(url("/ManagerAPIWeb/nfe/consulta?limite=1&Filtro=chave=" + net::PercentEncode("3524 01")));

    ASSERT_EQ(peer.Requests().size(), 2u);
    const RecordedRequest& post = peer.Requests()[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/ManagerAPIWeb/nfe/envia");
    EXPECT_EQ(post.Header("Authorization"), "Basic " + QByteArray("usuario:s3nh@:forte").toBase64());
    EXPECT_EQ(post.Header("Cookie"), "ManagerAPIWeb=cnpj=12345678000199&grupo=G1&usuario=u&senha=x1;");
    EXPECT_EQ(post.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post.Header("Content-Language"), "pt-br");
    // The '=' inside the field's value is form-encoded to %3D. Only the one between name and value
    // stays.
    EXPECT_EQ(post.body, "arquivo=Documento%3Ddfe");

    // The peer's cookie comes back with the next request, beside the fixed one.
    const RecordedRequest& get = peer.Requests()[1];
    EXPECT_EQ(get.query, "limite=1&Filtro=chave=3524%2001");
    // The fixed cookie comes first and the one the peer set follows it.
    EXPECT_TRUE(get.Header("Cookie").startsWith("ManagerAPIWeb=cnpj=12345678000199"));
    EXPECT_TRUE(get.Header("Cookie").contains("sessao=abc123"));
    EXPECT_EQ(get.Header("Authorization"), post.Header("Authorization"));
}

TEST_F(HttpTest, EveryMethodSendsItsBodyAndGetsStatusHeadersAndBody) {
    // One handler answers every method on this path and echoes method and body, so a wrong method
    // or a lost body shows in the answer. Only POST gets 201.
    peer.Route("*", "/recurso/7", [](const RecordedRequest& r) {
        FakeResponse a = FakeResponse::Text(r.method + ":" + r.body, r.method == "POST" ? 201 : 200, "application/json");
        a.headers.emplaceBack("X-Trace", "t-1");
        return a;
    });
    client.SetBearerToken("tok-xyz");
    struct Case {
        QByteArray method, body;
        int status;
    } cases[] = {{"GET", "", 200}, {"POST", "{\"a\":1}", 201}, {"PUT", "{\"b\":2}", 200},
                 {"PATCH", "{\"c\":3}", 200}, {"DELETE", "{\"id\":7}", 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method.constData());
        // GET goes without a body and with an empty content type; the other methods send JSON.
        const auto r = client.Send(c.method, url("/recurso/7"), c.body, c.body.isEmpty() ? "" : "application/json");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.method + ":" + c.body);
        EXPECT_EQ(r.Header("x-trace"), "t-1");
        EXPECT_EQ(peer.Requests().back().method, c.method);
        // The bearer token, set once, goes with every method.
        EXPECT_EQ(peer.Requests().back().Header("Authorization"), "Bearer tok-xyz");
    }
}

TEST_F(HttpTest, APeerThatNeverAnswersEndsInTheTimeOut) {
    peer.RouteNoAnswer("GET", "/lento");
    // 300 ms keeps the test short. The 5 s bound below leaves room for a slow machine while still
    // proving the 30 s default was not used.
    client.SetReadTimeout(300);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(kindOf([&] { client.Get(url("/lento")); }), ErrorKind::TimedOut);
    EXPECT_LT(clock.elapsed(), 5000);
    // One recorded request: a time-out is raised, not retried.
    EXPECT_EQ(peer.Requests().size(), 1u);

    // A time-out of 0 means the default, never "wait for ever".
    client.SetReadTimeout(0);
    EXPECT_EQ(client.ReadTimeout(), net::HttpClient::kDefaultTimeoutMs);
}

TEST_F(HttpTest, ConnectionFailuresAndBadAddressesHaveTheirKinds) {
    // Listening on port 0 lets the system pick a free port. Closing the probe right away leaves
    // that port with nobody listening, which must map to Refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 freePort = probe.serverPort();
    probe.close();
    EXPECT_EQ(kindOf([&] { client.Get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(freePort))); }), ErrorKind::Refused);
    // A scheme other than http or https, and an address with neither scheme nor host, both fail as
    // Other.
    EXPECT_EQ(kindOf([&] { client.Get(QUrl("ftp://127.0.0.1/x")); }), ErrorKind::Other);
    EXPECT_EQ(kindOf([&] { client.Get(QUrl("nota.xml")); }), ErrorKind::Other);
    // A header line without a colon, or one carrying a line break that would add a second header,
    // is refused when it is added, before any request is sent.
    EXPECT_THROW(client.AddRawHeaderLine("sem dois pontos"), net::EHttpError);
    EXPECT_THROW(client.AddRawHeaderLine("X-A: 1\r\nX-B: 2"), net::EHttpError);
}

TEST_F(HttpTest, AnErrorStatusRaisesWithThePeersTextButNoSecrets) {
    peer.Route("GET", "/falha", FakeResponse::Text("EXCEPTION|EspdAPIWebAuthenticationException|negado", 500));
    peer.Route("GET", "/ausente", FakeResponse::Text("{\"erro\":\"nao achei\"}", 404));
    client.SetBasicAuth("usuario", "s3nh@secreta");
    // The cookie password and the query value count as secrets too. None of the three may appear
    // in the error text, while the peer's own answer stays readable through PeerText.
    client.AddRawHeaderLine("Cookie: ManagerAPIWeb=senha=outrasenha;");
    try {
        client.Get(url("/falha?senha=naquery"));
        FAIL() << "no error";
    } catch (const net::EHttpError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::HttpStatus);
        EXPECT_EQ(e.StatusCode(), 500);
        EXPECT_EQ(e.PeerText(), "EXCEPTION|EspdAPIWebAuthenticationException|negado");
        for (const char* secret : {"s3nh@secreta", "outrasenha", "naquery"})
            EXPECT_FALSE(e.Message().contains(secret)) << e.Message().toStdString();
    }
    // A caller that reads the status itself gets the answer.
    client.SetErrorStatusFrom(500);
    // With the limit at 500, the 404 is below it and comes back as a normal answer.
    const auto r = client.Get(url("/ausente"));
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "{\"erro\":\"nao achei\"}");
}

TEST_F(HttpTest, RedirectsAreFollowedWithinTheSchemeAndBounded) {
    auto redirect = [](int status, const QByteArray& to) {
        FakeResponse r = FakeResponse::Text("", status);
        r.headers.emplaceBack("Location", to);
        return r;
    };
    // A 302 after POST must be followed with GET. Only a GET route exists at /novo, so the body
    // "aqui" shows the method changed.
    peer.Route("POST", "/antigo", redirect(302, "/novo"));
    peer.Route("GET", "/novo", FakeResponse::Text("aqui"));
    // A 307 keeps the method and the body, which the PUT handler echoes back.
    peer.Route("PUT", "/mantem", redirect(307, "/destino"));
    peer.Route("PUT", "/destino", [](const RecordedRequest& r) { return FakeResponse::Text("put:" + r.body); });
    // Going from http to https changes the scheme, so this redirect is refused as Other rather
    // than followed.
    peer.Route("GET", "/seguro", redirect(301, "https://127.0.0.1:1/x"));
    // A redirect to itself never ends on its own; only the limit stops it.
    peer.Route("GET", "/laco", redirect(302, "/laco"));

    const auto moved = client.Post(url("/antigo"), "x=1", "application/x-www-form-urlencoded");
    EXPECT_EQ(moved.body, "aqui");
    EXPECT_EQ(moved.url.path(), "/novo");
    EXPECT_EQ(client.Put(url("/mantem"), "corpo", "text/plain").body, "put:corpo");
    EXPECT_EQ(kindOf([&] { client.Get(url("/seguro")); }), ErrorKind::Other);
    peer.ClearRequests();
    client.SetMaxRedirects(3);
    EXPECT_EQ(kindOf([&] { client.Get(url("/laco")); }), ErrorKind::Other);
    // With a limit of 3, the first request plus 3 followed redirects make 4 requests, and the 4th
    // redirect raises.
    EXPECT_EQ(peer.Requests().size(), 4u);
}

TEST_F(HttpTest, CredentialsDoNotFollowARedirectToAnotherHost) {
    net::FakeHttpServer other;
    ASSERT_TRUE(other.Listen());
    other.Route("GET", "/fora", FakeResponse::Text("outro"));
    FakeResponse away = FakeResponse::Text("", 302);
    away.headers.emplaceBack("Location", QStringLiteral("http://localhost:%1/fora").arg(other.Port()).toUtf8());
    peer.Route("GET", "/sai", away);

    client.SetBasicAuth("usuario", "s3nh@");
    client.AddRawHeaderLine("Cookie: ManagerAPIWeb=senha=x1;");
    client.SetHeader("X-App-Trafegus", "123");
    EXPECT_EQ(client.Get(url("/sai")).body, "outro");
    ASSERT_EQ(other.Requests().size(), 1u);
    const RecordedRequest& r = other.Requests()[0];
    // Authorization and the cookie set for the first host are dropped on the way to the second
    // host. An ordinary header set with SetHeader still goes.
    EXPECT_EQ(r.Header("Authorization"), "");
    EXPECT_FALSE(r.Header("Cookie").contains("senha"));
    EXPECT_EQ(r.Header("X-App-Trafegus"), "123");
}

TEST_F(HttpTest, MultipartFormCarriesEachFieldInOrder) {
    peer.Route("POST", "/token", FakeResponse::Text("{}"));
    // The fields are in an order that is not alphabetical, so a client that sorted them would fail
    // the exact comparison.
    client.PostMultipart(url("/token"), {{"password", "p@ss", {}, {}},
                                         {"username", "ravex", {}, {}},
                                         {"grant_type", "password", {}, {}},
                                         {"arquivo", "<xml/>", "nota.xml", "text/xml"}});
    const RecordedRequest& r = peer.Requests().back();
    const QByteArray type = r.Header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
    // The client chooses the boundary, so it is read back from the Content-Type to build the
    // expected body.
    const QByteArray boundary = type.mid(type.indexOf('=') + 1);
    // Each part is "--" and the boundary, CRLF, then Content-Disposition (with filename, and then
    // a Content-Type line, only for a file part), a blank line, the value and CRLF. The body ends
    // with "--", the boundary, "--" and CRLF.
    const QByteArray expected =
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"password\"\r\n\r\np@ss\r\n" +
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"username\"\r\n\r\nravex\r\n" +
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"grant_type\"\r\n\r\npassword\r\n" +
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"arquivo\"; filename=\"nota.xml\"\r\n" +
        "Content-Type: text/xml\r\n\r\n<xml/>\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(r.body, expected);
}

TEST_F(HttpTest, ClientCredentialsTokenBecomesTheBearer) {
    peer.Route("POST", "/oauth/token", FakeResponse::Text("{\"access_token\":\"tk-42\",\"token_type\":\"bearer\"}"));
    peer.Route("GET", "/api", FakeResponse::Text("ok"));
    // The scope is optional; given here, it follows grant_type in the form body.
    EXPECT_EQ(net::FetchClientCredentialsToken(client, url("/oauth/token"), "cliente", "segredo", "leitura"), "tk-42");
    client.Get(url("/api"));
    const auto& reqs = peer.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].body, "grant_type=client_credentials&scope=leitura");
    // The client's id and secret go only as Basic authorization and never in the form body, which
    // must match exactly.
    EXPECT_EQ(reqs[0].Header("Authorization"), "Basic " + QByteArray("cliente:segredo").toBase64());
    EXPECT_EQ(reqs[1].Header("Authorization"), "Bearer tk-42");

    // The route is set again with an answer that is valid JSON with status 200 but has no
    // access_token, which must still fail as Other.
    peer.Route("POST", "/oauth/token", FakeResponse::Text("{\"error\":\"invalid_client\"}"));
    EXPECT_EQ(kindOf([&] { net::FetchClientCredentialsToken(client, url("/oauth/token"), "c", "s"); }), ErrorKind::Other);
}

TEST_F(HttpTest, DownloadStaysInsideItsFolderAndFetchesOnlyHttp) {
    peer.Route("GET", "/danfe/1.pdf", FakeResponse::Text("%PDF-1.4 bytes", 200, "application/pdf"));
    QTemporaryDir dir;
    // A file name that tries to climb out with "../" still lands directly in the folder, as the
    // canonical paths show.
    const QString path = net::DownloadToFile(client, peer.BaseUrl() + "/danfe/1.pdf", dir.path(), "../../3524.pdf");
    EXPECT_EQ(QFileInfo(path).dir().canonicalPath(), QDir(dir.path()).canonicalPath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "%PDF-1.4 bytes");

    // Addresses with another scheme, with no scheme at all, or empty are refused before anything
    // is written.
    for (const char* bad : {"file:///etc/passwd", "ftp://127.0.0.1/x.pdf", "javascript:alert(1)", ""})
        EXPECT_EQ(kindOf([&] { net::DownloadToFile(client, bad, dir.path(), "x.pdf"); }), ErrorKind::Other) << bad;
    EXPECT_FALSE(QFile::exists(dir.path() + "/x.pdf"));
    // A failed fetch leaves no file behind.
    EXPECT_EQ(kindOf([&] { net::DownloadToFile(client, peer.BaseUrl() + "/nada.pdf", dir.path(), "y.pdf"); }),
              ErrorKind::HttpStatus);
    EXPECT_FALSE(QFile::exists(dir.path() + "/y.pdf"));
}

// Each row gives the input, the FormEncode result and the PercentEncode result. The two encodings
// differ on the blank ("+" against "%20"), on ~ (%7E in forms, kept in addresses) and on ! $ ' ( )
// * @, which forms keep and addresses encode. Non-ASCII text becomes its UTF-8 bytes, so ç gives
// %C3%A7.
TEST(HttpEncoding, ValuesAreEncodedForAddressesAndForms) {
    struct Case {
        QString in, form, percent;
    } cases[] = {
        {"Documento=dfe", "Documento%3Ddfe", "Documento%3Ddfe"},
        {"a b\r\n", "a+b%0D%0A", "a%20b%0D%0A"},
        {"!$'()*-.@_~", "!$'()*-.@_%7E", "%21%24%27%28%29%2A-.%40_~"},
        {"ção&x/y", "%C3%A7%C3%A3o%26x%2Fy", "%C3%A7%C3%A3o%26x%2Fy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(net::FormEncode(c.in), c.form) << c.in.toStdString();
        EXPECT_EQ(net::PercentEncode(c.in), c.percent) << c.in.toStdString();
    }
}

class HttpsTest : public ::testing::Test {
protected:
    // Certificates are made in the temporary folder for each test. When that is not possible, the
    // test is skipped with the reason instead of failing.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QString error;
        if (!net::MakeTestCertificates(dir.path(), &certs, &error)) GTEST_SKIP() << error.toStdString();
    }
    QTemporaryDir dir;
    net::TestCertificates certs;
};

TEST_F(HttpsTest, ATrustedCertificateWorksAndAnUntrustedOneIsRefused) {
    net::FakeHttpServer trusted, untrusted;
    trusted.UseTls(certs.server, certs.serverKey);
    untrusted.UseTls(certs.untrusted, certs.untrustedKey);
    ASSERT_TRUE(trusted.Listen());
    ASSERT_TRUE(untrusted.Listen());
    trusted.Route("GET", "/status", FakeResponse::Text("seguro"));
    untrusted.Route("GET", "/status", FakeResponse::Text("falso"));
    ASSERT_TRUE(trusted.BaseUrl().startsWith("https://"));

    net::HttpClient plain;  // the system's authorities only
    // The test authority is not among the system's, so a client that lacks it must fail the
    // handshake as Tls.
    EXPECT_EQ(kindOf([&] { plain.Get(QUrl(trusted.BaseUrl() + "/status")); }), ErrorKind::Tls);

    net::HttpClient client;
    client.SetConnectTimeout(10000);
    ASSERT_TRUE(client.AddCaCertificatesFromFile(certs.caFile));
    EXPECT_EQ(client.Get(QUrl(trusted.BaseUrl() + "/status")).body, "seguro");
    EXPECT_EQ(kindOf([&] { client.Get(QUrl(untrusted.BaseUrl() + "/status")); }), ErrorKind::Tls);
    // No request was recorded, so nothing was sent before the untrusted certificate was rejected.
    EXPECT_TRUE(untrusted.Requests().empty());
}

}  // namespace

#pragma once
// A fake HTTP/1.1 peer for tests, inside the test process: it listens on
// 127.0.0.1 on a free port and is served by the same event loop that the
// synchronous client waits in, so a test needs no thread. Routes are
// scripted by method and path; every request is recorded.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <vector>

namespace net {

struct RecordedRequest {
    QByteArray method;
    QString path;   // decoded path, without the query
    QString query;  // the raw query, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray Header(const QByteArray& name) const;  // any letter case
    QUrlQuery Query() const { return QUrlQuery(query); }
};

struct FakeResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static FakeResponse Text(const QByteArray& body, int status = 200,
                             const QByteArray& contentType = "text/plain; charset=utf-8");
};

using FakeHandler = std::function<FakeResponse(const RecordedRequest&)>;

class FakeHttpServer {
public:
    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    // Serves TLS with this certificate and key from the next connection on.
    void UseTls(const QSslCertificate& certificate, const QSslKey& key);
    // Starts listening on 127.0.0.1 on a free port; false when it cannot.
    bool Listen();
    quint16 Port() const;
    // "http://127.0.0.1:<port>" (https with TLS), without a trailing "/".
    QString BaseUrl() const;

    // method "*" matches any method. A later route for the same method and
    // path replaces an earlier one.
    void Route(const QByteArray& method, const QString& path, FakeResponse response);
    void Route(const QByteArray& method, const QString& path, FakeHandler handler);
    // Accepts the request and never answers (time-out tests).
    void RouteNoAnswer(const QByteArray& method, const QString& path);
    // The answer for requests no route matches (404 by default).
    void SetFallback(FakeResponse response);

    const std::vector<RecordedRequest>& Requests() const;
    void ClearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Test certificates made with the openssl program into folder: an authority
// (ca.pem), a server certificate for 127.0.0.1 signed by it (server.pem,
// server.key), and a self-signed one nobody trusts (untrusted.pem,
// untrusted.key). Returns false, with the reason in *error, when openssl fails.
struct TestCertificates {
    QString caFile;
    QSslCertificate ca;
    QSslCertificate server;
    QSslKey serverKey;
    QSslCertificate untrusted;
    QSslKey untrustedKey;
};
bool MakeTestCertificates(const QString& folder, TestCertificates* out, QString* error);

}  // namespace net

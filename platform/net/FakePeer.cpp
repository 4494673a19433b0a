/*
 * Implements the in-process test HTTP server and the openssl-driven certificate maker.
 * TlsCapableServer accepts each connection as either a plain TCP socket or a TLS server socket and
 * hands it to Impl::serve. serve buffers the bytes for each socket, cuts complete requests at the
 * blank line plus Content-Length, and passes each one to respond. respond records the request,
 * picks the last matching route and writes one HTTP/1.1 answer with Connection: close, then
 * disconnects. Routes, the fallback and the recorded list live in Impl and are read and written
 * from inside these socket callbacks.
 */
#include "platform/net/FakePeer.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QUrl>

namespace net {

namespace {

// Header names are compared without regard to letter case, so "content-length" and
// "Content-Length" both match.
bool sameName(const QByteArray& a, const QByteArray& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Gives the status line its reason phrase. Any code not listed gets the generic word "Status", so
// the line always has three parts.
QByteArray reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// One scripted route. When noAnswer is set, handler is empty and respond returns before it would
// be called.
struct RouteEntry {
    QByteArray method;
    QString path;
    FakeHandler handler;
    bool noAnswer = false;
};

}  // namespace

// The first header with that name wins. An absent header and a header with an empty value both
// give an empty array.
QByteArray RecordedRequest::Header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (sameName(h.first, name)) return h.second;
    return {};
}

// Only Content-Type is added here, because respond writes Content-Length itself from the body
// size.
FakeResponse FakeResponse::Text(const QByteArray& body, int status, const QByteArray& contentType) {
    FakeResponse r;
    r.status = status;
    r.body = body;
    r.headers.append({"Content-Type", contentType});
    return r;
}

// tls and config are read when a connection is accepted, so UseTls affects only later connections.
// onSocket must be set before the first connection; the FakeHttpServer constructor sets it.
class TlsCapableServer : public QTcpServer {
public:
    std::function<void(QTcpSocket*)> onSocket;
    bool tls = false;
    QSslConfiguration config;

protected:
    // If the descriptor cannot be adopted, the connection is dropped without calling onSocket.
    // Sockets are parented to the server, so they are destroyed with it.
    void incomingConnection(qintptr descriptor) override {
        QTcpSocket* socket = nullptr;
        if (tls) {
            auto* s = new QSslSocket(this);
            if (!s->setSocketDescriptor(descriptor)) {
                delete s;
                return;
            }
            s->setSslConfiguration(config);
            // The handshake runs asynchronously. readyRead on a QSslSocket fires only with
            // decrypted data, so serve needs no TLS-specific code.
            s->startServerEncryption();
            socket = s;
        } else {
            socket = new QTcpSocket(this);
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
        }
        onSocket(socket);
    }
};

struct FakeHttpServer::Impl {
    TlsCapableServer server;
    std::vector<RouteEntry> routes;
    FakeResponse fallback = FakeResponse::Text("no route", 404);
    std::vector<RecordedRequest> requests;

    // The buffer is shared with the lambda and lives as long as the connection. The socket is the
    // lambda's context, so the connection is cut when the socket is deleted.
    void serve(QTcpSocket* socket) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Loops so that several requests arriving in one read are all answered. It returns as
            // soon as an incomplete request remains.
            for (;;) {
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                RecordedRequest req;
                // Splitting on '\n' leaves a '\r' at the end of each line; trimmed() removes it.
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                // For example, "GET /a%20b?x=1 HTTP/1.1" gives method "GET", path "/a b" and query
                // "x=1". The query is kept raw, not decoded.
                const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
                req.method = start.value(0);
                const QByteArray target = start.value(1);
                const qsizetype q = target.indexOf('?');
                req.path = QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
                req.query = q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1));
                qsizetype length = 0;
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const QByteArray line = lines[i].trimmed();
                    const qsizetype colon = line.indexOf(':');
                    // Lines with no colon, or with a colon first, have no header name and are
                    // skipped.
                    if (colon <= 0) continue;
                    req.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
                    if (sameName(req.headers.back().first, "Content-Length"))
                        length = req.headers.back().second.toLongLong();
                }
                // Waits until the whole body has arrived. With end 30 and Content-Length 5 it
                // needs 39 buffered bytes; without Content-Length the length is 0.
                if (buffer->size() < end + 4 + length) return;
                req.body = buffer->mid(end + 4, length);
                // Drops the consumed request so the next iteration starts at the following one.
                buffer->remove(0, end + 4 + length);
                respond(socket, req);
            }
        });
        // respond calls disconnectFromHost, which leads here, so each socket is freed after its
        // answer.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    // Every parsed request is recorded before routing, including those for no-answer routes and
    // fallback ones.
    void respond(QTcpSocket* socket, const RecordedRequest& req) {
        requests.push_back(req);
        const RouteEntry* match = nullptr;
        // There is no break, so the last matching route wins; a later Route call overrides an
        // earlier one.
        for (const RouteEntry& r : routes)
            if ((r.method == "*" || r.method == req.method) && r.path == req.path) match = &r;
        // Writes nothing and leaves the connection open, so the client runs into its own time-out.
        if (match && match->noAnswer) return;
        const FakeResponse resp = match ? match->handler(req) : fallback;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(resp.status) + ' ' + reasonOf(resp.status) + "\r\n";
        for (const auto& h : resp.headers) out += h.first + ": " + h.second + "\r\n";
        // Content-Length is always computed from the body. Connection: close matches the
        // disconnect that follows.
        out += "Content-Length: " + QByteArray::number(resp.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += resp.body;
        socket->write(out);
        // disconnectFromHost closes only after pending data is written, so the answer is delivered
        // first.
        socket->disconnectFromHost();
    }
};

FakeHttpServer::FakeHttpServer() : d_(std::make_unique<Impl>()) {
    // The callback captures this. The server lives inside d_, so it cannot outlive the object it
    // calls back into.
    d_->server.onSocket = [this](QTcpSocket* s) { d_->serve(s); };
}

FakeHttpServer::~FakeHttpServer() = default;

void FakeHttpServer::UseTls(const QSslCertificate& certificate, const QSslKey& key) {
    // Starts from the default configuration each time. VerifyNone means clients are not asked for
    // a certificate.
    d_->server.config = QSslConfiguration::defaultConfiguration();
    d_->server.config.setLocalCertificate(certificate);
    d_->server.config.setPrivateKey(key);
    d_->server.config.setPeerVerifyMode(QSslSocket::VerifyNone);
    d_->server.tls = true;
}

// Port 0 lets the system pick a free port. Port() reads it back and returns 0 before a successful
// Listen.
bool FakeHttpServer::Listen() { return d_->server.listen(QHostAddress::LocalHost, 0); }

quint16 FakeHttpServer::Port() const { return d_->server.serverPort(); }

QString FakeHttpServer::BaseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(d_->server.tls ? "https" : "http").arg(Port());
}

void FakeHttpServer::Route(const QByteArray& method, const QString& path, FakeResponse response) {
    // The response is captured by value, so every matching request gets the same copy.
    Route(method, path, [response](const RecordedRequest&) { return response; });
}

void FakeHttpServer::Route(const QByteArray& method, const QString& path, FakeHandler handler) {
    d_->routes.push_back({method, path, std::move(handler), false});
}

void FakeHttpServer::RouteNoAnswer(const QByteArray& method, const QString& path) {
    // The empty handler is never invoked, because respond returns on noAnswer first.
    d_->routes.push_back({method, path, {}, true});
}

void FakeHttpServer::SetFallback(FakeResponse response) { d_->fallback = std::move(response); }

// The reference can be invalidated when a new request is recorded, since push_back may reallocate
// the vector.
const std::vector<RecordedRequest>& FakeHttpServer::Requests() const { return d_->requests; }

void FakeHttpServer::ClearRequests() { d_->requests.clear(); }

bool MakeTestCertificates(const QString& folder, TestCertificates* out, QString* error) {
    // Runs openssl in folder with a 30-second limit. On failure the error names the subcommand
    // (the first argument) and includes openssl's merged output.
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            if (error) *error = QStringLiteral("openssl %1: %2").arg(args.value(0), QString::fromLocal8Bit(p.readAll()));
            return false;
        }
        return true;
    };
    // Arguments for a new P-256 EC key written without a passphrase (-nodes), so QSslKey can load
    // it without a password.
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // server.ext must exist before the x509 step, which reads it through -extfile.
    QFile ext(folder + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly)) {
        if (error) *error = ext.errorString();
        return false;
    }
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
              "keyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    ext.close();
    // The steps run in order: a self-signed CA, a server key and CSR, the CA signing that CSR
    // (-CAcreateserial also writes a serial file), then a separate self-signed certificate. &&
    // stops at the first failure, leaving that step's output in *error.
    const bool ok =
        run(QStringList{"req", "-x509"} + ecKey +
            QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "3650", "-subj", "/CN=Orvex Test CA",
                        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
        run(QStringList{"req"} + ecKey + QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}) &&
        run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
             "server.pem", "-days", "3650", "-extfile", "server.ext"}) &&
        run(QStringList{"req", "-x509"} + ecKey +
            QStringList{"-keyout", "untrusted.key", "-out", "untrusted.pem", "-days", "3650", "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!ok) return false;
    // Returns an empty array when a file cannot be read. That yields a null certificate or key,
    // which the check below catches.
    auto readFile = [&](const QString& name) {
        QFile f(folder + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The fields are filled before validation, so on a false return out may already hold some
    // values.
    out->caFile = folder + QStringLiteral("/ca.pem");
    out->ca = QSslCertificate(readFile(QStringLiteral("ca.pem")));
    out->server = QSslCertificate(readFile(QStringLiteral("server.pem")));
    out->serverKey = QSslKey(readFile(QStringLiteral("server.key")), QSsl::Ec);
    out->untrusted = QSslCertificate(readFile(QStringLiteral("untrusted.pem")));
    out->untrustedKey = QSslKey(readFile(QStringLiteral("untrusted.key")), QSsl::Ec);
    if (out->ca.isNull() || out->server.isNull() || out->serverKey.isNull() || out->untrusted.isNull() ||
        out->untrustedKey.isNull()) {
        if (error) *error = QStringLiteral("openssl wrote certificates Qt cannot read");
        return false;
    }
    return true;
}

}  // namespace net

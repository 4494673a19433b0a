#pragma once
// A synchronous HTTP client for the peers the module talks to: each call sends
// one request and waits for the answer in a local event loop on the calling
// (UI) thread. Time-outs always apply. Errors are EHttpError with a kind the
// caller can test. Passwords, tokens and Authorization or Cookie headers are
// never part of an error text.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

#include "platform/rtl/Exception.h"

class QNetworkAccessManager;

namespace net {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

enum class ErrorKind {
    Refused,     // nobody listens, or the host cannot be reached or found
    TimedOut,    // connect or read time-out
    Tls,         // handshake failed, certificate not trusted
    HttpStatus,  // the peer answered with an error status
    Other,
};

class EHttpError : public Exception {
public:
    EHttpError(ErrorKind kind, QString message, int status = 0, QByteArray body = {}, HeaderList headers = {})
        : Exception(std::move(message)), kind_(kind), status_(status), body_(std::move(body)), headers_(std::move(headers)) {}
    ErrorKind Kind() const { return kind_; }
    // The peer's status and answer when it answered (HttpStatus).
    int StatusCode() const { return status_; }
    const QByteArray& Body() const { return body_; }
    QString PeerText() const { return QString::fromUtf8(body_); }
    const HeaderList& Headers() const { return headers_; }
    QString ClassName() const override { return QStringLiteral("EHttpError"); }

private:
    ErrorKind kind_;
    int status_;
    QByteArray body_;
    HeaderList headers_;
};

struct HttpResponse {
    int status = 0;
    QByteArray reason;
    HeaderList headers;
    QByteArray body;
    QUrl url;  // the address that answered, after redirects

    // The first header of this name (any letter case), or empty.
    QByteArray Header(const QByteArray& name) const;
    // The body as text, in the charset the peer named (UTF-8 otherwise).
    QString Text() const;
};

struct FormField {
    QString name;
    QByteArray value;
    // For a file part of a multipart form.
    QString fileName;
    QByteArray contentType;
};

// Percent-encoding of a value put into an address (query value or path
// segment): everything but letters, digits and - . _ ~ becomes %XX of its
// UTF-8 bytes.
QString PercentEncode(const QString& value);
// The form encoding the middleware peers expect: letters, digits and
// ! $ ' ( ) * - . @ _ stay, a blank becomes "+", every other byte of the UTF-8
// text becomes "%" and two upper-case hexadecimal digits.
QString FormEncode(const QString& value);
// name=value pairs joined by "&", each side FormEncode'd.
QByteArray FormUrlEncoded(const std::vector<FormField>& fields);

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static constexpr int kDefaultTimeoutMs = 30000;
    // Time allowed to reach the peer and send the request, and then for each
    // wait on the answer. Values <= 0 fall back to the default: a call is
    // never left without a limit.
    void SetConnectTimeout(int ms);
    void SetReadTimeout(int ms);
    int ConnectTimeout() const { return connectTimeoutMs_; }
    int ReadTimeout() const { return readTimeoutMs_; }

    // Authorization of every later request (sent with the first request, not
    // after a challenge).
    void SetBasicAuth(const QString& user, const QString& password);
    void SetBearerToken(const QString& token);
    void ClearAuth();

    // Headers of every later request. SetHeader replaces one of that name.
    void SetHeader(const QByteArray& name, const QByteArray& value);
    void RemoveHeader(const QByteArray& name);
    void ClearHeaders();
    // A header given as one "Name: value" line, as some peers document it.
    // Raises EHttpError (Other) for a line without a name or with a line break.
    void AddRawHeaderLine(const QString& line);
    const HeaderList& Headers() const { return headers_; }

    // Cookies: those the peers set are kept and sent back; SetCookie adds one
    // for the host of url.
    void SetCookie(const QUrl& url, const QByteArray& name, const QByteArray& value);
    void ClearCookies();

    // TLS: peers are verified against the system's authorities plus these.
    void AddCaCertificates(const QList<QSslCertificate>& certificates);
    // Adds the PEM certificates of a file; false when it holds none.
    bool AddCaCertificatesFromFile(const QString& path);
    void SetVerifyPeer(bool verify) { verifyPeer_ = verify; }

    // Redirects are followed to the same scheme only, at most this many.
    void SetMaxRedirects(int count) { maxRedirects_ = count < 0 ? 0 : count; }

    // Statuses from this value up raise EHttpError (HttpStatus); 0 never
    // raises and leaves the status to the caller. Default 400.
    void SetErrorStatusFrom(int status) { errorStatusFrom_ = status; }

    HttpResponse Get(const QUrl& url);
    HttpResponse Post(const QUrl& url, const QByteArray& body, const QByteArray& contentType);
    HttpResponse Put(const QUrl& url, const QByteArray& body, const QByteArray& contentType);
    HttpResponse Patch(const QUrl& url, const QByteArray& body, const QByteArray& contentType);
    HttpResponse Delete(const QUrl& url, const QByteArray& body = {}, const QByteArray& contentType = {});
    // application/x-www-form-urlencoded from fields (FormUrlEncoded).
    HttpResponse PostForm(const QUrl& url, const std::vector<FormField>& fields);
    // multipart/form-data, one part per field in order.
    HttpResponse PostMultipart(const QUrl& url, const std::vector<FormField>& fields);
    // Any method; extraHeaders go with this request only.
    HttpResponse Send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                      const QByteArray& contentType = {}, const HeaderList& extraHeaders = {});

private:
    HeaderList requestHeaders(const QByteArray& contentType) const;
    std::unique_ptr<QNetworkAccessManager> manager_;
    HeaderList headers_;
    QByteArray authorization_;
    QList<QSslCertificate> extraCas_;
    bool verifyPeer_ = true;
    int connectTimeoutMs_ = kDefaultTimeoutMs;
    int readTimeoutMs_ = kDefaultTimeoutMs;
    int maxRedirects_ = 5;
    int errorStatusFrom_ = 400;
};

// OAuth2 client-credentials grant: posts grant_type=client_credentials (and
// scope when given) to tokenUrl with the client's id and secret as Basic
// authorization, and returns the answer's access_token, which becomes the
// client's bearer token. Raises EHttpError (Other) when the answer holds no
// token (the answer is not kept in the error: it may hold secrets).
QString FetchClientCredentialsToken(HttpClient& client, const QUrl& tokenUrl, const QString& clientId,
                                    const QString& clientSecret, const QString& scope = {});

// Downloads an address that a peer gave into folder under fileName (made safe
// with os::SafeFileName; it cannot leave the folder). Only http and https
// addresses are fetched. The file is replaced only once the whole answer
// arrived. Returns the file's path.
QString DownloadToFile(HttpClient& client, const QString& address, const QString& folder, const QString& fileName);

}  // namespace net

/*
 * Implements a synchronous HTTP client over QNetworkAccessManager, together with form encoding, a
 * client-credentials token fetch and a file download. Every verb funnels into Send. Send merges
 * the client's headers with per-call ones, follows redirects by hand, and for each hop blocks in a
 * local QEventLoop until the reply finishes or a timer aborts it. Failures become EHttpError
 * values with a kind and a message in which auth values, secret headers and URLs carrying user
 * info or a query are replaced by "***". Headers, auth, extra CAs and the cookie jar persist
 * between calls, and FetchClientCredentialsToken changes the auth the client keeps afterwards.
 */
#include "platform/net/Http.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>
#include <cstring>

#include "platform/os/FileNames.h"

namespace net {

namespace {

bool sameName(const QByteArray& a, const QByteArray& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The values of these headers are hidden in error texts, and the headers are dropped when a
// redirect leaves the first host.
bool isSecretHeader(const QByteArray& name) {
    return sameName(name, "Authorization") || sameName(name, "Proxy-Authorization") || sameName(name, "Cookie");
}

// ASCII letters, digits and the characters in keep pass through unchanged. A blank becomes '+'
// when blankAsPlus is set; every other byte becomes %XX in uppercase hex. With PercentEncode, "a
// b/é" becomes "a%20b%2F%C3%A9".
QString encodeBytes(const QByteArray& utf8, const char* keep, bool blankAsPlus) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        // The c && test is needed because strchr also finds the terminating NUL; without it a zero
        // byte would be copied instead of becoming %00.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c && std::strchr(keep, c)))
            out += QLatin1Char(static_cast<char>(c));
        else if (c == ' ' && blankAsPlus)
            out += QLatin1Char('+');
        else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 15]);
        }
    }
    return out;
}

// The address as an error text may show it: no user, password or query.
QString safeAddress(const QUrl& url) {
    // Used in every error text this file builds.
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

// host:port, the port filled in from the scheme.
QString authorityOf(const QUrl& url) {
    const int port = url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
    return url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

// Only these statuses are followed, and only when a Location header is present.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Holds the result of one hop, which Send turns into either a response or an exception.
struct Outcome {
    bool answered = false;
    bool timedOut = false;
    bool tlsFailed = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    HttpResponse response;
};

}  // namespace

// The first header with that name, in any letter case, wins.
QByteArray HttpResponse::Header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (sameName(h.first, name)) return h.second;
    return {};
}

// Takes the charset parameter of Content-Type. For example, "text/html; Charset=\"ISO-8859-1\""
// gives ISO-8859-1. The search runs on a lowercased copy of the same length, so the offset applies
// to the original. When there is no charset, or the decoder does not know it, the body is read as
// UTF-8.
QString HttpResponse::Text() const {
    const QByteArray type = Header("Content-Type");
    const qsizetype at = type.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = type.mid(at + 8);
        const qsizetype end = charset.indexOf(';');
        if (end >= 0) charset.truncate(end);
        charset = charset.trimmed();
        if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2) charset = charset.mid(1, charset.size() - 2);
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

QString PercentEncode(const QString& value) { return encodeBytes(value.toUtf8(), "-._~", false); }

// Keeps more punctuation than PercentEncode and writes a blank as '+'; "a b&c" becomes "a+b%26c".
QString FormEncode(const QString& value) { return encodeBytes(value.toUtf8(), "!$'()*-.@_", true); }

// Joins name=value pairs with '&'. An empty list gives an empty body, and each value's bytes are
// read as UTF-8 before encoding.
QByteArray FormUrlEncoded(const std::vector<FormField>& fields) {
    QByteArray out;
    for (const FormField& f : fields) {
        if (!out.isEmpty()) out += '&';
        out += FormEncode(f.name).toLatin1() + '=' + FormEncode(QString::fromUtf8(f.value)).toLatin1();
    }
    return out;
}

HttpClient::HttpClient() : manager_(std::make_unique<QNetworkAccessManager>()) {
    // Redirects are followed by hand (scheme check, credentials per host).
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() = default;

// Zero or a negative value restores kDefaultTimeoutMs.
void HttpClient::SetConnectTimeout(int ms) { connectTimeoutMs_ = ms > 0 ? ms : kDefaultTimeoutMs; }
void HttpClient::SetReadTimeout(int ms) { readTimeoutMs_ = ms > 0 ? ms : kDefaultTimeoutMs; }

void HttpClient::SetBasicAuth(const QString& user, const QString& password) {
    // The value is base64 of the UTF-8 "user:password". It replaces any bearer token, since only
    // one authorization value is kept.
    authorization_ = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

void HttpClient::SetBearerToken(const QString& token) { authorization_ = "Bearer " + token.toUtf8(); }

void HttpClient::ClearAuth() { authorization_.clear(); }

// Removes every existing header of that name in any case first, so the name appears once, at the
// end of the list.
void HttpClient::SetHeader(const QByteArray& name, const QByteArray& value) {
    RemoveHeader(name);
    headers_.append({name, value});
}

void HttpClient::RemoveHeader(const QByteArray& name) {
    headers_.removeIf([&](const auto& h) { return sameName(h.first, name); });
}

void HttpClient::ClearHeaders() { headers_.clear(); }

// For example, "X-Key: abc" stores X-Key with the value abc. A missing or leading colon, a space
// in the name, or any CR or LF throws, so one line can never become two header lines.
void HttpClient::AddRawHeaderLine(const QString& line) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    const QByteArray name = line.left(colon < 0 ? 0 : colon).trimmed().toLatin1();
    if (colon <= 0 || name.isEmpty() || name.contains(' ') || line.contains(QLatin1Char('\r')) ||
        line.contains(QLatin1Char('\n')))
        throw EHttpError(ErrorKind::Other, QStringLiteral("Invalid header line"));
    SetHeader(name, line.mid(colon + 1).trimmed().toUtf8());
}

void HttpClient::SetCookie(const QUrl& url, const QByteArray& name, const QByteArray& value) {
    manager_->cookieJar()->setCookiesFromUrl({QNetworkCookie(name, value)}, url);
}

// Drops all cookies by installing an empty jar.
void HttpClient::ClearCookies() { manager_->setCookieJar(new QNetworkCookieJar); }

void HttpClient::AddCaCertificates(const QList<QSslCertificate>& certificates) { extraCas_ += certificates; }

// Certificates accumulate across calls and are never removed. The result is false when nothing was
// read, for example when the file is missing.
bool HttpClient::AddCaCertificatesFromFile(const QString& path) {
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(path, QSsl::Pem);
    extraCas_ += certs;
    return !certs.isEmpty();
}

HttpResponse HttpClient::Get(const QUrl& url) { return Send("GET", url); }
HttpResponse HttpClient::Post(const QUrl& url, const QByteArray& body, const QByteArray& contentType) {
    return Send("POST", url, body, contentType);
}
HttpResponse HttpClient::Put(const QUrl& url, const QByteArray& body, const QByteArray& contentType) {
    return Send("PUT", url, body, contentType);
}
HttpResponse HttpClient::Patch(const QUrl& url, const QByteArray& body, const QByteArray& contentType) {
    return Send("PATCH", url, body, contentType);
}
HttpResponse HttpClient::Delete(const QUrl& url, const QByteArray& body, const QByteArray& contentType) {
    return Send("DELETE", url, body, contentType);
}

HttpResponse HttpClient::PostForm(const QUrl& url, const std::vector<FormField>& fields) {
    return Send("POST", url, FormUrlEncoded(fields), "application/x-www-form-urlencoded");
}

HttpResponse HttpClient::PostMultipart(const QUrl& url, const std::vector<FormField>& fields) {
    // The boundary carries 128 random bits in hex so it is unlikely to occur in the field data.
    const QByteArray boundary =
        "----orvex" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
        QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    // Escapes quotes, CR and LF so a name or file name cannot end the quoted value or the part
    // header.
    auto quoted = [](const QString& s) {
        QByteArray b = s.toUtf8();
        b.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
        return b;
    };
    QByteArray body;
    for (const FormField& f : fields) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quoted(f.name) + '"';
        if (!f.fileName.isEmpty()) body += "; filename=\"" + quoted(f.fileName) + '"';
        body += "\r\n";
        if (!f.contentType.isEmpty()) body += "Content-Type: " + f.contentType + "\r\n";
        body += "\r\n" + f.value + "\r\n";
    }
    // The closing delimiter has a trailing "--" after the last part.
    body += "--" + boundary + "--\r\n";
    return Send("POST", url, body, "multipart/form-data; boundary=" + boundary);
}

HttpResponse HttpClient::Send(const QByteArray& method, const QUrl& startUrl, const QByteArray& startBody,
                              const QByteArray& startContentType, const HeaderList& extraHeaders) {
    // Texts an error message must never show.
    QStringList secrets;
    // Strings shorter than 3 characters are ignored, so masking does not garble ordinary words in
    // a message.
    auto addSecret = [&](const QString& s) {
        if (s.size() >= 3) secrets << s;
    };
    auto scrub = [&](QString text) {
        for (const QString& s : std::as_const(secrets)) text.replace(s, QStringLiteral("***"));
        return text;
    };
    addSecret(QString::fromUtf8(authorization_));
    // For Basic, masks the whole header, the decoded user:password pair, the password alone and
    // the base64 text, since an error may echo any of them.
    if (authorization_.startsWith("Basic ")) {
        const QString pair = QString::fromUtf8(QByteArray::fromBase64(authorization_.mid(6)));
        addSecret(pair);
        addSecret(pair.mid(pair.indexOf(QLatin1Char(':')) + 1));
        addSecret(QString::fromLatin1(authorization_.mid(6)));
    } else if (authorization_.startsWith("Bearer ")) {
        addSecret(QString::fromUtf8(authorization_.mid(7)));
    }
    // A per-call header replaces every client header of the same name.
    HeaderList headers = headers_;
    for (const auto& h : extraHeaders) {
        headers.removeIf([&](const auto& o) { return sameName(o.first, h.first); });
        headers.append(h);
    }
    for (const auto& h : headers)
        if (isSecretHeader(h.first)) addSecret(QString::fromUtf8(h.second));

    QUrl url = startUrl;
    QByteArray verb = method.toUpper();
    QByteArray body = startBody;
    QByteArray contentType = startContentType;
    const QString scheme = url.scheme().toLower();
    const QString firstAuthority = authorityOf(url);
    addSecret(url.password());
    // The whole address is masked only when it carries user info or a query, in both decoded and
    // encoded forms.
    if (!url.userInfo().isEmpty() || url.hasQuery()) {
        addSecret(url.toString());
        addSecret(QString::fromUtf8(url.toEncoded()));
    }

    // Checked before any network traffic, so an unsupported address throws without a connection
    // attempt.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw EHttpError(ErrorKind::Other, scrub(QStringLiteral("Unsupported address: %1").arg(safeAddress(url))));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!extraCas_.isEmpty()) tls.addCaCertificates(extraCas_);
    tls.setPeerVerifyMode(verifyPeer_ ? QSslSocket::VerifyPeer : QSslSocket::VerifyNone);

    // One pass per request; hop counts the redirects followed so far.
    for (int hop = 0;; ++hop) {
        QNetworkRequest request(url);
        // HTTP/2 is disabled, and redirects, cookies and caching are set to manual or
        // network-only, so Send alone decides what is followed, sent and reused.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setSslConfiguration(tls);
        // Credentials go only to the host they were given for.
        const bool sameAuthority = authorityOf(url) == firstAuthority;
        QByteArray cookieHeader;
        for (const auto& h : headers) {
            if (!sameAuthority && isSecretHeader(h.first)) continue;
            if (sameName(h.first, "Cookie")) cookieHeader = h.second;
            else request.setRawHeader(h.first, h.second);
        }
        // Cookies from the jar are appended after any Cookie header given by the caller, separated
        // by "; ".
        for (const QNetworkCookie& c : manager_->cookieJar()->cookiesForUrl(url)) {
            if (!cookieHeader.isEmpty()) cookieHeader += "; ";
            cookieHeader += c.toRawForm(QNetworkCookie::NameAndValueOnly);
        }
        if (!cookieHeader.isEmpty()) request.setRawHeader("Cookie", cookieHeader);
        // An Authorization header set explicitly takes precedence over SetBasicAuth or
        // SetBearerToken.
        if (!authorization_.isEmpty() && sameAuthority && !request.hasRawHeader("Authorization"))
            request.setRawHeader("Authorization", authorization_);
        if (!contentType.isEmpty()) request.setRawHeader("Content-Type", contentType);

        QNetworkReply* reply = nullptr;
        // GET and HEAD send a body only when one is given, while other verbs always send body
        // data, even if empty. A DELETE with no body therefore goes through the three-argument
        // call.
        const bool hasBody = !(verb == "GET" || verb == "HEAD") || !body.isEmpty();
        if (verb == "GET" && body.isEmpty()) reply = manager_->get(request);
        else if (hasBody) reply = manager_->sendCustomRequest(request, verb, body);
        else reply = manager_->sendCustomRequest(request, verb);
        // Deletes the reply when the hop ends, including when an exception leaves the loop.
        std::unique_ptr<QNetworkReply> owner(reply);

        Outcome out;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        // The timer first runs with the connect time-out. Each sign of progress restarts it with
        // the read time-out. abort() makes the reply finish, which quits the loop.
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            out.timedOut = true;
            reply->abort();
        });
        auto restartRead = [&] { timer.start(readTimeoutMs_); };
        QObject::connect(reply, &QNetworkReply::requestSent, &loop, restartRead);
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, restartRead);
        QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, restartRead);
        QObject::connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>&) { out.tlsFailed = true; });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(connectTimeoutMs_);
        // Skips the loop if the reply finished before its signals were connected, since exec would
        // otherwise wait for a finished that has already been sent.
        if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
        timer.stop();

        out.error = reply->error();
        out.errorText = reply->errorString();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A reply aborted by the timer counts as unanswered even if a status had already arrived.
        if (status.isValid() && !out.timedOut) {
            out.answered = true;
            HttpResponse& r = out.response;
            r.status = status.toInt();
            r.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
            r.headers = reply->rawHeaderPairs();
            r.body = reply->readAll();
            r.url = url;
        }

        if (!out.answered) {
            const QString where = safeAddress(url);
            // The order matters: a time-out is reported as TimedOut and a TLS error as Tls before
            // the network error code is looked at.
            if (out.timedOut || out.error == QNetworkReply::TimeoutError)
                throw EHttpError(ErrorKind::TimedOut, scrub(QStringLiteral("Time-out waiting for %1").arg(where)));
            if (out.tlsFailed || out.error == QNetworkReply::SslHandshakeFailedError)
                throw EHttpError(ErrorKind::Tls, scrub(QStringLiteral("Secure connection to %1 failed: %2").arg(where, out.errorText)));
            switch (out.error) {
            case QNetworkReply::ConnectionRefusedError:
            case QNetworkReply::HostNotFoundError:
            case QNetworkReply::NetworkSessionFailedError:
            case QNetworkReply::TemporaryNetworkFailureError:
                throw EHttpError(ErrorKind::Refused, scrub(QStringLiteral("Could not connect to %1: %2").arg(where, out.errorText)));
            default:
                throw EHttpError(ErrorKind::Other, scrub(QStringLiteral("Request to %1 failed: %2").arg(where, out.errorText)));
            }
        }

        HttpResponse& r = out.response;
        // A relative Location is resolved against the current address. The check comes after
        // reading the answer, so with maxRedirects_ 2 the redirects at hops 0 and 1 are followed
        // and the one at hop 2 throws.
        if (isRedirect(r.status) && !r.Header("Location").isEmpty()) {
            const QUrl next = url.resolved(QUrl::fromEncoded(r.Header("Location")));
            if (hop >= maxRedirects_)
                throw EHttpError(ErrorKind::Other, scrub(QStringLiteral("Too many redirects from %1").arg(safeAddress(startUrl))));
            // The comparison is with the first request's scheme, so a switch from http to https is
            // refused as well.
            if (next.scheme().toLower() != scheme)
                throw EHttpError(ErrorKind::Other,
                                 scrub(QStringLiteral("Redirect from %1 to another scheme refused").arg(safeAddress(url))));
            // 303 always becomes a GET without body. 301 and 302 do so only for verbs other than
            // GET and HEAD. 307 and 308 keep the verb, body and content type.
            if (r.status == 303 || ((r.status == 301 || r.status == 302) && verb != "GET" && verb != "HEAD")) {
                verb = "GET";
                body.clear();
                contentType.clear();
            }
            url = next;
            continue;
        }
        // A value of 0 or less disables this check. With 400, every 4xx or 5xx answer throws and
        // carries its body and headers; a redirect with no Location also ends up here.
        if (errorStatusFrom_ > 0 && r.status >= errorStatusFrom_)
            throw EHttpError(ErrorKind::HttpStatus,
                             scrub(QStringLiteral("HTTP/1.1 %1 %2").arg(r.status).arg(QString::fromLatin1(r.reason))),
                             r.status, r.body, r.headers);
        return r;
    }
}

QString FetchClientCredentialsToken(HttpClient& client, const QUrl& tokenUrl, const QString& clientId,
                                    const QString& clientSecret, const QString& scope) {
    std::vector<FormField> fields{{QStringLiteral("grant_type"), "client_credentials", {}, {}}};
    if (!scope.isEmpty()) fields.push_back({QStringLiteral("scope"), scope.toUtf8(), {}, {}});
    // Replaces any auth already on the client. On both paths the Basic auth is cleared, so a
    // failure leaves the client with no auth, and success leaves it with the bearer token.
    client.SetBasicAuth(clientId, clientSecret);
    HttpResponse r;
    try {
        r = client.PostForm(tokenUrl, fields);
    } catch (...) {
        client.ClearAuth();
        throw;
    }
    client.ClearAuth();
    // A body that is not a JSON object, or that has no string access_token, throws with the
    // answer's status.
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    const QString token = doc.isObject() ? doc.object().value(QLatin1String("access_token")).toString() : QString();
    if (token.isEmpty())
        throw EHttpError(ErrorKind::Other, QStringLiteral("The token answer holds no access_token"), r.status);
    client.SetBearerToken(token);
    return token;
}

QString DownloadToFile(HttpClient& client, const QString& address, const QString& folder, const QString& fileName) {
    // StrictMode rejects loosely formed addresses. The scheme and host are checked before the file
    // path is worked out or any request is sent.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw EHttpError(ErrorKind::Other, QStringLiteral("Not an http or https address: %1").arg(safeAddress(url)));
    const QString path = os::SafeFilePathIn(folder, fileName);
    const HttpResponse r = client.Get(url);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file unchanged. The whole body is held in memory first.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(r.body) != r.body.size() || !file.commit())
        throw EHttpError(ErrorKind::Other, QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    return path;
}

}  // namespace net

#pragma once
// A SOAP 1.1 client: envelopes in RPC style with SOAP encoding (xsi:type on
// every value) or in document/literal style, posted through HttpClient, and
// answers parsed into a small tree of values. A fault in the answer raises
// ESoapFault.
#include <QDateTime>
#include <QString>
#include <vector>

#include "platform/net/Http.h"
#include "platform/rtl/Exception.h"

namespace net {

inline constexpr const char* kXsdNamespace = "http://www.w3.org/2001/XMLSchema";

struct SoapValue {
    enum Kind { Null, Text, Struct, Array };
    Kind kind = Null;
    QString name;           // element name (local part)
    QString type;           // xsi:type, local part ("string", "NFeStruct"); empty when untyped
    QString typeNamespace;  // namespace of type
    QString text;
    std::vector<SoapValue> items;  // fields of a Struct, entries of an Array

    // Builders. Typed values carry their XML Schema type.
    static SoapValue Str(const QString& name, const QString& text);
    static SoapValue Int(const QString& name, qint64 value, const QString& xsdType = QStringLiteral("int"));
    static SoapValue Bool(const QString& name, bool value);
    // Digits with "." as decimal separator, as short as the value allows.
    static SoapValue Decimal(const QString& name, double value);
    // The value's own clock time with milliseconds and "Z": a stored time is UTC.
    static SoapValue DateTime(const QString& name, const QDateTime& value);
    static SoapValue Nil(const QString& name, const QString& xsdType = {});
    static SoapValue Structure(const QString& name, std::vector<SoapValue> fields, const QString& type = {},
                               const QString& typeNamespace = {});
    // A list: one element per entry; entries are normally named after their type.
    static SoapValue List(const QString& name, std::vector<SoapValue> entries, const QString& entryType = {},
                          const QString& typeNamespace = {});

    bool IsNull() const { return kind == Null; }
    // The first child of this name (local part), or nullptr.
    const SoapValue* Find(const QString& childName) const;
    // The text of that child; empty when missing or nil.
    QString Field(const QString& childName) const;
};

class ESoapFault : public Exception {
public:
    ESoapFault(QString faultCode, QString faultString, QString faultActor = {}, QString detail = {})
        : Exception(faultString.isEmpty() ? faultCode : faultString),
          code_(std::move(faultCode)),
          string_(std::move(faultString)),
          actor_(std::move(faultActor)),
          detail_(std::move(detail)) {}
    const QString& FaultCode() const { return code_; }
    const QString& FaultString() const { return string_; }
    const QString& FaultActor() const { return actor_; }
    const QString& Detail() const { return detail_; }
    QString ClassName() const override { return QStringLiteral("ESoapFault"); }

private:
    QString code_, string_, actor_, detail_;
};

enum class SoapStyle { RpcEncoded, DocumentLiteral };

class SoapClient {
public:
    // Uses http when given (the caller keeps it alive), else a client of its own.
    explicit SoapClient(HttpClient* http = nullptr);
    ~SoapClient();

    QString Endpoint;
    QString Namespace;  // of the operation element (and, literal, of every element)
    SoapStyle Style = SoapStyle::RpcEncoded;
    // "%operationName%" is replaced by the operation; empty sends "".
    QString SoapActionTemplate;
    // "UTF-8" or "ISO-8859-1".
    QString Encoding = QStringLiteral("UTF-8");

    HttpClient& Http() { return *http_; }
    QString SoapAction(const QString& operation) const;
    QByteArray BuildEnvelope(const QString& operation, const std::vector<SoapValue>& parameters) const;
    // Posts the call and returns the answer's response element (its children
    // are the results). Raises ESoapFault for a fault, EHttpError otherwise.
    SoapValue Call(const QString& operation, const std::vector<SoapValue>& parameters);

private:
    std::unique_ptr<HttpClient> own_;
    HttpClient* http_;
};

// The first element inside the Body of an answer. A Fault raises ESoapFault;
// a text that is not a SOAP envelope raises Exception.
SoapValue ParseSoapResponse(const QByteArray& xml);
// True when xml is a SOAP envelope whose Body holds a Fault.
bool IsSoapFault(const QByteArray& xml);

}  // namespace net

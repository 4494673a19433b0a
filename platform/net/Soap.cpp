/*
 * Builds SOAP 1.1 request envelopes from trees of SoapValue, posts them through an HttpClient, and
 * reads the answer's Body back into such a tree or raises ESoapFault. In the rpc/encoded style
 * every typed value gets an xsi:type, arrays get a SOAP-ENC:arrayType, and each type namespace
 * gets a numbered prefix declared on the Envelope. The other style writes plain elements under the
 * operation's namespace. Within one BuildEnvelope call a single Prefixes table is shared:
 * Writer::collect fills it before the Envelope's declarations are written, and Writer::write then
 * only looks prefixes up. Reading follows href references to multi-reference values elsewhere in
 * the Body.
 */
#include "platform/net/Soap.h"

#include <QLocale>
#include <QMap>
#include <QStringEncoder>
#include <pugixml.hpp>
#include <sstream>

namespace net {

namespace {

const char* const kEnvNs = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kEncNs = "http://schemas.xmlsoap.org/soap/encoding/";
const char* const kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";

// QString::toStdString yields UTF-8, so element names, attributes and text reach pugixml as UTF-8.
std::string u8(const QString& s) { return s.toStdString(); }
QString qs(const char* s) { return QString::fromUtf8(s); }

// Drops a namespace prefix: "SOAP-ENV:Body" gives "Body", and a name without a colon is returned
// as is. This lets any prefix a peer chooses be accepted.
QString localName(const char* name) {
    const QString n = qs(name);
    const qsizetype colon = n.indexOf(QLatin1Char(':'));
    return colon < 0 ? n : n.mid(colon + 1);
}

// Prefixes of the namespaces an encoded envelope uses.
class Prefixes {
public:
    // The XML Schema and SOAP encoding namespaces keep the fixed prefixes that the Envelope
    // declares by hand.
    Prefixes() {
        map_.insert(qs(kXsdNamespace), QStringLiteral("xsd"));
        map_.insert(qs(kEncNs), QStringLiteral("SOAP-ENC"));
    }
    // Any other namespace gets the next number on first use: NS1, NS2 and so on. NS0 is never
    // handed out here, because the operation element uses it.
    QString of(const QString& ns) {
        auto it = map_.find(ns);
        if (it != map_.end()) return it.value();
        const QString p = QStringLiteral("NS%1").arg(++count_);
        map_.insert(ns, p);
        return p;
    }
    const QMap<QString, QString>& all() const { return map_; }

private:
    QMap<QString, QString> map_;
    int count_ = 0;
};

struct Writer {
    bool encoded;
    QString defaultTypeNs;  // for types given without a namespace
    Prefixes* prefixes;

    // Returns prefix and type, so a string in the XML Schema namespace gives "xsd:string". A type
    // without a namespace falls back to defaultTypeNs, as collect does, so the prefix found here
    // is one already declared.
    QString qualifiedType(const SoapValue& v) {
        const QString ns = v.typeNamespace.isEmpty() ? defaultTypeNs : v.typeNamespace;
        return prefixes->of(ns) + QLatin1Char(':') + v.type;
    }

    void write(pugi::xml_node parent, const SoapValue& v) {
        // Element names are written as given, without a prefix. Under the literal operation they
        // inherit its default namespace; under the encoded NS0 operation they have none.
        pugi::xml_node e = parent.append_child(u8(v.name).c_str());
        switch (v.kind) {
        case SoapValue::Null:
            if (encoded && !v.type.isEmpty()) e.append_attribute("xsi:type") = u8(qualifiedType(v)).c_str();
            e.append_attribute("xsi:nil") = "true";
            break;
        case SoapValue::Text:
            if (encoded && !v.type.isEmpty()) e.append_attribute("xsi:type") = u8(qualifiedType(v)).c_str();
            e.text() = u8(v.text).c_str();
            break;
        case SoapValue::Struct:
            if (encoded && !v.type.isEmpty()) e.append_attribute("xsi:type") = u8(qualifiedType(v)).c_str();
            for (const SoapValue& f : v.items) write(e, f);
            break;
        case SoapValue::Array:
            // Three string entries in the XML Schema namespace give arrayType "xsd:string[3]", and
            // an array without an entry type is declared as "xsd:anyType[n]". A literal array is
            // just the element with its entries as children.
            if (encoded) {
                e.append_attribute("xsi:type") = "SOAP-ENC:Array";
                SoapValue entry;
                entry.type = v.type.isEmpty() ? QStringLiteral("anyType") : v.type;
                entry.typeNamespace = v.type.isEmpty() ? qs(kXsdNamespace) : v.typeNamespace;
                e.append_attribute("SOAP-ENC:arrayType") =
                    u8(qualifiedType(entry) + QStringLiteral("[%1]").arg(v.items.size())).c_str();
            }
            for (const SoapValue& item : v.items) write(e, item);
            break;
        }
    }

    // Collects the namespaces of every type in use, so the envelope declares them.
    void collect(const SoapValue& v) {
        // Uses the same fallback to defaultTypeNs as qualifiedType, so every prefix that write
        // asks for is already in the table when the Envelope is written.
        if (!v.type.isEmpty()) prefixes->of(v.typeNamespace.isEmpty() ? defaultTypeNs : v.typeNamespace);
        for (const SoapValue& i : v.items) collect(i);
    }
};

class Reader {
public:
    explicit Reader(pugi::xml_node body) : body_(body) {}

    // Turns one element into a SoapValue, recursing through its child elements. depth grows with
    // each step and stops href resolution at 64, so a reference chain or cycle ends instead of
    // recursing for ever.
    SoapValue read(pugi::xml_node e, int depth = 0) {
        SoapValue v;
        v.name = localName(e.name());
        // A multi-reference value: the element points at its content elsewhere.
        const pugi::xml_attribute href = e.attribute("href");
        if (href && href.value()[0] == '#' && depth < 64) {
            // The target is searched for in the whole Body by its id attribute, so "#m1" matches
            // id="m1". If none is found, the element is read as it stands.
            const pugi::xml_node target = body_.find_node([&](pugi::xml_node n) {
                return n.type() == pugi::node_element && qs(n.attribute("id").value()) == qs(href.value() + 1);
            });
            if (target) {
                SoapValue r = read(target, depth + 1);
                // The content comes from the target, but the name comes from the referring
                // element, which is the name its parent looks for.
                r.name = v.name;
                return r;
            }
        }
        QString type;
        bool nil = false, arrayType = false;
        // Attributes are matched by local name, so type, nil and arrayType work under any prefix.
        for (pugi::xml_attribute a : e.attributes()) {
            const QString n = localName(a.name());
            if (n == QLatin1String("type")) type = qs(a.value());
            else if (n == QLatin1String("nil")) nil = qs(a.value()) == QLatin1String("true") || qs(a.value()) == QLatin1String("1");
            else if (n == QLatin1String("arrayType")) arrayType = true;
        }
        v.type = localName(u8(type).c_str());
        // A nil value keeps only its name and type; its children and text are ignored.
        if (nil) return v;
        bool hasElements = false;
        for (pugi::xml_node c : e.children())
            if (c.type() == pugi::node_element) {
                hasElements = true;
                v.items.push_back(read(c, depth + 1));
            }
        // Array wins whenever the element is marked as one (arrayType, type Array or ArrayOf...),
        // even with no entries, so an empty array is not read as empty text. Other elements with
        // children become Struct, and the rest become Text.
        if (hasElements || arrayType || v.type == QLatin1String("Array") || v.type.startsWith(QLatin1String("ArrayOf"))) {
            v.kind = (arrayType || v.type == QLatin1String("Array") || v.type.startsWith(QLatin1String("ArrayOf")))
                         ? SoapValue::Array
                         : SoapValue::Struct;
        } else {
            v.kind = SoapValue::Text;
            v.text = qs(e.child_value());
        }
        return v;
    }

private:
    pugi::xml_node body_;
};

pugi::xml_node childByLocalName(pugi::xml_node parent, const char* name) {
    for (pugi::xml_node c : parent.children())
        if (c.type() == pugi::node_element && localName(c.name()) == QLatin1String(name)) return c;
    return {};
}

pugi::xml_node firstElement(pugi::xml_node parent) {
    for (pugi::xml_node c : parent.children())
        if (c.type() == pugi::node_element) return c;
    return {};
}

// Returns a null node when the text does not parse, when its first element is not an Envelope
// under any prefix, or when the Envelope has no Body. parse_ws_pcdata_single keeps a value made
// only of blanks when it is the element's only content.
pugi::xml_node bodyOf(pugi::xml_document& doc, const QByteArray& xml) {
    if (!doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata_single))
        return {};
    const pugi::xml_node env = firstElement(doc);
    if (!env || localName(env.name()) != QLatin1String("Envelope")) return {};
    return childByLocalName(env, "Body");
}

}  // namespace

// Text in the XML Schema string type. Int, Bool, Decimal and DateTime start from it and only
// replace the type, so they all stay in that namespace.
SoapValue SoapValue::Str(const QString& name, const QString& text) {
    SoapValue v;
    v.kind = Text;
    v.name = name;
    v.type = QStringLiteral("string");
    v.typeNamespace = qs(kXsdNamespace);
    v.text = text;
    return v;
}

SoapValue SoapValue::Int(const QString& name, qint64 value, const QString& xsdType) {
    SoapValue v = Str(name, QString::number(value));
    v.type = xsdType;
    return v;
}

SoapValue SoapValue::Bool(const QString& name, bool value) {
    SoapValue v = Str(name, value ? QStringLiteral("true") : QStringLiteral("false"));
    v.type = QStringLiteral("boolean");
    return v;
}

SoapValue SoapValue::Decimal(const QString& name, double value) {
    // The C locale and 'f' keep the point as separator and avoid exponents whatever the system
    // locale is. Shortest digits give 2.5 as "2.5", not "2.500000".
    SoapValue v = Str(name, QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest));
    v.type = QStringLiteral("decimal");
    return v;
}

SoapValue SoapValue::DateTime(const QString& name, const QDateTime& value) {
    // The time fields are written as the QDateTime holds them and then marked Z; no conversion to
    // UTC happens here.
    SoapValue v = Str(name, value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z'));
    v.type = QStringLiteral("dateTime");
    return v;
}

// Kind is left at its default. The type, when given, goes in the XML Schema namespace so the
// encoded style can still write xsi:type.
SoapValue SoapValue::Nil(const QString& name, const QString& xsdType) {
    SoapValue v;
    v.name = name;
    if (!xsdType.isEmpty()) {
        v.type = xsdType;
        v.typeNamespace = qs(kXsdNamespace);
    }
    return v;
}

SoapValue SoapValue::Structure(const QString& name, std::vector<SoapValue> fields, const QString& type,
                               const QString& typeNamespace) {
    SoapValue v;
    v.kind = Struct;
    v.name = name;
    v.type = type;
    v.typeNamespace = typeNamespace;
    v.items = std::move(fields);
    return v;
}

// type holds the type of the entries, not of the array; Writer turns it into the arrayType
// attribute.
SoapValue SoapValue::List(const QString& name, std::vector<SoapValue> entries, const QString& entryType,
                          const QString& typeNamespace) {
    SoapValue v;
    v.kind = Array;
    v.name = name;
    v.type = entryType;
    v.typeNamespace = typeNamespace;
    v.items = std::move(entries);
    return v;
}

// Returns the first direct child with exactly this name. The pointer points into items and stays
// valid only while items is unchanged.
const SoapValue* SoapValue::Find(const QString& childName) const {
    for (const SoapValue& i : items)
        if (i.name == childName) return &i;
    return nullptr;
}

// Empty for a missing child and for one that is not Text, such as a nil or a structure.
QString SoapValue::Field(const QString& childName) const {
    const SoapValue* v = Find(childName);
    return v && v->kind == Text ? v->text : QString();
}

// Without a client, one is created and owned here. A given client is only borrowed and must
// outlive this object.
SoapClient::SoapClient(HttpClient* http) {
    if (!http) {
        own_ = std::make_unique<HttpClient>();
        http = own_.get();
    }
    http_ = http;
}

SoapClient::~SoapClient() = default;

// Every %operationName% in the template is replaced, so "urn:x#%operationName%" with operation
// Consulta gives "urn:x#Consulta".
QString SoapClient::SoapAction(const QString& operation) const {
    QString a = SoapActionTemplate;
    return a.replace(QStringLiteral("%operationName%"), operation);
}

QByteArray SoapClient::BuildEnvelope(const QString& operation, const std::vector<SoapValue>& parameters) const {
    const bool encoded = Style == SoapStyle::RpcEncoded;
    Prefixes prefixes;
    Writer writer{encoded, Namespace, &prefixes};
    // Types must be collected before the Envelope is written, because their prefixes are declared
    // on it.
    if (encoded)
        for (const SoapValue& p : parameters) writer.collect(p);

    pugi::xml_document doc;
    pugi::xml_node env = doc.append_child("SOAP-ENV:Envelope");
    env.append_attribute("xmlns:SOAP-ENV") = kEnvNs;
    env.append_attribute("xmlns:xsd") = kXsdNamespace;
    env.append_attribute("xmlns:xsi") = kXsiNs;
    if (encoded) {
        env.append_attribute("xmlns:SOAP-ENC") = kEncNs;
        // Only numbered prefixes are declared here, since xsd and SOAP-ENC already are.
        for (auto it = prefixes.all().begin(); it != prefixes.all().end(); ++it)
            if (it.value().startsWith(QLatin1String("NS")))
                env.append_attribute(u8(QStringLiteral("xmlns:") + it.value()).c_str()) = u8(it.key()).c_str();
    }
    pugi::xml_node body = env.append_child("SOAP-ENV:Body");
    pugi::xml_node op;
    if (encoded) {
        body.append_attribute("SOAP-ENV:encodingStyle") = kEncNs;
        // In the encoded style the operation is qualified with NS0, bound to Namespace. In the
        // literal style it gets Namespace as its default namespace, which its parameters then
        // share.
        op = body.append_child(u8(QStringLiteral("NS0:") + operation).c_str());
        op.append_attribute("xmlns:NS0") = u8(Namespace).c_str();
    } else {
        op = body.append_child(u8(operation).c_str());
        if (!Namespace.isEmpty()) op.append_attribute("xmlns") = u8(Namespace).c_str();
    }
    for (const SoapValue& p : parameters) writer.write(op, p);

    std::ostringstream out;
    // pugixml writes UTF-8 without a declaration; the declaration is added by hand so it can name
    // the charset actually sent.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    // Only ISO-8859-1, in any letter case, selects Latin-1; every other Encoding value gives
    // UTF-8.
    const bool latin1 = Encoding.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0;
    const QByteArray declaration =
        "<?xml version=\"1.0\" encoding=\"" + (latin1 ? QByteArray("ISO-8859-1") : QByteArray("UTF-8")) + "\"?>";
    const QByteArray utf8 = QByteArray::fromStdString(out.str());
    if (!latin1) return declaration + utf8;
    QStringEncoder toLatin1(QStringEncoder::Latin1);
    return declaration + QByteArray(toLatin1(QString::fromUtf8(utf8)));
}

SoapValue SoapClient::Call(const QString& operation, const std::vector<SoapValue>& parameters) {
    const QByteArray envelope = BuildEnvelope(operation, parameters);
    const bool latin1 = Encoding.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0;
    const QByteArray contentType = latin1 ? "text/xml; charset=ISO-8859-1" : "text/xml; charset=utf-8";
    // The SOAPAction value is sent in double quotes, as SOAP 1.1 expects.
    const HeaderList headers{{"SOAPAction", '"' + SoapAction(operation).toUtf8() + '"'}};
    HttpResponse r;
    try {
        r = http_->Send("POST", QUrl(Endpoint), envelope, contentType, headers);
    } catch (const EHttpError& e) {
        // SOAP 1.1 peers send their faults with status 500.
        if (e.Kind() == ErrorKind::HttpStatus && IsSoapFault(e.Body())) ParseSoapResponse(e.Body());
        throw;
    }
    return ParseSoapResponse(r.body);
}

// False for anything that is not an envelope, and for a Body whose first element is not a Fault.
bool IsSoapFault(const QByteArray& xml) {
    pugi::xml_document doc;
    const pugi::xml_node body = bodyOf(doc, xml);
    const pugi::xml_node first = body ? firstElement(body) : pugi::xml_node();
    return first && localName(first.name()) == QLatin1String("Fault");
}

SoapValue ParseSoapResponse(const QByteArray& xml) {
    pugi::xml_document doc;
    const pugi::xml_node body = bodyOf(doc, xml);
    if (!body) throw Exception(QStringLiteral("The answer is not a SOAP envelope"));
    const pugi::xml_node first = firstElement(body);
    // An empty Body gives an unnamed structure with no items rather than an error.
    if (!first) return SoapValue::Structure(QString(), {});
    if (localName(first.name()) == QLatin1String("Fault")) {
        // Gives the trimmed text of a fault child found by local name; a missing child gives empty
        // text.
        auto text = [&](const char* n) {
            const pugi::xml_node c = childByLocalName(first, n);
            return qs(c.child_value()).trimmed();
        };
        QString detail;
        // detail is kept unparsed, as the raw XML of its children.
        if (const pugi::xml_node d = childByLocalName(first, "detail")) {
            std::ostringstream out;
            for (pugi::xml_node c : d.children()) c.print(out, "", pugi::format_raw);
            detail = QString::fromStdString(out.str());
        }
        throw ESoapFault(text("faultcode"), text("faultstring"), text("faultactor"), detail);
    }
    // Only the first element of the Body is returned. Other elements are reached only through href
    // references from it.
    return Reader(body).read(first);
}

}  // namespace net

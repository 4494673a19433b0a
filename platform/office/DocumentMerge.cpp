/*
 * Fills merge fields in .docx and .odt templates and converts documents to PDF through
 * LibreOffice. MergeDocument opens the template zip through Package, picks the XML parts to edit,
 * parses each with pugixml and runs MergeDocxPart or MergeOdtPart over it. All parts share one
 * Merger, which holds the values under upper-cased keys and records each unfilled name once, in
 * the order first met. Only parts whose re-serialised XML differs go to WritePackage. WritePackage
 * copies the template to a temporary file, replaces those entries and renames the file to the
 * output.
 */
#include "platform/office/DocumentMerge.h"

#include "platform/os/Shell.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Merger {
public:
    // Keys are trimmed and upper-cased, so " nome " and "NOME" reach the same entry. When two keys
    // collide after this, the one kept depends on the hash's iteration order.
    explicit Merger(const QHash<QString, QString>& values) {
        for (auto it = values.begin(); it != values.end(); ++it) values_.insert(it.key().trimmed().toUpper(), it.value());
    }

    // The value for a field name; false (and the name noted) when there is none.
    bool Lookup(const QString& name, QString& value) {
        // Lookup normalises the name the same way. A miss is remembered in seen_ under the
        // normalised key, so «Nome» and <<NOME>> are reported once, spelled as at their first
        // occurrence (trimmed).
        const QString key = name.trimmed().toUpper();
        auto it = values_.find(key);
        if (it != values_.end()) {
            value = it.value();
            return true;
        }
        if (!seen_.contains(key)) {
            seen_.insert(key);
            unfilled_ << name.trimmed();
        }
        return false;
    }
    const QStringList& Unfilled() const { return unfilled_; }

    // «NAME» and <<NAME>> over a paragraph's text pieces, which may split a
    // placeholder anywhere.
    void ReplaceText(const std::vector<pugi::xml_node>& nodes, const std::function<QString(pugi::xml_node)>& get,
                     const std::function<void(pugi::xml_node, const QString&)>& set) {
        if (nodes.empty()) return;
        // The texts of all nodes are joined into one string, with starts[i] the offset of node i,
        // so a placeholder split across runs matches as a whole. Example: the pieces "a«NO" and
        // "ME»b" give "a«NOME»b" with starts {0,4}.
        QString all;
        std::vector<qsizetype> starts;
        std::vector<QString> texts;
        for (pugi::xml_node n : nodes) {
            starts.push_back(all.size());
            texts.push_back(get(n));
            all += texts.back();
        }
        // A name is 1 to 100 characters containing no guillemets (or, for the << >> form, no angle
        // brackets). Each alternative fills its own capture, which is why the null test picks the
        // one that is set.
        static const QRegularExpression re(QStringLiteral("«([^«»]{1,100})»|<<([^<>]{1,100})>>"));
        struct Hit {
            qsizetype begin, end;
            QString value;
        };
        std::vector<Hit> hits;
        for (auto it = re.globalMatch(all); it.hasNext();) {
            const auto m = it.next();
            const QString name = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
            QString value;
            // Only names that have a value become hits. Unknown placeholders stay in the text as
            // written, and Lookup notes their names.
            if (Lookup(name, value)) hits.push_back({m.capturedStart(), m.capturedEnd(), value});
        }
        if (hits.empty()) return;
        // Returns the index of the last node that starts at or before pos. An empty node shares
        // its start with the next node, so the loop steps past it to the later one.
        auto nodeAt = [&](qsizetype pos) {
            size_t i = 0;
            while (i + 1 < starts.size() && starts[i + 1] <= pos) ++i;
            return i;
        };
        // Hits are applied from last to first. Each edit only changes text at or after its own
        // start, so the offsets of earlier hits stay valid even though starts is never updated.
        for (auto h = hits.rbegin(); h != hits.rend(); ++h) {
            // Traced: with starts {0,4} and the hit 1..7 in "a«NOME»b", first=0, last=nodeAt(6)=1,
            // offFirst=1 and offLast=3. Node 0 becomes "a" plus the value, and node 1 becomes "b".
            const size_t first = nodeAt(h->begin), last = nodeAt(h->end - 1);
            const qsizetype offFirst = h->begin - starts[first], offLast = h->end - starts[last];
            if (first == last) {
                texts[first] = texts[first].left(offFirst) + h->value + texts[first].mid(offLast);
            } else {
                texts[first] = texts[first].left(offFirst) + h->value;
                // Nodes lying wholly inside a placeholder are emptied, not removed, so the node
                // list stays intact. The value takes the formatting of the node where the
                // placeholder begins.
                for (size_t i = first + 1; i < last; ++i) texts[i].clear();
                texts[last] = texts[last].mid(offLast);
            }
        }
        // Only nodes whose text actually changed are written back.
        for (size_t i = 0; i < nodes.size(); ++i)
            if (texts[i] != get(nodes[i])) set(nodes[i], texts[i]);
    }

private:
    QHash<QString, QString> values_;
    QSet<QString> seen_;
    QStringList unfilled_;
};

QString Str(const char* s) { return QString::fromUtf8(s); }
std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

// The field name of a MERGEFIELD instruction, or "" for other fields.
QString MergeFieldName(const QString& instr) {
    // Requires MERGEFIELD, in any case, as the first word. The name is then either quoted (capture
    // 2, which may hold spaces) or the next non-space word (capture 3). Switches after the name
    // are ignored. An empty quoted name gives "", and the field is skipped.
    static const QRegularExpression re(QStringLiteral("^\\s*MERGEFIELD\\s+(\"([^\"]*)\"|(\\S+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(instr);
    if (!m.hasMatch()) return {};
    return m.captured(2).isNull() ? m.captured(3) : m.captured(2);
}

// ---------------------------------------------------------------- docx

void SetRunText(pugi::xml_node t, const QString& text) {
    t.text().set(Utf8(text).c_str());
    // xml:space="preserve" keeps the leading and trailing spaces of the value in the document.
    if (!t.attribute("xml:space")) t.append_attribute("xml:space") = "preserve";
}

pugi::xml_node NewRunBefore(pugi::xml_node where, pugi::xml_node formatFrom, const QString& text) {
    // The new run goes before where, in the same parent. It copies only formatFrom's run
    // properties, so the value keeps the character formatting but none of the field markup.
    pugi::xml_node run = where.parent().insert_child_before("w:r", where);
    if (formatFrom) {
        if (pugi::xml_node rpr = formatFrom.child("w:rPr")) run.append_copy(rpr);
    }
    SetRunText(run.append_child("w:t"), text);
    return run;
}

bool HasFldChar(pugi::xml_node run, const char* type) {
    for (pugi::xml_node c : run.children("w:fldChar"))
        if (std::string(c.attribute("w:fldCharType").value()) == type) return true;
    return false;
}

void MergeDocxPart(pugi::xml_document& doc, Merger& m) {
    // Holds the w:t nodes written with field values. The placeholder pass skips them, so a value
    // that itself contains «...» is not replaced again.
    std::set<pugi::xml_node> done;
    // Simple fields.
    std::vector<pugi::xml_node> simple;
    // The nodes are collected first because the loop below removes fldSimple elements from the
    // tree.
    for (auto x : doc.select_nodes("//w:fldSimple")) simple.push_back(x.node());
    for (pugi::xml_node f : simple) {
        const QString name = MergeFieldName(Str(f.attribute("w:instr").value()));
        QString value;
        if (name.isEmpty() || !m.Lookup(name, value)) continue;
        // The value takes the formatting of the field's first result run, when it has one.
        pugi::xml_node run = NewRunBefore(f, f.child("w:r"), value);
        done.insert(run.child("w:t"));
        f.parent().remove_child(f);
    }
    // Complex fields, within each paragraph.
    std::vector<pugi::xml_node> paragraphs;
    for (auto x : doc.select_nodes("//w:p")) paragraphs.push_back(x.node());
    for (pugi::xml_node p : paragraphs) {
        std::vector<pugi::xml_node> runs;
        for (pugi::xml_node r : p.children("w:r")) runs.push_back(r);
        for (size_t i = 0; i < runs.size(); ++i) {
            if (!HasFldChar(runs[i], "begin")) continue;
            // depth counts nested fields between begin and the matching end. Only the outermost
            // field's instruction text and separate mark are taken; those of inner fields are
            // ignored.
            int depth = 1;
            size_t sep = 0, end = 0;
            QString instr;
            for (size_t j = i + 1; j < runs.size(); ++j) {
                if (HasFldChar(runs[j], "begin")) ++depth;
                if (depth == 1)
                    for (pugi::xml_node it : runs[j].children("w:instrText")) instr += Str(it.text().get());
                if (HasFldChar(runs[j], "separate") && depth == 1) sep = j;
                if (HasFldChar(runs[j], "end") && --depth == 0) {
                    end = j;
                    break;
                }
            }
            if (end == 0) break;  // the field goes on in another paragraph: left alone
            const QString name = MergeFieldName(instr);
            QString value;
            if (!name.isEmpty() && m.Lookup(name, value)) {
                pugi::xml_node format;
                // The formatting comes from the first run with text between separate and end, that
                // is, the shown result. Without a separate the loop starts at end and finds
                // nothing, so the begin run's formatting is used.
                for (size_t j = sep ? sep + 1 : end; j < end && !format; ++j)
                    if (runs[j].child("w:t")) format = runs[j];
                pugi::xml_node run = NewRunBefore(runs[i], format ? format : runs[i], value);
                done.insert(run.child("w:t"));
                // Every run from begin to end is removed, including the instruction and the old
                // result. runs was captured before the new run was inserted, so the new run is not
                // among them.
                for (size_t j = i; j <= end; ++j) p.remove_child(runs[j]);
            }
            // Scanning resumes after the field's end, whether or not the field was replaced.
            i = end;
        }
    }
    // Placeholder texts.
    for (pugi::xml_node p : paragraphs) {
        // Texts are grouped by their innermost paragraph, so a placeholder only matches within one
        // paragraph. The ".//w:t" query also reaches text boxes, and the owner check filters those
        // out.
        std::vector<pugi::xml_node> texts;
        for (auto x : p.select_nodes(".//w:t")) {
            pugi::xml_node t = x.node();
            // Texts of nested paragraphs (text boxes) belong to those paragraphs.
            pugi::xml_node owner = t.parent();
            while (owner && std::string(owner.name()) != "w:p") owner = owner.parent();
            if (owner == p && !done.count(t)) texts.push_back(t);
        }
        m.ReplaceText(texts, [](pugi::xml_node n) { return Str(n.text().get()); }, SetRunText);
    }
}

// ---------------------------------------------------------------- odt

void MergeOdtPart(pugi::xml_document& doc, Merger& m) {
    // The two field kinds keep their names in different attributes; db tells which attribute to
    // read.
    for (const char* query : {"//text:database-display", "//text:user-field-get"}) {
        const bool db = std::string(query).find("database") != std::string::npos;
        std::vector<pugi::xml_node> fields;
        for (auto x : doc.select_nodes(query)) fields.push_back(x.node());
        for (pugi::xml_node f : fields) {
            const QString name = Str(f.attribute(db ? "text:column-name" : "text:name").value());
            QString value;
            if (name.isEmpty() || !m.Lookup(name, value)) continue;
            // The field element is replaced by a bare text node holding the value, placed where
            // the field was. The value keeps the formatting of the enclosing span or paragraph.
            f.parent().insert_child_before(pugi::node_pcdata, f).set_value(Utf8(value).c_str());
            f.parent().remove_child(f);
        }
    }
    std::vector<pugi::xml_node> paragraphs;
    for (auto x : doc.select_nodes("//text:p | //text:h")) paragraphs.push_back(x.node());
    for (pugi::xml_node p : paragraphs) {
        std::vector<pugi::xml_node> texts;
        // Collects text nodes in document order through spans and other inline elements. It stops
        // at nested paragraphs, headings and notes, because the query above also returns their
        // paragraphs and each is handled on its own.
        std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
            for (pugi::xml_node c : n.children()) {
                if (c.type() == pugi::node_pcdata) texts.push_back(c);
                else if (c.type() == pugi::node_element) {
                    const std::string name = c.name();
                    if (name == "text:p" || name == "text:h" || name == "text:note") continue;  // their own paragraphs
                    walk(c);
                }
            }
        };
        walk(p);
        m.ReplaceText(texts, [](pugi::xml_node n) { return Str(n.value()); },
                      [](pugi::xml_node n, const QString& s) { n.set_value(Utf8(s).c_str()); });
    }
}

// ---------------------------------------------------------------- the package

class Package {
public:
    explicit Package(const QString& file) : file_(file) {
        int err = 0;
        // The archive is opened read-only. The destructor's zip_discard closes it without writing
        // anything.
        z_ = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
        if (!z_) throw Exception(QStringLiteral("Não foi possível abrir o modelo \"%1\".").arg(file));
    }
    ~Package() {
        if (z_) zip_discard(z_);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        const zip_int64_t n = zip_get_num_entries(z_, 0);
        for (zip_int64_t i = 0; i < n; ++i)
            if (const char* name = zip_get_name(z_, zip_uint64_t(i), 0)) out.push_back(name);
        return out;
    }
    bool Read(const std::string& name, std::string& out) const {
        zip_stat_t st;
        // A missing entry, an entry that fails to open and a short read all return false. The
        // buffer is sized from the uncompressed size that zip_stat reports.
        if (zip_stat(z_, name.c_str(), 0, &st) != 0) return false;
        zip_file_t* f = zip_fopen(z_, name.c_str(), 0);
        if (!f) return false;
        out.resize(size_t(st.size));
        const zip_int64_t n = zip_fread(f, out.data(), st.size);
        zip_fclose(f);
        return n == zip_int64_t(st.size);
    }

private:
    QString file_;
    zip_t* z_ = nullptr;
};

struct XmlWriter : pugi::xml_writer {
    std::string out;
    // Collects pugixml's output into a string, so the result can be compared with the original
    // part.
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// Copies the template to the output with the changed parts replaced; the
// output appears only when everything was written.
void WritePackage(const QString& templateFile, const QString& outputFile, const std::map<std::string, std::string>& parts) {
    const QString temp = outputFile + QStringLiteral(".part");
    // The template copy keeps every unchanged entry as stored; only the entries in parts are
    // replaced.
    QFile::remove(temp);
    if (!QFile::copy(templateFile, temp))
        throw Exception(QStringLiteral("Não foi possível gravar o documento \"%1\".").arg(outputFile));
    // A read-only template would give a read-only copy, which libzip could not rewrite.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(temp).constData(), 0, &err);
    bool ok = z != nullptr;
    for (auto it = parts.begin(); ok && it != parts.end(); ++it) {
        const zip_int64_t idx = zip_name_locate(z, it->first.c_str(), 0);
        // With freep 0 libzip does not free the buffer. It reads the data at zip_close, so parts
        // must stay alive until then. On success zip_file_replace takes ownership of the source;
        // on failure the source is freed here.
        zip_source_t* src = zip_source_buffer(z, it->second.data(), it->second.size(), 0);
        // A part name that is not in the archive fails the whole write.
        ok = src && idx >= 0 && zip_file_replace(z, zip_uint64_t(idx), src, ZIP_FL_ENC_UTF_8) == 0;
        if (!ok && src) zip_source_free(src);
    }
    // zip_close writes the archive. After any earlier failure, zip_discard drops the changes
    // instead.
    if (ok) ok = zip_close(z) == 0;
    else if (z) zip_discard(z);
    if (ok) {
        // QFile::rename does not overwrite an existing file, so the old output is removed first.
        QFile::remove(outputFile);
        ok = QFile::rename(temp, outputFile);
    }
    if (!ok) {
        QFile::remove(temp);
        throw Exception(QStringLiteral("Não foi possível gravar o documento \"%1\".").arg(outputFile));
    }
}

}  // namespace

QStringList MergeDocument(const QString& templateFile, const QString& outputFile, const QHash<QString, QString>& values) {
    // The template must be an existing regular file. It is taken as .docx when it has
    // word/document.xml and as .odt when it has content.xml.
    if (!QFileInfo(templateFile).isFile()) throw Exception(QStringLiteral("Modelo de documento não encontrado: \"%1\".").arg(templateFile));
    Package pkg(templateFile);
    const std::vector<std::string> names = pkg.Names();
    auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    std::vector<std::string> partNames;
    bool docx = false;
    if (has("word/document.xml")) {
        docx = true;
        // Matches the body, numbered headers and footers, footnotes and endnotes, for example
        // word/header2.xml. Other parts, such as styles, are not merged.
        static const QRegularExpression part(QStringLiteral("^word/(document|header\\d*|footer\\d*|footnotes|endnotes)\\.xml$"));
        // The body first, so unfilled fields are listed in reading order.
        partNames.push_back("word/document.xml");
        for (const std::string& n : names)
            if (n != "word/document.xml" && part.match(QString::fromStdString(n)).hasMatch()) partNames.push_back(n);
    } else if (has("content.xml")) {
        partNames = {"content.xml"};
        // In .odt, styles.xml holds the page headers and footers, so it is merged too when
        // present.
        if (has("styles.xml")) partNames.push_back("styles.xml");
    } else {
        throw Exception(QStringLiteral("O arquivo \"%1\" não é um documento .docx nem .odt.").arg(templateFile));
    }
    // One Merger for all parts, so a name missing in several parts is reported once.
    Merger merger(values);
    std::map<std::string, std::string> changed;
    for (const std::string& name : partNames) {
        std::string xml;
        if (!pkg.Read(name, xml)) throw Exception(QStringLiteral("Modelo de documento ilegível: \"%1\".").arg(templateFile));
        pugi::xml_document doc;
        // parse_ws_pcdata keeps whitespace-only text, so spaces between runs survive.
        // parse_declaration keeps the declaration node, so the save below writes the original
        // declaration back rather than a default one.
        if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration))
            throw Exception(QStringLiteral("Modelo de documento inválido: \"%1\" (%2).").arg(templateFile, QString::fromStdString(name)));
        if (docx) MergeDocxPart(doc, merger);
        else MergeOdtPart(doc, merger);
        XmlWriter w;
        doc.save(w, "", pugi::format_raw | pugi::format_no_declaration);
        // A part that comes out byte-identical is left as stored. A part that differs only in
        // serialisation is rewritten even when no field was merged.
        if (w.out != xml) changed[name] = std::move(w.out);
    }
    // WritePackage runs even when nothing changed, which gives a plain copy of the template.
    WritePackage(templateFile, outputFile, changed);
    return merger.Unfilled();
}

QString ConvertToPdf(const QString& document, const QString& outputFolder) {
    // soffice is searched for on PATH first, then libreoffice.
    QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty()) program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (program.isEmpty())
        throw Exception(QStringLiteral("O LibreOffice não está instalado: não foi possível converter \"%1\" para PDF.").arg(document));
    if (!QFileInfo(document).isFile()) throw Exception(QStringLiteral("Documento não encontrado: \"%1\".").arg(document));
    // The PDF is expected in outputFolder, named after the document's complete base name. An old
    // file of that name is removed first, so its presence afterwards means this run wrote it.
    const QString pdf = QDir(outputFolder).filePath(QFileInfo(document).completeBaseName() + QStringLiteral(".pdf"));
    QFile::remove(pdf);
    // The conversion is given at most 180000 ms, which is three minutes.
    const os::RunResult r = os::RunProgram(program,
                                           {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                            QStringLiteral("--outdir"), outputFolder, document},
                                           180000);
    // Every failure raises the same message: not started, timed out, crashed, non-zero exit, or no
    // PDF produced.
    if (!r.started || r.timedOut || r.crashed || r.exitCode != 0 || !QFileInfo(pdf).isFile())
        throw Exception(QStringLiteral("O LibreOffice não converteu \"%1\" para PDF.").arg(document));
    return pdf;
}

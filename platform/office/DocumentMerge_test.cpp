/*
 * Tests MergeDocument and ConvertToPdf on packages built on the fly with the zip helpers.
 * WriteDocx and the inline ODT template hold each kind of field and placeholder, and MergeDocument
 * fills them from kValues. The output parts are then read back with pugixml, and Paragraphs joins
 * the run texts of each paragraph so they can be compared with what a reader sees. Further checks
 * cover the markup left behind, run formatting, entry order, failure on bad templates without any
 * output, and the LibreOffice command line captured by a RecordingShell.
 */
#include "platform/office/DocumentMerge.h"

#include "platform/office/OfficeTestSupport.h"
#include "platform/os/Shell.h"
#include "platform/rtl/Exception.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Namespace declaration spliced into the root element of both parts, so every w: prefix in the
// markup is bound.
const std::string kW = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";

// A small .docx: a simple field in bold, a complex field, a placeholder split
// over two runs, one in lower case, two names without values, and a header.
void WriteDocx(const QString& file) {
    // Paragraph one has a simple field whose result run is bold. Paragraph two has a complex field
    // whose instruction is split over two instrText runs, with the name quoted. Paragraph three
    // has a <<VALOR>> placeholder broken across a plain run and a bold run, plus a lower-case
    // «nome». Paragraph four has a field and a placeholder that kValues leaves without values.
    const std::string body = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document )" + kW + R"(><w:body>
<w:p><w:r><w:t xml:space="preserve">Fornecedor: </w:t></w:r><w:fldSimple w:instr=" MERGEFIELD NOME \* MERGEFORMAT "><w:r><w:rPr><w:b/></w:rPr><w:t>«NOME»</w:t></w:r></w:fldSimple></w:p>
<w:p><w:r><w:t xml:space="preserve">Cidade: </w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> MERGEFIELD </w:instrText></w:r><w:r><w:instrText xml:space="preserve">"Cidade" \* MERGEFORMAT </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>«Cidade»</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r><w:r><w:t>.</w:t></w:r></w:p>
<w:p><w:r><w:t xml:space="preserve">Valor: &lt;&lt;VAL</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">OR&gt;&gt; reais, «nome» outra vez</w:t></w:r></w:p>
<w:p><w:fldSimple w:instr=" MERGEFIELD FALTA "><w:r><w:t>«FALTA»</w:t></w:r></w:fldSimple><w:r><w:t xml:space="preserve"> e «OUTRO»</w:t></w:r></w:p>
</w:body></w:document>)";
    // header1.xml is named by neither the content types nor a relationship, yet the test expects
    // its placeholder to be filled too.
    const std::string header = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:hdr )" + kW + R"(><w:p><w:r><w:t>«EMPRESA»</w:t></w:r></w:p></w:hdr>)";
    // The content types and package relationships are included so the output can be checked for
    // parts the merge carries over unchanged.
    ASSERT_TRUE(officetest::WriteZip(file, {
        {"[Content_Types].xml", R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
        {"_rels/.rels", R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
        {"word/document.xml", body},
        {"word/header1.xml", header},
    }));
}

// The text of each paragraph of a part, run texts joined.
std::vector<std::string> Paragraphs(const std::string& xml, const char* paragraph, bool docx) {
    // parse_ws_pcdata keeps whitespace-only text nodes, which pugixml drops by default; without
    // it, a lone space left between two runs or spans would vanish from the joined text.
    pugi::xml_document doc;
    doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
    std::vector<std::string> out;
    // pugixml XPath has no namespace handling, so "//w:p" matches elements by their prefixed name
    // as written; the checks rely on the output keeping the w: and text: prefixes.
    for (auto p : doc.select_nodes((std::string("//") + paragraph).c_str())) {
        std::string text;
        if (docx) {
            // Only w:t counts in a .docx, so leftover w:instrText would not show in this text; the
            // node counts further down catch that case.
            for (auto t : p.node().select_nodes(".//w:t")) text += t.node().text().get();
        } else {
            // In OpenDocument, text sits directly inside paragraphs and spans, so every descendant
            // text node is joined, including text nested in spans.
            for (auto t : p.node().select_nodes(".//text()")) text += t.node().value();
        }
        out.push_back(text);
    }
    return out;
}

// The keys differ in case from the template names (nome against NOME and «nome», CIDADE against
// Cidade and cidade, Valor against VALOR), so the expected output holds only if names match
// without regard to case. The name value holds &, < and >, which must come out as text, not
// markup.
const QHash<QString, QString> kValues = {
    {"nome", "Açougue & Filhos <Ltda>"}, {"CIDADE", "Ibiúna"}, {"Valor", "1.234,56"}, {"EMPRESA", "Quorvale"}};

TEST(DocumentMerge, DocxFieldsAndPlaceholdersAreFilled) {
    QTemporaryDir dir;
    const QString tpl = dir.filePath("modelo.docx"), out = dir.filePath("saida.docx");
    WriteDocx(tpl);
    const QStringList unfilled = MergeDocument(tpl, out, kValues);
    // The names without values are expected in the order they appear in the body.
    EXPECT_EQ(unfilled, QStringList({"FALTA", "OUTRO"}));

    const std::string body = officetest::ReadZipEntry(out, "word/document.xml");
    // «nome» in paragraph three takes the same value as the field NOME. The unfilled field and
    // placeholder keep their « » markers.
    EXPECT_EQ(Paragraphs(body, "w:p", true),
              (std::vector<std::string>{"Fornecedor: Açougue & Filhos <Ltda>", "Cidade: Ibiúna.",
                                        "Valor: 1.234,56 reais, Açougue & Filhos <Ltda> outra vez", "«FALTA» e «OUTRO»"}));
    // Parsed again without parse_ws_pcdata, since from here on only the element structure is
    // inspected.
    pugi::xml_document doc;
    doc.load_string(body.c_str());
    // The filled fields are plain text now, in their result's formatting; the unfilled one stays a field.
    EXPECT_EQ(doc.select_nodes("//w:fldSimple").size(), 1u);
    // No fldChar or instrText is left, so the complex field of paragraph two was replaced as a
    // whole, not just its result.
    EXPECT_EQ(doc.select_nodes("//w:fldChar").size(), 0u);
    EXPECT_EQ(doc.select_nodes("//w:instrText").size(), 0u);
    // The value sits in a run that kept the bold rPr of the simple field's result run; the next
    // line checks the italic result of the complex field the same way.
    EXPECT_TRUE(doc.select_node("//w:r[w:rPr/w:b][w:t='Açougue & Filhos <Ltda>']"));
    EXPECT_TRUE(doc.select_node("//w:r[w:rPr/w:i][w:t='Ibiúna']"));
    EXPECT_EQ(Paragraphs(officetest::ReadZipEntry(out, "word/header1.xml"), "w:p", true), std::vector<std::string>{"Quorvale"});
    // The rest of the package is carried over.
    bool found = false;
    // found is true only when the entry exists and was read in full; its content is ignored.
    officetest::ReadZipEntry(out, "[Content_Types].xml", &found);
    EXPECT_TRUE(found);
    // No file named after the output with a .part suffix may be left beside it.
    EXPECT_FALSE(QFileInfo::exists(out + ".part"));
}

TEST(DocumentMerge, OdtFieldsAndPlaceholdersAreFilled) {
    QTemporaryDir dir;
    const QString tpl = dir.filePath("modelo.odt"), out = dir.filePath("saida.odt");
    const std::string ns =
        R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")";
    const std::string content = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content )" + ns + R"( office:version="1.2"><office:body><office:text>
<text:p>Fornecedor: <text:database-display text:table-name="q" text:column-name="NOME">&lt;NOME&gt;</text:database-display></text:p>
<text:p>Cidade: <text:user-field-get text:name="cidade">x</text:user-field-get>.</text:p>
<text:p>Valor: «VAL<text:span text:style-name="T1">OR</text:span>» <text:span>reais</text:span> &lt;&lt;Nome&gt;&gt;</text:p>
<text:h text:outline-level="1"><text:database-display text:column-name="FALTA">&lt;FALTA&gt;</text:database-display> «OUTRO»</text:h>
</office:text></office:body></office:document-content>)";
    const std::string styles = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles )" + ns + R"(><office:master-styles><style:master-page style:name="Standard"><style:header><text:p>«EMPRESA»</text:p></style:header></style:master-page></office:master-styles></office:document-styles>)";
    ASSERT_TRUE(officetest::WriteZip(tpl, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                           {"META-INF/manifest.xml", "<manifest/>"},
                                           {"content.xml", content},
                                           {"styles.xml", styles}}));
    // Here the filled names come from a database-display column name, a user-field-get name and
    // placeholders with either kind of bracket, one of them split by a span.
    const QStringList unfilled = MergeDocument(tpl, out, kValues);
    EXPECT_EQ(unfilled, QStringList({"FALTA", "OUTRO"}));
    const std::string merged = officetest::ReadZipEntry(out, "content.xml");
    // Only text:p paragraphs are collected; the text:h heading is checked on its own below.
    auto paragraphs = Paragraphs(merged, "text:p", false);
    EXPECT_EQ(paragraphs, (std::vector<std::string>{"Fornecedor: Açougue & Filhos <Ltda>", "Cidade: Ibiúna.",
                                                    "Valor: 1.234,56 reais Açougue & Filhos <Ltda>"}));
    // The heading with the two unfilled names is expected untouched. The next two lines confirm
    // that its database-display field is still there while the filled NOME field left no trace.
    EXPECT_EQ(Paragraphs(merged, "text:h", false), std::vector<std::string>{"<FALTA> «OUTRO»"});
    EXPECT_NE(merged.find("text:column-name=\"FALTA\""), std::string::npos);
    EXPECT_EQ(merged.find("text:column-name=\"NOME\""), std::string::npos);
    EXPECT_EQ(Paragraphs(officetest::ReadZipEntry(out, "styles.xml"), "text:p", false), std::vector<std::string>{"Quorvale"});
    // The mimetype stays the first entry, stored.
    int err = 0;
    // libzip is opened directly because the helper returns only an entry's bytes, not its position
    // or compression method.
    zip_t* z = zip_open(QFile::encodeName(out).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(z, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
    EXPECT_STREQ(st.name, "mimetype");
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
    zip_discard(z);
}

TEST(DocumentMerge, BadTemplatesFailWithoutOutput) {
    QTemporaryDir dir;
    const QString out = dir.filePath("saida.docx");
    // A template that does not exist.
    EXPECT_THROW(MergeDocument(dir.filePath("nao-existe.docx"), out, kValues), Exception);
    EXPECT_FALSE(QFileInfo::exists(out));
    const QString other = dir.filePath("outro.zip");
    // A valid zip that holds no document part.
    ASSERT_TRUE(officetest::WriteZip(other, {{"readme.txt", "x"}}));
    EXPECT_THROW(MergeDocument(other, out, kValues), Exception);
    EXPECT_FALSE(QFileInfo::exists(out));
    // A file with a .docx name that is not a zip at all.
    const QString notZip = dir.filePath("texto.docx");
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain text");
    f.close();
    EXPECT_THROW(MergeDocument(notZip, out, kValues), Exception);
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST(DocumentMerge, PdfConversionNeedsLibreOffice) {
    QTemporaryDir dir;
    const QString doc = dir.filePath("doc.docx");
    WriteDocx(doc);
    // For its scope, ScopedShell sends the code's shell requests to the recording shell, so the
    // test sees what was asked to run.
    os::RecordingShell shell;
    os::ScopedShell scoped(shell);
    const QByteArray oldPath = qgetenv("PATH");
    // Without LibreOffice on the path: a clear error, nothing run.
    qputenv("PATH", dir.path().toLocal8Bit());
    try {
        ConvertToPdf(doc, dir.path());
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("LibreOffice não está instalado")) << e.what();
    }
    // A missing program fails before any request reaches the shell.
    EXPECT_TRUE(shell.Requests().empty());
    // With it: the command line, run without a shell; no PDF produced is an error too.
    QFile fake(dir.filePath("soffice"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\nexit 0\n");
    fake.close();
    fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The call must throw because no PDF appears, even though the program exits normally.
    EXPECT_THROW(ConvertToPdf(doc, dir.path()), Exception);
    // PATH is restored before the ASSERT below, which would return early and leave the variable
    // pointing at the temporary folder.
    qputenv("PATH", oldPath);
    ASSERT_EQ(shell.Requests().size(), 1u);
    // The program is found by its full path, and the document comes last after --outdir and the
    // folder.
    EXPECT_EQ(shell.Requests()[0].target, dir.filePath("soffice"));
    EXPECT_EQ(shell.Requests()[0].arguments, QStringList({"--headless", "--convert-to", "pdf", "--outdir", dir.path(), doc}));
}

}  // namespace

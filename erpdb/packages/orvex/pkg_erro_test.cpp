/*
 * Tests the error-wording functions through SQL against a test database. A duplicate-key insert
 * must fail with ORA-00001, and both functions must reword it. A table of messages then covers
 * application errors wherever they sit in the text, an Oracle code looked up in
 * ORVEX.ERRO_MENSAGEM, and texts that pass through unchanged. MensagemErro uses a prepared
 * statement so it can also check the column alias. MensagemPkg keeps the Variant, so a Null result
 * stays visible.
 */
#include "platform/rtl/Exception.h"
#include "testing/ErpDatabase.h"

#include <gtest/gtest.h>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace erptest;
using db::FieldType;

namespace {

// Binds the text to positional parameter 1.
QString MensagemErro(db::Connection& c, const QString& text) {
    auto st = c.Prepare(QStringLiteral("select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    std::vector<db::BoundParam> params{Param(QStringLiteral("1"), text, FieldType::String)};
    st->Execute(params);
    EXPECT_EQ(st->Column(0).name, QStringLiteral("MENSAGEM"));
    // A missing row yields a marker text, so the comparison fails instead of matching an empty
    // result.
    const QString out = st->Next() ? VarToStr(st->Value(0)) : QStringLiteral("<no row>");
    st->Close();
    return out;
}

// Returns the raw Variant, because MENSAGEM_PKG answers Null when the ERP has no wording of its
// own.
Variant MensagemPkg(db::Connection& c, const QString& text) {
    return Value(c, QStringLiteral("select orvex.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual"),
                 {Param(QStringLiteral("mensagem"), text, FieldType::String)});
}

}  // namespace

TEST(PkgErro, UserWordingOfADatabaseError) {
    ErpDatabase db;
    QString raw;
    try {
        // Company 1 already exists in the fixture, so this insert fails with a unique-key error
        // and its message lands in raw.
        Exec(db.Conn(), QStringLiteral("INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Repetida')"));
    } catch (const Exception& e) {
        raw = e.Message();
    }
    ASSERT_TRUE(raw.contains(QLatin1String("ORA-00001"))) << raw.toStdString();
    const QString expected = QStringLiteral("Registro já cadastrado! Verifique os dados informados.");
    EXPECT_EQ(MensagemErro(db.Conn(), raw), expected);
    EXPECT_EQ(VarToStr(MensagemPkg(db.Conn(), raw)), expected);
}

TEST(PkgErro, MessagesByKind) {
    ErpDatabase db;
    struct Case {
        const char* message;
        const char* mensagemErro;   // what the error form shows
        const char* mensagemPkg;    // "" = none, the caller keeps its text
    } cases[] = {
        // The ERP's own errors carry their wording.
        {"ORA-20001: Nota fiscal já está fechada!\nORA-06512: em \"ORVEX_MAT.PKG_NOTA_ENTRADA\", line 12",
         "Nota fiscal já está fechada!", "Nota fiscal já está fechada!"},
        {"ORA-06512: at line 3 ORA-20100: Fornecedor bloqueado!", "Fornecedor bloqueado!", "Fornecedor bloqueado!"},
        {"ORA-01400: cannot insert NULL into (\"ORVEX_FIS\".\"EMPRESA\".\"RAZAO_SOCIAL\")",
         "Campo obrigatório não informado!", "Campo obrigatório não informado!"},
        // Anything else is shown as it came.
        {"ORA-99999: something new", "ORA-99999: something new", ""},
        {"Access violation at address 00000000", "Access violation at address 00000000", ""},
    };
    // In the second case ORA-06512 comes before ORA-20100, yet the application text still wins: it
    // is returned as soon as it is found, before any code lookup. The ORA-01400 case depends on
    // the fixture having a row for that code in ORVEX.ERRO_MENSAGEM.
    for (const auto& c : cases) {
        const QString m = QString::fromUtf8(c.message);
        EXPECT_EQ(MensagemErro(db.Conn(), m), QString::fromUtf8(c.mensagemErro)) << c.message;
        // The MENSAGEM_PKG text is trimmed before it is compared with the expected wording.
        EXPECT_EQ(VarToStr(MensagemPkg(db.Conn(), m)).trimmed(), QString::fromUtf8(c.mensagemPkg)) << c.message;
    }
}

#pragma once
// A tokenizer for Oracle SQL and PL/SQL text. Strings, quoted names, comments
// (program tags such as "/*PRG #1753*/" included) and parameters are whole
// tokens, so nothing that rewrites or scans SQL ever looks inside a literal.
#include <QString>
#include <QStringList>
#include <vector>

namespace db {

enum class TokenKind {
    Whitespace,
    LineComment,    // -- up to the end of the line
    BlockComment,   // /* ... */
    String,         // '...' with '' inside
    QuotedName,     // "..."
    Word,           // identifier or keyword (letters, digits, _, $, #)
    Number,         // 12, 1.5, .5, 1e3
    Parameter,      // :name or :1 (text holds the colon)
    Symbol,         // operators and punctuation; "::" is one symbol, never a parameter
};

struct Token {
    TokenKind kind;
    QString text;   // exactly as in the source
    int pos;        // offset in the source

    bool Is(TokenKind k) const { return kind == k; }
    bool IsWord(const char* upper) const;           // case-insensitive keyword test
    bool IsSymbol(const char* s) const { return kind == TokenKind::Symbol && text == QLatin1String(s); }
    bool IsTrivia() const {
        return kind == TokenKind::Whitespace || kind == TokenKind::LineComment || kind == TokenKind::BlockComment;
    }
    QString ParamName() const { return kind == TokenKind::Parameter ? text.mid(1) : QString(); }
};

std::vector<Token> Tokenize(const QString& sql);

// Distinct parameter names in order of first use (case-insensitive; the
// first spelling wins). A doubled colon is no parameter.
QStringList ParameterNames(const QString& sql);

}  // namespace db

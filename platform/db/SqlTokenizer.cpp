/*
 * Splits SQL text into a flat token sequence whose texts, joined in order, give back the input
 * exactly, since every branch of the scan starts where the last token ended and moves at least one
 * character. Tokenize checks the current character against the rules in a fixed order, and the
 * first rule that matches decides the kind. ParameterNames runs the tokenizer and collects the
 * parameters.
 */
#include "platform/db/SqlTokenizer.h"

namespace db {

bool Token::IsWord(const char* upper) const {
    // The comparison ignores case, so "select" matches IsWord("SELECT") and a lowercase argument
    // works the same way.
    return kind == TokenKind::Word && text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

namespace {
bool IsWordStart(QChar c) { return c.isLetter() || c == '_'; }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$' || c == '#'; }
}  // namespace

std::vector<Token> Tokenize(const QString& s) {
    std::vector<Token> out;
    const int n = s.size();
    int i = 0;
    // Each token keeps its start offset, so callers can cut the original text between tokens,
    // comments included.
    auto push = [&](TokenKind k, int start, int end) { out.push_back({k, s.mid(start, end - start), start}); };
    while (i < n) {
        const int start = i;
        const QChar c = s[i];
        if (c.isSpace()) {
            while (i < n && s[i].isSpace()) ++i;
            push(TokenKind::Whitespace, start, i);
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n') ++i;
            push(TokenKind::LineComment, start, i);
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            int end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            push(TokenKind::BlockComment, start, i);
        } else if (c == '\'' || c == '"') {
            ++i;
            while (i < n) {
                if (s[i] == c) {
                    // A doubled quote is an escaped quote and does not end the literal: 'it''s' is
                    // one String token. An unterminated literal runs to the end.
                    if (i + 1 < n && s[i + 1] == c) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == '\'' ? TokenKind::String : TokenKind::QuotedName, start, i);
        } else if (c == ':' && i + 1 < n && s[i + 1] == ':') {
            // This is tested before the parameter rule, so "a::b" gives Word, Symbol "::", Word
            // and never a parameter named ":b".
            i += 2;
            push(TokenKind::Symbol, start, i);
        } else if (c == ':' && i + 1 < n && (IsWordChar(s[i + 1]) || s[i + 1] == '"')) {
            ++i;
            if (s[i] == '"') {
                int end = s.indexOf('"', i + 1);
                i = end < 0 ? n : end + 1;
            } else {
                while (i < n && IsWordChar(s[i])) ++i;
            }
            push(TokenKind::Parameter, start, i);
        } else if (IsWordStart(c)) {
            while (i < n && IsWordChar(s[i])) ++i;
            push(TokenKind::Word, start, i);
        } else if (c.isDigit() || (c == '.' && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && s[i].isDigit()) ++i;
            // The fraction is skipped before "..", so "1..5" gives Number "1", Symbol "..", Number
            // "5".
            if (i < n && s[i] == '.' && !(i + 1 < n && s[i + 1] == '.')) {
                ++i;
                while (i < n && s[i].isDigit()) ++i;
            }
            // The exponent is taken only when a digit follows: "1e+5" is one Number, but "1e" is
            // Number "1" followed by Word "e".
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                int j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && s[j].isDigit()) {
                    i = j;
                    while (i < n && s[i].isDigit()) ++i;
                }
            }
            push(TokenKind::Number, start, i);
        } else {
            // Pairs not in this list, and any other character, become one-character Symbols.
            static const char* two[] = {"<>", "!=", "^=", "<=", ">=", "||", ":=", "=>", "..", "**"};
            int len = 1;
            for (const char* t : two) {
                if (i + 1 < n && s[i] == QLatin1Char(t[0]) && s[i + 1] == QLatin1Char(t[1])) { len = 2; break; }
            }
            i += len;
            push(TokenKind::Symbol, start, i);
        }
    }
    return out;
}

QStringList ParameterNames(const QString& sql) {
    QStringList names;
    for (const Token& t : Tokenize(sql)) {
        if (t.kind != TokenKind::Parameter) continue;
        QString name = t.ParamName();
        // A quoted parameter such as :"My Id" is returned as My Id, without its quotes.
        if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2) name = name.mid(1, name.size() - 2);
        bool seen = false;
        // Duplicates are found by a linear scan that ignores case, so ":Id ... :ID" yields only
        // "Id".
        for (const QString& n : names) {
            if (n.compare(name, Qt::CaseInsensitive) == 0) { seen = true; break; }
        }
        if (!seen) names << name;
    }
    return names;
}

}  // namespace db

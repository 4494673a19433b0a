// REGEXP_LIKE / REGEXP_REPLACE / REGEXP_SUBSTR / REGEXP_INSTR / REGEXP_COUNT on PCRE2.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "platform/db/sqlite/functions/OracleCore.h"
#include "platform/rtl/Exception.h"

#include <pcre2.h>
#include <sqlite3.h>

#include <cmath>
#include <memory>

namespace db::sqlite {
using namespace ora;

namespace {

// Owns one compiled pattern together with the option bits it was compiled with; the destructor
// frees the code, so deleting this object, which the auxdata destructor does, releases the
// pattern.
struct Compiled {
    pcre2_code* code = nullptr;
    uint32_t options = 0;
    ~Compiled() { pcre2_code_free(code); }
};

// Empty text counts as NULL as well as a real NULL, so a zero-length string behaves like NULL in
// every function below.
bool IsNull(sqlite3_value* v) {
    int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

QByteArray Bytes(sqlite3_value* v) {
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QByteArray(p, sqlite3_value_bytes(v));
}

// Integers pass through, floats are truncated toward zero (2.9 gives 2, -2.9 gives -2), and
// anything else is parsed as trimmed text; text that does not parse fails with 1722.
qint64 IntArg(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_value_int64(v);
    if (sqlite3_value_type(v) == SQLITE_FLOAT) return qint64(std::trunc(sqlite3_value_double(v)));
    bool ok = false;
    qint64 n = QString::fromUtf8(Bytes(v)).trimmed().toLongLong(&ok);
    if (!ok) Fail(1722, "invalid number");
    return n;
}

// Every pattern is compiled as UTF-8 with Unicode properties; a missing or NULL match parameter
// keeps just those two flags.
uint32_t Options(sqlite3_value* match) {
    uint32_t o = PCRE2_UTF | PCRE2_UCP;
    if (!match || IsNull(match)) return o;
    // Letters apply left to right, so a later 'c' clears an earlier 'i' and "ic" ends
    // case-sensitive; any other byte raises 1760.
    for (char ch : Bytes(match)) {
        switch (ch) {
        case 'i': o |= PCRE2_CASELESS; break;
        case 'c': o &= ~uint32_t(PCRE2_CASELESS); break;
        case 'n': o |= PCRE2_DOTALL; break;
        case 'm': o |= PCRE2_MULTILINE; break;
        case 'x': o |= PCRE2_EXTENDED; break;
        default:
            throw EDatabaseError(QStringLiteral("ORA-01760: illegal argument for function"), 1760);
        }
    }
    return o;
}

// The compiled pattern of argument 1, kept with the statement while the pattern is constant.
pcre2_code* Pattern(sqlite3_context* ctx, sqlite3_value* pattern, uint32_t options) {
    // Slot 1 is the pattern argument, and only the options are compared: SQLite drops this slot
    // whenever the argument's value may change, so a cached entry always belongs to the same
    // pattern text.
    auto* cached = static_cast<Compiled*>(sqlite3_get_auxdata(ctx, 1));
    if (cached && cached->options == options) return cached->code;
    QByteArray p = Bytes(pattern);
    int err = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.constData()), PCRE2_SIZE(p.size()), options, &err, &offset, nullptr);
    if (!code) throw EDatabaseError(QStringLiteral("ORA-12725: unmatched parentheses in regular expression"), 12725);
    auto* c = new Compiled;
    c->code = code;
    c->options = options;
    sqlite3_set_auxdata(ctx, 1, c, [](void* x) { delete static_cast<Compiled*>(x); });
    // set_auxdata may have freed c already when the pattern is not constant.
    auto* kept = static_cast<Compiled*>(sqlite3_get_auxdata(ctx, 1));
    // A null return tells Matcher to compile its own copy, because the cached code was freed along
    // with c.
    if (kept == c) return code;
    // Not kept: compile again for this call only, owned by the caller's guard.
    return nullptr;
}

struct Matcher {
    pcre2_code* code = nullptr;
    // Set only when Pattern returned null; the destructor frees it, while cached code stays owned
    // by SQLite.
    pcre2_code* owned = nullptr;
    pcre2_match_data* md = nullptr;
    QByteArray subject;
    Matcher(sqlite3_context* ctx, sqlite3_value* source, sqlite3_value* pattern, uint32_t options)
        : subject(Bytes(source)) {
        code = Pattern(ctx, pattern, options);
        if (!code) {
            QByteArray p = Bytes(pattern);
            int err = 0;
            PCRE2_SIZE offset = 0;
            owned = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.constData()), PCRE2_SIZE(p.size()), options, &err,
                                  &offset, nullptr);
            if (!owned)
                throw EDatabaseError(QStringLiteral("ORA-12725: unmatched parentheses in regular expression"), 12725);
            code = owned;
        }
        // Match data is sized from the pattern, so the ovector has one pair for the whole match
        // plus one per capture group.
        md = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~Matcher() {
        pcre2_match_data_free(md);
        pcre2_code_free(owned);
    }
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;
    // Finds a match at or after byte offset; false when none.
    bool Find(size_t from) {
        // from equal to the subject size is still tried, so a pattern that matches empty text can
        // match at the very end.
        if (from > size_t(subject.size())) return false;
        int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.constData()), PCRE2_SIZE(subject.size()),
                             from, 0, md, nullptr);
        return rc >= 0;
    }
    // Group 0 is the whole match; offsets are bytes into subject, and an unset group reads as
    // PCRE2_UNSET.
    size_t Start(int group = 0) const { return pcre2_get_ovector_pointer(md)[2 * group]; }
    size_t End(int group = 0) const { return pcre2_get_ovector_pointer(md)[2 * group + 1]; }
    // Counts ovector pairs, that is capture groups plus one, so callers test g < Groups() before
    // reading group g.
    int Groups() const { return int(pcre2_get_ovector_count(md)); }
    // Byte offset of the 1-based character position.
    size_t Offset(qint64 charPos) const {
        // Walks charPos-1 characters by stepping over UTF-8 continuation bytes and stops at the
        // subject end; for "aéb" (é is two bytes) Offset(3) is 3 and Offset(9) is 4.
        size_t i = 0;
        for (qint64 k = 1; k < charPos && i < size_t(subject.size()); ++k) {
            ++i;
            while (i < size_t(subject.size()) && (uchar(subject[qsizetype(i)]) & 0xC0) == 0x80) ++i;
        }
        return i;
    }
    // Decodes the prefix before offset and adds one; for "aéb", offset 3 gives "aé", length 2,
    // position 3.
    qint64 CharPos(size_t offset) const { return QString::fromUtf8(subject.left(qsizetype(offset))).size() + 1; }
    // A non-empty match resumes at its end; an empty one steps past a whole UTF-8 character so the
    // next Find cannot match at the same place forever.
    size_t Next(size_t end, size_t start) const {
        if (end > start) return end;
        size_t i = end + 1;  // an empty match moves on by one character
        while (i < size_t(subject.size()) && (uchar(subject[qsizetype(i)]) & 0xC0) == 0x80) ++i;
        return i;
    }
};

void SetText(sqlite3_context* ctx, const QByteArray& s) {
    // An empty result is returned as NULL, in line with IsNull; SQLITE_TRANSIENT makes SQLite copy
    // the bytes because s is a local buffer.
    if (s.isEmpty()) return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

// Turns the exceptions thrown by Fail, EDatabaseError and PCRE2 setup into SQL errors so none
// unwinds through SQLite's C frames.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void Guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        F(ctx, argc, argv);
    } catch (const Exception& e) {
        QByteArray m = e.Message().toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void Like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
    Matcher m(ctx, argv[0], argv[1], Options(argc > 2 ? argv[2] : nullptr));
    // Returns 1 when the pattern matches anywhere in the source, else 0.
    sqlite3_result_int(ctx, m.Find(0) ? 1 : 0);
}

void Replace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNull(argv[0])) return sqlite3_result_null(ctx);
    // A NULL pattern returns the source unchanged, while a NULL source, position or occurrence
    // returns NULL.
    if (IsNull(argv[1])) return sqlite3_result_value(ctx, argv[0]);
    for (int i = 3; i < argc && i < 5; ++i)
        if (IsNull(argv[i])) return sqlite3_result_null(ctx);
    // A NULL or missing replacement is empty, so matches are deleted; occurrence 0 means replace
    // every match.
    const QByteArray repl = argc > 2 && !IsNull(argv[2]) ? Bytes(argv[2]) : QByteArray();
    const qint64 pos = argc > 3 ? IntArg(argv[3]) : 1;
    const qint64 occ = argc > 4 ? IntArg(argv[4]) : 0;
    if (pos < 1 || occ < 0)
        throw EDatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(pos < 1 ? pos : occ), 1428);
    Matcher m(ctx, argv[0], argv[1], Options(argc > 5 ? argv[5] : nullptr));
    size_t from = m.Offset(pos);
    // Text before the start position is copied unchanged.
    QByteArray out = m.subject.left(qsizetype(from));
    qint64 count = 0;
    while (m.Find(from)) {
        size_t s = m.Start(), e = m.End();
        ++count;
        out += m.subject.mid(qsizetype(from), qsizetype(s - from));
        // Only the selected occurrence, or every one when occ is 0, is rewritten; other matches
        // are copied back as they were.
        if (occ == 0 || count == occ) {
            for (qsizetype i = 0; i < repl.size(); ++i) {
                // \1 to \9 insert that group's text, or nothing when the group is unset or does
                // not exist; a doubled backslash gives one backslash and any other byte is copied
                // as is.
                if (repl[i] == '\\' && i + 1 < repl.size() && repl[i + 1] >= '1' && repl[i + 1] <= '9') {
                    int g = repl[i + 1] - '0';
                    if (g < m.Groups() && m.Start(g) != PCRE2_UNSET)
                        out += m.subject.mid(qsizetype(m.Start(g)), qsizetype(m.End(g) - m.Start(g)));
                    ++i;
                } else if (repl[i] == '\\' && i + 1 < repl.size() && repl[i + 1] == '\\') {
                    out += '\\';
                    ++i;
                } else {
                    out += repl[i];
                }
            }
        } else {
            out += m.subject.mid(qsizetype(s), qsizetype(e - s));
        }
        size_t next = m.Next(e, s);
        // After an empty match the character that Next skipped is copied, so no input is lost:
        // "ab" with pattern x* and replacement - gives "-a-b-".
        if (e == s && s < size_t(m.subject.size())) out += m.subject.mid(qsizetype(s), qsizetype(next - s));
        from = next;
        // Stops after the requested occurrence; the tail is then appended below.
        if (occ != 0 && count == occ) break;
    }
    if (from < size_t(m.subject.size())) out += m.subject.mid(qsizetype(from));
    SetText(ctx, out);
}

// Finds the occ-th match from the character position; false when none.
bool FindOccurrence(Matcher& m, qint64 pos, qint64 occ) {
    size_t from = m.Offset(pos);
    // Advances between occurrences but not after the last one, so the match data still holds the
    // occ-th match for the caller.
    for (qint64 k = 0; k < occ; ++k) {
        if (!m.Find(from)) return false;
        if (k + 1 < occ) from = m.Next(m.End(), m.Start());
    }
    return true;
}

void Substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Index 4 is the match parameter, where NULL only means default options; NULL in any other
    // argument gives NULL.
    for (int i = 0; i < argc; ++i)
        if (i != 4 && IsNull(argv[i])) return sqlite3_result_null(ctx);
    const qint64 pos = argc > 2 ? IntArg(argv[2]) : 1;
    const qint64 occ = argc > 3 ? IntArg(argv[3]) : 1;
    const qint64 sub = argc > 5 ? IntArg(argv[5]) : 0;
    if (pos < 1 || occ < 1 || sub < 0 || sub > 9)
        throw EDatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(pos < 1 ? pos : occ < 1 ? occ : sub), 1428);
    Matcher m(ctx, argv[0], argv[1], Options(argc > 4 ? argv[4] : nullptr));
    if (!FindOccurrence(m, pos, occ)) return sqlite3_result_null(ctx);
    int g = int(sub);
    // A subexpression beyond the pattern's groups, or one that took no part in the match, gives
    // NULL rather than an error.
    if (g >= m.Groups() || m.Start(g) == PCRE2_UNSET) return sqlite3_result_null(ctx);
    SetText(ctx, m.subject.mid(qsizetype(m.Start(g)), qsizetype(m.End(g) - m.Start(g))));
}

void Instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (i != 5 && IsNull(argv[i])) return sqlite3_result_null(ctx);
    const qint64 pos = argc > 2 ? IntArg(argv[2]) : 1;
    const qint64 occ = argc > 3 ? IntArg(argv[3]) : 1;
    const qint64 ret = argc > 4 ? IntArg(argv[4]) : 0;
    const qint64 sub = argc > 6 ? IntArg(argv[6]) : 0;
    if (pos < 1 || occ < 1 || ret < 0 || sub < 0 || sub > 9)
        throw EDatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(pos < 1 ? pos : occ), 1428);
    Matcher m(ctx, argv[0], argv[1], Options(argc > 5 ? argv[5] : nullptr));
    if (!FindOccurrence(m, pos, occ)) return sqlite3_result_int(ctx, 0);
    int g = int(sub);
    if (g >= m.Groups() || m.Start(g) == PCRE2_UNSET) return sqlite3_result_int(ctx, 0);
    // A non-zero return option gives the position just after the match: in "abc" with pattern b, 0
    // returns 2 and 1 returns 3.
    sqlite3_result_int64(ctx, m.CharPos(ret ? m.End(g) : m.Start(g)));
}

void Count(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Only source, pattern and position are checked for NULL; a NULL match parameter keeps the
    // default options.
    if (IsNull(argv[0]) || IsNull(argv[1]) || (argc > 2 && IsNull(argv[2]))) return sqlite3_result_null(ctx);
    const qint64 pos = argc > 2 ? IntArg(argv[2]) : 1;
    if (pos < 1) throw EDatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(pos), 1428);
    Matcher m(ctx, argv[0], argv[1], Options(argc > 3 ? argv[3] : nullptr));
    size_t from = m.Offset(pos);
    qint64 n = 0;
    // Matches are counted without overlap: each search resumes where the last one ended, and empty
    // matches move on one character.
    while (m.Find(from)) {
        ++n;
        from = m.Next(m.End(), m.Start());
    }
    sqlite3_result_int64(ctx, n);
}

}  // namespace

void RegisterOracleRegex(sqlite3* db) {
    // Each arity is registered on its own under the same name; SQLITE_DETERMINISTIC lets SQLite
    // treat a constant pattern argument as constant, which keeps the cached compile in Pattern.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    for (int n : {2, 3}) sqlite3_create_function_v2(db, "REGEXP_LIKE", n, flags, nullptr, Guarded<Like>, nullptr, nullptr, nullptr);
    for (int n = 2; n <= 6; ++n)
        sqlite3_create_function_v2(db, "REGEXP_REPLACE", n, flags, nullptr, Guarded<Replace>, nullptr, nullptr, nullptr);
    for (int n = 2; n <= 6; ++n)
        sqlite3_create_function_v2(db, "REGEXP_SUBSTR", n, flags, nullptr, Guarded<Substr>, nullptr, nullptr, nullptr);
    for (int n = 2; n <= 7; ++n)
        sqlite3_create_function_v2(db, "REGEXP_INSTR", n, flags, nullptr, Guarded<Instr>, nullptr, nullptr, nullptr);
    for (int n = 2; n <= 4; ++n)
        sqlite3_create_function_v2(db, "REGEXP_COUNT", n, flags, nullptr, Guarded<Count>, nullptr, nullptr, nullptr);
}

}  // namespace db::sqlite

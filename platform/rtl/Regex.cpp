/*
 * Wraps PCRE2's 8-bit API behind TRegEx, TMatch and TGroupCollection, which speak in QString
 * terms. Each search converts the input to UTF-8 in a Subject and runs pcre2_match through
 * FindNext. TRegExAccess::Fill then turns the byte offsets into 1-based character indexes. The
 * compiled pattern sits in a shared_ptr<const void> shared by regex copies, matches and group
 * collections. A match keeps a regex copy, the input and a resume point, so NextMatch can
 * continue.
 */
#include "platform/rtl/Regex.h"
#include "platform/rtl/Exception.h"
// Must precede the include, because it selects the 8-bit functions and types used with UTF-8 data.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

const pcre2_code* Code(const std::shared_ptr<const void>& p) {
    return static_cast<const pcre2_code*>(p.get());
}

QString ErrorText(int code) {
    PCRE2_UCHAR buf[256];
    // A negative result means PCRE2 has no text for the code, so the number itself is reported.
    const int n = pcre2_get_error_message(code, buf, sizeof buf);
    return n < 0 ? QStringLiteral("PCRE2 error %1").arg(code)
                 : QString::fromUtf8(reinterpret_cast<const char*>(buf), n);
}

// The input as UTF-8 with the offset tables between bytes and QString characters.
struct Subject {
    QByteArray utf8;
    std::vector<int> toChar; // byte offset -> character offset

    explicit Subject(const QString& s) : utf8(s.toUtf8()) {
        // One entry per byte plus one for the end, so both ends of a match range can be looked up.
        // For "aé😀b" the bytes map to 0, 1,1, 2,2,2,2, 4, and the end maps to 5.
        toChar.assign(size_t(utf8.size()) + 1, 0);
        int ch = 0;
        qsizetype i = 0;
        while (i < utf8.size()) {
            const auto lead = static_cast<unsigned char>(utf8[i]);
            const int len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            for (int k = 0; k < len && i + k < utf8.size(); ++k)
                toChar[size_t(i + k)] = ch;
            ch += len == 4 ? 2 : 1; // four-byte sequences are surrogate pairs in UTF-16
            i += len;
        }
        toChar[size_t(utf8.size())] = ch;
    }
    PCRE2_SPTR data() const { return reinterpret_cast<PCRE2_SPTR>(utf8.constData()); }
    size_t size() const { return size_t(utf8.size()); }
    // The byte after the character that starts at `at`.
    size_t NextChar(size_t at) const {
        // Past the end it returns size() + 1 or more, which FindNext takes as no place left to
        // search.
        if (at >= size()) return at + 1;
        const auto lead = static_cast<unsigned char>(utf8[qsizetype(at)]);
        return at + (lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4);
    }
};

struct MatchData {
    explicit MatchData(const pcre2_code* code) : md(pcre2_match_data_create_from_pattern(code, nullptr)) {}
    ~MatchData() { pcre2_match_data_free(md); }
    MatchData(const MatchData&) = delete;
    MatchData& operator=(const MatchData&) = delete;
    pcre2_match_data* md;
};

// Finds the next match at or after byte `start`; after an empty match the
// search must not return another empty match at the same place.
bool FindNext(const pcre2_code* code, const Subject& subj, size_t start, bool afterEmpty, MatchData& m) {
    // First tries a non-empty match anchored at the same byte, and only then steps one character
    // and searches normally. For "a*" on "baa" this gives an empty match at 0, then "aa", then an
    // empty match at the end, after which the scan stops.
    if (afterEmpty) {
        const int rc = pcre2_match(code, subj.data(), subj.size(), start,
                                   PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED, m.md, nullptr);
        if (rc >= 0) return true;
        if (rc != PCRE2_ERROR_NOMATCH) throw Exception(ErrorText(rc));
        start = subj.NextChar(start);
        if (start > subj.size()) return false;
    }
    const int rc = pcre2_match(code, subj.data(), subj.size(), start, 0, m.md, nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) throw Exception(ErrorText(rc));
    return true;
}

std::shared_ptr<const void> Compile(const QString& pattern, TRegExOptions options) {
    // UTF and UCP are always on, so pattern and subject are read as UTF-8 and classes such as \w
    // follow Unicode properties.
    uint32_t flags = PCRE2_UTF | PCRE2_UCP;
    if (options & roIgnoreCase) flags |= PCRE2_CASELESS;
    if (options & roMultiLine) flags |= PCRE2_MULTILINE;
    if (options & roSingleLine) flags |= PCRE2_DOTALL;
    if (options & roExtended) flags |= PCRE2_EXTENDED;
    if (options & roExplicitCapture) flags |= PCRE2_NO_AUTO_CAPTURE;
    const QByteArray p = pattern.toUtf8();
    int err = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.constData()), size_t(p.size()), flags,
                                     &err, &offset, nullptr);
    // offset is a byte position in the UTF-8 pattern.
    if (!code)
        throw Exception(
            QStringLiteral("Error in regular expression at offset %1: %2").arg(offset).arg(ErrorText(err)));
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE); // an optimisation only; matching works without it
    return std::shared_ptr<const void>(
        code, [](const void* c) { pcre2_code_free(static_cast<pcre2_code*>(const_cast<void*>(c))); });
}

} // namespace

// ------------------------------------------------------------------ groups

const TGroup& TGroupCollection::operator[](int index) const {
    // Any index outside the groups, including negative ones, returns this shared default group
    // instead of throwing.
    static const TGroup empty;
    return index >= 0 && index < int(groups_.size()) ? groups_[size_t(index)] : empty;
}

const TGroup& TGroupCollection::operator[](const QString& name) const {
    const QByteArray n = name.toUtf8();
    // A collection with no compiled pattern, or a name the pattern lacks, throws.
    const int number =
        code_ ? pcre2_substring_number_from_name(Code(code_), reinterpret_cast<PCRE2_SPTR>(n.constData()))
              : -1;
    if (number < 0)
        throw Exception(QStringLiteral("No group named '%1' in the regular expression").arg(name));
    return (*this)[number];
}

// ------------------------------------------------------------------- regex

TRegEx::TRegEx(const QString& pattern, TRegExOptions options)
    : pattern_(pattern), code_(Compile(pattern, options)) {}

struct TRegExAccess {
    // Rebuilds the match from the ovector: group 0 plus one TGroup per capture, with unset groups
    // left default. Index is stored as a 1-based character position, so a match at byte 0 has
    // Index 1.
    static void Fill(TMatch& match, const std::shared_ptr<const void>& code, const Subject& subj,
                     const QString& input, const MatchData& m, const std::shared_ptr<const TRegEx>& owner) {
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m.md);
        const uint32_t pairs = pcre2_get_ovector_count(m.md);
        uint32_t groups = 0;
        pcre2_pattern_info(Code(code), PCRE2_INFO_CAPTURECOUNT, &groups);
        match.Groups.groups_.clear();
        for (uint32_t g = 0; g <= groups; ++g) {
            TGroup grp;
            if (g < pairs && ov[2 * g] != PCRE2_UNSET) {
                // Mapping through toChar makes Length count UTF-16 units, matching QString::mid.
                const int b = subj.toChar[ov[2 * g]], e = subj.toChar[ov[2 * g + 1]];
                grp.Success = true;
                grp.Index = b + 1;
                grp.Length = e - b;
                grp.Value = input.mid(b, e - b);
            }
            match.Groups.groups_.push_back(grp);
        }
        match.Groups.code_ = code;
        const TGroup& whole = match.Groups.groups_[0];
        match.Success = true;
        match.Value = whole.Value;
        match.Index = whole.Index;
        match.Length = whole.Length;
        match.input_ = input;
        // Lets NextMatch resume after this match under the same empty-match rule FindNext applies.
        match.nextStart_ = subj.toChar[ov[1]];
        match.lastEmpty_ = ov[0] == ov[1];
        match.regex_ = owner;
    }
};

TMatch TRegEx::MatchFrom(const QString& input, int start, bool afterEmpty) const {
    TMatch result;
    const Subject subj(input);
    // Character offset back to bytes.
    size_t byteStart = 0;
    // Walks whole characters to the first one at or after character start. A start past the end
    // lands on the end byte.
    while (byteStart < subj.size() && subj.toChar[byteStart] < start)
        byteStart = subj.NextChar(byteStart);
    if (byteStart > subj.size()) return result;
    MatchData m(Code(code_));
    if (FindNext(Code(code_), subj, byteStart, afterEmpty, m))
        TRegExAccess::Fill(result, code_, subj, input, m, std::make_shared<const TRegEx>(*this));
    return result;
}

bool TRegEx::IsMatch(const QString& input) const {
    return Match(input).Success;
}

TMatch TRegEx::Match(const QString& input) const {
    return MatchFrom(input, 0, false);
}

TMatch TMatch::NextMatch() const {
    if (!Success || !regex_) return TMatch();
    return regex_->MatchFrom(input_, nextStart_, lastEmpty_);
}

std::vector<TMatch> TRegEx::Matches(const QString& input) const {
    std::vector<TMatch> out;
    const Subject subj(input);
    MatchData m(Code(code_));
    // One Subject, MatchData and owner copy serve the whole loop, where repeated NextMatch calls
    // rebuild them each time.
    const auto self = std::make_shared<const TRegEx>(*this);
    size_t start = 0;
    bool afterEmpty = false;
    while (start <= subj.size() && FindNext(Code(code_), subj, start, afterEmpty, m)) {
        TMatch match;
        TRegExAccess::Fill(match, code_, subj, input, m, self);
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m.md);
        // start stays in bytes here, taken from the end of the last match.
        start = ov[1];
        afterEmpty = ov[0] == ov[1];
        out.push_back(std::move(match));
    }
    return out;
}

QString TRegEx::Replace(const QString& input, const QString& replacement) const {
    const QByteArray in = input.toUtf8();
    const QByteArray rep = replacement.toUtf8();
    // A group that took no part in the match inserts nothing.
    const uint32_t opts =
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY;
    // A first guess at the size. With OVERFLOW_LENGTH, a buffer that is too small makes PCRE2
    // report the length it needs, so the second attempt fits.
    QByteArray out(in.size() + rep.size() + 64, Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE outLen = size_t(out.size());
        const int rc =
            pcre2_substitute(Code(code_), reinterpret_cast<PCRE2_SPTR>(in.constData()), size_t(in.size()), 0,
                             opts, nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(rep.constData()),
                             size_t(rep.size()), reinterpret_cast<PCRE2_UCHAR*>(out.data()), &outLen);
        if (rc >= 0) return QString::fromUtf8(out.constData(), qsizetype(outLen));
        if (rc != PCRE2_ERROR_NOMEMORY) throw Exception(ErrorText(rc));
        out.resize(qsizetype(outLen)); // the length it needs
    }
    throw Exception(ErrorText(PCRE2_ERROR_NOMEMORY));
}

QString TRegEx::Replace(const QString& input, const TMatchEvaluator& evaluator) const {
    QString out;
    int last = 0;
    for (const TMatch& m : Matches(input)) {
        // Index is 1-based, so Index - 1 is where the match starts. For "a1b22" with \d+ this
        // copies "a", the first result, "b", then the second result.
        out += QStringView(input).mid(last, m.Index - 1 - last);
        out += evaluator(m);
        last = m.Index - 1 + m.Length;
    }
    out += QStringView(input).mid(last);
    return out;
}

QStringList TRegEx::Split(const QString& input) const {
    QStringList out;
    int last = 0;
    for (const TMatch& m : Matches(input)) {
        // The piece after the last match is always added. So no match gives the whole input, and a
        // match at either end gives an empty piece there.
        out << input.mid(last, m.Index - 1 - last);
        last = m.Index - 1 + m.Length;
    }
    out << input.mid(last);
    return out;
}

bool TRegEx::IsMatch(const QString& input, const QString& pattern, TRegExOptions options) {
    // The static forms compile the pattern on every call.
    return TRegEx(pattern, options).IsMatch(input);
}

TMatch TRegEx::Match(const QString& input, const QString& pattern, TRegExOptions options) {
    return TRegEx(pattern, options).Match(input);
}

QString TRegEx::Replace(const QString& input, const QString& pattern, const QString& replacement,
                        TRegExOptions options) {
    return TRegEx(pattern, options).Replace(input, replacement);
}

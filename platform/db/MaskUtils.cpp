/*
 * Turns an edit mask into per-position slots and uses them in both directions. ParseEditMask
 * splits the mask text from its save-literals flag and blank character. Slots expands the mask
 * into one entry per shown position, carrying the letter-case rule in force there. FormatMaskText
 * walks those slots against a stored value to build the shown text, and MaskTextToValue walks them
 * against a shown text to recover what is stored.
 */
#include "platform/db/MaskUtils.h"
#include "platform/rtl/Format.h"

namespace {

// Only these characters take input. Every other unescaped character becomes a literal slot.
bool IsPlaceholder(QChar c) {
    switch (c.unicode()) {
    case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '0': case '9': case '#': return true;
    default: return false;
    }
}

// One position of the mask: a placeholder or a literal, with the case rule in force.
struct Slot {
    bool placeholder;
    QChar ch;      // the mask character, or the literal
    int caseMode;  // 0 none, 1 upper, 2 lower
};

// '!' and the case switches produce no slot, so the slot count equals the length of the shown
// text. For example, ">LLL-0000" gives 8 slots, and the first three carry upper case.
std::vector<Slot> Slots(const QString& mask) {
    std::vector<Slot> out;
    int caseMode = 0;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == '!') continue;
        if (c == '>') {
            // '>' directly followed by '<' turns case conversion off and consumes both characters.
            if (i + 1 < mask.size() && mask[i + 1] == '<') {
                caseMode = 0;
                ++i;
            } else {
                caseMode = 1;
            }
            continue;
        }
        if (c == '<') {
            caseMode = 2;
            continue;
        }
        // A backslash makes the next character literal even if it is a placeholder. A backslash at
        // the very end has nothing after it, so it falls through and becomes a literal itself.
        if (c == '\\' && i + 1 < mask.size()) {
            out.push_back({false, mask[++i], caseMode});
            continue;
        }
        if (IsPlaceholder(c)) {
            out.push_back({true, c, caseMode});
            continue;
        }
        QChar lit = c;
        // ':' and '/' are replaced by the separators in FormatSettings at the time of the call, so
        // the shown text follows the current format settings.
        if (c == ':') lit = FormatSettings().TimeSeparator;
        else if (c == '/') lit = FormatSettings().DateSeparator;
        out.push_back({false, lit, caseMode});
    }
    return out;
}

QChar ApplyCase(QChar c, int mode) { return mode == 1 ? c.toUpper() : (mode == 2 ? c.toLower() : c); }

}  // namespace

TMaskParts ParseEditMask(const QString& editMask) {
    TMaskParts p;
    // the separators are the last two unescaped ';'
    QList<int> seps;
    // An escaped character is skipped, so "\;" never counts as a separator.
    for (int i = 0; i < editMask.size(); ++i) {
        if (editMask[i] == '\\') {
            ++i;
            continue;
        }
        if (editMask[i] == ';') seps << i;
    }
    if (seps.size() >= 2) {
        // For "99-9;0;_" the separators sit at 4 and 6, giving mask "99-9", flag part "0" and
        // blank '_'.
        const int a = seps[seps.size() - 2], b = seps.last();
        p.mask = editMask.left(a);
        // The flag is false only when the part trims to exactly "0"; an empty or any other part
        // leaves literals saved.
        p.saveLiterals = editMask.mid(a + 1, b - a - 1).trimmed() != QLatin1String("0");
        const QString blank = editMask.mid(b + 1);
        if (!blank.isEmpty()) p.blank = blank[0];
    } else if (seps.size() == 1) {
        // With a single separator there is no blank part, so the default '_' stays.
        p.mask = editMask.left(seps[0]);
        p.saveLiterals = editMask.mid(seps[0] + 1).trimmed() != QLatin1String("0");
    } else {
        p.mask = editMask;
    }
    return p;
}

QString FormatMaskText(const QString& editMask, const QString& value) {
    const TMaskParts p = ParseEditMask(editMask);
    if (p.mask.isEmpty()) return value;
    QString out;
    int vi = 0;
    for (const Slot& s : Slots(p.mask)) {
        if (s.placeholder) {
            // When the value runs out, the slot is filled with a space, not with the blank
            // character.
            if (vi < value.size()) out += ApplyCase(value[vi++], s.caseMode);
            else out += QLatin1Char(' ');
        } else {
            out += s.ch;
            // A saved value already holds the literals, so a matching character is skipped to keep
            // later placeholders aligned. For "LLL 0A00;1;_" with "ABC 1D23", the space at
            // position 3 is consumed here. Without saved literals, literal slots consume nothing.
            if (p.saveLiterals && vi < value.size() && value[vi] == s.ch) ++vi;
        }
    }
    return out;
}

QString MaskTextToValue(const QString& editMask, const QString& text) {
    const TMaskParts p = ParseEditMask(editMask);
    if (p.mask.isEmpty()) return text;
    QString out;
    int ti = 0;
    for (const Slot& s : Slots(p.mask)) {
        // One text character is taken per slot, whether placeholder or literal, so the text must
        // line up with the mask positions. The loop stops early when the text is shorter.
        if (ti >= text.size()) break;
        const QChar c = text[ti++];
        if (s.placeholder) {
            // The blank character and spaces are dropped, so unfilled positions vanish from the
            // value.
            if (c != p.blank && c != QLatin1Char(' ')) out += ApplyCase(c, s.caseMode);
        } else if (p.saveLiterals) {
            // The character the text has at this position is copied, not the mask's literal.
            out += c;
        }
    }
    return out.trimmed();
}

/*
 * Converts between QString and bytes in UTF-8, ISO-8859-1 or Windows-1252, and maps an encoding
 * name to its enum value. Windows-1252 decoding widens each byte and looks up 0x80..0x9F in the
 * table. Encoding searches the same table in reverse and writes '?' for any character that neither
 * code page holds.
 */
#include "platform/rtl/Encoding.h"

namespace {
// Windows-1252 0x80..0x9F; the rest of the page is ISO-8859-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char EncodeCp1252(char16_t c) {
    // Below 0x80 and in 0xA0..0xFF, the code point equals the byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return char(0x80 + i);
    return '?';
}
} // namespace

QString DecodeText(const QByteArray& bytes, TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TTextEncoding::Latin1:
        return QString::fromLatin1(bytes);
    case TTextEncoding::Windows1252: {
        // Each byte yields exactly one QChar, so every slot of the uninitialized string is
        // written.
        QString out(bytes.size(), Qt::Uninitialized);
        QChar* p = out.data();
        for (char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            *p++ = QChar(u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : char16_t(u));
        }
        return out;
    }
    }
    // Reached only for a value outside the three enumerators.
    return QString();
}

QByteArray EncodeText(const QString& text, TTextEncoding encoding) {
    if (encoding == TTextEncoding::Utf8) return text.toUtf8();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate pair is one character, so it becomes a single '?'; a lone surrogate falls
        // through and also becomes '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // one character outside both code pages
            out += '?';
        } else if (encoding == TTextEncoding::Latin1) {
            out += c <= 0xFF ? char(c) : '?';
        } else {
            out += EncodeCp1252(c);
        }
    }
    return out;
}

bool EncodingFromName(const QString& name, TTextEncoding& encoding) {
    // Case, surrounding blanks, hyphens and underscores are ignored, so "ISO-8859-1" and
    // "iso_88591" both match.
    QString n = name.trimmed().toLower();
    n.remove('-');
    n.remove('_');
    if (n == QLatin1String("utf8"))
        encoding = TTextEncoding::Utf8;
    else if (n == QLatin1String("windows1252") || n == QLatin1String("cp1252"))
        encoding = TTextEncoding::Windows1252;
    else if (n == QLatin1String("iso88591") || n == QLatin1String("latin1"))
        encoding = TTextEncoding::Latin1;
    else
        return false;
    // On false, encoding is left unchanged.
    return true;
}

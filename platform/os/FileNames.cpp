/*
 * Turns outside strings into single file names and checks that paths stay inside a folder.
 * SafeFileName replaces reserved and control characters, trims blanks and dots, and cuts the name
 * to 255 UTF-8 bytes through cutToBytes. PathIsInside compares both paths after resolved has
 * followed the links of their existing parts, and SafeFilePathIn combines the two.
 */
#include "platform/os/FileNames.h"

#include <QDir>
#include <QFileInfo>

#include "platform/rtl/Exception.h"

namespace os {

namespace {

bool reserved(QChar c) {
    switch (c.unicode()) {
    case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
        return true;
    default:
        // Below 0x20 and 0x7f are the ASCII controls; the category test also catches other Unicode
        // control characters.
        return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control;
    }
}

// The longest prefix of s that fits in maxBytes of UTF-8, not splitting a
// surrogate pair.
QString cutToBytes(const QString& s, qsizetype maxBytes) {
    QString out;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A high surrogate is taken together with the next character, so a pair is kept whole or
        // dropped whole.
        const bool pair = s[i].isHighSurrogate() && i + 1 < s.size();
        const QString piece = pair ? s.mid(i, 2) : QString(s[i]);
        const qsizetype n = piece.toUtf8().size();
        if (bytes + n > maxBytes) break;
        out += piece;
        bytes += n;
        if (pair) ++i;
    }
    return out;
}

// The deepest existing ancestor resolved through links, with the rest appended.
QString resolved(const QString& absolute) {
    QString existing = QDir::cleanPath(absolute);
    QString rest;
    // Climbs until some part exists: base/sub/new/b.pdf with only base/sub present gives existing
    // base/sub and rest /new/b.pdf. A name with no slash stops the loop.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) break;
        rest = existing.mid(slash) + rest;
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    // When canonicalFilePath gives nothing, the cleaned path is used as it is.
    if (canonical.isEmpty()) canonical = existing;
    return QDir::cleanPath(canonical + rest);
}

}  // namespace

QString SafeFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) out += reserved(c) ? QLatin1Char('-') : c;
    // Blanks and dots at either end: no ".", "..", hidden or trailing-dot names.
    qsizetype b = 0, e = out.size();
    while (b < e && (out[b].isSpace() || out[b] == QLatin1Char('.'))) ++b;
    while (e > b && (out[e - 1].isSpace() || out[e - 1] == QLatin1Char('.'))) --e;
    out = out.mid(b, e - b);
    if (out.isEmpty()) return QStringLiteral("-");
    if (out.toUtf8().size() > 255) {
        const int dot = out.lastIndexOf(QLatin1Char('.'));
        // The extension is kept only when the dot is not first and the extension, dot included, is
        // at most 16 characters. For 300 "ç" plus ".pdf" (604 bytes), the stem is cut to 251
        // bytes, which is 125 characters or 250 bytes, giving 254 bytes with ".pdf".
        const QString ext = dot > 0 && out.size() - dot <= 16 ? out.mid(dot) : QString();
        out = cutToBytes(out.left(out.size() - ext.size()), 255 - ext.toUtf8().size()) + ext;
    }
    return out;
}

bool PathIsInside(const QString& path, const QString& folder) {
    if (folder.isEmpty() || path.isEmpty()) return false;
    const QString base = resolved(QDir(folder).absolutePath());
    const QString target = resolved(QDir::isAbsolutePath(path) ? path : base + QLatin1Char('/') + path);
    // The trailing slash keeps a sibling such as "basex" from matching, and the size test excludes
    // the folder itself.
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    return target.startsWith(prefix) && target.size() > prefix.size();
}

QString SafeFilePathIn(const QString& folder, const QString& name) {
    QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = base + QLatin1Char('/') + SafeFileName(name);
    // SafeFileName leaves no separator, but the name may be an existing link leading out of the
    // folder; this check catches that.
    if (!PathIsInside(path, base))
        throw Exception(QStringLiteral("The file name \"%1\" leaves the folder %2.").arg(name, base));
    return path;
}

}  // namespace os

#pragma once
// Text encodings of files and peers: UTF-8, Windows-1252 (what the original
// Windows programs wrote) and ISO-8859-1.
#include <QByteArray>
#include <QString>

enum class TTextEncoding { Utf8, Windows1252, Latin1 };

// Invalid UTF-8 decodes to U+FFFD; the single-byte code pages decode every byte
// (Windows-1252's five unassigned bytes to the control characters of the same number).
QString DecodeText(const QByteArray& bytes, TTextEncoding encoding);
// Characters the code page lacks become '?'.
QByteArray EncodeText(const QString& text, TTextEncoding encoding);
// "UTF-8", "windows-1252"/"cp1252", "ISO-8859-1"/"latin1", any letter case.
bool EncodingFromName(const QString& name, TTextEncoding& encoding);

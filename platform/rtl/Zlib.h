#pragma once
// Compressed streams over zlib: the zlib format (ZCompress), gzip files
// (GZip) and bare deflate data (RawDeflate). Corrupt or truncated input
// raises Exception.
#include <QByteArray>

// level: 0 (store) .. 9 (best); -1 is zlib's default (6).
QByteArray ZCompress(const QByteArray& data, int level = -1);
QByteArray ZDecompress(const QByteArray& data);
QByteArray GZip(const QByteArray& data, int level = -1);
QByteArray GUnzip(const QByteArray& data);
QByteArray RawDeflate(const QByteArray& data, int level = -1);
QByteArray RawInflate(const QByteArray& data);

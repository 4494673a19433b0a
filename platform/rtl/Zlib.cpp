/*
 * Compresses and decompresses byte arrays with zlib, choosing zlib, gzip or raw deflate framing
 * through windowBits. Deflate works in one pass into a buffer sized by deflateBound. Inflate
 * streams into fixed chunks and turns each zlib failure or early end into Exception, ending the
 * stream before it throws.
 */
#include "platform/rtl/Zlib.h"
#include "platform/rtl/Exception.h"
#include <zlib.h>

namespace {

// windowBits: 15 zlib, 15 + 16 gzip, -15 raw deflate.
QByteArray Deflate(const QByteArray& data, int level, int windowBits) {
    z_stream zs{};
    // deflateInit2 rejects an out-of-range level such as 12, and that failure surfaces here.
    if (deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Exception(QStringLiteral("Compression error: invalid level %1").arg(level));
    // deflateBound gives the largest possible output, so a single Z_FINISH call must reach the
    // end; anything short of Z_STREAM_END is treated as an error.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    // This has to be read before deflateEnd releases the stream.
    const qsizetype written = qsizetype(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw Exception(QStringLiteral("Compression error (%1)").arg(rc));
    out.resize(written);
    return out;
}

// With 15 + 16 only gzip framing is accepted, so zlib data is rejected. Bytes after the end of the
// stream are left unread and ignored.
QByteArray Inflate(const QByteArray& data, int windowBits) {
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK)
        throw Exception(QStringLiteral("Decompression error: out of memory"));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        // These codes mean the data cannot be decoded. zlib's own message is used when it set one.
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
            const QString msg = zs.msg ? QString::fromLatin1(zs.msg) : QStringLiteral("invalid data");
            inflateEnd(&zs);
            throw Exception(QStringLiteral("Decompression error: %1").arg(msg));
        }
        out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
        // Z_BUF_ERROR means no progress was possible. Z_OK with all input used but output room
        // left means the stream wants more bytes. Empty input ends here on the first pass.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)) {
            // No more input and the stream has not ended.
            inflateEnd(&zs);
            throw Exception(QStringLiteral("Decompression error: unexpected end of data"));
        }
    }
    inflateEnd(&zs);
    return out;
}

} // namespace

QByteArray ZCompress(const QByteArray& data, int level) {
    return Deflate(data, level, 15);
}
QByteArray ZDecompress(const QByteArray& data) {
    return Inflate(data, 15);
}
QByteArray GZip(const QByteArray& data, int level) {
    return Deflate(data, level, 15 + 16);
}
QByteArray GUnzip(const QByteArray& data) {
    return Inflate(data, 15 + 16);
}
QByteArray RawDeflate(const QByteArray& data, int level) {
    return Deflate(data, level, -15);
}
QByteArray RawInflate(const QByteArray& data) {
    return Inflate(data, -15);
}

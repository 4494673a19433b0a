/*
 * Round-trips data through all three formats, reads fixed streams from other writers, and checks
 * that damaged input of several kinds raises.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Zlib.h"
#include <gtest/gtest.h>

namespace {

// 200000 bytes from a fixed formula, the same on every run, with every value below 251.
QByteArray Sample() {
    QByteArray data;
    for (int i = 0; i < 200000; ++i)
        data += char((i * 7 + i / 13) % 251);
    return data;
}

TEST(Zlib, RoundTripsInEveryFormat) {
    for (const QByteArray& data : {QByteArray(), QByteArray("hello"), Sample()}) {
        EXPECT_EQ(ZDecompress(ZCompress(data)), data);
        EXPECT_EQ(GUnzip(GZip(data, 9)), data);
        EXPECT_EQ(RawInflate(RawDeflate(data, 1)), data);
    }
    EXPECT_TRUE(GZip("x").startsWith("\x1f\x8b"));
    EXPECT_EQ(ZCompress("x").at(0), '\x78');
    // 100000 equal bytes must shrink below 1000, which shows the data is compressed and not
    // stored.
    EXPECT_LT(ZCompress(QByteArray(100000, 'a')).size(), 1000);
}

TEST(Zlib, ReadsStreamsOfOtherWriters) {
    EXPECT_EQ(ZDecompress(QByteArray::fromHex("789ccb48cdc9c90700062c0215")), "hello");
    EXPECT_EQ(GUnzip(QByteArray::fromHex("1f8b0800000000000203cb48cdc9c9070086a6103605000000")), "hello");
    // Fixed byte streams from other writers, each of which must decode to "hello".
    EXPECT_EQ(RawInflate(QByteArray::fromHex("cb48cdc9c90700")), "hello");
}

TEST(Zlib, CorruptOrTruncatedInputRaises) {
    const QByteArray z = ZCompress(Sample());
    QByteArray corrupt = z;
    // Two adjacent bytes in the middle are flipped, and the decoder must notice.
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x55);
    corrupt[corrupt.size() / 2 + 1] = char(corrupt[corrupt.size() / 2 + 1] ^ 0x55);
    EXPECT_THROW(ZDecompress(corrupt), Exception);
    // Dropping the last 10 bytes cuts the stream short.
    EXPECT_THROW(ZDecompress(z.left(z.size() - 10)), Exception);
    EXPECT_THROW(ZDecompress(QByteArray()), Exception);
    EXPECT_THROW(ZDecompress("not compressed at all"), Exception);
    EXPECT_THROW(GUnzip(z), Exception); // zlib data is not gzip
    const QByteArray g = GZip("hello");
    QByteArray badCrc = g;
    // Flips a bit in the first byte of the 8-byte gzip trailer, which holds the checksum of the
    // data.
    badCrc[badCrc.size() - 8] = char(badCrc[badCrc.size() - 8] ^ 1);
    EXPECT_THROW(GUnzip(badCrc), Exception);
    // Level 12 is past the 0..9 range.
    EXPECT_THROW(ZCompress("x", 12), Exception);
}

} // namespace

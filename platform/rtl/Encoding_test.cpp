/*
 * Checks the text encodings: round trips of sample text, '?' for characters a code page lacks,
 * where Latin-1 and Windows-1252 decode the same byte differently, that every byte value survives
 * decoding and re-encoding, and lookup of encodings by name.
 */
#include "platform/rtl/Encoding.h"
#include <gtest/gtest.h>
#include <QStringDecoder>

namespace {

TEST(Encoding, Windows1252) {
    const QString text = QString::fromUtf8("ação € “aspas” – Œ");
    const QByteArray bytes = EncodeText(text, TTextEncoding::Windows1252);
    EXPECT_EQ(bytes, QByteArray("a\xe7\xe3o \x80 \x93"
                                "aspas\x94 \x96 \x8c"));
    EXPECT_EQ(DecodeText(bytes, TTextEncoding::Windows1252), text);
    // Two characters outside the code page, one of them a surrogate pair in UTF-16, give exactly
    // two '?', so replacement happens once per code point and not once per UTF-16 unit.
    EXPECT_EQ(EncodeText(QString::fromUtf8("中😀"), TTextEncoding::Windows1252), "??");
}

TEST(Encoding, Latin1DiffersInTheC1Range) {
    EXPECT_EQ(DecodeText("\x80", TTextEncoding::Latin1), QString(QChar(0x80)));
    EXPECT_EQ(DecodeText("\x80", TTextEncoding::Windows1252), QString(QChar(0x20AC)));
    EXPECT_EQ(EncodeText(QString::fromUtf8("ação €"), TTextEncoding::Latin1), "a\xe7\xe3o ?");
    EXPECT_EQ(DecodeText("a\xe7\xe3o", TTextEncoding::Latin1), QString::fromUtf8("ação"));
}

TEST(Encoding, EveryByteRoundTripsAndAgreesWithIcu) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // All 256 byte values must come back unchanged, Windows-1252's unassigned bytes included, so
    // each byte has to decode to a character that encodes back to that same byte.
    for (TTextEncoding e : {TTextEncoding::Windows1252, TTextEncoding::Latin1})
        EXPECT_EQ(EncodeText(DecodeText(all, e), e), all);
    QStringDecoder icu("windows-1252");
    // Without ICU the decoder is invalid, so the test is skipped instead of failed.
    if (!icu.isValid()) GTEST_SKIP() << "Qt without ICU";
    EXPECT_EQ(DecodeText(all, TTextEncoding::Windows1252), icu(all));
}

TEST(Encoding, Utf8AndNames) {
    const QString text = QString::fromUtf8("ação 😀");
    EXPECT_EQ(DecodeText(EncodeText(text, TTextEncoding::Utf8), TTextEncoding::Utf8), text);
    EXPECT_EQ(DecodeText("a\xff", TTextEncoding::Utf8), QString::fromUtf8("a\uFFFD"));
    TTextEncoding e = TTextEncoding::Utf8;
    EXPECT_TRUE(EncodingFromName("windows-1252", e));
    EXPECT_EQ(e, TTextEncoding::Windows1252);
    EXPECT_TRUE(EncodingFromName("ISO-8859-1", e));
    EXPECT_EQ(e, TTextEncoding::Latin1);
    EXPECT_TRUE(EncodingFromName("utf-8", e));
    EXPECT_EQ(e, TTextEncoding::Utf8);
    // An unknown name returns false; the value left in e afterwards is not checked.
    EXPECT_FALSE(EncodingFromName("ebcdic", e));
}

} // namespace

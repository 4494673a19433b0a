/*
 * Encodes a synthetic gradient and decodes it back, checking the size, the colour error and that
 * lower quality gives a smaller file. It also checks that empty or mismatched input raises
 * Exception.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Jpeg.h"
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TRgbImage Gradient(int w, int h) {
    TRgbImage img;
    img.Width = w;
    img.Height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red rises across each row and green down the columns, from 0 to 255. Dividing by w -
            // 1 needs at least two pixels each way.
            img.Pixels += char(x * 255 / (w - 1));
            img.Pixels += char(y * 255 / (h - 1));
            img.Pixels += char(128);
        }
    return img;
}

TEST(Jpeg, RoundTripKeepsSizeAndColours) {
    const TRgbImage src = Gradient(24, 16);
    const QByteArray file = JpegEncode(src, 95);
    EXPECT_TRUE(file.startsWith("\xff\xd8"));
    EXPECT_TRUE(file.endsWith("\xff\xd9"));
    const TRgbImage back = JpegDecode(file);
    ASSERT_EQ(back.Width, 24);
    ASSERT_EQ(back.Height, 16);
    ASSERT_EQ(back.Pixels.size(), src.Pixels.size());
    int worst = 0;
    for (qsizetype i = 0; i < src.Pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(uchar(src.Pixels[i])) - int(uchar(back.Pixels[i]))));
    // Lossy coding at quality 95 may move each channel by up to 16.
    EXPECT_LE(worst, 16);
    EXPECT_LT(JpegEncode(src, 10).size(), file.size());
}

TEST(Jpeg, BadInputRaises) {
    EXPECT_THROW(JpegDecode(QByteArray()), Exception);
    EXPECT_THROW(JpegDecode("definitely not a jpeg"), Exception);
    TRgbImage wrong = Gradient(4, 4);
    wrong.Pixels.chop(1);
    EXPECT_THROW(JpegEncode(wrong), Exception);
    EXPECT_THROW(JpegEncode(TRgbImage()), Exception);
}

} // namespace

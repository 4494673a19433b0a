#pragma once
// JPEG images read and written with libjpeg, as plain RGB pixels.
#include <QByteArray>

struct TRgbImage {
    int Width = 0;
    int Height = 0;
    QByteArray Pixels; // Width * Height * 3 bytes, R G B, rows top to bottom

    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
};

// Grey-scale files come back as RGB. Throws Exception on data that is not a readable JPEG.
TRgbImage JpegDecode(const QByteArray& jpeg);
// quality 1..100. Throws Exception on an empty image or a pixel buffer of the wrong size.
QByteArray JpegEncode(const TRgbImage& image, int quality = 90);

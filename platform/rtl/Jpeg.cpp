/*
 * Converts between JPEG bytes and packed RGB pixels with libjpeg. Each public function fills a job
 * struct and runs a C-only routine that installs ErrorManager and sets a setjmp point before any
 * libjpeg call. It then copies the result into Qt types and frees the buffer. A failure comes back
 * as false with the library's message in the job, and the public function throws it as an
 * Exception. Buffers live in the job rather than in locals, so they can still be freed after a
 * longjmp.
 */
#include "platform/rtl/Jpeg.h"
#include "platform/rtl/Exception.h"
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the C-only routine below, where no C++ object lives.
struct ErrorManager {
    // Must stay the first member: libjpeg hands back cinfo->err as a pointer to this field, and
    // OnError casts it to the whole struct.
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    // Jumps back to the setjmp in DecodeC or EncodeC, which then returns false with message filled
    // in.
    longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr) {} // warnings are not printed

struct DecodeJob {
    const unsigned char* data;
    unsigned long size;
    unsigned char* pixels; // malloc'd, the caller frees it
    int width;
    int height;
    ErrorManager err;
};

bool DecodeC(DecodeJob* job) {
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&job->err.pub);
    job->err.pub.error_exit = OnError;
    job->err.pub.output_message = OnMessage;
    // Returns nonzero when OnError jumps here. Any pixel buffer already allocated stays in job for
    // JpegDecode to free.
    if (setjmp(job->err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, job->data, job->size);
    jpeg_read_header(&cinfo, TRUE);
    // Requested after the header is read, so grey-scale files also come out as three bytes per
    // pixel.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    job->width = int(cinfo.output_width);
    job->height = int(cinfo.output_height);
    // Rows are packed with no padding, so a 24-pixel row is 72 bytes.
    const size_t stride = size_t(cinfo.output_width) * 3;
    job->pixels = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
    if (!job->pixels) {
        std::strcpy(job->err.message, "Image too large");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = job->pixels + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

struct EncodeJob {
    const unsigned char* pixels;
    int width;
    int height;
    int quality;
    unsigned char* out; // malloc'd by libjpeg, the caller frees it
    unsigned long outSize;
    ErrorManager err;
};

bool EncodeC(EncodeJob* job) {
    jpeg_compress_struct cinfo;
    cinfo.err = jpeg_std_error(&job->err.pub);
    job->err.pub.error_exit = OnError;
    job->err.pub.output_message = OnMessage;
    if (setjmp(job->err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // libjpeg allocates job->out as it writes. JpegEncode frees it whether encoding succeeded or
    // not.
    jpeg_mem_dest(&cinfo, &job->out, &job->outSize);
    cinfo.image_width = JDIMENSION(job->width);
    cinfo.image_height = JDIMENSION(job->height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(job->width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(job->pixels) + stride * cinfo.next_scanline;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

TRgbImage JpegDecode(const QByteArray& jpeg) {
    if (jpeg.isEmpty()) throw Exception(QStringLiteral("JPEG error: empty data"));
    // Value-initialised so pixels starts null and the free on failure does no harm before any
    // allocation.
    DecodeJob job{};
    job.data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    job.size = static_cast<unsigned long>(jpeg.size());
    const bool ok = DecodeC(&job);
    if (!ok) {
        std::free(job.pixels);
        throw Exception(QStringLiteral("JPEG error: %1").arg(QString::fromLatin1(job.err.message)));
    }
    TRgbImage img;
    img.Width = job.width;
    img.Height = job.height;
    img.Pixels = QByteArray(reinterpret_cast<const char*>(job.pixels), qsizetype(job.width) * job.height * 3);
    std::free(job.pixels);
    return img;
}

QByteArray JpegEncode(const TRgbImage& image, int quality) {
    if (image.IsEmpty()) throw Exception(QStringLiteral("JPEG error: empty image"));
    if (image.Pixels.size() != qsizetype(image.Width) * image.Height * 3)
        throw Exception(
            QStringLiteral("JPEG error: pixel data does not match %1x%2").arg(image.Width).arg(image.Height));
    EncodeJob job{};
    job.pixels = reinterpret_cast<const unsigned char*>(image.Pixels.constData());
    job.width = image.Width;
    job.height = image.Height;
    // Clamps into 1..100, so 0 becomes 1 and 150 becomes 100.
    job.quality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
    const bool ok = EncodeC(&job);
    QByteArray out;
    // The bytes are copied out first, so the libjpeg buffer is freed before any throw.
    if (ok) out = QByteArray(reinterpret_cast<const char*>(job.out), qsizetype(job.outSize));
    std::free(job.out);
    if (!ok) throw Exception(QStringLiteral("JPEG error: %1").arg(QString::fromLatin1(job.err.message)));
    return out;
}

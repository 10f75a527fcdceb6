// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpegio.h"

#include "pictures/jpegsettings.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

// Encodes images as JPEG through libjpeg, decodes them again and counts the pixels of one exact
// colour in the result. During decoding a libjpeg fault goes through returnOnError, which stores
// the text and jumps back into decodeInto; that function reports failure with a plain bool and a
// char buffer. The QImage is reached only through the two callbacks decodeLikeProgram hands in, so
// decodeInto itself owns nothing that needs a destructor.
struct ErrorManager
{
    // Must stay the first member: returnOnError casts cinfo->err, which points at pub, back to the
    // whole ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void returnOnError(j_common_ptr cinfo)
{
    auto *manager = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Kept free of C++ objects with destructors, because libjpeg leaves it by longjmp on a fault.
bool decodeInto(const unsigned char *data, unsigned long size, uchar *(*rowFor)(void *, int),
                bool (*prepare)(void *, int, int), void *target, char *message)
{
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = returnOnError;
    errors.message[0] = '\0';
    // Armed before the first libjpeg call that may raise an error. A direct call yields 0; the
    // jump yields 1 and lands here.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    // Has to follow jpeg_read_header, which fills in default decoding parameters, and precede
    // jpeg_start_decompress, which acts on them.
    applyProgramDecodeSettings(cinfo);
    jpeg_start_decompress(&cinfo);
    // The output size is final only after jpeg_start_decompress, so the target is allocated here,
    // not earlier.
    if (!prepare(target, int(cinfo.output_width), int(cinfo.output_height))) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "out of memory");
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rowFor(target, int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

namespace JpegIo {

QByteArray encodeBaseline(const QImage &image, int quality)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and grows it as needed; pointer and size are final after
    // jpeg_finish_compress, and the caller frees it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE caps the quantiser steps at 255, the limit for baseline.
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    // Optimised Huffman tables keep the frame baseline and save a tenth of the bytes.
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar *>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray stream(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return stream;
}

std::optional<QImage> decodeLikeProgram(const QByteArray &stream, QString *message)
{
    QImage image;
    char text[JMSG_LENGTH_MAX] = {};
    const bool ok = decodeInto(
        reinterpret_cast<const unsigned char *>(stream.constData()),
        static_cast<unsigned long>(stream.size()),
        [](void *target, int y) { return static_cast<QImage *>(target)->scanLine(y); },
        [](void *target, int width, int height) {
            auto *out = static_cast<QImage *>(target);
            *out = QImage(width, height, QImage::Format_RGB888);
            return !out->isNull();
        },
        &image, text);
    if (!ok) {
        if (message)
            *message = QString::fromLocal8Bit(text);
        return std::nullopt;
    }
    return image;
}

// Expects packed RGB888 and ignores the alpha of the colour. The row pointer is fetched anew for
// each line because QImage pads lines to four bytes: 359 pixels take 1077 bytes but occupy 1080.
qsizetype countColour(const QImage &rgb888, QRgb colour)
{
    const uchar r = uchar(qRed(colour)), g = uchar(qGreen(colour)), b = uchar(qBlue(colour));
    qsizetype count = 0;
    for (int y = 0; y < rgb888.height(); ++y) {
        const uchar *row = rgb888.constScanLine(y);
        for (int x = 0; x < rgb888.width(); ++x, row += 3) {
            if (row[0] == r && row[1] == g && row[2] == b)
                ++count;
        }
    }
    return count;
}

} // namespace JpegIo

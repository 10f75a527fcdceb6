// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/jpegreference.h"

#include "pictures/jpegsettings.h"

#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace JpegTestSupport {

// A picture with smooth gradients, sharp edges and noise, so that chroma upsampling, the inverse
// DCT and the colour conversion all leave their mark on the decoded pixels.
QImage testPattern(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(24));
            row[3 * x] = uchar((x * 255 / qMax(1, width - 1) + noise) & 0xff);
            row[3 * x + 1] = uchar(((y / 4) % 2 ? 230 : 20) ^ noise);
            row[3 * x + 2] = uchar(((x + y) * 7 + noise) & 0xff);
        }
    }
    return image;
}

// Baseline (sequential, Huffman) with three components unless `components` is 1. Sampling
// factors are those of the luminance component (2, 2 gives 4:2:0).
QByteArray encode(const QImage &rgb888, int quality, int hSampling, int vSampling, int components)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rgb888.width());
    cinfo.image_height = JDIMENSION(rgb888.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (components == 1)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    else {
        cinfo.comp_info[0].h_samp_factor = hSampling;
        cinfo.comp_info[0].v_samp_factor = vSampling;
    }
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar *>(rgb888.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray stream(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return stream;
}

// libjpeg's plain decode with the program's settings, for good streams only (the standard
// error handler would end the test on a bad one).
QImage plainDecode(const QByteArray &stream)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(stream.constData()),
                 static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&cinfo, TRUE);
    applyProgramDecodeSettings(cinfo);
    jpeg_start_decompress(&cinfo);
    QImage image(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

// Offset of the first byte after the start-of-scan header, where the entropy-coded data begin.
qsizetype scanDataOffset(const QByteArray &stream)
{
    const qsizetype sos = stream.indexOf(QByteArray("\xff\xda", 2));
    if (sos < 0)
        return -1;
    const int length = (uchar(stream[sos + 2]) << 8) | uchar(stream[sos + 3]);
    return sos + 2 + length;
}

// The stream with an application or other marker segment inserted right after start-of-image.
QByteArray withSegment(const QByteArray &stream, uchar marker, const QByteArray &payload)
{
    QByteArray segment;
    segment.append(char(0xff));
    segment.append(char(marker));
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8));
    segment.append(char(length & 0xff));
    segment.append(payload);
    QByteArray result = stream;
    result.insert(2, segment);
    return result;
}

} // namespace JpegTestSupport

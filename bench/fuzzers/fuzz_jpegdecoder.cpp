// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the picture decoder: reading the headers, then a full decode, then the
// row-by-row decode a picture control's first paint samples from. Each step may fail with a
// message; none may crash, read or write out of bounds, or hand back a raster other than the size
// the headers gave, and the two decodes must agree on the stream and on its pixels.
#include "pictures/jpegdecoder.h"
#include "pictures/picturerender.h"
#include "pictures/sampling.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Names the broken promise before ending the run, so the finding says what went wrong.
void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define check(condition) ((condition) ? void() : fail(#condition, __LINE__))

// Headers may promise a frame of up to 65535 × 65535; a raster that large only measures the
// machine's memory, so such frames are read but not decoded here.
constexpr qint64 maxPixels = 4096 * 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray stream(reinterpret_cast<const char *>(data), qsizetype(size));
    const Result<JpegDecoder> decoder = JpegDecoder::open(stream);
    if (!decoder) {
        check(!decoder.errorMessage().isEmpty());
        return 0;
    }
    const QSize frame = decoder->size();
    check(frame.width() > 0 && frame.height() > 0);
    if (qint64(frame.width()) * frame.height() > maxPixels)
        return 0;
    const Result<QImage> raster = decoder->decode();
    if (raster) {
        check(raster->size() == frame);
        check(raster->format() == QImage::Format_RGB888);
    } else {
        check(!raster.errorMessage().isEmpty());
    }

    // Stretched into a small control: rows and columns dropped or repeated, as a picture control
    // keeps them.
    const QSize control(37, 23);
    const PlacementOptions stretch{true, false, false};
    const Result<RenderedPicture> rendered = renderPicture(*decoder, control, stretch);
    check(rendered.ok() == raster.ok());
    if (rendered) {
        check(rendered->origin == QPoint(0, 0));
        check(rendered->image == sampleNearest(*raster, control));
    } else {
        check(rendered.errorMessage() == raster.errorMessage());
    }
    return 0;
}

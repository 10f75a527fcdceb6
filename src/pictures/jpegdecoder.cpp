// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/jpegdecoder.h"

#include "pictures/jpegsettings.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <vector>

namespace {

// libjpeg's default handlers print and exit; these jump back into runLibjpeg instead. The
// manager must stay the first member: libjpeg hands back a pointer to it.
struct ErrorTrap
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Set once every row is in: what libjpeg finds after that (a missing end-of-image marker,
    // stray bytes before it) costs no pixels.
    bool rowsComplete;
};

[[noreturn]] void trapError(j_common_ptr cinfo)
{
    auto *trap = reinterpret_cast<ErrorTrap *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, trap->message);
    std::longjmp(trap->jump, 1);
}

// Warnings that mean rows were filled with guesses: a picture that shows them would look
// damaged, so they end the decode like errors do. Other warnings (an unknown JFIF revision, a
// malformed colour profile nobody reads) leave the pixels as stored.
bool losesPixels(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
        return true;
    default:
        return false;
    }
}

void trapMessage(j_common_ptr cinfo, int level)
{
    const auto *trap = reinterpret_cast<const ErrorTrap *>(cinfo->err);
    if (level < 0 && !trap->rowsComplete && losesPixels(cinfo->err->msg_code))
        trapError(cinfo);
}

struct DecodeRequest
{
    const unsigned char *data = nullptr;
    unsigned long size = 0;
    // Both null: read the headers only. With pixels, rows go straight into the raster there;
    // with a sink, each row goes through rowBuffer (one row long) to the sink.
    unsigned char *pixels = nullptr;
    std::ptrdiff_t bytesPerLine = 0;
    JpegDecoder::RowSink sink = nullptr;
    JpegDecoder::NextRow nextRow = nullptr;
    void *sinkContext = nullptr;
    unsigned char *rowBuffer = nullptr;
    // Filled in from the frame header; on a full decode, checked against the output first.
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    bool sizeMismatch = false;
};

// The only frame that setjmp returns into. It holds nothing with a destructor, so the longjmp
// from libjpeg's handlers skips no C++ cleanup; the caller turns the outcome into a Result. A row
// sink has returned before libjpeg runs again, so no jump ever leaves through its frame. The
// decompressor lives in the caller's frame: a local of this one, changed after setjmp, would
// have no defined value once longjmp returns here.
bool runLibjpeg(DecodeRequest *request, ErrorTrap *trap, jpeg_decompress_struct *decompressor)
{
    jpeg_decompress_struct &cinfo = *decompressor;
    cinfo.err = jpeg_std_error(&trap->manager);
    trap->manager.error_exit = trapError;
    trap->manager.emit_message = trapMessage;
    trap->message[0] = '\0';
    trap->rowsComplete = false;
    if (setjmp(trap->jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, request->data, request->size);
    jpeg_read_header(&cinfo, TRUE);

    if (!request->pixels && !request->sink) {
        request->width = cinfo.image_width;
        request->height = cinfo.image_height;
        jpeg_destroy_decompress(&cinfo);
        return true;
    }

    applyProgramDecodeSettings(cinfo);
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != request->width || cinfo.output_height != request->height
        || cinfo.output_components != 3) {
        request->sizeMismatch = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION y = cinfo.output_scanline;
        if (request->nextRow) {
            // Passed-over rows are still decoded, so damage anywhere fails as it does in a
            // whole decode. Never up to the last row: a skip to the end would stop reading the
            // stream there, and a damaged end would pass unnoticed.
            const int next = request->nextRow(request->sinkContext);
            if (next > int(y) && JDIMENSION(next) < cinfo.output_height) {
                jpeg_skip_scanlines(&cinfo, JDIMENSION(next) - y);
                continue;
            }
        }
        JSAMPROW row = request->pixels ? request->pixels + std::ptrdiff_t(y) * request->bytesPerLine
                                       : request->rowBuffer;
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (request->sink)
            request->sink(request->sinkContext, int(y), row);
    }
    trap->rowsComplete = true;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

QString libjpegMessage(const ErrorTrap &trap)
{
    return QString::fromLocal8Bit(trap.message);
}

Error decodeFailure(const DecodeRequest &request, const ErrorTrap &trap)
{
    if (request.sizeMismatch)
        return makeError(QStringLiteral("Рисунок JPEG не даёт 24-битного RGB размером %1 × %2.")
                             .arg(request.width)
                             .arg(request.height));
    return makeError(
        QStringLiteral("Поток JPEG повреждён или оборван (%1).").arg(libjpegMessage(trap)));
}

// A request for the whole stream; a known size is checked against the frame once it is read.
DecodeRequest requestFor(const QByteArray &stream, QSize size = {})
{
    DecodeRequest request;
    request.data = reinterpret_cast<const unsigned char *>(stream.constData());
    request.size = static_cast<unsigned long>(stream.size());
    if (size.isValid()) {
        request.width = JDIMENSION(size.width());
        request.height = JDIMENSION(size.height());
    }
    return request;
}

} // namespace

Result<JpegDecoder> JpegDecoder::open(QByteArray stream)
{
    if (stream.isEmpty())
        return makeError(QStringLiteral("Поток JPEG пуст."));
    DecodeRequest request = requestFor(stream);
    ErrorTrap trap;
    jpeg_decompress_struct decompressor{};
    if (!runLibjpeg(&request, &trap, &decompressor))
        return makeError(
            QStringLiteral("Заголовок JPEG не читается (%1).").arg(libjpegMessage(trap)));
    const QSize size(int(request.width), int(request.height));
    return JpegDecoder(std::move(stream), size);
}

Result<QImage> JpegDecoder::decode() const
{
    QImage raster(m_size, QImage::Format_RGB888);
    if (raster.isNull())
        return makeError(QStringLiteral("Недостаточно памяти для рисунка %1 × %2.")
                             .arg(m_size.width())
                             .arg(m_size.height()));
    DecodeRequest request = requestFor(m_stream, m_size);
    request.pixels = raster.bits();
    request.bytesPerLine = raster.bytesPerLine();
    ErrorTrap trap;
    jpeg_decompress_struct decompressor{};
    if (!runLibjpeg(&request, &trap, &decompressor))
        return decodeFailure(request, trap);
    return raster;
}

Status JpegDecoder::decodeRows(RowSink sink, void *context, NextRow nextRow) const
{
    std::vector<unsigned char> rowBuffer(std::size_t(m_size.width()) * 3);
    DecodeRequest request = requestFor(m_stream, m_size);
    request.sink = sink;
    request.nextRow = nextRow;
    request.sinkContext = context;
    request.rowBuffer = rowBuffer.data();
    ErrorTrap trap;
    jpeg_decompress_struct decompressor{};
    if (!runLibjpeg(&request, &trap, &decompressor))
        return decodeFailure(request, trap);
    return Status::success();
}

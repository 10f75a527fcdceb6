// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// A JPEG stream whose frame size is known from its headers alone; the pixels are decoded only
// when a caller asks for them, so a picture that is never shown costs no decoding. A plain value:
// copies share the stream.
class JpegDecoder final
{
public:
    // Reads the headers up to the first scan; nothing is decoded yet.
    static Result<JpegDecoder> open(QByteArray stream);

    QSize size() const { return m_size; }
    const QByteArray &stream() const { return m_stream; }

    // The whole picture at full size as 24-bit RGB (QImage::Format_RGB888). A stream libjpeg
    // cannot read to its end without losing data (truncated, damaged entropy data) is a failure:
    // a picture is shown either whole or not at all.
    Result<QImage> decode() const;

    // Called with each decoded row in turn, top to bottom: 24-bit RGB, the frame's width, valid
    // only during the call. Plain C data only: it runs between libjpeg's calls, inside the frame
    // libjpeg's error handler jumps back to.
    using RowSink = void (*)(void *context, int y, const unsigned char *row);

    // The row the sink takes next (never one before the last it was given), asked before each
    // row: the rows before it are decoded but passed over, their colours never worked out, and
    // are not handed on. At or past the frame's height the sink takes no more rows, and the
    // rest are decoded and handed on as without it.
    using NextRow = int (*)(void *context);

    // The same complete decode, handing each row to `sink` instead of keeping it, so the full
    // raster never exists; with `nextRow`, only the rows it asks for. Every row of the stream is
    // decoded either way, so it fails where decode() fails; rows handed on before a failure are
    // the caller's to throw away.
    Status decodeRows(RowSink sink, void *context, NextRow nextRow = nullptr) const;

private:
    JpegDecoder(QByteArray stream, QSize size) : m_stream(std::move(stream)), m_size(size) { }

    QByteArray m_stream;
    QSize m_size;
};

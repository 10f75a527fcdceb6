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

private:
    JpegDecoder(QByteArray stream, QSize size) : m_stream(std::move(stream)), m_size(size) { }

    QByteArray m_stream;
    QSize m_size;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "bmpwriter.h"

#include <QtEndian>

namespace {

// Builds complete BMP files in memory. headers() writes the file header and the info header
// through put16 and put32, which give little-endian bytes on any machine; write24 and write4 then
// append the palette, if there is one, and the rows from the bottom of the picture up. The row
// length and palette size given to headers() must match what is appended, since the file size and
// pixel offset come from them.
void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

QByteArray headers(int width, int height, int bitsPerPixel, int paletteEntries, int rowBytes)
{
    // Two headers and four bytes per palette entry: 54 for write24, 54 + 16 * 4 = 118 for write4.
    const quint32 offset = 14 + 40 + quint32(paletteEntries) * 4;
    const quint32 imageBytes = quint32(rowBytes) * quint32(height);
    QByteArray out;
    out.append("BM", 2);
    put32(out, offset + imageBytes);
    put16(out, 0);
    put16(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, quint32(width));
    put32(out, quint32(height)); // positive: rows stored bottom-up
    put16(out, 1);
    put16(out, quint16(bitsPerPixel));
    put32(out, 0); // BI_RGB
    put32(out, imageBytes);
    put32(out, 3780); // 96 dpi in pixels per metre
    put32(out, 3780);
    put32(out, quint32(paletteEntries));
    put32(out, 0);
    return out;
}

} // namespace

namespace BmpWriter {

QByteArray write24(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Rounded up to a multiple of four: width 10 gives 33 / 4 * 4 = 32.
    const int rowBytes = (rgb.width() * 3 + 3) / 4 * 4;
    QByteArray out = headers(rgb.width(), rgb.height(), 24, 0, rowBytes);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const uchar *row = rgb.constScanLine(y);
        QByteArray line(rowBytes, '\0');
        for (int x = 0; x < rgb.width(); ++x) {
            // RGB888 keeps red first, BMP blue first.
            line[3 * x] = char(row[3 * x + 2]);
            line[3 * x + 1] = char(row[3 * x + 1]);
            line[3 * x + 2] = char(row[3 * x]);
        }
        out.append(line);
    }
    return out;
}

QByteArray write4(int width, int height, const QList<QRgb> &palette, const QByteArray &indices)
{
    Q_ASSERT(palette.size() == 16);
    Q_ASSERT(indices.size() == qsizetype(width) * height);
    // Rounded to whole bytes, then to four: width 9 gives 5, then 8.
    const int rowBytes = ((width * 4 + 7) / 8 + 3) / 4 * 4;
    QByteArray out = headers(width, height, 4, 16, rowBytes);
    for (QRgb colour : palette) {
        out.append(char(qBlue(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qRed(colour)));
        out.append('\0');
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray line(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            // The mask keeps an index from spilling into the neighbouring pixel's nibble.
            const uchar index = uchar(indices[qsizetype(y) * width + x]) & 0x0f;
            // The first pixel of a byte sits in its high nibble.
            line[x / 2] = char(uchar(line[x / 2]) | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(line);
    }
    return out;
}

} // namespace BmpWriter

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

// Windows BMP files laid out byte by byte, so their sizes and headers are exactly the ones the
// buttons expect; QImage's writer chooses its own layout.
namespace BmpWriter {

// Uncompressed 24 bits a pixel, no palette, rows bottom-up padded to four bytes.
QByteArray write24(const QImage &image);

// Uncompressed 4 bits a pixel with a 16-entry palette. `indices` holds one palette index per
// pixel, row by row from the top.
QByteArray write4(int width, int height, const QList<QRgb> &palette, const QByteArray &indices);

} // namespace BmpWriter

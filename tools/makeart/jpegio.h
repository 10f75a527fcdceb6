// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

// Baseline JPEG in and out through libjpeg, with the settings the program decodes with.
namespace JpegIo {

// Sequential Huffman-coded stream (SOF0), three components, 4:2:0, no progression.
QByteArray encodeBaseline(const QImage &image, int quality);

// The decode the program does at a picture's first paint. Empty on a damaged stream.
std::optional<QImage> decodeLikeProgram(const QByteArray &stream, QString *message = nullptr);

qsizetype countColour(const QImage &rgb888, QRgb colour);

} // namespace JpegIo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Streams made with libjpeg itself, and libjpeg's own plain decode of them, so the tests compare
// the decoder against the library rather than against themselves.

#include <QByteArray>
#include <QImage>

namespace JpegTestSupport {

// A picture with smooth gradients, sharp edges and noise, so that chroma upsampling, the inverse
// DCT and the colour conversion all leave their mark on the decoded pixels.
QImage testPattern(int width, int height, quint32 seed = 305);

// Baseline (sequential, Huffman) with three components unless `components` is 1. Sampling
// factors are those of the luminance component (2, 2 gives 4:2:0).
QByteArray encode(const QImage &rgb888, int quality = 90, int hSampling = 2, int vSampling = 2,
                  int components = 3);

// libjpeg's plain decode with the program's settings, for good streams only (the standard
// error handler would end the test on a bad one).
QImage plainDecode(const QByteArray &stream);

// Offset of the first byte after the start-of-scan header, where the entropy-coded data begin.
qsizetype scanDataOffset(const QByteArray &stream);

// The stream with an application or other marker segment inserted right after start-of-image.
QByteArray withSegment(const QByteArray &stream, uchar marker, const QByteArray &payload);

} // namespace JpegTestSupport

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "pictures/destrect.h"

#include <QImage>
#include <QPoint>
#include <QSize>

class JpegDecoder;

// What a picture control keeps once its picture has been decoded: the picture already sampled
// into its DestRect and cut to the control, placed at `origin` in the control's coordinates.
// It is sampled row by row as the decoder makes the rows, so the full raster never exists: a
// 3648 × 2736 photo shown at 497 × 393 needs under a megabyte instead of thirty, at its first
// paint as afterwards, and every paint draws the pixels it would have sampled from the full
// raster.
struct RenderedPicture
{
    QImage image; // Format_RGB32; null when DestRect and the control do not overlap
    QPoint origin;
};

// On a screen of `scale` device pixels per layout pixel, the picture is sampled for the device
// pixels (DestRect and the visible part scaled by it, the image carrying the scale as its device
// pixel ratio); `origin` stays in layout pixels.
Result<RenderedPicture> renderPicture(const JpegDecoder &decoder, QSize control,
                                      PlacementOptions options, int scale = 1);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/picturerender.h"

#include "pictures/jpegdecoder.h"
#include "pictures/sampling.h"

#include <algorithm>

namespace {

void sampleRow(void *context, int y, const unsigned char *row)
{
    static_cast<RowSampler *>(context)->addRow(y, row);
}

int nextSampledRow(void *context)
{
    return static_cast<const RowSampler *>(context)->nextSourceRow();
}

} // namespace

Result<RenderedPicture> renderPicture(const JpegDecoder &decoder, QSize control,
                                      PlacementOptions options, int scale)
{
    scale = std::max(scale, 1);
    const QRect dest = DestRect(decoder.size(), control, options);
    const QRect visible = dest & QRect(QPoint(0, 0), control);
    RenderedPicture rendered;
    rendered.origin = visible.topLeft();
    const QRect part = visible.translated(-dest.topLeft());
    RowSampler sampler(decoder.size(), QImage::Format_RGB888, dest.size() * scale,
                       QRect(part.topLeft() * scale, part.size() * scale));
    if (!visible.isEmpty() && !sampler.isValid())
        return makeError(QStringLiteral("Недостаточно памяти для рисунка %1 × %2.")
                             .arg(visible.width() * scale)
                             .arg(visible.height() * scale));
    // Decoded in full even when nothing of it will show: the picture is decoded completely at
    // its first paint whatever its placement, and a damaged stream fails the same way. What was
    // sampled before a failure is dropped with the sampler, so nothing of it is ever drawn.
    // Rows no target row takes are decoded but never turned into colours.
    const Status decoded = decoder.decodeRows(sampleRow, &sampler, nextSampledRow);
    if (!decoded)
        return decoded.error();
    if (!visible.isEmpty()) {
        rendered.image = sampler.takeImage();
        rendered.image.setDevicePixelRatio(scale);
    }
    return rendered;
}

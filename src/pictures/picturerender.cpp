#include "pictures/picturerender.h"

#include "pictures/jpegdecoder.h"
#include "pictures/sampling.h"

Result<RenderedPicture> renderPicture(const JpegDecoder &decoder, QSize control,
                                      PlacementOptions options)
{
    const QRect dest = DestRect(decoder.size(), control, options);
    const QRect visible = dest & QRect(QPoint(0, 0), control);
    // Decoded in full even when nothing of it will show: the picture is decoded completely at
    // its first paint whatever its placement, and a damaged stream fails the same way.
    Result<QImage> raster = decoder.decode();
    if (!raster)
        return raster.error();
    RenderedPicture rendered;
    rendered.origin = visible.topLeft();
    if (!visible.isEmpty()) {
        rendered.image = sampleNearest(*raster, dest.size(), visible.translated(-dest.topLeft()));
        if (rendered.image.isNull())
            return makeError(QStringLiteral("Недостаточно памяти для рисунка %1 × %2.")
                                 .arg(visible.width())
                                 .arg(visible.height()));
    }
    return rendered;
}

#include "pictures/picturerender.h"

#include "pictures/jpegdecoder.h"
#include "pictures/sampling.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Once a full raster is gone its pages should go back to the system, or dropping it saves
// nothing: after the first large raster is freed, glibc raises its mmap threshold and serves the
// next rasters from the heap, where freed blocks below live ones stay resident.
void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

Result<RenderedPicture> renderPicture(const JpegDecoder &decoder, QSize control,
                                      PlacementOptions options)
{
    const QRect dest = DestRect(decoder.size(), control, options);
    const QRect visible = dest & QRect(QPoint(0, 0), control);
    RenderedPicture rendered;
    rendered.origin = visible.topLeft();
    {
        // Decoded in full even when nothing of it will show: the picture is decoded completely
        // at its first paint whatever its placement, and a damaged stream fails the same way.
        Result<QImage> raster = decoder.decode();
        if (!raster)
            return raster.error();
        if (!visible.isEmpty()) {
            rendered.image
                = sampleNearest(*raster, dest.size(), visible.translated(-dest.topLeft()));
            if (rendered.image.isNull())
                return makeError(QStringLiteral("Недостаточно памяти для рисунка %1 × %2.")
                                     .arg(visible.width())
                                     .arg(visible.height()));
        }
    }
    returnFreedMemory();
    return rendered;
}

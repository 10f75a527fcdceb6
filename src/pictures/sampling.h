#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// The source scaled to `target` by nearest-neighbour sampling: target column x takes source
// column x × sw / tw (rounded down), rows alike, so whole rows and columns are dropped or
// repeated and no colour is ever mixed. Only the part `visible` (in target coordinates, clipped
// to the target) is made, which is all a clipped control ever paints. The result is
// Format_RGB32; an empty source or an empty part gives a null image.
QImage sampleNearest(const QImage &source, QSize target, QRect visible);
QImage sampleNearest(const QImage &source, QSize target);

// The source column (or row) that target column `x` of `targetLength` takes.
inline int nearestSource(int x, int sourceLength, int targetLength)
{
    return int(qint64(x) * sourceLength / targetLength);
}

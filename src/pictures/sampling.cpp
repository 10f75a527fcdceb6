#include "pictures/sampling.h"

#include <vector>

namespace {

// Reads one pixel of a row without converting the whole raster first: a second full-size copy
// of a 3648 × 2736 picture would double the peak memory of its first paint.
QRgb pixelAt(const uchar *row, int x, QImage::Format format)
{
    if (format == QImage::Format_RGB888) {
        const uchar *p = row + 3 * x;
        return qRgb(p[0], p[1], p[2]);
    }
    return reinterpret_cast<const QRgb *>(row)[x] | 0xff000000u;
}

} // namespace

QImage sampleNearest(const QImage &source, QSize target)
{
    return sampleNearest(source, target, QRect(QPoint(0, 0), target));
}

QImage sampleNearest(const QImage &source, QSize target, QRect visible)
{
    const QRect part = visible & QRect(QPoint(0, 0), target);
    if (source.isNull() || part.isEmpty())
        return {};
    const bool direct = source.format() == QImage::Format_RGB888
        || source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32;
    const QImage rgb = direct ? source : source.convertToFormat(QImage::Format_RGB32);
    QImage sampled(part.size(), QImage::Format_RGB32);
    if (sampled.isNull())
        return {};

    std::vector<int> columns(std::size_t(part.width()));
    for (int x = 0; x < part.width(); ++x)
        columns[std::size_t(x)] = nearestSource(part.left() + x, rgb.width(), target.width());
    for (int y = 0; y < part.height(); ++y) {
        const int sy = nearestSource(part.top() + y, rgb.height(), target.height());
        const uchar *in = rgb.constScanLine(sy);
        auto *out = reinterpret_cast<QRgb *>(sampled.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            out[x] = pixelAt(in, columns[std::size_t(x)], rgb.format());
    }
    return sampled;
}

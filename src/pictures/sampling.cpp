// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/sampling.h"

#include <cstring>

namespace {

// Reads one pixel of a row without converting the whole raster first: a second full-size copy
// of a 3648 × 2736 picture would double the peak memory of its first paint.
QRgb pixelAt(const uchar *row, int x, QImage::Format format)
{
    // Three bytes a pixel in the order red, green, blue: pixel 5 starts at byte 15.
    if (format == QImage::Format_RGB888) {
        const uchar *p = row + 3 * x;
        return qRgb(p[0], p[1], p[2]);
    }
    // The other two formats hold one QRgb a pixel; alpha is overwritten with opaque, not blended.
    return reinterpret_cast<const QRgb *>(row)[x] | 0xff000000u;
}

bool readsDirectly(QImage::Format format)
{
    return format == QImage::Format_RGB888 || format == QImage::Format_RGB32
        || format == QImage::Format_ARGB32;
}

} // namespace

RowSampler::RowSampler(QSize source, QImage::Format rowFormat, QSize target, QRect visible)
    : m_source(source), m_format(rowFormat), m_target(target),
      m_part(visible & QRect(QPoint(0, 0), target))
{
    // Leaving m_sampled null marks the sampler as having nothing to make, which the other methods
    // test. An empty target also ends here, before nearestSource could divide by its zero length.
    if (source.isEmpty() || m_part.isEmpty() || !readsDirectly(rowFormat))
        return;
    m_sampled = QImage(m_part.size(), QImage::Format_RGB32);
    if (m_sampled.isNull())
        return;
    // The column choice is the same for every row, so it is worked out once: 10 source columns
    // into 4 give 0, 2, 5 and 7.
    m_columns.resize(std::size_t(m_part.width()));
    for (int x = 0; x < m_part.width(); ++x)
        m_columns[std::size_t(x)]
            = nearestSource(m_part.left() + x, m_source.width(), m_target.width());
}

void RowSampler::addRow(int y, const uchar *row)
{
    if (m_sampled.isNull())
        return;
    const uchar *sampledRow = nullptr;
    // One source row can fill several target rows: enlarging 2 rows to 4, row 0 fills targets 0
    // and 1, row 1 fills 2 and 3. When shrinking, a row that comes before the one awaited fills
    // none.
    while (m_nextRow < m_part.height()
           && nearestSource(m_part.top() + m_nextRow, m_source.height(), m_target.height()) <= y) {
        auto *out = reinterpret_cast<QRgb *>(m_sampled.scanLine(m_nextRow));
        // A source row taken by several target rows is resampled once and then copied.
        if (sampledRow) {
            std::memcpy(out, sampledRow, std::size_t(m_part.width()) * sizeof(QRgb));
        } else {
            for (int x = 0; x < m_part.width(); ++x)
                out[x] = pixelAt(row, m_columns[std::size_t(x)], m_format);
            sampledRow = reinterpret_cast<const uchar *>(out);
        }
        ++m_nextRow;
    }
}

int RowSampler::nextSourceRow() const
{
    // The source's height lies past its last row, so a decoder asking for the next row hands on no
    // more.
    if (m_sampled.isNull() || isComplete())
        return m_source.height();
    return nearestSource(m_part.top() + m_nextRow, m_source.height(), m_target.height());
}

QImage sampleNearest(const QImage &source, QSize target)
{
    return sampleNearest(source, target, QRect(QPoint(0, 0), target));
}

QImage sampleNearest(const QImage &source, QSize target, QRect visible)
{
    if (source.isNull())
        return {};
    // Formats pixelAt cannot read are converted whole first; the others share the source's pixels.
    const QImage rgb
        = readsDirectly(source.format()) ? source : source.convertToFormat(QImage::Format_RGB32);
    RowSampler sampler(rgb.size(), rgb.format(), target, visible);
    if (!sampler.isValid())
        return {};
    // Stops once the visible part is filled, so source rows below it are never visited.
    for (int y = 0; y < rgb.height() && !sampler.isComplete(); ++y)
        sampler.addRow(y, rgb.constScanLine(y));
    return sampler.takeImage();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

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

// The same sampling fed one source row at a time, top to bottom, as a decoder makes them: each
// row a target row takes is resampled across at once and the rest are passed over, so the
// source never has to exist whole.
class RowSampler final
{
    Q_DISABLE_COPY_MOVE(RowSampler)

public:
    // Rows come in `rowFormat`: Format_RGB888, Format_RGB32 or Format_ARGB32.
    RowSampler(QSize source, QImage::Format rowFormat, QSize target, QRect visible);

    // False when there is nothing to make (empty source or part) or no memory for the result.
    bool isValid() const { return !m_sampled.isNull(); }

    // Source row `y`, `source.width()` pixels; rows arrive in order, each at most once.
    void addRow(int y, const uchar *row);
    // Whether every target row has had its source row.
    bool isComplete() const { return m_nextRow >= m_part.height(); }
    // The source row the next target row takes: rows before it are not needed. The source's
    // height once nothing more is (complete, or nothing to make).
    int nextSourceRow() const;
    // The sampled part; the sampler is left empty.
    QImage takeImage() { return std::move(m_sampled); }

private:
    QSize m_source;
    QImage::Format m_format;
    QSize m_target;
    QRect m_part;
    std::vector<int> m_columns;
    QImage m_sampled;
    // The next target row (in the part) still waiting for its source row.
    int m_nextRow = 0;
};

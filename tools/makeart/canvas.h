// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QSize>

// Drawing helpers shared by the scenes. Every scene draws in its own logical units and is scaled
// to the picture's pixel size, so one drawing serves a thumbnail and a camera-sized photo alike.
namespace Canvas {

// A picture of the given size with a painter whose coordinates run over `logical`.
class Sheet final
{
public:
    Sheet(QSize pixels, QSizeF logical, QColor fill = Qt::white);
    Q_DISABLE_COPY_MOVE(Sheet)

    QPainter &painter() { return m_painter; }
    QImage finish();
    qreal pixelsPerUnit() const { return m_scale; }

private:
    QImage m_image;
    QPainter m_painter;
    qreal m_scale = 1;
};

// A stable pseudo-random value in [0, 1) for a position and seed; the generator must give the
// same pixels on every run.
double hash01(quint32 x, quint32 y, quint32 seed);

// Film-like grain: each pixel's brightness moves by up to `amplitude` levels.
void addGrain(QImage &image, int amplitude, quint32 seed);

// Darkens the corners a little, as a lens does.
void addVignette(QImage &image, double strength);

// A soft round light or shadow: `colour` at the centre fading to nothing at `radius`.
void softSpot(QPainter &p, QPointF centre, qreal radius, QColor colour);

QColor mix(QColor a, QColor b, double t);

} // namespace Canvas

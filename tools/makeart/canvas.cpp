// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"

#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace Canvas {

// Pairs an image with a painter that works in logical units, and supplies the finishing passes and
// small colour helpers that scenes use. Drawing goes through the painter first; finish() ends it
// and hands the image over, and addVignette and addGrain then rework the raw rows. Both passes
// read a row as QRgb, so they need a 32-bit image such as the RGB32 one created here.
Sheet::Sheet(QSize pixels, QSizeF logical, QColor fill) : m_image(pixels, QImage::Format_RGB32)
{
    m_image.fill(fill);
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal sx = pixels.width() / logical.width();
    const qreal sy = pixels.height() / logical.height();
    // Both axes scale on their own, so this keeps the smaller factor: 2048 x 768 pixels for 1024 x
    // 768 units gives 1, not 2.
    m_scale = std::min(sx, sy);
    m_painter.scale(sx, sy);
}

QImage Sheet::finish()
{
    m_painter.end();
    return m_image;
}

static quint32 mixBits(quint32 h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

double hash01(quint32 x, quint32 y, quint32 seed)
{
    const quint32 h = mixBits(x * 0x9e3779b1U ^ mixBits(y + 0x632be5abU * seed) ^ seed);
    // Keeping 24 of the 32 bits and dividing by 2^24 puts the largest result just below 1.
    return (h >> 8) / double(1U << 24);
}

void addGrain(QImage &image, int amplitude, quint32 seed)
{
    if (amplitude <= 0)
        return;
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d
                = int(std::lround((hash01(quint32(x), quint32(y), seed) * 2 - 1) * amplitude));
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                          std::clamp(qBlue(c) + d, 0, 255));
        }
    }
}

void addVignette(QImage &image, double strength)
{
    const double cx = image.width() / 2.0, cy = image.height() / 2.0;
    const double reach = std::hypot(cx, cy);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double d = std::hypot(x - cx, y - cy) / reach;
            // The cube keeps the middle nearly untouched: with strength 0.22 the factor is 0.97
            // halfway out and 0.78 in the corner.
            const double f = 1.0 - strength * d * d * d;
            const QRgb c = row[x];
            row[x] = qRgb(int(qRed(c) * f), int(qGreen(c) * f), int(qBlue(c) * f));
        }
    }
}

void softSpot(QPainter &p, QPointF centre, qreal radius, QColor colour)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0, colour);
    // Only alpha drops to zero, so the fade keeps its hue.
    QColor edge = colour;
    edge.setAlpha(0);
    g.setColorAt(1, edge);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

QColor mix(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace Canvas

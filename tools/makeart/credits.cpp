// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"
#include "scenes.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace Scenes {

namespace {

// A spotlight's beam from a point above the picture, fading along its length.
void beam(QPainter &p, QPointF source, qreal angle, qreal spread, qreal length, QColor colour)
{
    // Angles are in degrees with y pointing down the picture, so 0 points right, 90 straight down,
    // and values above 90 lean to the left.
    const auto dir = [](qreal deg) {
        const qreal a = deg * M_PI / 180;
        return QPointF(std::cos(a), std::sin(a));
    };
    QPainterPath cone;
    cone.moveTo(source);
    cone.lineTo(source + dir(angle - spread) * length);
    cone.lineTo(source + dir(angle + spread) * length);
    cone.closeSubpath();
    // The gradient's radius equals the beam's length, so the colour fades out just as the cone
    // ends. The far edge is a straight chord, nearest the source at length * cos(spread): for a
    // spread of 9 that is 98.8% of the length, where hardly any alpha is left to show an edge.
    QRadialGradient g(source, length);
    g.setColorAt(0, colour);
    QColor end = colour;
    end.setAlpha(0);
    g.setColorAt(1, end);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(cone);
}

// Paints the halo first, then a core whose radius is half of size, so size is the core's diameter.
// Above 2.2 a thin cross reaching 2.5 * size each way is added at half the alpha.
void star(QPainter &p, QPointF at, qreal size, int alpha)
{
    Canvas::softSpot(p, at, size * 3, QColor(200, 220, 255, alpha / 3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 250, alpha));
    p.drawEllipse(at, size * 0.5, size * 0.5);
    if (size > 2.2) {
        p.setPen(QPen(QColor(255, 255, 240, alpha / 2), 0.8));
        p.drawLine(at - QPointF(size * 2.5, 0), at + QPointF(size * 2.5, 0));
        p.drawLine(at - QPointF(0, size * 2.5), at + QPointF(0, size * 2.5));
    }
}

// A strip of film running along a curve, with sprocket holes and dim frames.
void filmStrip(QPainter &p, const QPainterPath &spine, qreal width, quint32 seed)
{
    const qreal length = spine.length();
    // Rounding down makes a frame at least 1.1 widths long. A spine shorter than that gives zero
    // frames, so the loop is skipped and the divisions by frames are never reached.
    const int frames = int(length / (width * 1.1));
    for (int i = 0; i < frames; ++i) {
        // Percent along a Bezier curve does not grow evenly with distance, so the middle of each
        // frame is found by length and then converted. Using i / frames directly would bunch the
        // frames up where the curve is slow.
        const qreal t = spine.percentAtLength((i + 0.5) * length / frames);
        const QPointF at = spine.pointAtPercent(t);
        // angleAtPercent counts counterclockwise while the painter rotates clockwise, hence the
        // minus sign.
        const qreal angle = -spine.angleAtPercent(t);
        p.save();
        p.translate(at);
        p.rotate(angle);
        // The extra 0.6 makes neighbouring pieces overlap slightly, which hides hairline seams
        // between the rotated rectangles.
        const qreal w = length / frames + 0.6;
        QLinearGradient g(0, -width / 2, 0, width / 2);
        g.setColorAt(0, QColor(34, 30, 30));
        g.setColorAt(0.5, QColor(54, 48, 46));
        g.setColorAt(1, QColor(30, 26, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(-w / 2, -width / 2, w, width));
        // The frame's picture, a faint coloured glow.
        const double h = Canvas::hash01(quint32(i), 2, seed);
        QLinearGradient f(0, -width * 0.3, 0, width * 0.3);
        f.setColorAt(0, QColor::fromHsv(int(200 + 60 * h) % 360, 90, 120));
        f.setColorAt(1, QColor::fromHsv(int(30 + 40 * h), 110, 90));
        p.setBrush(f);
        p.drawRoundedRect(QRectF(-w * 0.4, -width * 0.3, w * 0.8, width * 0.6), 3, 3);
        p.setBrush(QColor(255, 255, 255, 22));
        p.drawRect(QRectF(-w * 0.4, -width * 0.3, w * 0.8, width * 0.12));
        p.setBrush(QColor(214, 206, 190));
        for (int k = 0; k < 3; ++k) {
            // Holes are centred at 1/6, 1/2 and 5/6 of the piece, so the spacing of a third
            // carries on across the joint to the next frame. The 3 taken off is half of a hole's
            // width.
            const qreal x = -w / 2 + w * (k + 0.5) / 3 - 3;
            p.drawRoundedRect(QRectF(x, -width / 2 + 3, 6, 5), 1.5, 1.5);
            p.drawRoundedRect(QRectF(x, width / 2 - 8, 6, 5), 1.5, 1.5);
        }
        p.restore();
    }
}

void reel(QPainter &p, QPointF c, qreal r)
{
    QRadialGradient g(c + QPointF(-r * 0.3, -r * 0.3), r * 1.4);
    g.setColorAt(0, QColor(150, 156, 170));
    g.setColorAt(1, QColor(50, 54, 66));
    p.setPen(QPen(QColor(30, 32, 40), 2));
    p.setBrush(g);
    // Disc and holes share one path because the default odd-even rule leaves an ellipse inside the
    // disc unfilled. The six holes sit 0.55 r apart and are 0.4 r across, so they do not overlap;
    // an overlap would be filled in again.
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    for (int i = 0; i < 6; ++i) {
        const qreal a = i * M_PI / 3;
        disc.addEllipse(c + QPointF(std::cos(a), std::sin(a)) * r * 0.55, r * 0.2, r * 0.2);
    }
    disc.addEllipse(c, r * 0.08, r * 0.08);
    p.drawPath(disc);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 206, 220, 90), 1.5));
    p.drawEllipse(c, r * 0.85, r * 0.85);
}

} // namespace

// Paints from back to front: sky, stars, beams, film, reel. Coordinates are fixed in a 700 by 343
// frame, whatever size is asked for.
QImage creditsBackground(QSize size)
{
    Canvas::Sheet sheet(size, QSizeF(700, 343));
    QPainter &p = sheet.painter();
    QRadialGradient back(QPointF(470, 220), 520);
    back.setColorAt(0, QColor(34, 32, 70));
    back.setColorAt(0.6, QColor(18, 18, 40));
    back.setColorAt(1, QColor(10, 10, 20));
    p.fillRect(QRectF(0, 0, 700, 343), back);

    for (int i = 0; i < 160; ++i) {
        const double hx = Canvas::hash01(quint32(i), 1, 41);
        const double hy = Canvas::hash01(quint32(i), 2, 41);
        const double hs = Canvas::hash01(quint32(i), 3, 41);
        // Squaring hs keeps most stars small: 0.5 gives a size of 1.45 and an alpha of 165, while
        // 1 would give 3.4 and 240. The cross in star() needs hs above about 0.73.
        star(p, QPointF(hx * 700, hy * 343), 0.8 + 2.6 * hs * hs, 90 + int(150 * hs));
    }

    beam(p, QPointF(700, -20), 132, 9, 560, QColor(255, 236, 190, 70));
    beam(p, QPointF(40, -30), 62, 7, 480, QColor(200, 214, 255, 55));
    beam(p, QPointF(380, -40), 95, 5, 420, QColor(255, 250, 230, 40));
    Canvas::softSpot(p, QPointF(520, 250), 200, QColor(90, 70, 150, 60));

    QPainterPath spine;
    // The spine starts and ends outside the 0 to 700 range, so the cut ends of the strip stay out
    // of sight.
    spine.moveTo(-30, 150);
    spine.cubicTo(180, 70, 420, 140, 730, 30);
    filmStrip(p, spine, 44, 5);
    QPainterPath lower;
    lower.moveTo(-20, 330);
    lower.cubicTo(80, 300, 180, 330, 290, 360);
    filmStrip(p, lower, 34, 9);
    reel(p, QPointF(70, 250), 48);

    QImage image = sheet.finish();
    // Vignette and grain work on the finished image, so they cover the layers alike instead of
    // being painted over.
    Canvas::addVignette(image, 0.35);
    Canvas::addGrain(image, 3, 40);
    return image;
}

} // namespace Scenes

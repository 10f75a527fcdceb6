// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"
#include "scenes.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace Glyphs {

namespace {

// The values are positions in palette(), so the two must keep the same order. The char type lets
// them be stored straight into the index bytes.
enum Index : char {
    Black = 0,
    Maroon = 1,
    Green = 2,
    Olive = 3,
    Navy = 4,
    Purple = 5,
    Teal = 6,
    Silver = 7,
    Grey = 8,
    Red = 9,
    Lime = 10,
    Yellow = 11,
    Blue = 12,
    Fuchsia = 13,
    Aqua = 14,
    White = 15
};

// A figure drawn without smoothing on an olive square, read back as palette indices.
using Figure = void (*)(QPainter &);

// Paints the figure in true colour, then looks each pixel up in the palette. Figures may use
// palette colours only, since indexOf gives -1 for anything else, and should avoid olive, which
// sideBySide takes as background.
QByteArray drawIndexed(int size, int height, Figure figure)
{
    QImage image(size, height, QImage::Format_RGB32);
    image.fill(palette().at(Olive));
    {
        QPainter p(&image);
        // Smoothing would blend edge pixels into colours that have no palette entry.
        p.setRenderHint(QPainter::Antialiasing, false);
        figure(p);
    }
    QByteArray indices(qsizetype(size) * height, Olive);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb c = image.pixel(x, y);
            // Palette entries made by qRgb have an alpha of 0xff, and indexOf compares the whole
            // value, so the pixel must carry the same alpha.
            indices[qsizetype(y) * size + x] = char(palette().indexOf(c | 0xff000000));
        }
    }
    return indices;
}

// The normal image and beside it the disabled one: the figure in grey with a white edge below
// and to the right, the way disabled glyphs are embossed.
KindGlyph sideBySide(int size, int height, Figure figure)
{
    const QByteArray normal = drawIndexed(size, height, figure);
    KindGlyph glyph;
    glyph.width = 2 * size;
    glyph.height = height;
    glyph.indices = QByteArray(qsizetype(glyph.width) * height, Olive);
    // Coordinates outside the image count as background. The shifted lookup below needs this, as
    // it asks for x - 1 and y - 1 and so reaches -1 in the first row and column.
    const auto inFigure = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < size && y < height
            && normal[qsizetype(y) * size + x] != Olive;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < size; ++x) {
            const qsizetype row = qsizetype(y) * glyph.width;
            glyph.indices[row + x] = normal[qsizetype(y) * size + x];
            char disabled = Olive;
            // Grey is tested first, so the white edge never covers the figure. A single figure
            // pixel at (4, 4) gives grey there and white at (5, 5); an edge that would fall past
            // the right or bottom side is dropped.
            if (inFigure(x, y))
                disabled = Grey;
            else if (inFigure(x - 1, y - 1))
                disabled = White;
            // The disabled half begins size columns in: with a size of 18, its first column is 18
            // in a row of 36.
            glyph.indices[row + size + x] = disabled;
        }
    }
    return glyph;
}

void tickPath(QPainter &p, QPoint start, QPoint bottom, QPoint end)
{
    const QPoint points[] = {start, bottom, end};
    p.setPen(QPen(QColor(palette().at(Green)), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolyline(points, 3);
    // The highlight is the same line one pixel higher, which keeps it on the upper part of the
    // 3-pixel stroke drawn before it.
    p.setPen(QPen(QColor(palette().at(Lime)), 1));
    const QPoint light[] = {start + QPoint(0, -1), bottom + QPoint(0, -1), end + QPoint(0, -1)};
    p.drawPolyline(light, 3);
}

void doubleTick(QPainter &p)
{
    tickPath(p, {2, 9}, {5, 12}, {10, 5});
    tickPath(p, {7, 11}, {10, 14}, {15, 4});
}

// Draws a 130-degree arc counterclockwise from startDegrees and puts the given head on it. The
// caller must place the head where the arc ends, as it is not worked out from the angle.
void arcArrow(QPainter &p, int startDegrees, QPolygon head)
{
    p.setPen(QPen(QColor(palette().at(Green)), 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree, hence the factor of 16.
    p.drawArc(QRect(3, 3, 12, 12), startDegrees * 16, 130 * 16);
    p.setPen(QPen(QColor(palette().at(Green)), 1));
    p.setBrush(QColor(palette().at(Green)));
    p.drawPolygon(head);
}

// The arcs start half a turn apart and run from 30 to 160 and from 210 to 340 degrees, leaving two
// gaps of 50. The first head points down at the left end, the second up at the right end.
void circleArrows(QPainter &p)
{
    arcArrow(p, 30, QPolygon({QPoint(1, 7), QPoint(7, 7), QPoint(4, 11)}));
    arcArrow(p, 210, QPolygon({QPoint(11, 10), QPoint(17, 10), QPoint(14, 6)}));
}

void cross(QPainter &p)
{
    p.setPen(QPen(QColor(palette().at(Maroon)), 4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(4, 4, 14, 14);
    p.drawLine(14, 4, 4, 14);
    // The narrower red goes over both maroon bars, leaving a dark border along their sides.
    // Finishing one bar in both colours before the other would run maroon across the red centre.
    p.setPen(QPen(QColor(palette().at(Red)), 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(4, 4, 14, 14);
    p.drawLine(14, 4, 4, 14);
}

} // namespace

// The list is built on the first call and shared afterwards, so the returned reference stays valid
// between calls.
const QList<QRgb> &palette()
{
    static const QList<QRgb> colours = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return colours;
}

KindGlyph all()
{
    return sideBySide(18, 19, doubleTick);
}

KindGlyph retry()
{
    return sideBySide(18, 18, circleArrows);
}

KindGlyph abort()
{
    return sideBySide(18, 18, cross);
}

// Unlike the indexed glyphs, this one is smoothed and kept in full colour, with its edges blended
// into the paper colour.
QImage back()
{
    const QColor paper(238, 243, 250);
    QImage image(43, 45, QImage::Format_RGB32);
    image.fill(paper);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath arrow;
        // The arrow is symmetrical about y = 22.5, half of the image's height of 45.
        arrow.moveTo(4, 22.5);
        arrow.lineTo(21, 7);
        arrow.lineTo(21, 16);
        arrow.lineTo(36, 16);
        arrow.quadTo(40, 16, 40, 20);
        arrow.lineTo(40, 25);
        arrow.quadTo(40, 29, 36, 29);
        arrow.lineTo(21, 29);
        arrow.lineTo(21, 38);
        arrow.closeSubpath();
        QLinearGradient fill(0, 7, 0, 38);
        fill.setColorAt(0, QColor(92, 156, 226));
        fill.setColorAt(1, QColor(22, 72, 150));
        p.setPen(QPen(QColor(14, 46, 104), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(fill);
        p.drawPath(arrow);
        QPainterPath shine;
        // The shine stays within the arrow's upper half, ending at 21.5, and its low alpha lets
        // the blue gradient show through.
        shine.moveTo(9, 21.5);
        shine.lineTo(19.5, 11.5);
        shine.lineTo(19.5, 18);
        shine.lineTo(36, 18);
        shine.quadTo(38, 18, 38, 20.5);
        shine.lineTo(20, 21.5);
        shine.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 80));
        p.drawPath(shine);
    }
    // The corners carry the transparent colour exactly; the figure never reaches them.
    for (const QPoint corner : {QPoint(0, 0), QPoint(42, 0), QPoint(0, 44), QPoint(42, 44)})
        image.setPixel(corner, paper.rgb());
    return image;
}

} // namespace Glyphs

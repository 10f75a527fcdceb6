// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"
#include "scenes.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace Scenes {

namespace {

using Canvas::mix;

// Paints a head-and-shoulders portrait from a table of looks. portrait sets up a sheet 600 units
// wide, paints the backdrop in those units, then moves the origin to the face's centre, so the
// remaining painters share one set of head coordinates. They rely on their order: back hair, body,
// ears, face, front hair and glasses each cover part of what came before. Personal traits come
// from Look, and the hair outlines behind and in front of the head have to agree. Pen and brush
// carry over from one painter to the next, so each sets its own.
enum class Hair { SidePart, Bun, LongStraight, Bob, Wavy, Pixie };
enum class Collar { ShirtUnderSweater, JacketAndTie, JacketAndBlouse, RoundNeck, PointedBlouse };

// Everything that tells one sitter from another. The figure is drawn in head units: the face is
// about 190 wide, its centre at the origin, the chin at y 125.
struct Look
{
    // lookOf fills these members by position, so a new one belongs at the end, or every row there
    // must change with it.
    Hair hair;
    QColor hairColour;
    QColor skin;
    QColor eyes;
    QColor lips;
    Collar collar;
    QColor clothing;
    QColor shirt;
    QColor accent; // tie, scarf or brooch
    QColor backTop;
    QColor backBottom;
    // Besides lashes and earrings this narrows the shoulders, thins the brows, widens the jacket
    // opening and keeps the full lip colour.
    bool woman = true;
    bool glasses = false;
    double centreX = 0.5; // of the picture's width
    double centreY = 0.40; // of its height
    double scale = 1.25; // head units to logical units (600 across)
    // Passed to Canvas::hash01 for the backdrop lights and the hair strands, so that two sitters
    // do not share a layout.
    quint32 seed = 1;
    double jaw = 1.0; // width of the lower face
    bool teeth = false; // a smile that shows them
};

Look lookOf(Sitter who)
{
    switch (who) {
    case Sitter::Curator:
        return {Hair::Bun,
                QColor(74, 48, 34),
                QColor(238, 200, 172),
                QColor(92, 64, 40),
                QColor(176, 78, 86),
                Collar::JacketAndBlouse,
                QColor(128, 36, 52),
                QColor(246, 242, 236),
                QColor(214, 170, 80),
                QColor(64, 128, 132),
                QColor(26, 62, 70),
                true,
                true,
                0.52,
                0.40,
                1.22,
                3,
                0.96,
                false};
    case Sitter::Rostislan:
        return {Hair::SidePart,
                QColor(98, 66, 40),
                QColor(232, 190, 156),
                QColor(70, 104, 140),
                QColor(178, 104, 92),
                Collar::JacketAndTie,
                QColor(40, 54, 92),
                QColor(214, 230, 246),
                QColor(150, 40, 46),
                QColor(244, 178, 112),
                QColor(176, 86, 60),
                false,
                false,
                0.53,
                0.39,
                1.28,
                4,
                1.07,
                false};
    case Sitter::Velina:
        return {Hair::LongStraight,
                QColor(34, 28, 30),
                QColor(240, 206, 180),
                QColor(60, 44, 30),
                QColor(196, 84, 96),
                Collar::RoundNeck,
                QColor(214, 160, 48),
                QColor(240, 228, 200),
                QColor(120, 60, 40),
                QColor(196, 180, 226),
                QColor(96, 78, 140),
                true,
                false,
                0.5,
                0.34,
                1.2,
                5,
                0.92,
                false};
    case Sitter::Umila:
        return {Hair::Bob,
                QColor(222, 184, 116),
                QColor(246, 214, 190),
                QColor(72, 120, 150),
                QColor(214, 104, 110),
                Collar::PointedBlouse,
                QColor(62, 140, 96),
                QColor(250, 250, 246),
                QColor(230, 230, 220),
                QColor(150, 200, 226),
                QColor(52, 98, 150),
                true,
                false,
                0.42,
                0.36,
                1.12,
                6,
                0.95,
                true};
    case Sitter::Ladiya:
        return {Hair::Wavy,
                QColor(150, 64, 34),
                QColor(244, 208, 184),
                QColor(84, 122, 70),
                QColor(200, 92, 92),
                Collar::ShirtUnderSweater,
                QColor(90, 70, 140),
                QColor(248, 244, 236),
                QColor(240, 200, 80),
                QColor(182, 222, 176),
                QColor(60, 120, 96),
                true,
                false,
                0.52,
                0.42,
                1.2,
                7,
                0.97,
                true};
    case Sitter::Supervisor:
        return {Hair::Pixie,
                QColor(150, 128, 112),
                QColor(236, 196, 168),
                QColor(86, 96, 110),
                QColor(170, 80, 90),
                Collar::JacketAndBlouse,
                QColor(36, 60, 84),
                QColor(236, 236, 240),
                QColor(180, 150, 200),
                QColor(236, 214, 180),
                QColor(150, 104, 76),
                true,
                true,
                0.5,
                0.37,
                1.22,
                8,
                1.0,
                false};
    }
    // Reached only for a value outside the enumerators. The call ends after one step, because the
    // curator has a case above.
    return lookOf(Sitter::Curator);
}

QPainterPath facePath(double jaw)
{
    // Widens or narrows only points below y 0, so the skull stays the same for every sitter. With
    // jaw 1.07 the point (32, 118) moves to (34.24, 118), while (96, -22) stays.
    const auto j = [jaw](qreal x, qreal y) { return QPointF(x * (y > 0 ? jaw : 1.0), y); };
    QPainterPath p;
    p.moveTo(0, -138);
    p.cubicTo(j(58, -138), j(96, -98), j(96, -22));
    p.cubicTo(j(96, 40), j(72, 94), j(32, 118));
    p.cubicTo(j(16, 128), j(-16, 128), j(-32, 118));
    p.cubicTo(j(-72, 94), j(-96, 40), j(-96, -22));
    p.cubicTo(j(-96, -98), j(-58, -138), j(0, -138));
    return p;
}

QPainterPath ellipsePath(QPointF c, qreal rx, qreal ry)
{
    QPainterPath p;
    p.addEllipse(c, rx, ry);
    return p;
}

QPainterPath box(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath p;
    p.addRect(QRectF(x, y, w, h));
    return p;
}

// A bob falls straight to the chin and is cut level there.
QPainterPath bobOutline()
{
    // The ellipse ends at y 110 and the rounded box at y 120, so the box gives the level cut. Both
    // hair painters call this, which keeps their outlines equal.
    QPainterPath rect;
    rect.addRoundedRect(QRectF(-132, -40, 264, 160), 50, 50);
    return ellipsePath({0, -30}, 130, 140).united(rect);
}

// A closed outline through the points, smoothed with quadratic curves between midpoints.
QPainterPath smoothClosed(const QList<QPointF> &pts)
{
    QPainterPath p;
    const qsizetype n = pts.size();
    // The index wraps by modulo, so the list must hold at least one point.
    const auto mid = [&](qsizetype i) { return (pts[i % n] + pts[(i + 1) % n]) / 2; };
    // The points are control points: the curve touches the midpoints between them and stays inside
    // sharp corners. It starts at mid(0), and the last step, with i equal to n, bends around point
    // 0 and ends at mid(n), which is mid(0) again, so no seam is left.
    p.moveTo(mid(0));
    for (qsizetype i = 1; i <= n; ++i)
        p.quadTo(pts[i % n], mid(i));
    p.closeSubpath();
    return p;
}

QBrush hairBrush(const Look &look, qreal top, qreal bottom)
{
    // Runs slightly from left to right as well as down, with the light end at the upper left.
    // Callers give a y range that suits their shape, because beyond it the gradient only continues
    // its end colour.
    QLinearGradient g(-60, top, 60, bottom);
    g.setColorAt(0, look.hairColour.lighter(135));
    g.setColorAt(0.45, look.hairColour);
    g.setColorAt(1, look.hairColour.darker(150));
    return g;
}

// Fine lighter and darker strokes that follow the hair's flow.
void strands(QPainter &p, const Look &look, const QPainterPath &clip, QPointF from, qreal spread,
             qreal length, qreal bend, int count)
{
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        // Runs from 0 to 1 across the spread; a single strand takes the middle, which also avoids
        // dividing by zero.
        const double t = count > 1 ? double(i) / (count - 1) : 0.5;
        const double h = Canvas::hash01(quint32(i), 7, look.seed);
        const qreal x0 = from.x() + (t - 0.5) * spread;
        QPainterPath s;
        s.moveTo(x0, from.y());
        // Strands fan out from the middle one, which hangs nearly straight. With bend 200 the
        // outermost, t = 1, ends 260 to the right of its start, give or take 6 from the hash.
        s.cubicTo(x0 + bend * (t - 0.5) * 1.4, from.y() + length * 0.35,
                  x0 + bend * (t - 0.5) * 2.2, from.y() + length * 0.7,
                  x0 + bend * (t - 0.5) * 2.6 + (h - 0.5) * 12, from.y() + length);
        // Every third strand is dark and a little stronger; of 22 strands that makes 8 dark and 14
        // light.
        QColor c = (i % 3 == 0) ? look.hairColour.darker(140) : look.hairColour.lighter(150);
        c.setAlpha(i % 3 == 0 ? 90 : 60);
        p.setPen(QPen(c, 1.6 + h * 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(s);
    }
    p.restore();
}

void background(QPainter &p, const Look &look, qreal height)
{
    // Works in sheet units, because portrait calls this before it moves the origin.
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, look.backTop);
    g.setColorAt(1, look.backBottom);
    p.fillRect(QRectF(0, 0, 600, height), g);
    // Out-of-focus lights, as behind a sitter in a studio.
    for (int i = 0; i < 14; ++i) {
        // The second argument separates the three values of one light; the same number for each
        // would tie position and size together.
        const double hx = Canvas::hash01(quint32(i), 1, look.seed);
        const double hy = Canvas::hash01(quint32(i), 2, look.seed);
        const double hr = Canvas::hash01(quint32(i), 3, look.seed);
        QColor c = mix(look.backTop, Qt::white, 0.35 + 0.3 * hr);
        c.setAlpha(30 + int(40 * hr));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // hr drives size, tint and opacity together, so a larger light is also paler and denser:
        // from 0 to 1 it gives radius 20 to 80 and alpha 30 to 70.
        const qreal r = 20 + 60 * hr;
        p.drawEllipse(QPointF(hx * 600, hy * height * 0.8), r, r);
    }
    QColor halo = mix(look.backTop, Qt::white, 0.5);
    halo.setAlpha(150);
    // Placed from the same centre fractions as the figure, 40 up and to the left. With centre 0.53
    // and 0.39 on a sheet 800 high it lies at (278, 272), behind a face at (318, 312).
    Canvas::softSpot(p, QPointF(600 * look.centreX - 40, height * look.centreY - 40), 330, halo);
}

void backHair(QPainter &p, const Look &look)
{
    p.setPen(Qt::NoPen);
    switch (look.hair) {
    case Hair::Bun: {
        p.setBrush(hairBrush(look, -230, -80));
        p.drawEllipse(QPointF(18, -150), 62, 56);
        QColor band = look.accent;
        p.setBrush(band);
        p.drawRoundedRect(QRectF(-30, -112, 90, 14), 7, 7);
        break;
    }
    case Hair::LongStraight: {
        // The same twelve points stand in frontHair and have to change together, or the part
        // behind the head would no longer line up with the front.
        const QList<QPointF> pts
            = {{0, -165}, {92, -150}, {124, -60},  {128, 80},  {140, 250},  {60, 290},
               {0, 230},  {-60, 290}, {-140, 250}, {-128, 80}, {-124, -60}, {-92, -150}};
        p.setBrush(hairBrush(look, -160, 280));
        p.drawPath(smoothClosed(pts));
        break;
    }
    case Hair::Bob: {
        p.setBrush(hairBrush(look, -160, 120));
        p.drawPath(bobOutline());
        break;
    }
    case Hair::Wavy: {
        QList<QPointF> pts;
        for (int i = 0; i < 40; ++i) {
            const double a = 2 * M_PI * i / 40;
            const qreal rx = 132, ry = 150;
            qreal x = rx * std::sin(a), y = -40 - ry * std::cos(a);
            // Below y -20 the oval is drawn out into long hair and its sides are rippled by up to
            // 6 percent. The lowest point, i = 20, moves from y 110 to 227, while y -20 itself
            // would stay, so there is no step in height there. frontHair repeats this calculation
            // and has to match.
            if (y > -20) {
                y = -20 + (y + 20) * 1.9;
                x *= 1.0 + 0.06 * std::sin(i * 2.1);
            }
            pts << QPointF(x, y);
        }
        p.setBrush(hairBrush(look, -180, 240));
        p.drawPath(smoothClosed(pts));
        break;
    }
    // Short cuts have nothing behind the head.
    case Hair::SidePart:
    case Hair::Pixie:
        break;
    }
}

void body(QPainter &p, const Look &look)
{
    // The shadow the figure throws on the backdrop.
    Canvas::softSpot(p, QPointF(60, 420), 330, QColor(0, 0, 0, 70));

    const qreal shoulder = look.woman ? 205 : 232;
    QPainterPath torso;
    // The torso runs down to y 700, past the bottom of the picture. In the tallest format, 170 x
    // 255, the sheet is 900 high and about 465 head units lie below the origin.
    torso.moveTo(-50, 170);
    torso.cubicTo(-90, 205, -shoulder + 30, 212, -shoulder, 250);
    torso.cubicTo(-shoulder - 40, 290, -shoulder - 50, 420, -shoulder - 60, 700);
    torso.lineTo(shoulder + 60, 700);
    torso.cubicTo(shoulder + 50, 420, shoulder + 40, 290, shoulder, 250);
    torso.cubicTo(shoulder - 30, 212, 90, 205, 50, 170);
    torso.closeSubpath();

    // Neck, shaded under the chin.
    QPainterPath neck;
    // Starts at y 60, hidden by the face that is painted later, and ends at 210 under the
    // clothing, so neither end shows.
    neck.moveTo(-40, 60);
    neck.lineTo(40, 60);
    neck.cubicTo(42, 140, 50, 180, 62, 210);
    neck.lineTo(-62, 210);
    neck.cubicTo(-50, 180, -42, 140, -40, 60);
    QLinearGradient ng(0, 90, 0, 210);
    ng.setColorAt(0, look.skin.darker(135));
    ng.setColorAt(0.45, look.skin.darker(112));
    ng.setColorAt(1, look.skin.darker(104));
    p.setPen(Qt::NoPen);
    p.setBrush(ng);
    p.drawPath(neck);

    QLinearGradient cg(-shoulder, 200, shoulder, 520);
    cg.setColorAt(0, look.clothing.lighter(125));
    cg.setColorAt(0.55, look.clothing);
    cg.setColorAt(1, look.clothing.darker(150));

    switch (look.collar) {
    case Collar::JacketAndTie:
    case Collar::JacketAndBlouse: {
        p.setBrush(cg);
        p.drawPath(torso);
        // The opening of the jacket shows the shirt.
        QPainterPath opening;
        opening.moveTo(-62, 180);
        opening.lineTo(62, 180);
        // These foot points are the same as the lapels' below, 30 or 14 from the middle, so the
        // lapels meet the opening's edge there.
        opening.lineTo(look.woman ? 30 : 14, 420);
        opening.lineTo(look.woman ? -30 : -14, 420);
        opening.closeSubpath();
        QLinearGradient sg(0, 180, 0, 420);
        sg.setColorAt(0, look.shirt);
        sg.setColorAt(1, look.shirt.darker(115));
        p.setBrush(sg);
        p.drawPath(opening);
        if (look.collar == Collar::JacketAndTie) {
            QPainterPath tie;
            tie.moveTo(-14, 214);
            tie.lineTo(14, 214);
            tie.lineTo(24, 380);
            tie.lineTo(0, 420);
            tie.lineTo(-24, 380);
            tie.closeSubpath();
            QLinearGradient tg(-20, 214, 20, 420);
            tg.setColorAt(0, look.accent.lighter(130));
            tg.setColorAt(1, look.accent.darker(130));
            p.setBrush(tg);
            p.drawPath(tie);
            p.setPen(QPen(look.accent.lighter(160), 4));
            for (int i = 0; i < 5; ++i)
                p.drawLine(QPointF(-18, 250 + 34 * i), QPointF(18, 232 + 34 * i));
            p.setPen(Qt::NoPen);
            p.setBrush(look.accent.darker(115));
            // The knot covers the top edge of the tie, 196 to 220 over 214, and so comes after it.
            p.drawRoundedRect(QRectF(-16, 196, 32, 24), 6, 6);
        } else {
            // A brooch on the lapel.
            p.setBrush(look.accent);
            p.drawEllipse(QPointF(-110, 300), 11, 11);
            p.setBrush(look.accent.lighter(150));
            p.drawEllipse(QPointF(-113, 297), 4, 4);
        }
        // Shirt collar points.
        p.setBrush(look.shirt.lighter(104));
        p.setPen(QPen(look.shirt.darker(125), 2));
        QPainterPath lp, rp;
        lp.moveTo(-48, 168);
        lp.lineTo(-6, 214);
        lp.lineTo(-44, 250);
        lp.lineTo(-70, 196);
        lp.closeSubpath();
        rp.moveTo(48, 168);
        rp.lineTo(6, 214);
        rp.lineTo(44, 250);
        rp.lineTo(70, 196);
        rp.closeSubpath();
        p.drawPath(lp);
        p.drawPath(rp);
        // Lapels.
        QLinearGradient lg(-150, 200, 0, 420);
        lg.setColorAt(0, look.clothing.lighter(115));
        lg.setColorAt(1, look.clothing.darker(125));
        p.setBrush(lg);
        p.setPen(QPen(look.clothing.darker(170), 2.5));
        // Mirrors the lapel by flipping the sign of x. Lapels come after shirt, tie and collar
        // points, whose outer parts they cover.
        for (int side : {-1, 1}) {
            QPainterPath lapel;
            lapel.moveTo(side * 64, 182);
            lapel.lineTo(side * (look.woman ? 30 : 14), 420);
            lapel.lineTo(side * 70, 330);
            lapel.lineTo(side * 132, 272);
            lapel.lineTo(side * 100, 236);
            lapel.lineTo(side * 116, 214);
            lapel.closeSubpath();
            p.drawPath(lapel);
        }
        // Buttons.
        p.setPen(Qt::NoPen);
        p.setBrush(look.clothing.darker(180));
        p.drawEllipse(QPointF(look.woman ? -18 : 2, 470), 8, 8);
        break;
    }
    case Collar::RoundNeck: {
        p.setBrush(cg);
        p.drawPath(torso);
        // Knit ribs on the sweater.
        p.save();
        // The clip must be undone before the neckband, which reaches above the torso.
        p.setClipPath(torso);
        QColor rib = look.clothing.darker(118);
        rib.setAlpha(70);
        p.setPen(QPen(rib, 3));
        for (qreal x = -320; x <= 320; x += 16)
            p.drawLine(QPointF(x, 200), QPointF(x * 1.2, 700));
        p.restore();
        QPainterPath band;
        band.addEllipse(QPointF(0, 186), 84, 40);
        // The inner ellipse sits 8 higher than the outer one, so the ring is 18 thick in front and
        // only 2 at the back.
        QPainterPath inner;
        inner.addEllipse(QPointF(0, 178), 66, 30);
        p.setBrush(look.clothing.darker(125));
        p.drawPath(band.subtracted(inner));
        // A thin necklace.
        p.setPen(QPen(QColor(236, 214, 150), 2.5));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock; 200
        // with a span of 140 is the lower part, which reaches y 210 where the pendant hangs.
        p.drawArc(QRectF(-46, 150, 92, 60), 200 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(236, 214, 150));
        p.drawEllipse(QPointF(0, 211), 5, 6);
        break;
    }
    case Collar::PointedBlouse: {
        p.setBrush(cg);
        p.drawPath(torso);
        QPainterPath v;
        v.moveTo(-46, 176);
        v.lineTo(46, 176);
        v.lineTo(0, 270);
        v.closeSubpath();
        // The torso has covered the neck here, so the bare V is painted again in skin colour.
        p.setBrush(look.skin.darker(108));
        p.drawPath(v);
        p.setBrush(look.shirt);
        p.setPen(QPen(look.shirt.darker(120), 2));
        for (int side : {-1, 1}) {
            QPainterPath c;
            c.moveTo(side * 46, 168);
            c.lineTo(side * 4, 268);
            c.lineTo(side * 40, 282);
            c.lineTo(side * 112, 226);
            c.closeSubpath();
            p.drawPath(c);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(look.clothing.darker(150));
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(0, 320 + 60 * i), 6, 6);
        break;
    }
    case Collar::ShirtUnderSweater: {
        p.setBrush(cg);
        p.drawPath(torso);
        QPainterPath v;
        v.moveTo(-70, 182);
        v.lineTo(70, 182);
        v.lineTo(0, 320);
        v.closeSubpath();
        p.setBrush(look.shirt);
        p.drawPath(v);
        // This thick border is drawn over the V's edge and hides where shirt and sweater meet.
        p.setPen(QPen(look.clothing.darker(130), 10));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(-72, 186), QPointF(0, 324));
        p.drawLine(QPointF(72, 186), QPointF(0, 324));
        p.setBrush(look.shirt.lighter(103));
        p.setPen(QPen(look.shirt.darker(125), 2));
        for (int side : {-1, 1}) {
            QPainterPath c;
            c.moveTo(side * 44, 166);
            c.lineTo(side * 4, 214);
            c.lineTo(side * 30, 262);
            c.lineTo(side * 76, 200);
            c.closeSubpath();
            p.drawPath(c);
        }
        break;
    }
    }
    // Light falling on the left shoulder.
    p.save();
    p.setClipPath(torso);
    Canvas::softSpot(p, QPointF(-180, 260), 140, QColor(255, 255, 255, 40));
    p.restore();
}

void ears(QPainter &p, const Look &look)
{
    p.setPen(Qt::NoPen);
    for (int side : {-1, 1}) {
        // The ears are centred on x 96, the widest point of the face, so the face painted next
        // hides their inner half.
        QRadialGradient g(QPointF(side * 96, 8), 30);
        g.setColorAt(0, look.skin.darker(118));
        g.setColorAt(1, look.skin.darker(104));
        p.setBrush(g);
        p.drawEllipse(QPointF(side * 96, 10), 20, 34);
        p.setPen(QPen(look.skin.darker(135), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Draws the outer half of an oval: for the left ear the arc runs from 90 over 180 to 270
        // degrees, for the right from -90 over 0 to 90.
        p.drawArc(QRectF(side * 96 - 9, -12, 18, 40), side < 0 ? 90 * 16 : -90 * 16, 180 * 16);
        p.setPen(Qt::NoPen);
        if (look.woman) {
            p.setBrush(look.accent.lighter(110));
            p.drawEllipse(QPointF(side * 98, 44), 5, 5);
        }
    }
}

void face(QPainter &p, const Look &look)
{
    const QPainterPath head = facePath(look.jaw);
    // The light centre lies up and left of the middle, in line with the backdrop's halo and the
    // shoulder highlight.
    QRadialGradient skin(QPointF(-28, -30), 170);
    skin.setColorAt(0, look.skin.lighter(106));
    skin.setColorAt(0.6, look.skin);
    skin.setColorAt(1, look.skin.darker(118));
    p.setPen(Qt::NoPen);
    p.setBrush(skin);
    p.drawPath(head);

    p.save();
    // Without the clip the cheek and shade spots would spill over ears and backdrop.
    p.setClipPath(head);
    // Cheeks.
    QColor blush = look.lips;
    blush.setAlpha(look.woman ? 70 : 40);
    Canvas::softSpot(p, QPointF(-56, 44), 34, blush);
    Canvas::softSpot(p, QPointF(56, 44), 34, blush);
    // The shaded side of the face.
    Canvas::softSpot(p, QPointF(110, 40), 80, QColor(120, 60, 40, 40));
    p.restore();

    // Brows.
    p.setBrush(Qt::NoBrush);
    // Pale hair needs a stronger darkening for the brows to stand out. Blond (222, 184, 116) has
    // lightness 169 and takes 160; dark brown (74, 48, 34) has 54 and takes 115.
    const QColor brow = look.hairColour.darker(look.hairColour.lightness() > 120 ? 160 : 115);
    p.setPen(QPen(brow, look.woman ? 6 : 9, Qt::SolidLine, Qt::RoundCap));
    for (int side : {-1, 1}) {
        QPainterPath b;
        b.moveTo(side * 20, -34);
        b.quadTo(side * 42, -48, side * 66, -36);
        p.drawPath(b);
    }

    // Eyes.
    for (int side : {-1, 1}) {
        const QPointF c(side * 40, -6);
        QPainterPath eye;
        eye.moveTo(c + QPointF(-19, 0));
        eye.quadTo(c + QPointF(0, -17), c + QPointF(19, 0));
        eye.quadTo(c + QPointF(0, 12), c + QPointF(-19, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(252, 250, 248));
        p.drawPath(eye);
        p.save();
        // The eye opening cuts the iris as lids do. A quadratic curve reaches half the height of
        // its control point, so the opening spans -8.5 to 6 around the centre while the iris spans
        // -11 to 9.
        p.setClipPath(eye);
        QRadialGradient iris(c + QPointF(side * 1.5, -1), 10);
        iris.setColorAt(0, look.eyes.lighter(140));
        iris.setColorAt(1, look.eyes.darker(130));
        p.setBrush(iris);
        p.drawEllipse(c + QPointF(side * 1.5, -1), 10, 10);
        p.setBrush(QColor(20, 16, 16));
        p.drawEllipse(c + QPointF(side * 1.5, -1), 4.5, 4.5);
        p.setBrush(QColor(255, 255, 255, 230));
        // The offset of -3.5 is not mirrored, so both glints sit on the left, towards the light.
        p.drawEllipse(c + QPointF(side * 1.5 - 3.5, -4.5), 2.6, 2.6);
        p.restore();
        // Upper lid line, with lashes for the women.
        QPainterPath lid;
        lid.moveTo(c + QPointF(-20, 1));
        lid.quadTo(c + QPointF(0, -18), c + QPointF(20, 1));
        p.setPen(QPen(QColor(50, 34, 30), look.woman ? 3.6 : 2.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(lid);
        if (look.woman) {
            p.setPen(QPen(QColor(50, 34, 30), 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + QPointF(side * 19, -1), c + QPointF(side * 25, -6));
            p.drawLine(c + QPointF(side * 15, -6), c + QPointF(side * 20, -11));
        }
        p.setPen(QPen(look.skin.darker(125), 1.6, Qt::SolidLine, Qt::RoundCap));
        QPainterPath lower;
        lower.moveTo(c + QPointF(-14, 7));
        lower.quadTo(c + QPointF(0, 13), c + QPointF(14, 7));
        p.drawPath(lower);
    }

    // Nose: a soft ridge and the nostrils.
    p.setPen(QPen(look.skin.darker(135), 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath nose;
    nose.moveTo(6, 4);
    nose.cubicTo(10, 22, 16, 34, 12, 46);
    p.drawPath(nose);
    QPainterPath tip;
    tip.moveTo(-14, 46);
    tip.quadTo(0, 56, 14, 46);
    p.drawPath(tip);
    p.setPen(Qt::NoPen);
    p.setBrush(look.skin.darker(150));
    p.drawEllipse(QPointF(-8, 47), 4, 2.6);
    p.drawEllipse(QPointF(8, 47), 4, 2.6);
    Canvas::softSpot(p, QPointF(-4, 30), 10, QColor(255, 255, 255, 60));

    // Mouth: a friendly smile.
    QPainterPath upper;
    upper.moveTo(-28, 76);
    upper.quadTo(-12, 70, 0, 74);
    upper.quadTo(12, 70, 28, 76);
    upper.quadTo(0, 82, -28, 76);
    QPainterPath lowerLip;
    // Shares its upper edge with the lower edge of the upper lip, so no gap opens between them.
    lowerLip.moveTo(-28, 76);
    lowerLip.quadTo(0, 82, 28, 76);
    lowerLip.quadTo(0, 100, -28, 76);
    QColor lip = look.woman ? look.lips : mix(look.lips, look.skin, 0.45);
    if (look.teeth) {
        // The open smile: dark mouth, a row of upper teeth, the lower lip below.
        QPainterPath open;
        open.moveTo(-28, 76);
        open.quadTo(0, 104, 28, 76);
        open.quadTo(0, 80, -28, 76);
        p.setBrush(QColor(120, 40, 44));
        p.drawPath(open);
        p.save();
        p.setClipPath(open);
        p.setBrush(QColor(250, 248, 242));
        // The teeth end at y 85 and the opening reaches 90, which leaves a dark strip below them;
        // the clip trims their corners.
        p.drawRoundedRect(QRectF(-24, 74, 48, 11), 4, 4);
        p.restore();
        // Starts from an empty path, as further segments would otherwise join the closed-mouth
        // lip. The new lip begins on the opening's lower curve instead.
        lowerLip = QPainterPath();
        lowerLip.moveTo(-28, 76);
        lowerLip.quadTo(0, 104, 28, 76);
        lowerLip.quadTo(0, 112, -28, 76);
    }
    p.setBrush(lip.darker(112));
    p.drawPath(upper);
    p.setBrush(lip);
    p.drawPath(lowerLip);
    p.setPen(QPen(lip.darker(150), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (!look.teeth) {
        QPainterPath line;
        line.moveTo(-30, 75);
        line.quadTo(0, 84, 30, 75);
        p.drawPath(line);
    }
    p.setPen(Qt::NoPen);
    Canvas::softSpot(p, QPointF(4, 86), 8, QColor(255, 255, 255, 70));
    // The chin's shadow on the neck is drawn by the neck; a hint of the jaw here.
    p.setPen(QPen(look.skin.darker(118), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(-14, 104, 28, 10), 200 * 16, 140 * 16);
}

// The face seen through the hair: its top follows the hairline.
QPainterPath faceWindow(qreal hairline, qreal halfWidth, qreal bottom, qreal sweep)
{
    // The window is subtracted from a hair outline. Its sides run down to bottom, which callers
    // put far below the chin, so the hair stays open in front of face and neck. A larger sweep
    // deepens the curve left of x 10: hairline -92 with sweep 36 gives control heights -60 and
    // -138.
    QPainterPath w;
    w.moveTo(-halfWidth, bottom);
    w.lineTo(-halfWidth, hairline + 40);
    w.cubicTo(-halfWidth, hairline - 4 + sweep, -30, hairline - 10 - sweep, 10, hairline);
    w.cubicTo(50, hairline + 10, halfWidth, hairline + 4, halfWidth, hairline + 40);
    w.lineTo(halfWidth, bottom);
    w.closeSubpath();
    return w;
}

void frontHair(QPainter &p, const Look &look)
{
    p.setPen(Qt::NoPen);
    QPainterPath hair;
    QPointF flow(0, -160);
    qreal flowLength = 140, bend = 40;
    // Each case leaves the visible hair in one path and sets where the strands start, how long
    // they run and how far they fan out; the painting after the switch is common to all.
    switch (look.hair) {
    case Hair::SidePart: {
        QList<QPointF> crown;
        for (int i = 0; i <= 24; ++i) {
            // Angles from pi to two pi have a negative sine, so with y pointing down this is the
            // upper half, from left to right. The two points added after the loop close it at ear
            // height.
            const double a = M_PI * (1 + double(i) / 24);
            const qreal r = 114 + 6 * std::sin(i * 1.7);
            crown << QPointF(r * std::cos(a) * 0.98, -48 + r * 1.08 * std::sin(a));
        }
        crown << QPointF(100, -10) << QPointF(-100, -10);
        QPainterPath cap = smoothClosed(crown);
        QPainterPath hairline;
        // Encloses everything above the hairline, so the intersection cuts the cap off at the
        // forehead.
        hairline.moveTo(-140, 0);
        hairline.lineTo(-96, 0);
        hairline.cubicTo(-96, -60, -84, -96, -52, -104);
        hairline.cubicTo(-10, -96, 40, -78, 78, -84);
        hairline.cubicTo(92, -70, 96, -40, 96, 0);
        hairline.lineTo(140, 0);
        hairline.lineTo(140, -300);
        hairline.lineTo(-140, -300);
        hairline.closeSubpath();
        hair = cap.intersected(hairline);
        // Sideburns in front of the ears.
        hair = hair.united(box(-97, -30, 9, 36)).united(box(88, -30, 9, 36));
        flow = {-52, -170};
        flowLength = 100;
        bend = 200;
        break;
    }
    case Hair::Bun: {
        QPainterPath cap = ellipsePath({0, -46}, 104, 106);
        QPainterPath line = faceWindow(-98, 92, 300, 14);
        // The cap reaches 104 to each side and the window 92, which leaves narrow strips at the
        // temples. They run out near y 3, so most of the ear stays visible.
        hair = cap.subtracted(line);
        flow = {-30, -150};
        flowLength = 80;
        bend = 150;
        break;
    }
    case Hair::LongStraight: {
        const QList<QPointF> pts
            = {{0, -165}, {92, -150}, {124, -60},  {128, 80},  {140, 250},  {60, 290},
               {0, 230},  {-60, 290}, {-140, 250}, {-128, 80}, {-124, -60}, {-92, -150}};
        QPainterPath outer = smoothClosed(pts);
        QPainterPath window;
        window.moveTo(-84, 400);
        window.lineTo(-84, -40);
        window.cubicTo(-80, -62, -60, -70, 0, -68);
        window.cubicTo(60, -70, 80, -62, 84, -40);
        window.lineTo(84, 400);
        window.closeSubpath();
        hair = outer.subtracted(window);
        // Lower part of the front locks lies on the shoulders, the rest is behind them.
        hair = hair.intersected(box(-200, -300, 400, 420).united(box(-140, 100, 280, 200)));
        flow = {0, -160};
        flowLength = 420;
        bend = 60;
        break;
    }
    case Hair::Bob: {
        const QPainterPath outer = bobOutline();
        QPainterPath window;
        window.moveTo(-86, 300);
        // From x 86 out to 132 the hair hangs in front of the ears and covers them with their
        // earrings.
        window.lineTo(-86, -30);
        window.cubicTo(-86, -50, -70, -58, -40, -54);
        window.lineTo(-20, -64);
        window.lineTo(0, -56);
        window.lineTo(24, -66);
        window.lineTo(44, -56);
        window.cubicTo(70, -58, 86, -50, 86, -30);
        window.lineTo(86, 300);
        window.closeSubpath();
        hair = outer.subtracted(window);
        flow = {0, -165};
        flowLength = 270;
        bend = 90;
        break;
    }
    case Hair::Wavy: {
        QList<QPointF> pts;
        for (int i = 0; i < 40; ++i) {
            const double a = 2 * M_PI * i / 40;
            qreal x = 132 * std::sin(a), y = -40 - 150 * std::cos(a);
            if (y > -20) {
                y = -20 + (y + 20) * 1.9;
                x *= 1.0 + 0.06 * std::sin(i * 2.1);
            }
            pts << QPointF(x, y);
        }
        QPainterPath outer = smoothClosed(pts);
        QPainterPath window = faceWindow(-92, 86, 400, 36);
        hair = outer.subtracted(window);
        hair = hair.intersected(box(-220, -300, 440, 400).united(box(-150, 90, 300, 260)));
        flow = {-20, -170};
        flowLength = 380;
        bend = 120;
        break;
    }
    case Hair::Pixie: {
        QList<QPointF> tufts;
        for (int i = 0; i < 36; ++i) {
            const double a = 2 * M_PI * i / 36;
            // Alternating radii of 124 and 114 make the tufts; smoothing blunts them.
            const qreal r = 116 + (i % 2 ? 8 : -2);
            tufts << QPointF(r * std::sin(a), -50 - r * std::cos(a));
        }
        QPainterPath cap = smoothClosed(tufts).intersected(box(-200, -300, 400, 330));
        QPainterPath window;
        window.moveTo(-92, 300);
        window.lineTo(-92, -40);
        window.cubicTo(-84, -60, -70, -66, -56, -60);
        window.cubicTo(-20, -84, 40, -96, 92, -70);
        window.lineTo(92, 300);
        window.closeSubpath();
        hair = cap.subtracted(window);
        flow = {-60, -170};
        flowLength = 130;
        bend = 220;
        break;
    }
    }
    // A soft shadow of the hair on the forehead first.
    p.save();
    // The clip is set before the shift, so it stays on the unshifted face while the hair shape
    // moves 4 right and 8 down. What shows is the rim below the hairline, because the hair itself
    // is painted over the rest.
    p.setClipPath(facePath(look.jaw));
    p.translate(4, 8);
    p.setBrush(QColor(90, 40, 30, 50));
    p.drawPath(hair);
    p.restore();

    p.setBrush(hairBrush(look, -180, 200));
    p.drawPath(hair);
    strands(p, look, hair, flow, 200, flowLength, bend, 22);
    // A sheen where the light strikes the crown.
    p.save();
    p.setClipPath(hair);
    QColor sheen = look.hairColour.lighter(170);
    sheen.setAlpha(80);
    Canvas::softSpot(p, QPointF(-44, -130), 60, sheen);
    p.restore();
}

void glasses(QPainter &p)
{
    p.setBrush(QColor(255, 255, 255, 30));
    p.setPen(QPen(QColor(40, 36, 40), 4.5));
    // The lenses are centred near the eyes at x 40 and -40, and the side pieces drawn below lead
    // out towards the ears.
    p.drawRoundedRect(QRectF(-74, -30, 64, 46), 16, 16);
    p.drawRoundedRect(QRectF(10, -30, 64, 46), 16, 16);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-12, -22, 24, 16), 20 * 16, 140 * 16);
    p.drawLine(QPointF(-74, -18), QPointF(-94, -22));
    p.drawLine(QPointF(74, -18), QPointF(94, -22));
    p.setPen(QPen(QColor(255, 255, 255, 120), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-62, -20), QPointF(-50, -24));
    p.drawLine(QPointF(22, -20), QPointF(34, -24));
}

} // namespace

QImage portrait(Sitter who, QSize size)
{
    // Gives the sheet the picture's aspect ratio so that units stay square: 1944 x 2592 pixels
    // become 600 x 800.
    const qreal h = 600.0 * size.height() / size.width();
    Canvas::Sheet sheet(size, QSizeF(600, h));
    QPainter &p = sheet.painter();
    const Look look = lookOf(who);
    background(p, look, h);

    p.save();
    // Translate before scale: the centre is in sheet units and must not be scaled. Afterwards the
    // chin at 125 lies 160 units below the centre for scale 1.28.
    p.translate(600 * look.centreX, h * look.centreY);
    p.scale(look.scale, look.scale);
    backHair(p, look);
    body(p, look);
    ears(p, look);
    face(p, look);
    frontHair(p, look);
    if (look.glasses)
        glasses(p);
    p.restore();

    QImage image = sheet.finish();
    Canvas::addVignette(image, 0.25);
    Canvas::addGrain(image, 2, 10 + quint32(who));
    return image;
}

} // namespace Scenes

// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"
#include "scenes.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Scenes {

namespace {

// Builds the outline from proportions of r, so a smaller rectangle gives a matching inner line.
// The top edge sags by half its control offset: for a height of 200 the control point is 16 down
// and the middle sinks by 8. The second cubic mirrors the first with its control points in reverse
// order, which keeps the two halves symmetrical.
QPainterPath shield(QRectF r)
{
    QPainterPath s;
    s.moveTo(r.left(), r.top());
    s.quadTo(r.center().x(), r.top() + r.height() * 0.08, r.right(), r.top());
    s.lineTo(r.right(), r.top() + r.height() * 0.5);
    s.cubicTo(r.right(), r.top() + r.height() * 0.78, r.center().x() + r.width() * 0.2,
              r.bottom() - r.height() * 0.08, r.center().x(), r.bottom());
    s.cubicTo(r.center().x() - r.width() * 0.2, r.bottom() - r.height() * 0.08, r.left(),
              r.top() + r.height() * 0.78, r.left(), r.top() + r.height() * 0.5);
    s.closeSubpath();
    return s;
}

// A laurel branch curving up one side of the crest.
void laurel(QPainter &p, QPointF centre, qreal radius, int side)
{
    const QColor leaf(70, 130, 64), vein(40, 90, 40);
    p.setPen(QPen(vein, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles run counterclockwise from the foot of the branch. The left one goes from 250 down to
    // 140 and the right one from -70 up to 40; the two add up to 180 at any step, which makes them
    // mirror images.
    const auto angle = [side](int i) { return side < 0 ? 250.0 - i * 5.5 : -70.0 + i * 5.5; };
    QPainterPath stem;
    for (int i = 0; i <= 20; ++i) {
        const qreal a = angle(i) * M_PI / 180;
        // The sine is negated because y grows downwards in the picture. Steps of 5.5 degrees are
        // fine enough for straight segments: at a radius of 128 they stray less than 0.2 from the
        // true arc.
        const QPointF pt = centre + QPointF(std::cos(a), -std::sin(a)) * radius;
        if (i == 0)
            stem.moveTo(pt);
        else
            stem.lineTo(pt);
    }
    p.drawPath(stem);
    // Leaves start one step in and stop two steps early, leaving the stem's ends bare.
    for (int i = 1; i <= 18; ++i) {
        const qreal deg = angle(i);
        const qreal a = deg * M_PI / 180;
        const QPointF pt = centre + QPointF(std::cos(a), -std::sin(a)) * radius;
        for (int out : {-1, 1}) {
            p.save();
            p.translate(pt);
            // -deg turns the leaf's x axis away from the centre, the 45 degrees lean the pair to
            // opposite sides on the two branches, and 38 * out splays its two leaves. On the right
            // branch at deg 0 they end up at 7 and 83 degrees clockwise.
            p.rotate(-deg + 38 * out + (side < 0 ? -90 : 90) * 0.5);
            QLinearGradient g(0, -6, 0, 6);
            g.setColorAt(0, leaf.lighter(130));
            g.setColorAt(1, leaf.darker(120));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            QPainterPath l;
            // The leaf's base is at the origin, so the rotation swings it about the point where it
            // joins the stem.
            l.moveTo(0, 0);
            l.quadTo(12, -9, 26, 0);
            l.quadTo(12, 9, 0, 0);
            p.drawPath(l);
            p.restore();
        }
    }
}

} // namespace

// Builds the picture in layers on a fixed 353 by 391 frame, mostly symmetrical about x = 176. The
// order matters, since later shapes cover the unfinished ends of earlier ones.
QImage emblem(QSize size)
{
    Canvas::Sheet sheet(size, QSizeF(353, 391), QColor(246, 244, 238));
    QPainter &p = sheet.painter();
    QRadialGradient paper(QPointF(176, 170), 280);
    paper.setColorAt(0, QColor(252, 250, 244));
    paper.setColorAt(1, QColor(226, 220, 204));
    p.fillRect(QRectF(0, 0, 353, 391), paper);
    // A thin double frame, as on a certificate.
    p.setPen(QPen(QColor(170, 140, 80), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10, 10, 333, 371), 12, 12);
    p.setPen(QPen(QColor(170, 140, 80), 1));
    p.drawRoundedRect(QRectF(17, 17, 319, 357), 9, 9);

    QFont head(u"PT Serif"_s);
    // A pixel size follows the painter's coordinates, whereas a point size would also depend on
    // the image's resolution.
    head.setPixelSize(22);
    head.setBold(true);
    head.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(head);
    p.setPen(QColor(30, 56, 110));
    p.drawText(QRectF(0, 24, 353, 30), Qt::AlignCenter, u"НАШ КОЛЛЕДЖ"_s);

    // The branches start near (132, 310) and (220, 310), where the ribbon drawn later hides their
    // feet.
    laurel(p, QPointF(176, 190), 128, -1);
    laurel(p, QPointF(176, 190), 128, 1);

    const QRectF sr(96, 66, 160, 200);
    const QPainterPath crest = shield(sr);
    // The shadow is the same path moved by (4, 6). Saving and restoring keeps that shift from
    // carrying over to the crest itself.
    p.save();
    p.translate(4, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawPath(crest);
    p.restore();
    QLinearGradient sg(sr.topLeft(), sr.bottomRight());
    sg.setColorAt(0, QColor(60, 100, 180));
    sg.setColorAt(1, QColor(20, 44, 100));
    p.setBrush(sg);
    p.setPen(QPen(QColor(214, 176, 80), 6));
    p.drawPath(crest);
    p.setPen(QPen(QColor(250, 230, 160), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shield(sr.adjusted(9, 9, -9, -12)));

    // In the shield: the college's porch over an open book.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 214, 130));
    QPainterPath roof;
    roof.moveTo(126, 124);
    roof.lineTo(176, 92);
    roof.lineTo(226, 124);
    roof.closeSubpath();
    p.drawPath(roof);
    p.drawRect(QRectF(128, 126, 96, 7));
    // Five columns 8 wide at steps of 19 cover 134 to 218, leaving 6 free at either end of the
    // beam above, which spans 128 to 224.
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(134 + i * 19, 136, 8, 40));
    p.drawRect(QRectF(124, 178, 104, 7));
    QPainterPath left, right;
    left.moveTo(176, 204);
    left.cubicTo(156, 192, 136, 192, 116, 198);
    left.lineTo(116, 236);
    left.cubicTo(136, 230, 156, 230, 176, 242);
    left.closeSubpath();
    right.moveTo(176, 204);
    right.cubicTo(196, 192, 216, 192, 236, 198);
    right.lineTo(236, 236);
    right.cubicTo(216, 230, 196, 230, 176, 242);
    right.closeSubpath();
    // One gradient spans both pages, so its brightest point, halfway at x = 176, falls on the
    // fold.
    QLinearGradient pg(116, 0, 236, 0);
    pg.setColorAt(0, QColor(236, 236, 230));
    pg.setColorAt(0.5, QColor(255, 255, 252));
    pg.setColorAt(1, QColor(226, 226, 220));
    p.setBrush(pg);
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(120, 130, 160), 1.2));
    for (int i = 0; i < 4; ++i) {
        // Lines drop by 4 towards the fold, and the right page mirrors the left about x = 176.
        p.drawLine(QPointF(124, 206 + i * 7), QPointF(168, 210 + i * 7));
        p.drawLine(QPointF(184, 210 + i * 7), QPointF(228, 206 + i * 7));
    }

    // The ribbon with the group's name across the foot of the crest.
    QPainterPath ribbon;
    ribbon.moveTo(50, 262);
    ribbon.quadTo(176, 296, 302, 262);
    ribbon.lineTo(312, 300);
    ribbon.quadTo(176, 334, 40, 300);
    ribbon.closeSubpath();
    // The tails are drawn before the ribbon, and their inner edges lie slightly inside its
    // outline, so it covers the join. The points at (34, 290) and (318, 290) cut the notches.
    QPainterPath tails;
    tails.moveTo(50, 266);
    tails.lineTo(22, 272);
    tails.lineTo(34, 290);
    tails.lineTo(24, 310);
    tails.lineTo(44, 304);
    tails.closeSubpath();
    tails.moveTo(302, 266);
    tails.lineTo(330, 272);
    tails.lineTo(318, 290);
    tails.lineTo(328, 310);
    tails.lineTo(308, 304);
    tails.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 30, 40));
    p.drawPath(tails);
    QLinearGradient rg(0, 262, 0, 320);
    rg.setColorAt(0, QColor(214, 60, 60));
    rg.setColorAt(1, QColor(160, 34, 44));
    p.setBrush(rg);
    p.drawPath(ribbon);
    QFont r(u"PT Serif"_s);
    r.setPixelSize(24);
    r.setBold(true);
    p.setFont(r);
    p.setPen(QColor(255, 246, 220));
    // The lettering is straight although the ribbon sags. In the middle the ribbon spans y 279 to
    // 317, and the text is centred at 292.
    p.drawText(QRectF(40, 272, 272, 40), Qt::AlignCenter, u"группа 305к"_s);

    QFont small(u"PT Serif"_s);
    small.setPixelSize(16);
    small.setItalic(true);
    p.setFont(small);
    p.setPen(QColor(90, 70, 50));
    p.drawText(QRectF(0, 326, 353, 24), Qt::AlignCenter, u"учимся · дружим · творим"_s);
    // Gold stars above the crest.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 170, 60));
    for (int i = -1; i <= 1; ++i) {
        QPainterPath star;
        const QPointF c(176 + i * 26, 62 - (i == 0 ? 4 : 0));
        for (int k = 0; k < 10; ++k) {
            // Starting at -90 degrees puts the first point straight up. Ten vertices 36 degrees
            // apart, alternating between radius 8 and 3.2, make five points.
            const qreal a = -M_PI / 2 + k * M_PI / 5;
            const qreal rr = k % 2 ? 3.2 : 8;
            const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * rr;
            if (k == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    }
    QImage image = sheet.finish();
    Canvas::addGrain(image, 2, 30);
    return image;
}

} // namespace Scenes

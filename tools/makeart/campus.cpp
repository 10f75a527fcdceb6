// SPDX-License-Identifier: GPL-3.0-or-later
#include "campus.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Campus {

using Canvas::mix;

namespace {

// Paints a college building with its grounds in fixed coordinates, 1024 wide and 768 high. draw
// works from back to front: sky, lawn, the two walls through facade, roofs, porch, banner, path,
// flag, bushes and trees. Each part covers what was painted before it, so the order of the calls
// is the depth of the scene. Light chooses between sunrise and day colours and carries the
// banner's text. The helpers change the painter's pen and brush as they go, facade alone restoring
// them, so each part sets its own. This constant is the height where sky meets lawn.
constexpr qreal Horizon = 520;

void cloud(QPainter &p, QPointF at, qreal size, QColor top, QColor bottom, quint32 seed)
{
    QPainterPath shape;
    for (int i = 0; i < 7; ++i) {
        // Seven puffs in a row, the middle one largest: the last factor falls from 1 at i = 3 to
        // 0.64 at either end. With size 110 the middle radius is 30.8 for h = 0 and 55 for h = 1.
        const double h = Canvas::hash01(quint32(i), 11, seed);
        const qreal x = at.x() + (i - 3) * size * 0.32;
        const qreal r = size * (0.28 + 0.22 * h) * (1.0 - std::abs(i - 3) * 0.12);
        shape.addEllipse(QPointF(x, at.y() - r * 0.5), r, r * 0.8);
    }
    // Gives the puffs a common flat base. Its lower edge, size * 0.1 below the centre, is also
    // where the gradient ends.
    shape.addRoundedRect(QRectF(at.x() - size, at.y() - size * 0.2, size * 2, size * 0.3),
                         size * 0.15, size * 0.15);
    // Must be set before simplified(): with the default odd-even rule the places where two puffs
    // overlap would become holes. The merged outline is then filled as one shape.
    shape.setFillRule(Qt::WindingFill);
    const QPainterPath solid = shape.simplified();
    QLinearGradient g(0, at.y() - size * 0.7, 0, at.y() + size * 0.1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(solid);
}

void sky(QPainter &p, const Light &light)
{
    QLinearGradient g(0, 0, 0, Horizon);
    if (light.sunrise) {
        g.setColorAt(0, QColor(112, 150, 206));
        g.setColorAt(0.45, QColor(214, 196, 214));
        g.setColorAt(0.8, QColor(252, 206, 160));
        g.setColorAt(1, QColor(255, 186, 120));
    } else {
        g.setColorAt(0, QColor(70, 130, 205));
        g.setColorAt(0.7, QColor(160, 200, 236));
        g.setColorAt(1, QColor(214, 230, 240));
    }
    // Goes two units past the horizon so that no gap can show; draw paints the lawn over them.
    p.fillRect(QRectF(0, 0, 1024, Horizon + 2), g);
    // The sunrise sun stands low at the right edge, the day one high. Its glow is painted first
    // and the disc over it.
    const QPointF sun = light.sunrise ? QPointF(962, 262) : QPointF(900, 90);
    Canvas::softSpot(p, sun, light.sunrise ? 420 : 260,
                     light.sunrise ? QColor(255, 236, 180, 200) : QColor(255, 255, 240, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(light.sunrise ? QColor(255, 246, 214) : QColor(255, 255, 246));
    p.drawEllipse(sun, 46, 46);
    if (light.sunrise) {
        // Rays fanning out from the low sun.
        for (int i = 0; i < 9; ++i) {
            // The angles run from 100 to 244 degrees. With y growing downwards that is from almost
            // straight down, through left, to up and left, away from the edge near the sun.
            const qreal a = (100 + i * 18) * M_PI / 180;
            QPainterPath ray;
            ray.moveTo(sun);
            ray.lineTo(sun + QPointF(std::cos(a - 0.03), std::sin(a - 0.03)) * 900);
            ray.lineTo(sun + QPointF(std::cos(a + 0.03), std::sin(a + 0.03)) * 900);
            ray.closeSubpath();
            // The gradient's radius equals the length of the ray, so each ray has faded to nothing
            // where it ends.
            QRadialGradient rg(sun, 900);
            rg.setColorAt(0, QColor(255, 240, 200, 70));
            rg.setColorAt(1, QColor(255, 240, 200, 0));
            p.setBrush(rg);
            p.drawPath(ray);
        }
    }
    const QColor top = light.sunrise ? QColor(255, 240, 236) : QColor(255, 255, 255);
    const QColor bottom = light.sunrise ? QColor(236, 170, 170) : QColor(206, 216, 232);
    // Painted after the sun and its rays, so clouds pass in front of them.
    cloud(p, {140, 250}, 110, top, bottom, 1);
    cloud(p, {520, 230}, 80, top, bottom, 2);
    cloud(p, {770, 140}, 90, top, bottom, 3);
    cloud(p, {330, 380}, 70, top, bottom, 4);
    cloud(p, {60, 60}, 90, top, bottom, 5);
    cloud(p, {980, 40}, 70, top, bottom, 6);

    // Far hills and roofs of the town in the haze.
    QPainterPath hills;
    hills.moveTo(0, Horizon);
    // Two waves of different length keep the ridge from looking regular. At x = 0 both are zero
    // and the ridge is at 520 - 30 = 490.
    for (int x = 0; x <= 1024; x += 32)
        hills.lineTo(x, Horizon - 30 - 24 * std::sin(x / 140.0) - 12 * std::sin(x / 37.0));
    hills.lineTo(1024, Horizon + 10);
    hills.lineTo(0, Horizon + 10);
    p.setBrush(light.sunrise ? QColor(170, 140, 170) : QColor(150, 180, 200));
    p.drawPath(hills);
    p.setBrush(light.sunrise ? QColor(150, 122, 150) : QColor(130, 160, 182));
    // A taller house starts higher by the same amount, so all of them end at Horizon + 20 = 540.
    // The lawn, painted later from 520 down, hides their feet.
    for (int i = 0; i < 22; ++i) {
        const double h = Canvas::hash01(quint32(i), 3, 77);
        p.drawRect(QRectF(i * 48 + 10 * h, Horizon - 20 - 40 * h, 30, 40 + 40 * h));
    }
}

// A flat facade drawn in its own rectangle and mapped onto a face of the building.
void facade(QPainter &p, const QPolygonF &onScreen, QSizeF flat, int floors, int columns,
            QColor wall, QColor glass, const Light &light, bool shaded)
{
    QTransform map;
    // Top left, top right, bottom right, bottom left: onScreen must list its corners in the same
    // order, or the wall comes out turned or mirrored.
    QPolygonF from({QPointF(0, 0), QPointF(flat.width(), 0), QPointF(flat.width(), flat.height()),
                    QPointF(0, flat.height())});
    // No mapping exists for a degenerate shape, and then nothing is drawn. The return comes before
    // save(), so the painter's stack stays balanced.
    if (!QTransform::quadToQuad(from, onScreen, map))
        return;
    p.save();
    // The true argument adds the mapping to the transform the painter already has, so a scaled or
    // moved picture keeps its wall in place.
    p.setTransform(map, true);
    QLinearGradient wg(0, 0, flat.width(), 0);
    // The side away from the light runs between two darker shades of the wall. The other side
    // starts at the plain colour and brightens to the right, where the sun stands.
    const QColor lit = light.sunrise ? mix(wall, QColor(255, 200, 140), 0.25) : wall.lighter(106);
    wg.setColorAt(0, shaded ? wall.darker(130) : wall);
    wg.setColorAt(1, shaded ? wall.darker(115) : lit);
    p.setPen(Qt::NoPen);
    p.setBrush(wg);
    p.drawRect(QRectF(QPointF(0, 0), flat));
    // Bands between the floors.
    const qreal floorH = flat.height() / floors;
    p.setBrush(wall.darker(shaded ? 150 : 118));
    // Starts at 1, since the top of the wall is covered by the roof and needs no band.
    for (int f = 1; f < floors; ++f)
        p.drawRect(QRectF(0, f * floorH - 5, flat.width(), 8));
    const qreal colW = flat.width() / columns;
    for (int f = 0; f < floors; ++f) {
        for (int c = 0; c < columns; ++c) {
            // The margins of 0.22 on both sides and the 0.56 between them fill the cell. On the
            // front a column is 580 / 8 = 72.5 wide, so a window is 40.6 wide and starts 15.95
            // into it.
            const QRectF win(c * colW + colW * 0.22, f * floorH + floorH * 0.22, colW * 0.56,
                             floorH * 0.56);
            p.setBrush(wall.darker(160));
            // A dark rectangle a little larger than the pane; the pane painted over it leaves only
            // the frame visible.
            p.drawRect(win.adjusted(-4, -4, 4, 6));
            QLinearGradient gg(win.topLeft(), win.bottomRight());
            gg.setColorAt(0, glass.lighter(shaded ? 100 : 140));
            gg.setColorAt(0.5, glass);
            gg.setColorAt(1, glass.darker(150));
            p.setBrush(gg);
            p.drawRect(win);
            // A glint of the sky in some panes.
            if (Canvas::hash01(quint32(c), quint32(f), 9) > 0.55) {
                QColor glint(255, 255, 255, 70);
                QPainterPath g;
                g.moveTo(win.left() + win.width() * 0.2, win.bottom());
                g.lineTo(win.left() + win.width() * 0.5, win.top());
                g.lineTo(win.left() + win.width() * 0.75, win.top());
                g.lineTo(win.left() + win.width() * 0.45, win.bottom());
                p.setBrush(glint);
                p.drawPath(g);
            }
            // The bars are drawn inside the mapping, so on the wing they narrow with the wall.
            p.setPen(QPen(QColor(250, 250, 246), 4));
            p.drawLine(QPointF(win.center().x(), win.top()),
                       QPointF(win.center().x(), win.bottom()));
            p.drawLine(QPointF(win.left(), win.top() + win.height() * 0.34),
                       QPointF(win.right(), win.top() + win.height() * 0.34));
            // The pen goes off again, or the sill and the next window's shapes would get an
            // outline.
            p.setPen(Qt::NoPen);
            p.setBrush(wall.lighter(125));
            p.drawRect(QRectF(win.left() - 6, win.bottom() + 2, win.width() + 12, 6));
        }
    }
    p.restore();
}

void tree(QPainter &p, QPointF foot, qreal size, QColor leaves, quint32 seed, const Light &light)
{
    // Its shadow on the grass, long at sunrise.
    p.setPen(Qt::NoPen);
    p.save();
    // Moving the origin to the foot makes the rotation turn about it, so the shadow stays attached
    // to the trunk. The ellipse is centred 0.7 of the size to the left, away from the sun, and
    // reaches 0.4 past the foot on the other side.
    p.translate(foot);
    p.rotate(light.sunrise ? 8 : 4);
    p.setBrush(QColor(20, 50, 20, 70));
    p.drawEllipse(QPointF(-size * 0.7, 0), size * 1.1, size * 0.16);
    p.restore();
    QLinearGradient trunk(foot.x() - size * 0.06, 0, foot.x() + size * 0.06, 0);
    trunk.setColorAt(0, QColor(110, 78, 56));
    trunk.setColorAt(1, QColor(70, 46, 34));
    p.setBrush(trunk);
    QPainterPath t;
    // The trunk tapers from 0.16 of the size at the foot to 0.08 at the top. It ends at 0.9,
    // inside the crown centred at 1.2, and the crown painted next covers the end.
    t.moveTo(foot + QPointF(-size * 0.08, 0));
    t.lineTo(foot + QPointF(-size * 0.04, -size * 0.9));
    t.lineTo(foot + QPointF(size * 0.04, -size * 0.9));
    t.lineTo(foot + QPointF(size * 0.08, 0));
    t.closeSubpath();
    p.drawPath(t);
    const QPointF crown = foot + QPointF(0, -size * 1.2);
    for (int layer = 0; layer < 3; ++layer) {
        for (int i = 0; i < 9; ++i) {
            const double hx = Canvas::hash01(quint32(i), quint32(layer), seed);
            const double hy = Canvas::hash01(quint32(i), quint32(layer + 5), seed);
            // Nine circles in a ring, with each layer turned by one radian so that its circles do
            // not sit exactly on those below.
            const double a = 2 * M_PI * i / 9 + layer;
            // Each layer is a smaller ring placed a little higher: the width factor goes 0.45,
            // 0.33, 0.21. The hash values shift every circle by its own amount, so the crown is
            // not a perfect ring.
            const QPointF c = crown
                + QPointF(std::cos(a) * size * (0.45 - layer * 0.12) + (hx - 0.5) * size * 0.2,
                          std::sin(a) * size * (0.38 - layer * 0.1) + (hy - 0.5) * size * 0.2
                              - layer * size * 0.08);
            const qreal r = size * (0.34 - layer * 0.04);
            // The bright spot lies up and to the right of the circle's centre, on the side of the
            // sun.
            QRadialGradient g(c + QPointF(r * 0.35, -r * 0.4), r * 1.3);
            // The lower layers are darker, 130, 115 and then 100, which leaves the colour
            // unchanged, so the top of the crown looks nearest to the light.
            const QColor base = leaves.darker(130 - layer * 15);
            g.setColorAt(0,
                         light.sunrise ? mix(base.lighter(140), QColor(255, 210, 120), 0.3)
                                       : base.lighter(150));
            g.setColorAt(1, base.darker(130));
            p.setBrush(g);
            p.drawEllipse(c, r, r);
        }
    }
}

void bush(QPainter &p, QPointF at, qreal w, QColor leaves)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        // The centres spread 2.5 * w / 6 to each side, and every second one is raised twice as far
        // for an uneven top. With the radius of 0.13 a bush of 150 is about 164 wide.
        const QPointF c = at + QPointF((i - 2.5) * w / 6, -w * 0.08 * (1 + (i % 2)));
        QRadialGradient g(c + QPointF(0, -w * 0.08), w * 0.16);
        g.setColorAt(0, leaves.lighter(140));
        g.setColorAt(1, leaves.darker(140));
        p.setBrush(g);
        p.drawEllipse(c, w * 0.13, w * 0.1);
    }
}

} // namespace

void draw(QPainter &p, const Light &light)
{
    sky(p, light);

    // Lawn and the square in front of the college.
    QLinearGradient lawn(0, Horizon, 0, 768);
    lawn.setColorAt(0, light.sunrise ? QColor(120, 150, 80) : QColor(110, 170, 80));
    lawn.setColorAt(1, light.sunrise ? QColor(60, 104, 52) : QColor(60, 130, 56));
    p.fillRect(QRectF(0, Horizon, 1024, 768 - Horizon), lawn);

    // The building: a front block, a wing going back on the left, a porch in the middle.
    const QColor wall = light.sunrise ? QColor(222, 196, 168) : QColor(232, 214, 190);
    const QColor glass = light.sunrise ? QColor(120, 130, 170) : QColor(90, 140, 190);
    // The right edge, x = 250 from 300 to 596, is also the left edge of the front, so the walls
    // meet without a gap. The left edge is shorter, 226 against 296, which makes the wing recede.
    const QPolygonF wing(
        {QPointF(70, 340), QPointF(250, 300), QPointF(250, 596), QPointF(70, 566)});
    const QPolygonF front(
        {QPointF(250, 300), QPointF(830, 300), QPointF(830, 596), QPointF(250, 596)});
    // The flat size is wider than the 180 units the wing takes on screen, so its windows come out
    // narrowed, as on a wall seen at an angle. The front's 580 by 296 equals its screen size and
    // is only moved.
    facade(p, wing, {520, 300}, 3, 5, wall, glass, light, true);
    facade(p, front, {580, 296}, 3, 8, wall, glass, light, false);
    // Roofs.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 60));
    p.drawPolygon(
        QPolygonF({QPointF(60, 334), QPointF(250, 290), QPointF(250, 302), QPointF(70, 344)}));
    p.setBrush(QColor(150, 90, 72));
    p.drawRect(QRectF(240, 286, 600, 16));
    p.setBrush(QColor(120, 74, 62));
    p.drawPolygon(
        QPolygonF({QPointF(250, 286), QPointF(290, 250), QPointF(790, 250), QPointF(830, 286)}));

    // The porch: columns, a gable with the college's name, steps and the door.
    const qreal cx = 540;
    QLinearGradient porchWall(cx - 120, 0, cx + 120, 0);
    porchWall.setColorAt(0, wall.lighter(110));
    porchWall.setColorAt(1, wall.darker(105));
    p.setBrush(porchWall);
    p.drawRect(QRectF(cx - 120, 350, 240, 246));
    QPainterPath gable;
    gable.moveTo(cx - 140, 352);
    gable.lineTo(cx, 290);
    gable.lineTo(cx + 140, 352);
    gable.closeSubpath();
    p.setBrush(wall.lighter(112));
    p.setPen(QPen(wall.darker(140), 4));
    p.drawPath(gable);
    p.setPen(Qt::NoPen);
    p.setBrush(wall.darker(112));
    p.drawRect(QRectF(cx - 146, 350, 292, 16));
    p.setPen(QColor(90, 56, 46));
    QFont sign(u"PT Serif"_s);
    // A size in pixels and not in points, so the sign fits its rectangle whatever the device's
    // resolution.
    sign.setPixelSize(20);
    sign.setBold(true);
    sign.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(sign);
    p.drawText(QRectF(cx - 100, 318, 200, 30), Qt::AlignCenter, u"КОЛЛЕДЖ"_s);
    p.setPen(Qt::NoPen);
    // The doorway, dark inside, with a glass door.
    p.setBrush(QColor(70, 50, 44));
    p.drawRect(QRectF(cx - 44, 470, 88, 126));
    QLinearGradient door(cx - 40, 474, cx + 40, 596);
    door.setColorAt(0, QColor(150, 180, 200));
    door.setColorAt(1, QColor(60, 80, 100));
    p.setBrush(door);
    p.drawRect(QRectF(cx - 38, 478, 36, 118));
    p.drawRect(QRectF(cx + 2, 478, 36, 118));
    for (int i = 0; i < 4; ++i) {
        // Puts the columns at 430, 503.3, 576.6 and 649.9, even about the middle. They come after
        // the door and stand in front of it.
        const qreal x = cx - 110 + i * 73.3;
        QLinearGradient col(x - 12, 0, x + 12, 0);
        col.setColorAt(0, QColor(250, 246, 236));
        col.setColorAt(0.6, QColor(226, 218, 204));
        col.setColorAt(1, QColor(180, 170, 156));
        p.setBrush(col);
        p.drawRect(QRectF(x - 11, 366, 22, 214));
        p.setBrush(QColor(236, 228, 214));
        p.drawRect(QRectF(x - 16, 366, 32, 10));
        p.drawRect(QRectF(x - 16, 572, 32, 10));
    }
    for (int s = 0; s < 4; ++s) {
        p.setBrush(s % 2 ? QColor(196, 190, 182) : QColor(214, 208, 200));
        // Each step is 12 wider on either side and 8 lower. The first starts at 582, where the
        // column bases end, and the last ends at 614, where the path begins.
        p.drawRect(QRectF(cx - 140 - s * 12, 582 + s * 8, 280 + s * 24, 8));
    }

    // With an empty text the whole banner is left out, cloth and cords included.
    if (!light.banner.isEmpty()) {
        // A cloth banner hung between two poles of the porch, sagging a little.
        QPainterPath cloth;
        const QRectF b(cx - 190, 392, 380, 62);
        cloth.moveTo(b.topLeft());
        // A quadratic curve reaches halfway to its control point, so the 10 here makes the cloth
        // sag by 5 in the middle. The lower edge is bent the same way.
        cloth.quadTo(QPointF(cx, b.top() + 10), b.topRight());
        cloth.lineTo(b.bottomRight());
        cloth.quadTo(QPointF(cx, b.bottom() + 10), b.bottomLeft());
        cloth.closeSubpath();
        p.save();
        // The same shape is painted first as a shadow, moved right and down; restore() puts the
        // origin back for the cloth itself.
        p.translate(5, 7);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawPath(cloth);
        p.restore();
        QLinearGradient cg(0, b.top(), 0, b.bottom() + 10);
        cg.setColorAt(0, QColor(30, 70, 150));
        cg.setColorAt(1, QColor(18, 44, 110));
        p.setBrush(cg);
        p.drawPath(cloth);
        p.setPen(QPen(QColor(250, 210, 90), 3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(cloth);
        QFont f(u"PT Serif"_s);
        f.setPixelSize(40);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(255, 250, 236));
        // Moved down a little to sit in the middle of the sagging cloth.
        p.drawText(b.translated(0, 6), Qt::AlignCenter, light.banner);
        p.setPen(QPen(QColor(230, 230, 220), 2));
        p.drawLine(b.topLeft(), b.topLeft() + QPointF(-8, -20));
        p.drawLine(b.topRight(), b.topRight() + QPointF(8, -20));
    }

    // A path across the lawn to the steps, in perspective.
    QPainterPath path;
    path.moveTo(cx - 160, 614);
    path.lineTo(cx + 160, 614);
    path.lineTo(cx + 420, 768);
    path.lineTo(cx - 420, 768);
    path.closeSubpath();
    QLinearGradient pg(0, 614, 0, 768);
    pg.setColorAt(0, QColor(200, 190, 178));
    pg.setColorAt(1, QColor(170, 160, 150));
    p.setBrush(pg);
    p.drawPath(path);
    p.setPen(QPen(QColor(150, 140, 132), 2));
    for (int i = 1; i < 6; ++i) {
        // The gaps grow with the square of i, at 619.5, 636, 663.5, 702 and 751.5, so the joints
        // look closer together towards the steps.
        const qreal y = 614 + i * i * 5.5;
        // Follows the path's slanting edges: half the width is 160 at y = 614 and 160 + 260 = 420
        // at y = 768. It must change together with the corners above.
        const qreal half = 160 + (y - 614) * 260 / 154;
        p.drawLine(QPointF(cx - half, y), QPointF(cx + half, y));
    }
    p.setPen(Qt::NoPen);

    // A flagpole by the wing.
    p.setBrush(QColor(200, 200, 206));
    p.drawRect(QRectF(200, 160, 5, 450));
    QPainterPath flag;
    flag.moveTo(205, 164);
    flag.cubicTo(240, 150, 260, 180, 300, 168);
    flag.lineTo(300, 232);
    flag.cubicTo(260, 244, 240, 214, 205, 228);
    flag.closeSubpath();
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(flag);
    p.save();
    // The white shape is the whole flag; the blue and red stripes are plain rectangles cut to its
    // wavy outline. The restore() below lifts the clip, without which the bushes and trees would
    // be cut to the flag as well.
    p.setClipPath(flag);
    p.setBrush(QColor(40, 80, 170));
    p.drawRect(QRectF(200, 185, 110, 22));
    p.setBrush(QColor(200, 40, 50));
    p.drawRect(QRectF(200, 207, 110, 30));
    p.restore();

    bush(p, {300, 612}, 150, QColor(70, 120, 60));
    bush(p, {780, 612}, 150, QColor(70, 120, 60));
    bush(p, {130, 590}, 120, QColor(70, 120, 60));
    // Painted last, so the trees stand in front of everything else. Each has its own seed, which
    // gives its crown a different arrangement of circles.
    tree(p, {940, 690}, 190, QColor(80, 140, 60), 21, light);
    tree(p, {60, 720}, 170, QColor(90, 130, 56), 22, light);
    tree(p, {860, 600}, 110, QColor(70, 130, 70), 23, light);
    tree(p, {20, 600}, 100, QColor(80, 120, 60), 24, light);
}

} // namespace Campus

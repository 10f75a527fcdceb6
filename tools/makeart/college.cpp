// SPDX-License-Identifier: GPL-3.0-or-later
#include "campus.h"
#include "canvas.h"
#include "scenes.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace Scenes {

namespace {

using Canvas::mix;

// A camera standing in a room: x to the right, y up from the floor, z away from the viewer; the
// picture is 1024 x 768 units.
struct View
{
    // With this value one room unit at z = 560 covers exactly one picture unit; at z = 1120 it
    // covers half of one.
    qreal focal = 560;
    qreal eye = 160;
    // The picture row on which points at eye height land, whatever their distance; lower points
    // fall below it, higher ones above.
    qreal horizon = 384;

    QPointF at(qreal x, qreal y, qreal z) const
    {
        // Perspective division, so z must stay above zero. The foot of the default room's left
        // back corner, (-520, 0, 1200), lands at x = 512 - 242.7 = 269.3 and y = 384 + 74.7 =
        // 458.7.
        return {512 + focal * x / z, horizon - focal * (y - eye) / z};
    }
};

struct Point3
{
    qreal x, y, z;
};

// Corners come out in the order they are given. That hardly matters to fill(), but mapped() relies
// on it to know which corner of the flat drawing goes where.
QPolygonF project(const View &v, std::initializer_list<Point3> points)
{
    QPolygonF poly;
    for (const Point3 &q : points)
        poly << v.at(q.x, q.y, q.z);
    return poly;
}

// Leaves the painter without a pen and with this brush still set, so code that draws outlines
// afterwards has to set its own pen and brush.
void fill(QPainter &p, const QPolygonF &poly, const QBrush &brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPolygon(poly);
}

// Draws `flat` (a drawing in its own rectangle) onto a quadrilateral of the scene, in perspective.
void mapped(QPainter &p, const QPolygonF &onScreen, QSizeF flat,
            const std::function<void(QPainter &)> &drawFlat)
{
    QTransform map;
    // The corners run top left, top right, bottom right, bottom left; the on-screen polygon must
    // have four points in the same order, or the drawing comes out mirrored or turned.
    const QPolygonF from({QPointF(0, 0), QPointF(flat.width(), 0),
                          QPointF(flat.width(), flat.height()), QPointF(0, flat.height())});
    // When no such transform exists, for instance because the quadrilateral has collapsed, nothing
    // is drawn.
    if (!QTransform::quadToQuad(from, onScreen, map))
        return;
    p.save();
    // Passing true combines the map with the transform already set. Flat units therefore go to
    // scene units first and then through the sheet's scaling to pixels; replacing the transform
    // would lose that scaling.
    p.setTransform(map, true);
    // Set after the transform, so the clip is in flat units and anything the drawing paints beyond
    // its rectangle is cut off at the quadrilateral's edge.
    p.setClipRect(QRectF(QPointF(0, 0), flat));
    drawFlat(p);
    p.restore();
}

// A box with its visible faces lit from above: the top lightest, the sides darker.
void box(QPainter &p, const View &v, qreal x0, qreal x1, qreal y0, qreal y1, qreal z0, qreal z1,
         QColor colour)
{
    // The camera stands at x = 0, so the left side shows only when the whole box is to the right
    // of it, and the right side only when it is to the left. A box across the middle shows
    // neither.
    if (x0 > 0)
        fill(p, project(v, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}),
             colour.darker(125));
    if (x1 < 0)
        fill(p, project(v, {{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}),
             colour.darker(125));
    // The top is seen only from above and the underside only from below, so a box that spans eye
    // height gets neither.
    if (y1 < v.eye)
        fill(p, project(v, {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}),
             colour.lighter(118));
    if (y0 > v.eye)
        fill(p, project(v, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}),
             colour.darker(140));
    // The front face is nearest and goes last, over the edges of the others. Nothing sorts by
    // depth, so callers have to draw far boxes before near ones.
    fill(p, project(v, {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}), colour);
}

struct Room
{
    qreal halfWidth = 520;
    qreal height = 330;
    // The z of the back wall, not a length: with nearZ = 240 the room is 960 units long.
    qreal depth = 1200;
    // Where walls, floor and ceiling begin. It must stay above zero, because View::at divides by
    // z.
    qreal nearZ = 240;
    QColor ceiling, back, left, right, floor;
};

// Begins at the near top corner, which is the left one on screen, so the wall's flat drawing would
// read from the viewer towards the back.
QPolygonF leftWall(const View &v, const Room &r)
{
    return project(v,
                   {{-r.halfWidth, r.height, r.nearZ},
                    {-r.halfWidth, r.height, r.depth},
                    {-r.halfWidth, 0, r.depth},
                    {-r.halfWidth, 0, r.nearZ}});
}

// Here the far edge is the left one on screen, so the order starts at the back, the reverse of
// leftWall().
QPolygonF rightWall(const View &v, const Room &r)
{
    return project(v,
                   {{r.halfWidth, r.height, r.depth},
                    {r.halfWidth, r.height, r.nearZ},
                    {r.halfWidth, 0, r.nearZ},
                    {r.halfWidth, 0, r.depth}});
}

QPolygonF backWall(const View &v, const Room &r)
{
    return project(v,
                   {{-r.halfWidth, r.height, r.depth},
                    {r.halfWidth, r.height, r.depth},
                    {r.halfWidth, 0, r.depth},
                    {-r.halfWidth, 0, r.depth}});
}

// The far edge comes first, so row 0 of a floor plan lies against the back wall and its last row
// nearest the viewer.
QPolygonF floorOf(const View &v, const Room &r)
{
    return project(v,
                   {{-r.halfWidth, 0, r.depth},
                    {r.halfWidth, 0, r.depth},
                    {r.halfWidth, 0, r.nearZ},
                    {-r.halfWidth, 0, r.nearZ}});
}

// Paints the shell from ceiling to floor and covers whatever was there, so it has to come before
// any furniture. The flat plans are sized for the default 1040 x 960 room; another size would
// stretch tiles and planks.
void room(QPainter &p, const View &v, const Room &r, bool planks)
{
    const QPolygonF ceiling = project(v,
                                      {{-r.halfWidth, r.height, r.nearZ},
                                       {r.halfWidth, r.height, r.nearZ},
                                       {r.halfWidth, r.height, r.depth},
                                       {-r.halfWidth, r.height, r.depth}});
    // Runs from the top of the picture to the line where the ceiling meets the back wall, at y =
    // 304.7 with the default sizes, so the ceiling brightens with distance.
    QLinearGradient cg(0, 0, 0, v.at(0, r.height, r.depth).y());
    cg.setColorAt(0, r.ceiling.darker(115));
    cg.setColorAt(1, r.ceiling);
    fill(p, ceiling, cg);
    // Ceiling tiles.
    mapped(p, ceiling, {1040, 960}, [&r](QPainter &q) {
        q.setPen(QPen(r.ceiling.darker(112), 3));
        for (int x = 0; x <= 1040; x += 80)
            q.drawLine(QPointF(x, 0), QPointF(x, 960));
        for (int y = 0; y <= 960; y += 80)
            q.drawLine(QPointF(0, y), QPointF(1040, y));
    });
    // The shade ends where the wall meets the back wall, x = 269.3 by default; the right wall does
    // the same from x = 1024 inwards.
    QLinearGradient lg(0, 0, v.at(-r.halfWidth, 0, r.depth).x(), 0);
    lg.setColorAt(0, r.left.darker(115));
    lg.setColorAt(1, r.left);
    fill(p, leftWall(v, r), lg);
    QLinearGradient rg(1024, 0, v.at(r.halfWidth, 0, r.depth).x(), 0);
    rg.setColorAt(0, r.right.darker(120));
    rg.setColorAt(1, r.right);
    fill(p, rightWall(v, r), rg);
    fill(p, backWall(v, r), r.back);
    mapped(p, floorOf(v, r), {1040, 1000}, [&r, planks](QPainter &q) {
        q.fillRect(QRectF(0, 0, 1040, 1000), r.floor);
        q.setPen(Qt::NoPen);
        for (int i = 0; i < 26; ++i) {
            for (int j = 0; j < 8; ++j) {
                // The shade depends only on the plank's column, row and a fixed seed, so the same
                // planks are dark on every run.
                const double h = Canvas::hash01(quint32(i), quint32(j), 31);
                if (planks) {
                    q.setBrush(h > 0.5 ? r.floor.darker(108) : r.floor.lighter(106));
                    // Odd columns slide down by 60 so that the joints are staggered. Their last
                    // plank would reach row 1059 of 1000 and is cut by the clip in mapped(); the
                    // one-unit margins let the base colour show as gaps.
                    q.drawRect(QRectF(i * 40 + 1, j * 125 + (i % 2) * 60 + 1, 38, 123));
                } else if ((i + j) % 2 == 0) {
                    // Without planks, every other cell is darkened over the base colour, which
                    // gives a checkerboard of 26 x 8 tiles.
                    q.setBrush(r.floor.darker(110));
                    q.drawRect(QRectF(i * 40, j * 125, 40, 125));
                }
            }
        }
    });
    // Skirting boards.
    p.setPen(QPen(r.floor.darker(160), 6));
    p.drawLine(v.at(-r.halfWidth, 0, r.nearZ), v.at(-r.halfWidth, 0, r.depth));
    p.drawLine(v.at(r.halfWidth, 0, r.nearZ), v.at(r.halfWidth, 0, r.depth));
    p.drawLine(v.at(-r.halfWidth, 0, r.depth), v.at(r.halfWidth, 0, r.depth));
}

void ceilingLamps(QPainter &p, const View &v, const Room &r, qreal x)
{
    for (qreal z = r.nearZ + 160; z < r.depth; z += 260) {
        box(p, v, x - 50, x + 50, r.height - 8, r.height, z, z + 120, QColor(250, 250, 240));
        // Dividing by z makes the glow shrink with distance as the lamp does: radius 22.5 at z =
        // 400 and about 9.8 at z = 920.
        Canvas::softSpot(p, v.at(x, r.height - 10, z + 60), 9000 / z, QColor(255, 255, 230, 90));
    }
}

// A window in a side wall with the sky in it and its light thrown on the floor.
void sideWindow(QPainter &p, const View &v, const Room &r, qreal z0, qreal z1, QColor sky)
{
    // The window is fixed to the left wall; z0 is its near edge and z1 its far one.
    const qreal x = -r.halfWidth;
    const QPolygonF pane = project(v, {{x, 290, z0}, {x, 290, z1}, {x, 90, z1}, {x, 90, z0}});
    mapped(p, pane, {200, 200}, [sky](QPainter &q) {
        QLinearGradient g(0, 0, 0, 200);
        g.setColorAt(0, sky);
        g.setColorAt(1, sky.lighter(140));
        // The whole square gets the frame colour first. The sky then covers all but a 12-unit
        // border, and the two bars go on last so that they cross the clouds and the tree.
        q.fillRect(QRectF(0, 0, 200, 200), QColor(240, 240, 236));
        q.fillRect(QRectF(12, 12, 176, 176), g);
        q.setBrush(QColor(255, 255, 255, 200));
        q.setPen(Qt::NoPen);
        q.drawEllipse(QPointF(60, 60), 40, 18);
        q.drawEllipse(QPointF(90, 54), 30, 16);
        q.setBrush(QColor(90, 140, 80));
        q.drawEllipse(QPointF(140, 200), 70, 50);
        q.fillRect(QRectF(94, 0, 12, 200), QColor(240, 240, 236));
        q.fillRect(QRectF(0, 70, 200, 10), QColor(240, 240, 236));
    });
    // The patch starts 60 units further back than the window and is 190 further still at its inner
    // edge, 420 units into the room, so the light falls at a slant.
    const QPolygonF light = project(
        v, {{x, 0, z0 + 60}, {x, 0, z1 + 60}, {x + 420, 0, z1 + 250}, {x + 420, 0, z0 + 250}});
    // Alpha 60 of 255 leaves the floor pattern visible through the light.
    fill(p, light, QColor(255, 246, 210, 60));
}

void chair(QPainter &p, const View &v, qreal x, qreal z, QColor seat, QColor frame)
{
    // Half the width of the seat, so x is the chair's centre and the seat spans 48 units.
    const qreal w = 24;
    for (qreal lx : {x - w + 3, x + w - 6})
        for (qreal lz : {z, z + 40})
            box(p, v, lx, lx + 3, 0, 44, lz, lz + 3, frame);
    box(p, v, x - w, x + w, 44, 50, z, z + 44, seat);
    // The backrest stands at the far side, so the chair faces the viewer. It starts at height 56,
    // above the seat's top at 50, and so does not cover the seat although it is drawn later.
    box(p, v, x - w, x + w, 56, 96, z + 44, z + 48, seat);
}

void desk(QPainter &p, const View &v, qreal x, qreal z, qreal width, QColor top, QColor frame)
{
    // Each leg is 4 wide and set in by 4 from its end: for x = 0 and width 200 they stand at -96
    // to -92 and 92 to 96.
    for (qreal lx : {x - width / 2 + 4, x + width / 2 - 8})
        for (qreal lz : {z + 4, z + 50})
            box(p, v, lx, lx + 4, 0, 74, lz, lz + 4, frame);
    box(p, v, x - width / 2, x + width / 2, 60, 64, z, z + 60, frame.lighter(130));
    // The surface ends at height 80, the level at which the scenes put books, lamps and other
    // things on a desk.
    box(p, v, x - width / 2, x + width / 2, 74, 80, z, z + 60, top);
}

QFont font(const QString &family, int pixels, bool bold = false, bool italic = false)
{
    QFont f(family);
    // Pixel size is measured in the painter's units, so lettering grows with the sheet and is
    // distorted with the surface it is mapped on.
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Draws the shell first, then what hangs on the walls, then furniture from the back forward. With
// no depth test, this order alone decides what hides what.
void classroom(QPainter &p)
{
    const View v;
    Room r;
    r.ceiling = QColor(244, 242, 236);
    r.back = QColor(236, 226, 196);
    r.left = QColor(226, 216, 186);
    r.right = QColor(222, 210, 180);
    r.floor = QColor(176, 126, 82);
    room(p, v, r, true);
    sideWindow(p, v, r, 320, 520, QColor(110, 160, 220));
    sideWindow(p, v, r, 640, 840, QColor(110, 160, 220));
    sideWindow(p, v, r, 960, 1140, QColor(110, 160, 220));

    // The board, with today's lesson on it.
    const qreal z = r.depth - 1;
    box(p, v, -300, 300, 104, 112, z - 14, z, QColor(150, 120, 90));
    // The flat size equals the board's size in the room, 600 x 180, so one flat unit is one room
    // unit and the lettering keeps its proportions.
    mapped(p, project(v, {{-300, 290, z}, {300, 290, z}, {300, 110, z}, {-300, 110, z}}),
           {600, 180}, [](QPainter &q) {
               q.fillRect(QRectF(0, 0, 600, 180), QColor(150, 110, 70));
               QLinearGradient g(0, 0, 600, 180);
               g.setColorAt(0, QColor(48, 92, 70));
               g.setColorAt(1, QColor(30, 66, 50));
               q.fillRect(QRectF(8, 8, 584, 164), g);
               q.setPen(QColor(240, 240, 230, 230));
               q.setFont(font(u"Z003"_s, 30));
               q.drawText(QRectF(24, 14, 560, 36), Qt::AlignLeft, u"22 декабря. Базы данных"_s);
               q.setFont(font(u"DejaVu Sans Mono"_s, 18));
               q.drawText(QPointF(30, 84), u"SELECT фамилия, имя"_s);
               q.drawText(QPointF(30, 108), u"FROM студенты"_s);
               q.drawText(QPointF(30, 132), u"WHERE группа = '305к';"_s);
               q.setPen(QPen(QColor(240, 240, 230, 200), 2));
               // Two table boxes of a diagram: the lines at y = 88 cut off an 18-unit heading in
               // each, and the one at y = 100 joins them.
               q.drawRect(QRectF(380, 70, 80, 60));
               q.drawRect(QRectF(490, 70, 80, 60));
               q.drawLine(QPointF(460, 100), QPointF(490, 100));
               q.drawLine(QPointF(380, 88), QPointF(460, 88));
               q.drawLine(QPointF(490, 88), QPointF(570, 88));
               q.setFont(font(u"DejaVu Sans"_s, 12));
               q.drawText(QRectF(380, 70, 80, 18), Qt::AlignCenter, u"группа"_s);
               q.drawText(QRectF(490, 70, 80, 18), Qt::AlignCenter, u"студент"_s);
           });
    // A clock and two posters.
    const QPointF clock = v.at(0, 312, z);
    // Only the centre goes through the view. The radius and hands are in picture units, where y
    // grows downwards, so -9 points up; a move of the wall would not resize the clock.
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(252, 252, 248));
    p.drawEllipse(clock, 13, 13);
    p.drawLine(clock, clock + QPointF(0, -9));
    p.drawLine(clock, clock + QPointF(7, 3));
    mapped(p, project(v, {{-470, 250, z}, {-350, 250, z}, {-350, 130, z}, {-470, 130, z}}),
           {120, 120}, [](QPainter &q) {
               q.fillRect(QRectF(0, 0, 120, 120), QColor(250, 246, 232));
               q.setPen(QColor(40, 60, 120));
               q.setFont(font(u"DejaVu Sans"_s, 16, true));
               q.drawText(QRectF(0, 6, 120, 24), Qt::AlignCenter, u"Таблица"_s);
               // Cells step by 17 and 15, so the last one ends at 110 across and 109 down, inside
               // the 120-unit sheet. The remainder keeps the hue in range: the last cell has 240 +
               // 125 = 365, which becomes 5.
               for (int i = 0; i < 5; ++i)
                   for (int j = 0; j < 6; ++j)
                       q.fillRect(QRectF(10 + j * 17, 36 + i * 15, 15, 13),
                                  QColor::fromHsv((i * 60 + j * 25) % 360, 90, 230));
           });
    mapped(p, project(v, {{360, 250, z}, {480, 250, z}, {480, 130, z}, {360, 130, z}}), {120, 120},
           [](QPainter &q) {
               q.fillRect(QRectF(0, 0, 120, 120), QColor(232, 242, 250));
               q.setPen(QColor(120, 40, 40));
               q.setFont(font(u"PT Serif"_s, 14, true));
               q.drawText(QRectF(4, 8, 112, 104), Qt::AlignCenter | Qt::TextWordWrap,
                          u"Учиться, учиться и учиться"_s);
           });
    // A door in the right wall.
    const qreal dx = r.halfWidth;
    // Painted flat on the wall at x = 520, between z = 900 and 1040, so it needs no box and no
    // particular corner order.
    fill(p, project(v, {{dx, 0, 900}, {dx, 220, 900}, {dx, 220, 1040}, {dx, 0, 1040}}),
         QColor(150, 100, 64));
    ceilingLamps(p, v, r, -200);
    ceilingLamps(p, v, r, 200);

    // The teacher's desk, then the pupils' desks from the back row forward.
    desk(p, v, 240, 1000, 200, QColor(130, 90, 60), QColor(90, 60, 40));
    box(p, v, 200, 250, 80, 84, 1010, 1040, QColor(220, 60, 60));
    // The second book starts at 84, where the first one ends, so it lies on top of it.
    box(p, v, 200, 250, 84, 88, 1012, 1040, QColor(60, 110, 190));
    // Rows at z = 820, 660, 500 and 340: the far ones go first so that nearer desks cover them.
    for (qreal dz = 820; dz >= 340; dz -= 160) {
        for (qreal x : {-300.0, 0.0, 300.0}) {
            // The chairs start at dz + 70, behind the desk's far edge at dz + 60, so they are
            // drawn before the desk that partly hides them.
            chair(p, v, x - 40, dz + 70, QColor(70, 110, 160), QColor(70, 70, 80));
            chair(p, v, x + 40, dz + 70, QColor(70, 110, 160), QColor(70, 70, 80));
            desk(p, v, x, dz, 170, QColor(214, 186, 140), QColor(80, 80, 90));
            // Notebooks and a pen on some desks.
            if (Canvas::hash01(quint32(x + 400), quint32(dz), 5) > 0.3) {
                // The test above adds 400 to x so that the leftmost desk, at -300, gives 100
                // rather than a negative number before the conversion to unsigned.
                box(p, v, x - 60, x - 20, 80, 82, dz + 14, dz + 44, QColor(250, 250, 244));
                box(p, v, x + 20, x + 56, 80, 83, dz + 18, dz + 46, QColor(80, 150, 200));
            }
        }
    }
}

// Builds the stand, casing and screen on a table whose surface is at 80. The index only seeds the
// picture, so two monitors with the same index would show the same lines.
void monitor(QPainter &p, const View &v, qreal x, qreal z, int index)
{
    box(p, v, x - 6, x + 6, 80, 104, z + 20, z + 28, QColor(50, 50, 56));
    box(p, v, x - 22, x + 22, 80, 83, z + 12, z + 36, QColor(50, 50, 56));
    box(p, v, x - 50, x + 50, 104, 168, z + 14, z + 20, QColor(36, 36, 42));
    // The picture lies 0.1 in front of the casing's face at z + 14 and leaves a rim of 4 units
    // around it. Its 92 x 56 units are drawn at double size, 184 x 112.
    mapped(p,
           project(v,
                   {{x - 46, 164, z + 13.9},
                    {x + 46, 164, z + 13.9},
                    {x + 46, 108, z + 13.9},
                    {x - 46, 108, z + 13.9}}),
           {184, 112}, [index](QPainter &q) {
               QLinearGradient g(0, 0, 184, 112);
               g.setColorAt(0, QColor(40, 90, 170));
               g.setColorAt(1, QColor(20, 40, 90));
               q.fillRect(QRectF(0, 0, 184, 112), g);
               q.setPen(Qt::NoPen);
               for (int i = 0; i < 8; ++i) {
                   const double h = Canvas::hash01(quint32(i), quint32(index), 13);
                   q.setBrush(i % 3 == 0       ? QColor(250, 210, 90)
                                  : i % 3 == 1 ? QColor(140, 220, 160)
                                               : QColor(230, 236, 246));
                   // Lines are 40 to 140 long and indented by up to 24, so the longest ends before
                   // 10 + 24 + 140 = 174 and stays within the 184-unit screen.
                   q.drawRoundedRect(QRectF(10 + (i % 3) * 12, 10 + i * 12, 40 + 100 * h, 6), 3, 3);
               }
           });
    box(p, v, x - 40, x + 40, 80, 83, z - 20, z + 6, QColor(210, 210, 214));
}

void computerLab(QPainter &p)
{
    const View v;
    Room r;
    r.ceiling = QColor(236, 240, 244);
    r.back = QColor(206, 222, 234);
    r.left = QColor(196, 214, 228);
    r.right = QColor(192, 210, 226);
    r.floor = QColor(150, 156, 166);
    room(p, v, r, false);
    sideWindow(p, v, r, 360, 600, QColor(100, 150, 210));
    sideWindow(p, v, r, 760, 1000, QColor(100, 150, 210));
    const qreal z = r.depth - 1;
    // The projection screen with a slide.
    mapped(p, project(v, {{-230, 300, z}, {230, 300, z}, {230, 130, z}, {-230, 130, z}}),
           {460, 170}, [](QPainter &q) {
               q.fillRect(QRectF(0, 0, 460, 170), QColor(250, 250, 252));
               QLinearGradient g(0, 0, 0, 40);
               g.setColorAt(0, QColor(40, 90, 170));
               g.setColorAt(1, QColor(30, 70, 140));
               q.fillRect(QRectF(0, 0, 460, 40), g);
               q.setPen(QColor(255, 255, 255));
               q.setFont(font(u"DejaVu Sans"_s, 22, true));
               q.drawText(QRectF(0, 0, 460, 40), Qt::AlignCenter, u"Информатика: циклы"_s);
               q.setFont(font(u"DejaVu Sans Mono"_s, 16));
               q.setPen(QColor(40, 40, 60));
               q.drawText(QPointF(24, 72), u"for (int i = 1; i <= 305; ++i)"_s);
               q.drawText(QPointF(24, 96), u"    сумма += i;"_s);
               q.setPen(QColor(30, 120, 60));
               // The sum matches the loop on the slide: 305 * 306 / 2 = 46665. Changing the loop's
               // limit means changing this number too.
               q.drawText(QPointF(24, 130), u"// результат: 46665"_s);
           });
    // The housing sticks out 10 units from the wall and is drawn after the slide, so it covers the
    // slide's upper edge where they meet.
    box(p, v, -240, 240, 300, 308, z - 10, z, QColor(90, 90, 96));
    ceilingLamps(p, v, r, -220);
    ceilingLamps(p, v, r, 220);
    // Counts on across all rows and both sides, from 0 to 23, so each monitor gets its own seed.
    int index = 0;
    for (qreal dz = 960; dz >= 360; dz -= 200) {
        for (qreal side : {-1.0, 1.0}) {
            // Two tables of 360 units with an aisle of 220 between them. Places sit 60 in from the
            // end and 120 apart, so the left table has them at -410, -290 and -170.
            const qreal x0 = side < 0 ? -470 : 110, x1 = side < 0 ? -110 : 470;
            for (qreal x = x0 + 60; x < x1; x += 120)
                chair(p, v, x, dz + 80, QColor(40, 60, 110), QColor(40, 40, 46));
            // The panel stands under the far part of the table. It hides the chairs' legs behind
            // it and is itself covered at the top by the table drawn next.
            box(p, v, x0, x1, 0, 74, dz + 50, dz + 54, QColor(180, 182, 190));
            box(p, v, x0, x1, 74, 80, dz, dz + 60, QColor(236, 236, 240));
            for (qreal x = x0 + 60; x < x1; x += 120)
                monitor(p, v, x, dz, index++);
        }
    }
}

// Fills a shelf from left to right with books whose size and colour follow from their number and
// the seed. Each step moves x by at least 9, so the loop ends for any shelf of positive height.
void books(QPainter &q, QRectF shelf, quint32 seed)
{
    q.setPen(Qt::NoPen);
    qreal x = shelf.left() + 2;
    int i = 0;
    while (x < shelf.right() - 6) {
        const double h = Canvas::hash01(quint32(i), 1, seed);
        const double k = Canvas::hash01(quint32(i), 2, seed);
        const qreal w = 8 + 12 * h;
        // Between 70 and 98 percent of the shelf's height, so some space is left above every
        // upright book.
        const qreal height = shelf.height() * (0.7 + 0.28 * k);
        static const QColor colours[]
            = {{150, 40, 40},  {40, 80, 140}, {50, 110, 70}, {180, 140, 60},
               {110, 60, 110}, {60, 60, 70},  {190, 90, 50}, {90, 130, 150}};
        // Stepping by 5 through 8 colours visits them all before repeating when k stays alike; k
        // then shifts the choice. For i = 3 and k = 0.5 this is (15 + 4) % 8 = 3.
        const QColor c = colours[(i * 5 + int(k * 8)) % 8];
        QLinearGradient g(x, 0, x + w, 0);
        g.setColorAt(0, c.lighter(125));
        g.setColorAt(1, c.darker(130));
        q.setBrush(g);
        // About one book in fourteen passes the first test. Lying down it takes up its height in
        // width, so it also has to fit before the shelf's end; otherwise it stands like the rest.
        if (k > 0.93 && x + height < shelf.right()) {
            q.drawRect(QRectF(x, shelf.bottom() - w, height, w)); // lying flat
            x += height + 3;
        } else {
            q.drawRect(QRectF(x, shelf.bottom() - height, w, height));
            q.setBrush(QColor(240, 220, 160, 160));
            q.drawRect(QRectF(x + 1, shelf.bottom() - height * 0.8, w - 2, 2));
            x += w + 1;
        }
        ++i;
    }
}

void bookcaseFace(QPainter &q, QSizeF size, int rows, quint32 seed)
{
    q.fillRect(QRectF(QPointF(0, 0), size), QColor(110, 70, 40));
    // The frame takes 10 units above and 10 below: a height of 600 with 6 rows gives 96.7 per row,
    // of which 86.7 is opening and 10 is board.
    const qreal rowH = (size.height() - 20) / rows;
    for (int rIndex = 0; rIndex < rows; ++rIndex) {
        const QRectF shelf(10, 10 + rIndex * rowH, size.width() - 20, rowH - 10);
        q.fillRect(shelf, QColor(60, 36, 20));
        // Each row uses the next seed. The library starts its four faces at 40, 60, 80 and 90 with
        // six rows each, so no two shelves there share a seed.
        books(q, shelf, seed + quint32(rIndex));
    }
    // The uprights go on after the books and hide what lies under them.
    for (qreal x = 0; x < size.width(); x += 300)
        q.fillRect(QRectF(x, 0, 10, size.height()), QColor(90, 56, 30));
}

void library(QPainter &p)
{
    const View v;
    Room r;
    r.ceiling = QColor(240, 232, 214);
    r.back = QColor(232, 214, 184);
    r.left = QColor(120, 80, 50);
    r.right = QColor(120, 80, 50);
    r.floor = QColor(150, 100, 64);
    room(p, v, r, true);
    // Tall bookcases along both walls.
    for (int side : {-1, 1}) {
        // One unit inside the wall, on the room's side; both cases then follow the corner orders
        // of leftWall() and rightWall(), so that each face reads from left to right.
        const qreal x = side * (r.halfWidth - 1);
        const QPolygonF wall = side < 0
            ? project(v, {{x, 300, r.nearZ}, {x, 300, r.depth}, {x, 0, r.depth}, {x, 0, r.nearZ}})
            : project(v, {{x, 300, r.depth}, {x, 300, r.nearZ}, {x, 0, r.nearZ}, {x, 0, r.depth}});
        mapped(p, wall, {1800, 600}, [side](QPainter &q) {
            bookcaseFace(q, {1800, 600}, 6, side < 0 ? 40 : 60);
        });
    }
    const qreal z = r.depth - 1;
    // The back wall: an arched window between two bookcases and the sign.
    mapped(p, project(v, {{-120, 300, z}, {120, 300, z}, {120, 60, z}, {-120, 60, z}}), {240, 240},
           [](QPainter &q) {
               QPainterPath arch;
               arch.moveTo(20, 240);
               arch.lineTo(20, 110);
               // The arc starts at the left, where the line above ended, and the negative sweep
               // takes it clockwise over the top to (220, 110), from which the right side runs
               // down.
               arch.arcTo(QRectF(20, 10, 200, 200), 180, -180);
               arch.lineTo(220, 240);
               arch.closeSubpath();
               q.setPen(Qt::NoPen);
               q.setBrush(QColor(250, 246, 236));
               q.drawRect(QRectF(10, 0, 220, 240));
               QLinearGradient g(0, 0, 0, 240);
               g.setColorAt(0, QColor(140, 190, 236));
               g.setColorAt(1, QColor(230, 240, 246));
               q.setBrush(g);
               q.drawPath(arch);
               q.setBrush(QColor(100, 150, 90));
               q.drawEllipse(QPointF(70, 240), 80, 60);
               q.drawEllipse(QPointF(190, 250), 70, 70);
               q.setPen(QPen(QColor(250, 246, 236), 6));
               q.drawLine(QPointF(120, 10), QPointF(120, 240));
               q.drawLine(QPointF(20, 150), QPointF(220, 150));
           });
    Canvas::softSpot(p, v.at(0, 180, z), 140, QColor(255, 250, 220, 110));
    for (int side : {-1, 1}) {
        const qreal x0 = side < 0 ? -500 : 150, x1 = side < 0 ? -150 : 500;
        // The face of 350 x 300 room units is drawn at 700 x 600, twice the size both ways, so the
        // books are not stretched.
        mapped(p, project(v, {{x0, 300, z}, {x1, 300, z}, {x1, 0, z}, {x0, 0, z}}), {700, 600},
               [side](QPainter &q) {
                   bookcaseFace(q, {700, 600}, 6, side < 0 ? 80 : 90);
               });
    }
    p.setPen(QColor(90, 56, 30));
    p.setFont(font(u"PT Serif"_s, 20, true));
    // Height 328 lies above 304 on screen, so the two points are the top left and bottom right of
    // the rectangle.
    p.drawText(QRectF(v.at(-150, 328, z), v.at(150, 304, z)), Qt::AlignCenter, u"БИБЛИОТЕКА"_s);

    // Pendant lamps along the bookcases.
    for (qreal lz : {520.0, 820.0}) {
        for (qreal lx : {-330.0, 330.0}) {
            const QPointF top = v.at(lx, r.height, lz), bulb = v.at(lx, 240, lz);
            p.setPen(QPen(QColor(80, 60, 40), 2));
            p.drawLine(top, bulb);
            p.setPen(Qt::NoPen);
            // softSpot() restores the painter, so the missing pen set just before still holds for
            // the shade below.
            Canvas::softSpot(p, bulb, 40000 / lz, QColor(255, 230, 160, 110));
            p.setBrush(QColor(200, 160, 80));
            // Scales with 1 / z like the projection: about 23 for the near lamps and 15 for the
            // far ones. All the shade's offsets are parts of it.
            const qreal w = 12000 / lz;
            QPainterPath shade;
            shade.moveTo(bulb + QPointF(-w * 0.3, -w * 0.5));
            shade.lineTo(bulb + QPointF(w * 0.3, -w * 0.5));
            shade.lineTo(bulb + QPointF(w, w * 0.2));
            shade.lineTo(bulb + QPointF(-w, w * 0.2));
            shade.closeSubpath();
            p.drawPath(shade);
            p.setBrush(QColor(255, 250, 220));
            // The ellipse sits on the shade's lower edge and looks like its lit opening.
            p.drawEllipse(bulb + QPointF(0, w * 0.2), w * 0.4, w * 0.15);
        }
    }
    // Reading tables with green lamps.
    for (qreal dz = 900; dz >= 400; dz -= 250) {
        for (qreal x : {-120.0, 120.0}) {
            chair(p, v, x - 50, dz + 90, QColor(120, 50, 40), QColor(70, 40, 26));
            chair(p, v, x + 50, dz + 90, QColor(120, 50, 40), QColor(70, 40, 26));
            desk(p, v, x, dz, 200, QColor(140, 90, 56), QColor(90, 56, 34));
            box(p, v, x - 3, x + 3, 80, 120, dz + 20, dz + 24, QColor(200, 170, 90));
            // The shade reaches nearer to the viewer than the stem and overlaps it by 2 units, so
            // drawing it second hides the stem's end.
            box(p, v, x - 24, x + 24, 118, 132, dz + 6, dz + 30, QColor(30, 110, 70));
            Canvas::softSpot(p, v.at(x, 80, dz + 20), 16000 / dz, QColor(255, 236, 160, 90));
            box(p, v, x + 40, x + 80, 80, 90, dz + 10, dz + 40, QColor(170, 50, 50));
            box(p, v, x + 42, x + 78, 90, 96, dz + 12, dz + 38, QColor(50, 90, 150));
        }
    }
}

void sportsGround(QPainter &p)
{
    View v;
    // A higher eye and a horizon above the middle show more ground. The far edge of the ground, z
    // = 2600, falls at y = 300, and the near edge, z = 420, at 819, below the picture.
    v.eye = 260;
    v.horizon = 200;
    v.focal = 1000;
    // Sky and the trees behind the ground.
    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(80, 140, 210));
    sky.setColorAt(1, QColor(200, 226, 244));
    p.fillRect(QRectF(0, 0, 1024, 260), sky);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(255, 255, 255, 220));
        const qreal x = 80 + i * 220, y = 60 + (i % 2) * 50;
        p.drawEllipse(QPointF(x, y), 70, 20);
        p.drawEllipse(QPointF(x + 30, y - 12), 40, 18);
    }
    // The college in the distance.
    p.setBrush(QColor(214, 196, 172));
    // The distant college is drawn straight in picture units, not through the view, so changing
    // the camera does not move it. Its lowest 10 units disappear under the grass painted later.
    p.drawRect(QRectF(360, 150, 320, 100));
    p.setBrush(QColor(130, 80, 64));
    p.drawPolygon(
        QPolygonF({QPointF(350, 152), QPointF(380, 132), QPointF(660, 132), QPointF(690, 152)}));
    p.setBrush(QColor(110, 130, 170));
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 12; ++c)
            p.drawRect(QRectF(372 + c * 26, 162 + f * 28, 14, 16));
    for (int i = 0; i < 30; ++i) {
        const double h = Canvas::hash01(quint32(i), 4, 50);
        const qreal x = i * 36 + 10 * h;
        // Leaves out trees whose centre would stand before the college; the seed is fixed, so the
        // remaining ones keep their places.
        if (x > 340 && x < 700)
            continue;
        QRadialGradient g(QPointF(x - 8, 190), 60);
        g.setColorAt(0, QColor(110, 160, 80));
        g.setColorAt(1, QColor(40, 90, 40));
        p.setBrush(g);
        p.drawEllipse(QPointF(x, 210 - 30 * h), 40 + 20 * h, 60 + 20 * h);
    }
    // Has to follow the trees and the building, whose lower parts it covers, and to precede the
    // ground, which does not fill the picture's width at its far end.
    p.fillRect(QRectF(0, 240, 1024, 528), QColor(90, 150, 70));

    // The ground, drawn as a plan and laid down in perspective.
    const QPolygonF ground
        = project(v, {{-900, 0, 2600}, {900, 0, 2600}, {900, 0, 420}, {-900, 0, 420}});
    // The plan has the size of the ground, so one plan unit is one ground unit: column = x + 900
    // and row = 2600 - z.
    mapped(p, ground, {1800, 2180}, [](QPainter &q) {
        q.fillRect(QRectF(0, 0, 1800, 2180), QColor(96, 160, 72));
        // The running track around the field.
        QPainterPath outer, inner;
        // A radius of half the width, 600 of 1200, turns the ends into half circles. The inner
        // shape does the same with 440 of 880, which leaves a track 160 wide.
        outer.addRoundedRect(QRectF(300, 200, 1200, 1800), 600, 600);
        inner.addRoundedRect(QRectF(460, 360, 880, 1480), 440, 440);
        q.setPen(Qt::NoPen);
        q.setBrush(QColor(190, 80, 60));
        q.drawPath(outer.subtracted(inner));
        q.setPen(QPen(QColor(250, 240, 230), 5));
        q.setBrush(Qt::NoBrush);
        for (int lane = 1; lane < 4; ++lane) {
            const qreal d = lane * 40;
            // Both the rectangle and its radius shrink by d, which keeps the lines parallel to the
            // edge. Three lines, 40 apart, make four lanes of the 160-unit track.
            q.drawRoundedRect(QRectF(300 + d, 200 + d, 1200 - 2 * d, 1800 - 2 * d), 600 - d,
                              600 - d);
        }
        // The football field with its markings, mown in stripes.
        const QRectF field(560, 560, 680, 1080);
        // Ten stripes of 108 fill the field's 1080 exactly; a change to its height needs a change
        // here.
        for (int i = 0; i < 10; ++i)
            q.fillRect(QRectF(field.left(), field.top() + i * 108, field.width(), 108),
                       i % 2 ? QColor(80, 150, 64) : QColor(98, 168, 76));
        q.setPen(QPen(QColor(250, 250, 250), 8));
        // The brush was switched off for the lanes, and that is what keeps the stripes visible
        // inside these outlines.
        q.drawRect(field);
        q.drawLine(QPointF(field.left(), field.center().y()),
                   QPointF(field.right(), field.center().y()));
        q.drawEllipse(field.center(), 110, 110);
        q.drawRect(QRectF(field.center().x() - 180, field.top(), 360, 160));
        q.drawRect(QRectF(field.center().x() - 180, field.bottom() - 160, 360, 160));
    });
    // Goals at both ends of the field (plan rows 560 and 1640).
    const qreal zFar = 2600 - 560, zNear = 2600 - 560 - 1080;
    // Plan rows 560 and 1640 become z = 2040 and 960 by the rule row = 2600 - z; the far goal is
    // drawn first.
    for (qreal z : {zFar, zNear}) {
        // Posts get thinner with distance but never below 2: the near goal has 3000 / 960 = 3.1,
        // while the far one would have 1.5 and is raised.
        p.setPen(QPen(QColor(250, 250, 250), std::max(2.0, 3000 / z)));
        p.setBrush(Qt::NoBrush);
        const QPolygonF goal = project(v, {{-60, 0, z}, {-60, 70, z}, {60, 70, z}, {60, 0, z}});
        // An open line through the four points gives two posts and a bar; a polygon would add a
        // line along the ground.
        p.drawPolyline(goal);
        p.setPen(QPen(QColor(255, 255, 255, 110), 1));
        // The net's feet lie 30 units behind the goal line, away from the field, hence the
        // opposite signs. Comparing with zFar is exact because z is a copy of it.
        for (int i = 1; i < 8; ++i)
            p.drawLine(v.at(-60 + i * 15, 0, z + (z == zFar ? 30 : -30)),
                       v.at(-60 + i * 15, 70, z));
    }
    // Benches and a basketball hoop on the near side.
    for (qreal z : {2000.0, 1700.0, 1400.0}) {
        box(p, v, -720, -700, 0, 36, z + 60, z + 80, QColor(60, 60, 70));
        box(p, v, -740, -680, 36, 46, z, z + 140, QColor(40, 110, 190));
    }
    box(p, v, 760, 772, 0, 300, 1700, 1712, QColor(80, 80, 90));
    // Its front is at z = 1690, nearer than the post at 1700, so it is drawn second.
    box(p, v, 670, 770, 240, 310, 1690, 1696, QColor(250, 250, 250));
    p.setPen(QPen(QColor(230, 90, 40), 3));
    p.setBrush(Qt::NoBrush);
    // The rim lies 10 units in front of the board and is drawn after it.
    const QPointF rim = v.at(700, 250, 1680);
    p.drawEllipse(rim, 14, 4);
    p.setPen(QPen(QColor(250, 250, 250, 200), 1.5));
    // Five strings from 10 units either side of the centre at the rim to 6 at the bottom, so the
    // net narrows.
    for (int i = -2; i <= 2; ++i)
        p.drawLine(rim + QPointF(i * 5, 2), rim + QPointF(i * 3, 18));
    // A ball on the grass.
    const QPointF ball = v.at(140, 12, 1100);
    // The gradient's centre is moved up and left of the ball's, which puts the highlight there and
    // the grey at the lower right.
    QRadialGradient bg(ball + QPointF(-4, -4), 14);
    bg.setColorAt(0, QColor(255, 255, 255));
    bg.setColorAt(1, QColor(170, 170, 170));
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(bg);
    p.drawEllipse(ball, 9, 9);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(ball, 3, 3);
}

} // namespace

QImage college(CollegeView view, QSize size)
{
    // Each scene is drawn in 1024 x 768 units whatever the size asked for, so a size of other
    // proportions stretches the picture.
    Canvas::Sheet sheet(size, QSizeF(1024, 768));
    QPainter &p = sheet.painter();
    switch (view) {
    case CollegeView::Building:
        // Daylight and no banner.
        Campus::draw(p, {false, QString()});
        break;
    case CollegeView::Classroom:
        classroom(p);
        break;
    case CollegeView::ComputerLab:
        computerLab(p);
        break;
    case CollegeView::Library:
        library(p);
        break;
    case CollegeView::SportsGround:
        sportsGround(p);
        break;
    }
    QImage image = sheet.finish();
    // Darkens the corners to 78 percent. It runs before the grain, so the grain is not dimmed
    // along with them.
    Canvas::addVignette(image, 0.22);
    // The view is part of the seed, so a view gets the same grain on every run at a given size.
    Canvas::addGrain(image, 2, 20 + quint32(view));
    return image;
}

} // namespace Scenes

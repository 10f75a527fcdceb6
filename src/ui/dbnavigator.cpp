// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dbnavigator.h"

#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>

namespace {

// The button's symbol as a path centred on 0, 0, about 9 px across.
QPainterPath symbol(DBNavigator::Button button)
{
    QPainterPath path;
    // Points toward tipX with its base at baseX, 8 px high, so a tip left of the base points left
    // and a tip right of it points right.
    const auto triangle = [&path](qreal tipX, qreal baseX) {
        path.moveTo(tipX, 0);
        path.lineTo(baseX, -4);
        path.lineTo(baseX, 4);
        path.closeSubpath();
    };
    using B = DBNavigator::Button;
    switch (button) {
    case B::First:
        // A 2 px bar, then a 1 px gap before the tip at -1. Last is the mirror image, with the bar
        // at the right.
        path.addRect(-4, -4, 2, 8);
        triangle(-1, 3);
        break;
    case B::Prior:
        triangle(-2, 2);
        break;
    case B::Next:
        triangle(2, -2);
        break;
    case B::Last:
        triangle(1, -3);
        path.addRect(2, -4, 2, 8);
        break;
    case B::Insert:
        path.addRect(-4, -1, 9, 2);
        path.addRect(-1, -4, 2, 9);
        break;
    case B::Delete:
        path.addRect(-4, -1, 9, 2);
        break;
    case B::Edit:
        path.moveTo(0, -4);
        path.lineTo(4, 3);
        path.lineTo(-4, 3);
        path.closeSubpath();
        break;
    case B::Post:
        // A closed outline, not a stroke, since paintEvent fills paths without a pen: the last
        // three points are the first three in reverse, each 2 px lower.
        path.moveTo(-4, 0);
        path.lineTo(-1, 3);
        path.lineTo(4, -3);
        path.lineTo(4, -1);
        path.lineTo(-1, 5);
        path.lineTo(-4, 2);
        path.closeSubpath();
        break;
    case B::Cancel:
        path.moveTo(-4, -3);
        path.lineTo(-3, -4);
        path.lineTo(4, 3);
        path.lineTo(3, 4);
        path.closeSubpath();
        path.moveTo(3, -4);
        path.lineTo(4, -3);
        path.lineTo(-3, 4);
        path.lineTo(-4, 3);
        path.closeSubpath();
        break;
    case B::Refresh:
        // Under the path's default odd-even fill the inner circle cuts a hole in the outer one,
        // leaving a ring 2 px thick.
        path.addEllipse(QPointF(0, 0), 4.5, 4.5);
        path.addEllipse(QPointF(0, 0), 2.5, 2.5);
        path.moveTo(1, -6);
        path.lineTo(5, -3);
        path.lineTo(1, -1);
        path.closeSubpath();
        break;
    }
    return path;
}

} // namespace

DBNavigator::DBNavigator(QWidget *parent, const QRect &geometry) : QWidget(parent)
{
    setGeometry(geometry);
    setCursor(Qt::PointingHandCursor);
    // Its buttons take no focus, so Tab passes it by.
    setFocusPolicy(Qt::NoFocus);
}

QRect DBNavigator::buttonRect(Button button) const
{
    // The enumerator's value is its place in the row, so the enumerators must run from 0 without
    // gaps and match buttonCount.
    const int index = int(button);
    // The width is shared out evenly; any remainder goes to the first buttons.
    const int base = width() / buttonCount;
    const int extra = width() % buttonCount;
    // Each wider button to the left shifts this one by a pixel. At a width of 243, base is 24 and
    // extra is 3: button 5 starts at 5 * 24 + 3 = 123, and button 9 at 219, ending exactly at 243.
    const int left = index * base + std::min(index, extra);
    return {left, 0, base + (index < extra ? 1 : 0), height()};
}

void DBNavigator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < buttonCount; ++i) {
        const auto button = Button(i);
        const QRect rect = buttonRect(button);
        qDrawWinButton(&painter, rect, palette(), false, &palette().brush(QPalette::Button));
        // Disabled: the symbol embossed, a light copy 1 px below and to the right of a grey one.
        const QPainterPath path = symbol(button);
        // Taken in floating point because QRect::center() rounds to whole pixels: for a button 24
        // px wide at 0 it gives 11, not 12.
        const QPointF centre = QRectF(rect).center();
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Light));
        painter.drawPath(path.translated(centre + QPointF(1, 1)));
        // The grey copy goes on last so that it covers the light one where they overlap. Its
        // colour is asked of the Disabled group by name, whatever state the widget is in.
        painter.setBrush(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawPath(path.translated(centre));
    }
}

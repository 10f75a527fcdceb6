// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gridpainting.h"

#include "ui/dbgrid.h"
#include "ui/fonttext.h"

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <utility>

namespace {

// The title row or the indicator column: every section a fixed cell, the space past the last
// one in the cells' colour.
class GridHeader final : public QHeaderView
{
public:
    GridHeader(Qt::Orientation orientation, DBGrid *grid)
        : QHeaderView(orientation, grid), m_grid(grid)
    { }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), m_grid->options().color);
        if (count() == 0)
            return;
        // Only the sections under the area to paint: a list of a million rows costs what one
        // screenful does.
        const QRect dirty = event->rect();
        const bool across = orientation() == Qt::Horizontal;
        int first = visualAt(across ? dirty.left() : dirty.top());
        int last = visualAt(across ? dirty.right() : dirty.bottom());
        if (first > last)
            std::swap(first, last);
        for (int visual = first; visual <= last; ++visual) {
            const int logical = logicalIndex(visual);
            if (isSectionHidden(logical))
                continue;
            const QRect rect = orientation() == Qt::Horizontal
                ? QRect(sectionViewportPosition(logical), 0, sectionSize(logical),
                        viewport()->height())
                : QRect(0, sectionViewportPosition(logical), viewport()->width(),
                        sectionSize(logical));
            if (rect.intersects(event->rect()))
                paintSection(&painter, rect, logical);
        }
    }

    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();
        paintFixedCell(*painter, rect, m_grid->options().fixedColor);
        if (orientation() == Qt::Vertical) {
            paintIndicator(*painter, rect, m_grid->indicator(logicalIndex));
        } else if (const QAbstractItemModel *source = model()) {
            painter->setPen(m_grid->palette().color(QPalette::WindowText));
            const int alignment
                = source->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
            painter->setClipRect(rect.adjusted(1, 1, -1, -1));
            drawText(*painter, rect.adjusted(2, 0, -2, 0), alignment,
                     source->headerData(logicalIndex, Qt::Horizontal).toString(),
                     source->headerData(logicalIndex, Qt::Horizontal, Qt::FontRole).value<QFont>());
        }
        painter->restore();
    }

private:
    // The visual section at a viewport position; before the first section the first, past the
    // last one the last.
    int visualAt(int position) const
    {
        const int visual = visualIndexAt(position);
        if (visual >= 0)
            return visual;
        return position + offset() >= length() ? count() - 1 : 0;
    }

    DBGrid *m_grid;
};

} // namespace

// A fixed cell: its colour with a raised edge, light above and to the left, shadow below and
// to the right.
void paintFixedCell(QPainter &painter, const QRect &rect, const QColor &colour)
{
    painter.fillRect(rect, colour);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

void paintIndicator(QPainter &painter, const QRect &rect, DBGrid::Indicator indicator)
{
    const QPoint centre = rect.center();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    switch (indicator) {
    case DBGrid::Indicator::None:
        return;
    case DBGrid::Indicator::Current: {
        const QPoint tip(centre.x() + 2, centre.y());
        const QPoint points[] = {tip, tip + QPoint(-4, -4), tip + QPoint(-4, 4)};
        painter.drawPolygon(points, 3);
        return;
    }
    case DBGrid::Indicator::Editing:
        painter.drawLine(centre.x(), centre.y() - 4, centre.x(), centre.y() + 4);
        painter.drawLine(centre.x() - 2, centre.y() - 4, centre.x() + 2, centre.y() - 4);
        painter.drawLine(centre.x() - 2, centre.y() + 4, centre.x() + 2, centre.y() + 4);
        return;
    case DBGrid::Indicator::Inserting:
        painter.drawLine(centre.x(), centre.y() - 3, centre.x(), centre.y() + 3);
        painter.drawLine(centre.x() - 3, centre.y() - 2, centre.x() + 3, centre.y() + 2);
        painter.drawLine(centre.x() - 3, centre.y() + 2, centre.x() + 3, centre.y() - 2);
        return;
    }
}

QHeaderView *makeGridHeader(Qt::Orientation orientation, DBGrid *grid)
{
    return new GridHeader(orientation, grid);
}

void GridCellPainter::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!fakesBold(cell.font)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The style strikes a cell's text once; a bold the face lacks is drawn here, over the
    // cell the style drew without its text, where the style would have put it.
    const QWidget *widget = cell.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget)
                               .adjusted(margin, 0, -margin, 0);
    const QString text = cell.fontMetrics.elidedText(
        cell.text, cell.textElideMode, textRect.width() - fakeBoldOverhang(cell.font));
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled)
        ? QPalette::Disabled
        : (cell.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive);
    painter->save();
    painter->setClipRect(cell.rect);
    painter->setPen(cell.palette.color(
        group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    drawText(*painter, textRect, int(cell.displayAlignment) | Qt::TextSingleLine, text, cell.font);
    painter->restore();
}

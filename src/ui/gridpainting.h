// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dbgrid.h"

#include <QStyledItemDelegate>

class QHeaderView;
class QPainter;

// How the data grid looks, apart from how it edits: the fixed cells of the title row and the
// indicator column, the indicator's marks, and the cells' text.

// A fixed cell: its colour with a raised edge, light above and to the left, shadow below and
// to the right.
void paintFixedCell(QPainter &painter, const QRect &rect, const QColor &colour);

void paintIndicator(QPainter &painter, const QRect &rect, DBGrid::Indicator indicator);

// The title row or the indicator column of grid: every section a fixed cell, the space past the
// last one in the cells' colour; only the sections under the area to paint are drawn.
QHeaderView *makeGridHeader(Qt::Orientation orientation, DBGrid *grid);

// Draws the cells; a bold the font's face lacks is drawn by the program's own text drawing, as
// every other text of the program is. The grid's editing delegate derives from it.
class GridCellPainter : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

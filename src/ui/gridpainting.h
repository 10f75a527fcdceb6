// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dbgrid.h"

#include <QStyledItemDelegate>
#include <memory>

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
//
// A cell of plain one-line text is drawn from a laid-out text kept from the last time the same
// text was drawn in the same font, size and alignment, with the pixels the style's own drawing
// gives: a grid redrawn at every step of a slide lays its texts out once. Any other cell (the
// current or selected one, one being edited, text of several lines, a style other than the one
// the kept drawing follows) is drawn by the style as it stands.
class GridCellPainter : public QStyledItemDelegate
{
public:
    explicit GridCellPainter(QObject *parent = nullptr);
    ~GridCellPainter() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The style's own drawing of the cell, which the kept texts match.
    void paintByStyle(QPainter *painter, const QStyleOptionViewItem &option,
                      const QModelIndex &index) const;

    // How many laid-out texts are kept at present.
    int keptTexts() const;

private:
    struct KeptText;
    struct Cache;
    KeptText layOut(const QStyleOptionViewItem &cell) const;
    KeptText strikeFakeBold(const QStyleOptionViewItem &cell, const QColor &colour) const;
    void drawFakeBoldText(QPainter &painter, const QStyleOptionViewItem &cell) const;

    std::unique_ptr<Cache> m_cache;
};

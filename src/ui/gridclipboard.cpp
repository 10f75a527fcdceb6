// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gridclipboard.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace GridClipboard {

namespace {

// What the cell shows: the delegate's own conversion of its value, numbers and dates in the
// view's locale; tabs and line breaks inside a value would split the lines, so they become spaces.
QString shownText(const QAbstractItemView *view, const QModelIndex &index)
{
    const QVariant value = index.data(Qt::DisplayRole);
    QString text;
    // The locale-aware conversion belongs to QStyledItemDelegate; with another kind of delegate
    // the value's plain string form is used.
    if (const auto *delegate
        = qobject_cast<const QStyledItemDelegate *>(view->itemDelegateForIndex(index)))
        text = delegate->displayText(value, view->locale());
    else
        text = value.toString();
    for (QChar &c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

} // namespace

// Copies the smallest rectangle that encloses the selection, leaving unselected cells in it as
// empty fields so that columns stay aligned. With only row 2, column 1 and row 4, column 3
// selected, the result is three lines of three fields, seven of them empty.
QString copiedText(const QAbstractItemView *view)
{
    const QItemSelectionModel *selection = view->selectionModel();
    QModelIndexList cells = selection ? selection->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty()) {
        const QModelIndex current = view->currentIndex();
        return current.isValid() ? shownText(view, current) : QString();
    }
    int top = cells.first().row(), bottom = top;
    int left = cells.first().column(), right = left;
    // The selection model promises no order, so every cell is compared to find the bounds.
    for (const QModelIndex &cell : std::as_const(cells)) {
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    QStringList lines;
    for (int row = top; row <= bottom; ++row) {
        QStringList fields;
        for (int column = left; column <= right; ++column) {
            const QModelIndex cell = view->model()->index(row, column, view->rootIndex());
            fields << (selection->isSelected(cell) ? shownText(view, cell) : QString());
        }
        lines << fields.join(u'\t');
    }
    return lines.join(u'\n');
}

bool handleCopyKey(const QAbstractItemView *view, const QKeyEvent *event)
{
    if (!event->matches(QKeySequence::Copy))
        return false;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(copiedText(view));
    // The key counts as handled even when the copied text is empty, so a caller can tell it from
    // keys it should process itself.
    return true;
}

} // namespace GridClipboard

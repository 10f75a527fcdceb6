// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QAbstractItemView;
class QKeyEvent;

// Copying from a grid, as users of spreadsheet-like grids expect: the text exactly as the grid
// shows it, of the selected cells as tab-separated lines or, with none selected, of the current
// cell.
namespace GridClipboard {

// The text a copy takes; empty when there is neither a selection nor a current cell.
QString copiedText(const QAbstractItemView *view);

// Puts the copy on the clipboard when the key is the platform's copy key (Ctrl+C, Ctrl+Insert);
// true when it was.
bool handleCopyKey(const QAbstractItemView *view, const QKeyEvent *event);

} // namespace GridClipboard

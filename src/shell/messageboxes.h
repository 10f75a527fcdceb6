// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The program's message boxes. Each is a real modal box; tests answer it through
// QApplication::activeModalWidget().
namespace MessageBoxes {

// The default error box's text: a full stop is added when the message is not empty and its last
// character's code is above that of ".".
QString defaultErrorText(const QString &message);

// "Exception %s in module %s at %p." then the message with its full stop, each on its own line.
QString lastChanceText(const QString &kind, const QString &module, quintptr offset,
                       const QString &message);

// Stop icon, one OK button, the application title as caption.
void showDefaultError(const QString &message);

// No icon, one OK button, the application title as caption; Enter, Esc and the close button
// close it.
void showPlain(const QString &message);

// A question with OK (the default) and Cancel, the application title as caption; true for OK.
// Esc and the close button answer Cancel.
bool askOkCancel(const QString &question);

// The box that ends the program after a failure start-up did not catch: no owner window,
// caption "Application Error", stop icon, one OK button.
void showLastChance(const QString &kind, const QString &module, quintptr offset,
                    const QString &message);

// Activates window (when visible) and waits a moment for the window system to say so: a box of
// the program or the busy box hands the keys back to the window it broke in on, which the window
// manager would give to the main window, and a box shown right after knows where they belong.
void giveKeysBack(QWidget *window);

} // namespace MessageBoxes

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Keeps the program to one taskbar entry, the main window's: once it is visible, every other
// top-level window the program shows, message boxes included, asks taskbars to leave it out
// (the skip-taskbar state of the X desktop conventions). A box shown before the main window keeps
// its entry, so the program is never without one.
namespace TaskbarEntry {

void install(QWidget *mainWindow);

} // namespace TaskbarEntry

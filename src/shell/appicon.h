// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's window icon, built into the program in the sizes a taskbar shows. The icon
// theme holds the same picture for the desktop entry; looking it up there at start-up would
// cost milliseconds before the first window is shown.
QIcon applicationIcon();

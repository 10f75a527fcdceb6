// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up reference: the least a Qt 6 Widgets program does to put one frameless window of a
// given size on the screen. It prints the monotonic clock when its first paint has gone out, as
// g305_bench's start-up child does for the program, so both are timed the same way.
#include "firstpaint.h"

#include <QApplication>
#include <QWidget>
#include <cstdlib>

int main(int argc, char *argv[])
{
    ReferenceStartup::reportEntered();
    QApplication application(argc, argv);
    ReferenceStartup::reportApplicationMade();
    const int width = argc > 2 ? std::atoi(argv[1]) : 745;
    const int height = argc > 2 ? std::atoi(argv[2]) : 530;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(width, height);
    ReferenceStartup::FirstPaint watcher(&window);
    application.installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}

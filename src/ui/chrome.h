// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <optional>

class QImage;

// Where a window goes the first time it is shown.
enum class Placement { DesktopCenter, Designed };

// What every window's layout says about its frame, shape and movement.
struct ChromeSettings
{
    const char *name = ""; // "Form1" … "Form11"
    QString caption; // never shown: no window has a title bar
    QSize clientSize;
    QPoint designPosition;
    Placement placement = Placement::Designed;
    QColor color;
    std::optional<QColor> colourKey;
    // Where the main window's popup menu opens: "" for the window itself, or control names.
    QStringList popupMenuOn;
    bool mainWindow = false;
};

// The rounded rectangle (0, 0, w + 1, h + 1) with corners cut by a 32 × 32 ellipse, rasterised
// row by row: right and bottom edges exclusive, corners symmetric.
QRegion roundedWindowRegion(int width, int height);

// The pixels of image that differ from key, as a region in the image's coordinates.
QRegion regionWithoutColour(const QImage &image, QColor key);

// The first-show position of a desktop-centred window: integer halving toward zero, never
// negative; only the desktop's width and height count.
QPoint desktopCentredPosition(QSize desktop, QSize outerSize);

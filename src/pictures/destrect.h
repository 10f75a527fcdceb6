// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

// How a picture control fits its picture: the settings that decide the drawn rectangle.
struct PlacementOptions
{
    bool stretch = false;
    bool proportional = false;
    bool center = false;
};

// The rectangle, in the control's coordinates, into which the whole picture is drawn.
// Proportional alone only ever shrinks; Stretch with Proportional keeps the aspect either way;
// Stretch alone fills the control. Sizes come out truncated from an aspect ratio rounded once to
// double and multiplied or divided in extended precision, so a 1944 × 2592 picture in 321 × 393
// comes out 294 wide, not 295.
QRect DestRect(QSize picture, QSize control, PlacementOptions options);

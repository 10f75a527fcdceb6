// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The slide of a list's grid: a grid below the open height opens, any other shuts.
enum class SlideDirection { Open, Shut };

struct SlideSteps
{
    int openBelow = 185; // a control at least this high shuts
    int steps = 21; // step i changes the height by i px: 0, 1, …, steps − 1
    int waitMs = 15; // after each change, before the control is redrawn
};

// Opens or shuts the control at its bottom edge in a blocking animation: its left and top edges
// stay, and only the control is redrawn at each step; the rest of its window is redrawn once the
// caller returns to the event loop. Returns which way it went.
SlideDirection slideOpenOrShut(QWidget *control, const SlideSteps &steps = {});

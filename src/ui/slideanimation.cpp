// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/slideanimation.h"

#include <QThread>
#include <QWidget>

SlideDirection slideOpenOrShut(QWidget *control, const SlideSteps &steps)
{
    // The height is read once: the direction holds for the whole slide.
    const SlideDirection direction
        = control->height() < steps.openBelow ? SlideDirection::Open : SlideDirection::Shut;
    for (int i = 0; i < steps.steps; ++i) {
        const int change = direction == SlideDirection::Open ? i : -i;
        control->resize(control->width(), control->height() + change);
        QThread::msleep(steps.waitMs);
        control->repaint();
    }
    return direction;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowpolish.h"

#include <QEvent>
#include <QWidget>

// One test serves windows and controls, since window() returns a top-level widget itself.
bool polishWaitsForWindow(const QWidget *widget, const QEvent *event)
{
    return event->type() == QEvent::PolishRequest && !widget->window()->isVisible();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/surfacecontrol.h"

#include "ui/windowpolish.h"

#include <QMouseEvent>

// Turns mouse events into mouseDown and clicked: a left press sets m_leftPressed, and the left
// release that clears it decides whether a click took place.
SurfaceControl::SurfaceControl(QWidget *parent, const QRect &geometry) : QWidget(parent)
{
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
}

bool SurfaceControl::event(QEvent *event)
{
    return polishWaitsForWindow(this, event) || QWidget::event(event);
}

void SurfaceControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    event->accept();
    Q_EMIT mouseDown(event->button(), event->position().toPoint());
}

void SurfaceControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before the flag is cleared below; releasing another button leaves a pending left press
    // in place.
    const bool wasPressed = m_leftPressed && event->button() == Qt::LeftButton;
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    event->accept();
    if (wasPressed && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

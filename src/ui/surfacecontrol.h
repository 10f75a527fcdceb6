// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A control drawn on its window's surface (picture, label, speed button, gauge): it takes no
// focus, is painted in creation order over the earlier ones, and a press inside its rectangle
// goes to it when it is the topmost visible control there.
class SurfaceControl : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SurfaceControl)

public:
    SurfaceControl(QWidget *parent, const QRect &geometry);

Q_SIGNALS:
    // Every press, whichever button (OnMouseDown).
    void mouseDown(Qt::MouseButton button, QPoint position);
    // A left-button press and release inside the control (OnClick).
    void clicked();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_leftPressed = false;
};

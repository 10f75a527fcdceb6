// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/surfacecontrol.h"

// A horizontal progress bar drawn on its window's surface.
class Gauge final : public SurfaceControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Gauge)

public:
    Gauge(QWidget *parent, const QRect &geometry, int minValue = 0, int maxValue = 100);

    int progress() const { return m_progress; }
    // Clamps to the range and stores only a changed value; repaints only when the whole percent
    // shown changes.
    void setProgress(int value);
    int percentDone() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_minValue;
    int m_maxValue;
    int m_progress;
};

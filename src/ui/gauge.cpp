// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gauge.h"

#include <QPainter>

// Draws a value within a range as a black bar filling from the left; setProgress stores the value,
// and percentDone gives the whole percent that paintEvent draws.
Gauge::Gauge(QWidget *parent, const QRect &geometry, int minValue, int maxValue)
    : SurfaceControl(parent, geometry), m_minValue(minValue), m_maxValue(maxValue),
      m_progress(minValue)
{ }

int Gauge::percentDone() const
{
    const int span = m_maxValue - m_minValue;
    // An empty range counts as full, which also avoids dividing by zero. The product is 64-bit
    // because a span above about 21 million would overflow int.
    return span <= 0 ? 100 : int(qint64(m_progress - m_minValue) * 100 / span);
}

void Gauge::setProgress(int value)
{
    const int clamped = std::clamp(value, m_minValue, m_maxValue);
    if (clamped == m_progress)
        return;
    const int before = percentDone();
    m_progress = clamped;
    if (percentDone() != before)
        update();
}

void Gauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.fillRect(QRect(0, 0, width() * percentDone() / 100, height()), Qt::black);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/speedbutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

// Draws a push button and tracks the left mouse button over it. A left press sets the held flag
// and the sunken state, moves while held switch that state as the pointer leaves or returns, and
// the release clears both. State changes go through setPressed, which schedules a repaint only on
// a real change.
SpeedButton::SpeedButton(QWidget *parent, const QRect &geometry, const QString &caption,
                         const QFont &font, ButtonGlyph glyph)
    : SurfaceControl(parent, geometry), m_caption(caption), m_font(font), m_glyph(glyph)
{ }

void SpeedButton::setHandCursor(bool hand)
{
    if (hand)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void SpeedButton::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    update();
}

void SpeedButton::paintEvent(QPaintEvent *)
{
    // The flag is set whatever the load gives, so later paints never try again.
    if (!m_glyphLoaded) {
        m_glyphLoaded = true;
        if (m_glyph == ButtonGlyph::Back)
            m_prepared = loadGlyph(PictureAssets::Glyph::Back, 0, this);
    }
    QPainter painter(this);
    const QRect outer = rect();
    painter.setClipRect(outer);
    const QBrush face = palette().button();
    qDrawWinButton(&painter, outer, palette(), m_pressed, &face);
    FaceContent content;
    content.glyph = &m_prepared;
    content.caption = m_caption;
    content.font = m_font;
    content.colour = Qt::black;
    paintFaceContent(painter, size(), content,
                     m_pressed ? GlyphState::Pressed : GlyphState::Normal);
}

void SpeedButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_leftHeld = true;
        setPressed(true);
    }
    SurfaceControl::mousePressEvent(event);
}

void SpeedButton::mouseMoveEvent(QMouseEvent *event)
{
    // m_pressed turns false outside the button; m_leftHeld remembers the press, so it sinks again
    // when the pointer returns.
    if (m_leftHeld)
        setPressed(rect().contains(event->position().toPoint()));
    event->accept();
}

void SpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_leftHeld = false;
        setPressed(false);
    }
    SurfaceControl::mouseReleaseEvent(event);
}

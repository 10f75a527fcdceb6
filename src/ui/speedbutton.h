// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/buttonface.h"
#include "ui/surfacecontrol.h"

#include <QFont>
#include <QString>

// The glyphs a speed button of the program can carry.
enum class ButtonGlyph { None, Back };

// A raised speed button drawn on its window's surface: it takes no focus, shows its glyph and
// caption by the glyph rules, draws itself sunken while the left button is held inside it, and
// clicks on a left-button release inside it.
class SpeedButton final : public SurfaceControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpeedButton)

public:
    SpeedButton(QWidget *parent, const QRect &geometry, const QString &caption, const QFont &font,
                ButtonGlyph glyph = ButtonGlyph::None);

    QString caption() const { return m_caption; }
    ButtonGlyph glyph() const { return m_glyph; }
    // The hand pointer over the button, where a layout asks for it.
    void setHandCursor(bool hand);
    bool isPressed() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setPressed(bool pressed);

    QString m_caption;
    QFont m_font;
    ButtonGlyph m_glyph;
    // Prepared at the first paint and kept.
    PreparedGlyph m_prepared;
    bool m_glyphLoaded = false;
    bool m_leftHeld = false;
    bool m_pressed = false;
};

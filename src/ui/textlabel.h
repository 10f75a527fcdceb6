// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/surfacecontrol.h"

#include <QColor>
#include <optional>

// A text label drawn on its window's surface. Sized to its text from its left, top corner (with
// word wrap, only its height follows the text) when it is polished, which its window does before
// it is first shown: measuring loads the font, and a window the user has not opened yet should
// not pay for it at start-up. Until then it keeps the size it was made with. A transparent label
// draws only its letters; otherwise its background is its colour, the window's unless set.
class TextLabel final : public SurfaceControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextLabel)

public:
    struct Options
    {
        QColor textColor = Qt::black;
        std::optional<QColor> background; // default: the window's colour
        Qt::Alignment alignment = Qt::AlignLeft;
        bool transparent = false;
        bool wordWrap = false;
    };

    TextLabel(QWidget *parent, const QRect &geometry, const QString &caption, const QFont &font,
              const Options &options);

    QString caption() const { return m_caption; }
    const Options &options() const { return m_options; }

Q_SIGNALS:
    // The label has taken the size of its text.
    void measured();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void adjustToText();

    QString m_caption;
    Options m_options;
};

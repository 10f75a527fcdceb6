// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/textlabel.h"

#include "ui/fonttext.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

// A Polish event leads to adjustToText(), which sets the size from the font, caption and wrap
// option and then emits measured(); paintEvent() draws the same caption inside that size.
TextLabel::TextLabel(QWidget *parent, const QRect &geometry, const QString &caption,
                     const QFont &font, const Options &options)
    : SurfaceControl(parent, geometry), m_caption(caption), m_options(options)
{
    setFont(font);
}

bool TextLabel::event(QEvent *event)
{
    // The base class goes first: a held-back PolishRequest ends there, and the separate Polish
    // event is what triggers measuring.
    const bool handled = SurfaceControl::event(event);
    if (event->type() == QEvent::Polish)
        adjustToText();
    return handled;
}

void TextLabel::adjustToText()
{
    const QFontMetrics metrics(font());
    if (m_options.wordWrap) {
        // The height of 100000 only leaves room for wrapping; a label 120 wide with an overhang of
        // 1 wraps at 119.
        const QRect needed
            = metrics.boundingRect(QRect(0, 0, width() - fakeBoldOverhang(font()), 100000),
                                   Qt::TextWordWrap | Qt::AlignLeft, m_caption);
        // An empty caption still gets one line's height.
        resize(width(), std::max(needed.height(), metrics.height()));
    } else {
        resize(metrics.horizontalAdvance(m_caption) + fakeBoldOverhang(font()), metrics.height());
    }
    Q_EMIT measured();
}

void TextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_options.transparent) {
        const QColor background = m_options.background.value_or(
            parentWidget() ? parentWidget()->palette().color(QPalette::Window) : Qt::white);
        painter.fillRect(rect(), background);
    }
    painter.setPen(m_options.textColor);
    int flags = int(m_options.alignment) | Qt::AlignTop;
    if (m_options.wordWrap)
        flags |= Qt::TextWordWrap;
    drawText(painter, rect(), flags, m_caption, font());
}

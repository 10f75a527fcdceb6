// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bitbtn.h"

#include <QKeyEvent>
#include <QPainter>
#include <optional>
#include <qdrawutil.h>

namespace {

std::optional<PictureAssets::Glyph> kindGlyph(BitBtnKind kind)
{
    switch (kind) {
    case BitBtnKind::Custom:
        return std::nullopt;
    case BitBtnKind::All:
        return PictureAssets::Glyph::All;
    case BitBtnKind::Retry:
        return PictureAssets::Glyph::Retry;
    case BitBtnKind::Abort:
        return PictureAssets::Glyph::Abort;
    }
    return std::nullopt;
}

} // namespace

BitBtn::BitBtn(QWidget *parent, const QRect &geometry, const QString &caption, const QFont &font,
               BitBtnKind kind)
    : QPushButton(caption, parent), m_caption(caption), m_kind(kind)
{
    setGeometry(geometry);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    // A kind gives the glyph only: never the window's default button, so Enter presses nothing.
    setAutoDefault(false);
    setDefault(false);
    if (const auto glyph = kindGlyph(kind))
        // Every standard glyph holds two images, normal and disabled.
        m_glyph = loadGlyph(*glyph, 2, this);
}

void BitBtn::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    update();
}

void BitBtn::setCaptionColor(const QColor &colour)
{
    m_captionColour = colour;
    update();
}

void BitBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect outer = rect();
    painter.setClipRect(outer);
    const QBrush face = palette().button();
    const bool sunken = isDown();
    qDrawWinButton(&painter, outer, palette(), sunken, &face);
    if (hasFocus()) {
        painter.save();
        QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(outer.adjusted(buttonFrameWidth + 1, buttonFrameWidth + 1,
                                        -buttonFrameWidth - 2, -buttonFrameWidth - 2));
        painter.restore();
    }
    FaceContent content;
    content.glyph = &m_glyph;
    content.caption = m_caption;
    content.font = font();
    content.colour
        = isEnabled() ? m_captionColour : palette().color(QPalette::Disabled, QPalette::ButtonText);
    content.wordWrap = m_wordWrap;
    const GlyphState state
        = !isEnabled() ? GlyphState::Disabled : (sunken ? GlyphState::Pressed : GlyphState::Normal);
    paintFaceContent(painter, size(), content, state);
}

void BitBtn::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused button takes Enter as any push button does; being neither default nor
        // cancel only means that Enter typed in another control presses no button.
        if (!(event->modifiers() & ~Qt::KeypadModifier)) {
            event->accept();
            click();
            return;
        }
        event->ignore();
        return;
    case Qt::Key_Escape:
        // Not a cancel button: Esc goes on to the window, which does nothing with it.
        event->ignore();
        return;
    default:
        QPushButton::keyPressEvent(event);
    }
}

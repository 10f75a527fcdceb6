// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/buttonface.h"

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QString>

// The standard glyphs a bitmap button can take from its kind; Custom has none.
enum class BitBtnKind { Custom, All, Retry, Abort };

// A focusable push button that draws its own face with glyph and caption. Its kind gives it a
// glyph and nothing more: it is never a default or cancel button, so Enter and Esc typed in
// another control do not press it (focused, it takes Enter and Space), and pressing it only emits
// clicked().
class BitBtn final : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BitBtn)

public:
    BitBtn(QWidget *parent, const QRect &geometry, const QString &caption, const QFont &font,
           BitBtnKind kind = BitBtnKind::Custom);

    BitBtnKind kind() const { return m_kind; }
    QString caption() const { return m_caption; }
    void setWordWrap(bool wrap);
    bool wordWrap() const { return m_wordWrap; }
    void setCaptionColor(const QColor &colour);
    QColor captionColor() const { return m_captionColour; }
    // The glyph the kind gave, prepared when the button was made (null for Custom).
    const PreparedGlyph &preparedGlyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_caption;
    BitBtnKind m_kind;
    PreparedGlyph m_glyph;
    QColor m_captionColour = Qt::black;
    bool m_wordWrap = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/layout.h"

// Turns layout values into Qt fonts, speed buttons and picture options. Font sizes are set in
// pixels, so Qt does not scale them by screen resolution as it does point sizes.
QFont designFont(const QString &family, int pixelSize, FontStyle style)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    // The styles are separate values, not combinable bits, so BoldItalic must appear in both
    // tests.
    font.setBold(style == FontStyle::Bold || style == FontStyle::BoldItalic);
    font.setItalic(style == FontStyle::Italic || style == FontStyle::BoldItalic);
    return font;
}

SpeedButton *handSpeedButton(QWidget *parent, const QRect &geometry, const QString &caption,
                             const QFont &font, ButtonGlyph glyph)
{
    auto *button = new SpeedButton(parent, geometry, caption, font, glyph);
    button->setFont(font);
    button->setHandCursor(true);
    return button;
}

PictureOptions stretched()
{
    PictureOptions options;
    options.stretch = true;
    return options;
}

PictureOptions proportional()
{
    PictureOptions options;
    options.proportional = true;
    return options;
}

#include "forms/layout.h"

QFont designFont(const QString &family, int pixelSize, FontStyle style)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(style == FontStyle::Bold || style == FontStyle::BoldItalic);
    font.setItalic(style == FontStyle::Italic || style == FontStyle::BoldItalic);
    return font;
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/glyph.h"

// Splits a strip of button images into single pictures, clears their background colour and
// computes where glyph and caption go on a button. layoutButtonFace builds on placeGlyph, which
// works inside the frame, and shifts its result into button coordinates.
int glyphImageCount(QSize glyph)
{
    if (glyph.height() <= 0 || glyph.width() <= 0 || glyph.width() % glyph.height() != 0)
        return 1;
    const int count = glyph.width() / glyph.height();
    // A 32 × 16 strip holds 2 images; 80 × 16 would give 5 and is taken as a single image.
    return count > 4 ? 1 : count;
}

QImage glyphImage(const QImage &glyph, int imageCount, GlyphState state)
{
    if (glyph.isNull())
        return {};
    // Keeps the division below from meeting zero.
    const int count = imageCount < 1 ? 1 : imageCount;
    int index = int(state);
    // With two images, Pressed (2) has none of its own and falls back to the first.
    if (index >= count)
        index = 0;
    const int width = glyph.width() / count;
    return glyph.copy(index * width, 0, width, glyph.height());
}

QImage withTransparentColour(const QImage &image)
{
    if (image.isNull())
        return {};
    // Converted first, so that the loop can treat every scan line as 32-bit pixels whatever the
    // source format.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    // The mask drops alpha, so pixels are compared by colour alone.
    const QRgb key = result.pixel(0, result.height() - 1) & 0x00ffffffu;
    for (int y = 0; y < result.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if ((row[x] & 0x00ffffffu) == key)
                row[x] = 0;
        }
    }
    return result;
}

GlyphPlacement placeGlyph(QSize content, QSize glyph, QSize caption)
{
    // No glyph or no caption (including an invalid QSize) takes no room at all.
    const QSize g = glyph.isEmpty() ? QSize(0, 0) : glyph;
    const QSize t = caption.isEmpty() ? QSize(0, 0) : caption;
    const int gap = g.isEmpty() || t.isEmpty() ? 0 : glyphSpacing;
    // Adding 1 before halving gives an odd spare pixel to the left: content 50 and a block of 16 +
    // 4 + 25 = 45 leave 5, so the glyph starts at 3.
    const int glyphLeft = (content.width() - (g.width() + gap + t.width()) + 1) / 2;
    GlyphPlacement placement;
    placement.glyph = QPoint(glyphLeft, (content.height() - g.height() + 1) / 2);
    placement.caption
        = QPoint(glyphLeft + g.width() + gap, (content.height() - t.height() + 1) / 2);
    return placement;
}

ButtonFaceLayout layoutButtonFace(QSize button, int frameWidth, QSize glyph, QSize caption,
                                  bool pressed)
{
    const QSize content(button.width() - 2 * frameWidth, button.height() - 2 * frameWidth);
    const GlyphPlacement placement = placeGlyph(content, glyph, caption);
    const QPoint origin(frameWidth, frameWidth);
    ButtonFaceLayout layout;
    // Only the glyph moves when pressed; the caption stays where it is.
    layout.glyph = QRect(origin + placement.glyph + QPoint(pressed ? 1 : 0, 0),
                         glyph.isEmpty() ? QSize(0, 0) : glyph);
    layout.visibleGlyph = layout.glyph & QRect(QPoint(0, 0), button);
    layout.caption = QRect(origin + placement.caption, caption.isEmpty() ? QSize(0, 0) : caption);
    return layout;
}

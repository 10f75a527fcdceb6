// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// The states a glyph can hold an image for, in the order the images lie side by side.
enum class GlyphState { Normal, Disabled, Pressed, Down };

// How many images a glyph holds: width ÷ height when the width is a whole multiple of the
// height, a count above 4 counting as 1; otherwise one.
int glyphImageCount(QSize glyph);

// The image of `glyph` for `state` when the glyph holds `imageCount` images side by side; a
// state without an image of its own uses the first.
QImage glyphImage(const QImage &glyph, int imageCount, GlyphState state);

// The image as ARGB32 with every pixel of exactly the bottom-left pixel's colour cleared; a pixel
// that differs in any channel, by however little, stays as it is.
QImage withTransparentColour(const QImage &image);

// The gap between glyph and caption that every button of the program has.
inline constexpr int glyphSpacing = 4;

// Where glyph and caption go inside a button's content area (its face inside the frame),
// relative to that area's top-left corner. Glyph, gap and caption form one block centred
// across; each is centred down on its own; every halving drops the fraction toward zero. Without
// a caption or without a glyph the gap is 0.
struct GlyphPlacement
{
    QPoint glyph;
    QPoint caption;
};
GlyphPlacement placeGlyph(QSize content, QSize glyph, QSize caption);

// A whole button face: where the glyph and caption rectangles land in the button's own
// coordinates for a frame of `frameWidth` pixels. A pressed button draws its glyph one pixel
// further right. The glyph is clipped by the button's outer edges only, so a glyph taller than
// the content area overhangs the frame equally above and below.
struct ButtonFaceLayout
{
    QRect glyph; // the whole glyph image, possibly reaching past the button's edges
    QRect visibleGlyph; // the part of `glyph` inside the button
    QRect caption;
};
ButtonFaceLayout layoutButtonFace(QSize button, int frameWidth, QSize glyph, QSize caption,
                                  bool pressed);

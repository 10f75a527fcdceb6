// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures/glyph.h"
#include "pictures/pictureassets.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <array>

class QObject;
class QPainter;

// The frame every glyph button keeps around its content area; with it the back glyph's top lands
// 6 px below the top of a 57-px button, 2 px below a 49-px one and 1 px above a 41-px one.
inline constexpr int buttonFrameWidth = 2;

// A glyph split into its images, one per state, each with its transparent colour cleared; made
// once per button.
class PreparedGlyph final
{
public:
    PreparedGlyph() = default;
    // imageCount 0: as many images as the glyph's width ÷ height gives.
    PreparedGlyph(const QImage &glyph, int imageCount);

    bool isNull() const { return m_images[0].isNull(); }
    QSize size() const { return m_images[0].size(); }
    const QImage &image(GlyphState state) const { return m_images[std::size_t(state)]; }

private:
    std::array<QImage, 4> m_images;
};

// Loads one of the program's glyphs; a glyph that cannot be loaded is reported once and the
// button goes without it.
PreparedGlyph loadGlyph(PictureAssets::Glyph which, int imageCount, QObject *context);

struct FaceContent
{
    const PreparedGlyph *glyph = nullptr;
    QString caption;
    QFont font;
    QColor colour;
    bool wordWrap = false;
};

// Draws glyph and caption over a button face already drawn, by the glyph rules; the painter's
// clip is the button's outer rectangle.
void paintFaceContent(QPainter &painter, QSize button, const FaceContent &content,
                      GlyphState state);

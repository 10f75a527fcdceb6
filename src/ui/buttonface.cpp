// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/buttonface.h"

#include "ui/fonttext.h"
#include "ui/picturefailure.h"

#include <QFontMetrics>
#include <QPainter>

// Splits a button's glyph into one image per state ahead of time, then draws glyph and caption on
// each paint. A picture that fails to load becomes a null glyph, which painting treats as no glyph
// at all. Painting measures both parts first, has layoutButtonFace place them, and only then
// draws.
PreparedGlyph::PreparedGlyph(const QImage &glyph, int imageCount)
{
    const int count = imageCount > 0 ? imageCount : glyphImageCount(glyph.size());
    for (std::size_t state = 0; state < m_images.size(); ++state)
        m_images[state] = withTransparentColour(glyphImage(glyph, count, GlyphState(state)));
}

PreparedGlyph loadGlyph(PictureAssets::Glyph which, int imageCount, QObject *context)
{
    const Result<QImage> glyph = PictureAssets::glyph(which);
    if (!glyph) {
        reportPictureFailure(context, glyph.errorMessage());
        return {};
    }
    return PreparedGlyph(*glyph, imageCount);
}

void paintFaceContent(QPainter &painter, QSize button, const FaceContent &content, GlyphState state)
{
    const bool hasGlyph = content.glyph && !content.glyph->isNull();
    const QSize glyphSize = hasGlyph ? content.glyph->size() : QSize(0, 0);
    const QFontMetrics metrics(content.font);
    QSize captionSize(0, 0);
    int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
    if (!content.caption.isEmpty()) {
        const int overhang = fakeBoldOverhang(content.font);
        captionSize
            = QSize(metrics.horizontalAdvance(content.caption) + overhang, metrics.height());
        // The width left for the caption between the frames: a 100 px button without a glyph has
        // 100 - 2 * 2 = 96.
        const int room = button.width() - 2 * buttonFrameWidth - glyphSize.width()
            - (hasGlyph ? glyphSpacing : 0);
        // Wrapping needs a positive width once the overhang is taken off; on a narrower button the
        // caption stays on one line.
        if (content.wordWrap && captionSize.width() > room && room > overhang) {
            textFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
            // The text is wrapped in the room less the overhang, which is added back afterwards so
            // the box also holds the extra width of the bold strokes. The height of 0xffff leaves
            // the number of lines practically unlimited.
            captionSize = metrics
                              .boundingRect(QRect(0, 0, room - overhang, 0xffff), textFlags,
                                            content.caption)
                              .size()
                + QSize(overhang, 0);
        }
    }
    const bool pressed = state == GlyphState::Pressed || state == GlyphState::Down;
    const ButtonFaceLayout face
        = layoutButtonFace(button, buttonFrameWidth, glyphSize, captionSize, pressed);
    if (hasGlyph)
        painter.drawImage(face.glyph.topLeft(), content.glyph->image(state));
    if (!content.caption.isEmpty()) {
        painter.setPen(content.colour);
        // The flags must be those the caption was measured with, or its lines would not fit the
        // rectangle laid out for them.
        drawText(painter, face.caption, textFlags, content.caption, content.font);
    }
}

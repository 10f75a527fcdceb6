// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fonttext.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QRect>
#include <QString>

bool fakesBold(const QFont &font)
{
    if (font.weight() < QFont::Bold)
        return false;
    // QFontInfo reports the weight asked for even where the face has none, so the face itself is
    // looked at: a scalable one Qt emboldens, a bitmap one with a bold style Qt picks.
    const QString family = QFontInfo(font).family();
    if (QFontDatabase::isScalable(family))
        return false;
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString &style : styles) {
        if (QFontDatabase::weight(family, style) >= QFont::Bold)
            return false;
    }
    return true;
}

int fakeBoldOverhang(const QFont &font)
{
    return fakesBold(font) ? 1 : 0;
}

void drawText(QPainter &painter, const QRect &rect, int flags, const QString &text,
              const QFont &font)
{
    painter.setFont(font);
    if (!fakesBold(font)) {
        painter.drawText(rect, flags, text);
        return;
    }
    // Both strokes are placed in a rectangle one pixel narrower, so the pair sits where a string
    // one pixel wider would, whatever the alignment.
    painter.drawText(rect.adjusted(0, 0, -1, 0), flags, text);
    painter.drawText(rect.adjusted(1, 0, 0, 0), flags, text);
}

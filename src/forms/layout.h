// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/picturebox.h"
#include "ui/speedbutton.h"

#include <QFont>
#include <QString>

// How a layout's font is drawn: its style bits.
enum class FontStyle { Regular, Bold, Italic, BoldItalic };

// A font as the layouts give it: family and character height in pixels at 96 dpi. Layouts also
// name a character set, which has no counterpart here: the substitutes installed at start-up for
// the named families all carry Cyrillic.
QFont designFont(const QString &family, int pixelSize, FontStyle style);

// The display settings of a picture control, each with the one setting its name says turned on.
PictureOptions stretched();
PictureOptions proportional();

// A raised speed button with the hand pointer, as every speed button of the presentation pages
// is. The widget's own font is set as well, though the button draws with the one it is given, so
// that the font reads back from the control like any other control's.
SpeedButton *handSpeedButton(QWidget *parent, const QRect &geometry, const QString &caption,
                             const QFont &font, ButtonGlyph glyph);

// Gives a control its layout name, by which handlers, tests and the chrome's tables know it.
template<typename Control>
Control *named(Control *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}

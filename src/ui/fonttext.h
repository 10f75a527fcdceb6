// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

class QPainter;
class QRect;
class QString;

// Whether bold in this font has to be faked: bold is asked of a bitmap face with no bold of its
// own, which Qt leaves at regular weight (it emboldens outline faces only).
bool fakesBold(const QFont &font);

// The width faked bold adds to a whole string: the second stroke reaches one pixel further.
int fakeBoldOverhang(const QFont &font);

// Draws text like QPainter::drawText(rect, flags, text) in the given font; where bold has to be
// faked, the text is struck twice, the second time one pixel to the right, and is placed in the
// rectangle as a string one pixel wider.
void drawText(QPainter &painter, const QRect &rect, int flags, const QString &text,
              const QFont &font);

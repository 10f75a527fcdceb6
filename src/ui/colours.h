// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// The named colours the layouts use, each with the RGB the name has always stood for. The
// system colours (window text, window, button face) come from the palette instead.
inline const QColor clWhite(255, 255, 255);
inline const QColor clLime(0, 255, 0);
inline const QColor clAqua(0, 255, 255);
inline const QColor clRed(255, 0, 0);
inline const QColor clYellow(255, 255, 0);
inline const QColor clSkyBlue(166, 202, 240);
inline const QColor clPurple(128, 0, 128);
inline const QColor clGreen(0, 128, 0);
inline const QColor clBlue(0, 0, 255);
inline const QColor clMaroon(128, 0, 0);
inline const QColor clNavy(0, 0, 128);

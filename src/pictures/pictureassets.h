// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The program's own pictures and glyphs, embedded in the executable; nothing is read from files.
namespace PictureAssets {

// The stored JPEG stream of a picture named by window and control ("Form8.Image2"). The bytes
// are the embedded ones themselves, not a copy.
Result<QByteArray> jpegStream(const QString &pictureName);

// The glyphs buttons draw: the back glyph and the three glyphs a bitmap button's kind gives.
enum class Glyph { Back, All, Retry, Abort };
Result<QImage> glyph(Glyph which);

} // namespace PictureAssets

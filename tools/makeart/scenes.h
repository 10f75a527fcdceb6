// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>

// The drawings, each made at the pixel size of the picture it becomes.
namespace Scenes {

QImage home(QSize size);
QImage schedule(QSize size);

enum class Sitter { Curator, Rostislan, Velina, Umila, Ladiya, Supervisor };
QImage portrait(Sitter who, QSize size);

enum class CollegeView { Building, Classroom, ComputerLab, Library, SportsGround };
QImage college(CollegeView view, QSize size);
QImage emblem(QSize size);

QImage creditsBackground(QSize size);

} // namespace Scenes

namespace Glyphs {

// 43 x 45, its four corners in the transparent colour RGB(238, 243, 250).
QImage back();

// A bitmap button's kind glyph: palette indices for the normal image and, beside it, the
// disabled one.
struct KindGlyph
{
    int width = 0;
    int height = 0;
    QByteArray indices;
};
const QList<QRgb> &palette();
KindGlyph all();
KindGlyph retry();
KindGlyph abort();

} // namespace Glyphs

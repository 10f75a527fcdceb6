// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "canvas.h"

#include <QString>

// The college seen from the square in front of it, in 1024 x 768 units: the home picture at
// sunrise with the group's banner, and the gallery's first photo by day.
namespace Campus {

struct Light
{
    bool sunrise = false;
    QString banner; // none when empty
};

void draw(QPainter &p, const Light &light);

} // namespace Campus

// SPDX-License-Identifier: GPL-3.0-or-later
#include "campus.h"
#include "scenes.h"

using namespace Qt::StringLiterals;

namespace Scenes {

// Paints the campus scene on a 1024 x 768 logical sheet, then adds vignette before grain to the
// finished image.
QImage home(QSize size)
{
    Canvas::Sheet sheet(size, QSizeF(1024, 768));
    Campus::draw(sheet.painter(), {true, u"Группа 305к"_s});
    QImage image = sheet.finish();
    Canvas::addVignette(image, 0.18);
    Canvas::addGrain(image, 2, 1);
    return image;
}

} // namespace Scenes

#include "canvas.h"
#include "scenes.h"

#include <QLinearGradient>

namespace Scenes {

QImage creditsBackground(QSize size)
{
    Canvas::Sheet sheet(size, QSizeF(700, 343));
    QPainter &p = sheet.painter();
    QLinearGradient back(0, 0, 0, 343);
    back.setColorAt(0, QColor(20, 22, 40));
    back.setColorAt(1, QColor(6, 6, 12));
    p.fillRect(QRectF(0, 0, 700, 343), back);
    QImage image = sheet.finish();
    Canvas::addGrain(image, 3, 40);
    return image;
}

} // namespace Scenes

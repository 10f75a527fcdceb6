#include "canvas.h"
#include "scenes.h"

#include <QLinearGradient>

namespace Scenes {

QImage home(QSize size)
{
    Canvas::Sheet sheet(size, QSizeF(1024, 768));
    QPainter &p = sheet.painter();
    QLinearGradient sky(0, 0, 0, 768);
    sky.setColorAt(0, QColor(205, 226, 244));
    sky.setColorAt(1, QColor(120, 170, 110));
    p.fillRect(QRectF(0, 0, 1024, 768), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 120, 90));
    p.drawRect(QRectF(200, 300, 624, 360));
    QImage image = sheet.finish();
    Canvas::addGrain(image, 3, 1);
    return image;
}

} // namespace Scenes

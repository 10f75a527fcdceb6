#include "canvas.h"
#include "scenes.h"

#include <QLinearGradient>

namespace Scenes {

QImage college(CollegeView view, QSize size)
{
    Canvas::Sheet sheet(size, QSizeF(1600, 1200));
    QPainter &p = sheet.painter();
    QLinearGradient sky(0, 0, 0, 1200);
    sky.setColorAt(0, QColor(150, 190, 230));
    sky.setColorAt(1, QColor(90 + 20 * int(view), 140, 90));
    p.fillRect(QRectF(0, 0, 1600, 1200), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 170, 130));
    p.drawRect(QRectF(300, 400, 1000, 600));
    QImage image = sheet.finish();
    Canvas::addGrain(image, 3, 20 + quint32(view));
    return image;
}

} // namespace Scenes

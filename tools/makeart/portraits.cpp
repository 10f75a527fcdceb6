#include "canvas.h"
#include "scenes.h"

#include <QLinearGradient>

namespace Scenes {

QImage portrait(Sitter who, QSize size)
{
    Canvas::Sheet sheet(size, QSizeF(600, 600.0 * size.height() / size.width()));
    QPainter &p = sheet.painter();
    const qreal h = 600.0 * size.height() / size.width();
    QLinearGradient back(0, 0, 0, h);
    back.setColorAt(0, QColor(120 + 10 * int(who), 110, 140));
    back.setColorAt(1, QColor(60, 50, 70));
    p.fillRect(QRectF(0, 0, 600, h), back);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 90, 130));
    p.drawEllipse(QRectF(100, h * 0.6, 400, h * 0.6));
    p.setBrush(QColor(230, 190, 160));
    p.drawEllipse(QRectF(220, h * 0.25, 160, 200));
    QImage image = sheet.finish();
    Canvas::addGrain(image, 3, 10 + quint32(who));
    return image;
}

} // namespace Scenes

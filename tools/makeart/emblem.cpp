#include "canvas.h"
#include "scenes.h"

namespace Scenes {

QImage emblem(QSize size)
{
    Canvas::Sheet sheet(size, QSizeF(353, 391), QColor(246, 246, 240));
    QPainter &p = sheet.painter();
    p.setPen(QPen(QColor(20, 50, 110), 6));
    p.setBrush(QColor(40, 80, 150));
    p.drawEllipse(QRectF(40, 60, 273, 273));
    return sheet.finish();
}

} // namespace Scenes

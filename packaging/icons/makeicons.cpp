// SPDX-License-Identifier: GPL-3.0-or-later
// makeicons <folder>: draws the program's desktop icon as group305.svg and as group305-<N>.png for
// every size the icon theme expects. The SVG and the PNGs are built from one set of shapes, and
// the lettering is turned into outlines here, so neither depends on the fonts of the machine that
// shows it.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Describes the picture once as filled outlines on a 256-unit square, then sends that one list
// down two paths: written out as SVG path data and gradients, and painted at each pixel size. Both
// paths walk the list in order, so later shapes cover earlier ones, and both take fill rule and
// gradient extent from the shape itself. A change to how one path draws must be matched in the
// other, or the SVG and the PNGs will differ.
constexpr int canvas = 256;
constexpr int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct Shape
{
    QPainterPath path;
    QColor top; // a vertical gradient from top to bottom of the canvas; equal colours fill flat
    QColor bottom;
};

// A radius of 0 gives a plain rectangle, which shapes() uses for the upright.
QPainterPath roundedSquare(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The group's name "305к" set in a bold face and scaled to fill the box.
QPainterPath lettering(const QRectF &box)
{
    QFont font(u"DejaVu Sans"_s);
    font.setBold(true);
    // The size only sets the precision of the outlines, as the result is scaled to the box anyway.
    font.setPixelSize(100);
    font.setStretch(QFont::SemiCondensed);
    QPainterPath text;
    text.addText(QPointF(0, 0), font, u"305к"_s);
    const QRectF bounds = text.boundingRect();
    // The smaller ratio keeps the proportions and fits both ways: outlines of 200 by 80 in a box
    // of 156 by 92 give min(0.78, 1.15), so they become 156 by 62.4.
    const qreal scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    // The calls take effect on a point in reverse order: the outline's centre moves to the origin,
    // is scaled there, then moves to the centre of the box.
    QTransform fit;
    fit.translate(box.center().x(), box.center().y());
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());
    return fit.map(text);
}

// Listed from back to front. The last shape spans y 176 to 194, from the page's lower edge to 2
// units into the green bar, which it covers because it comes later.
QList<Shape> shapes()
{
    const QColor white(0xff, 0xff, 0xff);
    const QColor green(0x2f, 0xa8, 0x4f);
    return {
        {roundedSquare({8, 8, 240, 240}, 44), QColor(0x3a, 0x7b, 0xd5), QColor(0x1b, 0x3c, 0x78)},
        // The page of a presentation, standing on the square.
        {roundedSquare({34, 40, 188, 136}, 14), QColor(0xfd, 0xfd, 0xf8), QColor(0xe4, 0xea, 0xf2)},
        {lettering({50, 62, 156, 92}), QColor(0x1b, 0x3c, 0x78), QColor(0x1b, 0x3c, 0x78)},
        {roundedSquare({34, 192, 188, 26}, 13), green, green.darker(115)},
        {roundedSquare({120, 176, 16, 18}, 0), white, QColor(0xcf, 0xd8, 0xe6)},
    };
}

// Two decimals are always produced first, so the trimming stops at the point and never eats zeros
// of the whole part: 240.00 becomes 240 and 12.50 becomes 12.5.
QString number(qreal value)
{
    return QString::number(value, 'f', 2).remove(QRegularExpression(u"\\.?0+$"_s));
}

// Qt keeps a cubic curve as one CurveToElement followed by two data elements. Only the first
// writes the C, so the three points come out as "C1 2 3 4 5 6", the form SVG expects. No closing
// command is written, since filling closes open subpaths by itself.
QString svgPathData(const QPainterPath &path)
{
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString point = number(e.x) + u' ' + number(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            data += u'M' + point;
            break;
        case QPainterPath::LineToElement:
            data += u'L' + point;
            break;
        case QPainterPath::CurveToElement:
            data += u'C' + point;
            break;
        case QPainterPath::CurveToDataElement:
            data += u' ' + point;
            break;
        }
    }
    return data;
}

bool writeSvg(const QString &fileName, const QList<Shape> &shapes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << canvas << "\" height=\""
        << canvas << "\" viewBox=\"0 0 " << canvas << ' ' << canvas << "\">\n"
        << "  <title>305к</title>\n  <defs>\n";
    // The index makes the gradient's id, and the second loop refers to it by the same index.
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        out << "    <linearGradient id=\"g" << i
            << "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\""
            << number(shapes[i].path.boundingRect().top()) << "\" x2=\"0\" y2=\""
            << number(shapes[i].path.boundingRect().bottom()) << "\">\n"
            << "      <stop offset=\"0\" stop-color=\"" << shapes[i].top.name() << "\"/>\n"
            << "      <stop offset=\"1\" stop-color=\"" << shapes[i].bottom.name() << "\"/>\n"
            << "    </linearGradient>\n";
    }
    out << "  </defs>\n";
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        const char *rule = shapes[i].path.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero";
        out << "  <path fill=\"url(#g" << i << ")\" fill-rule=\"" << rule << "\" d=\""
            << svgPathData(shapes[i].path) << "\"/>\n";
    }
    out << "</svg>\n";
    // Text still held by the stream reaches the file here, so that a failed write shows in the
    // error checked next.
    out.flush();
    return file.error() == QFileDevice::NoError;
}

QImage render(int size, const QList<Shape> &shapes)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shapes stay in canvas units and the painter shrinks them: at size 16 the factor is 0.0625,
    // so the 240-unit square covers 15 pixels.
    painter.scale(qreal(size) / canvas, qreal(size) / canvas);
    painter.setPen(Qt::NoPen);
    for (const Shape &shape : shapes) {
        // The gradient runs over the shape's own height, not the canvas, just as y1 and y2 do in
        // writeSvg().
        const QRectF bounds = shape.path.boundingRect();
        QLinearGradient gradient(0, bounds.top(), 0, bounds.bottom());
        gradient.setColorAt(0, shape.top);
        gradient.setColorAt(1, shape.bottom);
        painter.fillPath(shape.path, gradient);
    }
    painter.end();
    // Painting uses premultiplied alpha, while PNG stores colours unmultiplied.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char *argv[])
{
    // Must exist before shapes() is called, because the lettering needs Qt's font system.
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: makeicons <folder>\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    // A folder that already exists counts as success.
    if (!QDir().mkpath(folder.path())) {
        QTextStream(stderr) << "cannot make " << folder.path() << '\n';
        return 1;
    }
    const QList<Shape> art = shapes();
    if (!writeSvg(folder.filePath(u"group305.svg"_s), art)) {
        QTextStream(stderr) << "cannot write group305.svg\n";
        return 1;
    }
    // The first failure ends the run, and files already written stay in the folder.
    for (int size : sizes) {
        const QString name = u"group305-%1.png"_s.arg(size);
        if (!render(size, art).save(folder.filePath(name), "PNG")) {
            QTextStream(stderr) << "cannot write " << name << '\n';
            return 1;
        }
    }
    return 0;
}

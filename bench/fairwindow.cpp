// SPDX-License-Identifier: GPL-3.0-or-later
// The fair start-up reference: the least a Qt 6 Widgets program does to put on the screen what
// the main window's first paint shows: a frameless window of the same size with a menu bar of the
// same commands, one label in a font of the layouts, and the main window's picture decoded by
// libjpeg with the picture control's settings and drawn stretched into its control. It prints
// the monotonic clock when its first paint has gone out, as g305_bench's start-up child does.
#include "firstpaint.h"
#include "pictures/jpegsettings.h"
#include "pictures/pictureassets.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <jpeglib.h>

using namespace Qt::StringLiterals;

namespace {

// The whole picture at full size, RGB, with the picture control's decoder settings.
QImage decode(const QByteArray &stream)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(stream.constData()),
                 static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&cinfo, TRUE);
    applyProgramDecodeSettings(cinfo);
    jpeg_start_decompress(&cinfo);
    QImage image(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

// The picture, decoded at its first paint and drawn stretched, nearest neighbour.
class Picture final : public QWidget
{
public:
    Picture(QWidget *parent, const QRect &geometry) : QWidget(parent) { setGeometry(geometry); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull()) {
            const Result<QByteArray> stream = PictureAssets::jpegStream(u"Form1.Image1"_s);
            if (stream)
                m_image = decode(*stream);
        }
        QPainter painter(this);
        painter.drawImage(rect(), m_image);
    }

private:
    QImage m_image;
};

} // namespace

int main(int argc, char *argv[])
{
    ReferenceStartup::reportEntered();
    QApplication application(argc, argv);
    ReferenceStartup::reportApplicationMade();
    const int width = argc > 2 ? std::atoi(argv[1]) : 745;
    const int height = argc > 2 ? std::atoi(argv[2]) : 549;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    QMenuBar menu(&window);
    menu.addAction(u"Главная"_s);
    QMenu *project = menu.addMenu(u"Проект"_s);
    for (const QString &item : {u"Наша команда"_s, u"Расписание"_s, u"Куратор"_s, u"Наш девиз"_s,
                                u"Списки группы"_s, u"Запросы"_s})
        project->addAction(item);
    menu.addAction(u"Колледж"_s);
    menu.addAction(u"Exit"_s);
    menu.adjustSize();
    const int menuHeight = menu.sizeHint().height();
    menu.setGeometry(0, 0, width, menuHeight);
    Picture picture(&window, QRect(-8, menuHeight, 745, 529));
    QFont font(u"Impact"_s);
    font.setPixelSize(64);
    font.setBold(true);
    QLabel label(u"Наша          кафедра"_s, &window);
    label.setFont(font);
    label.setGeometry(136, menuHeight + 48, 534, 80);
    window.resize(width, height);
    ReferenceStartup::FirstPaint watcher(&window);
    application.installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// makescreenshots <folder>: builds the program's window set as the program does, shows each
// window in turn on the X server it runs on and saves what the server displays as
// <folder>/FormN.jpg, with a plain backdrop outside the window's shape. scripts/screenshots runs it
// under Xvfb for the README.

#include "app/windowset.h"
#include "shell/apptitle.h"
#include "shell/failure.h"
#include "shell/fonts.h"
#include "ui/formbase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// A neutral desktop, light enough for the README's page.
constexpr QRgb backdrop = 0xffdfe3e8;

void runEventsFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool waitUntilExposed(const QWidget *window)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        if (window->windowHandle() && window->windowHandle()->isExposed())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return false;
}

// What the server shows inside the window's shape; the window is on top after Show.
QImage capture(const TFormBase *window)
{
    const QRect area = window->geometry();
    const QImage shown = window->screen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QImage picture(shown.size(), QImage::Format_RGB32);
    picture.fill(backdrop);
    QPainter painter(&picture);
    if (!window->mask().isEmpty())
        painter.setClipRegion(window->mask());
    painter.drawImage(0, 0, shown);
    return picture;
}

} // namespace

int main(int argc, char *argv[])
{
    prepareDisplayEnvironment();
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: makescreenshots <folder>\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    if (!QDir().mkpath(folder.path())) {
        QTextStream(stderr) << "cannot make " << folder.path() << '\n';
        return 1;
    }
    // The captions are the program's own, so the title is the one its executable gives.
    QApplication::setApplicationName(applicationTitleFromPath(u"group305"_s));
    QApplication::setQuitOnLastWindowClosed(false);
    // A steady caret, so that taking the pictures again changes them only where a window changed.
    QApplication::setCursorFlashTime(0);
    installFontSubstitutes();

    WindowSet windows;
    try {
        windows.create();
    } catch (const Failure &failure) {
        QTextStream(stderr) << "start-up failed: " << failure.message() << '\n';
        return 1;
    }
    int number = 0;
    for (TFormBase *window : windows.windows()) {
        ++number;
        window->Show();
        if (!waitUntilExposed(window)) {
            QTextStream(stderr) << "Form" << number << " was never shown\n";
            return 1;
        }
        // The main window's title appears on the 50th tick of its 10 ms timer; a colour key's
        // shape follows the first paint.
        runEventsFor(number == 1 ? 1000 : 500);
        const QString name = u"Form%1.jpg"_s.arg(number);
        if (!capture(window).save(folder.filePath(name), "JPEG", 88)) {
            QTextStream(stderr) << "cannot write " << name << '\n';
            return 1;
        }
        if (number > 1)
            window->Close();
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/messageboxes.h"

#include "app/apptitle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>

namespace MessageBoxes {

QString defaultErrorText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

QString lastChanceText(const QString &kind, const QString &module, quintptr offset,
                       const QString &message)
{
    QString text = QStringLiteral("Exception %1 in module %2 at %3.\n")
                       .arg(kind, module,
                            QStringLiteral("%1")
                                .arg(qulonglong(offset & 0xFFFFFFFFu), 8, 16, QChar(u'0'))
                                .toUpper());
    text += message;
    if (!message.isEmpty() && !message.endsWith(u'.'))
        text += u'.';
    text += u'\n';
    return text;
}

namespace {

// A box centred on the screen at the size it takes when shown, once its text is broken into lines.
class CentredBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    }
};

} // namespace

static void runBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    // The window the box broke in on takes the keys again once it closes; the window manager
    // would hand them to the main window, since the program's other windows are tool windows.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    CentredBox box(icon, caption, text, QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("OK"));
    box.exec();
    giveKeysBack(previous);
}

void giveKeysBack(QWidget *window)
{
    if (!window || !window->isVisible())
        return;
    // What the window manager does about the box that went (giving the keys to the main window)
    // comes first; the window asks for them after it.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(1);
    }
    window->activateWindow();
    waited.start();
    while (QApplication::activeWindow() != window && waited.elapsed() < 200) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(1);
    }
}

void showDefaultError(const QString &message)
{
    runBox(QMessageBox::Critical, applicationTitle(), defaultErrorText(message));
}

void showPlain(const QString &message)
{
    runBox(QMessageBox::NoIcon, applicationTitle(), message);
}

void showLastChance(const QString &kind, const QString &module, quintptr offset,
                    const QString &message)
{
    runBox(QMessageBox::Critical, QStringLiteral("Application Error"),
           lastChanceText(kind, module, offset, message));
}

} // namespace MessageBoxes

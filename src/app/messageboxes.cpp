#include "app/messageboxes.h"

#include "app/apptitle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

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

static void runBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("OK"));
    box.adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
    // The box has no owner window, so nothing hands the keyboard back when it closes; a window
    // manager gives it to whichever window it likes (under openbox the main window). The window
    // the user was in gets it back, with the control that had the focus.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    const QPointer<QWidget> focused = previous ? previous->focusWidget() : nullptr;
    box.exec();
    if (previous && previous->isVisible()) {
        previous->activateWindow();
        if (focused && focused->window() == previous)
            focused->setFocus(Qt::ActiveWindowFocusReason);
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

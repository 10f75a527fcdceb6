// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/messageboxes.h"

#include "shell/apptitle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>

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

// A box centred on the screen as it finally stands, frame included. The box lays out and wraps
// its text only as it is shown, so it is placed after its own layout; a window manager's frame is
// known only some time after the box is mapped, so the box is placed with the frame the last box
// had and placed again, once, when its own frame is known and differs.
class CentredBox final : public QMessageBox
{
public:
    CentredBox(Icon icon, const QString &caption, const QString &text, StandardButtons buttons)
        : QMessageBox(icon, caption, text, buttons)
    {
        m_settle.setInterval(20);
        connect(&m_settle, &QTimer::timeout, this, &CentredBox::settle);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        centre();
        m_looks = 0;
        m_corrections = 0;
        m_centredLooks = 0;
        m_settle.start();
    }

    void hideEvent(QHideEvent *event) override
    {
        m_settle.stop();
        QMessageBox::hideEvent(event);
    }

private:
    bool frameKnown() const { return frameGeometry() != geometry(); }

    QMargins margins() const
    {
        if (!frameKnown())
            return s_frameMargins;
        const QRect frame = frameGeometry();
        const QRect inner = geometry();
        return {inner.left() - frame.left(), inner.top() - frame.top(),
                frame.right() - inner.right(), frame.bottom() - inner.bottom()};
    }

    // Where the frame's top-left corner goes.
    QPoint centredFrame() const
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return frameGeometry().topLeft();
        const QRect area = screen->geometry();
        const QMargins around = margins();
        const QSize frame = size().grownBy(around);
        return area.topLeft()
            + QPoint((area.width() - frame.width()) / 2, (area.height() - frame.height()) / 2);
    }

    void centre()
    {
        const QPoint frame = centredFrame();
        // Until the frame is known, Qt places the box's client area.
        if (frameKnown())
            move(frame);
        else
            move(frame + QPoint(s_frameMargins.left(), s_frameMargins.top()));
    }

    // Looks again until the box has stood framed and centred for a few looks: a window manager
    // busy mapping it may still place it after the first correction. A window manager that keeps
    // moving it wins after a few tries; without one no frame ever comes.
    void settle()
    {
        ++m_looks;
        if (frameKnown()) {
            s_frameMargins = margins();
            if (frameGeometry().topLeft() != centredFrame() && m_corrections < 5) {
                ++m_corrections;
                m_centredLooks = 0;
                centre();
            } else if (++m_centredLooks >= 5) {
                m_settle.stop();
            }
        } else if (m_looks > 100) {
            m_settle.stop();
        }
    }

    static inline QMargins s_frameMargins;
    QTimer m_settle;
    int m_looks = 0;
    int m_corrections = 0;
    int m_centredLooks = 0;
};

} // namespace

// Shows a box and returns the button that closed it; Esc gives `escape`.
static QMessageBox::StandardButton runBox(QMessageBox::Icon icon, const QString &caption,
                                          const QString &text,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                          QMessageBox::StandardButton escape = QMessageBox::Ok)
{
    CentredBox box(icon, caption, text, buttons);
    box.setEscapeButton(escape);
    box.setDefaultButton(QMessageBox::Ok);
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("OK"));
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("Cancel"));
    // The box has no owner window, so nothing hands the keyboard back when it closes; a window
    // manager gives it to whichever window it likes (under openbox the main window). The window
    // the user was in gets it back, with the control that had the focus.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    const auto answer = QMessageBox::StandardButton(box.exec());
    giveKeysBack(previous);
    return answer;
}

void giveKeysBack(QWidget *window)
{
    if (!window || !window->isVisible())
        return;
    const QPointer<QWidget> focused = window->focusWidget();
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
    if (focused && focused->window() == window)
        focused->setFocus(Qt::ActiveWindowFocusReason);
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

bool askOkCancel(const QString &question)
{
    return runBox(QMessageBox::Question, applicationTitle(), question,
                  QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        == QMessageBox::Ok;
}

} // namespace MessageBoxes

// SPDX-License-Identifier: GPL-3.0-or-later
// Under a real X server, with openbox and without a window manager: a message box is centred on
// the screen as it finally stands, frame included, whether its text fits on one line or wraps.
#include "shell/messageboxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestMessageBoxesScreen final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a real X server (run under xvfb-run)");
        QProcess xprop;
        xprop.start(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
        QVERIFY(xprop.waitForFinished());
        m_windowManager = xprop.readAllStandardOutput().contains("window id");
    }

    void boxIsCentredOnItsFinalSize_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const QString wrapped
            = u"Запись не сохранена: пока она была на экране, другая программа "
              "изменила её в файле; теперь в строке данные из файла. "_s.repeated(6);
        QTest::newRow("plain, one line") << 0 << u"Не заполнено поле SELECT!"_s;
        QTest::newRow("plain, wrapped") << 0 << wrapped;
        QTest::newRow("error, one line") << 1 << u"Таблица «306» не найдена"_s;
        QTest::newRow("error, wrapped") << 1 << wrapped;
        QTest::newRow("question") << 3 << u"Delete record?"_s;
        QTest::newRow("last chance, lines")
            << 2 << u"Error reading Timer1.OnTimer: Not enough timers available"_s;
    }

    void boxIsCentredOnItsFinalSize()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QRect frame;
        QRect client;
        int steady = 0;
        bool answered = false;
        QTimer poll;
        poll.setInterval(20);
        QElapsedTimer waited;
        waited.start();
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A box that never settles fails the row instead of holding the test up.
            if (box && waited.elapsed() > 20000) {
                poll.stop();
                box->done(QMessageBox::Ok);
                return;
            }
            if (!box || !box->isVisible() || !box->windowHandle()->isExposed())
                return;
            // Once it has settled: framed when a window manager runs, and at the same place for
            // ten looks in a row.
            const QRect now = box->frameGeometry();
            if (m_windowManager && now == box->geometry())
                return;
            if (now != frame) {
                frame = now;
                steady = 0;
                return;
            }
            if (++steady < 10)
                return;
            client = box->geometry();
            poll.stop();
            answered = true;
            box->done(QMessageBox::Ok);
        });
        poll.start();
        switch (kind) {
        case 0:
            MessageBoxes::showPlain(text);
            break;
        case 1:
            MessageBoxes::showDefaultError(text);
            break;
        case 3:
            MessageBoxes::askOkCancel(text);
            break;
        default:
            MessageBoxes::showLastChance(u"EReadError"_s, u"group305"_s, 0x1234, text);
        }
        QVERIFY2(answered,
                 qPrintable(u"the box did not stand still within 20 s; last frame %1,%2 %3×%4"_s
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
        QVERIFY(frame.contains(client));
        // Twice the centres, so that odd sizes compare exactly: one pixel off at most.
        const QPoint twiceFrame = frame.topLeft() * 2 + QPoint(frame.width(), frame.height());
        const QPoint twiceScreen = screen.topLeft() * 2 + QPoint(screen.width(), screen.height());
        const QPoint off = twiceFrame - twiceScreen;
        QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2,
                 qPrintable(u"frame %1,%2 %3×%4 on a %5×%6 screen"_s.arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(screen.width())
                                .arg(screen.height())));
    }

private:
    bool m_windowManager = false;
};

QTEST_MAIN(TestMessageBoxesScreen)
#include "tst_messageboxes_screen.moc"

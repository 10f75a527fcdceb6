// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the title on the 50th tick of the timer (also inside a modal box), the home and
// schedule views, the menu bar's and the popup menu's commands, and "Exit" ending the loop.
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "shell/messageboxes.h"
#include "ui/gauge.h"
#include "ui/picturebox.h"
#include "ui/textlabel.h"
#include "windowsetfixture.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the widget's action list, so the comparisons in menuBar() and popupMenu()
// check the order of the items as well as their wording.
QStringList itemTexts(const QWidget *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        texts << action->text();
    return texts;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so a test starts
// with the tick counter at the beginning and in the home view, whatever the one before it did.
class TestForm1 final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // make_unique() builds the new set before the assignment would destroy an old one. The pointer
    // must therefore be empty here, which cleanup() sees to.
    void init() { m_fixture = std::make_unique<WindowSetFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void createdInTheHomeViewWithoutTitle()
    {
        // The window has not been shown yet, so isVisible() would be false for every child.
        // isVisibleTo() asks whether the child would appear if Form1 were shown.
        QVERIFY(!Form1->Label1->isVisibleTo(Form1));
        QVERIFY(!Form1->Gauge1->isVisibleTo(Form1));
        QVERIFY(!Form1->Image2->isVisibleTo(Form1));
        QVERIFY(Form1->Image1->isVisibleTo(Form1));
        QVERIFY(Form1->Timer1->isActive());
        // With 10 ms a tick, the 50th tick comes after about half a second at the earliest, and
        // the 100th after about a second.
        QCOMPARE(Form1->Timer1->interval(), 10);
        QCOMPARE(m_fixture->visibleWindows(), QStringList());
    }

    void titleShownOnTheFiftiethTick()
    {
        struct Tick
        {
            int progress;
            bool titleShown;
        };
        // The spy is connected after the handler, so it sees each tick as the handler left it.
        QList<Tick> ticks;
        // isHidden() looks only at the label's own state, so a tick that arrives before the window
        // is on screen is still recorded correctly.
        connect(Form1->Timer1, &QTimer::timeout, this, [&ticks] {
            ticks.append({Form1->Gauge1->progress(), !Form1->Label1->isHidden()});
        });
        Form1->Show();
        // Ten ticks more than the counter's end value of 100 show that it stays there instead of
        // counting on. They need about 1.1 seconds, and the 10 seconds leave room for a slow
        // machine.
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 110, 10000);
        for (const Tick &tick : std::as_const(ticks))
            QCOMPARE(tick.titleShown, tick.progress >= 50);
        // The counter stops at 100; the title stays.
        QCOMPARE(ticks.last().progress, 100);
        QVERIFY(Form1->Label1->isVisible());
        QVERIFY(Form1->Gauge1->isHidden());
    }

    void timerTicksInsideAModalBox()
    {
        bool shownWhileBoxOpen = false;
        BoxAnswerer answerer;
        // The box is to be answered only once the title has been revealed. The call that opens it
        // blocks, so the condition has to be in place beforehand, and the title can appear only if
        // ticks are delivered while the box is open.
        answerer.setAnswerWhen([&shownWhileBoxOpen] {
            shownWhileBoxOpen = !Form1->Label1->isHidden();
            return shownWhileBoxOpen;
        });
        MessageBoxes::showDefaultError(u"сбой"_s);
        QVERIFY(shownWhileBoxOpen);
        // The box ends the message with a full stop: "сбой" goes in and "сбой." is shown.
        QCOMPARE(answerer.texts, QStringList{u"сбой."_s});
        QVERIFY(Form1->Gauge1->progress() >= 50);
    }

    // The timer is armed with the main window, before the group lists window reports the lists
    // it cannot open: it ticks on while those boxes are open.
    void timerTicksWhileStartUpBoxesAreOpen()
    {
        // The set built by init() has already started up with its database, so it must go before
        // another one is started under different options.
        m_fixture.reset();
        QElapsedTimer waited;
        waited.start();
        WindowSetFixture::Options options;
        options.copyDatabase = false;
        // The condition can be asked before Form1 exists, hence the null check first. After 5
        // seconds the boxes are answered anyway, so a timer that does not tick fails the title
        // check below instead of blocking the test.
        options.answerWhen = [&waited] {
            return (Form1 && !Form1->Label1->isHidden()) || waited.hasExpired(5000);
        };
        m_fixture = std::make_unique<WindowSetFixture>(options);
        // Without the file every list is reported; no box would leave nothing to tick through.
        QVERIFY2(!m_fixture->startupMessages.isEmpty(),
                 "start-up showed no box without the database");
        // The main window is still not shown, which is why the title is checked with isHidden()
        // and not with isVisible().
        QVERIFY(!Form1->isVisible());
        QVERIFY(!Form1->Label1->isHidden());
        QVERIFY(Form1->Gauge1->progress() >= 50);
    }

    void scheduleBeforeTheFiftiethTickStillRevealsTheTitle()
    {
        Form1->Show();
        Form1->N1->trigger();
        // The schedule command must not reveal the title by itself. That is left to the timer,
        // which has to go on counting in the schedule view.
        QVERIFY(Form1->Label1->isHidden());
        QTRY_VERIFY(!Form1->Label1->isHidden());
        QVERIFY(Form1->Image2->isVisible());
        QVERIFY(!Form1->Image1->isVisible());
        Form1->N2->trigger();
        QVERIFY(Form1->Label1->isVisible());
    }

    void menuBar()
    {
        QCOMPARE(Form1->menuBar(), Form1->MainMenu1);
        QCOMPARE(itemTexts(Form1->MainMenu1),
                 (QStringList{u"Главная"_s, u"Проект"_s, u"Колледж"_s, u"Exit"_s}));
        QCOMPARE(itemTexts(Form1->Open1),
                 (QStringList{u"Наша команда"_s, u"Расписание"_s, u"Куратор"_s, u"Наш девиз"_s,
                              u"Списки группы"_s, u"Запросы"_s}));
        // Index 1 is "Проект", the only top-level entry whose drop-down is compared here.
        QCOMPARE(Form1->MainMenu1->actions().at(1)->menu(), Form1->Open1);
        // The client area keeps its size below the menu bar.
        QCOMPARE(Form1->client()->size(), QSize(745, 530));
        QCOMPARE(Form1->client()->y(), Form1->MainMenu1->height());
    }

    void popupMenu()
    {
        QCOMPARE(itemTexts(Form1->PopupMenu1),
                 (QStringList{u"Куратор"_s, u"Команда"_s, u"Расписание"_s, u"Наш девиз"_s,
                              u"Колледж"_s, u"Список группы"_s}));
    }

    // No shortcuts, accelerators, separators or check marks anywhere.
    void plainItems()
    {
        QList<QAction *> actions
            = Form1->MainMenu1->actions() + Form1->Open1->actions() + Form1->PopupMenu1->actions();
        for (const QAction *action : std::as_const(actions)) {
            QVERIFY(!action->isSeparator());
            QVERIFY(!action->isCheckable());
            QVERIFY(action->shortcut().isEmpty());
            // Qt reads "&" in an action's text as the mark of an accelerator key, so its absence
            // means there is none.
            QVERIFY(!action->text().contains(u'&'));
        }
    }

    // Each row gives an action's object name, the windows visible after it and whether the
    // schedule picture replaces the home picture. Form1 is in every list because commands() shows
    // it first and no command hides it.
    void commands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<bool>("schedule");
        const QString main = u"Form1"_s;
        // clang-format off
        QTest::newRow("N2 Главная")        << u"N2"_s  << QStringList{main}              << false;
        QTest::newRow("N12 Наша команда")  << u"N12"_s << QStringList{main, u"Form2"_s}  << false;
        QTest::newRow("N1 Расписание")     << u"N1"_s  << QStringList{main}              << true;
        QTest::newRow("N3 Куратор")        << u"N3"_s  << QStringList{main, u"Form3"_s}  << false;
        QTest::newRow("N8 Наш девиз")      << u"N8"_s  << QStringList{main, u"Form9"_s}  << false;
        QTest::newRow("N11 Списки группы") << u"N11"_s << QStringList{main, u"Form11"_s} << false;
        QTest::newRow("N14 Запросы")       << u"N14"_s << QStringList{main, u"Form10"_s} << false;
        QTest::newRow("N7 Колледж")        << u"N7"_s  << QStringList{main, u"Form8"_s}  << false;
        QTest::newRow("N4 Куратор")        << u"N4"_s  << QStringList{main, u"Form3"_s}  << false;
        QTest::newRow("N5 Команда")        << u"N5"_s  << QStringList{main, u"Form2"_s}  << false;
        QTest::newRow("N6 Расписание")     << u"N6"_s  << QStringList{main}              << true;
        QTest::newRow("N9 Наш девиз")      << u"N9"_s  << QStringList{main, u"Form9"_s}  << false;
        QTest::newRow("N10 Колледж")       << u"N10"_s << QStringList{main, u"Form8"_s}  << false;
        // The caption is nearly that of N11, but the window is not the same: N13 opens Form10, as
        // N14 does, while N11 opens Form11.
        QTest::newRow("N13 Список группы") << u"N13"_s << QStringList{main, u"Form10"_s} << false;
        // clang-format on
    }

    void commands()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, visible);
        QFETCH(bool, schedule);
        Form1->Show();
        // The lookup goes by object name, so renaming an action in the form breaks its row here at
        // the check below.
        auto *action = Form1->findChild<QAction *>(item);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(m_fixture->visibleWindows(), visible);
        QCOMPARE(Form1->Image2->isVisible(), schedule);
        QCOMPARE(Form1->Image1->isVisible(), !schedule);
        // The same command again changes nothing.
        action->trigger();
        QCOMPARE(m_fixture->visibleWindows(), visible);
        QCOMPARE(Form1->Image2->isVisible(), schedule);
        QCOMPARE(Form1->Image1->isVisible(), !schedule);
    }

    // Both pictures change within one command: no paint sees a state in between.
    void viewsChangeWithinOneCommand()
    {
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        // Must be declared before the watch: locals are destroyed in reverse order, so the filter
        // is gone before the list it writes to.
        QList<QPair<bool, bool>> painted;
        struct PaintWatch : QObject
        {
            QList<QPair<bool, bool>> *seen;
            bool eventFilter(QObject *, QEvent *event) override
            {
                // Each paint stores the visibility of both pictures at that moment. An
                // intermediate state would show up as a pair of equal values, both true or both
                // false.
                if (event->type() == QEvent::Paint)
                    seen->append({Form1->Image1->isVisible(), Form1->Image2->isVisible()});
                // False passes the event on, so the pictures are still painted as usual.
                return false;
            }
        } watch;
        watch.seen = &painted;
        Form1->Image1->installEventFilter(&watch);
        Form1->Image2->installEventFilter(&watch);
        Form1->N1->trigger();
        // The schedule must really be painted before the next command. Without the wait both
        // changes could take place before any paint, and nothing would have been observed.
        QTRY_VERIFY(!painted.isEmpty());
        Form1->N2->trigger();
        QTRY_VERIFY(painted.size() >= 2);
        for (const auto &[home, schedule] : std::as_const(painted))
            QVERIFY(home != schedule);
    }

    // A right click anywhere on the main window opens its popup menu.
    void popupOnTheMainWindow_data()
    {
        // The points count from the top left corner of the client area, which is 745 by 530. So x
        // = 741 lies in its last columns, and y = -5 lies above it in the menu bar.
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("schedule");
        QTest::addColumn<bool>("opens");
        QTest::newRow("home picture") << QPoint(300, 300) << false << true;
        QTest::newRow("uncovered right columns") << QPoint(741, 300) << false << true;
        QTest::newRow("schedule picture") << QPoint(300, 300) << true << true;
        QTest::newRow("schedule's uncovered rows") << QPoint(300, 500) << true << true;
        QTest::newRow("menu bar") << QPoint(400, -5) << false << false;
    }

    void popupOnTheMainWindow()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, schedule);
        QFETCH(bool, opens);
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        if (schedule)
            Form1->N1->trigger();
        clickAt(Form1, at, Qt::RightButton);
        if (!opens) {
            // There is no signal to wait for when nothing should happen, so a popup gets 50 ms in
            // which it could appear.
            QTest::qWait(50);
            QVERIFY(!Form1->PopupMenu1->isVisible());
            return;
        }
        QTRY_VERIFY(Form1->PopupMenu1->isVisible());
        Form1->PopupMenu1->close();
    }

    // The popup menu opened on another window acts on the main window without bringing it
    // forward.
    void popupOnTheCuratorPage()
    {
        Form1->Show();
        Form3->Show();
        // Form3 has to be active before the popup opens, or the last activation check would say
        // nothing about the popup leaving it in front.
        QVERIFY(QTest::qWaitForWindowActive(Form3));
        clickAt(Form3, QPoint(482, 252), Qt::RightButton); // "Назад"
        QTRY_VERIFY(Form1->PopupMenu1->isVisible());
        QMenu *menu = Form1->PopupMenu1;
        // A real click on the item, unlike trigger(), also closes the menu and lets the window
        // system hand the activation back.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Form1->N6).center());
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(Form1->Image2->isVisible());
        QVERIFY(!Form1->Image1->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form3));
        QCOMPARE(m_fixture->visibleWindows(), (QStringList{u"Form1"_s, u"Form3"_s}));
    }

    // The title takes presses once it is shown; the pictures below it start a drag.
    void titleTakesPresses()
    {
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        // Before the 50th tick the title is hidden and could not take the press.
        QTRY_VERIFY(Form1->Label1->isVisible());
        QSignalSpy pictureDowns(Form1->Image1, &SurfaceControl::mouseDown);
        QSignalSpy titleDowns(Form1->Label1, &SurfaceControl::mouseDown);
        clickAt(Form1, Form1->Label1->geometry().center());
        QCOMPARE(titleDowns.count(), 1);
        QCOMPARE(pictureDowns.count(), 0);
        clickAt(Form1, QPoint(300, 400));
        QCOMPARE(pictureDowns.count(), 1);
    }

    void exitEndsTheLoop()
    {
        Form1->Show();
        // Two more windows are opened so that "Exit" has to end the loop with several windows on
        // screen.
        Form1->N12->trigger();
        Form1->N7->trigger();
        // The zero timer fires only once exec() is running. Triggered directly, the command would
        // come before there is a loop to end.
        QTimer::singleShot(0, Form1, [] { Form1->Exit1->trigger(); });
        QTimer guard;
        guard.setSingleShot(true);
        // If "Exit" does not work, the loop ends after 5 seconds with 99, so the comparison with 0
        // fails instead of the test hanging.
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        guard.start(5000);
        QCOMPARE(QApplication::exec(), 0);
    }

private:
    std::unique_ptr<WindowSetFixture> m_fixture;
};

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The team window and the member pages: the navigation between them and the main window, the
// overlaps of the numbered buttons, the heading as the only drag control with the shared popup
// menu, and windows that keep their contents and places across hide and show.
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "ui/memo.h"
#include "ui/speedbutton.h"
#include "ui/textlabel.h"
#include "windowsetfixture.h"

#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// One step of a walk: a click on "Window.Control", or a menu command "Form1.Nx".
void perform(const WindowSetFixture &fixture, const QString &step)
{
    // "Form2.Button1" splits into the window's name and the object name of the control or action
    // inside it.
    const QStringList parts = step.split(u'.');
    TFormBase *form = fixture.window(parts.at(0));
    QVERIFY2(form, qPrintable(step));
    // Actions are looked up first and triggered directly, so a menu command needs no open menu.
    // Anything else is taken as a control and gets a real click, which requires a visible window.
    if (auto *action = form->findChild<QAction *>(parts.at(1))) {
        action->trigger();
        return;
    }
    QVERIFY2(form->isVisible(), qPrintable(step + u" on a hidden window"_s));
    clickControl(form, parts.at(1));
}

} // namespace

// Qt Test calls init and cleanup around each data row, so every row starts from a fresh window set
// with just the main window shown by init, and no positions, texts or open pages carry over.
class TestTeam final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowSetFixture>();
        Form1->Show();
    }
    void cleanup() { m_fixture.reset(); }

    void navigation_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QString>("front");
        const QString main = u"Form1"_s;
        // clang-format off
        QTest::newRow("team window from the menu bar") << QStringList{u"Form1.N12"_s} << QStringList{main, u"Form2"_s} << u"Form2"_s;
        QTest::newRow("team window from the popup menu") << QStringList{u"Form1.N5"_s} << QStringList{main, u"Form2"_s} << u"Form2"_s;
        QTest::newRow("1 opens member page 1") << QStringList{u"Form1.N12"_s, u"Form2.Button1"_s} << QStringList{main, u"Form4"_s} << u"Form4"_s;
        QTest::newRow("2 opens member page 2") << QStringList{u"Form1.N12"_s, u"Form2.Button2"_s} << QStringList{main, u"Form5"_s} << u"Form5"_s;
        QTest::newRow("3 opens member page 3") << QStringList{u"Form1.N12"_s, u"Form2.Button3"_s} << QStringList{main, u"Form6"_s} << u"Form6"_s;
        QTest::newRow("4 opens member page 4") << QStringList{u"Form1.N12"_s, u"Form2.Button4"_s} << QStringList{main, u"Form7"_s} << u"Form7"_s;
        QTest::newRow("back from page 3") << QStringList{u"Form1.N12"_s, u"Form2.Button3"_s, u"Form6.SpeedButton1"_s} << QStringList{main, u"Form2"_s} << u"Form2"_s;
        QTest::newRow("back from page 1") << QStringList{u"Form1.N12"_s, u"Form2.Button1"_s, u"Form4.SpeedButton1"_s} << QStringList{main, u"Form2"_s} << u"Form2"_s;
        QTest::newRow("back from page 2") << QStringList{u"Form1.N12"_s, u"Form2.Button2"_s, u"Form5.SpeedButton1"_s} << QStringList{main, u"Form2"_s} << u"Form2"_s;
        QTest::newRow("back from page 4") << QStringList{u"Form1.N12"_s, u"Form2.Button4"_s, u"Form7.SpeedButton1"_s} << QStringList{main, u"Form2"_s} << u"Form2"_s;
        // The empty front makes navigation skip its check of the active window; only the list of
        // visible windows is compared.
        QTest::newRow("blank button only closes") << QStringList{u"Form1.N12"_s, u"Form2.SpeedButton1"_s} << QStringList{main} << QString();
        // The command leaves the open page alone, so both windows stay visible. The expected list
        // has Form2 before Form5 although the page was opened first: its order is not that of
        // opening.
        QTest::newRow("team window again while a page is open") << QStringList{u"Form1.N12"_s, u"Form2.Button2"_s, u"Form1.N12"_s} << QStringList{main, u"Form2"_s, u"Form5"_s} << u"Form2"_s;
        QTest::newRow("two pages in turn") << QStringList{u"Form1.N12"_s, u"Form2.Button1"_s, u"Form4.SpeedButton1"_s, u"Form2.Button4"_s} << QStringList{main, u"Form7"_s} << u"Form7"_s;
        // clang-format on
    }

    void navigation()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, visible);
        QFETCH(QString, front);
        for (const QString &step : std::as_const(steps)) {
            perform(*m_fixture, step);
            // A failed QVERIFY2 in perform returns only from perform, so the walk has to be
            // stopped here, or later steps would run from the wrong state.
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(m_fixture->visibleWindows(), visible);
        // Activation goes through the window system and may arrive late, so it is retried, whereas
        // visibility is compared at once.
        if (!front.isEmpty())
            QTRY_COMPARE(QApplication::activeWindow(),
                         static_cast<QWidget *>(m_fixture->window(front)));
        // The main window stays as it was beneath.
        QVERIFY(Form1->Image1->isVisible());
    }

    // In a 9 × 9 overlap the later button lies on top and takes the click.
    void overlapsGoToTheLaterButton_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("page");
        QTest::newRow("2 over 1") << QPoint(188, 196) << u"Form5"_s;
        QTest::newRow("3 over 1") << QPoint(268, 196) << u"Form6"_s;
        QTest::newRow("4 over 2") << QPoint(188, 276) << u"Form7"_s;
        QTest::newRow("4 over 3") << QPoint(268, 276) << u"Form7"_s;
        // At the same height, x = 188 reaches button 2 and x = 193 reaches button 1, so these two
        // rows pin the overlap's right edge between them.
        QTest::newRow("1 just beside the overlap") << QPoint(193, 196) << u"Form4"_s;
        QTest::newRow("3 beside 1 below the overlap") << QPoint(274, 201) << u"Form6"_s;
    }

    void overlapsGoToTheLaterButton()
    {
        QFETCH(QPoint, at);
        QFETCH(QString, page);
        Form2->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        clickAt(Form2, at);
        // The exact list also proves that the team window hid itself when the page opened.
        QCOMPARE(m_fixture->visibleWindows(), (QStringList{u"Form1"_s, page}));
    }

    // The focused numbered button is pressed by Enter or Space; Tab walks 1, 2, 3, 4.
    void keyboard_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("page");
        QTest::newRow("Enter on 1") << 0 << int(Qt::Key_Return) << u"Form4"_s;
        QTest::newRow("Space on 2") << 1 << int(Qt::Key_Space) << u"Form5"_s;
        QTest::newRow("Enter on 4") << 3 << int(Qt::Key_Enter) << u"Form7"_s;
        // Four Tabs from button 1 go 2, 3, 4 and back to 1, so page 1 opens. This breaks if
        // another control of the window joins the tab order.
        QTest::newRow("Tab wraps round to 1") << 4 << int(Qt::Key_Return) << u"Form4"_s;
    }

    void keyboard()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(QString, page);
        Form2->Show();
        // Exposure would not be enough here: keyboard focus needs the window to be active.
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form2->Button1));
        // The focus widget is asked for anew in each round, since every Tab moves it; with tabs =
        // 1 the key below goes to button 2.
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(m_fixture->visibleWindows(), (QStringList{u"Form1"_s, page}));
    }

    void middleButtonTouchesNoNumberedButton()
    {
        const QRect middle = Form2->SpeedButton1->geometry();
        // QRect::intersects needs a shared pixel, so buttons that merely lie edge to edge pass.
        for (QPushButton *button : {Form2->Button1, Form2->Button2, Form2->Button3, Form2->Button4})
            QVERIFY(!middle.intersects(button->geometry()));
    }

    // The heading is the only drag control; the heading and only it opens the shared menu.
    void headingDragsAndOpensThePopupMenu()
    {
        Form2->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        QSignalSpy headingDowns(Form2->Label1, &SurfaceControl::mouseDown);
        const QPoint heading = Form2->Label1->geometry().center();
        clickAt(Form2, heading, Qt::RightButton);
        QCOMPARE(headingDowns.count(), 1);
        QTRY_VERIFY(Form1->PopupMenu1->isVisible());
        // An open popup grabs the mouse, so it must be gone before the next clicks, or they would
        // go to the menu instead of the team window.
        Form1->PopupMenu1->close();
        QTRY_VERIFY(!Form1->PopupMenu1->isVisible());

        clickAt(Form2, QPoint(20, 200), Qt::RightButton); // the window's background
        clickAt(Form2, Form2->Button1->geometry().center(), Qt::RightButton);
        // That nothing opens cannot be polled for, so a menu opened by mistake gets 50 ms to show
        // up before the check.
        QTest::qWait(50);
        QVERIFY(!Form1->PopupMenu1->isVisible());
        QCOMPARE(headingDowns.count(), 1);
        QCOMPARE(m_fixture->visibleWindows(), (QStringList{u"Form1"_s, u"Form2"_s}));
    }

    // The command chosen on the team window's heading acts on the main window and the set.
    void popupCommandFromTheHeading()
    {
        Form2->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        clickAt(Form2, Form2->Label1->geometry().center(), Qt::RightButton);
        QTRY_VERIFY(Form1->PopupMenu1->isVisible());
        QMenu *menu = Form1->PopupMenu1;
        // The rectangle from actionGeometry is in the menu's own coordinates, which is what
        // mouseClick on the menu expects. The wait above ensures that the menu is up before the
        // click.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Form1->N10).center());
        QCOMPARE(m_fixture->visibleWindows(), (QStringList{u"Form1"_s, u"Form2"_s, u"Form8"_s}));
    }

    // Hidden windows keep their places and contents for the next showing.
    void pagesKeepPlaceAndText()
    {
        Form2->Show();
        // The move comes after Show because the first showing centres the window and would
        // overwrite an earlier position. The same holds for Form6 below, which is moved once
        // Button3 has opened it.
        Form2->move(40, 50);
        clickControl(Form2, u"Button3"_s);
        Form6->move(70, 20);
        // Selecting everything makes the typed text replace the page's initial contents, so the
        // memo must later hold exactly one line.
        Form6->Memo1->selectAll();
        typeText(Form6->Memo1, u"новый текст"_s);
        clickControl(Form6, u"SpeedButton1"_s);
        QCOMPARE(Form2->pos(), QPoint(40, 50));
        clickControl(Form2, u"Button3"_s);
        QCOMPARE(Form6->pos(), QPoint(70, 20));
        QCOMPARE(Form6->Memo1->lines(), QStringList{u"новый текст"_s});
        // The other pages are untouched.
        QCOMPARE(Form5->Memo1->lines().size(), 4);
    }

    void firstShowCentresOnTheDesktop_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"Form2", "Form4", "Form5", "Form6", "Form7"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    void firstShowCentresOnTheDesktop()
    {
        QFETCH(QString, window);
        TFormBase *form = m_fixture->window(window);
        form->Show();
        const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
        // The virtual size spans all screens together. The lower bound of 0 keeps the top left
        // corner reachable: a window 1400 wide on a 1280 desktop gives (1280 - 1400) / 2 = -60,
        // which becomes 0.
        QCOMPARE(form->pos(),
                 QPoint(std::max(0, (desktop.width() - form->width()) / 2),
                        std::max(0, (desktop.height() - form->height()) / 2)));
    }

    // Each page's photo moves the page; its memo takes text and "Назад" does not drag.
    void pagePhotoIsTheDragControl_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"Form4", "Form5", "Form6", "Form7"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    void pagePhotoIsTheDragControl()
    {
        QFETCH(QString, window);
        // The cast is unchecked, so the data rows may name only windows that derive from
        // TMemberPage.
        auto *page = static_cast<TMemberPage *>(m_fixture->window(window));
        page->Show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QSignalSpy photoDowns(page->Image1, &SurfaceControl::mouseDown);
        // This point has to lie on the photo and clear of the page's other controls; the count of
        // 1 confirms that the press reached Image1.
        clickAt(page, QPoint(20, 100));
        QCOMPARE(photoDowns.count(), 1);
        clickAt(page, page->Memo1->geometry().center());
        // The count staying at 1 shows that the press on the memo did not pass through to the
        // photo, and the focus check shows that the memo took it.
        QCOMPARE(photoDowns.count(), 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page->Memo1));
    }

private:
    // Rebuilt by init and destroyed by cleanup, so pointers to its windows must not be kept from
    // one test to the next.
    std::unique_ptr<WindowSetFixture> m_fixture;
};

QTEST_MAIN(TestTeam)
#include "tst_team.moc"

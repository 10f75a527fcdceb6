// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/failure.h"
#include "support/boxanswerer.h"
#include "ui/formbase.h"
#include "ui/surfacecontrol.h"
#include "ui/textlabel.h"

#include <QApplication>
#include <QEventLoop>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Tests a form base class from creation through showing, closing, window shape and dragging. Each
// test builds its own form from these settings, so the sizes and points checked below follow from
// a client area of 300 by 200. Children, menu bar and flags are put in place before
// finishCreation(), which runs the hooks that TestForm records in steps. Tests that need a visible
// window call Show() only after that, then compare position, visibility or region.
ChromeSettings testChrome(Placement placement = Placement::DesktopCenter,
                          std::optional<QColor> key = {}, bool main = false)
{
    ChromeSettings chrome;
    chrome.name = "TestForm";
    chrome.caption = u"TestForm"_s;
    chrome.clientSize = QSize(300, 200);
    chrome.designPosition = QPoint(202, 127);
    chrome.placement = placement;
    chrome.color = Qt::white;
    chrome.colourKey = key;
    chrome.mainWindow = main;
    return chrome;
}

// Hooks and handlers append to one list, so a single comparison checks both which of them ran and
// in what order.
class TestForm final : public TFormBase
{
public:
    using TFormBase::TFormBase;

    QStringList steps;
    // Has to be set before finishCreation(), which is when FormCreate reads it.
    bool failInCreate = false;

    void Handler() { steps << u"handler"_s; }
    // Records its step before throwing, so a handler that ran and failed can be told from one that
    // was never called.
    void FailingHandler()
    {
        steps << u"failing"_s;
        throw Failure(Failure::listError, u"List index out of bounds (2)"_s);
    }

protected:
    void openActiveDatasets() override { steps << u"datasets"_s; }
    // Writes one step on entry and another at the end. A list that stops at "create" therefore
    // proves that the exception cut the method short.
    void FormCreate() override
    {
        steps << u"create"_s;
        // Comes before the possible throw, so the form has its shape even when creation fails; the
        // failure test relies on this.
        ApplyRoundedRegion();
        if (failInCreate)
            throw Failure(Failure::databaseError, u"сбой"_s);
        steps << u"created"_s;
    }
};

} // namespace

class TestFormBase final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void creationOrderAndFocusableControlsOnTop()
    {
        TestForm form(testChrome());
        // The button is created before the picture that covers it. Qt stacks later siblings
        // higher, so without a raise during creation the picture would be found at (20, 20).
        auto *button = new QPushButton(u"b"_s, form.client());
        button->setGeometry(10, 10, 50, 50);
        auto *picture = new SurfaceControl(form.client(), QRect(0, 0, 100, 100));
        auto *later = new SurfaceControl(form.client(), QRect(50, 50, 100, 100));
        form.finishCreation();
        QCOMPARE(form.steps, (QStringList{u"datasets"_s, u"create"_s, u"created"_s}));
        QCOMPARE(form.client()->childAt(20, 20), button);
        // (5, 5) is inside the picture but outside the button, which starts at (10, 10).
        QCOMPARE(form.client()->childAt(5, 5), picture);
        // Both surfaces cover (70, 70): one spans 0 to 99, the other 50 to 149. The later one
        // wins, so surfaces keep their creation order among themselves.
        QCOMPARE(form.client()->childAt(70, 70), later);
        // childAt() skips hidden widgets, which uncovers the picture at the same point.
        later->hide();
        QCOMPARE(form.client()->childAt(70, 70), picture);
    }

    void failureInFormCreateIsShownAndCreationGoesOn()
    {
        TestForm form(testChrome());
        form.failInCreate = true;
        BoxAnswerer seen;
        form.finishCreation();
        // The database error thrown as "сбой" is shown with a full stop added, while the list
        // error in the next test appears unchanged.
        QCOMPARE(seen.texts, QStringList{u"сбой."_s});
        QCOMPARE(form.steps, (QStringList{u"datasets"_s, u"create"_s}));
        QVERIFY(!form.shape().isEmpty());
    }

    void boundHandlersRunGuarded()
    {
        TestForm form(testChrome());
        QPushButton button(u"x"_s);
        QPushButton other(u"y"_s);
        form.bind(&button, &QPushButton::clicked, &TestForm::FailingHandler);
        form.bind(&other, &QPushButton::clicked, &TestForm::Handler);
        BoxAnswerer seen;
        button.click();
        QCOMPARE(seen.texts, QStringList{u"List index out of bounds (2)"_s});
        // The second click shows that a failure in one handler leaves the form's other bindings
        // working.
        other.click();
        QCOMPARE(form.steps, (QStringList{u"failing"_s, u"handler"_s}));
    }

    void firstShowCentresLaterShowsKeepPlace()
    {
        TestForm form(testChrome());
        form.finishCreation();
        QVERIFY(!form.isVisible());
        form.Show();
        QVERIFY(form.isVisible());
        // virtualSize() spans the whole virtual desktop, not just the primary screen, so the
        // expected centre is that of all screens together.
        const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
        QCOMPARE(form.pos(), desktopCentredPosition(desktop, QSize(300, 200)));
        // A spot away from the centre, so a second centring by the next Show() would be noticed.
        form.move(17, 23);
        form.Close();
        QVERIFY(!form.isVisible());
        form.Show();
        QCOMPARE(form.pos(), QPoint(17, 23));
        form.Show(); // already visible: only raised
        QVERIFY(form.isVisible());
        QCOMPARE(form.pos(), QPoint(17, 23));
    }

    void designedPlacementStaysAtDesignPosition()
    {
        TestForm form(testChrome(Placement::Designed));
        form.finishCreation();
        form.Show();
        QCOMPARE(form.pos(), QPoint(202, 127));
    }

    void closeRequestActsAsCloseAndKeepsWindow()
    {
        auto *form = new TestForm(testChrome());
        // Becomes null if closing deletes the form, which is why the form lives on the heap here.
        QPointer<TestForm> alive(form);
        form->finishCreation();
        form->Show();
        QVERIFY(form->close() == false); // the request is turned into Close
        QVERIFY(alive);
        QVERIFY(!form->isVisible());
        delete form;
    }

    void closingMainWindowEndsTheLoop()
    {
        TestForm main(testChrome(Placement::DesktopCenter, {}, true));
        main.finishCreation();
        main.Show();
        QEventLoop loop;
        // Queued so that Close() runs once the loop is running; called before exec(), it would
        // have no loop to end.
        QTimer::singleShot(0, &main, [&main] { main.Close(); });
        QCOMPARE(loop.exec(), 0);
        QVERIFY(main.isVisible()); // the loop ends; the window set goes away with the program
    }

    void roundedShapeInWindowCoordinates()
    {
        TestForm form(testChrome());
        form.finishCreation();
        QCOMPARE(form.shape(), roundedWindowRegion(300, 200));
        QCOMPARE(form.mask(), roundedWindowRegion(300, 200));
    }

    void menuBarLiesInsideTheShapeAndCutsTheBottom()
    {
        TestForm form(testChrome(Placement::DesktopCenter, {}, true));
        auto *menuBar = new QMenuBar;
        menuBar->addMenu(u"Проект"_s);
        form.setMenuBar(menuBar);
        form.finishCreation();
        // The height depends on style and font, so it is measured after creation and the expected
        // sizes are built from it.
        const int menuHeight = menuBar->height();
        QVERIFY(menuHeight > 0);
        QCOMPARE(form.size(), QSize(300, 200 + menuHeight));
        QCOMPARE(form.client()->geometry(), QRect(0, menuHeight, 300, 200));
        // The shape starts at the top of the menu bar and is only as tall as the client area.
        QCOMPARE(form.shape().boundingRect(), QRect(0, 0, 301, 201));
        QVERIFY(form.shape().contains(QPoint(150, 1)));
        // The window's last row. With a menu bar 20 high this is y = 219, while the shape's rows
        // end at 200.
        QVERIFY(!form.shape().contains(QPoint(150, 200 + menuHeight - 1)));
    }

    void keyShapeCutsKeyPixelsFromAnySource()
    {
        // The key equals the form's own colour, so all bare background counts as key pixels.
        TestForm form(testChrome(Placement::DesktopCenter, QColor(Qt::white)));
        TextLabel::Options options;
        options.textColor = Qt::black;
        auto *label = new TextLabel(form.client(), QRect(40, 30, 10, 10), u"ШШШ"_s,
                                    QFont(u"DejaVu Sans"_s, 30), options);
        auto *block = new QWidget(form.client());
        block->setGeometry(200, 100, 20, 20);
        // Without this the child would not paint its own colour, and the white behind it would be
        // cut.
        block->setAutoFillBackground(true);
        QPalette palette = block->palette();
        palette.setColor(QPalette::Window, QColor(254, 255, 255));
        block->setPalette(palette);
        form.finishCreation();
        const QRegion shape = form.buildShapeMask();
        // The white background and the label's white background are cut; its letters stay.
        QVERIFY(!shape.contains(QPoint(150, 150)));
        // The strip above the label, which starts at y = 30, holds background only.
        QVERIFY(!shape.intersects(QRect(0, 0, 300, 25)));
        QVERIFY(shape.intersects(label->geometry()));
        // Something of the label's rectangle must be missing from the shape, while the line above
        // requires that something remains.
        QVERIFY(!QRegion(label->geometry()).subtracted(shape).isEmpty());
        // A pixel one off the key in one channel is drawn.
        QVERIFY(QRegion(200, 100, 20, 20).subtracted(shape).isEmpty());
        // Never outside the rounded shape.
        QVERIFY(shape.subtracted(form.shape()).isEmpty());
    }

    void dragFollowsTheMouseWhereNoWindowManagerMoves()
    {
        TestForm form(testChrome(Placement::Designed));
        auto *picture = new SurfaceControl(form.client(), QRect(0, 0, 100, 100));
        form.bind(picture, &SurfaceControl::mouseDown, &TestForm::BeginDragMove);
        // Has no drag handler bound, so the same gesture on it must leave the window in place.
        auto *plain = new SurfaceControl(form.client(), QRect(150, 0, 100, 100));
        form.finishCreation();
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint start = form.pos();

        QTest::mousePress(plain, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(plain, QPoint(60, 40));
        QTest::mouseRelease(plain, Qt::LeftButton, {}, QPoint(60, 40));
        QCOMPARE(form.pos(), start);

        // The pointer's positions on the screen; the picture moves with the window meanwhile.
        const QPoint grab = picture->mapToGlobal(QPoint(10, 10));
        // Converts at each call because the picture travels with the window. After a move by (1,
        // 1), the screen point grab + (50, 30) is (59, 39) in the picture, not (60, 40).
        const auto moveTo = [picture](QPoint global) {
            QTest::mouseMove(picture, picture->mapFromGlobal(global));
        };
        QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(10, 10));
        moveTo(grab + QPoint(1, 1)); // the first pixel of motion already moves the window
        // Retries for a while, since the window's new position may arrive only after events are
        // processed.
        QTRY_COMPARE(form.pos(), start + QPoint(1, 1));
        moveTo(grab + QPoint(50, 30));
        QTRY_COMPARE(form.pos(), start + QPoint(50, 30));
        QTest::mouseRelease(picture, Qt::LeftButton, {},
                            picture->mapFromGlobal(grab + QPoint(50, 30)));
        const QPoint dropped = form.pos();
        // Movement after the release must no longer drag the window.
        moveTo(grab + QPoint(90, 90));
        QCOMPARE(form.pos(), dropped);
    }
};

QTEST_MAIN(TestFormBase)
#include "tst_formbase.moc"

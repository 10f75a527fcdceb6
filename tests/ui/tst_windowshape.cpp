// SPDX-License-Identifier: GPL-3.0-or-later
// Runs under a real X server: the window's shape must reach the server, and pixels in the key
// colour must pass real pointer clicks to the window beneath.
#include "ui/formbase.h"
#include "ui/surfacecontrol.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

class KeyedForm final : public TFormBase
{
public:
    using TFormBase::TFormBase;

protected:
    // Gives the window its rounded outline on creation; the tests with a colour key expect the
    // shape to follow the drawn pixels instead.
    void FormCreate() override { ApplyRoundedRegion(); }
};

// Counts its paints, so a test sees whether the window drew it before it was shown.
class PaintCounter final : public SurfaceControl
{
public:
    using SurfaceControl::SurfaceControl;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        // Any colour other than the white key will do: it makes the whole control count as part of
        // the window's shape.
        QPainter(this).fillRect(rect(), QColor(10, 20, 30));
    }
};

class PressTarget final : public QWidget
{
public:
    // Counts presses of any button that reach this window, which stands beneath the form.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Null when the application does not run on X11; initTestCase() skips the tests in that case.
xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window's bounding shape as the X server holds it.
QRegion serverShape(QWidget *window)
{
    xcb_connection_t *xcb = connection();
    // Only sends the request; the reply call below waits for the server's answer.
    const auto cookie
        = xcb_shape_get_rectangles(xcb, xcb_window_t(window->winId()), XCB_SHAPE_SK_BOUNDING);
    xcb_shape_get_rectangles_reply_t *reply = xcb_shape_get_rectangles_reply(xcb, cookie, nullptr);
    QRegion region;
    // An empty region stands for no answer, so a caller's QTRY_COMPARE simply asks again.
    if (!reply)
        return region;
    const xcb_rectangle_t *rects = xcb_shape_get_rectangles_rectangles(reply);
    const int count = xcb_shape_get_rectangles_rectangles_length(reply);
    // The server describes the shape as a list of rectangles; their union can be compared with a
    // QRegion however it was split up.
    for (int i = 0; i < count; ++i)
        region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    // The rectangles lie inside the reply, so it is released only after they have been read.
    free(reply);
    return region;
}

// Clicks through the X server, so the server's own shape decides which window is hit; an event
// sent by Qt would go straight to its target. execute() waits for xdotool to end, but the press
// still has to travel back, hence the QTRY checks in the callers.
void realClick(QPoint global)
{
    const int status = QProcess::execute(u"xdotool"_s,
                                         {u"mousemove"_s, QString::number(global.x()),
                                          QString::number(global.y()), u"click"_s, u"1"_s});
    QCOMPARE(status, 0);
}

ChromeSettings keyedChrome()
{
    ChromeSettings chrome;
    chrome.name = "KeyedForm";
    chrome.clientSize = QSize(300, 200);
    chrome.designPosition = QPoint(100, 100);
    chrome.placement = Placement::Designed;
    chrome.color = Qt::white;
    // The same white as the form's fill, so bare client area is see-through and only controls in
    // other colours remain in the shape.
    chrome.colourKey = QColor(Qt::white);
    return chrome;
}

} // namespace

class TestWindowShape final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a real X server (run under xvfb-run)");
    }

    void roundedShapeReachesTheServer()
    {
        ChromeSettings chrome = keyedChrome();
        // Without a key the rounded region from FormCreate() alone sets the shape.
        chrome.colourKey.reset();
        KeyedForm form(chrome);
        form.finishCreation();
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(serverShape(&form), roundedWindowRegion(300, 200));
    }

    void keyColourIsSeeThroughAndPassesClicks()
    {
        PressTarget beneath;
        beneath.setWindowFlags(Qt::FramelessWindowHint);
        // Exactly the place and size of the form from keyedChrome(), so each point of the form has
        // this window beneath it.
        beneath.setGeometry(100, 100, 300, 200);
        beneath.show();
        QVERIFY(QTest::qWaitForWindowExposed(&beneath));

        KeyedForm form(keyedChrome());
        auto *block = new SurfaceControl(form.client(), QRect(50, 50, 100, 100));
        // Makes the control fill itself with its palette's Window colour, which differs from the
        // key.
        block->setAutoFillBackground(true);
        QPalette palette = block->palette();
        palette.setColor(QPalette::Window, QColor(10, 20, 30));
        block->setPalette(palette);
        QSignalSpy blockPresses(block, &SurfaceControl::mouseDown);
        // Connected before the form is shown, so the first update is counted too.
        QSignalSpy shapeUpdates(&form, &TFormBase::shapeMaskUpdated);
        form.finishCreation();
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(shapeUpdates.count() > 0);

        QTRY_COMPARE(serverShape(&form), QRegion(50, 50, 100, 100));

        // The point (100, 100) lies within the block, which spans 50 to 149 both ways, so the form
        // takes the click.
        realClick(form.mapToGlobal(QPoint(100, 100)));
        QTRY_COMPARE(blockPresses.count(), 1);
        QCOMPARE(beneath.presses, 0);

        // The point (250, 150) is outside the block, where the form shows only the key colour.
        realClick(form.mapToGlobal(QPoint(250, 150)));
        QTRY_COMPARE(beneath.presses, 1);
        QCOMPARE(blockPresses.count(), 1);

        // What the window shows changes: the shape follows.
        block->hide();
        // With nothing left but the key colour, one pixel remains: Qt takes an empty mask to mean
        // no mask, which would make the whole window solid.
        QTRY_COMPARE(serverShape(&form), QRegion(0, 0, 1, 1));
        // The same point that hit the block before now reaches the window beneath.
        realClick(form.mapToGlobal(QPoint(100, 100)));
        QTRY_COMPARE(beneath.presses, 2);
    }

    void keyShapeIsMadeWhenTheWindowIsShownNotWhenItIsCreated()
    {
        KeyedForm form(keyedChrome());
        auto *content = new PaintCounter(form.client(), QRect(50, 50, 100, 100));
        form.finishCreation();
        // A window never shown draws nothing: its pictures stay undecoded.
        QCOMPARE(content->paints, 0);

        // No events are processed between this call and the two checks below, so painting and
        // masking must both happen within Show() itself.
        form.Show();
        // The key's shape is in place as the window appears, not one frame later.
        QVERIFY(content->paints > 0);
        // This is the mask on Qt's side; the server's copy follows later and is waited for below.
        QCOMPARE(form.mask(), QRegion(50, 50, 100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(serverShape(&form), QRegion(50, 50, 100, 100));
    }
};

QTEST_MAIN(TestWindowShape)
#include "tst_windowshape.moc"

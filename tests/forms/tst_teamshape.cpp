// SPDX-License-Identifier: GPL-3.0-or-later
// Under a real X server: the team window's white background, the heading's white background
// included, is see-through on screen and lets clicks through to the window beneath, while the
// heading's letters and the buttons take their own presses.
#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "ui/chrome.h"
#include "ui/textlabel.h"
#include "windowsetfixture.h"

#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

const QColor beneathColour(200, 30, 60);

// A plain window of one colour that counts the presses it gets.
class Beneath final : public QWidget
{
public:
    Beneath() : QWidget(nullptr, Qt::FramelessWindowHint) { }
    int presses = 0;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), beneathColour); }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

void realClick(QPoint global)
{
    const int status = QProcess::execute(u"xdotool"_s,
                                         {u"mousemove"_s, QString::number(global.x()),
                                          QString::number(global.y()), u"click"_s, u"1"_s});
    QCOMPARE(status, 0);
}

QColor onScreen(QPoint global)
{
    const QImage shot
        = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return shot.pixelColor(0, 0);
}

// Points of the heading, in its own coordinates, where it paints white (between and around the
// letters) and where it paints a letter, as the heading renders itself.
QPoint firstPixel(const QImage &image, bool white)
{
    // Well inside a run of the wanted kind, so the point does not sit on an antialiased edge.
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x) {
            bool all = true;
            for (int dy = -2; dy <= 2 && all; ++dy)
                for (int dx = -2; dx <= 2 && all; ++dx)
                    all = (image.pixelColor(x + dx, y + dy) == QColor(Qt::white)) == white;
            if (all && (white ? x > image.width() / 3 : true))
                return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

} // namespace

class TestTeamShape final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a real X server (run under xvfb-run)");
    }

    void whiteIsSeeThroughAndPassesClicks()
    {
        WindowSetFixture fixture;
        // The team window's first show centres it on the desktop; the other window goes there
        // first, beneath it.
        const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
        Beneath beneath;
        beneath.setGeometry(QRect(desktopCentredPosition(desktop, Form2->size()), Form2->size()));
        beneath.show();
        QVERIFY(QTest::qWaitForWindowExposed(&beneath));

        QSignalSpy shapes(Form2, &TFormBase::shapeMaskUpdated);
        Form2->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        QCOMPARE(Form2->geometry(), beneath.geometry());
        QTRY_VERIFY(shapes.count() > 0);

        const QImage heading = Form2->Label1->grab().toImage();
        const QPoint gap = firstPixel(heading, true);
        const QPoint letter = firstPixel(heading, false);
        QVERIFY(gap.x() >= 0);
        QVERIFY(letter.x() >= 0);
        const QPoint gapGlobal = Form2->Label1->mapToGlobal(gap);
        const QPoint letterGlobal = Form2->Label1->mapToGlobal(letter);
        const QPoint background = Form2->client()->mapToGlobal(QPoint(30, 200));

        // On screen, the window beneath shows through the white, and the letters and buttons
        // stand.
        QTRY_COMPARE(onScreen(background), beneathColour);
        QCOMPARE(onScreen(gapGlobal), beneathColour);
        QVERIFY(onScreen(letterGlobal) != beneathColour);
        QVERIFY(onScreen(Form2->Button1->mapToGlobal(QPoint(44, 44))) != beneathColour);

        QSignalSpy headingPresses(Form2->Label1, &SurfaceControl::mouseDown);
        realClick(background);
        QTRY_COMPARE(beneath.presses, 1);
        realClick(gapGlobal);
        QTRY_COMPARE(beneath.presses, 2);
        QCOMPARE(headingPresses.count(), 0);

        // A click on a window raises it under a window manager; the team window comes back on top.
        Form2->Show();
        QTRY_VERIFY(onScreen(letterGlobal) != beneathColour);
        realClick(letterGlobal);
        QTRY_COMPARE(headingPresses.count(), 1);
        QCOMPARE(beneath.presses, 2);

        realClick(Form2->Button1->mapToGlobal(QPoint(44, 44)));
        QTRY_VERIFY(Form4->isVisible());
        QVERIFY(!Form2->isVisible());
        QCOMPARE(beneath.presses, 2);
    }
};

QTEST_MAIN(TestTeamShape)
#include "tst_teamshape.moc"

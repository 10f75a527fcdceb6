// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chrome.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The covered columns of one row of a region, as [left, right) runs.
QList<QPair<int, int>> rowRuns(const QRegion &region, int y)
{
    QList<QPair<int, int>> runs;
    // A region is a set of rectangles that do not overlap, so each one crossing row y gives one
    // run of that row.
    for (const QRect &rect : region) {
        // QRect::right() is the last column inside, hence the + 1 for an exclusive end: a
        // rectangle over columns 1 to 3 gives the run [1, 4).
        if (rect.top() <= y && y <= rect.bottom())
            runs.append({rect.left(), rect.right() + 1});
    }
    // Sorted by left edge, so that the expected lists can be written from left to right.
    std::sort(runs.begin(), runs.end());
    return runs;
}

} // namespace

class TestChrome final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundedRegionCoversClientPlusOne_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::newRow("main window") << QSize(745, 530);
        QTest::newRow("team window") << QSize(461, 364);
        QTest::newRow("gallery") << QSize(983, 474);
        QTest::newRow("small") << QSize(40, 40);
    }

    // The smallest size, 40 x 40, still has straight edges to check: rows and columns 16 to 24.
    void roundedRegionCoversClientPlusOne()
    {
        QFETCH(QSize, client);
        const QRegion region = roundedWindowRegion(client.width(), client.height());
        // Right and bottom edges are exclusive at w + 1 and h + 1.
        QCOMPARE(region.boundingRect(), QRect(0, 0, client.width() + 1, client.height() + 1));
        // Straight edges are whole between the corners.
        for (int y = 16; y <= client.height() - 16; ++y)
            QCOMPARE(rowRuns(region, y), (QList<QPair<int, int>>{{0, client.width() + 1}}));
        for (int x = 16; x <= client.width() - 16; ++x) {
            QVERIFY(region.contains(QPoint(x, 0)));
            // Row h itself belongs to the region, since its exclusive bottom edge is h + 1.
            QVERIFY(region.contains(QPoint(x, client.height())));
        }
        // Corners are cut, and the cut is the same at all four.
        QVERIFY(!region.contains(QPoint(0, 0)));
        QVERIFY(!region.contains(QPoint(client.width(), 0)));
        QVERIFY(!region.contains(QPoint(0, client.height())));
        QVERIFY(!region.contains(QPoint(client.width(), client.height())));
        for (int y = 0; y < 16; ++y) {
            const auto top = rowRuns(region, y);
            // Row y mirrors row h - y, as the last row is h: with h = 40, row 3 is compared with
            // row 37.
            const auto bottom = rowRuns(region, client.height() - y);
            QCOMPARE(top.size(), 1);
            QCOMPARE(top, bottom);
            // The left cut equals the right one. With a client width of 40 the region is 41 wide,
            // so a run [5, 36) has 5 columns missing on both sides.
            QCOMPARE(top.first().first, client.width() + 1 - top.first().second);
        }
    }

    void cornerRowsFollowTheEllipse()
    {
        const QRegion region = roundedWindowRegion(100, 100);
        // Above any inset the loop accepts, so row 0 passes the first comparison.
        int previousInset = 17;
        for (int y = 0; y < 16; ++y) {
            const int inset = rowRuns(region, y).first().first;
            // The cut narrows monotonically towards the straight edge and is gone at row 16.
            QVERIFY2(inset <= previousInset, qPrintable(u"row %1"_s.arg(y)));
            QVERIFY(inset < 16);
            previousInset = inset;
        }
        // Pins both ends of the curve: without it a region with no cut at all would satisfy the
        // narrowing check.
        QVERIFY(rowRuns(region, 0).first().first >= 10);
        QCOMPARE(rowRuns(region, 15).first().first, 0);
        // The cut of the top rows mirrors the cut of the left columns.
        for (int y = 0; y < 16; ++y) {
            const int inset = rowRuns(region, y).first().first;
            // Swapping x and y over the 16 x 16 corner square shows that the curve is symmetrical
            // about its diagonal.
            for (int x = 0; x < 16; ++x)
                QCOMPARE(region.contains(QPoint(x, y)), region.contains(QPoint(y, x)));
            QVERIFY(region.contains(QPoint(inset, y)));
        }
    }

    void emptyClientGivesEmptyRegion()
    {
        // A negative side gives nothing, while a 0 x 0 client still gives one pixel, because the
        // region reaches one past the client size.
        QVERIFY(roundedWindowRegion(-1, 10).isEmpty());
        QCOMPARE(roundedWindowRegion(0, 0).boundingRect(), QRect(0, 0, 1, 1));
    }

    // Pixels equal to the key colour are left out and near misses are kept. In row 0 columns 1 to
    // 3 join into one run and column 6 stands alone; row 1 is wholly key colour and gives no run.
    void keyColourIsCutExactly()
    {
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(QColor(128, 0, 128));
        image.setPixelColor(1, 0, QColor(128, 0, 129)); // one off in one channel: kept
        image.setPixelColor(2, 0, QColor(255, 255, 255));
        image.setPixelColor(3, 0, QColor(255, 255, 255));
        image.setPixelColor(6, 0, QColor(0, 0, 0));
        image.setPixelColor(0, 2, QColor(1, 2, 3));
        image.setPixelColor(7, 3, QColor(127, 0, 128));
        const QRegion kept = regionWithoutColour(image, QColor(128, 0, 128));
        QCOMPARE(rowRuns(kept, 0), (QList<QPair<int, int>>{{1, 4}, {6, 7}}));
        QCOMPARE(rowRuns(kept, 1), (QList<QPair<int, int>>{}));
        QCOMPARE(rowRuns(kept, 2), (QList<QPair<int, int>>{{0, 1}}));
        QCOMPARE(rowRuns(kept, 3), (QList<QPair<int, int>>{{7, 8}}));
        // Two rectangles from row 0 and one each from rows 2 and 3.
        QCOMPARE(kept.rectCount(), 4);
    }

    // Twenty equal rows must come out as one rectangle of 10 x 20, not as twenty strips.
    void equalRowsMergeIntoOneBand()
    {
        QImage image(50, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 5; y < 25; ++y)
            for (int x = 10; x < 20; ++x)
                image.setPixelColor(x, y, Qt::black);
        const QRegion kept = regionWithoutColour(image, Qt::white);
        QCOMPARE(kept, QRegion(10, 5, 10, 20));
        QCOMPARE(kept.rectCount(), 1);
        // A colour that does not occur in the image cuts nothing, so the whole image remains.
        QVERIFY(regionWithoutColour(image, QColor(1, 1, 1)) == QRegion(0, 0, 50, 30));
    }

    // Half the difference, with the fraction dropped and nothing below 0: (1280 - 745) / 2 = 267.5
    // gives 267, and (800 - 983) / 2 is negative and gives 0. The two axes are worked out apart,
    // so the window wider than the desktop still gets y = (600 - 474) / 2 = 63.
    void desktopCentring_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("even") << QSize(1280, 1024) << QSize(680, 424) << QPoint(300, 300);
        QTest::newRow("odd halves drop the fraction")
            << QSize(1280, 1024) << QSize(745, 551) << QPoint(267, 236);
        QTest::newRow("wider than desktop") << QSize(800, 600) << QSize(983, 474) << QPoint(0, 63);
        QTest::newRow("taller than desktop")
            << QSize(1024, 300) << QSize(611, 402) << QPoint(206, 0);
        QTest::newRow("negative odd difference is 0")
            << QSize(100, 100) << QSize(101, 103) << QPoint(0, 0);
    }

    void desktopCentring()
    {
        QFETCH(QSize, desktop);
        QFETCH(QSize, window);
        QFETCH(QPoint, position);
        QCOMPARE(desktopCentredPosition(desktop, window), position);
    }
};

// No widget or window is made here, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestChrome)
#include "tst_chrome.moc"

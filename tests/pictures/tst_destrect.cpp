// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/destrect.h"

#include <QTest>

// Table-driven check of DestRect, which places a picture of one size in a control of another. Each
// row gives both sizes, the options and the expected rectangle, and the single test function runs
// once per row without needing pixels or widgets.
class TestDestRect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void destRect_data();
    void destRect();
};

namespace {

// Leaves the options at their defaults; its rows expect the picture's own size at the top left
// corner, even when that is larger than the control.
PlacementOptions natural()
{
    return {};
}

PlacementOptions stretched()
{
    PlacementOptions options;
    options.stretch = true;
    return options;
}

PlacementOptions proportional()
{
    PlacementOptions options;
    options.proportional = true;
    return options;
}

// Works on its own copy and overwrites all three flags, so nothing set earlier in them survives.
// The rows pass {} and name every flag in the order stretch, proportional, center.
PlacementOptions with(PlacementOptions options, bool stretch, bool proportional, bool center)
{
    options.stretch = stretch;
    options.proportional = proportional;
    options.center = center;
    return options;
}

} // namespace

// Lets QtTest store the type in a table column. It has to stand outside any namespace and before
// the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(PlacementOptions)

void TestDestRect::destRect_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("control");
    QTest::addColumn<PlacementOptions>("options");
    // The last two numbers of each rectangle are width and height, not the far corner.
    QTest::addColumn<QRect>("expected");

    // The program's fifteen picture controls.
    QTest::newRow("Form1.Image1") << QSize(1024, 768) << QSize(745, 529) << stretched()
                                  << QRect(0, 0, 745, 529);
    QTest::newRow("Form1.Image2") << QSize(776, 451) << QSize(753, 465) << natural()
                                  << QRect(0, 0, 776, 451);
    // The picture is smaller than the control both ways, and proportional alone doesn't enlarge
    // it.
    QTest::newRow("Form3.Image1") << QSize(359, 398) << QSize(361, 401) << proportional()
                                  << QRect(0, 0, 359, 398);
    // The height limits: 393 * 1944 / 2592 is 294.75, and the fraction is dropped, not rounded.
    QTest::newRow("Form4.Image1") << QSize(1944, 2592) << QSize(321, 393) << proportional()
                                  << QRect(0, 0, 294, 393);
    QTest::newRow("Form5.Image1") << QSize(900, 1200) << QSize(361, 497) << stretched()
                                  << QRect(0, 0, 361, 497);
    QTest::newRow("Form6.Image1") << QSize(450, 600) << QSize(377, 457) << natural()
                                  << QRect(0, 0, 450, 600);
    QTest::newRow("Form7.Image1") << QSize(1944, 2592) << QSize(337, 433) << proportional()
                                  << QRect(0, 0, 324, 433);
    QTest::newRow("Form8.Image1") << QSize(3648, 2736) << QSize(497, 393) << stretched()
                                  << QRect(0, 0, 497, 393);
    QTest::newRow("Form8.Image2") << QSize(640, 480) << QSize(601, 377) << natural()
                                  << QRect(0, 0, 640, 480);
    QTest::newRow("Form8.Image3") << QSize(2592, 1944) << QSize(601, 409) << stretched()
                                  << QRect(0, 0, 601, 409);
    QTest::newRow("Form8.Image4") << QSize(600, 450) << QSize(609, 385) << natural()
                                  << QRect(0, 0, 600, 450);
    QTest::newRow("Form8.Image5") << QSize(600, 450) << QSize(617, 385) << natural()
                                  << QRect(0, 0, 600, 450);
    QTest::newRow("Form8.Image6") << QSize(353, 391) << QSize(353, 393) << natural()
                                  << QRect(0, 0, 353, 391);
    QTest::newRow("Form9.Image1") << QSize(700, 343) << QSize(697, 385) << stretched()
                                  << QRect(0, 0, 697, 385);
    // Only the width is too large, by one pixel: 169 * 255 / 170 is 253.5, cut to 253.
    QTest::newRow("Form9.Image2") << QSize(170, 255) << QSize(169, 257) << proportional()
                                  << QRect(0, 0, 169, 253);

    // Proportional beyond the catalogue.
    QTest::newRow("wide, width-limited")
        << QSize(3648, 2736) << QSize(497, 393) << proportional() << QRect(0, 0, 497, 372);
    // Fitting the width would give 150 by 75, too tall for 50, so the height decides and the width
    // becomes 100.
    QTest::newRow("wide, falls back to the height")
        << QSize(200, 100) << QSize(150, 50) << proportional() << QRect(0, 0, 100, 50);
    // Fitting the height would give 8 by 8, too wide for 5, so the width decides.
    QTest::newRow("square, falls back to the width")
        << QSize(10, 10) << QSize(5, 8) << proportional() << QRect(0, 0, 5, 5);
    // The height fits already, but the width must shrink to 100, which takes the height from 40 to
    // 33.3, cut to 33.
    QTest::newRow("wider only than the control")
        << QSize(120, 40) << QSize(100, 400) << proportional() << QRect(0, 0, 100, 33);
    // 1/3 rounds to a double just below a third; three of it is 0.99999999999999994 in extended
    // precision (0 after truncation) but rounds to 1.0 in double arithmetic.
    QTest::newRow("extended precision")
        << QSize(10, 30) << QSize(10, 3) << proportional() << QRect(0, 0, 0, 3);
    // Stretch together with proportional may enlarge: the width grows fourfold to 400 and the
    // height follows to 200, leaving the rest of the control free.
    QTest::newRow("stretch and proportional enlarge")
        << QSize(100, 50) << QSize(400, 400) << with({}, true, true, false)
        << QRect(0, 0, 400, 200);
    QTest::newRow("stretch and proportional shrink")
        << QSize(1944, 2592) << QSize(321, 393) << with({}, true, true, false)
        << QRect(0, 0, 294, 393);
    QTest::newRow("stretch alone ignores the aspect")
        << QSize(10, 1000) << QSize(300, 20) << stretched() << QRect(0, 0, 300, 20);

    // Center.
    QTest::newRow("center, smaller picture")
        << QSize(100, 50) << QSize(121, 61) << with({}, false, false, true)
        << QRect(10, 5, 100, 50);
    // The horizontal offset is (753 - 776) / 2 = -11.5, expected as -11; rounding down would give
    // -12.
    QTest::newRow("center, larger picture halves toward zero")
        << QSize(776, 451) << QSize(753, 465) << with({}, false, false, true)
        << QRect(-11, 7, 776, 451);
    // Centring uses the scaled size, not the picture's own: (321 - 294) / 2 is 13.5, cut to 13,
    // and the height leaves no room.
    QTest::newRow("center with proportional")
        << QSize(1944, 2592) << QSize(321, 393) << with({}, false, true, true)
        << QRect(13, 0, 294, 393);
    QTest::newRow("center with stretch fills")
        << QSize(7, 9) << QSize(30, 40) << with({}, true, false, true) << QRect(0, 0, 30, 40);

    // Zero sizes.
    QTest::newRow("empty picture, natural")
        << QSize(0, 0) << QSize(50, 40) << natural() << QRect(0, 0, 0, 0);
    QTest::newRow("empty picture, stretched")
        << QSize(0, 0) << QSize(50, 40) << stretched() << QRect(0, 0, 50, 40);
    // A picture without width has no aspect ratio to keep, so the expected result is the whole
    // control.
    QTest::newRow("zero-width picture, proportional")
        << QSize(0, 60) << QSize(50, 40) << proportional() << QRect(0, 0, 50, 40);
    QTest::newRow("empty control, proportional")
        << QSize(30, 20) << QSize(0, 0) << proportional() << QRect(0, 0, 0, 0);
    QTest::newRow("empty control, stretched")
        << QSize(30, 20) << QSize(0, 0) << stretched() << QRect(0, 0, 0, 0);
    // Offsets are negative and halve toward zero here too: -5 / 2 gives -2 and -3 / 2 gives -1.
    QTest::newRow("empty control, centred natural")
        << QSize(5, 3) << QSize(0, 0) << with({}, false, false, true) << QRect(-2, -1, 5, 3);
}

void TestDestRect::destRect()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, control);
    QFETCH(PlacementOptions, options);
    QFETCH(QRect, expected);

    // Exact comparison of position and size, so an answer one pixel off fails.
    QCOMPARE(DestRect(picture, control, options), expected);
}

QTEST_GUILESS_MAIN(TestDestRect)
#include "tst_destrect.moc"

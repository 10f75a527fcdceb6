// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/glyph.h"

#include <QTest>

// Checks how a button's glyph strip is split, masked and placed, by comparing the glyph functions'
// results with values worked out by hand. Qt Test runs each slot once per row of the table built
// by the slot of the same name plus `_data`, so the two names must stay paired and QFETCH must use
// the exact column name and type. The checks go from small to large: the image count, the image
// for a state, the transparent colour, the placement in a content area, then the layout of a whole
// button. The slots share no state, so they can run in any order or alone.
class TestGlyph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void imageCount_data();
    void imageCount();
    void imageForState_data();
    void imageForState();
    void transparentColour_data();
    void transparentColour();
    void transparentColourIndexed();
    void placement_data();
    void placement();
    void buttonFace_data();
    void buttonFace();
};

void TestGlyph::imageCount_data()
{
    QTest::addColumn<QSize>("glyph");
    QTest::addColumn<int>("count");

    // A strip counts as n images when its width is exactly n times its height: 90 = 2 × 45 gives
    // 2, while 43 is no multiple of 45 and gives 1.
    QTest::newRow("back glyph 43 x 45") << QSize(43, 45) << 1;
    QTest::newRow("90 x 45") << QSize(90, 45) << 2;
    QTest::newRow("36 x 18") << QSize(36, 18) << 2;
    QTest::newRow("36 x 19, not a multiple") << QSize(36, 19) << 1;
    QTest::newRow("square") << QSize(45, 45) << 1;
    QTest::newRow("four images") << QSize(180, 45) << 4;
    // Four is the upper limit. 225 = 5 × 45 divides evenly, yet must count as one wide image.
    QTest::newRow("five count as one") << QSize(225, 45) << 1;
    QTest::newRow("narrower than tall") << QSize(20, 40) << 1;
    // A height of 0 must still give 1, so the count must not divide by the height unchecked.
    QTest::newRow("empty") << QSize(0, 0) << 1;
}

void TestGlyph::imageCount()
{
    QFETCH(QSize, glyph);
    QFETCH(int, count);
    QCOMPARE(glyphImageCount(glyph), count);
}

void TestGlyph::imageForState_data()
{
    QTest::addColumn<int>("images");
    QTest::addColumn<GlyphState>("state");
    QTest::addColumn<int>("shown");

    // The images stand in the order normal, disabled, pressed, down, numbered 0 to 3. A state
    // whose number is not below the image count falls back to image 0, so Pressed (2) shows 0 with
    // two images and 2 with three.
    QTest::newRow("one image, pressed") << 1 << GlyphState::Pressed << 0;
    QTest::newRow("two images, normal") << 2 << GlyphState::Normal << 0;
    QTest::newRow("two images, disabled") << 2 << GlyphState::Disabled << 1;
    QTest::newRow("two images, pressed uses the first") << 2 << GlyphState::Pressed << 0;
    QTest::newRow("two images, down uses the first") << 2 << GlyphState::Down << 0;
    QTest::newRow("three images, pressed") << 3 << GlyphState::Pressed << 2;
    QTest::newRow("four images, down") << 4 << GlyphState::Down << 3;
}

void TestGlyph::imageForState()
{
    QFETCH(int, images);
    QFETCH(GlyphState, state);
    QFETCH(int, shown);

    // Each image of 10 × 10 is filled with its own number as red.
    QImage glyph(10 * images, 10, QImage::Format_RGB32);
    for (int i = 0; i < images; ++i)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                glyph.setPixel(10 * i + x, y, qRgb(i * 50, 0, 0));
    const QImage image = glyphImage(glyph, images, state);
    // One image is a single cell of the strip. The first and last pixels are both checked because
    // a cut one column off would bring in a neighbour's red: image 2 must read 100 at both ends.
    QCOMPARE(image.size(), QSize(10, 10));
    QCOMPARE(qRed(image.pixel(0, 0)), shown * 50);
    QCOMPARE(qRed(image.pixel(9, 9)), shown * 50);
}

void TestGlyph::transparentColour_data()
{
    QTest::addColumn<QColor>("pixel");
    QTest::addColumn<bool>("cleared");

    // The match is exact. One step in a single channel is enough to keep a pixel opaque, so a
    // tolerance of even 1 would fail the next four rows.
    QTest::newRow("the corner colour itself") << QColor(238, 243, 250) << true;
    QTest::newRow("red one higher") << QColor(239, 243, 250) << false;
    QTest::newRow("red one lower") << QColor(237, 243, 250) << false;
    QTest::newRow("green one higher") << QColor(238, 244, 250) << false;
    QTest::newRow("blue one lower") << QColor(238, 243, 249) << false;
    QTest::newRow("white") << QColor(255, 255, 255) << false;
}

void TestGlyph::transparentColour()
{
    QFETCH(QColor, pixel);
    QFETCH(bool, cleared);

    // 24-bit like the back glyph: the four corners in the key colour, one pixel under test.
    QImage glyph(43, 45, QImage::Format_RGB888);
    glyph.fill(QColor(20, 90, 160));
    for (const QPoint corner : {QPoint(0, 0), QPoint(42, 0), QPoint(0, 44), QPoint(42, 44)})
        glyph.setPixelColor(corner, QColor(238, 243, 250));
    glyph.setPixelColor(20, 22, pixel);

    const QImage masked = withTransparentColour(glyph);
    QCOMPARE(masked.format(), QImage::Format_ARGB32);
    // A cleared pixel is checked by its alpha alone, which leaves open what colour stays beneath
    // it. A kept pixel must be opaque and unchanged.
    QCOMPARE(qAlpha(masked.pixel(20, 22)), cleared ? 0 : 255);
    if (!cleared)
        QCOMPARE(QColor(masked.pixel(20, 22)), pixel);
    QCOMPARE(qAlpha(masked.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(masked.pixel(42, 0)), 0);
    QCOMPARE(masked.pixel(10, 10), qRgb(20, 90, 160));
}

void TestGlyph::transparentColourIndexed()
{
    // A 16-colour glyph: the key is the bottom-left pixel's colour, wherever else it stands.
    QImage glyph(18, 19, QImage::Format_Indexed8);
    glyph.setColorCount(16);
    for (int i = 0; i < 16; ++i)
        glyph.setColor(i, qRgb(i * 16, i * 8, 0));
    // Entries 3 and 4 differ by 1 in blue, so a comparison made at reduced colour depth would
    // clear both.
    glyph.setColor(3, qRgb(128, 128, 0));
    glyph.setColor(4, qRgb(128, 128, 1));
    // For an indexed image, fill and setPixel take palette indexes, not colours. Index 3 covers
    // the background including the bottom-left pixel (0, 18), which makes its colour the key.
    glyph.fill(3);
    glyph.setPixel(5, 5, 4);
    glyph.setPixel(6, 6, 9);

    const QImage masked = withTransparentColour(glyph);
    QCOMPARE(qAlpha(masked.pixel(0, 18)), 0);
    QCOMPARE(qAlpha(masked.pixel(17, 0)), 0);
    QCOMPARE(masked.pixel(5, 5), qRgb(128, 128, 1));
    // Entry 9 still has its colour from the loop: 9 × 16 = 144 and 9 × 8 = 72.
    QCOMPARE(masked.pixel(6, 6), qRgb(144, 72, 0));
}

void TestGlyph::placement_data()
{
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QSize>("glyph");
    QTest::addColumn<QSize>("caption");
    QTest::addColumn<QPoint>("glyphAt");
    QTest::addColumn<QPoint>("captionAt");

    // (133 − (43 + 4 + 60) + 1) / 2 = 13; (53 − 45 + 1) / 2 = 4; (53 − 29 + 1) / 2 = 12.
    QTest::newRow("glyph and caption")
        << QSize(133, 53) << QSize(43, 45) << QSize(60, 29) << QPoint(13, 4) << QPoint(60, 12);
    QTest::newRow("odd remainder rounds up")
        << QSize(134, 54) << QSize(43, 45) << QSize(60, 29) << QPoint(14, 5) << QPoint(61, 13);
    // A default QSize is −1 × −1 and must count as 0 × 0. Taken as it is, the width would give
    // (133 − 42 + 1) / 2 = 46 instead of 45. The empty caption still gets a position, straight
    // after the glyph at 45 + 43 = 88.
    QTest::newRow("no caption, no gap")
        << QSize(133, 53) << QSize(43, 45) << QSize() << QPoint(45, 4) << QPoint(88, 27);
    QTest::newRow("no glyph, no gap")
        << QSize(133, 53) << QSize() << QSize(60, 29) << QPoint(37, 27) << QPoint(37, 12);
    // (37 − 45 + 1) / 2 = −3.5, which halves toward zero to −3.
    QTest::newRow("glyph taller than the content")
        << QSize(133, 37) << QSize(43, 45) << QSize(60, 29) << QPoint(13, -3) << QPoint(60, 4);
    // (10 − (43 + 4 + 0) ...) : without caption (10 − 43 + 1) / 2 = −16.
    QTest::newRow("glyph wider than the content")
        << QSize(10, 45) << QSize(43, 45) << QSize() << QPoint(-16, 0) << QPoint(27, 23);
    // Both axes tell truncation from flooring: (11 − 45 + 1) / 2 = −16.5 becomes −16, not −17, and
    // (46 − 48 + 1) / 2 = −0.5 becomes 0, not −1.
    QTest::newRow("odd negative halves toward zero")
        << QSize(11, 46) << QSize(45, 48) << QSize() << QPoint(-16, 0) << QPoint(29, 23);
}

void TestGlyph::placement()
{
    QFETCH(QSize, content);
    QFETCH(QSize, glyph);
    QFETCH(QSize, caption);
    QFETCH(QPoint, glyphAt);
    QFETCH(QPoint, captionAt);

    const GlyphPlacement placement = placeGlyph(content, glyph, caption);
    QCOMPARE(placement.glyph, glyphAt);
    QCOMPARE(placement.caption, captionAt);
}

void TestGlyph::buttonFace_data()
{
    QTest::addColumn<QSize>("button");
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<int>("glyphTop");
    QTest::addColumn<int>("glyphLeft");
    QTest::addColumn<int>("firstRowShown");
    QTest::addColumn<int>("rowsShown");

    // The back glyph beside "Назад" of 60 × 29 px.
    QTest::newRow("57 px high") << QSize(137, 57) << 2 << false << 6 << 15 << 0 << 45;
    QTest::newRow("57 px high, frame 3") << QSize(137, 57) << 3 << false << 6 << 15 << 0 << 45;
    // Pressing moves the glyph one pixel to the right and leaves its top alone.
    QTest::newRow("57 px high, pressed") << QSize(137, 57) << 2 << true << 6 << 16 << 0 << 45;
    QTest::newRow("49 px high") << QSize(149, 49) << 2 << false << 2 << 21 << 0 << 45;
    // The glyph covers rows 3 to 47, past the content's last row 45, and still shows all 45 rows.
    // It is the button's edge that cuts it, not the frame.
    QTest::newRow("49 px high, frame 3") << QSize(149, 49) << 3 << false << 3 << 21 << 0 << 45;
    // One pixel above the top: glyph rows 2 to 42 (counted from 1) show, 41 of them.
    QTest::newRow("41 px high") << QSize(137, 41) << 2 << false << -1 << 15 << 1 << 41;
}

void TestGlyph::buttonFace()
{
    QFETCH(QSize, button);
    QFETCH(int, frame);
    QFETCH(bool, pressed);
    QFETCH(int, glyphTop);
    QFETCH(int, glyphLeft);
    QFETCH(int, firstRowShown);
    QFETCH(int, rowsShown);

    const QSize caption(60, 29);
    const ButtonFaceLayout face = layoutButtonFace(button, frame, QSize(43, 45), caption, pressed);
    QCOMPARE(face.glyph.top(), glyphTop);
    QCOMPARE(face.glyph.left(), glyphLeft);
    QCOMPARE(face.glyph.size(), QSize(43, 45));
    // With the glyph's top at −1 and the visible part starting at 0, the difference is 1, the
    // number of glyph rows lost above the button.
    QCOMPARE(face.visibleGlyph.top() - face.glyph.top(), firstRowShown);
    QCOMPARE(face.visibleGlyph.height(), rowsShown);
    QCOMPARE(face.visibleGlyph.width(), 43);
    // The caption stays put when pressed; it sits 4 px after the unpressed glyph.
    const ButtonFaceLayout unpressed
        = layoutButtonFace(button, frame, QSize(43, 45), caption, false);
    QCOMPARE(face.caption, unpressed.caption);
    // QRect::right() is the last column inside the rectangle, hence the + 1. With the glyph at 15
    // it is 57, which puts the caption at 62.
    QCOMPARE(face.caption.left(), unpressed.glyph.right() + 1 + 4);
    QCOMPARE(face.caption.size(), caption);
}

// No GUI application is started, so the test needs no display. QImage and QColor work without one,
// QPixmap would not.
QTEST_GUILESS_MAIN(TestGlyph)
#include "tst_glyph.moc"

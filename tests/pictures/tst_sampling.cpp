// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/sampling.h"

#include <QRandomGenerator>
#include <QTest>

// Checks that nearest-neighbour scaling copies whole source pixels and that sampling a part gives
// the same pixels as cutting it from the full result. The helpers build images whose colours
// reveal which source pixel was taken, and the slots compare these with hand-worked lists, with
// the source itself or with a second call of the sampler. Slots ending in `_data` supply the rows
// for the slot they are named after. Nothing is kept between slots, and the random images are
// seeded from their size, so every run sees the same pixels.
class TestSampling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repeatsAndDropsWholeColumns_data();
    void repeatsAndDropsWholeColumns();
    void sameSizeIsIdentity();
    void partEqualsCutOfWhole_data();
    void partEqualsCutOfWhole();
    void neverMixesColours();
    void emptyInputs();
};

namespace {

// One row (or column) of distinct colours, numbered by their red channel.
QImage numberedRow(int length, bool vertical)
{
    // Numbers are stored times ten in an 8-bit channel, so a length above 26 would leave the valid
    // range (26 × 10 = 260).
    QImage image(vertical ? 1 : length, vertical ? length : 1, QImage::Format_RGB888);
    for (int i = 0; i < length; ++i)
        image.setPixelColor(vertical ? 0 : i, vertical ? i : 0, QColor(i * 10, 0, 0));
    return image;
}

// Undoes the numbering of numberedRow, so both must use the same factor of ten and the same
// direction.
QList<int> numbersOf(const QImage &image, bool vertical)
{
    QList<int> numbers;
    const int length = vertical ? image.height() : image.width();
    for (int i = 0; i < length; ++i)
        numbers.append(qRed(image.pixel(vertical ? 0 : i, vertical ? i : 0)) / 10);
    return numbers;
}

QImage randomImage(int width, int height, QImage::Format format)
{
    // Drawn as RGB32 first because setPixel on an indexed image would take palette indexes. The
    // conversion at the end then builds the palette where one is needed.
    QImage image(width, height, QImage::Format_RGB32);
    // The seed depends on the size alone: two calls with the same width and height give the same
    // picture before conversion.
    QRandomGenerator random(width * 1000 + height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xff000000u | random.bounded(0x1000000u));
    return image.convertToFormat(format);
}

} // namespace

void TestSampling::repeatsAndDropsWholeColumns_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<int>>("taken");

    // Target pixel x takes source pixel x × source / target, rounded down. For 2 to 5, x = 2 gives
    // 4 / 5 = 0 and x = 3 gives 6 / 5 = 1.
    QTest::newRow("2 to 5") << 2 << 5 << QList<int>{0, 0, 0, 1, 1};
    QTest::newRow("3 to 7") << 3 << 7 << QList<int>{0, 0, 0, 1, 1, 2, 2};
    // Rounding down from the pixel's left edge gives 0 and 5 / 2 = 2. Sampling at pixel centres
    // would take 1 and 3 instead.
    QTest::newRow("5 to 2") << 5 << 2 << QList<int>{0, 2};
    QTest::newRow("7 to 3") << 7 << 3 << QList<int>{0, 2, 4};
    QTest::newRow("4 to 1") << 4 << 1 << QList<int>{0};
    QTest::newRow("1 to 4") << 1 << 4 << QList<int>{0, 0, 0, 0};
}

void TestSampling::repeatsAndDropsWholeColumns()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(QList<int>, taken);

    // The same list is checked across and down, so the two axes must follow one rule.
    const QImage across = sampleNearest(numberedRow(source, false), QSize(target, 1));
    QCOMPARE(numbersOf(across, false), taken);
    const QImage down = sampleNearest(numberedRow(source, true), QSize(1, target));
    QCOMPARE(numbersOf(down, true), taken);
}

void TestSampling::sameSizeIsIdentity()
{
    const QImage source = randomImage(37, 23, QImage::Format_RGB888);
    const QImage sampled = sampleNearest(source, source.size());
    // The result is RGB32 even for an RGB888 source, so the source has to be converted before the
    // images are compared.
    QCOMPARE(sampled.format(), QImage::Format_RGB32);
    QCOMPARE(sampled, source.convertToFormat(QImage::Format_RGB32));
}

void TestSampling::partEqualsCutOfWhole_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QRect>("visible");
    QTest::addColumn<int>("format");

    QTest::newRow("shrunk, top-left part")
        << QSize(97, 61) << QSize(30, 20) << QRect(0, 0, 17, 11) << int(QImage::Format_RGB888);
    QTest::newRow("enlarged, inner part")
        << QSize(13, 9) << QSize(61, 40) << QRect(5, 7, 30, 21) << int(QImage::Format_RGB888);
    // Only columns 25 to 32 and rows 0 to 11 lie inside the 33 × 12 target, so the result must be
    // 8 × 12.
    QTest::newRow("part reaching past the target")
        << QSize(20, 20) << QSize(33, 12) << QRect(25, -3, 40, 40) << int(QImage::Format_RGB32);
    QTest::newRow("indexed source")
        << QSize(16, 16) << QSize(40, 9) << QRect(3, 2, 30, 7) << int(QImage::Format_Indexed8);
}

// What a picture control keeps (the part inside the control) must hold exactly the pixels
// sampling the whole target would have put there.
void TestSampling::partEqualsCutOfWhole()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(QRect, visible);
    QFETCH(int, format);

    const QImage image = randomImage(source.width(), source.height(), QImage::Format(format));
    // The expected part is cut to the target first, because QImage::copy would fill the area
    // outside with blank pixels. The sampler gets the uncut rectangle and has to do this itself.
    const QRect part = visible & QRect(QPoint(0, 0), target);
    const QImage cut = sampleNearest(image, target).copy(part);
    const QImage sampled = sampleNearest(image, target, visible);
    QCOMPARE(sampled.size(), part.size());
    QCOMPARE(sampled, cut);
}

void TestSampling::neverMixesColours()
{
    // Two colours in a checkerboard; any filtering would bring in a third.
    QImage board(9, 7, QImage::Format_RGB888);
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            board.setPixelColor(x, y, (x + y) % 2 ? QColor(250, 10, 10) : QColor(10, 10, 250));
    // The first two sizes enlarge one axis while shrinking the other, and the last enlarges both.
    for (const QSize target : {QSize(31, 4), QSize(5, 29), QSize(100, 100)}) {
        const QImage sampled = sampleNearest(board, target);
        QCOMPARE(sampled.size(), target);
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const QRgb pixel = sampled.pixel(x, y);
                QVERIFY(pixel == qRgb(250, 10, 10) || pixel == qRgb(10, 10, 250));
            }
    }
}

void TestSampling::emptyInputs()
{
    const QImage source = randomImage(4, 4, QImage::Format_RGB888);
    QVERIFY(sampleNearest(QImage(), QSize(5, 5)).isNull());
    QVERIFY(sampleNearest(source, QSize(0, 5)).isNull());
    // The target's last column is 4, so a part starting at column 5 shares no pixel with it and
    // must give a null image.
    QVERIFY(sampleNearest(source, QSize(5, 5), QRect(5, 0, 3, 3)).isNull());
}

QTEST_GUILESS_MAIN(TestSampling)
#include "tst_sampling.moc"

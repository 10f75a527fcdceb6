// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/jpegdecoder.h"
#include "pictures/picturerender.h"
#include "pictures/sampling.h"
#include "support/jpegreference.h"

#include <QRandomGenerator>
#include <QTest>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace JpegTestSupport;

class TestJpegDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithHeadersOnly();
    void decodeEqualsPlainLibjpeg_data();
    void decodeEqualsPlainLibjpeg();
    void markersChangeNothing_data();
    void markersChangeNothing();
    void damagedStreamsFail_data();
    void damagedStreamsFail();
    void strayBytesBeforeEndMarkerLoseNothing();
    void rowsComeInOrderAsDecoded_data();
    void rowsComeInOrderAsDecoded();
    void damagedStreamsFailRowByRow_data();
    void damagedStreamsFailRowByRow();
    void rowsPassedOverLeaveTheOthersAsDecoded_data();
    void rowsPassedOverLeaveTheOthersAsDecoded();
    void damagedStreamsFailWithRowsPassedOver_data();
    void damagedStreamsFailWithRowsPassedOver();
    void renderSamplesTheDecodedRows_data();
    void renderSamplesTheDecodedRows();
    void flippedBytesNeverCrash();
};

void TestJpegDecoder::opensWithHeadersOnly()
{
    // Cut right after the scan header: every header is there, no pixel is. Opening must still
    // give the size, which it can only do without decoding.
    const QByteArray whole = encode(testPattern(123, 45));
    const qsizetype scan = scanDataOffset(whole);
    QVERIFY(scan > 0);
    const Result<JpegDecoder> decoder = JpegDecoder::open(whole.left(scan));
    QVERIFY2(decoder.ok(), qPrintable(decoder.ok() ? QString() : decoder.errorMessage()));
    QCOMPARE(decoder->size(), QSize(123, 45));
    QVERIFY(!decoder->decode().ok());
}

void TestJpegDecoder::decodeEqualsPlainLibjpeg_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("hSampling");
    QTest::addColumn<int>("vSampling");
    QTest::addColumn<int>("components");
    QTest::addColumn<int>("quality");

    QTest::newRow("4:2:0, odd size") << QSize(37, 23) << 2 << 2 << 3 << 90;
    QTest::newRow("4:2:2") << QSize(64, 48) << 2 << 1 << 3 << 75;
    QTest::newRow("4:4:4") << QSize(50, 50) << 1 << 1 << 3 << 95;
    QTest::newRow("4:2:0, wide") << QSize(401, 17) << 2 << 2 << 3 << 60;
    QTest::newRow("one pixel") << QSize(1, 1) << 2 << 2 << 3 << 90;
    QTest::newRow("greyscale") << QSize(33, 21) << 1 << 1 << 1 << 90;
}

void TestJpegDecoder::decodeEqualsPlainLibjpeg()
{
    QFETCH(QSize, size);
    QFETCH(int, hSampling);
    QFETCH(int, vSampling);
    QFETCH(int, components);
    QFETCH(int, quality);

    const QByteArray stream = encode(testPattern(size.width(), size.height()), quality, hSampling,
                                     vSampling, components);
    const Result<JpegDecoder> decoder = JpegDecoder::open(stream);
    QVERIFY(decoder.ok());
    QCOMPARE(decoder->size(), size);
    const Result<QImage> raster = decoder->decode();
    QVERIFY2(raster.ok(), qPrintable(raster.ok() ? QString() : raster.errorMessage()));
    QCOMPARE(raster->format(), QImage::Format_RGB888);
    QCOMPARE(*raster, plainDecode(stream));
}

void TestJpegDecoder::markersChangeNothing_data()
{
    QTest::addColumn<QByteArray>("stream");

    const QByteArray plain = encode(testPattern(40, 30));

    // Orientation 6 (rotate 90°) in a big-endian Exif block.
    const QByteArray exif
        = QByteArray("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0"
                     "\0\0\0\0",
                     32);
    const QByteArray icc = QByteArray("ICC_PROFILE\0\x01\x01", 14) + QByteArray(128, '\x5a');
    QByteArray density = plain;
    // JFIF: units at 13, X density at 14, Y density at 16.
    QVERIFY(density.mid(6, 5) == QByteArray("JFIF\0", 5));
    density[13] = 1;
    density[14] = 1;
    density[15] = 44;
    density[16] = 0;
    density[17] = 72;

    QTest::newRow("Exif orientation") << withSegment(plain, 0xe1, exif);
    QTest::newRow("colour profile") << withSegment(plain, 0xe2, icc);
    QTest::newRow("density 300 x 72 dpi") << density;
    QTest::newRow("all three") << withSegment(withSegment(density, 0xe2, icc), 0xe1, exif);
}

void TestJpegDecoder::markersChangeNothing()
{
    QFETCH(QByteArray, stream);

    const QImage expected = plainDecode(encode(testPattern(40, 30)));
    const Result<JpegDecoder> decoder = JpegDecoder::open(stream);
    QVERIFY(decoder.ok());
    QCOMPARE(decoder->size(), QSize(40, 30));
    const Result<QImage> raster = decoder->decode();
    QVERIFY(raster.ok());
    QCOMPARE(*raster, expected);
}

void TestJpegDecoder::damagedStreamsFail_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("opens");

    const QByteArray whole = encode(testPattern(96, 64));
    const qsizetype scan = scanDataOffset(whole);
    const qsizetype middle = scan + (whole.size() - scan) / 2;

    QByteArray markerInScan = whole;
    markerInScan[middle] = char(0xff);
    markerInScan[middle + 1] = char(0xd9);
    QByteArray zeroHeight = whole;
    const qsizetype sof = whole.indexOf(QByteArray("\xff\xc0", 2));
    zeroHeight[sof + 5] = 0;
    zeroHeight[sof + 6] = 0;

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not a JPEG") << QByteArray("GIF89a\x01\0\x01\0\0\0\0;", 14) << false;
    QTest::newRow("start-of-image only") << whole.left(2) << false;
    QTest::newRow("cut inside the headers") << whole.left(sof + 4) << false;
    QTest::newRow("zero height in the frame header") << zeroHeight << false;
    QTest::newRow("cut after the scan header") << whole.left(scan) << true;
    QTest::newRow("cut in the middle of the scan") << whole.left(middle) << true;
    QTest::newRow("cut 20 bytes before the end") << whole.left(whole.size() - 20) << true;
    QTest::newRow("end-of-image inside the scan") << markerInScan << true;
    // libjpeg reads ahead of the last rows, so even a stream short of just its end marker cannot
    // be told from one cut in its last rows.
    QTest::newRow("end-of-image marker missing") << whole.left(whole.size() - 2) << true;
}

// A damaged stream is a clear failure, never a crash, an exit or a part-drawn picture.
void TestJpegDecoder::damagedStreamsFail()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, opens);

    const Result<JpegDecoder> decoder = JpegDecoder::open(stream);
    QCOMPARE(decoder.ok(), opens);
    if (!opens) {
        QVERIFY(!decoder.errorMessage().isEmpty());
        return;
    }
    QCOMPARE(decoder->size(), QSize(96, 64));
    const Result<QImage> raster = decoder->decode();
    QVERIFY(!raster.ok());
    QVERIFY2(raster.errorMessage().startsWith(u"Поток JPEG повреждён или оборван"_s),
             qPrintable(raster.errorMessage()));
}

// Bytes between the last entropy-coded data and the end-of-image marker are found only once
// every row is in; they cost no pixel, so the picture shows.
void TestJpegDecoder::strayBytesBeforeEndMarkerLoseNothing()
{
    const QByteArray whole = encode(testPattern(96, 64));
    QVERIFY(whole.endsWith(QByteArray("\xff\xd9", 2)));
    QByteArray stray = whole;
    stray.insert(stray.size() - 2, QByteArray(16, '\x01'));
    const Result<JpegDecoder> decoder = JpegDecoder::open(stray);
    QVERIFY(decoder.ok());
    const Result<QImage> raster = decoder->decode();
    QVERIFY(raster.ok());
    QCOMPARE(*raster, plainDecode(whole));
}

namespace {

// What a row sink was handed: the rows in the order they came, copied while they were valid.
struct CollectedRows
{
    int width = 0;
    QList<int> order;
    QImage rows;
};

// The rows a sink asks for: every `step`-th from `first` on, up to `last` (inclusive; −1 for
// the frame's last row).
struct WantedRows
{
    CollectedRows collected;
    int first = 0;
    int step = 1;
    int last = -1;
    int height = 0;

    int lastWanted() const { return last < 0 ? height - 1 : last; }
    // The first wanted row at or after y, the height when there is none.
    int wantedFrom(int y) const
    {
        if (y < first)
            return first;
        const int next = first + (y - first + step - 1) / step * step;
        return next <= lastWanted() ? next : height;
    }
};

int nextWanted(void *context)
{
    const auto *wanted = static_cast<const WantedRows *>(context);
    const int after = wanted->collected.order.isEmpty() ? 0 : wanted->collected.order.last() + 1;
    return wanted->wantedFrom(after);
}

void collectRow(void *context, int y, const unsigned char *row);

void collectWantedRow(void *context, int y, const unsigned char *row)
{
    collectRow(&static_cast<WantedRows *>(context)->collected, y, row);
}

void collectRow(void *context, int y, const unsigned char *row)
{
    auto *collected = static_cast<CollectedRows *>(context);
    collected->order.append(y);
    if (y >= 0 && y < collected->rows.height())
        std::memcpy(collected->rows.scanLine(y), row, std::size_t(collected->width) * 3);
}

} // namespace

void TestJpegDecoder::rowsComeInOrderAsDecoded_data()
{
    decodeEqualsPlainLibjpeg_data();
}

// Row by row the decode hands over exactly the rows of a whole decode, each once, top to bottom.
void TestJpegDecoder::rowsComeInOrderAsDecoded()
{
    QFETCH(QSize, size);
    QFETCH(int, hSampling);
    QFETCH(int, vSampling);
    QFETCH(int, components);
    QFETCH(int, quality);

    const QByteArray stream = encode(testPattern(size.width(), size.height()), quality, hSampling,
                                     vSampling, components);
    const Result<JpegDecoder> decoder = JpegDecoder::open(stream);
    QVERIFY(decoder.ok());
    CollectedRows collected;
    collected.width = size.width();
    collected.rows = QImage(size, QImage::Format_RGB888);
    collected.rows.fill(Qt::black);
    const Status decoded = decoder->decodeRows(collectRow, &collected);
    QVERIFY2(decoded.ok(), qPrintable(decoded.ok() ? QString() : decoded.errorMessage()));
    QList<int> expectedOrder;
    for (int y = 0; y < size.height(); ++y)
        expectedOrder.append(y);
    QCOMPARE(collected.order, expectedOrder);
    QCOMPARE(collected.rows, plainDecode(stream));
}

void TestJpegDecoder::damagedStreamsFailRowByRow_data()
{
    damagedStreamsFail_data();
}

// The row-by-row decode fails on the same streams with the same message, and a control built on
// it draws nothing of what came before the failure.
void TestJpegDecoder::damagedStreamsFailRowByRow()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, opens);

    const Result<JpegDecoder> decoder = JpegDecoder::open(stream);
    if (!opens)
        QSKIP("fails before any row is decoded");
    QVERIFY(decoder.ok());
    CollectedRows collected;
    collected.width = decoder->size().width();
    const Status decoded = decoder->decodeRows(collectRow, &collected);
    QVERIFY(!decoded.ok());
    QCOMPARE(decoded.errorMessage(), decoder->decode().errorMessage());
    const Result<RenderedPicture> rendered
        = renderPicture(*decoder, QSize(50, 40), PlacementOptions{true, false, false});
    QVERIFY(!rendered.ok());
    QCOMPARE(rendered.errorMessage(), decoded.errorMessage());
}

void TestJpegDecoder::rowsPassedOverLeaveTheOthersAsDecoded_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("hSampling");
    QTest::addColumn<int>("vSampling");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("last");

    // Rows inside a band of rows decoded together, whole bands (16 rows at 4:2:0, 8 otherwise)
    // and the rows beside the band edges whose colours come from the band before.
    QTest::newRow("4:2:0, every third") << QSize(97, 131) << 2 << 2 << 0 << 3 << -1;
    QTest::newRow("4:2:0, every 40th, whole bands passed over")
        << QSize(64, 300) << 2 << 2 << 5 << 40 << -1;
    QTest::newRow("4:2:0, from the middle of a band") << QSize(50, 120) << 2 << 2 << 37 << 1 << -1;
    QTest::newRow("4:2:0, first of a band after a band")
        << QSize(50, 120) << 2 << 2 << 32 << 16 << -1;
    QTest::newRow("4:2:0, last of a band") << QSize(50, 120) << 2 << 2 << 15 << 16 << -1;
    QTest::newRow("4:2:0, top half only") << QSize(80, 200) << 2 << 2 << 0 << 2 << 99;
    QTest::newRow("4:2:2, every 9th") << QSize(64, 150) << 2 << 1 << 4 << 9 << -1;
    QTest::newRow("4:4:4, every 11th") << QSize(50, 170) << 1 << 1 << 10 << 11 << -1;
    QTest::newRow("only the last row") << QSize(40, 90) << 2 << 2 << 89 << 1 << -1;
}

// Rows a sink does not ask for are passed over; every row it does ask for is the whole decode's.
void TestJpegDecoder::rowsPassedOverLeaveTheOthersAsDecoded()
{
    QFETCH(QSize, size);
    QFETCH(int, hSampling);
    QFETCH(int, vSampling);
    QFETCH(int, first);
    QFETCH(int, step);
    QFETCH(int, last);

    const QByteArray stream
        = encode(testPattern(size.width(), size.height()), 85, hSampling, vSampling, 3);
    const Result<JpegDecoder> decoder = JpegDecoder::open(stream);
    QVERIFY(decoder.ok());
    WantedRows wanted;
    wanted.first = first;
    wanted.step = step;
    wanted.last = last;
    wanted.height = size.height();
    wanted.collected.width = size.width();
    wanted.collected.rows = QImage(size, QImage::Format_RGB888);
    wanted.collected.rows.fill(Qt::black);
    const Status decoded = decoder->decodeRows(collectWantedRow, &wanted, nextWanted);
    QVERIFY2(decoded.ok(), qPrintable(decoded.ok() ? QString() : decoded.errorMessage()));

    // Every row asked for, in order; past the last one asked for, the rest as without asking.
    QList<int> expectedOrder;
    for (int y = first; y <= wanted.lastWanted(); y += step)
        expectedOrder.append(y);
    for (int y = expectedOrder.last() + 1; y < size.height(); ++y)
        expectedOrder.append(y);
    QCOMPARE(wanted.collected.order, expectedOrder);
    const QImage whole = plainDecode(stream);
    for (int y : std::as_const(expectedOrder)) {
        if (std::memcmp(wanted.collected.rows.constScanLine(y), whole.constScanLine(y),
                        std::size_t(size.width()) * 3)
            != 0)
            QFAIL(qPrintable(u"row %1 differs from the whole decode's"_s.arg(y)));
    }
}

void TestJpegDecoder::damagedStreamsFailWithRowsPassedOver_data()
{
    damagedStreamsFail_data();
}

// Passing rows over spares none of the stream: damage anywhere fails as in a whole decode, even
// where every row after the first is passed over.
void TestJpegDecoder::damagedStreamsFailWithRowsPassedOver()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, opens);

    const Result<JpegDecoder> decoder = JpegDecoder::open(stream);
    if (!opens)
        QSKIP("fails before any row is decoded");
    QVERIFY(decoder.ok());
    const int height = decoder->size().height();
    // Every other row; the first and the last only; the first only, and then no more.
    const QList<std::pair<int, int>> asked = {{2, -1}, {std::max(1, height - 1), -1}, {1, 0}};
    for (const auto &[step, last] : asked) {
        WantedRows wanted;
        wanted.step = step;
        wanted.last = last;
        wanted.height = height;
        wanted.collected.width = decoder->size().width();
        const Status decoded = decoder->decodeRows(collectWantedRow, &wanted, nextWanted);
        QVERIFY(!decoded.ok());
        QCOMPARE(decoded.errorMessage(), decoder->decode().errorMessage());
    }
}

void TestJpegDecoder::renderSamplesTheDecodedRows_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("control");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("proportional");
    QTest::addColumn<bool>("center");

    QTest::newRow("stretched up, rows repeated")
        << QSize(37, 23) << QSize(100, 81) << true << false << false;
    QTest::newRow("stretched down, rows dropped")
        << QSize(401, 170) << QSize(50, 7) << true << false << false;
    QTest::newRow("natural size") << QSize(64, 48) << QSize(64, 48) << false << false << false;
    QTest::newRow("natural size, cut by the control")
        << QSize(96, 64) << QSize(50, 30) << false << false << false;
    QTest::newRow("centred, cut on every side")
        << QSize(96, 64) << QSize(50, 30) << false << false << true;
    QTest::newRow("proportional, shrunk")
        << QSize(97, 130) << QSize(41, 41) << false << true << true;
    QTest::newRow("one row tall") << QSize(33, 1) << QSize(20, 9) << true << false << false;
}

// What the first paint keeps is the full decode sampled into DestRect and cut to the control,
// though the full decode never existed.
void TestJpegDecoder::renderSamplesTheDecodedRows()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, control);
    QFETCH(bool, stretch);
    QFETCH(bool, proportional);
    QFETCH(bool, center);

    const QByteArray stream = encode(testPattern(picture.width(), picture.height()));
    const Result<JpegDecoder> decoder = JpegDecoder::open(stream);
    QVERIFY(decoder.ok());
    const PlacementOptions options{stretch, proportional, center};
    const Result<RenderedPicture> rendered = renderPicture(*decoder, control, options);
    QVERIFY2(rendered.ok(), qPrintable(rendered.ok() ? QString() : rendered.errorMessage()));

    const QRect dest = DestRect(picture, control, options);
    const QRect visible = dest & QRect(QPoint(0, 0), control);
    QCOMPARE(rendered->origin, visible.topLeft());
    const QImage expected
        = sampleNearest(plainDecode(stream), dest.size(), visible.translated(-dest.topLeft()));
    QCOMPARE(rendered->image.size(), visible.size());
    QCOMPARE(rendered->image, expected);
}

void TestJpegDecoder::flippedBytesNeverCrash()
{
    const QByteArray whole = encode(testPattern(48, 32));
    QRandomGenerator random(1305);
    int failures = 0;
    for (qsizetype at = 2; at < whole.size(); at += 3) {
        QByteArray damaged = whole;
        damaged[at] = char(uchar(damaged[at]) ^ uchar(1 + random.bounded(255)));
        const Result<JpegDecoder> decoder = JpegDecoder::open(damaged);
        if (!decoder.ok()) {
            ++failures;
            continue;
        }
        const Result<QImage> raster = decoder->decode();
        if (!raster.ok()) {
            ++failures;
            QVERIFY(!raster.errorMessage().isEmpty());
        } else {
            QCOMPARE(raster->size(), decoder->size());
        }
    }
    // Damage to the entropy data often decodes to wrong but plausible pixels; damage to the
    // headers and markers must have been caught somewhere.
    QVERIFY(failures > 0);
}

QTEST_GUILESS_MAIN(TestJpegDecoder)
#include "tst_jpegdecoder.moc"

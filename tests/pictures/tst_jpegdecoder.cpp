#include "jpegtestsupport.h"
#include "pictures/jpegdecoder.h"

#include <QTest>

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

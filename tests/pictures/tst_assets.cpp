// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/jpegdecoder.h"
#include "pictures/pictureassets.h"

#include <QColor>
#include <QFile>
#include <QTest>
#include <QtEndian>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The result is empty when the file can't be opened, so a missing file shows up as a failed
// comparison or a missing header in the calling test. The environment variable G305_SOURCE_DIR
// must name the source tree.
QByteArray sourceFile(const QString &name)
{
    QFile file(qEnvironmentVariable("G305_SOURCE_DIR") + u"/assets/pictures/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The defaults stand for a stream in which no frame header was found: type -1 can't be mistaken
// for type 0, which is baseline.
struct FrameHeader
{
    int type = -1; // n of the SOFn marker
    int width = 0;
    int height = 0;
    int components = 0;
    int frames = 0;
};

// Walks the marker segments up to the first scan.
FrameHeader frameHeader(const QByteArray &stream)
{
    FrameHeader header;
    // Reads past the end give 0, so a segment cut short yields zero fields and not an access
    // outside the array. The result is an int, so the shifts below lose no bits.
    const auto byte
        = [&stream](qsizetype at) { return at < stream.size() ? uchar(stream[at]) : 0; };
    // Starts behind the two-byte start-of-image marker, which has no length field. pictures() has
    // checked that marker before it calls this.
    qsizetype at = 2;
    // A segment needs four readable bytes, two of marker and two of length. A byte other than 0xff
    // where a marker is due ends the walk with whatever was found so far.
    while (at + 4 <= stream.size() && byte(at) == 0xff) {
        const uchar marker = byte(at + 1);
        // Big-endian, and it counts its own two bytes but not the two of the marker.
        const int length = (byte(at + 2) << 8) | byte(at + 3);
        // The range 0xc0 to 0xcf also holds three markers that are not frame headers: Huffman
        // tables (0xc4), a reserved one (0xc8) and arithmetic coding conditions (0xcc).
        const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4
            && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            // Counted rather than assumed, so the test can insist on exactly one; with several,
            // the fields below keep the last.
            ++header.frames;
            header.type = marker - 0xc0;
            // Byte 4 of the segment is the sample precision, and height comes before width. Bytes
            // 0x03 0x00 here give 768.
            header.height = (byte(at + 5) << 8) | byte(at + 6);
            header.width = (byte(at + 7) << 8) | byte(at + 8);
            header.components = byte(at + 9);
        }
        // Entropy-coded data follows the scan header and has no length to skip by, so the walk
        // can't go further.
        if (marker == 0xda)
            break;
        // Length leaves out the marker, hence the extra 2: a three-component frame header has
        // length 17 and moves on by 19. The step is at least 2, so the loop ends even on a zero
        // length.
        at += 2 + length;
    }
    return header;
}

// The fields of the 14-byte file header and the 40-byte info header that the tests compare. Width
// and height are signed in the format, and the sign of the height tells the row order.
struct BmpHeader
{
    quint32 fileSize = 0;
    quint32 pixelOffset = 0;
    quint32 infoSize = 0;
    qint32 width = 0;
    qint32 height = 0;
    quint16 bitsPerPixel = 0;
    quint32 compression = 0;
};

// Needs the full 54 bytes of both headers, so every fixed offset below lies inside the array. It
// checks only the size and the signature; the callers judge the values.
std::optional<BmpHeader> bmpHeader(const QByteArray &file)
{
    if (file.size() < 54 || !file.startsWith("BM"))
        return std::nullopt;
    const char *d = file.constData();
    BmpHeader header;
    // The fields are little-endian and start at offsets such as 2 and 10 that need not be aligned,
    // so they are read through qFromLittleEndian and not by a cast.
    header.fileSize = qFromLittleEndian<quint32>(d + 2);
    header.pixelOffset = qFromLittleEndian<quint32>(d + 10);
    header.infoSize = qFromLittleEndian<quint32>(d + 14);
    header.width = qFromLittleEndian<qint32>(d + 18);
    header.height = qFromLittleEndian<qint32>(d + 22);
    header.bitsPerPixel = qFromLittleEndian<quint16>(d + 28);
    header.compression = qFromLittleEndian<quint32>(d + 30);
    return header;
}

} // namespace

class TestAssets final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictures_data();
    void pictures();
    void backGlyph();
    void kindGlyphs_data();
    void kindGlyphs();
};

void TestAssets::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // The key colour of the picture's window, if it has one: a pixel of exactly that colour
    // would be a see-through hole in the picture.
    QTest::addColumn<QColor>("key");

    // A default QColor is invalid, which pictures() takes as "no key colour" and skips the pixel
    // scan.
    const QColor none;
    const QColor lime(0, 255, 0);
    const QColor aqua(0, 255, 255);
    const QColor red(255, 0, 0);
    const QColor yellow(255, 255, 0);
    const QColor skyBlue(166, 202, 240);
    const QColor purple(128, 0, 128);
    QTest::newRow("Form1.Image1") << u"Form1.Image1"_s << QSize(1024, 768) << none;
    QTest::newRow("Form1.Image2") << u"Form1.Image2"_s << QSize(776, 451) << none;
    QTest::newRow("Form3.Image1") << u"Form3.Image1"_s << QSize(359, 398) << lime;
    QTest::newRow("Form4.Image1") << u"Form4.Image1"_s << QSize(1944, 2592) << aqua;
    QTest::newRow("Form5.Image1") << u"Form5.Image1"_s << QSize(900, 1200) << red;
    QTest::newRow("Form6.Image1") << u"Form6.Image1"_s << QSize(450, 600) << yellow;
    QTest::newRow("Form7.Image1") << u"Form7.Image1"_s << QSize(1944, 2592) << skyBlue;
    QTest::newRow("Form8.Image1") << u"Form8.Image1"_s << QSize(3648, 2736) << purple;
    QTest::newRow("Form8.Image2") << u"Form8.Image2"_s << QSize(640, 480) << purple;
    QTest::newRow("Form8.Image3") << u"Form8.Image3"_s << QSize(2592, 1944) << purple;
    QTest::newRow("Form8.Image4") << u"Form8.Image4"_s << QSize(600, 450) << purple;
    QTest::newRow("Form8.Image5") << u"Form8.Image5"_s << QSize(600, 450) << purple;
    QTest::newRow("Form8.Image6") << u"Form8.Image6"_s << QSize(353, 391) << purple;
    QTest::newRow("Form9.Image1") << u"Form9.Image1"_s << QSize(700, 343) << skyBlue;
    QTest::newRow("Form9.Image2") << u"Form9.Image2"_s << QSize(170, 255) << skyBlue;
}

// Each embedded picture is the committed file, a whole baseline stream with three components
// of the catalogue's size, decodes completely, and holds no pixel in its window's key colour.
void TestAssets::pictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QColor, key);

    const Result<QByteArray> stream = PictureAssets::jpegStream(name);
    QVERIFY2(stream, stream ? "" : qPrintable(stream.errorMessage()));
    // Byte for byte, so a picture changed in the source tree without rebuilding the embedded copy
    // fails here.
    QCOMPARE(*stream, sourceFile(name + u".jpg"_s));
    QVERIFY(stream->startsWith("\xff\xd8"));
    QVERIFY(stream->endsWith("\xff\xd9"));
    const FrameHeader frame = frameHeader(*stream);
    QCOMPARE(frame.frames, 1);
    // Type 0 is baseline; a progressive stream would give 2.
    QCOMPARE(frame.type, 0);
    QCOMPARE(frame.components, 3);
    QCOMPARE(QSize(frame.width, frame.height), size);

    Result<JpegDecoder> decoder = JpegDecoder::open(*stream);
    QVERIFY(decoder);
    // The size is checked twice on purpose: above from the header as this test parses it, here as
    // the decoder reports it.
    QCOMPARE(decoder->size(), size);
    const Result<QImage> raster = decoder->decode();
    QVERIFY2(raster, raster ? "" : qPrintable(raster.errorMessage()));
    if (!key.isValid())
        return;
    const uchar kr = uchar(key.red());
    const uchar kg = uchar(key.green());
    const uchar kb = uchar(key.blue());
    for (int y = 0; y < raster->height(); ++y) {
        // Rows are fetched one by one because a QImage may pad each row to a multiple of four
        // bytes. A row is read as three bytes per pixel in the order red, green, blue.
        const uchar *row = raster->constScanLine(y);
        for (int x = 0; x < raster->width(); ++x) {
            const uchar *p = row + 3 * x;
            // Only an exact match counts; a colour one step away in a single channel passes. The
            // first hit ends this row of the table and reports its position.
            if (p[0] == kr && p[1] == kg && p[2] == kb)
                QFAIL(qPrintable(u"key colour at %1, %2"_s.arg(x).arg(y)));
        }
    }
}

void TestAssets::backGlyph()
{
    const QByteArray file = sourceFile(u"BackGlyph.bmp"_s);
    QCOMPARE(file.size(), 5994);
    const std::optional<BmpHeader> header = bmpHeader(file);
    QVERIFY(header);
    QCOMPARE(header->fileSize, 5994u);
    QCOMPARE(header->pixelOffset, 54u); // no palette
    QCOMPARE(header->infoSize, 40u);
    QCOMPARE(header->width, 43);
    QCOMPARE(header->height, 45); // positive: stored bottom-up
    QCOMPARE(header->bitsPerPixel, quint16(24));
    QCOMPARE(header->compression, 0u);
    // 45 rows of 43 pixels, each row padded to 132 bytes.
    QCOMPARE(54 + 45 * 132, 5994);
    // The first stored pixel is the bottom-left one, blue, green, red.
    QCOMPARE(uchar(file[54]), uchar(250));
    QCOMPARE(uchar(file[55]), uchar(243));
    QCOMPARE(uchar(file[56]), uchar(238));

    const Result<QImage> glyph = PictureAssets::glyph(PictureAssets::Glyph::Back);
    QVERIFY(glyph);
    QCOMPARE(glyph->size(), QSize(43, 45));
    // The same three bytes as checked in the file, 250, 243, 238, now in red, green, blue order,
    // so swapped channels would fail.
    const QRgb corner = qRgb(238, 243, 250);
    QCOMPARE(glyph->pixel(0, 0), corner);
    QCOMPARE(glyph->pixel(42, 0), corner);
    QCOMPARE(glyph->pixel(0, 44), corner);
    QCOMPARE(glyph->pixel(42, 44), corner);
}

void TestAssets::kindGlyphs_data()
{
    QTest::addColumn<PictureAssets::Glyph>("glyph");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");

    QTest::newRow("bkAll") << PictureAssets::Glyph::All << u"bkAll.bmp"_s << QSize(36, 19);
    QTest::newRow("bkRetry") << PictureAssets::Glyph::Retry << u"bkRetry.bmp"_s << QSize(36, 18);
    QTest::newRow("bkAbort") << PictureAssets::Glyph::Abort << u"bkAbort.bmp"_s << QSize(36, 18);
}

// 16 colours, two images side by side (a figure and its grey outline), olive around them.
void TestAssets::kindGlyphs()
{
    QFETCH(PictureAssets::Glyph, glyph);
    QFETCH(QString, file);
    QFETCH(QSize, size);

    // An unreadable file comes back empty and so gives no header, which the next line reports.
    const std::optional<BmpHeader> header = bmpHeader(sourceFile(file));
    QVERIFY(header);
    QCOMPARE(header->bitsPerPixel, quint16(4));
    QCOMPARE(header->compression, 0u);
    QCOMPARE(QSize(header->width, header->height), size);

    const Result<QImage> image = PictureAssets::glyph(glyph);
    QVERIFY(image);
    QCOMPARE(image->size(), size);
    const QRgb olive = qRgb(128, 128, 0);
    // With a width of 36 each image is 18 wide: part 0 covers x 0 to 17, part 1 covers x 18 to 35.
    const int half = size.width() / 2;
    for (int part = 0; part < 2; ++part) {
        // Each image has its own olive background at its corners and a figure inside.
        QCOMPARE(image->pixel(part * half, size.height() - 1), olive);
        QCOMPARE(image->pixel(part * half + half - 1, 0), olive);
        int figure = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = part * half; x < part * half + half; ++x)
                figure += image->pixel(x, y) != olive;
        // Counts the pixels that differ from olive, so a half that is blank or nearly blank fails.
        QVERIFY2(figure > 10, qPrintable(u"image %1 has %2 figure pixels"_s.arg(part).arg(figure)));
    }
    // The normal image is in colour, the disabled one grey.
    bool colouredNormal = false;
    // The two halves are held to different rules: one coloured pixel is enough on the left, while
    // on the right each pixel that isn't olive must be grey.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QColor c = QColor::fromRgb(image->pixel(x, y));
            // Olive has unequal channels (128, 128, 0), so it would count as colour: the left half
            // would pass on its background alone and the right half would fail on it.
            if (c.rgb() == olive)
                continue;
            const bool grey = c.red() == c.green() && c.green() == c.blue();
            if (x < half)
                colouredNormal = colouredNormal || !grey;
            else
                QVERIFY2(grey, qPrintable(u"disabled image not grey at %1, %2"_s.arg(x).arg(y)));
        }
    }
    QVERIFY(colouredNormal);
}

// Runs without a GUI application, which is enough because the test works on QImage and never on a
// pixmap or window.
QTEST_GUILESS_MAIN(TestAssets)
#include "tst_assets.moc"

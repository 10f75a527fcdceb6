// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/pictureassets.h"
#include "support/boxanswerer.h"
#include "support/jpegreference.h"
#include "ui/bitbtn.h"
#include "ui/formbase.h"
#include "ui/picturebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// A colour no picture of the program is drawn in, so every uncovered pixel can be told apart.
const QColor background(1, 2, 3);

// A window's client area: a plain widget in the background colour, at the window's size.
class Client final
{
public:
    // A plain widget paints its palette's Window colour only with autoFillBackground set. The
    // fixed size keeps the grabbed image the same size as the expected one.
    explicit Client(QSize size)
    {
        m_window.setAutoFillBackground(true);
        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, background);
        m_window.setPalette(palette);
        m_window.setFixedSize(size);
    }

    QWidget *widget() { return &m_window; }
    bool show()
    {
        m_window.show();
        return QTest::qWaitForWindowExposed(&m_window);
    }
    // Paints the widget and its children afresh into an image, whatever covers the window on
    // screen. RGB32 is the format of the expected images, so pixels compare directly.
    QImage grab() { return m_window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

private:
    QWidget m_window;
};

// The reference picture, decoded apart from PictureBox. A name without a stream gives a null
// image, which the size and pixel comparisons then fail on.
QImage embeddedDecode(const QString &name)
{
    const Result<QByteArray> stream = PictureAssets::jpegStream(name);
    return stream ? JpegTestSupport::plainDecode(*stream) : QImage();
}

// What the client should show: the picture sampled into `drawn` at the control's origin over
// `onScreen`, the background everywhere else.
QImage expectedClient(QSize client, const QImage &picture, QPoint origin, QSize drawn,
                      QRect onScreen)
{
    // `onScreen` must lie inside both the client and the drawn rectangle, as setPixel() and
    // pixel() need coordinates within their images.
    QImage expected(client, QImage::Format_RGB32);
    expected.fill(background);
    for (int y = onScreen.top(); y <= onScreen.bottom(); ++y) {
        const int ty = y - origin.y();
        // Nearest sampling, rounded down. Form4.Image1 draws 2592 rows into 393, so row 392 takes
        // 392 * 2592 / 393 = 2585.
        const int sy = int(qint64(ty) * picture.height() / drawn.height());
        for (int x = onScreen.left(); x <= onScreen.right(); ++x) {
            const int tx = x - origin.x();
            // The origin may be negative. With Form4.Image1 at x = -8, client column 0 is column 8
            // of the drawn picture and takes source column 8 * 1944 / 294 = 52.
            const int sx = int(qint64(tx) * picture.width() / drawn.width());
            expected.setPixel(x, y, picture.pixel(sx, sy));
        }
    }
    return expected;
}

// The first differing pixel, for a message that says where and how two images differ.
QString firstDifference(const QImage &actual, const QImage &expected)
{
    // Checked first because the loops below read `expected` at the coordinates of `actual`.
    if (actual.size() != expected.size())
        return u"size %1 × %2, expected %3 × %4"_s.arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            // The whole values are compared, alpha included; with both images in RGB32 alpha is
            // the same everywhere. The message prints just the six colour digits.
            if (a != e)
                return u"pixel %1, %2 is #%3, expected #%4"_s.arg(x)
                    .arg(y)
                    .arg(a & 0xffffffu, 6, 16, QChar(u'0'))
                    .arg(e & 0xffffffu, 6, 16, QChar(u'0'));
        }
    }
    // An empty string means the images are equal; the callers test for that.
    return {};
}

// Mouse input through the window, as the window system delivers it, so that the press finds
// its control the way a real one does.
void mouse(QTest::MouseAction action, QWidget *widget, Qt::MouseButton button, QPoint position)
{
    // The native window exists only once the widget has been shown, so the callers show it and
    // wait for it first.
    QWindow *window = widget->window()->windowHandle();
    QVERIFY(window);
    // `position` is in the coordinates of `widget`, which need not be at the window's corner.
    const QPoint inWindow = widget->mapTo(widget->window(), position);
    switch (action) {
    case QTest::MouseClick:
        QTest::mouseClick(window, button, {}, inWindow);
        break;
    case QTest::MousePress:
        QTest::mousePress(window, button, {}, inWindow);
        break;
    case QTest::MouseRelease:
        QTest::mouseRelease(window, button, {}, inWindow);
        break;
    default:
        QFAIL("not a press, release or click");
    }
}

class TestForm final : public TFormBase
{
public:
    explicit TestForm(QSize client) : TFormBase(chrome(client)) { }

protected:
    void FormCreate() override { }

private:
    // Static because it runs to make the base class's argument, before the form itself exists.
    static ChromeSettings chrome(QSize client)
    {
        ChromeSettings settings;
        settings.name = "TestForm";
        settings.clientSize = client;
        settings.color = background;
        return settings;
    }
};

// Fills the control without keeping the proportions: Form1.Image1 goes from 1024 × 768 to 745 ×
// 529.
PictureOptions stretched()
{
    PictureOptions options;
    options.stretch = true;
    return options;
}

// Shrinks the picture to fit and keeps its proportions: 1944 × 2592 in a control of 321 × 393
// becomes 294 × 393, as 1944 * 393 / 2592 is 294.75 and is rounded down. A picture that already
// fits, such as 359 × 398 in 361 × 401, keeps its size.
PictureOptions proportional()
{
    PictureOptions options;
    options.proportional = true;
    return options;
}

} // namespace

// Lets PictureOptions be the type of a test data column.
Q_DECLARE_METATYPE(PictureOptions)

class TestPictureBox final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogue_data();
    void catalogue();
    void hiddenPictureIsNotDecoded();
    void uncoveredPartShowsEarlierControlAndTakesPresses();
    void focusableControlsTakePressesAbovePictures();
    void transparentChangesNothing();
    void preparedPictureDrawsAsAtFirstPaint_data();
    void preparedPictureDrawsAsAtFirstPaint();
    void brokenPictureIsReportedOnceAndDrawsNothing_data();
    void brokenPictureIsReportedOnceAndDrawsNothing();
};

void TestPictureBox::catalogue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<PictureOptions>("options");
    QTest::addColumn<QSize>("pictureSize");
    // The size of the whole scaled picture, before the control or the client cuts any of it off.
    QTest::addColumn<QSize>("drawn");
    // In client coordinates, the part common to the drawn picture, its control and the client
    // area.
    QTest::addColumn<QRect>("onScreen");

    // Transparent as well as stretched, yet the expected image is built in the same way, so the
    // flag must not alter a pixel.
    PictureOptions credits = stretched();
    credits.transparent = true;
    // clang-format off
    QTest::newRow("Form1.Image1") << u"Form1.Image1"_s << QSize(745, 530) << QRect(-8, 0, 745, 529) << stretched() << QSize(1024, 768) << QSize(745, 529) << QRect(0, 0, 737, 529);
    // Cut by the client: 776 columns are drawn but 745 fit. The picture ends after 451 rows, so
    // the last 14 rows of the 465-row control show the background.
    QTest::newRow("Form1.Image2") << u"Form1.Image2"_s << QSize(745, 530) << QRect(0, 40, 753, 465) << PictureOptions{} << QSize(776, 451) << QSize(776, 451) << QRect(0, 40, 745, 451);
    QTest::newRow("Form3.Image1") << u"Form3.Image1"_s << QSize(611, 402) << QRect(-8, 0, 361, 401) << proportional() << QSize(359, 398) << QSize(359, 398) << QRect(0, 0, 351, 398);
    QTest::newRow("Form4.Image1") << u"Form4.Image1"_s << QSize(533, 393) << QRect(-8, 0, 321, 393) << proportional() << QSize(1944, 2592) << QSize(294, 393) << QRect(0, 0, 286, 393);
    QTest::newRow("Form5.Image1") << u"Form5.Image1"_s << QSize(609, 392) << QRect(0, 0, 361, 497) << stretched() << QSize(900, 1200) << QSize(361, 497) << QRect(0, 0, 361, 392);
    // Cut on three sides. The control starts 56 rows above the client, its width of 377 cuts the
    // 450 columns, and the client's bottom edge at 395 comes before the control's at 401.
    QTest::newRow("Form6.Image1") << u"Form6.Image1"_s << QSize(643, 395) << QRect(0, -56, 377, 457) << PictureOptions{} << QSize(450, 600) << QSize(450, 600) << QRect(0, 0, 377, 395);
    QTest::newRow("Form7.Image1") << u"Form7.Image1"_s << QSize(571, 396) << QRect(-8, -32, 337, 433) << proportional() << QSize(1944, 2592) << QSize(324, 433) << QRect(0, 0, 316, 396);
    QTest::newRow("Form8.Image1") << u"Form8.Image1"_s << QSize(983, 474) << QRect(56, 56, 497, 393) << stretched() << QSize(3648, 2736) << QSize(497, 393) << QRect(56, 56, 497, 393);
    QTest::newRow("Form8.Image2") << u"Form8.Image2"_s << QSize(983, 474) << QRect(8, 64, 601, 377) << PictureOptions{} << QSize(640, 480) << QSize(640, 480) << QRect(8, 64, 601, 377);
    QTest::newRow("Form8.Image3") << u"Form8.Image3"_s << QSize(983, 474) << QRect(8, 64, 601, 409) << stretched() << QSize(2592, 1944) << QSize(601, 409) << QRect(8, 64, 601, 409);
    QTest::newRow("Form8.Image4") << u"Form8.Image4"_s << QSize(983, 474) << QRect(8, 64, 609, 385) << PictureOptions{} << QSize(600, 450) << QSize(600, 450) << QRect(8, 64, 600, 385);
    QTest::newRow("Form8.Image5") << u"Form8.Image5"_s << QSize(983, 474) << QRect(8, 56, 617, 385) << PictureOptions{} << QSize(600, 450) << QSize(600, 450) << QRect(8, 56, 600, 385);
    QTest::newRow("Form8.Image6") << u"Form8.Image6"_s << QSize(983, 474) << QRect(624, 56, 353, 393) << PictureOptions{} << QSize(353, 391) << QSize(353, 391) << QRect(624, 56, 353, 391);
    QTest::newRow("Form9.Image1") << u"Form9.Image1"_s << QSize(697, 376) << QRect(0, -8, 697, 385) << credits << QSize(700, 343) << QSize(697, 385) << QRect(0, 0, 697, 376);
    // Limited by the width: 170 × 255 shrinks to 169 columns, and 255 * 169 / 170 = 253.5 gives
    // 253 rows.
    QTest::newRow("Form9.Image2") << u"Form9.Image2"_s << QSize(697, 376) << QRect(96, 40, 169, 257) << proportional() << QSize(170, 255) << QSize(169, 253) << QRect(96, 40, 169, 253);
    // clang-format on
}

// Each picture control of the program, at its place in a client area of its window's size,
// shows libjpeg's own decode of the embedded stream, sampled into the drawn rectangle, exactly
// over the part of the client area the picture covers, and the background everywhere else.
void TestPictureBox::catalogue()
{
    QFETCH(QString, name);
    QFETCH(QSize, client);
    QFETCH(QRect, geometry);
    QFETCH(PictureOptions, options);
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, drawn);
    QFETCH(QRect, onScreen);

    Client window(client);
    auto *picture = new PictureBox(window.widget(), geometry, name, options);
    // The size is known straight after construction, while isDecoded() is still false; the layout
    // must not wait for a decode.
    QCOMPARE(picture->pictureSize(), pictureSize);
    // Relative to the control and not clipped, so a picture larger than its control has a larger
    // rectangle than the control.
    QCOMPARE(picture->destRect(), QRect(QPoint(0, 0), drawn));
    QVERIFY(!picture->isDecoded());

    QVERIFY(window.show());
    // The decode follows the showing of the window and may end later, hence the retry. Grabbing
    // before it has ended could catch an undrawn picture.
    QTRY_VERIFY(picture->isDecoded());
    const QImage decoded = embeddedDecode(name);
    // Ties the size announced beforehand to the one the stream really decodes to.
    QCOMPARE(decoded.size(), pictureSize);
    const QImage expected = expectedClient(client, decoded, geometry.topLeft(), drawn, onScreen);
    const QString difference = firstDifference(window.grab(), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestPictureBox::hiddenPictureIsNotDecoded()
{
    Client window(QSize(983, 474));
    auto *hidden
        = new PictureBox(window.widget(), QRect(56, 56, 497, 393), u"Form8.Image1"_s, stretched());
    // Hidden before the window is shown, as showing the window would otherwise show this child
    // too.
    hidden->hide();
    auto *shown = new PictureBox(window.widget(), QRect(624, 56, 353, 393), u"Form8.Image6"_s);
    QVERIFY(window.show());
    // Waiting for the visible picture gives the window time to paint and decode; only after that
    // does it mean something that the hidden one is still undecoded.
    QTRY_VERIFY(shown->isDecoded());
    window.grab();
    QVERIFY(!hidden->isDecoded());
    // Its size was known all along from the headers alone.
    QCOMPARE(hidden->pictureSize(), QSize(3648, 2736));

    hidden->show();
    QTRY_VERIFY(hidden->isDecoded());
    // Treats the control's own rectangle as the whole client, with the origin at zero, to match
    // the part copied out of the grab at 56, 56.
    const QImage expected = expectedClient(QSize(497, 393), embeddedDecode(u"Form8.Image1"_s),
                                           QPoint(0, 0), QSize(497, 393), QRect(0, 0, 497, 393));
    const QImage actual = window.grab().copy(56, 56, 497, 393);
    const QString difference = firstDifference(actual, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A later picture smaller than its control lets the earlier one show through its uncovered
// strip, yet that strip still belongs to the later control for presses.
void TestPictureBox::uncoveredPartShowsEarlierControlAndTakesPresses()
{
    Client window(QSize(700, 500));
    auto *earlier = new PictureBox(window.widget(), QRect(0, 0, 640, 480), u"Form8.Image2"_s);
    // Made second, so it is stacked above the earlier picture. Its 359 × 398 picture keeps its
    // size in the 361 × 401 control and leaves a strip on the right and at the bottom.
    auto *later
        = new PictureBox(window.widget(), QRect(0, 0, 361, 401), u"Form3.Image1"_s, proportional());
    QSignalSpy earlierDown(earlier, &SurfaceControl::mouseDown);
    QSignalSpy laterDown(later, &SurfaceControl::mouseDown);
    QSignalSpy laterClicked(later, &SurfaceControl::clicked);
    QVERIFY(window.show());
    QTRY_VERIFY(earlier->isDecoded() && later->isDecoded());

    const QImage shown = window.grab();
    const QImage under = embeddedDecode(u"Form8.Image2"_s);
    const QImage over = embeddedDecode(u"Form3.Image1"_s);
    // Columns 359 and 360, rows 398 to 400 of the later control are uncovered.
    QCOMPARE(shown.pixel(358, 100), over.pixel(358, 100));
    // The first uncovered column. The earlier picture is drawn unscaled at the client's origin, so
    // client coordinates are also its own.
    QCOMPARE(shown.pixel(359, 100), under.pixel(359, 100));
    QCOMPARE(shown.pixel(360, 100), under.pixel(360, 100));
    QCOMPARE(shown.pixel(100, 397), over.pixel(100, 397));
    QCOMPARE(shown.pixel(100, 398), under.pixel(100, 398));
    // Already outside the later control, whose last column is 360; the earlier picture goes on
    // here without a seam.
    QCOMPARE(shown.pixel(361, 100), under.pixel(361, 100));

    mouse(QTest::MouseClick, window.widget(), Qt::LeftButton, QPoint(360, 100));
    QCOMPARE(laterDown.count(), 1);
    QCOMPARE(laterDown.first().at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    // The signal carries the button and then the position in the control, which equals the client
    // position because the control sits at 0, 0.
    QCOMPARE(laterDown.first().at(1).toPoint(), QPoint(360, 100));
    QCOMPARE(laterClicked.count(), 1);
    QCOMPARE(earlierDown.count(), 0);
    // Row 400 is the last of the later control and lies below its picture.
    mouse(QTest::MousePress, window.widget(), Qt::RightButton, QPoint(100, 400));
    QCOMPARE(laterDown.count(), 2);
    QCOMPARE(laterDown.last().at(0).value<Qt::MouseButton>(), Qt::RightButton);
    mouse(QTest::MouseRelease, window.widget(), Qt::RightButton, QPoint(100, 400));
    // The right button gave a mouseDown, but its press and release count as no click, so the total
    // remains at the one from the left button.
    QCOMPARE(laterClicked.count(), 1);

    // Beyond the later control, and once it is hidden, presses reach the earlier one.
    mouse(QTest::MouseClick, window.widget(), Qt::LeftButton, QPoint(361, 100));
    QCOMPARE(earlierDown.count(), 1);
    later->hide();
    mouse(QTest::MouseClick, window.widget(), Qt::LeftButton, QPoint(360, 100));
    QCOMPARE(earlierDown.count(), 2);
    // Still the two earlier presses: a hidden control takes no more.
    QCOMPARE(laterDown.count(), 2);
    // Hiding it uncovers the earlier picture at the next paint.
    QCOMPARE(window.grab().pixel(100, 100), under.pixel(100, 100));
}

void TestPictureBox::focusableControlsTakePressesAbovePictures()
{
    TestForm form(QSize(400, 300));
    // The button is made before the picture and overlaps it, so by the order of creation alone it
    // would lie beneath. The test passes only if it ends up on top for both mouse and painting.
    auto *button = new BitBtn(form.client(), QRect(20, 20, 100, 40), u"ОК"_s, QFont());
    auto *picture = new PictureBox(form.client(), QRect(0, 0, 353, 293), u"Form8.Image6"_s);
    form.finishCreation();
    QSignalSpy pictureDown(picture, &SurfaceControl::mouseDown);
    QSignalSpy buttonClicked(button, &QAbstractButton::clicked);
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // This point lies in both controls, while 200, 200 further down lies in the picture alone.
    mouse(QTest::MouseClick, form.client(), Qt::LeftButton, QPoint(30, 30));
    QCOMPARE(buttonClicked.count(), 1);
    QCOMPARE(pictureDown.count(), 0);
    mouse(QTest::MouseClick, form.client(), Qt::LeftButton, QPoint(200, 200));
    QCOMPARE(pictureDown.count(), 1);
    // The button is drawn over the picture, not under it.
    const QImage shown = form.client()->grab().toImage();
    const QImage photo = embeddedDecode(u"Form8.Image6"_s);
    // One differing point is enough, as the button's colour may happen to equal the photo's at the
    // other.
    QVERIFY(shown.pixel(21, 21) != photo.pixel(21, 21)
            || shown.pixel(60, 40) != photo.pixel(60, 40));
    QCOMPARE(shown.pixel(200, 200), photo.pixel(200, 200));
}

void TestPictureBox::transparentChangesNothing()
{
    Client plainWindow(QSize(697, 376));
    Client transparentWindow(QSize(697, 376));
    PictureOptions transparent = stretched();
    transparent.transparent = true;
    auto *plain = new PictureBox(plainWindow.widget(), QRect(0, -8, 697, 385), u"Form9.Image1"_s,
                                 stretched());
    auto *seeThrough = new PictureBox(transparentWindow.widget(), QRect(0, -8, 697, 385),
                                      u"Form9.Image1"_s, transparent);
    QVERIFY(plainWindow.show());
    QVERIFY(transparentWindow.show());
    QTRY_VERIFY(plain->isDecoded() && seeThrough->isDecoded());
    const QImage withIt = transparentWindow.grab();
    // Compared as whole images, so a single pixel changed by the flag fails the test.
    QCOMPARE(withIt, plainWindow.grab());
    // Opaque over the whole drawn rectangle: the background shows nowhere.
    for (int y = 0; y < withIt.height(); ++y)
        for (int x = 0; x < withIt.width(); ++x)
            if (withIt.pixel(x, y) == background.rgb())
                QFAIL(qPrintable(u"background shows at %1, %2"_s.arg(x).arg(y)));
}

void TestPictureBox::preparedPictureDrawsAsAtFirstPaint_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<PictureOptions>("options");
    // Where the control is moved or resized between the preparing and the first paint; null
    // when it stays.
    QTest::addColumn<QRect>("laterGeometry");

    // clang-format off
    QTest::newRow("main window's picture") << u"Form1.Image1"_s << QSize(737, 529) << QRect(-8, 0, 745, 529) << stretched() << QRect();
    QTest::newRow("photo sampled down") << u"Form8.Image1"_s << QSize(983, 474) << QRect(56, 56, 497, 393) << stretched() << QRect();
    QTest::newRow("proportional, cut by the client") << u"Form7.Image1"_s << QSize(571, 396) << QRect(-8, -32, 337, 433) << proportional() << QRect();
    QTest::newRow("unscaled, cut by its control") << u"Form8.Image2"_s << QSize(983, 474) << QRect(8, 64, 601, 377) << PictureOptions{} << QRect();
    // A picture sampled for 497 × 393 does not fit the new size of 300 × 211, so it has to be
    // sampled again.
    QTest::newRow("resized before the paint") << u"Form8.Image1"_s << QSize(983, 474) << QRect(56, 56, 497, 393) << stretched() << QRect(56, 56, 300, 211);
    // The size stays the same and the control is still wholly inside the client, so just the
    // position differs.
    QTest::newRow("moved before the paint") << u"Form8.Image2"_s << QSize(983, 474) << QRect(8, 64, 601, 377) << PictureOptions{} << QRect(40, 20, 601, 377);
    // clang-format on
}

// A picture decoded ahead of its first paint shows exactly what that paint would have drawn,
// also when its control changed size or place in between.
void TestPictureBox::preparedPictureDrawsAsAtFirstPaint()
{
    QFETCH(QString, name);
    QFETCH(QSize, client);
    QFETCH(QRect, geometry);
    QFETCH(PictureOptions, options);
    QFETCH(QRect, laterGeometry);
    const QRect shownGeometry = laterGeometry.isNull() ? geometry : laterGeometry;

    // The reference: the same picture at its final place, shown without prepare().
    Client plain(client);
    auto *painted = new PictureBox(plain.widget(), shownGeometry, name, options);
    QVERIFY(plain.show());
    QTRY_VERIFY(painted->isDecoded());
    const QImage expected = plain.grab();

    Client ahead(client);
    auto *prepared = new PictureBox(ahead.widget(), geometry, name, options);
    prepared->prepare();
    // prepare() returns with the picture not yet counted as decoded; that happens after the window
    // is shown.
    QVERIFY(!prepared->isDecoded());
    // Comes between prepare() and the first paint, so whatever was prepared for the old geometry
    // has to be fitted to the new one.
    prepared->setGeometry(shownGeometry);
    QVERIFY(ahead.show());
    QTRY_VERIFY(prepared->isDecoded());
    const QString difference = firstDifference(ahead.grab(), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestPictureBox::brokenPictureIsReportedOnceAndDrawsNothing_data()
{
    QTest::addColumn<QString>("name");
    // The damaged streams still tell their size, 170 × 255, because their headers can be read. The
    // last two names have no readable header and report 0 × 0.
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<bool>("prepared");

    // The test's own damaged streams, embedded beside the program's pictures; each also decoded
    // ahead of its first paint.
    for (const bool prepared : {false, true}) {
        const char *ahead = prepared ? ", prepared" : "";
        QTest::addRow("truncated in the scan%s", ahead)
            << u"Truncated"_s << QSize(170, 255) << prepared;
        QTest::addRow("end-of-image inside the scan%s", ahead)
            << u"Damaged"_s << QSize(170, 255) << prepared;
        QTest::addRow("not a JPEG%s", ahead) << u"NotJpeg"_s << QSize(0, 0) << prepared;
        QTest::addRow("no such picture%s", ahead) << u"Form12.Image1"_s << QSize(0, 0) << prepared;
    }
}

// A picture that cannot be decoded is shown not at all rather than part-way: the user gets one
// error box naming it, the control's area shows what lies beneath, and the control stays a
// mouse target.
void TestPictureBox::brokenPictureIsReportedOnceAndDrawsNothing()
{
    QFETCH(QString, name);
    QFETCH(QSize, pictureSize);
    QFETCH(bool, prepared);

    // Made before the picture, so that a box raised as early as in prepare() would be counted too.
    BoxAnswerer answerer;
    Client window(QSize(300, 300));
    auto *picture = new PictureBox(window.widget(), QRect(10, 10, 169, 257), name);
    QCOMPARE(picture->pictureSize(), pictureSize);
    if (prepared)
        picture->prepare();
    QSignalSpy down(picture, &SurfaceControl::mouseDown);
    QVERIFY(window.show());
    // The box comes up some time after the window is shown; without an answer it would wait for
    // the user.
    QTRY_COMPARE(answerer.texts.size(), 1);
    QVERIFY2(answerer.texts.first().startsWith(u"Рисунок «%1» не показан: "_s.arg(name)),
             qPrintable(answerer.texts.first()));
    QVERIFY(answerer.texts.first().endsWith(u'.'));
    // A failed picture stays undecoded for good, so isDecoded() alone cannot tell a failure from a
    // decode still to come.
    QVERIFY(!picture->isDecoded());

    const QImage shown = window.grab();
    QImage expected(shown.size(), QImage::Format_RGB32);
    // With no sibling beneath the control, the background must fill the whole client, without the
    // part of the scan that could be decoded.
    expected.fill(background);
    const QString difference = firstDifference(shown, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // Later paints try no second decode and show no second box.
    picture->hide();
    // Hiding and showing makes the control paint again. The wait after the grab gives a delayed
    // second box time to appear before the count is checked.
    picture->show();
    window.grab();
    QTest::qWait(100);
    QCOMPARE(answerer.texts.size(), 1);

    // Inside the control, which starts at 10, 10, although nothing is drawn there.
    mouse(QTest::MouseClick, window.widget(), Qt::LeftButton, QPoint(20, 20));
    QCOMPARE(down.count(), 1);
}

QTEST_MAIN(TestPictureBox)
#include "tst_picturebox.moc"

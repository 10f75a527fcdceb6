// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/pictureassets.h"
#include "support/jpegreference.h"
#include "ui/formbase.h"
#include "ui/picturebox.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

// What the X server shows of a window with pictures: natural-size pictures pixel for pixel as
// libjpeg decodes the embedded stream, cut by their controls.
namespace {

// The colour expected wherever a control is larger than its picture, so the form's fill can be
// checked pixel by pixel along with the picture.
const QColor background(1, 2, 3);

class ScreenForm final : public TFormBase
{
public:
    explicit ScreenForm(QSize client) : TFormBase(chrome(client)) { }

protected:
    // Applies no rounded region, so the window keeps its full rectangle.
    void FormCreate() override { }

private:
    static ChromeSettings chrome(QSize client)
    {
        ChromeSettings settings;
        settings.name = "ScreenForm";
        settings.clientSize = client;
        settings.designPosition = QPoint(10, 10);
        settings.color = background;
        return settings;
    }
};

} // namespace

class TestPictureBoxScreen final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void naturalSizePicturesReachTheScreenUnchanged_data();
    void naturalSizePicturesReachTheScreenUnchanged();
};

void TestPictureBoxScreen::naturalSizePicturesReachTheScreenUnchanged_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // The part of the control that the picture covers, counted from its top-left corner; the rest
    // must show the form's colour.
    QTest::addColumn<QSize>("shown");

    // The control is 393 rows high and the picture 391, so the last two rows must be background.
    QTest::newRow("Form8.Image6, whole")
        << u"Form8.Image6"_s << QRect(624, 56, 353, 393) << QSize(353, 391);
    QTest::newRow("Form8.Image2, cut by its control")
        << u"Form8.Image2"_s << QRect(8, 64, 601, 377) << QSize(601, 377);
    // Here the control is wider than the picture: columns 600 to 608 must be background, while the
    // height is cut to 385 rows.
    QTest::newRow("Form8.Image4, bottom rows cut")
        << u"Form8.Image4"_s << QRect(8, 64, 609, 385) << QSize(600, 385);
}

void TestPictureBoxScreen::naturalSizePicturesReachTheScreenUnchanged()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QSize, shown);

    // Large enough for every row's control: the rightmost ends at 624 + 353 = 977 and the lowest
    // at 56 + 393 = 449.
    ScreenForm form(QSize(983, 474));
    auto *picture = new PictureBox(form.client(), geometry, name);
    form.finishCreation();
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Exposure alone does not show that the picture has been decoded, so this is waited for
    // separately.
    QTRY_VERIFY(picture->isDecoded());

    const Result<QByteArray> stream = PictureAssets::jpegStream(name);
    QVERIFY(stream);
    const QImage decoded = JpegTestSupport::plainDecode(*stream);
    QScreen *screen = form.screen();
    QVERIFY(screen);
    // The server's copy of the window once the paint has reached it.
    QImage onScreen;
    // The grab is repeated until the picture's first pixel arrives. The assignment inside the
    // condition keeps the last grab for the loop below, which compares the whole control.
    QTRY_VERIFY((onScreen
                 = screen->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32))
                    .pixel(geometry.topLeft())
                == decoded.pixel(0, 0));
    for (int y = 0; y < geometry.height(); ++y) {
        for (int x = 0; x < geometry.width(); ++x) {
            const QPoint at = geometry.topLeft() + QPoint(x, y);
            // For Form8.Image4, x = 599 is still read from the decoded picture and x = 600 is
            // background. The test also keeps decoded.pixel() within the shown part.
            const bool covered = x < shown.width() && y < shown.height();
            const QRgb expected = covered ? decoded.pixel(x, y) : background.rgb();
            // The first mismatch ends the test. The mask drops the alpha byte, so the background
            // would print as 010203.
            if (onScreen.pixel(at) != expected)
                QFAIL(qPrintable(u"pixel %1, %2 of the control is #%3, expected #%4"_s.arg(x)
                                     .arg(y)
                                     .arg(onScreen.pixel(at) & 0xffffffu, 6, 16, QChar(u'0'))
                                     .arg(expected & 0xffffffu, 6, 16, QChar(u'0'))));
        }
    }
}

QTEST_MAIN(TestPictureBoxScreen)
#include "tst_picturebox_screen.moc"

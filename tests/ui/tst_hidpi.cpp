// SPDX-License-Identifier: GPL-3.0-or-later
// On a 2× screen (the desktop publishes 192 dpi, as desktops do for a scale factor of two), under
// openbox: windows keep their layouts in layout pixels and so take twice as many device pixels,
// and pictures are sampled for the device pixels, not enlarged from their 96-dpi sampling. The
// program itself follows the desktop's factor.
#include "pictures/pictureassets.h"
#include "pictures/sampling.h"
#include "support/jpegreference.h"
#include "ui/formbase.h"
#include "ui/picturebox.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

const QColor background(1, 2, 3);

class ScreenForm final : public TFormBase
{
public:
    explicit ScreenForm(QSize client) : TFormBase(chrome(client)) { }

protected:
    void FormCreate() override { ApplyRoundedRegion(); }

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

// The window's size in device pixels, as the X server has it.
QSize serverSize(xcb_window_t window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    xcb_get_geometry_reply_t *reply
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!reply)
        return {};
    const QSize size(reply->width, reply->height);
    free(reply);
    return size;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class TestHiDpi final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a real X server (run under xvfb-run)");
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    }

    void windowsDoubleInDevicePixels()
    {
        ScreenForm form(QSize(300, 200));
        form.finishCreation();
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.size(), QSize(300, 200));
        QTRY_COMPARE(serverSize(xcb_window_t(form.winId())), QSize(600, 400));
    }

    void picturesAreSampledForDevicePixels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("stretch");
        // A stretched picture shrunk by its control, and a natural-size one doubled.
        QTest::newRow("Form5.Image1, stretched")
            << u"Form5.Image1"_s << QRect(10, 10, 361, 380) << true;
        QTest::newRow("Form8.Image6, natural size")
            << u"Form8.Image6"_s << QRect(20, 10, 353, 380) << false;
    }

    void picturesAreSampledForDevicePixels()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(bool, stretch);
        ScreenForm form(QSize(400, 400));
        PictureOptions options;
        options.stretch = stretch;
        auto *picture = new PictureBox(form.client(), geometry, name, options);
        form.finishCreation();
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(picture->isDecoded());

        const Result<QByteArray> stream = PictureAssets::jpegStream(name);
        QVERIFY(stream);
        const QImage decoded = JpegTestSupport::plainDecode(*stream);
        const QRect dest = picture->destRect();
        // What the control shows, in device pixels: DestRect twice as large, sampled once.
        const QSize deviceDest = dest.size() * 2;
        const QSize deviceShown = geometry.size() * 2;
        const QImage expected = sampleNearest(
            decoded, deviceDest, QRect(QPoint(0, 0), deviceShown.boundedTo(deviceDest)));
        QImage onScreen;
        const QPoint at = geometry.topLeft() * 2;
        QTRY_VERIFY((onScreen = QGuiApplication::primaryScreen()
                                    ->grabWindow(form.winId())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32))
                        .pixel(at + QPoint(4, 4))
                    == expected.pixel(4, 4));
        QVERIFY(onScreen.width() >= 800);
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (onScreen.pixel(at + QPoint(x, y)) != expected.pixel(x, y))
                    ++differing;
        QCOMPARE(differing, 0);
    }

    // The program started on this desktop: its main window is twice as wide in device pixels as
    // its layout.
    void theProgramFollowsTheDesktopsFactor()
    {
        QTemporaryDir dir;
        const QString binary = qEnvironmentVariable("G305_BINARY_DIR");
        QFile::copy(binary + u"/db/305.mdb"_s, dir.filePath(u"305.mdb"_s));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // As a desktop session starts it: nothing pins Qt's scaling.
        for (const char *name : {"QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR"})
            environment.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(dir.path());
        program.start(binary + u"/group305"_s, {});
        QStringList windows;
        QTRY_VERIFY_WITH_TIMEOUT((windows = run(u"xdotool"_s,
                                                {u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                                 QString::number(program.processId())})
                                                .split(u'\n', Qt::SkipEmptyParts))
                                         .size()
                                     == 1,
                                 15000);
        const QSize size = serverSize(windows.first().toUInt());
        program.terminate();
        program.waitForFinished(3000);
        QCOMPARE(size.width(), 745 * 2);
        QVERIFY2(size.height() > 530 * 2 && size.height() % 2 == 0,
                 qPrintable(QString::number(size.height())));
    }
};

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"

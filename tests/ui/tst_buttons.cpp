// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/pictureassets.h"
#include "shell/fonts.h"
#include "ui/bitbtn.h"
#include "ui/speedbutton.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Every button face of the program keeps this frame around its content area.
constexpr int frame = 2;

QFont captionFont(int pixelHeight)
{
    QFont font(u"Comic Sans MS"_s);
    font.setPixelSize(pixelHeight);
    font.setBold(true);
    return font;
}

QImage grabbed(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The left edge of the glyph on a button of width `width`: glyph, 4 px and caption centred
// together in the content area.
int glyphLeft(int width, int glyphWidth, int captionWidth)
{
    const int content = width - 2 * frame;
    return frame + (content - (glyphWidth + 4 + captionWidth) + 1) / 2;
}

// Checks that `glyph` is drawn on `shown` with its top-left corner at `at`: its own pixels where
// it has them, and the bare face (`bare`, unless null) where its transparent colour is. Pixels past
// the button's edges are not seen. Returns how many glyph pixels of its own were compared.
int compareGlyph(const QImage &shown, const QImage &bare, const QImage &glyph, QPoint at,
                 QString *difference)
{
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    int own = 0;
    for (int gy = 0; gy < glyph.height(); ++gy) {
        for (int gx = 0; gx < glyph.width(); ++gx) {
            const QPoint p = at + QPoint(gx, gy);
            if (!shown.rect().contains(p))
                continue;
            const QRgb g = glyph.pixel(gx, gy);
            if (g == key && bare.isNull())
                continue;
            const QRgb expected = g == key ? bare.pixel(p) : g;
            if (g != key)
                ++own;
            if (shown.pixel(p) != expected) {
                *difference = u"glyph pixel %1, %2 at %3, %4 is #%5, expected #%6"_s.arg(gx)
                                  .arg(gy)
                                  .arg(p.x())
                                  .arg(p.y())
                                  .arg(shown.pixel(p) & 0xffffffu, 6, 16, QChar(u'0'))
                                  .arg(expected & 0xffffffu, 6, 16, QChar(u'0'));
                return own;
            }
        }
    }
    return own;
}

void mouse(QTest::MouseAction action, QWidget *widget, QPoint position)
{
    QWindow *window = widget->window()->windowHandle();
    QVERIFY(window);
    const QPoint inWindow = widget->mapTo(widget->window(), position);
    if (action == QTest::MouseMove)
        QTest::mouseMove(window, inWindow);
    else if (action == QTest::MousePress)
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow);
    else if (action == QTest::MouseRelease)
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow);
    else
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
}

} // namespace

class TestButtons final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void backGlyphOnSpeedButtons_data();
    void backGlyphOnSpeedButtons();
    void pressedSpeedButtonDrawsGlyphOnePixelRight();
    void speedButtonClicksOnlyOnReleaseInside();
    void kindGivesItsStandardGlyph_data();
    void kindGivesItsStandardGlyph();
    void kindButtonIsNeitherDefaultNorCancel_data();
    void kindButtonIsNeitherDefaultNorCancel();
    void wordWrapBreaksAWideCaptionOntoLines();

private:
    QImage m_backGlyph;
};

void TestButtons::initTestCase()
{
    installFontSubstitutes();
    const Result<QImage> glyph = PictureAssets::glyph(PictureAssets::Glyph::Back);
    QVERIFY2(glyph, glyph ? "" : qPrintable(glyph.errorMessage()));
    m_backGlyph = glyph->convertToFormat(QImage::Format_RGB32);
    QCOMPARE(m_backGlyph.size(), QSize(43, 45));
}

void TestButtons::backGlyphOnSpeedButtons_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("glyphTop");

    QTest::newRow("137 x 57, member and curator pages") << QSize(137, 57) << 21 << 6;
    QTest::newRow("149 x 49, college gallery") << QSize(149, 49) << 23 << 2;
    // One pixel above the button: the glyph's top row and bottom three rows are cut, rows 2 to
    // 42 show.
    QTest::newRow("137 x 41, group lists") << QSize(137, 41) << 21 << -1;
}

void TestButtons::backGlyphOnSpeedButtons()
{
    QFETCH(QSize, size);
    QFETCH(int, fontHeight);
    QFETCH(int, glyphTop);

    QWidget window;
    window.resize(size + QSize(20, 20));
    const QFont font = captionFont(fontHeight);
    auto *button = new SpeedButton(&window, QRect(QPoint(10, 10), size), u"Назад"_s, font,
                                   ButtonGlyph::Back);
    auto *bare = new SpeedButton(&window, QRect(QPoint(10, 10), size), QString(), font);
    bare->hide();
    const QImage shown = grabbed(button);
    const QImage face = grabbed(bare);

    const int captionWidth = QFontMetrics(font).horizontalAdvance(u"Назад"_s);
    const QPoint at(glyphLeft(size.width(), 43, captionWidth), glyphTop);
    QString difference;
    const int own = compareGlyph(shown, face, m_backGlyph, at, &difference);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // The figure itself was compared, not only see-through pixels.
    QVERIFY(own > 500);
    // The light pixels one step off the transparent colour are drawn, not cleared.
    const QRgb key = m_backGlyph.pixel(0, 44);
    QCOMPARE(key, qRgb(238, 243, 250));
    QCOMPARE(shown.pixel(at + QPoint(19, 6)), m_backGlyph.pixel(19, 6));
    QVERIFY(m_backGlyph.pixel(19, 6) != key);
    // A glyph one pixel further down or to the left would not match.
    QString shifted;
    compareGlyph(shown, face, m_backGlyph, at + QPoint(0, 1), &shifted);
    QVERIFY(!shifted.isEmpty());
}

void TestButtons::pressedSpeedButtonDrawsGlyphOnePixelRight()
{
    QWidget window;
    window.resize(200, 100);
    const QFont font = captionFont(21);
    auto *button
        = new SpeedButton(&window, QRect(10, 10, 137, 57), u"Назад"_s, font, ButtonGlyph::Back);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage raisedFace = grabbed(button);
    mouse(QTest::MousePress, button, QPoint(100, 30));
    QVERIFY(button->isPressed());
    const QImage pressed = grabbed(button);
    QVERIFY(pressed != raisedFace);

    const int captionWidth = QFontMetrics(font).horizontalAdvance(u"Назад"_s);
    const QPoint raisedAt(glyphLeft(137, 43, captionWidth), 6);
    // Compared on the figure only: the sunken face differs from the raised one.
    QString difference;
    QVERIFY(compareGlyph(pressed, QImage(), m_backGlyph, raisedAt + QPoint(1, 0), &difference)
            > 500);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QString unshifted;
    compareGlyph(pressed, QImage(), m_backGlyph, raisedAt, &unshifted);
    QVERIFY(!unshifted.isEmpty());
    mouse(QTest::MouseRelease, button, QPoint(100, 30));
    QVERIFY(!button->isPressed());
    QCOMPARE(grabbed(button), raisedFace);
}

void TestButtons::speedButtonClicksOnlyOnReleaseInside()
{
    QWidget window;
    window.resize(300, 100);
    auto *button = new SpeedButton(&window, QRect(10, 10, 137, 41), u"Назад"_s, captionFont(21));
    button->setHandCursor(true);
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QSignalSpy clicked(button, &SurfaceControl::clicked);
    QSignalSpy down(button, &SurfaceControl::mouseDown);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    mouse(QTest::MouseClick, button, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(down.count(), 1);

    // Dragged off before the release: drawn raised again, and no click.
    mouse(QTest::MousePress, button, QPoint(5, 5));
    mouse(QTest::MouseMove, button, QPoint(200, 5));
    QVERIFY(!button->isPressed());
    mouse(QTest::MouseRelease, button, QPoint(200, 5));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(down.count(), 2);
}

void TestButtons::kindGivesItsStandardGlyph_data()
{
    QTest::addColumn<BitBtnKind>("kind");
    QTest::addColumn<PictureAssets::Glyph>("glyph");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("imageSize");

    QTest::newRow("bkAll") << BitBtnKind::All << PictureAssets::Glyph::All << u"ОК"_s
                           << QSize(18, 19);
    QTest::newRow("bkRetry") << BitBtnKind::Retry << PictureAssets::Glyph::Retry << u"выполнить"_s
                             << QSize(18, 18);
    QTest::newRow("bkAbort") << BitBtnKind::Abort << PictureAssets::Glyph::Abort << u"очистить"_s
                             << QSize(18, 18);
}

// The first of the glyph's two images is drawn, centred with its caption, olive left out.
void TestButtons::kindGivesItsStandardGlyph()
{
    QFETCH(BitBtnKind, kind);
    QFETCH(PictureAssets::Glyph, glyph);
    QFETCH(QString, caption);
    QFETCH(QSize, imageSize);

    const Result<QImage> whole = PictureAssets::glyph(glyph);
    QVERIFY(whole);
    const QImage normal
        = whole->convertToFormat(QImage::Format_RGB32).copy(QRect(QPoint(0, 0), imageSize));
    QWidget window;
    window.resize(200, 60);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    auto *button = new BitBtn(&window, QRect(10, 10, 121, 33), caption, font, kind);
    auto *bare = new BitBtn(&window, QRect(10, 10, 121, 33), QString(), font);
    bare->hide();
    QCOMPARE(button->kind(), kind);
    QCOMPARE(button->caption(), caption);
    QCOMPARE(button->preparedGlyph().size(), imageSize);
    const QImage shown = grabbed(button);

    const int captionWidth = QFontMetrics(font).horizontalAdvance(caption);
    const int content = 33 - 2 * frame;
    const QPoint at(glyphLeft(121, imageSize.width(), captionWidth),
                    frame + (content - imageSize.height() + 1) / 2);
    QString difference;
    const int own = compareGlyph(shown, grabbed(bare), normal, at, &difference);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(own > 20);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            QVERIFY2(shown.pixel(x, y) != qRgb(128, 128, 0),
                     qPrintable(u"olive at %1, %2"_s.arg(x).arg(y)));
}

void TestButtons::kindButtonIsNeitherDefaultNorCancel_data()
{
    QTest::addColumn<BitBtnKind>("kind");
    QTest::newRow("bkAll") << BitBtnKind::All;
    QTest::newRow("bkRetry") << BitBtnKind::Retry;
    QTest::newRow("bkAbort") << BitBtnKind::Abort;
}

void TestButtons::kindButtonIsNeitherDefaultNorCancel()
{
    QFETCH(BitBtnKind, kind);

    QWidget window;
    window.resize(300, 100);
    auto *button = new BitBtn(&window, QRect(10, 10, 121, 33), u"ОК"_s, QFont(), kind);
    auto *other = new BitBtn(&window, QRect(150, 10, 121, 33), u"скрыть"_s, QFont(), kind);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QSignalSpy otherClicked(other, &QAbstractButton::clicked);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());
    QCOMPARE(button->focusPolicy(), Qt::StrongFocus);

    // Enter and Esc typed in another control press no button: neither is the window's default
    // or cancel button, and the window stays.
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(10, 60, 100, 25);
    edit->show();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(window.windowHandle(), key);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(otherClicked.count(), 0);
    QVERIFY(window.isVisible());

    // The focused button takes Enter, as a push button does; Esc still presses nothing.
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    QTest::keyClick(window.windowHandle(), Qt::Key_Enter);
    QCOMPARE(clicked.count(), 2);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(otherClicked.count(), 0);
    QVERIFY(window.isVisible());

    // The space bar and the mouse press the button it is: one click, the window stays open.
    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    QCOMPARE(clicked.count(), 3);
    mouse(QTest::MouseClick, button, QPoint(20, 10));
    QCOMPARE(clicked.count(), 4);
    QVERIFY(window.isVisible());
    QCOMPARE(otherClicked.count(), 0);
}

namespace {

// The rows of the content area where the caption has ink (anything but the face colour), as
// bands of consecutive rows; and the columns it spans.
struct Ink
{
    QList<QPair<int, int>> bands;
    int left = -1;
    int right = -1;
};

Ink inkOf(const QImage &shown, QRgb face)
{
    Ink ink;
    for (int y = frame; y < shown.height() - frame; ++y) {
        bool any = false;
        for (int x = frame; x < shown.width() - frame; ++x) {
            if (shown.pixel(x, y) == face)
                continue;
            any = true;
            ink.left = ink.left < 0 ? x : qMin(ink.left, x);
            ink.right = qMax(ink.right, x);
        }
        if (!any)
            continue;
        if (!ink.bands.isEmpty() && ink.bands.last().second == y - 1)
            ink.bands.last().second = y;
        else
            ink.bands.append({y, y});
    }
    return ink;
}

} // namespace

// A caption too wide for the button goes onto two lines when word wrap is on and stays on one,
// cut by the edges, when it is off; one that fits is drawn the same either way.
void TestButtons::wordWrapBreaksAWideCaptionOntoLines()
{
    QWidget window;
    window.resize(300, 200);
    QFont font(u"Tahoma"_s);
    font.setPixelSize(16);
    font.setBold(true);
    const QString caption = u"Наш руководитель"_s;
    const int wide = QFontMetrics(font).horizontalAdvance(caption);
    // Room for the longer word but not for both.
    const QSize narrow(QFontMetrics(font).horizontalAdvance(u"руководитель"_s) + 2 * frame + 10,
                       50);
    QVERIFY(narrow.width() - 2 * frame < wide);
    auto *wrapped = new BitBtn(&window, QRect(QPoint(0, 0), narrow), caption, font);
    wrapped->setWordWrap(true);
    wrapped->setCaptionColor(Qt::blue);
    auto *single = new BitBtn(&window, QRect(QPoint(0, 60), narrow), caption, font);
    single->setCaptionColor(Qt::blue);
    const QRgb face = window.palette().color(QPalette::Button).rgb();

    const QImage wrappedShown = grabbed(wrapped);
    const Ink lines = inkOf(wrappedShown, face);
    QCOMPARE(lines.bands.size(), 2);
    QVERIFY(lines.left > frame && lines.right < narrow.width() - frame - 1);
    const Ink one = inkOf(grabbed(single), face);
    QCOMPARE(one.bands.size(), 1);
    QCOMPARE(one.left, frame);
    QCOMPARE(one.right, narrow.width() - frame - 1);
    // The caption's own colour.
    bool blue = false;
    for (int y = 0; y < wrappedShown.height() && !blue; ++y)
        for (int x = 0; x < wrappedShown.width() && !blue; ++x)
            blue = wrappedShown.pixel(x, y) == qRgb(0, 0, 255);
    QVERIFY(blue);

    const QSize roomy(wide + 20, 50);
    wrapped->setGeometry(QRect(QPoint(0, 0), roomy));
    single->setGeometry(QRect(QPoint(0, 60), roomy));
    QCOMPARE(grabbed(wrapped), grabbed(single));
    QCOMPARE(inkOf(grabbed(wrapped), face).bands.size(), 1);
}

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "shell/fonts.h"
#include "support/testdatabase.h"
#include "ui/bitbtn.h"
#include "ui/dbgrid.h"
#include "ui/fonttext.h"
#include "ui/labelededit.h"
#include "ui/speedbutton.h"
#include "ui/textlabel.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks how text, bold above all, is drawn in bitmap and outline faces by comparing pixels
// grabbed from real widgets. The _data functions supply rows, shown() builds one control in a
// window of its own and returns its text area as an image, and inkOf() reduces that to dark points
// that can be compared with the points struckTwice() predicts. initTestCase() has to succeed
// first, because it sets up the fonts and the database that the grid rows read. The closing tests
// compare label sizes and positions with font metrics instead of pixels.
enum class Control { Label, SpeedButton, BitBtn, GridTitle, GridCell };

QFont fontOf(const QString &family, int pixelSize, bool bold)
{
    // The size is set in pixels, not points, so it does not depend on the screen's resolution and
    // can name a bitmap strike directly.
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The dark pixels of an image: text is drawn in black on every face and cell here.
using Ink = QList<QPoint>;

Ink inkOf(const QImage &image)
{
    Ink ink;
    // Points are collected row by row, left to right. Lists are compared with ==, so struckTwice()
    // has to return its points in this same order.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 64)
                ink << QPoint(x, y);
    return ink;
}

// The ink of one stroke struck twice, the second time one pixel to the right, the pair moved by
// dx.
Ink struckTwice(const Ink &once, int dx)
{
    Ink twice;
    for (const QPoint &p : once) {
        // With dx 0, points at x 4 and 5 in one row give 4, 5, 5, 6; once the duplicate is dropped
        // the row holds 4, 5, 6.
        twice << p + QPoint(dx, 0) << p + QPoint(dx + 1, 0);
    }
    // Sorting by row and then column restores the order of inkOf() and brings equal points
    // together, which std::unique needs because it drops only neighbouring duplicates.
    std::sort(twice.begin(), twice.end(),
              [](QPoint a, QPoint b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); });
    twice.erase(std::unique(twice.begin(), twice.end()), twice.end());
    return twice;
}

// From the leftmost inked column to the rightmost.
int inkedWidth(const Ink &ink)
{
    // The ink must not be empty: both iterators would then be the end iterator and could not be
    // dereferenced. The caller checks this first.
    const auto [left, right] = std::minmax_element(
        ink.cbegin(), ink.cend(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    return right->x() - left->x() + 1;
}

QImage grabbed(QWidget *widget, const QRect &area)
{
    // One fixed pixel format lets images from different grabs be compared directly with ==.
    return widget->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Bold in a bitmap face with no bold of its own is faked by striking the text twice, one pixel
// apart, in every control that draws its own text; bold in an outline face is the face's own.
class TestFontText final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase() before the other slots, and each _data slot just before the
    // test it is named after.
    void initTestCase();
    void onlyBitmapFacesFakeBold_data();
    void onlyBitmapFacesFakeBold();
    void bitmapFaceDrawsEachSizeFromItsOwnStrike_data();
    void bitmapFaceDrawsEachSizeFromItsOwnStrike();
    void boldStruckTwiceInEveryControl_data();
    void boldStruckTwiceInEveryControl();
    void outlineBoldIsTheFacesOwn_data();
    void outlineBoldIsTheFacesOwn();
    void fakedBoldLabelIsOnePixelWider();
    void labelTakesItsTextsSizeWhenItsWindowIsShown_data();
    void labelTakesItsTextsSizeWhenItsWindowIsShown();
    void fieldLabelIsPlacedWhenItsWindowIsShown();

private:
    // The text area of a control of the given kind showing text in the given font, grabbed.
    QImage shown(Control control, const QString &text, const QFont &font);

    // Holds the database file; the directory is deleted along with this object, after the tests
    // have run.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Height in pixels of the capital measured at each pixel size, kept from one data row to the
    // next by the strike test.
    QHash<int, int> m_capitals;
};

void TestFontText::initTestCase()
{
    installFontSubstitutes();
    // QFontInfo reports the family actually matched, not the one asked for, so a silent fallback
    // to another face stops the run here.
    QVERIFY2(QFontInfo(fontOf(u"MS Sans Serif"_s, 11, false)).family() == u"MS Sans Serif"_s,
             "the bitmap MS Sans Serif is not installed");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The order of the records matters: the grid cell tests grab the third row and expect its text
    // there.
    QVERIFY(makeDatabase(QDir(m_dir->path()).filePath(u"305.mdb"_s),
                         u"CREATE TABLE \"Список\" (\"Пол\" TEXT(255));"
                         u"INSERT INTO \"Список\" VALUES ('Пол'), ('Форма'), ('скрыть');"_s));
}

void TestFontText::onlyBitmapFacesFakeBold_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<bool>("faked");
    QTest::newRow("bitmap regular") << fontOf(u"MS Sans Serif"_s, 11, false) << false;
    QTest::newRow("bitmap bold") << fontOf(u"MS Sans Serif"_s, 11, true) << true;
    QTest::newRow("bitmap bold 13 px") << fontOf(u"MS Sans Serif"_s, 13, true) << true;
    // DemiBold is heavier than regular but lighter than Bold, and no second strike is expected for
    // it.
    QFont demi = fontOf(u"MS Sans Serif"_s, 11, false);
    demi.setWeight(QFont::DemiBold);
    QTest::newRow("bitmap demibold") << demi << false;
    QTest::newRow("outline bold") << fontOf(u"Arial"_s, 11, true) << false;
    QTest::newRow("outline regular") << fontOf(u"Arial"_s, 11, false) << false;
}

void TestFontText::bitmapFaceDrawsEachSizeFromItsOwnStrike_data()
{
    // The face's strikes: character height (ascent) and line height of each.
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("ascent");
    QTest::addColumn<int>("lineHeight");
    // This row comes first because the larger sizes compare their capital with the one measured
    // here.
    QTest::newRow("11 px") << 11 << 11 << 13;
    QTest::newRow("13 px") << 13 << 13 << 16;
    QTest::newRow("16 px") << 16 << 16 << 20;
}

void TestFontText::bitmapFaceDrawsEachSizeFromItsOwnStrike()
{
    QFETCH(int, pixelSize);
    QFETCH(int, ascent);
    QFETCH(int, lineHeight);
    const QFont font = fontOf(u"MS Sans Serif"_s, pixelSize, false);
    QCOMPARE(QFontInfo(font).family(), u"MS Sans Serif"_s);
    const QFontMetrics metrics(font);
    QCOMPARE(metrics.ascent(), ascent);
    QCOMPARE(metrics.height(), lineHeight);
    // The drawn letters grow with the strike: "Н" stands as tall as the strike's capitals.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The y given to drawText is the baseline, so a letter standing on 30 has its lowest
        // pixels in row 29.
        painter.drawText(2, 30, u"Н"_s);
    }
    // The start values lie outside the image, so the first inked pixel replaces both, and a bottom
    // still at -1 means nothing was drawn.
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    QVERIFY(bottom >= 0);
    QCOMPARE(bottom, 29); // on the baseline
    const int capital = bottom - top + 1;
    // The division is on integers: for the 11 px strike 22 / 3 gives 7, so a capital of 8 to 11 px
    // passes.
    QVERIFY2(capital > ascent * 2 / 3 && capital <= ascent,
             qPrintable(u"capital %1 px high in a %2 px strike"_s.arg(capital).arg(ascent)));
    m_capitals.insert(pixelSize, capital);
    // If the 11 px row was not run, value(11) yields 0 and this comparison holds for any capital.
    if (pixelSize > 11)
        QVERIFY(m_capitals.value(11) < capital);
}

void TestFontText::onlyBitmapFacesFakeBold()
{
    QFETCH(QFont, font);
    QFETCH(bool, faked);
    QCOMPARE(fakesBold(font), faked);
    QCOMPARE(fakeBoldOverhang(font), faked ? 1 : 0);
}

QImage TestFontText::shown(Control control, const QString &text, const QFont &font)
{
    // The controls are children of this local window and die with it, so each case grabs its image
    // before returning.
    QWidget window;
    window.resize(400, 200);
    QImage image;
    switch (control) {
    case Control::Label: {
        TextLabel::Options options;
        options.background = Qt::white;
        auto *label = new TextLabel(&window, QRect(10, 10, 10, 10), text, font, options);
        window.show();
        // The rectangle is read after show(), since the label starts at 10 by 10 and takes its
        // text's size later.
        image = grabbed(label, label->rect());
        break;
    }
    case Control::SpeedButton: {
        auto *button = new SpeedButton(&window, QRect(10, 10, 120, 30), text, font);
        window.show();
        // Cutting 3 px from each side, 120 by 30 down to 114 by 24, keeps dark lines at the
        // button's edge from counting as ink.
        image = grabbed(button, button->rect().adjusted(3, 3, -3, -3));
        break;
    }
    case Control::BitBtn: {
        auto *button = new BitBtn(&window, QRect(10, 10, 120, 30), text, font);
        // Keeps the button from taking the focus when the window opens, so no focus marking can
        // add pixels.
        button->setFocusPolicy(Qt::NoFocus);
        window.show();
        image = grabbed(button, button->rect().adjusted(3, 3, -3, -3));
        break;
    }
    case Control::GridTitle:
    case Control::GridCell: {
        TableDataset table(u"ADOTable1"_s, u"Список"_s, {u"Пол"_s});
        table.setConnectionString(connectionStringFor(QDir(m_dir->path()).filePath(u"305.mdb"_s)));
        const Status opened = table.open();
        // A failed open is only logged; the grab still goes ahead and the caller's checks decide
        // the result.
        if (!opened)
            qWarning() << opened.errorMessage();
        DBGrid::Options options;
        options.color = Qt::white;
        // This orange has a qGray value of 151, well above the limit of 64 in inkOf(), so the
        // title's background is not taken for ink.
        options.fixedColor = QColor(255, 128, 0);
        options.font = fontOf(u"MS Sans Serif"_s, 11, false);
        options.titleFont = options.font;
        auto *grid = new DBGrid(&window, QRect(10, 10, 300, 150), options);
        auto *source = new DatasetModel(&window);
        source->setDataset(&table);
        GridColumn column;
        column.fieldName = u"Пол"_s;
        // Only the part under test gets the caller's text or font; the other keeps the regular 11
        // px face.
        column.title = control == Control::GridTitle ? text : u"Пол"_s;
        if (control == Control::GridCell && text != u"скрыть"_s)
            qWarning() << "the third record holds скрыть, not" << text;
        column.titleAlignment = Qt::AlignHCenter;
        column.titleFont = control == Control::GridTitle ? font : options.font;
        column.alignment = Qt::AlignHCenter;
        column.font = control == Control::GridCell ? font : options.font;
        column.width = 110;
        grid->setDeclaredColumns({column});
        grid->setDataSource(source);
        window.show();
        // The column starts to the right of the frame and the indicator. Trimming 2 px from both
        // sides of its 110 leaves 106, so centred text stays centred in the grab.
        const int left = grid->frameWidth() + DBGrid::indicatorWidth;
        const int top = grid->frameWidth();
        const int title = grid->titleRowHeight();
        const int row = grid->rowHeight();
        // The title cell, or inside its edges the cell of the third record, which is not the
        // current one: the cell shows the record, so text must be that record's.
        const QRect area = control == Control::GridTitle
            ? QRect(left + 2, top + 2, 110 - 4, title - 4)
            : QRect(left + 2, top + title + 2 * row + 1, 110 - 4, row - 2);
        image = grabbed(grid, area);
        // The model belongs to the window and outlives the table, which is destroyed at the end of
        // this block, so it has to let go of the table first.
        source->setDataset(nullptr);
        break;
    }
    }
    return image;
}

void TestFontText::boldStruckTwiceInEveryControl_data()
{
    QTest::addColumn<Control>("control");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QString>("text");
    QTest::newRow("label") << Control::Label << 11 << u"Пол"_s;
    QTest::newRow("label 13 px") << Control::Label << 13 << u"скрыть"_s;
    QTest::newRow("speed button") << Control::SpeedButton << 11 << u"Форма"_s;
    QTest::newRow("bitmap button") << Control::BitBtn << 13 << u"скрыть"_s;
    QTest::newRow("grid title") << Control::GridTitle << 11 << u"Пол"_s;
    // The text must be that of the third record, since a cell shows the data and not the text
    // passed to shown().
    QTest::newRow("grid cell") << Control::GridCell << 11 << u"скрыть"_s;
}

void TestFontText::boldStruckTwiceInEveryControl()
{
    QFETCH(Control, control);
    QFETCH(int, pixelSize);
    QFETCH(QString, text);
    // Both images come from windows built alike, with only the weight changed, so their points can
    // be compared by position.
    const Ink regular = inkOf(shown(control, text, fontOf(u"MS Sans Serif"_s, pixelSize, false)));
    const Ink bold = inkOf(shown(control, text, fontOf(u"MS Sans Serif"_s, pixelSize, true)));
    QVERIFY(!regular.isEmpty());
    // More ink than a regular text already known to be non-empty also means bold is non-empty, as
    // inkedWidth() requires.
    QVERIFY2(
        bold.size() > regular.size(),
        qPrintable(u"%1 inked pixels bold, %2 regular"_s.arg(bold.size()).arg(regular.size())));
    // Ink from column 4 to 9 is 6 wide; struck again one pixel to the right it ends at 10 and is 7
    // wide.
    QCOMPARE(inkedWidth(bold), inkedWidth(regular) + 1);
    // The pair of strokes sits where a string one pixel wider would: as the regular text for
    // left-aligned text, up to a pixel to the left for centred text.
    QVERIFY2(bold == struckTwice(regular, 0) || bold == struckTwice(regular, -1),
             "bold is not the regular text struck twice one pixel apart");
}

void TestFontText::outlineBoldIsTheFacesOwn_data()
{
    QTest::addColumn<Control>("control");
    QTest::newRow("label") << Control::Label;
    QTest::newRow("speed button") << Control::SpeedButton;
    QTest::newRow("bitmap button") << Control::BitBtn;
    QTest::newRow("grid title") << Control::GridTitle;
    QTest::newRow("grid cell") << Control::GridCell;
}

void TestFontText::outlineBoldIsTheFacesOwn()
{
    QFETCH(Control, control);
    // The face's Bold style asked for by name, with no bold weight the controls could act on.
    QFont face(u"Liberation Sans"_s);
    face.setPixelSize(11);
    face.setStyleName(u"Bold"_s);
    QVERIFY(!fakesBold(face));
    const QImage own = shown(control, u"скрыть"_s, face);
    const QImage bold = shown(control, u"скрыть"_s, fontOf(u"Arial"_s, 11, true));
    QVERIFY(!inkOf(own).isEmpty());
    // Shows that the bold face really differs from the regular one; otherwise the equality below
    // would prove nothing.
    QVERIFY(own != shown(control, u"скрыть"_s, fontOf(u"Arial"_s, 11, false)));
    // Whole images are compared, not just ink, so the lighter smoothed edge pixels have to match
    // as well.
    QCOMPARE(bold, own);
}

void TestFontText::fakedBoldLabelIsOnePixelWider()
{
    QWidget window;
    const TextLabel::Options options;
    // The labels are local objects declared after their parent, so they are destroyed first and
    // the window does not delete them a second time.
    const TextLabel regular(&window, QRect(0, 0, 10, 10), u"скрыть"_s,
                            fontOf(u"MS Sans Serif"_s, 13, false), options);
    const TextLabel bold(&window, QRect(0, 0, 10, 10), u"скрыть"_s,
                         fontOf(u"MS Sans Serif"_s, 13, true), options);
    // Polishes the window and its children without showing them, so the sizes are read from
    // polished labels.
    window.ensurePolished();
    QCOMPARE(bold.width(), regular.width() + 1);
    QCOMPARE(bold.height(), regular.height());
}

void TestFontText::labelTakesItsTextsSizeWhenItsWindowIsShown_data()
{
    QTest::addColumn<bool>("wordWrap");
    QTest::newRow("one line") << false;
    QTest::newRow("word wrap") << true;
}

void TestFontText::labelTakesItsTextsSizeWhenItsWindowIsShown()
{
    QFETCH(bool, wordWrap);
    QWidget window;
    window.resize(400, 200);
    TextLabel::Options options;
    options.wordWrap = wordWrap;
    const QFont font = fontOf(u"Arial"_s, 16, true);
    const QString caption = u"Список девочек группы"_s;
    // A height of 7 is too small for 16 px text, so the checks below pass only if the label
    // resizes itself.
    const TextLabel label(&window, QRect(5, 6, 120, 7), caption, font, options);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QFontMetrics metrics(font);
    QCOMPARE(label.pos(), QPoint(5, 6));
    // Wrapped text keeps the given width of 120 and grows downwards to at least two lines; a
    // single line takes the width of its text instead.
    if (wordWrap) {
        QCOMPARE(label.width(), 120);
        QVERIFY2(label.height() >= 2 * metrics.height(),
                 qPrintable(u"height %1"_s.arg(label.height())));
    } else {
        QCOMPARE(label.width(), metrics.horizontalAdvance(caption));
        QCOMPARE(label.height(), metrics.height());
    }
}

void TestFontText::fieldLabelIsPlacedWhenItsWindowIsShown()
{
    QWidget window;
    window.resize(400, 200);
    LabeledEdit::Options options;
    options.caption = u"WHERE"_s;
    options.labelFont = fontOf(u"Arial"_s, 16, true);
    const LabeledEdit edit(&window, QRect(150, 40, 200, 24), fontOf(u"Arial"_s, 16, false),
                           options);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const TextLabel *label = edit.EditLabel();
    QCOMPARE(label->width(), QFontMetrics(options.labelFont).horizontalAdvance(options.caption));
    QCOMPARE(label->height(), textCellHeight(options.labelFont));
    QCOMPARE(label->pos(), leftLabelPosition(edit.geometry(), label->size()));
    // QRect::right() is the last column inside the rectangle, hence the extra 1: with the edit at
    // 150 the label ends at 149 less the spacing, leaving exactly labelSpacing free columns
    // between them.
    QCOMPARE(label->geometry().right(), edit.x() - LabeledEdit::labelSpacing - 1);
}

// Supplies main() with the QApplication that widgets need.
QTEST_MAIN(TestFontText)
#include "tst_fonttext.moc"

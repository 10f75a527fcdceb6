// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QFont fontOf(const QString &family, int pixelSize, bool bold, bool italic)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Whether a family is installed; Qt names the foundry after a family that two foundries make.
bool isInstalled(const QString &family)
{
    // A bare prefix test would not do: "Times" also starts "Times New Roman". With the blank and
    // bracket added, only a foundry suffix matches.
    const QStringList families = QFontDatabase::families();
    for (const QString &name : families)
        if (name == family || name.startsWith(family + u" ["_s))
            return true;
    return false;
}

QImage drawn(const QFont &font)
{
    QImage image(360, 80, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill two drawings of the same text could
    // differ.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Cyrillic, digits and Latin together, so a font that differs in just one of them still
    // changes the image.
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, u"Наша кафедра 305к Qy"_s);
    return image;
}

} // namespace

class FontsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void layoutFamilyIsDrawnInItsStandIn_data();
    void layoutFamilyIsDrawnInItsStandIn();
    void installingAgainChangesNothing();
};

void FontsTest::initTestCase()
{
    installFontSubstitutes();
}

void FontsTest::layoutFamilyIsDrawnInItsStandIn_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("standIn");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("Impact bold 64")
        << u"Impact"_s << u"Open Sans Condensed"_s << 64 << true << false;
    QTest::newRow("Monotype Corsiva 24")
        << u"Monotype Corsiva"_s << u"Z003"_s << 24 << false << false;
    QTest::newRow("Old English Text MT 32")
        << u"Old English Text MT"_s << u"Blankenburg_UNZ1A"_s << 32 << false << false;
    QTest::newRow("Comic Sans MS 19") << u"Comic Sans MS"_s << u"Steve"_s << 19 << false << false;
    QTest::newRow("Comic Sans MS bold 27")
        << u"Comic Sans MS"_s << u"Steve"_s << 27 << true << false;
    QTest::newRow("Times New Roman 21")
        << u"Times New Roman"_s << u"Liberation Serif"_s << 21 << false << false;
    QTest::newRow("Times New Roman bold italic 16")
        << u"Times New Roman"_s << u"Liberation Serif"_s << 16 << true << true;
    QTest::newRow("Times 13") << u"Times"_s << u"Liberation Serif"_s << 13 << false << false;
    QTest::newRow("Arial 13") << u"Arial"_s << u"Liberation Sans"_s << 13 << false << false;
    QTest::newRow("Arial bold 16") << u"Arial"_s << u"Liberation Sans"_s << 16 << true << false;
    QTest::newRow("Georgia italic 20") << u"Georgia"_s << u"PT Serif"_s << 20 << false << true;
    QTest::newRow("Tahoma 13") << u"Tahoma"_s << u"DejaVu Sans Condensed"_s << 13 << false << false;
    QTest::newRow("Agra 29") << u"Agra"_s << u"TriodPostnaja"_s << 29 << false << false;
}

// The family the layouts name resolves to the installed stand-in and is drawn exactly as the
// stand-in asked for by its own name, in the same style.
void FontsTest::layoutFamilyIsDrawnInItsStandIn()
{
    QFETCH(QString, family);
    QFETCH(QString, standIn);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    if (!isInstalled(standIn))
        QSKIP("the stand-in font is not installed here");
    QVERIFY2(!isInstalled(family),
             "the family itself is installed here, so it is drawn in its own font");
    const QFont asLaidOut = fontOf(family, pixelSize, bold, italic);
    const QFont asInstalled = fontOf(standIn, pixelSize, bold, italic);
    // QFont only repeats what was asked for; QFontInfo tells what was found, so the resolved names
    // are compared through it.
    const QFontInfo laidOut(asLaidOut);
    const QFontInfo installed(asInstalled);
    QCOMPARE(laidOut.family(), installed.family());
    QCOMPARE(laidOut.styleName(), installed.styleName());
    QCOMPARE(laidOut.bold(), installed.bold());
    QCOMPARE(laidOut.italic(), installed.italic());
    // Compared with the size asked for, not with the other font: both could agree on a wrong size.
    QCOMPARE(laidOut.pixelSize(), pixelSize);
    QCOMPARE(drawn(asLaidOut), drawn(asInstalled));
    // The font keeps the name the layout gave it.
    QCOMPARE(asLaidOut.family(), family);
}

void FontsTest::installingAgainChangesNothing()
{
    const QFont arial = fontOf(u"Arial"_s, 15, false, false);
    const QImage before = drawn(arial);
    const QString familyBefore = QFontInfo(arial).family();
    installFontSubstitutes();
    // A new QFont is built, because the one above may keep the font it resolved before the second
    // installation.
    QCOMPARE(QFontInfo(fontOf(u"Arial"_s, 15, false, false)).family(), familyBefore);
    QCOMPARE(drawn(fontOf(u"Arial"_s, 15, false, false)), before);
    // The family has to resolve to itself, so a font of this name must be known to Qt; there is no
    // skip here when it is not.
    QCOMPARE(QFontInfo(fontOf(u"MS Sans Serif"_s, 11, false, false)).family(), u"MS Sans Serif"_s);
}

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"

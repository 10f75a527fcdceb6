// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/appicon.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace Qt::StringLiterals;

// The window icon built into the program: every size a taskbar asks for, each the drawing the
// icon theme gets, and found without the theme.
class TestAppIcon final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameDrawingAsTheTheme_data();
    void sameDrawingAsTheTheme();
};

void TestAppIcon::sameDrawingAsTheTheme_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 64})
        QTest::addRow("%d px", size) << size;
}

void TestAppIcon::sameDrawingAsTheTheme()
{
    QFETCH(int, size);
    // No theme to fall back on: the icon must come from the program itself.
    QIcon::setThemeSearchPaths({});
    const QIcon icon = applicationIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage shown
        = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = QImage(QStringLiteral(G305_ICON_FOLDER) + u"/group305-%1.png"_s.arg(size))
                             .convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!drawn.isNull());
    QCOMPARE(shown.size(), drawn.size());
    QCOMPARE(shown, drawn);
}

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"

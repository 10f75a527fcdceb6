// SPDX-License-Identifier: GPL-3.0-or-later
// A memo made in a window: its place among its siblings and in the tab order, its font (its own
// attributes over the window's), colours, geometry, lines and visibility with the window.
#include "ui/memo.h"

#include <QLineEdit>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// The family, size and weight count as set in the returned font, the weight even when `bold` is
// false. Italic, underline and spacing stay unset, so QFont::resolve() takes them from the other
// font.
QFont pixelFont(const QString &family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

class TestMemo final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void madeInAWindow_data()
    {
        QTest::addColumn<QFont>("windowFont");
        QTest::addColumn<QFont>("memoFont");

        const QFont times = pixelFont(u"Liberation Serif"_s, 21, true);
        QFont underlined = pixelFont(u"DejaVu Sans"_s, 11, false);
        underlined.setUnderline(true);
        // Neither memo font sets underline or letter spacing, so in the row that uses this window
        // font the memo must take over both.
        underlined.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        QFont italic = times;
        italic.setItalic(true);
        QTest::newRow("the window's own font") << times << times;
        QTest::newRow("another family and size") << pixelFont(u"DejaVu Sans"_s, 11, false) << times;
        QTest::newRow("window attributes the memo leaves unset") << underlined << times;
        QTest::newRow("the memo's italic over an upright window") << times << italic;
    }

    void madeInAWindow()
    {
        QFETCH(QFont, windowFont);
        QFETCH(QFont, memoFont);

        QWidget window;
        window.setFont(windowFont);
        QPalette colours = window.palette();
        // Unusual colours, so that roles inherited from the window can be told from defaults.
        colours.setColor(QPalette::Window, QColor(0, 255, 0));
        colours.setColor(QPalette::Highlight, QColor(128, 0, 128));
        window.setPalette(colours);
        window.resize(400, 300);
        auto *before = new QLineEdit(&window);
        auto *memo
            = new Memo(&window, QRect(20, 30, 200, 90), {u"первая"_s, u"вторая"_s}, memoFont);
        auto *after = new QLineEdit(&window);

        QCOMPARE(memo->parentWidget(), &window);
        // The exact list also shows that the memo puts no further child into the window.
        QCOMPARE(window.children(), (QObjectList{before, memo, after}));
        QCOMPARE(memo->geometry(), QRect(20, 30, 200, 90));
        QCOMPARE(memo->lines(), (QStringList{u"первая"_s, u"вторая"_s}));

        // Attributes set in memoFont win and the rest come from windowFont. Under the underlined
        // window that gives Liberation Serif, 21 pixels, bold, with the window's underline and 2
        // pixels of spacing.
        const QFont expected = memoFont.resolve(windowFont);
        QCOMPARE(memo->font().family(), expected.family());
        QCOMPARE(memo->font().pixelSize(), expected.pixelSize());
        QCOMPARE(memo->font().bold(), expected.bold());
        QCOMPARE(memo->font().italic(), expected.italic());
        QCOMPARE(memo->font().underline(), windowFont.underline());
        QCOMPARE(memo->font().letterSpacing(), windowFont.letterSpacing());

        // Base and Text stay white and black whatever the window's palette; Window and Highlight
        // below follow the window.
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(memo->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(memo->palette().color(QPalette::Window), QColor(0, 255, 0));
        QCOMPARE(memo->palette().color(QPalette::Highlight), QColor(128, 0, 128));

        // Tab walks the controls in the order they were made.
        QWidget *next = before->nextInFocusChain();
        // The chain also holds widgets inside the controls, which are stepped over. It is
        // circular, so the loop stops at `after` or the window too; a wrong order then fails the
        // comparison instead of looping for ever.
        while (next != memo && next != after && next != &window)
            next = next->nextInFocusChain();
        QCOMPARE(next, memo);
        next = memo->nextInFocusChain();
        while (next != after && next != before && next != &window)
            next = next->nextInFocusChain();
        QCOMPARE(next, after);

        QVERIFY(!memo->isWindow());
        // Not hidden is not yet visible: a child that was not hidden explicitly appears when its
        // window is shown, as checked below.
        QVERIFY(!memo->isHidden());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(memo->isVisible());
        QCOMPARE(memo->mapTo(&window, QPoint(0, 0)), QPoint(20, 30));
        // Shown, its text is laid out in its own font.
        QCOMPARE(memo->document()->defaultFont(), memo->font());
        // The lines are joined by a single newline, with none after the last.
        QCOMPARE(memo->toPlainText(), u"первая\nвторая"_s);
        QCOMPARE(memo->lines(), (QStringList{u"первая"_s, u"вторая"_s}));
    }
};

QTEST_MAIN(TestMemo)
#include "tst_memo.moc"

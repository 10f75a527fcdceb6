// SPDX-License-Identifier: GPL-3.0-or-later
// Under a real X server, with openbox and without a window manager: when a message box closes,
// the window that was active before it is active again with its focused control focused, so the
// user's next keys go where they went before the box.
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "shell/messageboxes.h"
#include "ui/bitbtn.h"
#include "ui/labelededit.h"
#include "ui/memo.h"
#include "windowsetfixture.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(u"xdotool"_s, arguments) == 0;
}

void realClick(QWidget *widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    QVERIFY(xdotool(
        {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s}));
}

// Presses a real key once the next message box is the active window; lives as long as the test
// that needs it.
class BoxKey final
{
public:
    explicit BoxKey(const QString &key)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, key] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box || QApplication::activeWindow() != box)
                return;
            m_timer.stop();
            ++boxes;
            pressed = xdotool({u"key"_s, key});
        });
        m_timer.start();
    }
    void again() { m_timer.start(); }

    int boxes = 0;
    bool pressed = false;

private:
    QTimer m_timer;
};

} // namespace

class TestFocus final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a real X server (run under xvfb-run)");
        m_fixture = std::make_unique<WindowSetFixture>();
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void keysGoBackToTheFieldAfterABox_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("box"); // plain, error, question
        QTest::addColumn<QString>("closeKey");
        QTest::newRow("FROM field, plain box, Enter") << u"LabeledEdit2"_s << 0 << u"Return"_s;
        QTest::newRow("WHERE field, error box, Esc") << u"LabeledEdit3"_s << 1 << u"Escape"_s;
        QTest::newRow("count field, plain box, Space") << u"LabeledEdit5"_s << 0 << u"space"_s;
        QTest::newRow("SELECT field, question, Esc") << u"LabeledEdit1"_s << 2 << u"Escape"_s;
    }

    void keysGoBackToTheFieldAfterABox()
    {
        QFETCH(QString, field);
        QFETCH(int, box);
        QFETCH(QString, closeKey);
        Form10->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form10));
        auto *edit = qobject_cast<LabeledEdit *>(control(Form10, field));
        QVERIFY(edit);
        edit->clear();
        realClick(edit);
        QTRY_COMPARE(QApplication::focusWidget(), edit);

        BoxKey answer(closeKey);
        if (box == 0)
            MessageBoxes::showPlain(u"Не заполнено поле SELECT!"_s);
        else if (box == 1)
            MessageBoxes::showDefaultError(u"Сбой"_s);
        else
            QVERIFY(!MessageBoxes::askOkCancel(u"Delete record?"_s));
        QVERIFY(answer.pressed);
        QTRY_COMPARE(QApplication::activeWindow(), Form10);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QVERIFY(xdotool({u"type"_s, u"abc"_s}));
        QTRY_COMPARE(edit->text(), u"abc"_s);
    }

    // The box comes from a click on "выполнить": the button keeps the focus, and Space on it
    // runs the check again.
    void theButtonKeepsTheFocusAfterItsBox()
    {
        Form10->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form10));
        Form10->LabeledEdit1->clear();
        BoxKey answer(u"Return"_s);
        realClick(Form10->BitBtn1);
        QTRY_COMPARE(answer.boxes, 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(QApplication::activeWindow(), Form10);
        QTRY_COMPARE(QApplication::focusWidget(), Form10->BitBtn1);
        answer.again();
        QVERIFY(xdotool({u"key"_s, u"space"_s}));
        QTRY_COMPARE(answer.boxes, 2);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(QApplication::activeWindow(), Form10);
    }

    // The curator and member pages have one focusable control, their memo: Tab and Shift+Tab
    // leave its text alone and the focus where it is.
    void tabLeavesTheMemoAlone_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("key");
        const QStringList windows = {u"Form3"_s, u"Form4"_s, u"Form5"_s, u"Form6"_s, u"Form7"_s};
        for (const QString &window : windows) {
            QTest::addRow("%s, Tab", qPrintable(window)) << window << u"Tab"_s;
            QTest::addRow("%s, Shift+Tab", qPrintable(window)) << window << u"shift+Tab"_s;
        }
    }

    void tabLeavesTheMemoAlone()
    {
        QFETCH(QString, window);
        QFETCH(QString, key);
        TFormBase *form = m_fixture->window(window);
        form->Show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto *memo = qobject_cast<Memo *>(control(form, u"Memo1"_s));
        QVERIFY(memo);
        realClick(memo);
        QTRY_COMPARE(QApplication::focusWidget(), memo);
        const QString before = memo->toPlainText();
        QVERIFY(xdotool({u"key"_s, key, key}));
        // A letter typed after the keys shows they have all arrived.
        QVERIFY(xdotool({u"type"_s, u"z"_s}));
        QTRY_VERIFY(memo->toPlainText() != before);
        QVERIFY2(!memo->toPlainText().contains(u'\t'), qPrintable(memo->toPlainText()));
        QCOMPARE(QApplication::focusWidget(), memo);
        memo->setPlainText(before);
    }

    // A focused push button takes Enter, as it takes Space.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("key");
        // clang-format off
        QTest::newRow("Наш руководитель, Enter")    << u"Form9"_s << u"BitBtn1"_s << u"Return"_s;
        QTest::newRow("Наш руководитель, keypad")   << u"Form9"_s << u"BitBtn1"_s << u"KP_Enter"_s;
        QTest::newRow("credits Назад, Enter")       << u"Form9"_s << u"BitBtn3"_s << u"Return"_s;
        QTest::newRow("gallery ОК, Enter")          << u"Form8"_s << u"BitBtn1"_s << u"Return"_s;
        QTest::newRow("gallery ОК, Space")          << u"Form8"_s << u"BitBtn1"_s << u"space"_s;
        // clang-format on
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, key);
        TFormBase *form = m_fixture->window(window);
        form->Show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto *target = qobject_cast<BitBtn *>(control(form, button));
        QVERIFY(target);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QSignalSpy clicked(target, &QAbstractButton::clicked);
        QVERIFY(xdotool({u"key"_s, key}));
        QTRY_COMPARE(clicked.count(), 1);
        QTest::qWait(50);
        QCOMPARE(clicked.count(), 1);
    }

private:
    std::unique_ptr<WindowSetFixture> m_fixture;
};

QTEST_MAIN(TestFocus)
#include "tst_focus.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Under a real X server: a press and move on a window's drag control moves the window; on any
// other control, a label lying over a drag picture included, it does not.
#include "forms/Unit1.h"
#include "forms/Unit8.h"
#include "ui/bitbtn.h"
#include "ui/dropdowncombobox.h"
#include "ui/textlabel.h"
#include "windowsetfixture.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

void realDrag(QPoint from, QPoint by)
{
    const QPoint to = from + by;
    const int status = QProcess::execute(
        u"xdotool"_s,
        {u"mousemove"_s, QString::number(from.x()), QString::number(from.y()), u"mousedown"_s,
         u"1"_s, u"mousemove"_s, QString::number(from.x() + by.x() / 2),
         QString::number(from.y() + by.y() / 2), u"mousemove"_s, QString::number(to.x()),
         QString::number(to.y()), u"mouseup"_s, u"1"_s});
    QCOMPARE(status, 0);
}

} // namespace

class TestDrag final : public QObject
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
        QTRY_VERIFY(Form1->Label1->isVisible());
        // A photo on the gallery's left, so that it can be pressed.
        Form8->ComboBox1->setCurrentIndex(3);
        Form8->BitBtn1->click();
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void drag_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("moves");
        // clang-format off
        QTest::newRow("main window's picture")  << u"Form1"_s << u"Image1"_s       << true;
        QTest::newRow("main window's title")    << u"Form1"_s << u"Label1"_s       << false;
        QTest::newRow("team heading")           << u"Form2"_s << u"Label1"_s       << true;
        QTest::newRow("team blank button")      << u"Form2"_s << u"SpeedButton1"_s << false;
        QTest::newRow("curator photo")          << u"Form3"_s << u"Image1"_s       << true;
        QTest::newRow("curator back")           << u"Form3"_s << u"SpeedButton1"_s << false;
        QTest::newRow("curator memo")           << u"Form3"_s << u"Memo1"_s        << false;
        QTest::newRow("member photo 1")         << u"Form4"_s << u"Image1"_s       << true;
        QTest::newRow("member photo 2")         << u"Form5"_s << u"Image1"_s       << true;
        QTest::newRow("member photo 3")         << u"Form6"_s << u"Image1"_s       << true;
        QTest::newRow("member photo 4")         << u"Form7"_s << u"Image1"_s       << true;
        QTest::newRow("member back")            << u"Form7"_s << u"SpeedButton1"_s << false;
        QTest::newRow("gallery fixed picture")  << u"Form8"_s << u"Image6"_s       << true;
        QTest::newRow("gallery shown photo")    << u"Form8"_s << u"Image4"_s       << true;
        QTest::newRow("gallery ОК")             << u"Form8"_s << u"BitBtn1"_s      << false;
        QTest::newRow("credits background")     << u"Form9"_s << u"Image1"_s       << true;
        QTest::newRow("credits heading")        << u"Form9"_s << u"Label1"_s       << false;
        QTest::newRow("credits role line")      << u"Form9"_s << u"Label4"_s       << false;
        // clang-format on
    }

    void drag()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(bool, moves);
        TFormBase *form = m_fixture->window(window);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QWidget *target = ::control(form, control);
        QVERIFY(target);
        // A point of the control that no later control covers: for pictures, one away from the
        // labels and buttons that lie over them.
        QPoint at = target->rect().center();
        if (window == u"Form9" && control == u"Image1")
            at = QPoint(250, 150);
        if (window == u"Form2" && control == u"Label1")
            at = letterOf(static_cast<TextLabel *>(target));
        QWidget *hit = form->client()->childAt(target->mapTo(form->client(), at));
        QVERIFY(hit == target || target->isAncestorOf(hit));

        const QPoint start = form->pos();
        const QPoint by(-37, 23);
        realDrag(target->mapToGlobal(at), by);
        if (moves) {
            QTRY_COMPARE(form->pos(), start + by);
        } else {
            QTest::qWait(100);
            QCOMPARE(form->pos(), start);
        }
        form->move(start);
    }

private:
    // A point on a drawn letter of a heading whose background is the key colour.
    static QPoint letterOf(TextLabel *label)
    {
        const QImage image = label->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 3; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::black))
                    return QPoint(x, y);
        return label->rect().center();
    }

    std::unique_ptr<WindowSetFixture> m_fixture;
};

QTEST_MAIN(TestDrag)
#include "tst_drag.moc"

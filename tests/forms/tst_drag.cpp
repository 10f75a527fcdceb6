// SPDX-License-Identifier: GPL-3.0-or-later
// Under a real X server, with and without a window manager: a press and move on a window's drag
// control moves the window; on any other control, a label lying over a drag picture included, it
// does not. The grabbed point stays under the pointer from the first pixel of motion to the
// release; only the left button drags, and every drag ends at its release.
#include "forms/Unit1.h"
#include "forms/Unit8.h"
#include "ui/bitbtn.h"
#include "ui/dropdowncombobox.h"
#include "ui/textlabel.h"
#include "windowsetfixture.h"

#include <QProcess>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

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

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(u"xdotool"_s, arguments) == 0;
}

QStringList moveTo(QPoint at)
{
    return {u"mousemove"_s, QString::number(at.x()), QString::number(at.y())};
}

// Where the window's top-left corner is on the screen, as the X server has it.
QPoint serverPosition(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, xcb_window_t(window->winId()), root, 0, 0), nullptr);
    if (!reply)
        return {};
    const QPoint at(reply->dst_x, reply->dst_y);
    free(reply);
    return at;
}

bool within1(QPoint a, QPoint b)
{
    return qAbs(a.x() - b.x()) <= 1 && qAbs(a.y() - b.y()) <= 1;
}

QString text(QPoint p)
{
    return u"(%1, %2)"_s.arg(p.x()).arg(p.y());
}

// Keeps every position a window reports while it moves.
class MoveRecorder final : public QObject
{
public:
    explicit MoveRecorder(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    QList<QPoint> positions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Move)
            positions << m_window->pos();
        return false;
    }

private:
    QWidget *m_window;
};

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

    // The pointer's path, as offsets from the pressed point: single pixels first, then longer
    // strokes in every direction.
    void exactDrag_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("fast");
        const QPoint centre(-1, -1);
        // clang-format off
        QTest::newRow("main window's picture, slow") << u"Form1"_s << u"Image1"_s << centre << false;
        QTest::newRow("main window's picture, fast") << u"Form1"_s << u"Image1"_s << centre << true;
        QTest::newRow("member photo, slow")          << u"Form5"_s << u"Image1"_s << centre << false;
        QTest::newRow("member photo, fast")          << u"Form5"_s << u"Image1"_s << centre << true;
        QTest::newRow("gallery fixed picture, slow") << u"Form8"_s << u"Image6"_s << centre << false;
        QTest::newRow("credits background, fast")    << u"Form9"_s << u"Image1"_s << QPoint(250, 150) << true;
        // clang-format on
    }

    void exactDrag()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QPoint, at);
        QFETCH(bool, fast);
        const QList<QPoint> path
            = {{1, 0},   {1, 1},    {2, 3},     {0, 4},    {-3, 2},   {-5, -4},  {12, -9},
               {40, 25}, {-70, 55}, {-30, -60}, {110, 10}, {111, 10}, {111, 11}, {20, 20}};
        TFormBase *form = m_fixture->window(window);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QWidget *target = ::control(form, control);
        QVERIFY(target);
        if (at == QPoint(-1, -1))
            at = target->rect().center();
        const QPoint grab = target->mapToGlobal(at);
        QTRY_VERIFY(!serverPosition(form).isNull());
        const QPoint start = serverPosition(form);
        QCOMPARE(form->pos(), start);

        MoveRecorder recorder(form);
        if (fast) {
            // Press, every step and the release in one burst, then the pointer goes on without a
            // button: the window stops where the release left it.
            QStringList burst = moveTo(grab) << u"mousedown"_s << u"1"_s;
            for (const QPoint step : path)
                burst << moveTo(grab + step);
            burst << u"mouseup"_s << u"1"_s << moveTo(grab + path.last() + QPoint(50, 40));
            QVERIFY(xdotool(burst));
            QTRY_VERIFY2(within1(serverPosition(form), start + path.last()),
                         qPrintable(text(serverPosition(form))));
            for (const QPoint seen : std::as_const(recorder.positions)) {
                const bool onPath = std::any_of(path.begin(), path.end(), [&](QPoint step) {
                    return within1(seen, start + step);
                });
                QVERIFY2(onPath,
                         qPrintable(u"the window passed %1, off the pointer's path"_s.arg(
                             text(seen - start))));
            }
        } else {
            QVERIFY(xdotool(moveTo(grab) << u"mousedown"_s << u"1"_s));
            for (const QPoint step : path) {
                QVERIFY(xdotool(moveTo(grab + step)));
                QTRY_VERIFY2(within1(serverPosition(form), start + step),
                             qPrintable(u"pointer moved by %1, window by %2"_s.arg(
                                 text(step), text(serverPosition(form) - start))));
            }
            QVERIFY(xdotool(QStringList{u"mouseup"_s, u"1"_s}
                            << moveTo(grab + path.last() + QPoint(50, 40))));
        }
        // No move goes on after the release, by the program or by a window manager.
        QTest::qWait(150);
        QVERIFY(within1(serverPosition(form), start + path.last()));
        QVERIFY(xdotool(moveTo(grab + QPoint(-20, -30))));
        QTest::qWait(150);
        QVERIFY(within1(serverPosition(form), start + path.last()));
        form->move(start);
        QTRY_COMPARE(serverPosition(form), start);
    }

    // A press without motion, or a drag with another button, moves nothing, then or later.
    void noDrag_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("by");
        // clang-format off
        QTest::newRow("left click, no motion")           << u"Form1"_s << u"Image1"_s << 1 << QPoint(0, 0);
        QTest::newRow("left click on the gallery photo") << u"Form8"_s << u"Image4"_s << 1 << QPoint(0, 0);
        QTest::newRow("middle drag on the main picture") << u"Form1"_s << u"Image1"_s << 2 << QPoint(35, 25);
        QTest::newRow("middle drag on a member photo")   << u"Form4"_s << u"Image1"_s << 2 << QPoint(-30, 20);
        QTest::newRow("right drag on a member photo")    << u"Form6"_s << u"Image1"_s << 3 << QPoint(40, -25);
        // clang-format on
    }

    void noDrag()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(int, button);
        QFETCH(QPoint, by);
        TFormBase *form = m_fixture->window(window);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QWidget *target = ::control(form, control);
        QVERIFY(target);
        const QPoint grab = target->mapToGlobal(target->rect().center());
        QTRY_VERIFY(!serverPosition(form).isNull());
        const QPoint start = serverPosition(form);
        const QString name = QString::number(button);
        QVERIFY(xdotool(moveTo(grab)
                        << u"mousedown"_s << name << moveTo(grab + by / 2) << moveTo(grab + by)));
        QTest::qWait(150);
        QCOMPARE(serverPosition(form), start);
        QVERIFY(xdotool(QStringList{u"mouseup"_s, name}));
        // With no button held the pointer goes on; the window must not follow it.
        for (const QPoint step : {QPoint(60, 45), QPoint(-50, 70)}) {
            QVERIFY(xdotool(moveTo(grab + step)));
            QTest::qWait(100);
            QCOMPARE(serverPosition(form), start);
        }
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

// SPDX-License-Identifier: GPL-3.0-or-later
// Under openbox with a tint2 panel: the program has one taskbar entry. Once the main window is up,
// every other window it shows, message boxes included, carries the skip-taskbar state that
// taskbars honour, however often it is hidden and shown again; before that, a box that start-up
// shows is the program's one entry.
#include "forms/Unit1.h"
#include "shell/messageboxes.h"
#include "windowsetfixture.h"

#include <QtGui/qguiapplication_platform.h>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

// The connection belongs to Qt, so callers borrow it and must not close it. It is null when the
// platform plugin is not X11, which is why initTestCase checks the platform name before anything
// here talks to the server.
xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(const char *name)
{
    // The 0 for only_if_exists makes the server create an unknown name, so a valid atom comes back
    // even if no client has used it yet. The reply is allocated by xcb and is the caller's to
    // free; free accepts the null of a failed request.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// An empty list stands alike for a property that is absent, has another type or is not in 32-bit
// units, and for a window that has gone meanwhile. The 4096 counts 32-bit units, so longer
// properties are cut there.
QList<quint32> windowProperty(xcb_window_t window, const char *name, xcb_atom_t type)
{
    QList<quint32> values;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, window, atom(name), type, 0, 4096),
        nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        // The value length is in bytes: 12 bytes give 3 values. The list copies them, because data
        // points into the reply freed below.
        values = QList<quint32>(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// The windows of this process that the window manager manages, each with whether it asks
// taskbars to leave it out.
QMap<xcb_window_t, bool> managedWindows()
{
    QMap<xcb_window_t, bool> result;
    const xcb_atom_t skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
    for (const quint32 window : windowProperty(root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
        const QList<quint32> pid = windowProperty(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        // The client list covers the whole desktop, so windows of other processes, and those that
        // state no process id, are passed over.
        if (pid.isEmpty() || pid.first() != quint32(getpid()))
            continue;
        // A window without the state property yields an empty list and so false, which counts it
        // as a taskbar entry.
        result.insert(window,
                      windowProperty(window, "_NET_WM_STATE", XCB_ATOM_ATOM).contains(skip));
    }
    return result;
}

// The windows that a taskbar lists.
QList<xcb_window_t> taskbarEntries()
{
    QList<xcb_window_t> entries;
    const QMap<xcb_window_t, bool> windows = managedWindows();
    for (auto it = windows.begin(); it != windows.end(); ++it)
        if (!it.value())
            entries << it.key();
    return entries;
}

bool managed(QWidget *window)
{
    return managedWindows().contains(xcb_window_t(window->winId()));
}

} // namespace

// The slots share one window set and run in declaration order, which matters: the first needs the
// main window still hidden, the second shows it, and the box tests rely on it staying visible.
class TestTaskbar final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a real X server (run under xvfb-run)");
        // A window manager announces itself through this property on the root window. Without one
        // there would be no client list to read, and the waits for managed windows could not
        // succeed.
        if (windowProperty(root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).isEmpty())
            QSKIP("needs a window manager");
        m_fixture = std::make_unique<WindowSetFixture>();
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void aBoxBeforeTheMainWindowIsTheOneEntry()
    {
        QList<xcb_window_t> entries;
        xcb_window_t box = XCB_WINDOW_NONE;
        BoxAnswerer answerer;
        // The entries have to be read while the box is still open, and not before the window
        // manager has taken it on; until then the condition answers false.
        answerer.setAnswerWhen([&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !managed(modal))
                return false;
            box = xcb_window_t(modal->winId());
            entries = taskbarEntries();
            return true;
        });
        MessageBoxes::showDefaultError(u"Сбой при запуске"_s);
        // If the condition was never met, entries is empty while the expected list holds
        // XCB_WINDOW_NONE, so the comparison still fails.
        QCOMPARE(entries, QList<xcb_window_t>{box});
    }

    void onlyTheMainWindowHasAnEntry()
    {
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        const QStringList others = {u"Form2"_s, u"Form3"_s,  u"Form4"_s, u"Form8"_s,
                                    u"Form9"_s, u"Form10"_s, u"Form11"_s};
        for (const QString &name : others) {
            TFormBase *form = m_fixture->window(name);
            form->Show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QTRY_VERIFY(managed(form));
        }
        const QList<xcb_window_t> main{xcb_window_t(Form1->winId())};
        QCOMPARE(taskbarEntries(), main);

        // The window manager drops a window's state when it is hidden; shown again, it still
        // stays off the taskbar.
        for (const QString &name : {u"Form3"_s, u"Form10"_s}) {
            TFormBase *form = m_fixture->window(name);
            form->Close();
            // Waiting for the withdrawal matters: otherwise the check after Show could be met by
            // the old listing, and the state set on the second showing would go untested.
            QTRY_VERIFY(!managed(form));
            form->Show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QTRY_VERIFY(managed(form));
        }
        QCOMPARE(taskbarEntries(), main);
    }

    void boxesHaveNoEntryOfTheirOwn_data()
    {
        QTest::addColumn<bool>("error");
        QTest::newRow("plain message box") << false;
        QTest::newRow("default error box") << true;
    }

    void boxesHaveNoEntryOfTheirOwn()
    {
        QFETCH(bool, error);
        // Form1 was shown by onlyTheMainWindowHasAnEntry, so this test fails here when run on its
        // own.
        QVERIFY(Form1->isVisible());
        QList<xcb_window_t> entries;
        bool seen = false;
        BoxAnswerer answerer;
        answerer.setAnswerWhen([&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !managed(modal))
                return false;
            seen = true;
            entries = taskbarEntries();
            return true;
        });
        if (error)
            MessageBoxes::showDefaultError(u"Ошибка"_s);
        else
            MessageBoxes::showPlain(u"Не заполнено поле SELECT!"_s);
        QVERIFY(seen);
        QCOMPARE(entries, QList<xcb_window_t>{xcb_window_t(Form1->winId())});
    }

private:
    std::unique_ptr<WindowSetFixture> m_fixture;
};

QTEST_MAIN(TestTaskbar)
#include "tst_taskbar.moc"

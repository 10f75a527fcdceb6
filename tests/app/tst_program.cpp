// SPDX-License-Identifier: GPL-3.0-or-later
// Under a real X server with openbox: the program reads no command line, so Qt's own options
// change nothing; and any failure that escapes start-up ends in the last-chance box, not in an
// abort.
#include "shell/failure.h"
#include "shell/startupguard.h"
#include "support/boxanswerer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The program started with arguments in a folder holding the sample database.
class RunningProgram final
{
public:
    // `asOnADesktop`: nothing in the environment pins Qt's scaling or font resolution, as when a
    // desktop session starts the program.
    explicit RunningProgram(const QStringList &arguments, bool asOnADesktop = false)
    {
        const QString binary = qEnvironmentVariable("G305_BINARY_DIR");
        QFile::copy(binary + u"/db/305.mdb"_s, m_dir.filePath(u"305.mdb"_s));
        m_process.setWorkingDirectory(m_dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A session's runtime folder, as a desktop gives one (Qt warns without it).
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        if (asOnADesktop) {
            for (const char *name : {"QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR"})
                environment.remove(QString::fromLatin1(name));
        }
        m_process.setProcessEnvironment(environment);
        m_process.start(binary + u"/group305"_s, arguments);
    }
    ~RunningProgram()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished();
    }
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    // The program's visible windows, as xdotool finds them by process.
    QStringList windows() const
    {
        return run(u"xdotool"_s,
                   {u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                    QString::number(m_process.processId())})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    qint64 processId() const { return m_process.processId(); }

    // Ends the program and hands back what it wrote to its error output.
    QString stopAndReadErrors()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished();
        return QString::fromUtf8(m_process.readAllStandardError());
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    QProcess m_process;
};

// The top rows of a window of another process, as the server shows them: the main window's menu
// bar.
QImage topRows(const QString &window)
{
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window.toULongLong());
    return shot.toImage().copy(0, 0, shot.width(), 16).convertToFormat(QImage::Format_RGB32);
}

int colours(const QImage &image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

} // namespace

class TestProgram final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a real X server (run under xvfb-run)");
    }

    void escapedFailureEndsInTheLastChanceBox_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("the program's own")
            << 0 << u"EReadError"_s
            << u"Error reading Timer1.OnTimer: Not enough timers available."_s;
        QTest::newRow("out of memory") << 1 << u"EOutOfMemory"_s << u"Не хватает памяти."_s;
        QTest::newRow("standard exception") << 2 << u"std::runtime_error"_s << u"диск отключён."_s;
        QTest::newRow("standard, derived") << 3 << u"std::out_of_range"_s << u"vector."_s;
        QTest::newRow("not an exception")
            << 4 << u"Exception"_s << u"Неизвестный сбой при запуске."_s;
    }

    void escapedFailureEndsInTheLastChanceBox()
    {
        QFETCH(int, failure);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        BoxAnswerer answer;
        bool afterFailure = false;
        const bool started = runStartup([failure, &afterFailure] {
            switch (failure) {
            case 0:
                throw layoutFailure(u"Timer1"_s, u"OnTimer"_s,
                                    Failure("EOutOfResources", u"Not enough timers available"_s));
            case 1:
                throw std::bad_alloc();
            case 2:
                throw std::runtime_error("диск отключён");
            case 3:
                throw std::out_of_range("vector");
            default:
                throw 42;
            }
            afterFailure = true;
        });
        QVERIFY(!started);
        QVERIFY(!afterFailure);
        QCOMPARE(answer.captions, QStringList{u"Application Error"_s});
        const QStringList lines = answer.texts.first().split(u'\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith(u"Exception %1 in module "_s.arg(kind)), qPrintable(lines[0]));
        QCOMPARE(lines[1], message);
    }

    void startUpWithoutFailureShowsNoBox()
    {
        bool ran = false;
        QVERIFY(runStartup([&ran] { ran = true; }));
        QVERIFY(ran);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // On a 96-dpi desktop nothing is scaled: the main window is its layout's size and draws as
    // with Qt's scaling switched off.
    void ninetySixDpiIsUnscaled()
    {
        QImage pinned;
        {
            RunningProgram program({});
            QTRY_VERIFY_WITH_TIMEOUT(program.windows().size() == 1, 15000);
            QTRY_VERIFY(colours(pinned = topRows(program.windows().first())) > 2);
            QTest::qWait(300);
            pinned = topRows(program.windows().first());
        }
        RunningProgram program({}, true);
        QTRY_VERIFY_WITH_TIMEOUT(program.windows().size() == 1, 15000);
        const QString main = program.windows().first();
        const QStringList geometry = run(u"xdotool"_s, {u"getwindowgeometry"_s, main}).split(u'\n');
        QVERIFY2(geometry.size() == 3 && geometry[2].trimmed().startsWith(u"Geometry: 745x"_s),
                 qPrintable(geometry.join(u" | "_s)));
        QTest::qWait(300);
        QCOMPARE(topRows(main), pinned);
    }

    // The program keeps no log: a start-up that goes well writes nothing to the error output,
    // not even a warning of the toolkit about a setting the program made for it.
    void startUpWritesNoErrorOutput()
    {
        RunningProgram program({}, true);
        QTRY_VERIFY_WITH_TIMEOUT(program.windows().size() == 1, 15000);
        const QString errors = program.stopAndReadErrors();
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // Qt's own options on the command line change nothing: not the title, not the menus' side.
    void commandLineIsIgnored()
    {
        QImage plain;
        {
            RunningProgram program({});
            QTRY_VERIFY_WITH_TIMEOUT(program.windows().size() == 1, 15000);
            const QString main = program.windows().first();
            QCOMPARE(run(u"xdotool"_s, {u"getwindowname"_s, main}), u"group305"_s);
            // Drawn: the menu's captions stand out from the bar.
            QTRY_VERIFY(colours(plain = topRows(main)) > 2);
            QTest::qWait(300);
            plain = topRows(main);
        }
        RunningProgram program(
            {u"-reverse"_s, u"-qwindowtitle"_s, u"Чужой"_s, u"-style"_s, u"windows"_s});
        QTRY_VERIFY_WITH_TIMEOUT(program.windows().size() == 1, 15000);
        const QString main = program.windows().first();
        QCOMPARE(run(u"xdotool"_s, {u"getwindowname"_s, main}), u"group305"_s);
        QTest::qWait(300);
        QCOMPARE(topRows(main), plain);
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"

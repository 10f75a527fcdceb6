// SPDX-License-Identifier: GPL-3.0-or-later
// g305_bench: speed and memory figures of group305, each against a reference measured in the same
// run, printed as one table. bench/run starts it under a real X server. Without arguments it runs
// every benchmark, starting itself again for those that need a fresh process (start-up, memory,
// the 100 000-row grid); the child modes print key=value lines for the parent.
#include "app/windowset.h"
#include "benchsupport.h"
#include "data/sqlitepreopen.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit11.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "griddatabase.h"
#include "pictures/jpegsettings.h"
#include "pictures/pictureassets.h"
#include "shell/appicon.h"
#include "shell/apptitle.h"
#include "shell/fontconfigstart.h"
#include "shell/fonts.h"
#include "shell/translation.h"
#include "ui/formbase.h"
#include "ui/picturebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <jpeglib.h>
#include <sys/mman.h>

using namespace Qt::StringLiterals;

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

void note(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stderr);
    std::fflush(stderr);
}

// One line of the table.
struct Figure
{
    QString measure;
    QString value;
    QString reference;
    QString ratio;
    QString target;
};

QString fixed(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

// libjpeg's own decode of a stream with the settings the picture control uses: full size, RGB,
// no quantisation, accurate integer IDCT, smooth upsampling, no buffered image. The streams are
// the program's own, so the standard error handler (which ends the process) is good enough.
// With a full raster the rows go into pages mapped afresh, as a raster made at a first paint
// does: a buffer reused from the previous run would spare the reference the page faults that a
// first decode cannot avoid. Without one every row goes into the same row buffer, which is the
// work the picture control does when it samples each row into its control as it comes.
enum class DecodeInto { FullRaster, OneRow };

void plainDecode(const QByteArray &stream, DecodeInto into)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(stream.constData()),
                 static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&cinfo, TRUE);
    applyProgramDecodeSettings(cinfo);
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t(cinfo.output_width) * 3;
    const std::size_t bytes
        = into == DecodeInto::FullRaster ? stride * cinfo.output_height : stride;
    void *mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        qFatal("no memory for the reference decode");
    auto *pixels = static_cast<unsigned char *>(mapped);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row
            = into == DecodeInto::FullRaster ? pixels + stride * cinfo.output_scanline : pixels;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    munmap(mapped, bytes);
}

// The three large pictures with their controls as the windows lay them out.
// The picture controls of a real window set, each as "Form8.Image1" with its geometry and
// options, in creation order; the benchmarks make their own controls from these.
struct LargePicture
{
    QString name;
    QRect geometry;
    PictureOptions options;
};

QList<LargePicture> picturesOf(const WindowSet &windows)
{
    QList<LargePicture> pictures;
    for (TFormBase *window : windows.windows()) {
        const QList<PictureBox *> boxes
            = window->client()->findChildren<PictureBox *>(Qt::FindDirectChildrenOnly);
        for (const PictureBox *box : boxes)
            pictures.append({box->pictureName(), box->geometry(), box->options()});
    }
    return pictures;
}

// The three largest pictures the program shows: the first paint of each is timed.
QList<LargePicture> largePictures()
{
    const QStringList names = {u"Form8.Image1"_s, u"Form8.Image3"_s, u"Form4.Image1"_s};
    WindowSet windows;
    windows.create();
    QList<LargePicture> found;
    const QList<LargePicture> all = picturesOf(windows);
    for (const QString &name : names) {
        for (const LargePicture &picture : all)
            if (picture.name == name)
                found.append(picture);
    }
    if (found.size() != names.size())
        note(u"the window set lacks one of the large pictures"_s);
    return found;
}

// First paint of each large picture in a fresh control (decode, sampling into DestRect, drawing
// and flush) against libjpeg's plain decode of the same stream; then the repaint from the kept
// raster.
QList<Figure> benchPictures(int runs)
{
    QList<Figure> figures;
    QWidget host(nullptr, Qt::FramelessWindowHint);
    host.resize(700, 520);
    if (Bench::waitForFirstPaint(&host) < 0)
        note(u"the host window was never painted"_s);

    for (const LargePicture &picture : largePictures()) {
        const Result<QByteArray> stream = PictureAssets::jpegStream(picture.name);
        if (!stream) {
            figures.append({picture.name + u" first paint"_s, stream.errorMessage(), {}, {}, {}});
            continue;
        }
        QList<qint64> plain;
        QList<qint64> oneRow;
        QList<qint64> first;
        QList<qint64> repaint;
        QSize frame;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            plainDecode(*stream, DecodeInto::FullRaster);
            plain.append(timer.nsecsElapsed());
            timer.restart();
            plainDecode(*stream, DecodeInto::OneRow);
            oneRow.append(timer.nsecsElapsed());

            auto *box = new PictureBox(&host, picture.geometry, picture.name, picture.options);
            frame = box->pictureSize();
            box->show();
            timer.restart();
            box->repaint();
            first.append(timer.nsecsElapsed());
            if (!box->isDecoded())
                note(picture.name + u" was not decoded by its first paint"_s);
            for (int again = 0; again < 5; ++again) {
                timer.restart();
                box->repaint();
                repaint.append(timer.nsecsElapsed());
            }
            delete box;
        }
        // Best of the runs on both sides: other work on a shared machine only ever adds time.
        const double firstMs = Bench::ms(Bench::minimum(first));
        const double plainMs = Bench::ms(Bench::minimum(plain));
        const double oneRowMs = Bench::ms(Bench::minimum(oneRow));
        const QString size = u"%1 × %2"_s.arg(frame.width()).arg(frame.height());
        const QString measure = u"First paint %1 (%2 in %3 × %4)"_s.arg(picture.name, size)
                                    .arg(picture.geometry.width())
                                    .arg(picture.geometry.height());
        figures.append({measure, fixed(firstMs) + u" ms"_s,
                        u"libjpeg decode into one row buffer "_s + fixed(oneRowMs) + u" ms"_s,
                        fixed(firstMs / oneRowMs, 2), u"≤ 1.05"_s});
        figures.append({u"… the same against a full raster"_s, fixed(firstMs) + u" ms"_s,
                        u"libjpeg decode into new pages "_s + fixed(plainMs) + u" ms"_s,
                        fixed(firstMs / plainMs, 2), u"≤ 1.1"_s});
        figures.append({u"Repaint %1"_s.arg(picture.name),
                        fixed(Bench::ms(Bench::minimum(repaint)), 2) + u" ms"_s,
                        {},
                        {},
                        {}});
    }
    return figures;
}

// Starts program with arguments in the working directory and returns the key=value lines it
// printed, with "started_ns" added: the monotonic time just before the start.
QHash<QString, QString> runChild(const QString &program, const QStringList &arguments,
                                 const QString &workingDirectory, int timeoutMs = 60000)
{
    QHash<QString, QString> values;
    QProcess child;
    child.setWorkingDirectory(workingDirectory);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = Bench::monotonicNs();
    child.start(program, arguments);
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        note(u"%1 %2 did not finish"_s.arg(program, arguments.join(u' ')));
        return values;
    }
    values.insert(u"started_ns"_s, QString::number(started));
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)),
                          QString::fromUtf8(line.mid(equals + 1)));
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        note(u"%1 %2 ended with %3"_s.arg(program, arguments.join(u' ')).arg(child.exitCode()));
    return values;
}

qint64 elapsedNs(const QHash<QString, QString> &values)
{
    bool paintedOk = false;
    bool startedOk = false;
    const qint64 painted = values.value(u"painted_ns"_s).toLongLong(&paintedOk);
    const qint64 started = values.value(u"started_ns"_s).toLongLong(&startedOk);
    return paintedOk && startedOk ? painted - started : -1;
}

// The time between two of the marks a child printed, -1 where one is missing.
qint64 betweenNs(const QHash<QString, QString> &values, const QString &from, const QString &to)
{
    bool fromOk = false;
    bool toOk = false;
    const qint64 start = values.value(from).toLongLong(&fromOk);
    const qint64 end = values.value(to).toLongLong(&toOk);
    return fromOk && toOk ? end - start : -1;
}

// From the start of a child to its main(), as it printed it.
qint64 toMainNs(const QHash<QString, QString> &values)
{
    return betweenNs(values, u"started_ns"_s, u"entered_ns"_s);
}

// From a child's main() to its application object made.
qint64 applicationNs(const QHash<QString, QString> &values)
{
    return betweenNs(values, u"entered_ns"_s, u"application_ns"_s);
}

// Start-up of the program to its main window's first paint against two references run
// alternately with it: the minimal frameless window of the same size, and the fair one that
// also shows a menu bar, a label and the main window's picture.
QList<Figure> benchStartup(const QString &workDir, int runs)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QDir folder = QFileInfo(self).dir();
    const QString minimal = folder.filePath(u"g305_bench_minimal"_s);
    const QString fair = folder.filePath(u"g305_bench_fair"_s);
    QList<qint64> program;
    QList<qint64> reference;
    QList<qint64> fairReference;
    QList<qint64> referenceToMain;
    QList<qint64> fairToMain;
    QList<qint64> referenceApplication;
    QList<qint64> fairApplication;
    // Where the program's start-up goes: process start to main(), the application object, the
    // window icon, the font substitutes and translation, the eleven windows, and the first
    // paint of the main window.
    const QStringList phases = {u"entered_ns"_s, u"application_ns"_s, u"icon_ns"_s,
                                u"fonts_ns"_s,   u"created_ns"_s,     u"painted_ns"_s};
    QList<QList<qint64>> phaseTimes(phases.size());
    QString width = u"745"_s;
    QString height = u"530"_s;
    // The first start of each warms the caches; it is not counted.
    for (int run = -1; run < runs; ++run) {
        const QHash<QString, QString> started = runChild(self, {u"startup"_s}, workDir);
        width = started.value(u"width"_s, width);
        height = started.value(u"height"_s, height);
        const QHash<QString, QString> plain = runChild(minimal, {width, height}, workDir);
        const QHash<QString, QString> shown = runChild(fair, {width, height}, workDir);
        if (run >= 0) {
            program.append(elapsedNs(started));
            reference.append(elapsedNs(plain));
            fairReference.append(elapsedNs(shown));
            referenceToMain.append(toMainNs(plain));
            fairToMain.append(toMainNs(shown));
            referenceApplication.append(applicationNs(plain));
            fairApplication.append(applicationNs(shown));
            qint64 previous = started.value(u"started_ns"_s).toLongLong();
            for (qsizetype i = 0; i < phases.size(); ++i) {
                const qint64 at = started.value(phases.at(i)).toLongLong();
                phaseTimes[i].append(at - previous);
                previous = at;
            }
        }
    }
    // Medians: on a shared machine the best start of a side is a matter of luck, more so for the
    // smaller references, and the ratio of two such minima swings from run to run.
    const double programMs = Bench::ms(Bench::median(program));
    const double referenceMs = Bench::ms(Bench::median(reference));
    const double fairMs = Bench::ms(Bench::median(fairReference));
    const double bestProgramMs = Bench::ms(Bench::minimum(program));
    const double bestFairMs = Bench::ms(Bench::minimum(fairReference));
    const QStringList names
        = {u"to main()"_s,      u"QApplication"_s, u"window icon"_s, u"fonts and translation"_s,
           u"eleven windows"_s, u"first paint"_s};
    QStringList split;
    for (qsizetype i = 0; i < phases.size(); ++i)
        split << names.at(i) + u' ' + fixed(Bench::ms(Bench::median(phaseTimes.at(i))));
    const QString measure
        = u"Start-up to the main window's first paint (%1 × %2), median of %3 interleaved starts"_s
              .arg(width, height)
              .arg(runs);
    return {{measure, fixed(programMs) + u" ms"_s,
             u"window with menu bar, label and picture "_s + fixed(fairMs) + u" ms"_s,
             fixed(programMs / fairMs, 2), u"≤ 1.3"_s},
            {u"… the best start of each side"_s,
             fixed(bestProgramMs) + u" ms"_s,
             u"window with menu bar, label and picture "_s + fixed(bestFairMs) + u" ms"_s,
             fixed(bestProgramMs / bestFairMs, 2),
             {}},
            {u"… the same against an empty window"_s,
             fixed(programMs) + u" ms"_s,
             u"minimal Qt window "_s + fixed(referenceMs) + u" ms"_s,
             fixed(programMs / referenceMs, 2),
             {}},
            {u"… of which (ms)"_s, split.join(u", "_s), {}, {}, {}},
            {u"… to main(), the libraries loaded and started (ms)"_s,
             fixed(Bench::ms(Bench::median(phaseTimes.at(0)))),
             u"fair %1, minimal %2"_s.arg(fixed(Bench::ms(Bench::median(fairToMain))),
                                          fixed(Bench::ms(Bench::median(referenceToMain)))),
             {},
             {}},
            {u"… the application object made (ms)"_s,
             fixed(Bench::ms(Bench::median(phaseTimes.at(1)))),
             u"fair %1, minimal %2"_s.arg(fixed(Bench::ms(Bench::median(fairApplication))),
                                          fixed(Bench::ms(Bench::median(referenceApplication)))),
             {},
             {}}};
}

// The program's own start, as its entry does it, up to the main window's first paint.
int childStartup(int argc, char *argv[])
{
    say(u"entered_ns=%1"_s.arg(Bench::monotonicNs()));
    prepareDisplayEnvironment();
    FontconfigStart fontconfig;
    SqlitePreopen listConnections;
    QApplication application(argc, argv);
    QApplication::setApplicationName(
        applicationTitleFromPath(QCoreApplication::applicationFilePath()));
    say(u"application_ns=%1"_s.arg(Bench::monotonicNs()));
    QGuiApplication::setDesktopFileName(u"group305"_s);
    QApplication::setWindowIcon(applicationIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    say(u"icon_ns=%1"_s.arg(Bench::monotonicNs()));
    fontconfig.wait();
    installFontSubstitutes();
    installToolkitTranslation(application);
    say(u"fonts_ns=%1"_s.arg(Bench::monotonicNs()));
    WindowSet windows;
    windows.create();
    say(u"created_ns=%1"_s.arg(Bench::monotonicNs()));
    TFormBase *main = windows.mainWindow();
    QTimer::singleShot(0, main, [main] {
        const qint64 painted = Bench::waitForFirstPaint(main);
        say(u"painted_ns=%1"_s.arg(painted));
        say(u"width=%1"_s.arg(main->width()));
        say(u"height=%1"_s.arg(main->height()));
        QCoreApplication::quit();
    });
    main->Show();
    return QApplication::exec();
}

// Makes the eleven windows one by one as the window set does and prints what each took, so the
// start-up figure can be read by window.
template<typename Form>
qint64 timeCreation(Form *&global, QList<TFormBase *> &made)
{
    const qint64 started = Bench::monotonicNs();
    global = new Form();
    made.prepend(global);
    global->finishCreation();
    return Bench::monotonicNs() - started;
}

int childWindows(int argc, char *argv[])
{
    prepareDisplayEnvironment();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutes();
    QList<TFormBase *> made;
    const qint64 times[] = {
        timeCreation(Form1, made),  timeCreation(Form2, made),  timeCreation(Form3, made),
        timeCreation(Form4, made),  timeCreation(Form5, made),  timeCreation(Form6, made),
        timeCreation(Form7, made),  timeCreation(Form8, made),  timeCreation(Form9, made),
        timeCreation(Form10, made), timeCreation(Form11, made),
    };
    for (int i = 0; i < 11; ++i)
        say(u"Form%1=%2"_s.arg(i + 1).arg(times[i]));
    // Nothing is on screen yet, so no picture should have been decoded.
    QStringList decoded;
    for (TFormBase *window : std::as_const(made)) {
        const QList<PictureBox *> boxes = window->findChildren<PictureBox *>();
        for (PictureBox *box : boxes) {
            if (box->isDecoded())
                decoded.prepend(QString::fromLatin1(window->chrome().name) + u'.'
                                + box->objectName());
        }
    }
    say(u"decoded_early="_s + decoded.join(u' '));
    qDeleteAll(made);
    return 0;
}

QList<Figure> benchWindows(const QString &workDir)
{
    QList<QList<qint64>> times(11);
    QString decodedEarly;
    for (int run = 0; run < 3; ++run) {
        const QHash<QString, QString> values
            = runChild(QCoreApplication::applicationFilePath(), {u"windows"_s}, workDir);
        decodedEarly = values.value(u"decoded_early"_s);
        for (int i = 0; i < 11; ++i)
            times[i].append(values.value(u"Form%1"_s.arg(i + 1)).toLongLong());
    }
    QStringList split;
    for (int i = 0; i < 11; ++i)
        split << u"Form%1 %2"_s.arg(i + 1).arg(fixed(Bench::ms(Bench::minimum(times.at(i)))));
    return {{u"… making each window (ms)"_s, split.join(u", "_s), {}, {}, {}},
            {u"Pictures decoded while the windows are made, before any is shown"_s,
             decodedEarly.isEmpty() ? u"none"_s : decodedEarly,
             {},
             {},
             u"none"_s}};
}

void reportMemory(qint64 base, int pictures, int decoded)
{
    say(u"base=%1"_s.arg(base));
    say(u"after=%1"_s.arg(Bench::residentBytes()));
    say(u"peak=%1"_s.arg(Bench::peakResidentBytes()));
    say(u"pictures=%1"_s.arg(pictures));
    say(u"decoded=%1"_s.arg(decoded));
}

// The picture controls of a real window set, each painted once into a grab of its window: the
// pictures' own memory, apart from the windows around them (none is shown, so no window gets a
// backing store).
int childPictureMemory(int argc, char *argv[])
{
    prepareDisplayEnvironment();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutes();
    WindowSet windows;
    windows.create();
    const qint64 base = Bench::residentBytes();
    int pictures = 0;
    int decoded = 0;
    for (TFormBase *window : windows.windows()) {
        const QList<PictureBox *> boxes = window->findChildren<PictureBox *>();
        for (PictureBox *box : boxes)
            box->setVisible(true);
        window->grab();
        for (const PictureBox *box : boxes) {
            ++pictures;
            decoded += box->isDecoded() ? 1 : 0;
        }
    }
    reportMemory(base, pictures, decoded);
    return 0;
}

// The whole program: from before the windows are made to every window shown once with every
// picture control visible and painted.
int childMemory(int argc, char *argv[])
{
    prepareDisplayEnvironment();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutes();
    const qint64 base = Bench::residentBytes();
    WindowSet windows;
    windows.create();
    int pictures = 0;
    int decoded = 0;
    for (TFormBase *window : windows.windows()) {
        const QList<PictureBox *> boxes = window->findChildren<PictureBox *>();
        for (PictureBox *box : boxes)
            box->setVisible(true);
        window->Show();
        Bench::waitForNextPaint(window);
        window->repaint();
        for (PictureBox *box : boxes) {
            ++pictures;
            decoded += box->isDecoded() ? 1 : 0;
        }
        if (window != windows.mainWindow())
            window->Close();
    }
    reportMemory(base, pictures, decoded);
    return 0;
}

QList<Figure> benchMemory(const QString &workDir)
{
    const QString self = QCoreApplication::applicationFilePath();
    auto field = [](const QHash<QString, QString> &values, const QString &key) {
        return values.value(key).toLongLong();
    };
    QList<qint64> picturePeak;
    QList<qint64> pictureKept;
    QList<qint64> programPeak;
    QList<qint64> programKept;
    QList<qint64> processPeak;
    QString pictureCount;
    QString programCount;
    for (int run = 0; run < 3; ++run) {
        const QHash<QString, QString> pictures = runChild(self, {u"picturememory"_s}, workDir);
        picturePeak.append(field(pictures, u"peak"_s) - field(pictures, u"base"_s));
        pictureKept.append(field(pictures, u"after"_s) - field(pictures, u"base"_s));
        pictureCount = u"%1 of %2 decoded"_s.arg(pictures.value(u"decoded"_s),
                                                 pictures.value(u"pictures"_s));
        const QHash<QString, QString> program = runChild(self, {u"memory"_s}, workDir);
        programPeak.append(field(program, u"peak"_s) - field(program, u"base"_s));
        programKept.append(field(program, u"after"_s) - field(program, u"base"_s));
        processPeak.append(field(program, u"peak"_s));
        programCount
            = u"%1 of %2 decoded"_s.arg(program.value(u"decoded"_s), program.value(u"pictures"_s));
    }
    constexpr double fullRastersMb = 87.0;
    const double peakMb = Bench::mb(Bench::median(picturePeak));
    const double keptMb = Bench::mb(Bench::median(pictureKept));
    return {
        {u"Peak memory of the fifteen pictures, each shown once in its control (%1)"_s.arg(
             pictureCount),
         fixed(peakMb) + u" MB"_s, u"full rasters 87 MB"_s, fixed(peakMb / fullRastersMb, 2),
         u"≤ 0.33"_s},
        {u"Memory the fifteen pictures keep afterwards"_s,
         fixed(keptMb) + u" MB"_s,
         u"full rasters 87 MB"_s,
         fixed(keptMb / fullRastersMb, 2),
         {}},
        {u"Whole program, making the windows and showing each with all its pictures (%1): peak / "
         u"kept"_s.arg(programCount),
         fixed(Bench::mb(Bench::median(programPeak))) + u" / "_s
             + fixed(Bench::mb(Bench::median(programKept))) + u" MB"_s,
         {},
         {},
         {}},
        {u"Process peak, resident, everything shown"_s,
         fixed(Bench::mb(Bench::median(processPeak))) + u" MB"_s,
         {},
         {},
         {}},
    };
}

// The colour-key shape of the largest keyed window (the college gallery, Form8), rebuilt from the
// window as rendered.
QList<Figure> benchMask(const WindowSet &windows, int runs)
{
    TFormBase *largest = nullptr;
    for (TFormBase *window : windows.windows()) {
        if (window->chrome().colourKey
            && (!largest
                || window->width() * window->height() > largest->width() * largest->height()))
            largest = window;
    }
    if (!largest)
        return {{u"Colour-key mask rebuild"_s, u"no keyed window"_s, {}, {}, {}}};
    largest->Show();
    Bench::waitForNextPaint(largest);
    QList<qint64> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QRegion mask = largest->buildShapeMask();
        times.append(timer.nsecsElapsed());
        if (mask.isEmpty())
            note(u"the colour-key mask came out empty"_s);
    }
    largest->Close();
    return {
        {u"Colour-key mask rebuild, %1 (%2 × %3)"_s.arg(QString::fromLatin1(largest->chrome().name))
             .arg(largest->width())
             .arg(largest->height()),
         fixed(Bench::ms(Bench::minimum(times)), 2) + u" ms"_s,
         {},
         {},
         u"2 ms"_s}};
}

// The group lists window's grid animation: each press of "Список девочек" opens or shuts the
// grid in 21 steps with 15 ms waits, 315 ms of waiting in all.
QList<Figure> benchAnimation(const WindowSet &windows, int runs)
{
    TFormBase *form11 = windows.windows().value(10);
    auto *button = form11 ? form11->findChild<QAbstractButton *>(u"BitBtn1"_s) : nullptr;
    if (!button)
        return {{u"Grid animation (Form11)"_s,
                 u"not available: Form11 has no BitBtn1 yet"_s,
                 {},
                 {},
                 {}}};
    form11->Show();
    Bench::waitForNextPaint(form11);
    QList<qint64> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        button->click();
        times.append(timer.nsecsElapsed());
        QCoreApplication::processEvents();
    }
    form11->Close();
    const double total = Bench::ms(Bench::minimum(times));
    return {{u"Grid animation, one press of \"Список девочек\""_s, fixed(total) + u" ms"_s,
             u"its waits 315 ms"_s, fixed(total / 315.0, 2), u"≤ 1.1"_s}};
}

#ifdef G305_BENCH_GRID
QString gridFile(const QString &workDir, int rows)
{
    return QDir(workDir).filePath(u"grid-%1.mdb"_s.arg(rows));
}

QString rowsText(int rows)
{
    QString digits = QString::number(rows);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return digits;
}

// The grid over lists of 25, 100 000 and 1 000 000 rows: the slide of one press, and paging
// through it, each against the same at 25 rows, and paging against a plain QTableView.
QList<Figure> benchGridScale(const QString &workDir)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QList<int> sizes = {25, 100000, 1000000};
    QList<double> open;
    QList<double> shut;
    QList<double> paging;
    QList<double> plainPaging;
    QList<double> redraw;
    QList<double> plainRedraw;
    for (int rows : sizes) {
        const QHash<QString, QString> values
            = runChild(self, {u"gridscale"_s, gridFile(workDir, rows)}, workDir, 300000);
        const QHash<QString, QString> plain
            = runChild(self, {u"gridref"_s, QString::number(rows)}, workDir, 300000);
        open.append(Bench::ms(values.value(u"slide_open_ns"_s).toLongLong()));
        shut.append(Bench::ms(values.value(u"slide_shut_ns"_s).toLongLong()));
        paging.append(Bench::ms(values.value(u"pagedown_ns"_s).toLongLong()));
        plainPaging.append(Bench::ms(plain.value(u"pagedown_ns"_s).toLongLong()));
        redraw.append(Bench::ms(values.value(u"redraw_ns"_s).toLongLong()));
        plainRedraw.append(Bench::ms(plain.value(u"redraw_ns"_s).toLongLong()));
    }
    QList<Figure> figures;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QString rows = rowsText(sizes.at(i));
        figures.append({u"Slide open, %1-row list"_s.arg(rows), fixed(open.at(i)) + u" ms"_s,
                        u"its waits 315 ms"_s, fixed(open.at(i) / 315.0, 2), u"≤ 1.1"_s});
        if (i > 0)
            figures.append({u"… against the slide at 25 rows"_s, fixed(open.at(i)) + u" ms"_s,
                            u"25 rows "_s + fixed(open.at(0)) + u" ms"_s,
                            fixed(open.at(i) / open.at(0), 2), u"0.9 … 1.1"_s});
        figures.append({u"Slide shut, %1-row list"_s.arg(rows), fixed(shut.at(i)) + u" ms"_s,
                        u"its waits 315 ms"_s, fixed(shut.at(i) / 315.0, 2), u"≤ 1.1"_s});
    }
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        figures.append(
            {u"Redraw of the opened grid, %1-row list"_s.arg(rowsText(sizes.at(i))),
             fixed(redraw.at(i), 2) + u" ms"_s,
             u"plain QTableView on a lazy model "_s + fixed(plainRedraw.at(i), 2) + u" ms"_s,
             fixed(redraw.at(i) / plainRedraw.at(i), 2),
             {}});
    }
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QString rows = rowsText(sizes.at(i));
        figures.append(
            {u"PageDown × 100 with a redraw each, %1-row list"_s.arg(rows),
             fixed(paging.at(i)) + u" ms"_s,
             u"plain QTableView on a lazy model "_s + fixed(plainPaging.at(i)) + u" ms"_s,
             fixed(paging.at(i) / plainPaging.at(i), 2),
             {}});
        // At 25 rows the list fits the grid and PageDown moves nothing after its first press:
        // the same at 100 000 rows shows growth with the row count alone.
        if (i > 0)
            figures.append({u"… against the same at 25 rows"_s, fixed(paging.at(i)) + u" ms"_s,
                            u"25 rows "_s + fixed(paging.at(0)) + u" ms"_s,
                            fixed(paging.at(i) / paging.at(0), 2), u"0.9 … 1.1"_s});
        if (i > 1)
            figures.append({u"… against the same at 100 000 rows"_s, fixed(paging.at(i)) + u" ms"_s,
                            u"100 000 rows "_s + fixed(paging.at(1)) + u" ms"_s,
                            fixed(paging.at(i) / paging.at(1), 2), u"0.9 … 1.1"_s});
    }
    return figures;
}

// Reading the list into memory at 10 000, 100 000 and 1 000 000 rows: the C API into a plain
// compact copy (the reference), the record store, the list's dataset and the query's dataset.
// Times are the best of seven interleaved runs, memory the median.
QList<Figure> benchSnapshot(const QString &workDir)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList kinds = {u"capi"_s, u"store"_s, u"table"_s, u"query"_s};
    const QStringList names = {u"C API compact copy"_s, u"record store filled"_s,
                               u"list opened (TableDataset)"_s, u"query run (QueryDataset)"_s};
    QList<Figure> figures;
    for (int rows : {10000, 100000, 1000000}) {
        QList<QList<qint64>> times(kinds.size());
        QList<QList<qint64>> memory(kinds.size());
        for (int run = 0; run < 7; ++run) {
            for (qsizetype k = 0; k < kinds.size(); ++k) {
                const QHash<QString, QString> values = runChild(
                    self, {u"snapshot"_s, kinds.at(k), gridFile(workDir, rows)}, workDir, 300000);
                if (values.value(u"rows"_s).toInt() != rows)
                    note(u"%1 read %2 rows of %3"_s.arg(kinds.at(k), values.value(u"rows"_s))
                             .arg(rows));
                times[k].append(values.value(u"elapsed_ns"_s).toLongLong());
                memory[k].append(values.value(u"memory"_s).toLongLong());
            }
        }
        const double referenceMs = Bench::ms(Bench::minimum(times.at(0)));
        const double referenceMb = Bench::mb(Bench::median(memory.at(0)));
        for (qsizetype k = 1; k < kinds.size(); ++k) {
            const double ms = Bench::ms(Bench::minimum(times.at(k)));
            const double mb = Bench::mb(Bench::median(memory.at(k)));
            figures.append({u"%1-row %2"_s.arg(rowsText(rows), names.at(k)), fixed(ms) + u" ms"_s,
                            names.at(0) + u' ' + fixed(referenceMs) + u" ms"_s,
                            fixed(ms / referenceMs, 2), u"≤ 1.3"_s});
            figures.append({u"… its memory"_s, fixed(mb) + u" MB"_s,
                            names.at(0) + u' ' + fixed(referenceMb) + u" MB"_s,
                            fixed(mb / referenceMb, 2), u"≤ 1.5"_s});
        }
    }
    return figures;
}
#endif

QList<Figure> benchGrid(const QString &workDir, bool slideOnly)
{
#ifdef G305_BENCH_GRID
    for (int rows : {25, 10000, 100000, 1000000}) {
        const Status made = GridDatabase::create(gridFile(workDir, rows), rows);
        if (!made)
            return {{u"Long lists in a grid"_s, made.errorMessage(), {}, {}, {}}};
    }
    if (slideOnly) {
        note(u"grid scale …"_s);
        return benchGridScale(workDir);
    }
    const QString file = gridFile(workDir, GridDatabase::bigRows);
    QList<qint64> grid;
    QList<qint64> opening;
    QList<qint64> memory;
    qint64 rows = 0;
    for (int run = 0; run < 3; ++run) {
        const QHash<QString, QString> values
            = runChild(QCoreApplication::applicationFilePath(), {u"grid"_s, file}, workDir);
        grid.append(values.value(u"elapsed_ns"_s).toLongLong());
        opening.append(values.value(u"opened_ns"_s).toLongLong());
        memory.append(values.value(u"memory"_s).toLongLong());
        rows = values.value(u"rows"_s).toLongLong();
    }
    QList<Figure> figures = {
        {u"%1-row list opened in a grid, first screen shown"_s.arg(rowsText(int(rows))),
         fixed(Bench::ms(Bench::minimum(grid))) + u" ms"_s,
         {},
         {},
         {}},
        {u"… of which the dataset's open"_s,
         fixed(Bench::ms(Bench::minimum(opening))) + u" ms"_s,
         {},
         {},
         {}},
        {u"… memory of the open list in its grid"_s,
         fixed(Bench::mb(Bench::median(memory))) + u" MB"_s,
         {},
         {},
         {}},
    };
    note(u"snapshot …"_s);
    figures += benchSnapshot(workDir);
    note(u"grid scale …"_s);
    figures += benchGridScale(workDir);
    return figures;
#else
    Q_UNUSED(workDir)
    Q_UNUSED(slideOnly)
    return {{u"Long lists in a grid"_s, u"not available: no data grid yet"_s, {}, {}, {}}};
#endif
}

// One line a figure: "figure: value · reference · ratio · goal …", the parts that are there.
// bench/readme-table turns these lines into the README's table.
void printFigures(const QList<Figure> &figures)
{
    QTextStream out(stdout);
    for (const Figure &f : figures) {
        QStringList parts = {f.measure + u": "_s + f.value};
        if (!f.reference.isEmpty())
            parts << f.reference;
        if (!f.ratio.isEmpty())
            parts << f.ratio;
        if (!f.target.isEmpty())
            parts << u"goal "_s + f.target;
        out << parts.join(u" · "_s) << '\n';
    }
}

// The groups of figures, by the names bench/run takes to run only some of them; "slide" is the
// part of "grid" that slides and pages through the grids of 25 to 1 000 000 rows.
const QStringList groupNames
    = {u"startup"_s, u"pictures"_s, u"memory"_s, u"grid"_s, u"slide"_s, u"animation"_s};

int runAll(int argc, char *argv[], const QStringList &groups)
{
    const auto wanted
        = [&groups](const QString &group) { return groups.isEmpty() || groups.contains(group); };
    QTemporaryDir workDir;
    // The program reads its settings from the user's configuration folder and its database from
    // the current one: both point at the run's own folder, with a small database of the four
    // lists, so no error box waits for a click.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(workDir.path()));
    const Status database = GridDatabase::createGroupDatabase(workDir.filePath(u"305.mdb"_s));
    if (!database)
        note(database.errorMessage());
    QDir::setCurrent(workDir.path());

    prepareDisplayEnvironment();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutes();

    QList<Figure> figures;
    if (wanted(u"startup"_s)) {
        note(u"start-up …"_s);
        figures += benchStartup(workDir.path(), 21);
        figures += benchWindows(workDir.path());
    }
    if (wanted(u"pictures"_s)) {
        note(u"pictures …"_s);
        figures += benchPictures(7);
    }
    if (wanted(u"memory"_s)) {
        note(u"memory …"_s);
        figures += benchMemory(workDir.path());
    }
    if (wanted(u"grid"_s)) {
        note(u"grid …"_s);
        figures += benchGrid(workDir.path(), false);
    } else if (wanted(u"slide"_s)) {
        figures += benchGrid(workDir.path(), true);
    }
    if (wanted(u"animation"_s)) {
        WindowSet windows;
        windows.create();
        windows.mainWindow()->Show();
        Bench::waitForNextPaint(windows.mainWindow());
        note(u"colour key …"_s);
        figures += benchMask(windows, 50);
        note(u"animation …"_s);
        figures += benchAnimation(windows, 6);
    }
    printFigures(figures);
    return 0;
}

} // namespace

int childGrid(int argc, char *argv[]);

int main(int argc, char *argv[])
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == u"startup")
        return childStartup(argc, argv);
    if (mode == u"windows")
        return childWindows(argc, argv);
    if (mode == u"memory")
        return childMemory(argc, argv);
    if (mode == u"picturememory")
        return childPictureMemory(argc, argv);
#ifdef G305_BENCH_GRID
    if (mode == u"grid" || mode == u"gridscale" || mode == u"gridref" || mode == u"snapshot")
        return childGrid(argc, argv);
#endif
    // "--only GROUP …" runs the groups named; the other modes are for the program's children.
    QStringList groups;
    for (int i = 2; i < argc; ++i)
        groups << QString::fromLocal8Bit(argv[i]);
    bool usage = !mode.isEmpty() && (mode != u"--only" || groups.isEmpty());
    for (const QString &group : std::as_const(groups))
        usage = usage || !groupNames.contains(group);
    if (usage) {
        note(u"usage: g305_bench [--only %1 …]   (every benchmark, or only the groups named)"_s.arg(
            groupNames.join(u" | "_s)));
        return 2;
    }
    return runAll(1, argv, groups);
}

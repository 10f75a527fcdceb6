// SPDX-License-Identifier: GPL-3.0-or-later
// picturememory: builds the program's window set offscreen, paints each window's pictures once
// into a grab of the window and prints resident memory at each step. Run without arguments it runs
// itself once per way of keeping pictures, so neither run inherits the other's heap:
//   sampled  the picture control as built: sampled row by row as decoded, no full raster
//   rasters  the same controls, plus every full decoded raster kept for the rest of the run

#include "app/windowset.h"
#include "pictures/jpegdecoder.h"
#include "pictures/pictureassets.h"
#include "shell/fonts.h"
#include "ui/formbase.h"
#include "ui/picturebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The start-up boxes (a missing database, say) are closed as they come: only the pictures count.
void closeBoxesAsTheyCome(QObject *context)
{
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    timer->start(5);
}

// kB from /proc/self/status: VmRSS (resident now) or VmHWM (the peak).
long statusKb(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

void report(QTextStream &out, const char *step)
{
    const long rss = statusKb("VmRSS");
    // What the allocator still holds of freed blocks is given back first, so the second figure
    // is what the pictures themselves keep.
    malloc_trim(0);
    out << u"  %1 RSS %2 MB, after malloc_trim %3 MB, peak %4 MB\n"_s
               .arg(QString::fromLatin1(step), -28)
               .arg(rss / 1024.0, 0, 'f', 1)
               .arg(statusKb("VmRSS") / 1024.0, 0, 'f', 1)
               .arg(statusKb("VmHWM") / 1024.0, 0, 'f', 1);
    out.flush();
}

int runMode(const QString &mode)
{
    QTextStream out(stdout);
    const bool keepRasters = mode == u"rasters";
    out << mode << u":\n"_s;
    report(out, "started");

    closeBoxesAsTheyCome(qApp);
    WindowSet windows;
    windows.create();
    std::vector<PictureBox *> pictures;
    for (TFormBase *window : windows.windows()) {
        const QList<PictureBox *> boxes = window->findChildren<PictureBox *>();
        for (PictureBox *box : boxes) {
            box->setVisible(true);
            pictures.push_back(box);
        }
    }
    report(out, "window set made");

    std::vector<QImage> rasters;
    qint64 byteTotal = 0;
    QElapsedTimer timer;
    timer.start();
    // grab() paints every visible control, so each decodes and samples its picture; no window
    // is shown, so none gets a backing store.
    for (TFormBase *window : windows.windows())
        window->grab();
    const qint64 paintMs = timer.elapsed();
    int decoded = 0;
    for (const PictureBox *picture : pictures)
        decoded += picture->isDecoded();
    if (keepRasters) {
        for (const PictureBox *picture : pictures) {
            Result<QByteArray> stream = PictureAssets::jpegStream(picture->pictureName());
            Result<JpegDecoder> decoder = JpegDecoder::open(*stream);
            Result<QImage> raster = decoder->decode();
            byteTotal += raster->sizeInBytes();
            rasters.push_back(std::move(raster).value());
        }
    }
    out << u"  first paints of all windows: %1 ms, %2 of %3 pictures decoded\n"_s.arg(paintMs)
               .arg(decoded)
               .arg(pictures.size());
    if (keepRasters)
        out << u"  full rasters kept: %1 MB\n"_s.arg(byteTotal / 1048576.0, 0, 'f', 1);
    else {
        qint64 sampled = 0;
        for (const PictureBox *picture : pictures)
            sampled += qint64(picture->destRect().intersected(picture->rect()).width())
                * picture->destRect().intersected(picture->rect()).height() * 4;
        out << u"  sampled images kept: %1 MB\n"_s.arg(sampled / 1048576.0, 0, 'f', 1);
    }
    report(out, "all pictures painted");

    timer.restart();
    for (TFormBase *window : windows.windows())
        window->grab();
    out << u"  later paints of all windows: %1 ms\n"_s.arg(timer.elapsed());
    out.flush();
    return decoded == int(pictures.size()) && !pictures.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareDisplayEnvironment();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutes();
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.isEmpty())
        return runMode(arguments.first());
    int status = 0;
    for (const QString &mode : {u"sampled"_s, u"rasters"_s}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {mode});
        child.waitForFinished(-1);
        status |= child.exitCode();
    }
    return status;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// picturememory: shows the program's fifteen pictures on offscreen client areas of their windows'
// sizes and prints resident memory at each step. Run without arguments it runs itself once per
// way of keeping pictures, so neither run inherits the other's heap:
//   sampled  the picture control as built: sampled row by row as decoded, no full raster
//   rasters  the same controls, plus every full decoded raster kept for the rest of the run

#include "pictures/jpegdecoder.h"
#include "pictures/pictureassets.h"
#include "ui/picturebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QWidget>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Row
{
    QString name;
    QSize client;
    QRect geometry;
    PictureOptions options;
};

PictureOptions stretch()
{
    PictureOptions options;
    options.stretch = true;
    return options;
}

PictureOptions proportional()
{
    PictureOptions options;
    options.proportional = true;
    return options;
}

QList<Row> catalogue()
{
    return {
        {u"Form1.Image1"_s, {745, 530}, {-8, 0, 745, 529}, stretch()},
        {u"Form1.Image2"_s, {745, 530}, {0, 40, 753, 465}, {}},
        {u"Form3.Image1"_s, {611, 402}, {-8, 0, 361, 401}, proportional()},
        {u"Form4.Image1"_s, {533, 393}, {-8, 0, 321, 393}, proportional()},
        {u"Form5.Image1"_s, {609, 392}, {0, 0, 361, 497}, stretch()},
        {u"Form6.Image1"_s, {643, 395}, {0, -56, 377, 457}, {}},
        {u"Form7.Image1"_s, {571, 396}, {-8, -32, 337, 433}, proportional()},
        {u"Form8.Image1"_s, {983, 474}, {56, 56, 497, 393}, stretch()},
        {u"Form8.Image2"_s, {983, 474}, {8, 64, 601, 377}, {}},
        {u"Form8.Image3"_s, {983, 474}, {8, 64, 601, 409}, stretch()},
        {u"Form8.Image4"_s, {983, 474}, {8, 64, 609, 385}, {}},
        {u"Form8.Image5"_s, {983, 474}, {8, 56, 617, 385}, {}},
        {u"Form8.Image6"_s, {983, 474}, {624, 56, 353, 393}, {}},
        {u"Form9.Image1"_s, {697, 376}, {0, -8, 697, 385}, stretch()},
        {u"Form9.Image2"_s, {697, 376}, {96, 40, 169, 257}, proportional()},
    };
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

    std::vector<std::unique_ptr<QWidget>> clients;
    std::vector<PictureBox *> pictures;
    QSize current;
    for (const Row &row : catalogue()) {
        // One client area per window, in the order of the catalogue.
        if (clients.empty() || row.client != current
            || row.name.startsWith(u"Form9"_s)
                != clients.back()->objectName().startsWith(u"Form9"_s)) {
            clients.push_back(std::make_unique<QWidget>());
            clients.back()->setObjectName(row.name.left(5));
            clients.back()->setFixedSize(row.client);
            current = row.client;
        }
        pictures.push_back(
            new PictureBox(clients.back().get(), row.geometry, row.name, row.options));
    }
    report(out, "fifteen controls made");

    std::vector<QImage> rasters;
    qint64 byteTotal = 0;
    QElapsedTimer timer;
    timer.start();
    for (const auto &client : clients) {
        client->show();
        // grab() paints every visible control, so each decodes and samples its picture.
        client->grab();
    }
    const qint64 paintMs = timer.elapsed();
    int decoded = 0;
    for (const PictureBox *picture : pictures)
        decoded += picture->isDecoded();
    if (keepRasters) {
        for (const Row &row : catalogue()) {
            Result<QByteArray> stream = PictureAssets::jpegStream(row.name);
            Result<JpegDecoder> decoder = JpegDecoder::open(*stream);
            Result<QImage> raster = decoder->decode();
            byteTotal += raster->sizeInBytes();
            rasters.push_back(std::move(raster).value());
        }
    }
    out << u"  first paints of all windows: %1 ms, %2 of 15 pictures decoded\n"_s.arg(paintMs).arg(
        decoded);
    if (keepRasters)
        out << u"  full rasters kept: %1 MB\n"_s.arg(byteTotal / 1048576.0, 0, 'f', 1);
    else {
        qint64 sampled = 0;
        for (const PictureBox *picture : pictures)
            sampled += qint64(picture->destRect().intersected(picture->rect()).width())
                * picture->destRect().intersected(picture->rect()).height() * 4;
        out << u"  sampled images kept: %1 MB\n"_s.arg(sampled / 1048576.0, 0, 'f', 1);
    }
    report(out, "all fifteen shown");

    timer.restart();
    for (const auto &client : clients)
        client->grab();
    out << u"  later paints of all windows: %1 ms\n"_s.arg(timer.elapsed());
    out.flush();
    return decoded == 15 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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

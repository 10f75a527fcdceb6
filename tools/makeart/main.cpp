// SPDX-License-Identifier: GPL-3.0-or-later
// makeart <folder> [picture...]: draws every picture and glyph of the program into <folder>, or
// only the pictures named (Form8.Image2), which is quicker while one drawing is being worked on.

#include "bmpwriter.h"
#include "jpegio.h"
#include "scenes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Draws each selected picture, encodes it as JPEG, decodes it again the way the program does and
// checks whether the window's colour key turns up among the decoded pixels. On a hit, nudgeAround
// shifts the source around it and the picture is encoded again, so image, stream and decoded copy
// go round one loop in main. Without picture names on the command line the glyph bitmaps are
// written as well. The exit code is 2 for wrong usage, 1 for a failure or remaining key pixels, 0
// otherwise.
constexpr QRgb Lime = 0xff00ff00, Aqua = 0xff00ffff, Red = 0xffff0000, Yellow = 0xffffff00,
               SkyBlue = 0xffa6caf0, Purple = 0xff800080;

struct Picture
{
    QString name;
    QSize size;
    std::optional<QRgb> key; // the colour key of the window that shows it
    std::function<QImage(QSize)> draw;
    int quality = 88;
};

QList<Picture> catalogue()
{
    using namespace Scenes;
    // These wrap an enumerator in a callable that takes only a size, which is the signature
    // Picture::draw needs.
    const auto sitter = [](Sitter who) { return [who](QSize s) { return portrait(who, s); }; };
    const auto view = [](CollegeView v) { return [v](QSize s) { return college(v, s); }; };
    return {
        {u"Form1.Image1"_s, {1024, 768}, std::nullopt, home},
        {u"Form1.Image2"_s, {776, 451}, std::nullopt, schedule, 90},
        {u"Form3.Image1"_s, {359, 398}, Lime, sitter(Sitter::Curator)},
        {u"Form4.Image1"_s, {1944, 2592}, Aqua, sitter(Sitter::Rostislan), 85},
        {u"Form5.Image1"_s, {900, 1200}, Red, sitter(Sitter::Velina)},
        {u"Form6.Image1"_s, {450, 600}, Yellow, sitter(Sitter::Umila)},
        {u"Form7.Image1"_s, {1944, 2592}, SkyBlue, sitter(Sitter::Ladiya), 85},
        {u"Form8.Image1"_s, {3648, 2736}, Purple, view(CollegeView::Building), 85},
        {u"Form8.Image2"_s, {640, 480}, Purple, view(CollegeView::Classroom)},
        {u"Form8.Image3"_s, {2592, 1944}, Purple, view(CollegeView::ComputerLab), 85},
        {u"Form8.Image4"_s, {600, 450}, Purple, view(CollegeView::Library)},
        {u"Form8.Image5"_s, {600, 450}, Purple, view(CollegeView::SportsGround)},
        {u"Form8.Image6"_s, {353, 391}, Purple, emblem},
        {u"Form9.Image1"_s, {700, 343}, SkyBlue, creditsBackground},
        {u"Form9.Image2"_s, {170, 255}, SkyBlue, sitter(Sitter::Supervisor)},
    };
}

// Moves every pixel of the 16 x 16 block around each hit a few levels away from the key, so the
// next encoding cannot land on it again by the same rounding.
void nudgeAround(QImage &source, const QImage &decoded, QRgb key, int step)
{
    const uchar kr = uchar(qRed(key)), kg = uchar(qGreen(key)), kb = uchar(qBlue(key));
    // One byte per pixel, but only the top left pixel of each 16 x 16 block is used as its flag. A
    // hit at (37, 20) sets (32, 16). The block size matches the area one 4:2:0 coding unit covers,
    // so a changed block is recoded as a whole.
    QImage marks(source.size(), QImage::Format_Grayscale8);
    marks.fill(0);
    for (int y = 0; y < decoded.height(); ++y) {
        const uchar *row = decoded.constScanLine(y);
        for (int x = 0; x < decoded.width(); ++x) {
            if (row[3 * x] == kr && row[3 * x + 1] == kg && row[3 * x + 2] == kb)
                marks.scanLine(y / 16 * 16)[x / 16 * 16] = 1;
        }
    }
    // Channels of 128 or more in the key move down, the others up. For Lime with step 2, a source
    // pixel (0, 255, 0) becomes (2, 253, 2).
    const auto away = [step](int value, int keyValue) {
        return std::clamp(value + (keyValue >= 128 ? -step : step), 0, 255);
    };
    for (int by = 0; by < source.height(); by += 16) {
        for (int bx = 0; bx < source.width(); bx += 16) {
            if (!marks.constScanLine(by)[bx])
                continue;
            // Blocks at the right and bottom edges are cut short: in a 353 x 391 picture the last
            // one starts at (352, 384) and holds 1 x 7 pixels.
            for (int y = by; y < std::min(by + 16, source.height()); ++y) {
                // Reads the source as 32-bit pixels, so the draw functions must return such a
                // format.
                auto *row = reinterpret_cast<QRgb *>(source.scanLine(y));
                for (int x = bx; x < std::min(bx + 16, source.width()); ++x) {
                    const QRgb c = row[x];
                    row[x] = qRgb(away(qRed(c), kr), away(qGreen(c), kg), away(qBlue(c), kb));
                }
            }
        }
    }
}

bool writeFile(const QString &path, const QByteArray &bytes, QTextStream &err)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        err << "makeart: cannot write " << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    return true;
}

QByteArray kindGlyphFile(const Glyphs::KindGlyph &glyph)
{
    return BmpWriter::write4(glyph.width, glyph.height, Glyphs::palette(), glyph.indices);
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QGuiApplication is built, which picks its platform plugin then. The
    // offscreen plugin needs no display, and a value already in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        err << "usage: makeart <output folder> [picture...]" << Qt::endl;
        return 2;
    }
    const QDir folder(args.at(1));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        err << "makeart: cannot create " << folder.path() << Qt::endl;
        return 1;
    }

    qint64 totalBytes = 0;
    bool allClear = true;
    const QStringList only = args.mid(2);
    for (const Picture &picture : catalogue()) {
        if (!only.isEmpty() && !only.contains(picture.name))
            continue;
        QElapsedTimer timer;
        timer.start();
        QImage image = picture.draw(picture.size);
        Q_ASSERT(image.size() == picture.size);
        QByteArray stream;
        qsizetype hits = 0;
        // Encodes at most nine times. Attempts 0 to 7 nudge with steps 2 to 9, each on the already
        // nudged image, so a stubborn block moves by up to 44 levels per channel.
        for (int attempt = 0;; ++attempt) {
            stream = JpegIo::encodeBaseline(image, picture.quality);
            QString message;
            const std::optional<QImage> decoded = JpegIo::decodeLikeProgram(stream, &message);
            if (!decoded) {
                err << "makeart: " << picture.name << " does not decode: " << message << Qt::endl;
                return 1;
            }
            // A picture without a key counts as zero hits and leaves the loop after one encoding.
            hits = picture.key ? JpegIo::countColour(*decoded, *picture.key) : 0;
            if (hits == 0 || attempt == 8)
                break;
            nudgeAround(image, *decoded, *picture.key, 2 + attempt);
        }
        // Written even if hits remain after the last attempt; allClear carries that to the exit
        // code.
        if (!writeFile(folder.filePath(picture.name + u".jpg"_s), stream, err))
            return 1;
        totalBytes += stream.size();
        // Width 14 is meant for the name only; it stays set on a QTextStream until changed, hence
        // the 0 after it.
        out << qSetFieldWidth(14) << Qt::left << picture.name << qSetFieldWidth(0) << " "
            << picture.size.width() << "x" << picture.size.height() << "  " << stream.size()
            << " bytes  key pixels: " << (picture.key ? QString::number(hits) : u"- (no key)"_s)
            << "  " << timer.elapsed() << " ms" << Qt::endl;
        if (hits != 0)
            allClear = false;
    }
    out << "JPEG total: " << totalBytes << " bytes" << Qt::endl;
    // A run for named pictures ends here, without glyphs, so its status has to be returned now.
    if (!only.isEmpty())
        return allClear ? 0 : 1;

    const struct
    {
        QString file;
        QByteArray bytes;
    } glyphs[] = {
        {u"BackGlyph.bmp"_s, BmpWriter::write24(Glyphs::back())},
        {u"bkAll.bmp"_s, kindGlyphFile(Glyphs::all())},
        {u"bkRetry.bmp"_s, kindGlyphFile(Glyphs::retry())},
        {u"bkAbort.bmp"_s, kindGlyphFile(Glyphs::abort())},
    };
    for (const auto &glyph : glyphs) {
        if (!writeFile(folder.filePath(glyph.file), glyph.bytes, err))
            return 1;
        out << qSetFieldWidth(14) << Qt::left << glyph.file << qSetFieldWidth(0) << " "
            << glyph.bytes.size() << " bytes" << Qt::endl;
    }
    if (!allClear) {
        err << "makeart: some pictures still hold their window's key colour" << Qt::endl;
        return 1;
    }
    return 0;
}

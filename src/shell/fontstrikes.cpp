// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fontstrikes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <ft2build.h>
#include <memory>
#include FT_FREETYPE_H

namespace {

struct FreeTypeLibraryCloser
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FreeTypeFaceCloser
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// Writes a face in the X11 portable compiled format (PCF), the binary twin of BDF that FreeType
// reads without parsing text: every number big-endian, glyph rows padded to whole bytes with
// the leftmost pixel in the high bit, exactly as FreeType renders a monochrome strike.
class PcfWriter
{
public:
    struct Glyph
    {
        FT_ULong code = 0;
        qint16 left = 0;
        qint16 right = 0;
        qint16 advance = 0;
        qint16 ascent = 0;
        qint16 descent = 0;
        QByteArray rows; // (right - left + 7) / 8 bytes a row, ascent + descent rows
    };
    struct Property
    {
        QByteArray name;
        QByteArray text; // a text property, or
        qint32 number = 0; // a number one when text is empty
    };

    static QByteArray face(const QList<Property> &properties, const QList<Glyph> &glyphs,
                           int fontAscent, int fontDescent);

private:
    enum : quint32 {
        Properties = 1 << 0,
        Accelerators = 1 << 1,
        Metrics = 1 << 2,
        Bitmaps = 1 << 3,
        Encodings = 1 << 5,
        // Big-endian numbers, high bit first, rows padded to bytes, read a byte at a time.
        Format = (1 << 2) | (1 << 3),
    };

    static void put32(QByteArray &out, quint32 value)
    {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        out.append(bytes, 4);
    }
    static void put16(QByteArray &out, quint16 value)
    {
        const char bytes[] = {char(value >> 8), char(value)};
        out.append(bytes, 2);
    }
    static void putMetric(QByteArray &out, const Glyph &glyph)
    {
        for (qint16 value :
             {glyph.left, glyph.right, glyph.advance, glyph.ascent, glyph.descent, qint16(0)})
            put16(out, quint16(value));
    }
};

QByteArray PcfWriter::face(const QList<Property> &properties, const QList<Glyph> &glyphs,
                           int fontAscent, int fontDescent)
{
    struct Table
    {
        quint32 type;
        QByteArray data;
    };
    QList<Table> tables;
    tables.reserve(5); // the references begin() gives stay valid
    auto begin = [&tables](quint32 type) -> QByteArray & {
        tables.append(Table{type, QByteArray()});
        put32(tables.last().data, 0); // the format, always little-endian: filled in below
        return tables.last().data;
    };

    QByteArray &props = begin(Properties);
    QByteArray strings;
    put32(props, quint32(properties.size()));
    for (const Property &property : properties) {
        put32(props, quint32(strings.size()));
        strings += property.name + '\0';
        const bool isText = !property.text.isEmpty();
        props += char(isText ? 1 : 0);
        put32(props, isText ? quint32(strings.size()) : quint32(property.number));
        if (isText)
            strings += property.text + '\0';
    }
    if (properties.size() % 4 != 0)
        props += QByteArray(4 - properties.size() % 4, '\0');
    put32(props, quint32(strings.size()));
    props += strings;

    Glyph minimum = glyphs.first();
    Glyph maximum = glyphs.first();
    for (const Glyph &glyph : glyphs) {
        minimum.left = std::min(minimum.left, glyph.left);
        minimum.right = std::min(minimum.right, glyph.right);
        minimum.advance = std::min(minimum.advance, glyph.advance);
        minimum.ascent = std::min(minimum.ascent, glyph.ascent);
        minimum.descent = std::min(minimum.descent, glyph.descent);
        maximum.left = std::max(maximum.left, glyph.left);
        maximum.right = std::max(maximum.right, glyph.right);
        maximum.advance = std::max(maximum.advance, glyph.advance);
        maximum.ascent = std::max(maximum.ascent, glyph.ascent);
        maximum.descent = std::max(maximum.descent, glyph.descent);
    }
    QByteArray &accelerators = begin(Accelerators);
    // No overlap, constant metrics, terminal font, constant width, ink inside, ink metrics, left
    // to right, padding: all unset, so the face is proportional (as its name's "p" says) whatever
    // its advances.
    accelerators += QByteArray(8, '\0');
    put32(accelerators, quint32(fontAscent));
    put32(accelerators, quint32(fontDescent));
    put32(accelerators, quint32(std::max(0, int(maximum.right) - int(maximum.advance))));
    putMetric(accelerators, minimum);
    putMetric(accelerators, maximum);

    QByteArray &metrics = begin(Metrics);
    put32(metrics, quint32(glyphs.size()));
    for (const Glyph &glyph : glyphs)
        putMetric(metrics, glyph);

    QByteArray &bitmaps = begin(Bitmaps);
    put32(bitmaps, quint32(glyphs.size()));
    QByteArray bits;
    // The bitmaps' total length as if padded to 1, 2, 4 and 8 bytes a row.
    quint32 padded[4] = {};
    for (const Glyph &glyph : glyphs) {
        put32(bitmaps, quint32(bits.size()));
        bits += glyph.rows;
        const int width = glyph.right - glyph.left;
        const int rows = glyph.ascent + glyph.descent;
        for (int pad = 0; pad < 4; ++pad) {
            const int unit = 8 << pad;
            padded[pad] += quint32((width + unit - 1) / unit * (unit / 8) * rows);
        }
    }
    for (quint32 size : padded)
        put32(bitmaps, size);
    bitmaps += bits;

    QByteArray &encodings = begin(Encodings);
    int firstColumn = 0xff;
    int lastColumn = 0;
    int firstRow = 0xff;
    int lastRow = 0;
    for (const Glyph &glyph : glyphs) {
        firstColumn = std::min(firstColumn, int(glyph.code & 0xff));
        lastColumn = std::max(lastColumn, int(glyph.code & 0xff));
        firstRow = std::min(firstRow, int(glyph.code >> 8));
        lastRow = std::max(lastRow, int(glyph.code >> 8));
    }
    const int columns = lastColumn - firstColumn + 1;
    QList<quint16> index(qsizetype(columns) * (lastRow - firstRow + 1), 0xffff);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const FT_ULong code = glyphs.at(i).code;
        index[(int(code >> 8) - firstRow) * columns + int(code & 0xff) - firstColumn] = quint16(i);
    }
    for (int value : {firstColumn, lastColumn, firstRow, lastRow, int(glyphs.first().code)})
        put16(encodings, quint16(value));
    for (quint16 glyph : std::as_const(index))
        put16(encodings, glyph);

    QByteArray out("\x01"
                   "fcp",
                   4);
    const quint32 count = quint32(tables.size());
    auto putLittle32 = [](QByteArray &bytes, quint32 value) {
        const char four[] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
        bytes.append(four, 4);
    };
    putLittle32(out, count);
    quint32 offset = 8 + 16 * count;
    for (Table &table : tables) {
        table.data[0] = char(Format);
        table.data += QByteArray((4 - table.data.size() % 4) % 4, '\0');
        putLittle32(out, table.type);
        putLittle32(out, Format);
        putLittle32(out, quint32(table.data.size()));
        putLittle32(out, offset);
        offset += quint32(table.data.size());
    }
    for (const Table &table : std::as_const(tables))
        out += table.data;
    return out;
}

// One strike of a bitmap face as a face of its own (PCF), sized by its character height: Qt
// registers only the first strike of a face, so every other size would be drawn from it.
QByteArray strikeAsPcf(FT_Face face, int strike)
{
    if (FT_Select_Size(face, strike) != 0)
        return {};
    const int ascent = int(face->size->metrics.ascender >> 6);
    const int descent = int(-(face->size->metrics.descender >> 6));
    QList<PcfWriter::Glyph> glyphs;
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
         code = FT_Get_Next_Char(face, code, &index)) {
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0
            || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap &bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.rows > 0)
            continue;
        // The format keys glyphs by two bytes and keeps each number in sixteen bits.
        const int advance = int(slot->advance.x >> 6);
        if (code > 0xffff || bitmap.width > 0x7fff || bitmap.rows > 0x7fff
            || std::abs(slot->bitmap_left) > 0x3fff || std::abs(slot->bitmap_top) > 0x3fff
            || advance > 0x7fff)
            return {};
        PcfWriter::Glyph glyph;
        glyph.code = code;
        glyph.left = qint16(slot->bitmap_left);
        glyph.right = qint16(slot->bitmap_left + int(bitmap.width));
        glyph.advance = qint16(advance);
        glyph.ascent = qint16(slot->bitmap_top);
        glyph.descent = qint16(int(bitmap.rows) - slot->bitmap_top);
        const int bytes = (int(bitmap.width) + 7) / 8;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            glyph.rows.append(reinterpret_cast<const char *>(bitmap.buffer + row * bitmap.pitch),
                              bytes);
        glyphs << glyph;
    }
    if (glyphs.isEmpty())
        return {};
    const QByteArray family = face->family_name;
    const int pointSize = ascent * 720 / 96;
    const QList<PcfWriter::Property> properties = {
        {"FONT",
         "-" + family + "-medium-r-normal--" + QByteArray::number(ascent) + "-"
             + QByteArray::number(pointSize) + "-96-96-p-0-iso10646-1"},
        {"FAMILY_NAME", family},
        {"WEIGHT_NAME", QByteArray(face->style_name)},
        {"SLANT", "R"},
        {"PIXEL_SIZE", {}, ascent},
        {"POINT_SIZE", {}, pointSize},
        {"RESOLUTION_X", {}, 96},
        {"RESOLUTION_Y", {}, 96},
        {"FONT_ASCENT", {}, ascent},
        {"FONT_DESCENT", {}, descent},
        {"CHARSET_REGISTRY", "ISO10646"},
        {"CHARSET_ENCODING", "1"},
    };
    return PcfWriter::face(properties, glyphs, ascent, descent);
}

// The strikes converted from the font's bytes; empty when it is not a face of several strikes.
QList<QByteArray> convertStrikes(const QByteArray &data)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return {};
    const std::unique_ptr<FT_LibraryRec_, FreeTypeLibraryCloser> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte *>(data.constData()),
                           FT_Long(data.size()), 0, &rawFace)
        != 0)
        return {};
    const std::unique_ptr<FT_FaceRec_, FreeTypeFaceCloser> face(rawFace);
    if (FT_IS_SCALABLE(face.get()) || face->num_fixed_sizes < 2)
        return {};
    QList<QByteArray> strikes;
    for (int strike = 0; strike < face->num_fixed_sizes; ++strike) {
        QByteArray converted = strikeAsPcf(face.get(), strike);
        if (converted.isEmpty())
            return {};
        strikes << converted;
    }
    return strikes;
}

// The first line of a cache file: what the faces were made from (the font's path, size and time
// of change) and by. A new way of
// converting changes the first word; a new FreeType, which renders the strikes, its version.
QByteArray cacheHeader(const QFileInfo &font)
{
    FT_Library library = nullptr;
    FT_Int major = 0;
    FT_Int minor = 0;
    FT_Int patch = 0;
    if (FT_Init_FreeType(&library) == 0) {
        FT_Library_Version(library, &major, &minor, &patch);
        FT_Done_FreeType(library);
    }
    return "group305-strikes-2 freetype-" + QByteArray::number(major) + '.'
        + QByteArray::number(minor) + '.' + QByteArray::number(patch) + " size-"
        + QByteArray::number(font.size()) + " changed-"
        + QByteArray::number(font.lastModified().toMSecsSinceEpoch()) + " from-"
        + QFile::encodeName(font.absoluteFilePath()).toPercentEncoding() + '\n';
}

// The cache's faces: after the header, a line with the number of faces, then each face as a
// line with its length in bytes followed by the bytes. Empty unless all of it is there and
// every face looks like a PCF face.
QList<QByteArray> readCache(const QByteArray &cache, const QByteArray &header)
{
    if (!cache.startsWith(header))
        return {};
    qsizetype at = header.size();
    auto readNumber = [&cache, &at](qsizetype &number) {
        const qsizetype end = cache.indexOf('\n', at);
        if (end < 0 || end - at > 12)
            return false;
        bool ok = false;
        number = cache.mid(at, end - at).toLongLong(&ok);
        at = end + 1;
        return ok && number >= 0;
    };
    qsizetype count = 0;
    if (!readNumber(count) || count < 2 || count > 64)
        return {};
    QList<QByteArray> strikes;
    for (qsizetype i = 0; i < count; ++i) {
        qsizetype length = 0;
        if (!readNumber(length) || length > cache.size() - at)
            return {};
        QByteArray face = cache.mid(at, length);
        if (!face.startsWith(QByteArrayView("\x01"
                                            "fcp",
                                            4)))
            return {};
        strikes << face;
        at += length;
    }
    return at == cache.size() ? strikes : QList<QByteArray>();
}

void writeCache(const QString &path, const QByteArray &header, const QList<QByteArray> &strikes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(header);
    file.write(QByteArray::number(strikes.size()) + '\n');
    for (const QByteArray &face : strikes) {
        file.write(QByteArray::number(face.size()) + '\n');
        file.write(face);
    }
    file.commit();
}

} // namespace

QList<QByteArray> bitmapStrikes(const QString &fontPath, const QString &cacheFolder)
{
    const QFileInfo font(fontPath);
    QFile source(fontPath);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = cacheHeader(font);
    const QString cachePath = cacheFolder.isEmpty()
        ? QString()
        : QDir(cacheFolder).filePath(font.completeBaseName() + QStringLiteral(".strikes"));
    if (!cachePath.isEmpty()) {
        QFile cache(cachePath);
        if (cache.open(QIODevice::ReadOnly)) {
            QList<QByteArray> kept = readCache(cache.readAll(), header);
            if (!kept.isEmpty())
                return kept;
        }
    }
    QList<QByteArray> strikes = convertStrikes(source.readAll());
    if (!strikes.isEmpty() && !cachePath.isEmpty())
        writeCache(cachePath, header, strikes);
    return strikes;
}

QString fontCacheFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("group305/fonts"));
}

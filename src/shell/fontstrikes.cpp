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

// One strike of a bitmap face as a face of its own (BDF), sized by its character height: Qt
// registers only the first strike of a face, so every other size would be drawn from it.
QByteArray strikeAsBdf(FT_Face face, int strike)
{
    if (FT_Select_Size(face, strike) != 0)
        return {};
    const int ascent = int(face->size->metrics.ascender >> 6);
    const int descent = int(-(face->size->metrics.descender >> 6));
    QByteArray glyphs;
    int count = 0;
    int maxWidth = 0;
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
        const int width = int(bitmap.width);
        const int rows = int(bitmap.rows);
        const int advance = int(slot->advance.x >> 6);
        maxWidth = std::max(maxWidth, std::max(width, advance));
        glyphs += "STARTCHAR U+" + QByteArray::number(qulonglong(code), 16) + "\nENCODING "
            + QByteArray::number(qulonglong(code)) + "\nSWIDTH "
            + QByteArray::number(advance * 72000 / (96 * std::max(1, ascent + descent)))
            + " 0\nDWIDTH " + QByteArray::number(advance) + " 0\nBBX " + QByteArray::number(width)
            + ' ' + QByteArray::number(rows) + ' ' + QByteArray::number(slot->bitmap_left) + ' '
            + QByteArray::number(slot->bitmap_top - rows) + "\nBITMAP\n";
        const int bytes = (width + 7) / 8;
        for (int row = 0; row < rows; ++row) {
            const unsigned char *line = bitmap.buffer + row * bitmap.pitch;
            glyphs
                += QByteArray(reinterpret_cast<const char *>(line), bytes).toHex().toUpper() + '\n';
        }
        glyphs += "ENDCHAR\n";
        ++count;
    }
    if (count == 0)
        return {};
    const QByteArray family = face->family_name;
    const QByteArray size = QByteArray::number(ascent);
    QByteArray bdf = "STARTFONT 2.1\nFONT -" + family + "-medium-r-normal--" + size + "-"
        + QByteArray::number(ascent * 720 / 96) + "-96-96-p-0-iso10646-1\nSIZE " + size
        + " 96 96\nFONTBOUNDINGBOX " + QByteArray::number(maxWidth) + ' '
        + QByteArray::number(ascent + descent) + " 0 " + QByteArray::number(-descent)
        + "\nSTARTPROPERTIES 11\nFAMILY_NAME \"" + family + "\"\nWEIGHT_NAME \""
        + QByteArray(face->style_name) + "\"\nSLANT \"R\"\nPIXEL_SIZE " + size + "\nPOINT_SIZE "
        + QByteArray::number(ascent * 720 / 96) + "\nRESOLUTION_X 96\nRESOLUTION_Y 96\nFONT_ASCENT "
        + QByteArray::number(ascent) + "\nFONT_DESCENT " + QByteArray::number(descent)
        + "\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS "
        + QByteArray::number(count) + '\n';
    return bdf + glyphs + "ENDFONT\n";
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
        QByteArray bdf = strikeAsBdf(face.get(), strike);
        if (bdf.isEmpty())
            return {};
        strikes << bdf;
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
    return "group305-strikes-1 freetype-" + QByteArray::number(major) + '.'
        + QByteArray::number(minor) + '.' + QByteArray::number(patch) + " size-"
        + QByteArray::number(font.size()) + " changed-"
        + QByteArray::number(font.lastModified().toMSecsSinceEpoch()) + " from-"
        + QFile::encodeName(font.absoluteFilePath()).toPercentEncoding() + '\n';
}

// The cache's faces: after the header, a line with the number of faces, then each face as a
// line with its length in bytes followed by the bytes. Empty unless all of it is there and
// every face looks like a BDF face.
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
        if (!face.startsWith("STARTFONT ") || !face.endsWith("ENDFONT\n"))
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

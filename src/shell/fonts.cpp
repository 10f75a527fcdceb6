// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fonts.h"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QList>
#include <QtGlobal>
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

// Loads a face; a bitmap face with several strikes becomes one face per strike. False when the
// face could not be read as such (it is then loaded as it is).
bool addStrikesSeparately(const QString &path)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return false;
    const std::unique_ptr<FT_LibraryRec_, FreeTypeLibraryCloser> library(rawLibrary);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    FT_Face rawFace = nullptr;
    if (FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte *>(data.constData()),
                           FT_Long(data.size()), 0, &rawFace)
        != 0)
        return false;
    const std::unique_ptr<FT_FaceRec_, FreeTypeFaceCloser> face(rawFace);
    if (FT_IS_SCALABLE(face.get()) || face->num_fixed_sizes < 2)
        return false;
    QList<QByteArray> strikes;
    for (int strike = 0; strike < face->num_fixed_sizes; ++strike) {
        QByteArray bdf = strikeAsBdf(face.get(), strike);
        if (bdf.isEmpty())
            return false;
        strikes << bdf;
    }
    for (const QByteArray &bdf : std::as_const(strikes))
        if (QFontDatabase::addApplicationFontFromData(bdf) < 0)
            return false;
    return true;
}

} // namespace

void prepareDisplayEnvironment()
{
    // Layouts are in layout pixels at 96 dpi. Qt's own scaling follows the desktop's factor (its
    // font resolution over 96, Xft.dpi on X11), rounded to a whole number so that pictures and
    // bitmap text scale by whole device pixels; at 96 dpi nothing is scaled. Fonts given in
    // points keep the 96 dpi of the layouts whatever the rounding left over.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    if (qEnvironmentVariableIsEmpty("QT_DPI_ADJUSTMENT_POLICY"))
        qputenv("QT_DPI_ADJUSTMENT_POLICY", "DontAdjustDpi");
    // Without it Qt fakes no bold for the 64-px headings.
    qputenv("QT_NO_SYNTHESIZED_BOLD_LIMIT", "1");
    // Window shapes, click-through and moves by the window manager are X11 features here; in a
    // Wayland session with XWayland the program goes through X11 unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void installFontSubstitutes()
{
    struct Substitute
    {
        const char *family;
        const char *installed;
    };
    static constexpr Substitute substitutes[] = {
        {"Impact", "Open Sans Condensed"},
        {"Monotype Corsiva", "Z003"},
        {"Old English Text MT", "Blankenburg_UNZ1A"},
        {"Comic Sans MS", "Steve"},
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"Georgia", "PT Serif"},
        {"Tahoma", "DejaVu Sans Condensed"},
        {"Agra", "TriodPostnaja"},
    };
    for (const Substitute &substitute : substitutes)
        QFont::insertSubstitution(QString::fromLatin1(substitute.family),
                                  QString::fromLatin1(substitute.installed));

    // fontconfig does not list Wine's fonts, so MS Sans Serif is loaded by hand, each of its
    // strikes as a face of its own so that every size is drawn from its own strike.
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        const QString msSansSerif = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
        if (!addStrikesSeparately(msSansSerif))
            QFontDatabase::addApplicationFont(msSansSerif);
    }
}

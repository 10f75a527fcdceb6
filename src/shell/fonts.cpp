// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fonts.h"

#include "shell/fontstrikes.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>
#include <QtGlobal>
#include <qpa/qplatformfontdatabase.h>

namespace {

// Loads a face; a bitmap face with several strikes becomes one face per strike. False when the
// face could not be read as such (it is then loaded as it is).
bool addStrikesSeparately(const QString &path)
{
    const QList<QByteArray> strikes = bitmapStrikes(path, fontCacheFolder());
    if (strikes.isEmpty())
        return false;
    for (const QByteArray &face : strikes)
        if (QFontDatabase::addApplicationFontFromData(face) < 0)
            return false;
    return true;
}

// The installed family names, folded, without the foundry Qt adds where two foundries share one.
QSet<QString> installedFamilies()
{
    QSet<QString> names;
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families) {
        const qsizetype foundry = family.indexOf(QLatin1String(" ["));
        names.insert((foundry < 0 ? family : family.left(foundry)).toCaseFolded());
    }
    return names;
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
    // fontconfig does not list Wine's fonts, so MS Sans Serif is loaded by hand, each of its
    // strikes as a face of its own so that every size is drawn from its own strike.
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        const QString msSansSerif = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
        if (!addStrikesSeparately(msSansSerif))
            QFontDatabase::addApplicationFont(msSansSerif);
    }

    // Qt tries a substitute only after asking fontconfig for the whole fallback list of the
    // missing family, and with a substitute it asks again for every font it loads: a sort of every
    // installed font, a millisecond or more for each family, style and script. Instead the
    // stand-in takes the missing family's name as a second name of its own, so the family is
    // found at once and the same font is drawn. An installed family keeps its own fonts; where
    // the stand-in is not installed, the substitute stays, for what fontconfig makes of it.
    const QSet<QString> installed = installedFamilies();
    for (const Substitute &substitute : substitutes) {
        const QString family = QString::fromLatin1(substitute.family);
        const QString standIn = QString::fromLatin1(substitute.installed);
        if (installed.contains(family.toCaseFolded()))
            continue;
        if (installed.contains(standIn.toCaseFolded())) {
            QPlatformFontDatabase::registerAliasToFontFamily(standIn, family);
            continue;
        }
        QFont::insertSubstitution(family, standIn);
    }
}

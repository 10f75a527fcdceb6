// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QtGlobal>

void prepareDisplayEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "96");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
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

    // fontconfig does not list Wine's fonts, so MS Sans Serif is loaded by hand.
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"));
    }
}

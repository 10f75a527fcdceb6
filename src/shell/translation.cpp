// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Gives Qt's own texts in Russian whatever the system locale, trying qtbase_ru_RU before
// qtbase_ru; false if neither loads.
bool installToolkitTranslation(QCoreApplication &application)
{
    // Qt keeps only the pointer on installing, so the application owns the translator beyond this
    // call.
    auto *translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

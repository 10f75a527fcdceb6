// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windowset.h"
#include "data/sqlitepreopen.h"
#include "shell/appicon.h"
#include "shell/apptitle.h"
#include "shell/fontconfigstart.h"
#include "shell/fonts.h"
#include "shell/startupguard.h"
#include "shell/translation.h"
#include "ui/formbase.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    prepareDisplayEnvironment();
    FontconfigStart fontconfig;
    // The lists' connections are opened meanwhile too; what start-up leaves untaken is closed.
    SqlitePreopen listConnections;
    // The program reads no command line, and Qt must not either (-reverse, -qwindowtitle, -style
    // …): it gets the program's name alone.
    static char fallbackName[] = "group305";
    int qtArgumentCount = 1;
    char *qtArguments[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    QApplication application(qtArgumentCount, qtArguments);
    WindowSet windows;
    const bool started = runStartup([&application, &windows, &fontconfig] {
        QApplication::setApplicationName(
            applicationTitleFromPath(QCoreApplication::applicationFilePath()));
        // The taskbar takes the icon from the windows, and the desktop name ties them to the menu
        // entry group305.desktop, whose icon comes from the icon theme.
        QGuiApplication::setDesktopFileName(u"group305"_s);
        QApplication::setWindowIcon(applicationIcon());
        QApplication::setQuitOnLastWindowClosed(false);
        fontconfig.wait();
        installFontSubstitutes();
        installToolkitTranslation(application);
        windows.create();
        windows.mainWindow()->Show();
    });
    if (!started)
        return 1;
    const int code = QApplication::exec();
    windows.postPendingEdits();
    return code;
}

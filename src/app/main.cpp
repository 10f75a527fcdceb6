// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windowset.h"
#include "shell/appicon.h"
#include "shell/apptitle.h"
#include "shell/failure.h"
#include "shell/fonts.h"
#include "shell/messageboxes.h"
#include "shell/translation.h"
#include "ui/formbase.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    prepareDisplayEnvironment();
    QApplication application(argc, argv);
    QApplication::setApplicationName(
        applicationTitleFromPath(QCoreApplication::applicationFilePath()));
    // The taskbar takes the icon from the windows, and the desktop name ties them to the menu
    // entry group305.desktop, whose icon comes from the icon theme.
    QGuiApplication::setDesktopFileName(u"group305"_s);
    QApplication::setWindowIcon(applicationIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutes();
    installToolkitTranslation(application);

    WindowSet windows;
    try {
        windows.create();
    } catch (const Failure &failure) {
        const CodeLocation where = locateCode(failure.address());
        MessageBoxes::showLastChance(failure.kind(), where.module, where.offset, failure.message());
        return 1;
    }
    windows.mainWindow()->Show();
    const int code = QApplication::exec();
    windows.postPendingEdits();
    return code;
}

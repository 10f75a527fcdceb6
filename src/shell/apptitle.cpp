// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/apptitle.h"

#include <QCoreApplication>

// Cuts the title out of a path, taking either kind of slash as separator:
// "/opt/My.App/GROUP305.bin" gives "Group305".
QString applicationTitleFromPath(const QString &executablePath)
{
    QString name = executablePath;
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    // The folder is already gone, so a full stop in its name cannot cut the title.
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString applicationTitle()
{
    return QCoreApplication::applicationName();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/appicon.h"

using namespace Qt::StringLiterals;

// Gathers five embedded PNG sizes in one QIcon, so Qt can pick a fitting one.
QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addFile(u":/icons/group305-%1.png"_s.arg(size), QSize(size, size));
    return icon;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The application title as the program forms it from its executable's path: folder dropped,
// everything from the first full stop dropped, every letter after the first in lower case.
QString applicationTitleFromPath(const QString &executablePath);

// The title of this run (QCoreApplication::applicationName, which start-up sets from the rule).
QString applicationTitle();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether a query typed by the user may call this function (any letter case): the functions the
// Access dialect registers and the engine's own that compute from their arguments alone or read
// the clock, so that nothing outside the file is read and nothing is changed.
bool isAllowedInQueries(const QString &function);

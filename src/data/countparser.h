// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <optional>

// Reads a whole number as the query window's "Количество полей" takes it: leading blanks
// skipped, an optional "+" or "-", then decimal digits, or hexadecimal digits after "$", "x",
// "X", "0x" or "0X"; the value must fit a signed 32-bit integer. Anything else, trailing blanks
// and the empty text included, gives no value.
std::optional<int> parseWholeNumber(QStringView text);

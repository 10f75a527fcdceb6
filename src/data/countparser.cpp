// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/countparser.h"

#include <cstdint>
#include <limits>

namespace {

// Turns text into a signed 32-bit number: one index moves past blanks, sign and base prefix, then
// each remaining character goes through digitValue, whose -1 for a character outside the base ends
// the parse with no value.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v < base ? v : -1;
}

} // namespace

std::optional<int> parseWholeNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }

    // Nothing is left after the sign or prefix, as in "-" or "0x", so there is no number.
    if (i == n)
        return std::nullopt;

    // The magnitude may reach 2^31 for the most negative value; anything past that has failed.
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<int>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        // Checked after each digit, so the sum enters a step at 2^31 or less and cannot overflow
        // 64 bits.
        if (magnitude > limit)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // 2147483648 passes the loop but fits only when negated: "-2147483648" is returned,
    // "2147483648" is refused.
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

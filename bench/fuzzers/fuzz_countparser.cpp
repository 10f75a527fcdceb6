// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to the count parser and holds every answer against the rules it reads by,
// checked here independently of its own code: the accepted forms, the value of each, the signed
// 32-bit range, and that leading blanks change nothing.
#include "data/countparser.h"

#include <QRegularExpression>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Names the broken promise before ending the run, so the finding says what went wrong.
void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define check(condition) ((condition) ? void() : fail(#condition, __LINE__))

// The magnitude of a digit string in base 10 or 16, saturated just past the 32-bit range.
std::int64_t magnitudeOf(QStringView digits, int base)
{
    constexpr std::int64_t past = std::int64_t(std::numeric_limits<int>::max()) + 2;
    std::int64_t value = 0;
    for (QChar c : digits) {
        const int d = QStringView(u"0123456789abcdef").indexOf(c.toLower());
        value = value * base + d;
        if (value > past)
            return past;
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<int> parsed = parseWholeNumber(text);

    static const QRegularExpression decimal(QStringLiteral("\\A *([+-]?)([0-9]+)\\z"));
    static const QRegularExpression hexadecimal(
        QStringLiteral("\\A *([+-]?)(?:\\$|x|X|0x|0X)([0-9a-fA-F]+)\\z"));

    const QRegularExpressionMatch asDecimal = decimal.match(text);
    const QRegularExpressionMatch asHex = hexadecimal.match(text);
    if (!asDecimal.hasMatch() && !asHex.hasMatch()) {
        check(!parsed.has_value());
    } else {
        const QRegularExpressionMatch &m = asDecimal.hasMatch() ? asDecimal : asHex;
        const std::int64_t magnitude
            = magnitudeOf(m.capturedView(2), asDecimal.hasMatch() ? 10 : 16);
        const std::int64_t value = m.capturedView(1) == u"-" ? -magnitude : magnitude;
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            check(!parsed.has_value());
        else
            check(parsed.has_value() && *parsed == value);
    }

    // Blanks in front are skipped, whatever follows them.
    check(parseWholeNumber(QStringLiteral("  ") + text) == parsed);
    // A value read always reads back from its own decimal form.
    if (parsed)
        check(parseWholeNumber(QString::number(*parsed)) == parsed);
    return 0;
}

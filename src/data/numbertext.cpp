// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/numbertext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Turns numbers into the text a grid cell shows. displayValue() chooses by the variant's type and
// sends floating-point values to numberText(), which rounds once, then places the comma or picks
// the E form from the digits and exponent that rounding left.
constexpr int significantDigits = 15;

} // namespace

QString numberText(double value)
{
    if (std::isnan(value))
        return u"NAN"_s;
    if (std::isinf(value))
        return value < 0 ? u"-INF"_s : u"INF"_s;
    // Negative zero compares equal as well, so it shows without a minus.
    if (value == 0)
        return u"0"_s;
    // Rounded once to 15 significant digits; the form is chosen from the rounded number, so
    // 999999999999999,9 becomes 1E15 as it does there.
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, significantDigits - 1)
                         .ptr;
    const std::string_view text(buffer, size_t(end - buffer));
    const bool negative = text.front() == '-';
    const size_t e = text.find('e');
    QString digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.')
            digits += QLatin1Char(c);
    }
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString shown = negative ? u"-"_s : QString();
    if (exponent >= significantDigits || exponent < -5) {
        shown += digits.front();
        if (digits.size() > 1)
            shown += u',' + digits.mid(1);
        return shown + u'E' + QString::number(exponent);
    }
    // 0.00012 has the digits "12" and exponent -4, so three zeros follow the comma: "0,00012".
    if (exponent < 0)
        return shown + u"0,"_s + QString(-exponent - 1, u'0') + digits;
    // For 1500 the digits are "15" and the exponent 3: four whole places, so two zeros are put
    // back. 12.5 has two whole places and becomes "12,5".
    const qsizetype whole = exponent + 1;
    if (digits.size() <= whole)
        return shown + digits + QString(whole - digits.size(), u'0');
    return shown + digits.left(whole) + u',' + digits.mid(whole);
}

QVariant displayValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    default:
        return value;
    }
}

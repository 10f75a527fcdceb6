// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Currency amounts with more digits than a REAL keeps. Access stores a Currency amount as a
// 64-bit count of ten-thousandths; the file keeps in the column the double nearest to it (what
// every tool reads, right to about 0,0001) and, only where that double is not the amount
// itself, the exact count in a table of its own:
//
//   group305_exact_currency (table_name, column_name, row_id, ten_thousandths)
//
// keyed by the table, the column and the row's rowid. group305-import writes it and the
// triggers that drop a count once its amount or its row is written again; the Access dialect
// reads each amount through access_cur, which takes the count only while it still rounds to the
// double in the column. Header-only, so the import needs no more than this.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <charconv>
#include <cstdint>
#include <optional>

namespace ExactCurrency {

constexpr char table[] = "group305_exact_currency";

// The amount written out in full: "-922337203685.4775", "0.2", "12" (no trailing zeros).
inline QByteArray digits(std::int64_t count)
{
    const bool negative = count < 0;
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(count) : std::uint64_t(count);
    QByteArray text = (negative ? "-" : "") + QByteArray::number(quint64(magnitude / 10000));
    QByteArray fraction = QByteArray::number(quint64(magnitude % 10000)).rightJustified(4, '0');
    while (fraction.endsWith('0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += '.' + fraction;
    return text;
}

// The double nearest to the amount, as a correctly rounded reading of its digits gives it.
inline double nearestDouble(std::int64_t count)
{
    const QByteArray text = digits(count);
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

// A name by which a table's rowid can be read, one that none of its columns (given case-folded)
// takes for itself; none if all three are taken.
inline std::optional<QString> rowidName(const QStringList &foldedColumns)
{
    for (const char *name : {"rowid", "_rowid_", "oid"}) {
        if (!foldedColumns.contains(QLatin1StringView(name)))
            return QString::fromLatin1(name);
    }
    return std::nullopt;
}

} // namespace ExactCurrency

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the parts of the dialect's functions share: the text order's weights, values and moments
// as the functions see them, and the functions that one part defines and the table names.
// Only src/data/access uses it.

#include "data/access/accessdialectinternal.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <sqlite3.h>

namespace AccessDialect {

// Walks UTF-16 code units as code points.
class CodePoints
{
public:
    CodePoints(const char16_t *text, qsizetype size) : m_text(text), m_size(size) { }
    bool atEnd() const { return m_at >= m_size; }
    char32_t next()
    {
        const char16_t unit = m_text[m_at++];
        if (QChar::isHighSurrogate(unit) && m_at < m_size && QChar::isLowSurrogate(m_text[m_at]))
            return QChar::surrogateToUcs4(unit, m_text[m_at++]);
        return unit;
    }

private:
    const char16_t *m_text;
    qsizetype m_size;
    qsizetype m_at = 0;
};

enum class Level { Letter, Mark, Capital };

// One weight per character for LIKE: the letter, then its mark, so [а-я] holds ё and [a-b]
// holds å, while "е" and "ё" stay different characters.
quint64 sortWeight(char32_t c);

int compareText(const char16_t *a, qsizetype aSize, const char16_t *b, qsizetype bSize,
                Level deepest);

bool isNull(sqlite3_value *value);

// A number as Access writes it under Russian regional settings: up to 15 significant digits,
// a decimal comma.
QString numberText(double value);

QString valueText(sqlite3_value *value);

void resultText(sqlite3_context *context, const QString &text);

void resultNumber(sqlite3_context *context, double value);

void fail(sqlite3_context *context, const QString &message);

void failNull(sqlite3_context *context, const char *function);

void failType(sqlite3_context *context, const char *function);

// A number from a value: numbers as they are, texts when the whole text (blanks aside) is a
// number, with a decimal point or comma.
std::optional<double> valueNumber(sqlite3_value *value);

// Currency: a 64-bit count of ten-thousandths, exact in sums, differences and products with
// whole numbers.
bool isCurrency(sqlite3_value *value);

// The count of ten-thousandths of a Currency value or of a whole number; none for anything else
// or for an amount beyond Currency's range.
std::optional<qint64> tenThousandths(sqlite3_value *value);

// A count as the value of an expression: the amount, marked Currency. An amount whose double
// lacks more than its mark can carry (fractions of amounts past some 35 trillion) is refused.
void resultCurrency(sqlite3_context *context, qint64 count);

// The count of ten-thousandths nearest to a double; none past Currency's range.
std::optional<qint64> nearestCount(double amount);

// A count written as Access writes Currency: "922337203685,4775", "0,2", "12".
QString currencyText(qint64 count);

// Access rounds half to even (Round(2.5) = 2, CInt(3.5) = 4).
double roundHalfEven(double value);

std::optional<Moment> serialMoment(double serial);

// The Access serial of a moment: days from 1899-12-30, the time of day as the fraction.
double serialOf(const Moment &moment);

std::optional<Moment> textMoment(QString text);

std::optional<Moment> valueMoment(sqlite3_value *value);

Moment now();

qint64 absoluteSeconds(const Moment &moment);

Moment fromAbsoluteSeconds(qint64 seconds);

// A moment moved by seconds, if it stays within Access's years 100 to 9999.
std::optional<Moment> fromSerialSeconds(qint64 seconds);

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv);

void formatFunction(sqlite3_context *context, int argc, sqlite3_value **argv);

const QStringList &monthNominatives();

const QStringList &dayNames();

} // namespace AccessDialect

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the Access dialect's parts share: the registered functions and collation, and the
// translation that names them. Only src/data uses it.

#include "base/result.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

struct sqlite3_context;
struct sqlite3_value;

namespace AccessDialect {

// Registered on every connection and named only in the statements that the query window runs,
// never in a table's declaration or an index, so the file stays plain SQLite for other tools
// and no index can ever depend on how this program orders texts.
constexpr char textCollation[] = "ACCESS_TEXT";
// The same comparison with letter case as the last tie-break, for ORDER BY alone: texts that
// differ only in case stay equal for =, GROUP BY and DISTINCT, as in Access.
constexpr char orderCollation[] = "ACCESS_ORDER";

// A date and the seconds since its midnight, as the date functions and #date# literals see it.
// The subtypes that mark a value as Currency while an expression is computed: the value itself
// is the amount (a whole number or the double nearest to it), and the functions that see the
// mark compute on it as a count of ten-thousandths. A double near a trillion no longer holds
// every ten-thousandth, so the subtype carries what it lacks: the count is the double times
// 10000, rounded, plus the subtype less currencySubtype. Where the mark is lost (a column of a
// subquery), the double still gives the amount to about 0,0001.
constexpr unsigned currencySubtype = 0xC0;
constexpr unsigned lowestCurrencySubtype = 0x80;
constexpr unsigned highestCurrencySubtype = 0xFF;
// The mark of a #date# literal: a date, not a text, for + * and /.
constexpr unsigned dateSubtype = 'D';
// The mark of a number written out in a comparison with Currency, passed on as its digits.
constexpr unsigned numberSubtype = 'N';

struct Moment
{
    QDate date;
    int seconds = 0;
};

QString momentText(const Moment &moment);
std::optional<int> timeOfDay(const QString &text);

int collateText(void *, int aBytes, const void *a, int bBytes, const void *b);
int collateOrder(void *, int aBytes, const void *a, int bBytes, const void *b);

// A function by the name users type (or the translation calls). An aggregate has no function
// but a step, called per row, and a final, called once per group.
struct FunctionEntry
{
    const char *name;
    int arguments;
    void (*function)(sqlite3_context *, int, sqlite3_value **);
    bool deterministic;
    void (*step)(sqlite3_context *, int, sqlite3_value **) = nullptr;
    void (*final)(sqlite3_context *) = nullptr;
};

// Every function installAccessDialect registers, in registration order.
std::span<const FunctionEntry> functionEntries();

// The translation for a PostgreSQL server, the passes of the file's own with the server's forms.
Result<QString> translateForPostgres(const QString &sql, const QSet<QString> &currencyColumns);

// Access's functions on the server. A call by the name typed, with its arguments rendered:
// none, with error set, for a name the dialect does not know or a wrong count of arguments.
std::optional<QString> postgresCall(const QString &name, const QStringList &arguments,
                                    bool currency, QString *error);
// Aggregates, whose arguments are no group's shown values.
bool isPostgresAggregate(const QString &upperName);
// Functions that answer true or false, shown as -1 and 0.
bool isPostgresTruthCall(const QString &upperName);

// Whether a Format format is one for texts: with the placeholders @ (a character or a space) and
// & (a character or nothing), or made only of < (small letters), > (capitals) and ! (fill from the
// left).
bool isTextFormat(const QString &format);

} // namespace AccessDialect

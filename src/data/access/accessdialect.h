// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QHash>
#include <QSet>
#include <QString>

struct sqlite3;

// The group types Access SQL into the query window. These make the SQLite engine answer such SQL
// as Access would.

// Registers on a new connection the functions and the text comparison that Access SQL relies
// on: the collation ACCESS_TEXT (letters first, letter case ignored for every alphabet, then
// marks: Ё is Е with a mark, Å is A with one), ACCESS_ORDER (the same, then small letters before
// capitals, for ORDER BY), LIKE with the Jet provider's wildcards (% _ [a-z] [^a]) compared the
// same way, and UCase, LCase, Len, Left, Right, Mid, InStr, Nz, Val, CStr, Str, CInt, CLng, CDbl,
// Round, Int, Fix, Sgn, Sqr, Chr, Asc, Space, Format, Year, Month, Day, Hour, Minute, Second,
// Weekday, DateSerial, DateAdd, DateDiff, DatePart, Now(), Date(), Time() (local clock), Log
// (natural), Exp, Abs, Sin, Cos, Tan, Atn, Hex, Oct, Replace (letter case ignored unless asked),
// CSng, CBool, CCur, CDate, DateValue, TimeSerial, IsNumeric, IsDate, Choose, Switch, InStrRev,
// StrComp, MonthName, WeekdayName (Russian names), Rnd, String, the first day of the week in
// Weekday and DatePart, the aggregates First, Last, StDev, StDevP, Var, VarP, and the helpers
// the translation below calls. Nothing is written into the file: the collation is named
// only in translated statements.
Status installAccessDialect(sqlite3 *connection);

// Rewrites the Access forms SQLite reads differently (outside string literals and bracketed
// names), so the statement keeps the meaning its author typed: "…" texts, #dates#, True/False
// and Yes/No/On/Off (-1, 0), -- and /* as the operators they are (Access SQL has no comments),
// Between with its bounds in either order, a Null in an In list matching nothing, Xor, #date#
// literals that stay dates in + * and /, DSum, DCount, DLookup and their kin over one table (their
// texts read as Access SQL), & (NULL counts as empty), + on texts and dates, - between dates, / as
// decimal division, Mod, \ and ^ with Access's ranks, TOP n [PERCENT] with its ties, DISTINCTROW on
// one table, a table named by digits (FROM 305), text comparison in WHERE, ON, HAVING, GROUP BY,
// ORDER BY, DISTINCT, Min and Max, comparisons shown as values (-1, 0) and Expr1000 names for
// unnamed expressions. What it cannot translate faithfully is refused with a Russian message.
//
// What the translation knows of the file's Currency columns.
struct CurrencyColumns
{
    CurrencyColumns() = default;
    CurrencyColumns(QSet<QString> columnNames) : names(std::move(columnNames)) { }

    // The names of the columns declared CURRENCY, case-folded. A name that some other table uses
    // for a column of another type is left out, since a query could mean either.
    QSet<QString> names;

    // A table with exact counts of ten-thousandths kept beside amounts its doubles cannot hold
    // (see data/access/exactcurrency.h).
    struct ExactTable
    {
        QString name; // as the file spells it
        QString rowid; // a name its rowid is read by
        QHash<QString, QString> columns; // case-folded name → as the file spells it
    };
    QHash<QString, ExactTable> exact; // by the table's case-folded name
};

// Currency columns are computed on as Access does: as counts of ten-thousandths, so sums,
// differences, products with whole numbers and comparisons are exact; where the file keeps an
// exact count beside an amount, the count is read with it.
Result<QString> translateAccessSql(const QString &sql, const CurrencyColumns &currency = {});

// The file's Currency columns and the tables whose exact counts are kept.
Result<CurrencyColumns> currencyColumns(sqlite3 *connection);

// The same Access SQL for a PostgreSQL server: the statement rewritten into PostgreSQL's SQL with
// the meaning Access gives it, calling only functions the dialect knows (those of
// postgresDialectSetup() and the server's own that mean the same). What it cannot translate
// faithfully is refused with a Russian message.
Result<QString> translateAccessSqlForPostgres(const QString &sql,
                                              const QSet<QString> &currencyColumns = {});

// The statements that make a database on a server ready for translated SQL (the collations and
// the dialect's functions, in a schema of their own), run by the import as the database's owner.
// Running them again changes nothing.
QStringList postgresDialectSetup();

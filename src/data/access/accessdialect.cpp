// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessdialect.h"

#include "data/access/accessdialectinternal.h"
#include "data/access/exactcurrency.h"

#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using AccessDialect::collateOrder;
using AccessDialect::collateText;
using AccessDialect::FunctionEntry;
using AccessDialect::orderCollation;
using AccessDialect::textCollation;

// Prepares a SQLite connection for Access SQL and reads from its file what the translation must
// know about Currency columns. installAccessDialect registers two collations and a table of
// functions, stopping at the first failure with the earlier ones left registered. currencyColumns
// queries the schema in three steps: the names that are CURRENCY wherever they occur, the tables
// with exact counts, and a rowid name for each of those. Both return failures as an error value,
// mostly with SQLite's own message.
Status installAccessDialect(sqlite3 *db)
{
    if (!db)
        return makeError(u"Нет соединения с базой данных"_s);
    // SQLITE_UTF16 means the machine's own byte order, and the callbacks get lengths in bytes, not
    // in characters.
    if (sqlite3_create_collation_v2(db, textCollation, SQLITE_UTF16, nullptr, collateText, nullptr)
            != SQLITE_OK
        || sqlite3_create_collation_v2(db, orderCollation, SQLITE_UTF16, nullptr, collateOrder,
                                       nullptr)
            != SQLITE_OK) {
        return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    for (const FunctionEntry &entry : AccessDialect::functionEntries()) {
        // Every function may read the Currency mark of its arguments.
        const int flags
            = SQLITE_UTF8 | SQLITE_SUBTYPE | (entry.deterministic ? SQLITE_DETERMINISTIC : 0);
        // SQLite tells the kinds apart by the pointers: a plain function has only function set, an
        // aggregate only step and final. Any other mix is refused.
        if (sqlite3_create_function_v2(db, entry.name, entry.arguments, flags, nullptr,
                                       entry.function, entry.step, entry.final, nullptr)
            != SQLITE_OK) {
            return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
        }
    }
    return Status::success();
}

namespace {

// Closes the statement on every way out, early error returns included.
struct Finalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// SQLite's pointer lasts only until the next step or the statement's end, so the text is copied at
// once. A NULL column gives a null QString.
QString columnText(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(
        reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
}

} // namespace

Result<CurrencyColumns> currencyColumns(sqlite3 *db)
{
    if (!db)
        return makeError(u"Нет соединения с базой данных"_s);
    static const char sql[] = "SELECT p.name, upper(p.type) = 'CURRENCY' FROM sqlite_schema AS s, "
                              "pragma_table_info(s.name) AS p WHERE s.type IN ('table', 'view')";
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
    Statement statement(raw);
    QSet<QString> currency;
    QSet<QString> other;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        (sqlite3_column_int(raw, 1) ? currency : other).insert(columnText(raw, 0).toCaseFolded());
    // Any other code means that the rows were cut short, so the partial sets are not used.
    if (rc != SQLITE_DONE)
        return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
    // A name declared CURRENCY in one table and REAL in another is in both sets, and so drops out
    // here.
    CurrencyColumns columns(currency.subtract(other));

    // The exact counts, for the tables and Currency columns that still hold them.
    const QByteArray exact
        = "SELECT DISTINCT e.table_name, e.column_name, upper(p.type) = 'CURRENCY' FROM "
        + QByteArray(ExactCurrency::table)
        + " AS e JOIN sqlite_schema AS s ON s.type = 'table' AND s.name = e.table_name JOIN "
          "pragma_table_info(s.name) AS p ON p.name = e.column_name";
    raw = nullptr;
    if (sqlite3_prepare_v2(db, exact.constData(), int(exact.size()), &raw, nullptr) != SQLITE_OK)
        return columns; // a file without exact counts
    statement.reset(raw);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        // The column exists but is no longer declared CURRENCY, so its counts are passed over.
        if (!sqlite3_column_int(raw, 2))
            continue;
        const QString table = columnText(raw, 0);
        const QString column = columnText(raw, 1);
        CurrencyColumns::ExactTable &entry = columns.exact[table.toCaseFolded()];
        entry.name = table;
        entry.columns.insert(column.toCaseFolded(), column);
    }
    if (rc != SQLITE_DONE)
        return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
    // erase already returns the next entry, so only the path that keeps an entry moves the
    // iterator on.
    for (auto it = columns.exact.begin(); it != columns.exact.end();) {
        raw = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &raw, nullptr)
            != SQLITE_OK) {
            return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
        }
        statement.reset(raw);
        const QByteArray name = it->name.toUtf8();
        sqlite3_bind_text(raw, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        QStringList names;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
            names.append(columnText(raw, 0).toCaseFolded());
        if (rc != SQLITE_DONE)
            return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
        const std::optional<QString> rowid = ExactCurrency::rowidName(names);
        // With no name to read the rowid by, the table leaves exact, but its columns stay in names
        // and still count as Currency.
        if (!rowid) {
            it = columns.exact.erase(it);
            continue;
        }
        it->rowid = *rowid;
        ++it;
    }
    return columns;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessdialect.h"

#include "data/access/accessdialectinternal.h"

#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using AccessDialect::collateOrder;
using AccessDialect::collateText;
using AccessDialect::FunctionEntry;
using AccessDialect::orderCollation;
using AccessDialect::textCollation;

Status installAccessDialect(sqlite3 *db)
{
    if (!db)
        return makeError(u"Нет соединения с базой данных"_s);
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
        if (sqlite3_create_function_v2(db, entry.name, entry.arguments, flags, nullptr,
                                       entry.function, entry.step, entry.final, nullptr)
            != SQLITE_OK) {
            return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
        }
    }
    return Status::success();
}

Result<QSet<QString>> currencyColumns(sqlite3 *db)
{
    if (!db)
        return makeError(u"Нет соединения с базой данных"_s);
    static const char sql[] = "SELECT p.name, upper(p.type) = 'CURRENCY' FROM sqlite_schema AS s, "
                              "pragma_table_info(s.name) AS p WHERE s.type IN ('table', 'view')";
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
    QSet<QString> currency;
    QSet<QString> other;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const QString name
            = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0)))
                  .toCaseFolded();
        (sqlite3_column_int(raw, 1) ? currency : other).insert(name);
    }
    if (rc != SQLITE_DONE)
        return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
    return currency.subtract(other);
}

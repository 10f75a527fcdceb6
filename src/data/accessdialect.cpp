/*
 * Registers on one SQLite connection the two collations and then each function of
 * functionEntries(), stopping at the first failure with SQLite's own message and leaving in place
 * whatever was registered before it.
 */
#include "data/accessdialect.h"

#include "data/accessdialectinternal.h"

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
        // SQLite may reuse the result of a deterministic function for the same arguments, so an
        // entry whose answer can change between calls must not carry this flag.
        const int flags = SQLITE_UTF8 | (entry.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(db, entry.name, entry.arguments, flags, nullptr,
                                       entry.function, entry.step, entry.final, nullptr)
            != SQLITE_OK) {
            return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
        }
    }
    return Status::success();
}

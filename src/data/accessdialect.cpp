#include "data/accessdialect.h"

// First cut: SQLite's own dialect, unchanged, until the Access forms are translated.
Status installAccessDialect(sqlite3 *)
{
    return Status::success();
}

Result<QString> translateAccessSql(const QString &sql)
{
    return sql;
}

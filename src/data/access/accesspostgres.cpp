// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessdialect.h"
#include "data/access/accessdialectinternal.h"

// Gives callers the PostgreSQL form of an Access query by passing the query and the set of
// currency columns on to AccessDialect and returning its result, success or error, unchanged.
Result<QString> translateAccessSqlForPostgres(const QString &sql,
                                              const QSet<QString> &currencyColumns)
{
    return AccessDialect::translateForPostgres(sql, currencyColumns);
}

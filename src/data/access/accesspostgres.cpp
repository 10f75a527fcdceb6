// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessdialect.h"

using namespace Qt::StringLiterals;

// Until the translation for the server is written, typed SQL over a server is refused outright
// rather than run with SQLite's reading of it.
Result<QString> translateAccessSqlForPostgres(const QString &, const QSet<QString> &)
{
    return makeError(u"Запросы на языке Access к базе данных на сервере PostgreSQL пока не "
                     u"выполняются. Запрос не выполнен."_s);
}

QStringList postgresDialectSetup()
{
    return {};
}

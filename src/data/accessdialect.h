#pragma once

#include "base/result.h"

#include <QString>

struct sqlite3;

// The group types Access SQL into the query window. These make the SQLite engine answer such SQL
// as Access would.

// Registers on a new connection the functions and comparisons that Access SQL relies on.
Status installAccessDialect(sqlite3 *connection);

// Rewrites the Access forms SQLite reads differently (outside string literals and bracketed
// names), so the statement keeps the meaning its author typed.
Result<QString> translateAccessSql(const QString &sql);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "accessreader.h"

#include <QHash>
#include <QString>

// The group's SQLite file read into the same tables an Access file gives, so it can be moved to a
// server. Column kinds come from the declared types (those group305-import writes, and the usual
// SQL names other tools use). A Currency amount whose exact count of ten-thousandths the file
// keeps beside its REAL is given as its exact digits (a QString) while that count still rounds to
// the REAL; every other value as SQLite stores it.
struct SqliteSource
{
    AccessDatabase database;
    // Per table with a key that numbers itself: the largest number it has handed out, deleted
    // records included, so the server never hands one out again.
    QHash<QString, qint64> usedKeys;
};

// Whether the file starts like an SQLite database.
bool looksLikeSqliteFile(const QString &path);

// Reads every table of the file in one read transaction; nothing is written to it.
Result<SqliteSource> readSqliteFile(const QString &path, const ReadProgress &progress);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "accessreader.h"

#include <QString>
#include <functional>

struct WriteOptions
{
    bool overwrite = false; // replace an existing destination
};

// Why a write failed, so the command can give each case its own exit code.
enum class WriteFailure {
    None,
    DestinationExists,
    Io,
};

struct WriteOutcome
{
    WriteFailure failure = WriteFailure::None;
    QString message; // Russian, for the user
};

using WriteProgress = std::function<void(const AccessTable &table)>;

// The SQLite declaration of a column ("TEXT(255)", "CURRENCY", …).
QString sqliteColumnType(const AccessColumn &column);

// Writes the tables into a new SQLite file at destination. Everything goes into a temporary file
// beside it inside one transaction, and only a complete file is renamed into place, so a failure
// leaves no file behind. An existing destination is kept unless options.overwrite is set.
WriteOutcome writeSqliteFile(const AccessDatabase &database, const QString &destination,
                             const WriteOptions &options, const WriteProgress &progress);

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
    DestinationRefused, // a symbolic link or something that is not a regular file
    SourceData, // what was read cannot make a sound database (a damaged source)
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

// Whether destination may be written: a new name, or with options.overwrite a regular file. A
// symbolic link is refused, never followed or replaced, and so is anything else that is not a
// regular file (a folder, a device, a pipe, a socket).
WriteOutcome checkDestination(const QString &destination, const WriteOptions &options);

// Writes the tables into a new SQLite file at destination. Everything goes into a temporary file
// beside it inside one transaction, and only a complete file is renamed into place, so a failure
// leaves no file behind. An existing destination is kept unless options.overwrite is set.
WriteOutcome writeSqliteFile(const AccessDatabase &database, const QString &destination,
                             const WriteOptions &options, const WriteProgress &progress);

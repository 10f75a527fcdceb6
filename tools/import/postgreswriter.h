// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "accessreader.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// Whether a destination names a PostgreSQL server (a libpq URI, postgresql:// or postgres://)
// rather than a file.
bool isServerDestination(const QString &destination);

// Whether libpq can read the URI, so a mistyped one is refused before the source is read. The
// message never quotes the URI: it may hold a password.
Status checkServerUri(const QString &uri);

struct ServerWriteOptions
{
    bool overwrite = false; // replace tables of the same names
    // Per table with a key that numbers itself, the largest number the source ever handed out
    // (deleted records included); without one, the largest number among the rows.
    QHash<QString, qint64> usedKeys;
    // Statements run in the same transaction before the tables are made (the dialect's own
    // functions and collations).
    QStringList setupStatements;
};

// Why a write to the server failed, so the command can give each case its own exit code.
enum class ServerFailure {
    None,
    BadAddress, // the URI cannot be read
    Unreachable, // no server answers there, or it does not take connections
    LoginRefused, // wrong password or user, none given, or no right to connect
    NoDatabase, // the database named does not exist
    TablesExist, // tables of the same names are there and overwrite is off
    TablesKept, // something of a table's name that the command must not replace
    SourceData, // what was read breaks a key or a required field (a damaged source)
    Write, // the server refused a name, a value or a statement, or the connection was lost
};

struct ServerWriteOutcome
{
    ServerFailure failure = ServerFailure::None;
    QString message; // Russian, for the user; never holds the password or the URI
};

// Where the URI points, for messages: the server (host name, address or socket folder, and port)
// and the database. Never the user's password.
struct ServerPlace
{
    QString server;
    QString database;
};

using ServerProgress = std::function<void(const AccessTable &table)>;

// Writes the tables into the database the URI names, all in one transaction: either every table
// is there with every row, or the database is left as it was. Tables of the same names are
// refused unless options.overwrite is set; then they are dropped and made again inside the same
// transaction. place is filled once the URI is read.
ServerWriteOutcome writeToServer(const AccessDatabase &database, const QString &uri,
                                 const ServerWriteOptions &options, const ServerProgress &progress,
                                 ServerPlace *place);

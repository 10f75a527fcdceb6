// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// A connection string taken apart: "Name=Value" attributes separated by ";". Names are matched
// without regard to case; a value may be quoted with "…" or '…' (a doubled quote stands for one).
class ConnectionString final
{
public:
    struct Attribute
    {
        QString name; // as written, blanks around it removed
        QString value; // unquoted
    };

    ConnectionString() = default;

    // Fails with a Russian message that says where the text is malformed; the message never
    // repeats the text, which may hold a password.
    static Result<ConnectionString> parse(const QString &text);

    const QList<Attribute> &attributes() const { return m_attributes; }
    bool contains(const QString &name) const;
    // The value of the last attribute of that name.
    std::optional<QString> value(const QString &name) const;

private:
    QList<Attribute> m_attributes;
};

// What a connection string asks the engine for, checked.
struct ConnectionTarget
{
    QString filePath; // "Data Source", made absolute against the current directory
    // False when the name holds ";" or "=": a quote out of place has then run it on into the
    // following attributes, which may hold a password, so messages do not repeat it.
    bool showPath = true;
};

// The one provider our SQLite engine serves.
inline constexpr char16_t jetProvider[] = u"Microsoft.Jet.OLEDB.4.0";
// The provider of a group database on a PostgreSQL server.
inline constexpr char16_t postgresProvider[] = u"PostgreSQL";

// Whether the string names a PostgreSQL server (its provider, in any letter case); a string that
// cannot be parsed names none.
bool namesServer(const QString &text);

// What a connection string asks of a PostgreSQL server: libpq's keywords with their values, in
// the order given, never glued into one conninfo text. "Data Source" is the host or a socket
// folder, "Port", "Initial Catalog" the database, "User ID" and "Password"; libpq's own SSL
// keywords (sslmode, sslrootcert, sslcert, sslkey, sslcrl …) pass through. What is left out
// libpq takes from ~/.pgpass and the PG* variables.
struct ServerTarget
{
    QList<std::pair<QByteArray, QByteArray>> parameters;
    QString host; // "Data Source", empty when not given
    QString database; // "Initial Catalog", empty when not given
    QString user; // "User ID", empty when not given
    bool hasPassword = false;
    // False when the host holds ";" or "=", as for the file's path.
    bool showHost = true;
};
Result<ServerTarget> resolveServerConnectionString(const QString &text);

// The file the path names, relative ones taken from the current directory, never a resource of
// the program.
QString absoluteFilePath(const QString &path);

// Parses the string and checks its provider and data source. A password is accepted and never
// repeated in a message.
Result<ConnectionTarget> resolveConnectionString(const QString &text);

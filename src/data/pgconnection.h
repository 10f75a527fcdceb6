// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "data/connectionstring.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct pg_conn;
struct pg_result;
class ReadMonitor;

struct PgConnectionCloser
{
    void operator()(pg_conn *connection) const;
};
struct PgResultClearer
{
    void operator()(pg_result *result) const;
};
using PgConnectionHandle = std::unique_ptr<pg_conn, PgConnectionCloser>;
using PgResult = std::unique_ptr<pg_result, PgResultClearer>;

// A statement's parameter as libpq takes it: text, or NULL.
using PgParameter = std::optional<QByteArray>;

// What a failed call of the server was about, read from its SQLSTATE or from the connection,
// so a message can tell a busy row from a lost connection or a missing right.
enum class ServerFault {
    ConnectionLost, // the connection broke (the server stopped, the network went)
    Busy, // another client holds a lock, or the statement ran out of time
    NoPermission, // the role may not do that
    ReadOnly, // the server takes no writes (a standby)
    Other,
};

// While one lives, a connection string whose server could not be connected to is not tried again:
// the lists opened one after another wait for one connection timeout, not one each, and each
// says why. The next round tries afresh.
class ConnectionRound final
{
    Q_DISABLE_COPY_MOVE(ConnectionRound)

public:
    ConnectionRound();
    ~ConnectionRound();

    // The failure this round already met for the string, if any.
    static std::optional<Error> failure(const QString &connectionString);
    static void remember(const QString &connectionString, const Error &error);

private:
    QHash<QString, Error> m_failures;
    ConnectionRound *m_outer;
};

// One connection to a PostgreSQL server, the engine behind the PostgreSQL provider. Made from
// keyword arrays (never a conninfo text built from the user's string), in UTF-8, dates in ISO
// form; the server's notices are not printed. Between calls nothing of ours holds a lock.
class PgConnection final
{
    Q_DISABLE_COPY_MOVE(PgConnection)

public:
    // Connects as the string says; a Russian message for each way it can fail (the server not
    // answering, a wrong password, no such database), never with the password in it.
    static Result<std::unique_ptr<PgConnection>> open(const QString &connectionString);
    static Result<std::unique_ptr<PgConnection>> open(const ServerTarget &target);
    ~PgConnection();

    pg_conn *handle() const { return m_handle.get(); }
    // The server as messages name it: «host», or where it was given.
    const QString &label() const { return m_label; }
    const QString &user() const { return m_user; }

    // Whether the connection is known to be broken.
    bool isBroken() const;
    // Connects anew when the connection broke; the failure's message when that fails too.
    Status reconnect();

    // Runs statements of our own without parameters (several may be given).
    PgResult exec(const char *sql) const;
    // Runs one statement with text parameters ($1, $2 …) whose types the server infers.
    PgResult exec(const QString &sql, const QList<PgParameter> &parameters) const;

    // Runs one statement and hands each row to take as it arrives (one row a result), calling
    // the monitor in between while the server works; a stop the monitor asks for, or take
    // returning false, cancels the statement on the server. The last result (the failure, or
    // the end of the rows) comes back; stopped tells whether the statement was cancelled here.
    // With prepared, sql names a statement prepared before.
    PgResult readRows(const QString &sql, const QList<PgParameter> &parameters, bool prepared,
                      ReadMonitor *monitor, const std::function<bool(const pg_result *)> &take,
                      const std::function<qsizetype()> &rowsRead, bool *stopped) const;
    // Asks the server to stop the statement this connection runs now.
    void cancel() const;

    // How long a write waits for another client's lock, and runs at most.
    static constexpr int lockTimeoutMs = 3000;
    static constexpr int writeTimeoutMs = 15000;
    // How long a query of the query window may run.
    static constexpr int queryTimeoutMs = 120000;

private:
    PgConnection(PgConnectionHandle handle, ServerTarget target, QString label);
    static Result<PgConnectionHandle> connect(const ServerTarget &target, const QString &label);

    PgConnectionHandle m_handle;
    ServerTarget m_target;
    QString m_label;
    QString m_user;
};

// Whether a result is a success (commands done or rows).
bool succeeded(const pg_result *result);
// The result's SQLSTATE ("" for none), its message's first line, and a field of its report.
QByteArray sqlState(const pg_result *result);
QString serverMessage(const pg_result *result, const PgConnection &connection);
QString errorField(const pg_result *result, int field);
ServerFault serverFault(const pg_result *result, const PgConnection &connection);

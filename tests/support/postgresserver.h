// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A PostgreSQL server of the test's own: a cluster made with initdb in a scratch folder, owned
// by an unprivileged account when the tests run as root, listening on a Unix socket in that
// folder and on no TCP port. It is stopped and removed when the object goes.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TestPostgresServer final
{
public:
    // Makes and starts the server; nullptr, with why set, when it cannot (no server binaries, a
    // failed initdb or start).
    static std::unique_ptr<TestPostgresServer> start(QString *why);
    ~TestPostgresServer();
    TestPostgresServer(const TestPostgresServer &) = delete;
    TestPostgresServer &operator=(const TestPostgresServer &) = delete;

    // The superuser the cluster was made with, and its password (password authentication is on
    // for every connection, so a wrong password is refused as on a real server).
    static QString adminUser() { return QStringLiteral("g305admin"); }
    QString adminPassword() const { return m_password; }
    QString socketFolder() const;
    int port() const { return m_port; }

    // The program's connection string for a database on this server.
    QString connectionString(const QString &database, const QString &user,
                             const QString &password) const;
    QString connectionString(const QString &database) const
    {
        return connectionString(database, adminUser(), m_password);
    }
    // The same as a libpq URI (postgresql://…), for the import command.
    QString uri(const QString &database, const QString &user, const QString &password) const;
    QString uri(const QString &database) const { return uri(database, adminUser(), m_password); }

    // Runs statements as the superuser in a database ("postgres" when empty); false, with why
    // set, when one fails. A connection of its own each time, like another program's.
    bool execute(const QString &database, const QString &sql, QString *why = nullptr) const;
    // The rows of a query as text ("NULL" for NULL); empty with why set on failure.
    QList<QStringList> rows(const QString &database, const QString &sql,
                            QString *why = nullptr) const;
    // The first value of the first row, "<no row>" without one.
    QString value(const QString &database, const QString &sql) const;
    // A new, empty database owned by the superuser.
    bool createDatabase(const QString &name, QString *why = nullptr) const;

    // Stops the server (fast shutdown: open connections are ended) and starts it again, the same
    // cluster and socket, for tests of a server that goes away.
    bool stop(QString *why = nullptr);
    bool restart(QString *why = nullptr);
    bool isRunning() const { return m_running; }

    // The server's log so far, for a failing test's output.
    QString log() const;

private:
    TestPostgresServer();
    bool runTool(const QString &tool, const QStringList &arguments, QString *why) const;

    QTemporaryDir m_folder;
    QString m_binaries; // the folder of initdb and pg_ctl
    QString m_runAs; // the account the server runs as, empty for the current one
    QString m_password;
    int m_port = 5432;
    bool m_running = false;
    bool m_watching = false;
};

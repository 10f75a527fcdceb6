// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class SqliteConnection;

// The four lists open at start-up, each on a connection of its own to the group database file.
// Opening a connection (the file's header, the engine's open, the first read of the schema, the
// Access dialect) needs nothing from the windows, so made at the top of main() this opens those
// connections on a thread of its own while the application object and the first windows are
// made. SqliteConnection::open then takes one for the file it is asked for instead of opening a
// new one, as long as the name still leads to the same file, unchanged since, and that file still
// opens (its schema is read again); otherwise the one ahead is closed and the file opened anew,
// with the open's own messages. A failure ahead is dropped without a word. No lock is held in
// between. One set is in use at a time; what was not taken is closed by finish() or at the end.
class SqlitePreopen final
{
public:
    // The connection strings of the four lists from the settings file, read as the lists read
    // them.
    SqlitePreopen();
    // The files these connection strings name. Strings that name a database server, and those
    // that cannot be resolved, are left alone.
    explicit SqlitePreopen(QStringList connectionStrings);
    ~SqlitePreopen();
    SqlitePreopen(const SqlitePreopen &) = delete;
    SqlitePreopen &operator=(const SqlitePreopen &) = delete;

    // Waits for the opening, then closes every connection not taken.
    void finish();
    // How many connections opened ahead wait to be taken (after waiting for the opening).
    int waiting();

    // The connection opened ahead for the file at this absolute path, if one is still good for
    // it; waits for the opening when it is not done.
    std::unique_ptr<SqliteConnection> take(const QString &filePath);

private:
    struct Opened;

    void start(std::function<QStringList()> connectionStrings);
    void join();

    std::mutex m_mutex;
    std::thread m_opening;
    // Filled by the opening thread alone until it is joined.
    std::vector<Opened> m_opened;
};

// The connection the set in use opened ahead for this absolute path, or none.
std::unique_ptr<SqliteConnection> takePreopenedConnection(const QString &filePath);
// Closes what the set in use opened ahead and was not taken: start-up is over.
void closePreopenedConnections();

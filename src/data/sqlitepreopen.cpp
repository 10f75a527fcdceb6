// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/sqlitepreopen.h"

#include "data/connectionstring.h"
#include "data/groupdatabase.h"
#include "data/sqliteconnection.h"

#include <QThread>
#include <system_error>

struct SqlitePreopen::Opened
{
    QString filePath;
    FileStamp stamp;
    std::unique_ptr<SqliteConnection> connection;
};

namespace {

std::mutex currentMutex;
SqlitePreopen *current = nullptr;

QStringList listConnectionStrings()
{
    QStringList strings;
    for (const GroupList &list : groupLists())
        strings.append(connectionString(list.connection));
    return strings;
}

} // namespace

SqlitePreopen::SqlitePreopen()
{
    start(listConnectionStrings);
}

SqlitePreopen::SqlitePreopen(QStringList connectionStrings)
{
    start([strings = std::move(connectionStrings)] { return strings; });
}

SqlitePreopen::~SqlitePreopen()
{
    {
        const std::lock_guard lock(currentMutex);
        if (current == this)
            current = nullptr;
    }
    finish();
}

void SqlitePreopen::start(std::function<QStringList()> connectionStrings)
{
    // Qt takes the first thread that makes an object of its own for the program's main thread.
    // Made before the application object, this set must not let the opening thread, whose
    // settings object would come first, be taken for it.
    QThread::currentThread();
    try {
        m_opening = std::thread([this, connectionStrings = std::move(connectionStrings)] {
            for (const QString &string : connectionStrings()) {
                if (namesServer(string))
                    continue;
                const Result<ConnectionTarget> target = resolveConnectionString(string);
                if (!target)
                    continue;
                Opened opened{target->filePath, {}, nullptr};
                opened.connection = SqliteConnection::openAhead(opened.filePath, &opened.stamp);
                if (opened.connection)
                    m_opened.push_back(std::move(opened));
            }
        });
    } catch (const std::system_error &) {
        // Without a thread every list opens its own connection, as it would anyway.
        return;
    }
    const std::lock_guard lock(currentMutex);
    if (!current)
        current = this;
}

void SqlitePreopen::join()
{
    if (m_opening.joinable())
        m_opening.join();
}

void SqlitePreopen::finish()
{
    const std::lock_guard lock(m_mutex);
    join();
    m_opened.clear();
}

int SqlitePreopen::waiting()
{
    const std::lock_guard lock(m_mutex);
    join();
    return int(m_opened.size());
}

std::unique_ptr<SqliteConnection> SqlitePreopen::take(const QString &filePath)
{
    const std::lock_guard lock(m_mutex);
    join();
    std::optional<FileStamp> now;
    for (auto it = m_opened.begin(); it != m_opened.end();) {
        if (it->filePath != filePath) {
            ++it;
            continue;
        }
        if (!now)
            now = fileStamp(filePath);
        // Replaced, removed, written or given other rights since: a new connection would see
        // something else, so this one is closed.
        if (now && *now == it->stamp && it->connection->handOver()) {
            std::unique_ptr<SqliteConnection> taken = std::move(it->connection);
            m_opened.erase(it);
            return taken;
        }
        it = m_opened.erase(it);
    }
    return nullptr;
}

std::unique_ptr<SqliteConnection> takePreopenedConnection(const QString &filePath)
{
    const std::lock_guard lock(currentMutex);
    return current ? current->take(filePath) : nullptr;
}

void closePreopenedConnections()
{
    const std::lock_guard lock(currentMutex);
    if (current)
        current->finish();
}

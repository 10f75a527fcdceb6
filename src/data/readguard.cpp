// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/readguard.h"

#include "data/readmonitor.h"

#include <algorithm>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Engine steps between two calls of the monitor: a few microseconds of work, so a stop asked for
// is seen at once and the calls cost next to nothing.
constexpr int stepsBetweenCalls = 1000;
// Records between two reads of the engine's own memory, which takes the engine's global lock; in
// between it changes little (a scan's page cache is bounded), and every call of the engine's
// progress handler reads it too.
constexpr int recordsBetweenEngineReads = 64;

} // namespace

qint64 defaultMemoryLimit()
{
    constexpr qint64 oneGigabyte = qint64(1) << 30;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return oneGigabyte;
    return std::min(oneGigabyte, qint64(pages) * pageSize / 2);
}

ReadGuard::ReadGuard(sqlite3 *db, ReadMonitor *monitor, qint64 memoryLimit)
    : m_db(db), m_monitor(monitor), m_memoryLimit(memoryLimit)
{
    // One text or blob is built by a single call of the engine, which the progress handler does
    // not interrupt, and it is held several times over on its way into a record (the engine's
    // text, its UTF-16 form, the record's copy): no value may be longer than an eighth of the
    // limit.
    m_savedLengthLimit = sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, -1);
    const qint64 longest = std::clamp<qint64>(m_memoryLimit / 8, 1, m_savedLengthLimit);
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, int(longest));
    sqlite3_progress_handler(m_db, stepsBetweenCalls, &ReadGuard::progress, this);
    readEngineMemory();
    if (m_monitor)
        m_monitor->readStarted();
}

ReadGuard::~ReadGuard()
{
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, m_savedLengthLimit);
    if (m_monitor)
        m_monitor->readFinished();
}

void ReadGuard::readEngineMemory()
{
    m_engineBytes = sqlite3_memory_used();
    m_recordsSinceEngineRead = 0;
}

bool ReadGuard::pastLimit() const
{
    return m_bytes + m_engineBytes > m_memoryLimit;
}

bool ReadGuard::overLimit() const
{
    // A value the engine refused to make longer than the guard allows.
    return m_overLimit || sqlite3_errcode(m_db) == SQLITE_TOOBIG;
}

bool ReadGuard::setRead(qsizetype records, qint64 bytes)
{
    m_records = records;
    m_bytes = bytes;
    if (++m_recordsSinceEngineRead >= recordsBetweenEngineReads)
        readEngineMemory();
    if (pastLimit()) {
        m_overLimit = true;
        return false;
    }
    if (m_monitor && m_monitor->stopRequested(m_records)) {
        m_stoppedByUser = true;
        return false;
    }
    return true;
}

int ReadGuard::progress(void *self)
{
    auto *guard = static_cast<ReadGuard *>(self);
    // What the engine itself holds (a sort, a grouping) counts against the limit too.
    guard->readEngineMemory();
    if (guard->pastLimit()) {
        guard->m_overLimit = true;
        return 1;
    }
    if (guard->m_monitor && guard->m_monitor->stopRequested(guard->m_records)) {
        guard->m_stoppedByUser = true;
        return 1;
    }
    return 0;
}

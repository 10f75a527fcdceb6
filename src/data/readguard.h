// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What both datasets do while their statement runs: keep the monitor called from inside the
// engine, and count what the records read take, so that a result that would not fit in memory
// is stopped in time. Only the datasets use it.

#include <QtGlobal>

class ReadMonitor;
struct sqlite3;

class ReadGuard final
{
    Q_DISABLE_COPY_MOVE(ReadGuard)

public:
    ReadGuard(sqlite3 *db, ReadMonitor *monitor, qint64 memoryLimit);
    ~ReadGuard();

    // As the records come in, with what they take so far: false once that and the engine's own
    // memory pass the limit, or the user asked to stop.
    bool setRead(qsizetype records, qint64 bytes);
    qsizetype records() const { return m_records; }

    bool stoppedByUser() const { return m_stoppedByUser; }
    // Also when the statement failed on a value longer than the limit lets the engine build.
    bool overLimit() const;
    qint64 memoryLimit() const { return m_memoryLimit; }

private:
    static int progress(void *self);
    bool pastLimit() const;
    void readEngineMemory();

    sqlite3 *m_db;
    ReadMonitor *m_monitor;
    qint64 m_memoryLimit;
    int m_savedLengthLimit = 0;
    qint64 m_bytes = 0;
    // The engine's own memory as last read, and the records set since.
    qint64 m_engineBytes = 0;
    int m_recordsSinceEngineRead = 0;
    qsizetype m_records = 0;
    bool m_stoppedByUser = false;
    bool m_overLimit = false;
};

// The memory a result may take unless a dataset is told otherwise: 1 GB, or half of the
// machine's memory when that is less.
qint64 defaultMemoryLimit();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QString>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

struct SqliteCloser
{
    void operator()(sqlite3 *connection) const;
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const;
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// What a failed call of the engine says about the file, read from its result code, so that a
// message can call a busy file busy and only a file whose contents are wrong damaged.
enum class FileFault {
    Busy, // another program holds a lock that keeps this call out
    Damaged, // the contents are not a sound database
    ReadOnly, // the file cannot be written through this connection
    Moved, // the file was deleted, renamed or replaced since it was opened
    InputOutput, // the system refused a read or write
    Full, // no room left on the disk
    NoAccess, // the file or its folder may not be opened
    Other,
};
FileFault fileFault(int resultCode);

// A file as one look at it found it: which file its name led to, and when that file was last
// written or had its name, owner or rights changed. Two equal stamps of one name say the name
// still leads to the same file, unchanged in between.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    quint32 mode = 0;
    quint32 owner = 0;
    quint32 group = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
// The stamp of the file the path names now; none when it cannot be looked at.
std::optional<FileStamp> fileStamp(const QString &filePath);

// One connection to the group database file, the engine behind the Jet provider name. It opens
// an existing SQLite file for reading and writing and never creates one; with no statement
// running it holds no lock, so other programs can write the file meanwhile.
class SqliteConnection final
{
    Q_DISABLE_COPY_MOVE(SqliteConnection)

public:
    // Resolves the connection string (provider, data source) and opens that file.
    static Result<std::unique_ptr<SqliteConnection>> open(const QString &connectionString);
    // Opens the file at an absolute path. A missing file, an empty or foreign file and an Access
    // file are errors that say so (the last names the command that converts it).
    static Result<std::unique_ptr<SqliteConnection>> openFile(const QString &filePath);

    // Opens the file at an absolute path before it is asked for, as openFile does, except that
    // a lock held by another program fails at once instead of being waited for: the open at
    // need then waits and reports as usual. stamp gets the file as its header was read. The
    // connection waits for no lock until it is handed over (handOver).
    static std::unique_ptr<SqliteConnection> openAhead(const QString &filePath, FileStamp *stamp);
    // Whether a connection opened ahead opens the file now as a new one would: the schema is read
    // again, failing at once where the file is locked or no longer sound. On success the
    // connection waits for locks as any other from then on.
    bool handOver();

    ~SqliteConnection();

    sqlite3 *handle() const { return m_handle.get(); }
    const QString &filePath() const { return m_filePath; }

    // How long a statement waits for another program's lock before it fails as busy.
    static constexpr int busyTimeoutMs = 400;

private:
    SqliteConnection(SqliteHandle handle, QString filePath);
    // label names the file in messages: the path in quotes, or where it was given.
    static Result<std::unique_ptr<SqliteConnection>>
    openFile(const QString &filePath, const QString &label, FileStamp *aheadStamp = nullptr);

    SqliteHandle m_handle;
    QString m_filePath;
};

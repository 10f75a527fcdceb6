// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/sqliteconnection.h"

#include "data/access/accessdialect.h"
#include "data/connectionstring.h"
#include "data/sqlitepreopen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

void SqliteCloser::operator()(sqlite3 *connection) const
{
    sqlite3_close_v2(connection);
}

void StatementFinalizer::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

namespace {

enum class FileKind { Sqlite, Access, Other };

FileKind fileKind(const QByteArray &head)
{
    static constexpr char sqliteMagic[] = "SQLite format 3"; // followed by a zero byte
    if (head.size() >= 16 && head.startsWith(sqliteMagic) && head[15] == '\0')
        return FileKind::Sqlite;
    // Jet 3/4 (.mdb) and ACE (.accdb) files carry their engine's name after a four-byte prefix.
    const QByteArray name = head.mid(4, 15);
    if (name == "Standard Jet DB" || name == "Standard ACE DB")
        return FileKind::Access;
    return FileKind::Other;
}

// Why the engine could not open or read the file. Only what it found in the contents calls the
// file damaged: one that is busy, unreadable or read-only is not broken, and the user should wait,
// give access or put it back, not throw it away.
QString openFailure(const QString &shown, int code, const QString &engineMessage)
{
    switch (fileFault(code)) {
    case FileFault::Busy:
        return u"Файл базы данных %1 занят: другая программа сейчас записывает в него и не даёт "
               u"его прочитать. Дождитесь, пока она закончит запись, и повторите попытку."_s.arg(
                   shown);
    case FileFault::Damaged:
        return u"Файл базы данных %1 повреждён: программа не может его прочитать. Замените его "
               u"резервной копией. (SQLite: %2)"_s.arg(shown, engineMessage);
    case FileFault::ReadOnly:
        if (code == SQLITE_READONLY_ROLLBACK) {
            return u"Файл базы данных %1 нельзя прочитать: запись в него была прервана, и рядом "
                   u"с ним остался её журнал, но откатить её нельзя — файл доступен только для "
                   u"чтения. Разрешите запись в файл и повторите попытку."_s.arg(shown);
        }
        return u"Файл базы данных %1 нельзя прочитать: для этого в него нужно записать, а он "
               u"доступен только для чтения. Разрешите запись в файл и повторите попытку."_s.arg(
                   shown);
    case FileFault::Moved:
        return u"Файл базы данных %1 удалили или переместили, пока программа его открывала. "
               u"Повторите попытку."_s.arg(shown);
    case FileFault::InputOutput:
        return u"Не удаётся прочитать файл базы данных %1: система сообщила об ошибке "
               u"ввода-вывода."_s.arg(shown);
    case FileFault::NoAccess:
        return u"Не удаётся открыть файл базы данных %1: нет доступа к файлу или к его "
               u"папке."_s.arg(shown);
    case FileFault::Full:
    case FileFault::Other:
        break;
    }
    return u"Не удаётся открыть файл базы данных %1: %2."_s.arg(shown, engineMessage);
}

FileStamp stampOf(const struct stat &status)
{
    FileStamp stamp;
    stamp.device = quint64(status.st_dev);
    stamp.inode = quint64(status.st_ino);
    stamp.size = qint64(status.st_size);
    stamp.modifiedSeconds = qint64(status.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = qint64(status.st_mtim.tv_nsec);
    stamp.changedSeconds = qint64(status.st_ctim.tv_sec);
    stamp.changedNanoseconds = qint64(status.st_ctim.tv_nsec);
    stamp.mode = quint32(status.st_mode);
    stamp.owner = quint32(status.st_uid);
    stamp.group = quint32(status.st_gid);
    return stamp;
}

// Reads the schema, which finds a damaged file at opening; the statement ends at once, so no
// lock stays behind. SQLITE_ROW when it could be read, else why not.
int readSchema(sqlite3 *db)
{
    sqlite3_stmt *statement = nullptr;
    int step
        = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &statement, nullptr);
    const StatementHandle owner(statement);
    if (step == SQLITE_OK)
        step = sqlite3_step(statement);
    return step;
}

} // namespace

std::optional<FileStamp> fileStamp(const QString &filePath)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(filePath).constData(), &status) != 0)
        return std::nullopt;
    return stampOf(status);
}

FileFault fileFault(int resultCode)
{
    if (resultCode == SQLITE_READONLY_DBMOVED)
        return FileFault::Moved;
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileFault::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return FileFault::Damaged;
    case SQLITE_READONLY:
        return FileFault::ReadOnly;
    case SQLITE_IOERR:
        return FileFault::InputOutput;
    case SQLITE_FULL:
        return FileFault::Full;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return FileFault::NoAccess;
    default:
        return FileFault::Other;
    }
}

Result<std::unique_ptr<SqliteConnection>> SqliteConnection::open(const QString &connectionString)
{
    Result<ConnectionTarget> target = resolveConnectionString(connectionString);
    if (!target)
        return target.error();
    // A connection opened ahead at start-up serves only while the file is the one it opened.
    if (std::unique_ptr<SqliteConnection> ahead = takePreopenedConnection(target->filePath))
        return ahead;
    if (!target->showPath)
        return openFile(target->filePath, u"из строки подключения (Data Source)"_s);
    return openFile(target->filePath);
}

Result<std::unique_ptr<SqliteConnection>> SqliteConnection::openFile(const QString &path)
{
    const QString filePath = absoluteFilePath(path);
    return openFile(filePath, u"«%1»"_s.arg(QDir::toNativeSeparators(filePath)));
}

std::unique_ptr<SqliteConnection> SqliteConnection::openAhead(const QString &filePath,
                                                              FileStamp *stamp)
{
    // Nothing is shown, so the file's name in the messages does not matter.
    Result<std::unique_ptr<SqliteConnection>> opened = openFile(filePath, QString(), stamp);
    return opened ? std::move(opened.value()) : nullptr;
}

bool SqliteConnection::handOver()
{
    if (readSchema(m_handle.get()) != SQLITE_ROW)
        return false;
    sqlite3_busy_timeout(m_handle.get(), busyTimeoutMs);
    return true;
}

Result<std::unique_ptr<SqliteConnection>>
SqliteConnection::openFile(const QString &filePath, const QString &shown, FileStamp *aheadStamp)
{
    const QFileInfo info(filePath);
    if (!info.exists())
        return makeError(u"Не найден файл базы данных %1."_s.arg(shown));
    if (info.isDir())
        return makeError(u"Файл базы данных %1 — папка, а не файл."_s.arg(shown));

    // The engine would take an empty file for a new database and report a foreign one only at
    // the first read; the header says at once what the file is. Opening without waiting and
    // asking the opened file what it is keeps a named pipe or a device, which would make the
    // engine wait for ever, from being read at all.
    const QString notAFile
        = u"Файл базы данных %1 — не обычный файл (а, например, канал, сокет или устройство), и "
          u"программа его не открывает. Укажите обычный файл базы данных."_s.arg(shown);
    const QByteArray encoded = QFile::encodeName(filePath);
    struct stat status
    {
    };
    if (::stat(encoded.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return makeError(notAFile);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return makeError(u"Не удаётся прочитать файл базы данных %1: %2."_s.arg(
            shown, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // The name may have been given to something else meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return makeError(notAFile);
    }
    if (aheadStamp)
        *aheadStamp = stampOf(status);
    QByteArray head(100, '\0');
    const ssize_t got = ::read(fd, head.data(), head.size());
    ::close(fd);
    head.truncate(got < 0 ? 0 : got);
    switch (fileKind(head)) {
    case FileKind::Sqlite:
        break;
    case FileKind::Access:
        return makeError(
            u"Файл %1 — база данных Microsoft Access, а программа работает с "
            u"базой данных SQLite. Преобразуйте файл командой group305-import."_s.arg(shown));
    case FileKind::Other:
        return makeError(u"Файл %1 не является базой данных SQLite."_s.arg(shown));
    }

    sqlite3 *raw = nullptr;
    // Read-write, never create; no URI parsing, so the name is only ever a file name. Each
    // connection is used by the user-interface thread alone, so the engine's mutex is not taken.
    const int rc = sqlite3_open_v2(QFile::encodeName(filePath).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteHandle handle(raw);
    if (rc != SQLITE_OK) {
        const int code = raw ? sqlite3_extended_errcode(raw) : rc;
        const QString reason
            = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc));
        return makeError(openFailure(shown, code, reason));
    }
    // Failures name their exact cause (a file moved away, a journal it cannot roll back), which
    // the messages tell apart.
    sqlite3_extended_result_codes(handle.get(), 1);
    // Opened ahead, a lock is not waited for: the open at need does that, and reports.
    sqlite3_busy_timeout(handle.get(), aheadStamp ? 0 : busyTimeoutMs);
    // fts3_tokenizer() hands out and takes raw pointers: off on every connection.
    sqlite3_db_config(handle.get(), SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);

    if (const int step = readSchema(handle.get()); step != SQLITE_ROW)
        return makeError(openFailure(shown, step, QString::fromUtf8(sqlite3_errmsg(handle.get()))));

    if (Status dialect = installAccessDialect(handle.get()); !dialect)
        return dialect.error();

    return std::unique_ptr<SqliteConnection>(new SqliteConnection(std::move(handle), filePath));
}

SqliteConnection::SqliteConnection(SqliteHandle handle, QString filePath)
    : m_handle(std::move(handle)), m_filePath(std::move(filePath))
{ }

SqliteConnection::~SqliteConnection() = default;

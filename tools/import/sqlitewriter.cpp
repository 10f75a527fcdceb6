// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqlitewriter.h"

#include "data/access/exactcurrency.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Writes a set of Access tables into a new SQLite file and puts it at the destination in one move.
// writeSqliteFile checks the destination, fills a temporary file in the same folder inside one
// transaction, checks the destination again and renames. writeTable creates a table and inserts
// its rows through one prepared statement; if the table has exact amounts, it hands the collected
// rowids to writeExactAmounts, which stores the counts and then adds the triggers. The inner steps
// return a Status with a message, and writeSqliteFile turns it into a WriteFailure for the
// command.
struct SqliteCloser
{
    // The v2 close accepts a connection that still has open statements, so it suits the error
    // paths. The normal path closes with sqlite3_close instead, to see the result.
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
// writeTable and writeExactAmounts own their statements through this, so each return finalizes
// them. sqlite3_close refuses a connection while a statement is still open.
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, SqliteCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

QString quoted(const QString &name)
{
    return u"«"_s + name + u"»"_s;
}

// Names come from the Access file: always quoted, inner quotes doubled.
QString identifier(const QString &name)
{
    // A field named a"b becomes "a""b", so a quote in a name cannot end the identifier early.
    QString escaped = name;
    escaped.replace(u'"', u"\"\""_s);
    return u'"' + escaped + u'"';
}

// Has to be called before the next call on the same connection, which may replace the message.
QString engineMessage(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

WriteOutcome ioFailure(const QString &message)
{
    return {WriteFailure::Io, message};
}

// The system's reason in Russian: the command's messages stay Russian whatever the locale.
QString systemReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return u"нет права записи"_s;
    case EROFS:
        return u"файловая система доступна только для чтения"_s;
    case ENOSPC:
    case EDQUOT:
        return u"на диске не осталось места"_s;
    case ENAMETOOLONG:
        return u"имя слишком длинное для файловой системы"_s;
    case ENOENT:
        return u"папки или файла нет"_s;
    case EISDIR:
        return u"это папка"_s;
    case EXDEV:
        return u"временный файл оказался на другом диске"_s;
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// A failure the engine reports while the tables are written: a full disk or a refused write is
// the destination's fault, anything else (a duplicate name, a repeated key) comes from what was
// read, that is from a damaged source.
WriteFailure tableWriteFailure(sqlite3 *db)
{
    // The low byte is the primary code. An extended one such as SQLITE_IOERR_WRITE, 778, gives 778
    // & 0xff = 10, which is SQLITE_IOERR.
    switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
        return WriteFailure::Io;
    default:
        // A table that writeTable refuses by itself, for a reserved name for example, also ends
        // here: the engine's last call succeeded, so its code is none of those above.
        return WriteFailure::SourceData;
    }
}

Status execute(sqlite3 *db, const QString &sql)
{
    // The engine allocates this message, so it is copied into a QString and then released with
    // sqlite3_free. It can stay null, and then the connection's own message is used.
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        return makeError(message);
    }
    return Status::success();
}

// SQLite takes AUTOINCREMENT only on a single INTEGER PRIMARY KEY column, so a key of several
// columns or an AutoNumber that is not an integer does not qualify. primaryKey holds positions in
// table.columns.
bool soleAutoNumberKey(const AccessTable &table, int column)
{
    return table.primaryKey.size() == 1 && table.primaryKey.first() == column
        && table.columns.at(column).autoNumber
        && table.columns.at(column).kind == ColumnKind::Integer;
}

// A key is declared in one place only: beside its column when soleAutoNumberKey holds, otherwise
// in a closing PRIMARY KEY clause. An AutoNumber key Id and a required text Name of 50 give "Id"
// INTEGER PRIMARY KEY AUTOINCREMENT and "Name" TEXT(50) NOT NULL, with no closing clause.
QString createTableSql(const AccessTable &table)
{
    QStringList parts;
    for (int i = 0; i < table.columns.size(); ++i) {
        const AccessColumn &column = table.columns.at(i);
        QString part = identifier(column.name) + u' ';
        // AUTOINCREMENT, like AutoNumber, never hands out a number again once used.
        if (soleAutoNumberKey(table, i))
            part += u"INTEGER PRIMARY KEY AUTOINCREMENT"_s;
        else
            part += sqliteColumnType(column);
        if (column.required)
            part += u" NOT NULL"_s;
        // A new record's Yes/No field is No until the user ticks it, as in Access.
        if (column.kind == ColumnKind::Boolean)
            part += u" DEFAULT 0"_s;
        parts.append(part);
    }
    if (!table.primaryKey.isEmpty()
        && !(table.primaryKey.size() == 1 && soleAutoNumberKey(table, table.primaryKey.first()))) {
        QStringList keys;
        for (int column : table.primaryKey)
            keys.append(identifier(table.columns.at(column).name));
        parts.append(u"PRIMARY KEY (%1)"_s.arg(keys.join(u", "_s)));
    }
    // Both texts go into one arg() call, so a %1 or %2 inside a name stays as it is. Chained calls
    // would take it for a place to fill.
    return u"CREATE TABLE %1 (\n    %2\n)"_s.arg(identifier(table.name), parts.join(u",\n    "_s));
}

// The index counts from 1, as SQLite numbers its parameters. The type held by the variant decides
// what is bound: an invalid one gives NULL, and any type without a case of its own goes as its
// toString() text, so integers must arrive as qlonglong and fractions as double to be bound as
// numbers.
Status bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid()) {
        rc = sqlite3_bind_null(statement, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite take its own copy, because bytes is gone before the
            // statement runs. An empty array still has a non-null pointer, so it is stored as an
            // empty blob and not as NULL.
            rc = sqlite3_bind_blob64(statement, index, bytes.constData(), quint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            // An empty text stays an empty text: the pointer is never null.
            const QString text = value.toString();
            static const char16_t empty[1] = {0};
            const void *data = text.isEmpty() ? static_cast<const void *>(empty) : text.utf16();
            // The length is in bytes, two for each UTF-16 unit: five letters give 10.
            rc = sqlite3_bind_text16(statement, index, data, int(text.size() * 2),
                                     SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        return makeError(QString::fromUtf8(sqlite3_errstr(rc)));
    return Status::success();
}

// A text literal for SQL: quotes doubled.
QString literal(const QString &text)
{
    // O'Neil becomes 'O''Neil'. The trigger texts need literals because SQLite allows no bound
    // parameters inside a trigger.
    QString escaped = text;
    escaped.replace(u'\'', u"''"_s);
    return u'\'' + escaped + u'\'';
}

// The exact counts of the amounts a REAL cannot hold, keyed by table, column and rowid, and the
// triggers that drop a count as soon as its row or its amount is written again by anyone, so a
// count never outlives the amount it was kept for: a new row on a rowid (INSERT OR REPLACE
// deletes the old row without its delete trigger), a deleted row, a row given another rowid,
// and any UPDATE that sets the column, even to the same double.
Status writeExactAmounts(sqlite3 *db, const AccessTable &table, const QList<qint64> &rowids)
{
    const QString side = QString::fromLatin1(ExactCurrency::table);
    // SQLite compares column names without regard to case, so a field called RowID hides the
    // built-in rowid too. The names are folded before a free name for it is looked up.
    QStringList folded;
    for (const AccessColumn &column : table.columns)
        folded.append(column.name.toCaseFolded());
    const std::optional<QString> rowid = ExactCurrency::rowidName(folded);
    if (!rowid)
        return makeError(u"в таблице есть поля rowid, _rowid_ и oid, поэтому точные денежные "
                         u"суммы сохранить нельзя. Переименуйте одно из этих полей в Access."_s);
    // Runs again for each table that has exact amounts. They all share this one side table and are
    // told apart by table_name, hence IF NOT EXISTS.
    if (Status created = execute(db,
                                 u"CREATE TABLE IF NOT EXISTS %1 (\n"
                                 u"    table_name TEXT NOT NULL,\n"
                                 u"    column_name TEXT NOT NULL,\n"
                                 u"    row_id INTEGER NOT NULL,\n"
                                 u"    ten_thousandths INTEGER NOT NULL,\n"
                                 u"    PRIMARY KEY (table_name, column_name, row_id)\n"
                                 u") WITHOUT ROWID"_s.arg(side));
        !created) {
        return created;
    }
    const QByteArray sql = u"INSERT INTO %1 VALUES (?, ?, ?, ?)"_s.arg(side).toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        return makeError(engineMessage(db));
    Statement insert(raw);
    QList<int> columns;
    for (const AccessTable::ExactAmount &amount : table.exactAmounts) {
        // Each column with at least one kept count is listed once, so that it gets exactly one
        // UPDATE trigger below. Creating the same trigger twice would fail.
        if (!columns.contains(amount.column))
            columns.append(amount.column);
        sqlite3_reset(insert.get());
        const QString &column = table.columns.at(amount.column).name;
        if (Status bound = bind(insert.get(), 1, table.name); !bound)
            return bound;
        if (Status bound = bind(insert.get(), 2, column); !bound)
            return bound;
        // amount.row is a position in table.rows, and writeTable added one rowid per row in the
        // same order, so the position finds the rowid that the row really got.
        if (Status bound = bind(insert.get(), 3, QVariant(qlonglong(rowids.at(amount.row))));
            !bound) {
            return bound;
        }
        if (Status bound = bind(insert.get(), 4, QVariant(qlonglong(amount.tenThousandths)));
            !bound) {
            return bound;
        }
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            return makeError(engineMessage(db));
    }

    // The condition is left open so that each trigger can add its own part with AND. The triggers
    // are created after the rows and the counts are in, so filling the table does not run them.
    const QString where = u"DELETE FROM %1 WHERE table_name = %2"_s.arg(side, literal(table.name));
    const QString on = identifier(table.name);
    // Trigger names share one space in the whole database, so the table's name is part of each.
    const auto trigger = [&](const QString &what) {
        return identifier(u"%1: %2 %3"_s.arg(side, what, table.name));
    };
    // Moving a row from rowid 5 to 9 clears the counts under both numbers: 5 no longer has that
    // row, and 9 may have belonged to a row that was replaced. IS NOT keeps the third trigger
    // quiet when the rowid stays the same.
    QStringList statements{
        u"CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 AND row_id = NEW.%4; END"_s.arg(
            trigger(u"insert into"_s), on, where, *rowid),
        u"CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 AND row_id = OLD.%4; END"_s.arg(
            trigger(u"delete from"_s), on, where, *rowid),
        u"CREATE TRIGGER %1 AFTER UPDATE ON %2 WHEN OLD.%4 IS NOT NEW.%4 BEGIN %3 AND row_id IN "
        u"(OLD.%4, NEW.%4); END"_s.arg(trigger(u"renumber"_s), on, where, *rowid),
    };
    // These clear only the column that was set, so changing one amount leaves the exact counts of
    // the row's other amounts alone. The table-wide triggers above clear every column.
    for (int column : std::as_const(columns)) {
        const QString &name = table.columns.at(column).name;
        statements.append(
            u"CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4 AND column_name = %5 AND "
            u"row_id IN (OLD.%6, NEW.%6); END"_s.arg(
                identifier(u"%1: update %2.%3"_s.arg(side, table.name, name)), identifier(name), on,
                where, literal(name), *rowid));
    }
    for (const QString &statement : std::as_const(statements)) {
        if (Status created = execute(db, statement); !created)
            return created;
    }
    return Status::success();
}

Status writeTable(sqlite3 *db, const AccessTable &table)
{
    // The engine refuses such names as well; testing first gives the user a clear reason.
    if (table.name.startsWith(u"sqlite_"_s, Qt::CaseInsensitive))
        return makeError(
            u"Таблица %1: такие имена зарезервированы SQLite"_s.arg(quoted(table.name)));
    if (Status created = execute(db, createTableSql(table)); !created)
        return makeError(u"Таблица %1: %2"_s.arg(quoted(table.name), created.errorMessage()));
    QStringList names;
    QStringList marks;
    // The names and the question marks are built in the order of table.columns, and the values are
    // bound by position, so each row must hold its values in that order.
    for (const AccessColumn &column : table.columns) {
        names.append(identifier(column.name));
        marks.append(u"?"_s);
    }
    const QByteArray sql
        = u"INSERT INTO %1 (%2) VALUES (%3)"_s
              .arg(identifier(table.name), names.join(u", "_s), marks.join(u", "_s))
              .toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        return makeError(u"Таблица %1: %2"_s.arg(quoted(table.name), engineMessage(db)));
    Statement insert(raw);
    QList<qint64> rowids; // only where exact amounts are kept beside the rows
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const QList<QVariant> &row = table.rows.at(r);
        // A reset makes the statement ready to run again but keeps its old bindings. Every row
        // must therefore supply a value for each column, an invalid QVariant where the field is
        // empty.
        sqlite3_reset(insert.get());
        for (int c = 0; c < row.size(); ++c) {
            if (Status bound = bind(insert.get(), c + 1, row.at(c)); !bound)
                return makeError(u"Таблица %1: %2"_s.arg(quoted(table.name), bound.errorMessage()));
        }
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            return makeError(u"Таблица %1, строка %2: %3"_s.arg(
                quoted(table.name), QString::number(r + 1), engineMessage(db)));
        }
        // Has to be read before the next insert, which replaces it. Rows without exact amounts
        // beside them need no list.
        if (!table.exactAmounts.isEmpty())
            rowids.append(sqlite3_last_insert_rowid(db));
    }
    if (table.exactAmounts.isEmpty())
        return Status::success();
    if (Status kept = writeExactAmounts(db, table, rowids); !kept)
        return makeError(u"Таблица %1: %2"_s.arg(quoted(table.name), kept.errorMessage()));
    return Status::success();
}

// The rename changes the folder's entry and not the file, so the folder itself is synced to get
// the new name onto the disk. Failures are ignored: the file is already complete and in its place.
void syncDirectory(const QString &directory)
{
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Moves the finished file into place. Without overwrite the kernel refuses an existing
// destination itself, so a file that appeared meanwhile is never replaced.
WriteOutcome moveIntoPlace(const QString &from, const QString &to, bool overwrite)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // Takes the error as a number, so errno is read at the call, before building the message can
    // change it.
    const auto failed = [&to](int error) {
        if (error == EEXIST) {
            return WriteOutcome{WriteFailure::DestinationExists,
                                u"Файл %1 уже существует"_s.arg(quoted(to))};
        }
        return ioFailure(u"Не удалось записать %1: %2"_s.arg(quoted(to), systemReason(error)));
    };
    if (overwrite) {
        // Within one file system rename swaps the name in a single step: whoever opens the
        // destination finds either the old file or the finished new one.
        if (std::rename(source.constData(), target.constData()) != 0)
            return failed(errno);
        return {};
    }
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0) {
        return {};
    }
    // These two codes mean that the file system or the kernel does not know RENAME_NOREPLACE. Any
    // other error, EEXIST included, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return failed(errno);
    // File systems without that rename still refuse to link over an existing name.
    if (::link(source.constData(), target.constData()) != 0)
        return failed(errno);
    ::unlink(source.constData());
    return {};
}

} // namespace

// The declared name also sets how SQLite treats the values: a name with INT in it gives integer
// affinity, TEXT gives text, FLOA and DOUB give real. The numbers in brackets only record the
// Access definition; SQLite itself does not enforce them.
QString sqliteColumnType(const AccessColumn &column)
{
    switch (column.kind) {
    case ColumnKind::Boolean:
        return u"BOOLEAN"_s;
    case ColumnKind::Integer:
        // accessType holds the Russian name of the Access type. All three results contain INT, so
        // they store integers alike and differ only in what a reader of the declaration learns.
        if (column.accessType == u"Байт"_s)
            return u"TINYINT"_s;
        if (column.accessType == u"Целое"_s)
            return u"SMALLINT"_s;
        return u"INTEGER"_s;
    case ColumnKind::Currency:
        return u"CURRENCY"_s;
    case ColumnKind::Decimal:
        return u"DECIMAL(%1,%2)"_s.arg(column.precision).arg(column.scale);
    case ColumnKind::Single:
        return u"FLOAT"_s;
    case ColumnKind::Double:
        return u"DOUBLE"_s;
    case ColumnKind::DateTime:
        return u"DATETIME"_s;
    case ColumnKind::Text:
        return u"TEXT(%1)"_s.arg(column.length);
    case ColumnKind::Memo:
        return u"TEXT"_s;
    case ColumnKind::Binary:
        return u"BLOB(%1)"_s.arg(column.length);
    case ColumnKind::LongBinary:
        return u"BLOB"_s;
    case ColumnKind::Guid:
        return u"GUID"_s;
    }
    return u"TEXT"_s;
}

WriteOutcome checkDestination(const QString &destination, const WriteOptions &options)
{
    struct stat status
    {
    };
    // lstat looks at a link itself, where stat would report the file behind it. A failed call is
    // taken as a free name; other trouble with the path is left to the later steps of
    // writeSqliteFile.
    if (::lstat(QFile::encodeName(destination).constData(), &status) != 0)
        return {};
    if (S_ISLNK(status.st_mode)) {
        return {WriteFailure::DestinationRefused,
                u"%1 — символическая ссылка; команда не пишет по ссылкам и не заменяет их. "
                u"Укажите путь к самому файлу"_s.arg(quoted(destination))};
    }
    if (!S_ISREG(status.st_mode)) {
        return {WriteFailure::DestinationRefused,
                u"%1 — не обычный файл (папка, устройство, канал или сокет); команда заменяет "
                u"только обычный файл"_s.arg(quoted(destination))};
    }
    // Comes after the two checks of the kind of file, so the overwrite option never lets a link or
    // a folder through.
    if (!options.overwrite)
        return {WriteFailure::DestinationExists,
                u"Файл %1 уже существует"_s.arg(quoted(destination))};
    return {};
}

WriteOutcome writeSqliteFile(const AccessDatabase &database, const QString &destination,
                             const WriteOptions &options, const WriteProgress &progress)
{
    const QFileInfo target(destination);
    const QString directory = target.absolutePath();
    if (!QFileInfo(directory).isDir())
        return ioFailure(u"Папка %1 не существует"_s.arg(quoted(directory)));
    if (WriteOutcome refused = checkDestination(destination, options);
        refused.failure != WriteFailure::None) {
        return refused;
    }
    // Asked before any table is written, so a folder without write permission is reported at once.
    if (::access(QFile::encodeName(directory).constData(), W_OK) != 0) {
        return ioFailure(
            u"В папку %1 нельзя записать: %2"_s.arg(quoted(directory), systemReason(errno)));
    }

    // A short name of its own: one made from the destination's name could pass the file
    // system's limit of 255 bytes although the destination's own name is within it.
    QTemporaryFile temporary(QDir(directory).filePath(u".group305-import-XXXXXX"_s));
    if (!temporary.open()) {
        // Saved first, because the calls that build the message could change errno. A zero means
        // the system gave no reason, and Qt's own text is used.
        const int error = errno;
        return ioFailure(u"Не удалось создать временный файл в папке %1: %2"_s.arg(
            quoted(directory), error ? systemReason(error) : temporary.errorString()));
    }
    // Closing keeps the file and its name; the object still deletes the file when it goes out of
    // scope.
    temporary.close();
    const QString temporaryPath = temporary.fileName();
    // A temporary file is private to its owner; the database gets the usual rights instead.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(temporaryPath).constData(), 0666 & ~mask);

    {
        sqlite3 *raw = nullptr;
        // No SQLITE_OPEN_CREATE is needed: the temporary file already exists, and SQLite takes an
        // empty file for a new database.
        const int rc = sqlite3_open_v2(QFile::encodeName(temporaryPath).constData(), &raw,
                                       SQLITE_OPEN_READWRITE, nullptr);
        // A failed open can still hand back a connection, so it gets its owner before rc is looked
        // at.
        Database db(raw);
        if (rc != SQLITE_OK) {
            return ioFailure(u"Не удалось открыть %1: %2"_s.arg(
                quoted(temporaryPath), raw ? engineMessage(raw) : QString()));
        }
        // IMMEDIATE takes the write lock now, so a file that cannot be locked is reported here and
        // not in the middle of a table.
        if (Status begun = execute(db.get(), u"BEGIN IMMEDIATE"_s); !begun)
            return ioFailure(begun.errorMessage());
        for (const AccessTable &table : database.tables) {
            if (Status written = writeTable(db.get(), table); !written) {
                // Read before the ROLLBACK, which would replace the connection's error code with
                // its own.
                const WriteFailure failure = tableWriteFailure(db.get());
                (void)execute(db.get(), u"ROLLBACK"_s);
                return {failure, written.errorMessage()};
            }
            // An empty function may be passed, and calling it would throw. The call comes before
            // the COMMIT, so it reports a table as written, not yet as kept.
            if (progress)
                progress(table);
        }
        if (Status committed = execute(db.get(), u"COMMIT"_s); !committed) {
            (void)execute(db.get(), u"ROLLBACK"_s);
            return ioFailure(u"Не удалось завершить запись: %1"_s.arg(committed.errorMessage()));
        }
        // release() takes the connection away from its owner so that the result of closing can be
        // checked. It happens before the rename, so the file is moved only once SQLite is done
        // with it.
        if (sqlite3_close(db.release()) != SQLITE_OK)
            return ioFailure(u"Не удалось закрыть %1"_s.arg(quoted(temporaryPath)));
    }

    // What the name stands for may have changed while the tables were written.
    if (WriteOutcome refused = checkDestination(destination, options);
        refused.failure != WriteFailure::None) {
        return refused;
    }
    WriteOutcome moved = moveIntoPlace(temporaryPath, target.absoluteFilePath(), options.overwrite);
    // On this return, as on the earlier ones, the temporary object removes its file, so nothing
    // half-made stays in the folder.
    if (moved.failure != WriteFailure::None)
        return moved;
    // The temporary name is gone now; nothing is left for the guard to remove.
    temporary.setAutoRemove(false);
    syncDirectory(directory);
    return {};
}

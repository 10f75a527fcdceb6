// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/sqliteengine.h"

#include "data/enginemessages.h"
#include "data/sqliteconnection.h"
#include "data/sqlitevalues.h"
#include "data/sqltext.h"

#include <QFileInfo>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// What a failed write tells the user: what was not done, why, and what to do next. The reason
// alone goes with the error, for a caller that tells it in a sentence of its own.
Error notDone(bool deleting, const QString &reason, const QString &advice)
{
    const QString head = deleting ? u"Запись не удалена: "_s : u"Запись не сохранена: "_s;
    return makeError(head + reason + u"."_s + (advice.isEmpty() ? QString() : u" "_s + advice),
                     reason);
}

QString retryAdvice(bool deleting)
{
    return deleting ? u"Повторите Ctrl+Delete позже."_s
                    : u"Перейдите на другую строку позже, чтобы сохранить её снова, или нажмите "
                      u"Esc, чтобы отменить изменение."_s;
}

const QString fileGone = u"файла базы данных больше нет — его удалили или переместили, пока "
                         u"программа работала"_s;
const QString fileGoneAdvice = u"Верните файл на место и запустите программу заново."_s;
const QString fileReplaced = u"файл базы данных заменили другим или переместили, пока программа "
                             u"работала, и в него больше нельзя записать"_s;
const QString fileReplacedAdvice = u"Чтобы работать с новым файлом, запустите программу заново."_s;
const QString openedReadOnly = u"файл базы данных открыт только для чтения"_s;
const QString madeReadOnly = u"в файл базы данных нельзя записать — он стал доступен только для "
                             u"чтения, после того как программа его открыла"_s;

// A file that is gone or can no longer be written, found by looking at the file itself. Asked
// before a write, since the engine reports a deleted file as read-only and one made read-only
// after opening as an I/O error, and leaves its journal beside the file when a write fails
// halfway.
std::optional<Error> fileProblem(const SqliteConnection &connection, bool deleting)
{
    const QFileInfo file(connection.filePath());
    if (!file.exists())
        return notDone(deleting, fileGone, fileGoneAdvice);
    if (!file.isWritable()) {
        if (sqlite3_db_readonly(connection.handle(), "main") == 1)
            return notDone(deleting, openedReadOnly, {});
        return notDone(deleting, madeReadOnly, u"Разрешите запись в файл и повторите попытку."_s);
    }
    return std::nullopt;
}

// A write the engine refused, said so the user knows what to do about it.
Error writeFailure(const SqliteConnection &connection, int code, const QString &engineMessage,
                   bool deleting)
{
    switch (fileFault(code)) {
    case FileFault::Busy:
        return notDone(deleting, u"файл базы данных занят другой программой"_s,
                       retryAdvice(deleting));
    case FileFault::Moved:
        if (!QFileInfo::exists(connection.filePath()))
            return notDone(deleting, fileGone, fileGoneAdvice);
        return notDone(deleting, fileReplaced, fileReplacedAdvice);
    case FileFault::ReadOnly:
        return notDone(deleting, openedReadOnly, {});
    case FileFault::NoAccess:
        return notDone(deleting, u"нет права записи в файл базы данных или в его папку"_s, {});
    case FileFault::InputOutput:
        // The system refuses to write a file that was made read-only after it was opened.
        if (std::optional<Error> problem = fileProblem(connection, deleting))
            return *problem;
        return notDone(deleting,
                       u"система не смогла записать файл базы данных (ошибка ввода-вывода)"_s,
                       retryAdvice(deleting));
    case FileFault::Full:
        return notDone(deleting, u"на диске, где лежит файл базы данных, не осталось места"_s, {});
    case FileFault::Damaged:
        return notDone(deleting, u"файл базы данных повреждён"_s, {});
    case FileFault::Other:
        break;
    }
    // The engine's own reasons (a constraint, a type) said in Russian, its text kept after.
    return makeError(
        russianEngineMessage(engineMessage, deleting ? EngineTask::Deleting : EngineTask::Writing),
        engineMessage);
}

// Steps a writing statement to its end, keeping the rows it returns.
Result<QList<QList<QVariant>>> returnedRows(Statement &statement, int columns,
                                            const SqliteConnection &connection, bool deleting)
{
    QList<QList<QVariant>> rows;
    int rc = statement.step();
    for (; rc == SQLITE_ROW; rc = statement.step()) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int at = 0; at < columns; ++at)
            row.append(columnValue(statement.get(), at));
        rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE)
        return writeFailure(connection, statement.code(), statement.message(), deleting);
    return rows;
}

} // namespace

SqliteEngine::SqliteEngine(std::unique_ptr<SqliteConnection> connection)
    : m_connection(std::move(connection))
{ }

SqliteEngine::~SqliteEngine() = default;

const StorageWords &SqliteEngine::words() const
{
    static const StorageWords words{
        u"в файле"_s,
        u"из файла"_s,
        u"файл базы данных не принял изменение"_s,
        u"файл базы данных не принял новую запись"_s,
        u"файл базы данных не дал удалить запись"_s,
    };
    return words;
}

Affinity SqliteEngine::affinity(const QString &declaredType) const
{
    return affinityOf(declaredType);
}

std::optional<Error> SqliteEngine::problemBeforeWrite(bool deleting)
{
    return fileProblem(*m_connection, deleting);
}

QString SqliteEngine::keyCondition(int firstParameter) const
{
    QStringList terms;
    for (const QString &column : target().keyColumns)
        terms.append(column + u" = ?"_s + QString::number(firstParameter++));
    return terms.join(u" AND "_s);
}

QString SqliteEngine::returningList() const
{
    QStringList columns = target().keyColumns;
    for (const QString &column : target().columns)
        columns.append(quoteIdentifier(column));
    return columns.join(u", "_s);
}

Result<QList<QList<QVariant>>> SqliteEngine::update(const QList<ColumnValue> &values,
                                                    const QList<QVariant> &key,
                                                    const QList<ColumnValue> &checks)
{
    const Target &to = target();
    int parameter = 1;
    QStringList assignments;
    for (const ColumnValue &value : values) {
        assignments.append(quoteIdentifier(to.columns.at(value.column)) + u" = ?"_s
                           + QString::number(parameter++));
    }
    const QString keyTerms = keyCondition(parameter);
    parameter += int(to.keyColumns.size());
    QStringList terms{keyTerms};
    for (const ColumnValue &check : checks) {
        terms.append(quoteIdentifier(to.columns.at(check.column)) + u" IS ?"_s
                     + QString::number(parameter++));
    }
    // OR ABORT: a conflict clause of the table (ON CONFLICT IGNORE or REPLACE) neither drops the
    // change silently nor deletes another row to make room.
    Statement update(m_connection->handle(),
                     u"UPDATE OR ABORT %1 SET %2 WHERE %3 RETURNING %4"_s.arg(
                         quoteIdentifier(to.table), assignments.join(u", "_s),
                         terms.join(u" AND "_s), returningList()));
    for (const ColumnValue &value : values)
        update.bind(value.value);
    for (const QVariant &part : key)
        update.bind(part);
    for (const ColumnValue &check : checks)
        update.bind(check.value);
    return returnedRows(update, int(to.keyColumns.size() + to.columns.size()), *m_connection,
                        false);
}

Result<QList<QList<QVariant>>> SqliteEngine::insert(const QList<ColumnValue> &values)
{
    const Target &to = target();
    QStringList columns;
    QStringList parameters;
    for (const ColumnValue &value : values) {
        columns.append(quoteIdentifier(to.columns.at(value.column)));
        parameters.append(u"?"_s + QString::number(parameters.size() + 1));
    }
    const QString into = u"INSERT OR ABORT INTO %1"_s.arg(quoteIdentifier(to.table));
    const QString sql
        = (columns.isEmpty() ? into + u" DEFAULT VALUES"_s
                             : u"%1 (%2) VALUES (%3)"_s.arg(into, columns.join(u", "_s),
                                                            parameters.join(u", "_s)))
        + u" RETURNING "_s + returningList();
    Statement insert(m_connection->handle(), sql);
    for (const ColumnValue &value : values)
        insert.bind(value.value);
    return returnedRows(insert, int(to.keyColumns.size() + to.columns.size()), *m_connection,
                        false);
}

Result<int> SqliteEngine::remove(const QList<QVariant> &key, const QList<ColumnValue> &checks)
{
    const Target &to = target();
    int parameter = int(to.keyColumns.size()) + 1;
    QStringList terms{keyCondition(1)};
    for (const ColumnValue &check : checks) {
        terms.append(quoteIdentifier(to.columns.at(check.column)) + u" IS ?"_s
                     + QString::number(parameter++));
    }
    Statement remove(m_connection->handle(),
                     u"DELETE FROM %1 WHERE %2 RETURNING %3"_s.arg(quoteIdentifier(to.table),
                                                                   terms.join(u" AND "_s),
                                                                   to.keyColumns.join(u", "_s)));
    for (const QVariant &part : key)
        remove.bind(part);
    for (const ColumnValue &check : checks)
        remove.bind(check.value);
    Result<QList<QList<QVariant>>> rows = returnedRows(remove, 0, *m_connection, true);
    if (!rows)
        return rows.error();
    return int(rows->size());
}

Result<DatasetEngine::Row> SqliteEngine::readRow(const QList<QVariant> &key, bool)
{
    // A row the file could not be read for counts as gone, as it always has here.
    const Target &to = target();
    QStringList columns;
    for (const QString &column : to.columns)
        columns.append(quoteIdentifier(column));
    Statement select(m_connection->handle(),
                     u"SELECT %1 FROM %2 WHERE %3"_s.arg(
                         columns.join(u", "_s), quoteIdentifier(to.table), keyCondition(1)));
    for (const QVariant &part : key)
        select.bind(part);
    if (select.step() != SQLITE_ROW)
        return Row();
    QList<QVariant> values;
    for (int i = 0; i < to.columns.size(); ++i)
        values.append(columnValue(select.get(), i));
    return Row(std::move(values));
}

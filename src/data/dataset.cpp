#include "data/dataset.h"

#include "data/enginemessages.h"
#include "data/groupdatabase.h"
#include "data/readguard.h"
#include "data/sqliteconnection.h"
#include "data/sqlitevalues.h"
#include "data/sqltext.h"

#include <QFileInfo>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QString fileGone
    = u"Запись не сохранена: файла базы данных больше нет — его удалили или переместили, пока "
      u"программа работала. Верните файл на место и запустите программу заново; Esc отменяет "
      u"правку."_s;
const QString fileReplaced
    = u"Запись не сохранена: файл базы данных заменили другим или переместили, пока программа "
      u"работала, и в него больше нельзя записать. Чтобы работать с новым файлом, запустите "
      u"программу заново; Esc отменяет правку."_s;
const QString openedReadOnly = u"Запись не сохранена: файл базы данных открыт только для чтения."_s;
const QString madeReadOnly
    = u"Запись не сохранена: в файл базы данных нельзя записать — он стал доступен только для "
      u"чтения, после того как программа его открыла. Разрешите запись в файл и повторите "
      u"попытку или нажмите Esc."_s;

// A file that is gone or can no longer be written, found by looking at the file itself. Asked
// before a write, since the engine reports a deleted file as read-only and one made read-only
// after opening as an I/O error, and leaves its journal beside the file when a write fails
// halfway.
QString fileProblem(const SqliteConnection &connection)
{
    const QFileInfo file(connection.filePath());
    if (!file.exists())
        return fileGone;
    if (!file.isWritable())
        return sqlite3_db_readonly(connection.handle(), "main") == 1 ? openedReadOnly
                                                                     : madeReadOnly;
    return {};
}

// A write the engine refused, said so the user knows what to do about it.
QString writeFailure(const SqliteConnection &connection, int code, const QString &engineMessage)
{
    switch (fileFault(code)) {
    case FileFault::Busy:
        return u"Запись не сохранена: файл базы данных занят другой программой. Повторите "
               u"попытку позже или нажмите Esc."_s;
    case FileFault::Moved: {
        const QString problem = fileProblem(connection);
        return problem == fileGone ? fileGone : fileReplaced;
    }
    case FileFault::ReadOnly:
        return openedReadOnly;
    case FileFault::NoAccess:
        return u"Запись не сохранена: нет права записи в файл базы данных или в его папку."_s;
    case FileFault::InputOutput: {
        // The system refuses to write a file that was made read-only after it was opened.
        const QString problem = fileProblem(connection);
        if (!problem.isEmpty())
            return problem;
        return u"Запись не сохранена: система не смогла записать файл базы данных (ошибка "
               u"ввода-вывода). Повторите попытку позже или нажмите Esc."_s;
    }
    case FileFault::Full:
        return u"Запись не сохранена: на диске, где лежит файл базы данных, не осталось места."_s;
    case FileFault::Damaged:
        return u"Запись не сохранена: файл базы данных повреждён."_s;
    case FileFault::Other:
        break;
    }
    // The engine's own reasons (a constraint, a type) said in Russian, its text kept after.
    return russianEngineMessage(engineMessage, EngineTask::Writing);
}

const QString changedMeanwhile
    = u"Запись не сохранена: другая программа изменила эту строку после того, как она была "
      u"прочитана. Значения строки перечитаны из файла; ваша правка сохранена в строке: "
      u"повторите запись, чтобы записать её поверх, или нажмите Esc, чтобы отменить её."_s;
const QString removedMeanwhile
    = u"Запись не сохранена: другая программа удалила эту строку после того, как она была "
      u"прочитана. Нажмите Esc, чтобы отменить правку."_s;

} // namespace

Dataset::Dataset(const QString &name, QObject *parent)
    : QObject(parent), m_memoryLimit(defaultMemoryLimit())
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::close()
{
    if (!m_active && !m_connection)
        return;
    Q_EMIT aboutToReset();
    m_connection.reset();
    m_fields.clear();
    m_rows.clear();
    m_tableName.clear();
    m_sourceColumns.clear();
    m_keyColumns.clear();
    m_readOnlyReason.clear();
    m_active = false;
    Q_EMIT reset();
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const DatasetField &field : m_fields)
        names.append(field.name);
    return names;
}

QString Dataset::readOnlyReason() const
{
    if (!m_active)
        return prefixed(u"Набор данных закрыт: в нём нечего изменять."_s);
    if (!m_readOnlyReason.isEmpty())
        return prefixed(m_readOnlyReason);
    return {};
}

QString Dataset::prefixed(const QString &message) const
{
    return name() + u": "_s + message;
}

void Dataset::install(Snapshot snapshot)
{
    Q_EMIT aboutToReset();
    m_connection = std::move(snapshot.connection);
    m_fields = std::move(snapshot.fields);
    m_rows.clear();
    m_rows.reserve(snapshot.rows.size());
    for (qsizetype i = 0; i < snapshot.rows.size(); ++i) {
        m_rows.append({i < snapshot.keys.size() ? snapshot.keys.at(i) : QList<QVariant>(),
                       std::move(snapshot.rows[i])});
    }
    m_tableName = std::move(snapshot.tableName);
    m_sourceColumns = std::move(snapshot.sourceColumns);
    m_keyColumns = std::move(snapshot.keyColumns);
    m_readOnlyReason = std::move(snapshot.readOnlyReason);
    if (m_readOnlyReason.isEmpty() && (m_tableName.isEmpty() || m_keyColumns.isEmpty()))
        m_readOnlyReason = u"Записи нельзя связать со строками таблицы."_s;
    m_active = true;
    Q_EMIT reset();
}

Result<Record> Dataset::checkWritable(const Record &values, const Record *read) const
{
    if (!canModify())
        return makeError(readOnlyReason());
    if (values.size() != m_fields.size())
        return makeError(prefixed(u"Число значений записи не совпадает с числом полей."_s));

    Record bound;
    bound.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        const DatasetField &field = m_fields.at(i);
        // A value left as it was read is written as it was read, whatever another program put
        // there.
        const bool unchanged = read && i < read->size() && sameValue(value, read->at(i));
        if (unchanged || !value.isValid() || value.isNull()
            || value.typeId() != QMetaType::QString) {
            bound.append(value);
            continue;
        }
        const QString text = value.toString();
        // Numbers typed into a numeric column are stored as numbers, and only numbers are.
        switch (affinityOf(field.declaredType)) {
        case Affinity::Integer:
        case Affinity::Real:
        case Affinity::Numeric: {
            bool isInteger = false;
            const qlonglong integer = text.trimmed().toLongLong(&isInteger);
            bool isNumber = false;
            // A decimal comma, as the group writes fractions, stands for the point.
            const double number = QString(text.trimmed()).replace(u',', u'.').toDouble(&isNumber);
            if (isInteger && affinityOf(field.declaredType) != Affinity::Real)
                bound.append(integer);
            else if (isNumber)
                bound.append(number);
            else
                return makeError(prefixed(u"В поле «%1» можно записать только число, а «%2» — не "
                                          u"число."_s.arg(field.name, text)));
            break;
        }
        case Affinity::Text:
        case Affinity::Blob:
            if (text.size() > maxTextLength) {
                return makeError(
                    prefixed(u"Текст поля «%1» длиннее %2 символов (%3)."_s.arg(field.name)
                                 .arg(maxTextLength)
                                 .arg(text.size())));
            }
            bound.append(text);
            break;
        }
    }
    return bound;
}

QString Dataset::keyCondition(int firstParameter) const
{
    QStringList terms;
    for (const QString &column : m_keyColumns)
        terms.append(column + u" = ?"_s + QString::number(firstParameter++));
    return terms.join(u" AND "_s);
}

QString Dataset::unchangedCondition(int firstParameter) const
{
    QStringList terms;
    for (const QString &column : m_sourceColumns)
        terms.append(quoteIdentifier(column) + u" IS ?"_s + QString::number(firstParameter++));
    return terms.join(u" AND "_s);
}

std::optional<Record> Dataset::readRow(const QList<QVariant> &key) const
{
    QStringList columns;
    for (const QString &column : m_sourceColumns)
        columns.append(quoteIdentifier(column));
    Statement select(m_connection->handle(),
                     u"SELECT %1 FROM %2 WHERE %3"_s.arg(
                         columns.join(u", "_s), quoteIdentifier(m_tableName), keyCondition(1)));
    for (const QVariant &part : key)
        select.bind(part);
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    Record values;
    for (int i = 0; i < m_sourceColumns.size(); ++i)
        values.append(columnValue(select.get(), i));
    return values;
}

Status Dataset::checkFile() const
{
    const QString problem = fileProblem(*m_connection);
    if (problem.isEmpty())
        return Status::success();
    return makeError(prefixed(problem));
}

Status Dataset::writeMiss(int row)
{
    // The row is not what was read: either it is gone, or another program changed it. In the
    // second case the record takes the file's values, so a retry compares with what is there now.
    const std::optional<Record> current = readRow(m_rows.at(row).key);
    if (!current)
        return makeError(prefixed(removedMeanwhile));
    m_rows[row].values = *current;
    Q_EMIT recordChanged(row);
    return makeError(prefixed(changedMeanwhile));
}

Status Dataset::updateRecord(int row, const Record &values)
{
    if (canModify() && (row < 0 || row >= m_rows.size()))
        return makeError(prefixed(u"Нет записи номер %1."_s.arg(row + 1)));
    Result<Record> bound = checkWritable(values, canModify() ? &m_rows.at(row).values : nullptr);
    if (!bound)
        return bound.error();

    const Row &current = m_rows.at(row);
    QStringList assignments;
    QList<QVariant> assigned;
    for (qsizetype i = 0; i < bound->size(); ++i) {
        if (sameValue(bound->at(i), current.values.at(i)))
            continue;
        assigned.append(bound->at(i));
        assignments.append(quoteIdentifier(m_sourceColumns.at(i)) + u" = ?"_s
                           + QString::number(assigned.size()));
    }
    if (assignments.isEmpty())
        return Status::success();

    if (Status reachable = checkFile(); !reachable)
        return reachable;
    const int keyStart = int(assigned.size()) + 1;
    const int oldStart = keyStart + int(m_keyColumns.size());
    Statement update(m_connection->handle(),
                     u"UPDATE %1 SET %2 WHERE %3 AND %4 RETURNING %5"_s.arg(
                         quoteIdentifier(m_tableName), assignments.join(u", "_s),
                         keyCondition(keyStart), unchangedCondition(oldStart),
                         m_keyColumns.join(u", "_s)));
    for (const QVariant &value : std::as_const(assigned))
        update.bind(value);
    for (const QVariant &part : current.key)
        update.bind(part);
    for (const QVariant &old : current.values)
        update.bind(old);
    // The identity comes back with the write: an edit of an INTEGER PRIMARY KEY field moves the
    // row to a new rowid, and the record must follow it.
    QList<QVariant> key;
    int rc = update.step();
    if (rc == SQLITE_ROW) {
        for (int i = 0; i < m_keyColumns.size(); ++i)
            key.append(columnValue(update.get(), i));
        rc = update.step();
    }
    if (rc != SQLITE_DONE)
        return makeError(prefixed(writeFailure(*m_connection, update.code(), update.message())));
    if (key.isEmpty())
        return writeMiss(row);

    m_rows[row].key = key;
    m_rows[row].values = readRow(key).value_or(*bound);
    Q_EMIT recordChanged(row);
    return Status::success();
}

Status Dataset::insertRecord(int row, const Record &values)
{
    Result<Record> bound = checkWritable(values, nullptr);
    if (!bound)
        return bound.error();
    if (row < 0 || row > m_rows.size())
        return makeError(prefixed(u"Нельзя вставить запись на место %1."_s.arg(row + 1)));

    if (Status reachable = checkFile(); !reachable)
        return reachable;
    QStringList columns;
    QStringList parameters;
    QList<QVariant> given;
    for (qsizetype i = 0; i < bound->size(); ++i) {
        const QVariant &value = bound->at(i);
        if (!value.isValid() || value.isNull())
            continue;
        given.append(value);
        columns.append(quoteIdentifier(m_sourceColumns.at(i)));
        parameters.append(u"?"_s + QString::number(given.size()));
    }
    const QString sql = columns.isEmpty()
        ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(quoteIdentifier(m_tableName))
        : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoteIdentifier(m_tableName),
                                                   columns.join(u", "_s), parameters.join(u", "_s));
    Statement insert(m_connection->handle(), sql);
    for (const QVariant &value : std::as_const(given))
        insert.bind(value);
    if (insert.step() != SQLITE_DONE)
        return makeError(prefixed(writeFailure(*m_connection, insert.code(), insert.message())));

    const QList<QVariant> key = {qlonglong(sqlite3_last_insert_rowid(m_connection->handle()))};
    Q_EMIT recordAboutToBeInserted(row);
    m_rows.insert(row, {key, readRow(key).value_or(*bound)});
    Q_EMIT recordInserted(row);
    return Status::success();
}

Status Dataset::deleteRecord(int row)
{
    if (!canModify())
        return makeError(readOnlyReason());
    if (row < 0 || row >= m_rows.size())
        return makeError(prefixed(u"Нет записи номер %1."_s.arg(row + 1)));

    if (Status reachable = checkFile(); !reachable)
        return reachable;
    const Row &current = m_rows.at(row);
    const int oldStart = int(m_keyColumns.size()) + 1;
    Statement remove(m_connection->handle(),
                     u"DELETE FROM %1 WHERE %2 AND %3"_s.arg(quoteIdentifier(m_tableName),
                                                             keyCondition(1),
                                                             unchangedCondition(oldStart)));
    for (const QVariant &part : current.key)
        remove.bind(part);
    for (const QVariant &old : current.values)
        remove.bind(old);
    if (remove.step() != SQLITE_DONE)
        return makeError(prefixed(writeFailure(*m_connection, remove.code(), remove.message())));
    // A row another program removed already is gone as the user asked; a changed one stays.
    if (sqlite3_changes(m_connection->handle()) != 1 && readRow(current.key))
        return writeMiss(row);

    Q_EMIT recordAboutToBeRemoved(row);
    m_rows.removeAt(row);
    Q_EMIT recordRemoved(row);
    return Status::success();
}

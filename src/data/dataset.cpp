// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"

#include "data/enginemessages.h"
#include "data/groupdatabase.h"
#include "data/readguard.h"
#include "data/sqliteconnection.h"
#include "data/sqlitevalues.h"
#include "data/sqltext.h"

#include <QFileInfo>
#include <cmath>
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

// A write the file took whose result the records in memory cannot hold (a column's text past
// the store's limits): the user must not take the record for unsaved and type it again.
const QString recordsFullReason = u"запись сохранена в файле, но программе не хватило памяти, "
                                  u"чтобы показать её в строке"_s;
const QString recordsFull = u"Запись сохранена в файле, но программе не хватило памяти, чтобы "
                            u"показать её в строке. Нажмите Esc и запустите программу заново, "
                            u"чтобы увидеть запись."_s;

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

bool sameRecord(const Record &a, const Record &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameValue(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

QString shown(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return u"пусто"_s;
    return u"«%1»"_s.arg(value.toString());
}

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
    m_store = RecordStore();
    m_keyCount = 0;
    m_tableName.clear();
    m_sourceColumns.clear();
    m_keyColumns.clear();
    m_readOnlyReason.clear();
    m_active = false;
    m_stableKey = false;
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
    m_store = std::move(snapshot.store);
    m_keyCount = std::max(m_store.columnCount() - int(m_fields.size()), 0);
    m_tableName = std::move(snapshot.tableName);
    m_sourceColumns = std::move(snapshot.sourceColumns);
    m_keyColumns = std::move(snapshot.keyColumns);
    m_readOnlyReason = std::move(snapshot.readOnlyReason);
    m_stableKey = snapshot.stableKey;
    if (m_readOnlyReason.isEmpty() && (m_tableName.isEmpty() || m_keyColumns.isEmpty()))
        m_readOnlyReason = u"Записи нельзя связать со строками таблицы."_s;
    m_active = true;
    Q_EMIT reset();
}

Status Dataset::checkWritable() const
{
    if (!canModify())
        return makeError(readOnlyReason());
    return Status::success();
}

Status Dataset::checkTextLength(int index, const QString &text) const
{
    if (text.size() <= maxTextLength)
        return {};
    const QString name = m_fields.at(index).name;
    return makeError(prefixed(u"Текст поля «%1» длиннее %2 символов (%3)."_s.arg(name)
                                  .arg(maxTextLength)
                                  .arg(text.size())),
                     u"текст поля «%1» длиннее %2 символов"_s.arg(name).arg(maxTextLength));
}

Result<QVariant> Dataset::storedValue(int index, const QVariant &value) const
{
    if (!value.isValid() || value.isNull() || value.typeId() != QMetaType::QString)
        return value;
    const DatasetField &field = m_fields.at(index);
    const QString text = value.toString();
    const QString trimmed = text.trimmed();
    // Numbers typed into a numeric column are stored as numbers, and only numbers are.
    switch (affinityOf(field.declaredType)) {
    case Affinity::Integer: {
        bool isInteger = false;
        const qlonglong integer = trimmed.toLongLong(&isInteger);
        if (!isInteger) {
            return makeError(
                prefixed(u"Запись не сохранена: в поле «%1» можно записать только "
                         u"целое число, а «%2» — не целое число. Исправьте значение "
                         u"или нажмите Esc, чтобы отменить изменение."_s.arg(field.name, text)),
                u"в поле «%1» можно записать только целое число"_s.arg(field.name));
        }
        return QVariant(integer);
    }
    case Affinity::Real:
    case Affinity::Numeric: {
        bool isInteger = false;
        const qlonglong integer = trimmed.toLongLong(&isInteger);
        bool isNumber = false;
        // A decimal comma, as the group writes fractions, stands for the point.
        const double number = QString(trimmed).replace(u',', u'.').toDouble(&isNumber);
        if (isInteger && affinityOf(field.declaredType) != Affinity::Real)
            return QVariant(integer);
        // "nan" and "inf" read as numbers, but the file keeps no NaN (it would store NULL).
        if (isNumber && std::isfinite(number))
            return QVariant(number);
        return makeError(prefixed(u"Запись не сохранена: в поле «%1» можно записать только число, "
                                  u"а «%2» — не число. Исправьте значение или нажмите Esc, чтобы "
                                  u"отменить изменение."_s.arg(field.name, text)),
                         u"в поле «%1» можно записать только число"_s.arg(field.name));
    }
    case Affinity::Text:
    case Affinity::Blob:
        if (Status checked = checkTextLength(index, text); !checked)
            return checked.error();
        return value;
    }
    return value;
}

QString Dataset::keyCondition(int firstParameter) const
{
    QStringList terms;
    for (const QString &column : m_keyColumns)
        terms.append(column + u" = ?"_s + QString::number(firstParameter++));
    return terms.join(u" AND "_s);
}

QString Dataset::returningList() const
{
    QStringList columns = m_keyColumns;
    for (const QString &column : m_sourceColumns)
        columns.append(quoteIdentifier(column));
    return columns.join(u", "_s);
}

Record Dataset::record(int row) const
{
    Record values;
    values.reserve(m_fields.size());
    for (int field = 0; field < m_fields.size(); ++field)
        values.append(value(row, field));
    return values;
}

QList<QVariant> Dataset::key(int row) const
{
    QList<QVariant> parts;
    for (int column = 0; column < m_keyCount; ++column)
        parts.append(m_store.value(row, column));
    return parts;
}

QList<QVariant> Dataset::returnedRow(sqlite3_stmt *statement) const
{
    QList<QVariant> values;
    const int count = int(m_keyColumns.size() + m_sourceColumns.size());
    for (int at = 0; at < count; ++at)
        values.append(columnValue(statement, at));
    return values;
}

Status Dataset::takeRow(int row, const QList<QVariant> &keyAndValues)
{
    if (m_store.setRow(row, keyAndValues)) {
        Q_EMIT recordChanged(row);
        return Status::success();
    }
    return makeError(prefixed(recordsFull), recordsFullReason);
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

Status Dataset::checkFile(bool deleting) const
{
    if (std::optional<Error> problem = fileProblem(*m_connection, deleting))
        return makeError(prefixed(problem->message), problem->reason);
    return Status::success();
}

Status Dataset::updateRecord(int row, const Record &values)
{
    if (Status writable = checkWritable(); !writable)
        return writable;
    if (row < 0 || row >= recordCount())
        return makeError(prefixed(u"Нет записи номер %1."_s.arg(row + 1)));
    if (values.size() != m_fields.size())
        return makeError(prefixed(u"Число значений записи не совпадает с числом полей."_s));
    QList<FieldChange> changes;
    const Record read = record(row);
    for (int i = 0; i < values.size(); ++i) {
        if (!sameValue(values.at(i), read.at(i)))
            changes.append({i, values.at(i), read.at(i)});
    }
    return updateRecord(row, changes);
}

Status Dataset::updateRecord(int row, const QList<FieldChange> &changes)
{
    if (Status writable = checkWritable(); !writable)
        return writable;
    if (row < 0 || row >= recordCount())
        return makeError(prefixed(u"Нет записи номер %1."_s.arg(row + 1)));

    QStringList assignments;
    QList<QVariant> assigned;
    QList<QVariant> originals(m_fields.size());
    QList<bool> changed(m_fields.size(), false);
    for (const FieldChange &change : changes) {
        if (change.field < 0 || change.field >= m_fields.size())
            return makeError(prefixed(u"Нет поля номер %1."_s.arg(change.field + 1)));
        Result<QVariant> stored = storedValue(change.field, change.value);
        if (!stored)
            return stored.error();
        changed[change.field] = true;
        originals[change.field] = change.original;
        assigned.append(*stored);
        assignments.append(quoteIdentifier(m_sourceColumns.at(change.field)) + u" = ?"_s
                           + QString::number(assigned.size()));
    }
    if (assignments.isEmpty())
        return Status::success();
    if (Status reachable = checkFile(false); !reachable)
        return reachable;

    // The row is the record's only while it holds what the user saw: the changed fields their
    // originals, and without a stable key every other field what was read.
    const QList<QVariant> currentKey = key(row);
    int parameter = int(assigned.size()) + 1;
    const QString key = keyCondition(parameter);
    parameter += int(m_keyColumns.size());
    QStringList checks;
    QList<QVariant> checked;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!changed.at(i) && m_stableKey)
            continue;
        checks.append(quoteIdentifier(m_sourceColumns.at(i)) + u" IS ?"_s
                      + QString::number(parameter++));
        checked.append(changed.at(i) ? originals.at(i) : value(row, i));
    }
    // OR ABORT: a conflict clause of the table (ON CONFLICT IGNORE or REPLACE) neither drops the
    // change silently nor deletes another row to make room.
    Statement update(m_connection->handle(),
                     u"UPDATE OR ABORT %1 SET %2 WHERE %3 AND %4 RETURNING %5"_s.arg(
                         quoteIdentifier(m_tableName), assignments.join(u", "_s), key,
                         checks.join(u" AND "_s), returningList()));
    for (const QVariant &value : std::as_const(assigned))
        update.bind(value);
    for (const QVariant &part : currentKey)
        update.bind(part);
    for (const QVariant &value : std::as_const(checked))
        update.bind(value);
    // The identity comes back with the write: an edit of an INTEGER PRIMARY KEY field moves the
    // row to a new rowid, and the record must follow it.
    QList<QVariant> written;
    int rows = 0;
    int rc = update.step();
    for (; rc == SQLITE_ROW; rc = update.step()) {
        if (++rows == 1)
            written = returnedRow(update.get());
    }
    if (rc != SQLITE_DONE) {
        const Error failure = writeFailure(*m_connection, update.code(), update.message(), false);
        return makeError(prefixed(failure.message), failure.reason);
    }
    if (rows == 1)
        return takeRow(row, written);

    if (!m_stableKey) {
        // Without a stable key the row at the record's rowid may be another record by now: it is
        // neither written nor read into this one.
        const QString reason = u"пока запись была на экране, другая программа изменила её в "
                               u"файле"_s;
        return makeError(prefixed(u"Запись не сохранена: пока она была на экране, другая "
                                  u"программа изменила её в файле. У этих записей нет ключа, по "
                                  u"которому запись можно узнать наверняка, поэтому в файле "
                                  u"ничего не изменено и данные в строке не перечитаны. Ваше "
                                  u"изменение осталось в строке; Esc отменяет его."_s),
                         reason);
    }
    const std::optional<Record> now = readRow(currentKey);
    if (!now) {
        const QString reason = u"пока запись была на экране, другая программа удалила её из "
                               u"файла"_s;
        return makeError(prefixed(u"Запись не сохранена: пока она была на экране, другая "
                                  u"программа удалила её из файла. Ваше изменение осталось в "
                                  u"строке; Esc отменяет его."_s),
                         reason);
    }
    QStringList both;
    for (const FieldChange &change : changes) {
        if (!sameValue(now->at(change.field), change.original)) {
            both.append(u"в поле «%1» в файле теперь %2, у вас — %3"_s.arg(
                m_fields.at(change.field).name, shown(now->at(change.field)), shown(change.value)));
        }
    }
    if (Status taken = takeRow(row, currentKey + *now); !taken)
        return taken;
    if (both.isEmpty()) {
        // Every field still holds what the user saw: the file itself did not take the change.
        const QString reason = u"файл базы данных не принял изменение (его отклонил триггер "
                               u"таблицы)"_s;
        return makeError(
            prefixed(u"Запись не сохранена: "_s + reason + u". Esc отменяет изменение."_s), reason);
    }
    const QString reason = u"пока запись была на экране, другая программа изменила её в файле"_s;
    return makeError(prefixed(u"Запись не сохранена: пока она была на экране, другая программа "
                              u"изменила её в файле: "_s
                              + both.join(u"; "_s)
                              + u". Остальные поля строки теперь показывают данные из файла. "
                                u"Чтобы всё же сохранить ваше значение, снова перейдите на "
                                u"другую строку; Esc отменяет изменение."_s),
                     reason);
}

Status Dataset::insertRecord(int row, const Record &values)
{
    if (Status writable = checkWritable(); !writable)
        return writable;
    if (values.size() != m_fields.size())
        return makeError(prefixed(u"Число значений записи не совпадает с числом полей."_s));
    if (row < 0 || row > recordCount())
        return makeError(prefixed(u"Нельзя вставить запись на место %1."_s.arg(row + 1)));

    QStringList columns;
    QStringList parameters;
    QList<QVariant> given;
    for (int i = 0; i < values.size(); ++i) {
        Result<QVariant> stored = storedValue(i, values.at(i));
        if (!stored)
            return stored.error();
        if (!stored->isValid() || stored->isNull())
            continue;
        given.append(*stored);
        columns.append(quoteIdentifier(m_sourceColumns.at(i)));
        parameters.append(u"?"_s + QString::number(given.size()));
    }
    if (Status reachable = checkFile(false); !reachable)
        return reachable;
    const QString into = u"INSERT OR ABORT INTO %1"_s.arg(quoteIdentifier(m_tableName));
    const QString sql
        = (columns.isEmpty() ? into + u" DEFAULT VALUES"_s
                             : u"%1 (%2) VALUES (%3)"_s.arg(into, columns.join(u", "_s),
                                                            parameters.join(u", "_s)))
        + u" RETURNING "_s + returningList();
    Statement insert(m_connection->handle(), sql);
    for (const QVariant &value : std::as_const(given))
        insert.bind(value);
    // The record's identity is the one the insert itself returns, and exactly one row must have
    // gone in: a trigger's RAISE(IGNORE) returns none.
    QList<QVariant> written;
    int rows = 0;
    int rc = insert.step();
    for (; rc == SQLITE_ROW; rc = insert.step()) {
        if (++rows == 1)
            written = returnedRow(insert.get());
    }
    if (rc != SQLITE_DONE) {
        const Error failure = writeFailure(*m_connection, insert.code(), insert.message(), false);
        return makeError(prefixed(failure.message), failure.reason);
    }
    if (rows != 1) {
        const QString reason = u"файл базы данных не принял новую запись (её отклонило правило "
                               u"таблицы)"_s;
        return makeError(prefixed(u"Запись не сохранена: "_s + reason
                                  + u". Исправьте значения или нажмите Esc, чтобы отменить "
                                    u"новую запись."_s),
                         reason);
    }
    if (!m_store.canInsertRow(written))
        return makeError(prefixed(recordsFull), recordsFullReason);
    Q_EMIT recordAboutToBeInserted(row);
    m_store.insertRow(row, written);
    Q_EMIT recordInserted(row);
    return Status::success();
}

Status Dataset::deleteRecord(int row)
{
    if (Status writable = checkWritable(); !writable)
        return writable;
    if (row < 0 || row >= recordCount())
        return makeError(prefixed(u"Нет записи номер %1."_s.arg(row + 1)));
    if (Status reachable = checkFile(true); !reachable)
        return reachable;

    // A delete takes the record as the user saw it, every field.
    const QList<QVariant> currentKey = key(row);
    const Record currentValues = record(row);
    int parameter = int(m_keyColumns.size()) + 1;
    QStringList checks;
    for (const QString &column : std::as_const(m_sourceColumns))
        checks.append(quoteIdentifier(column) + u" IS ?"_s + QString::number(parameter++));
    Statement remove(m_connection->handle(),
                     u"DELETE FROM %1 WHERE %2 AND %3 RETURNING %4"_s.arg(
                         quoteIdentifier(m_tableName), keyCondition(1), checks.join(u" AND "_s),
                         m_keyColumns.join(u", "_s)));
    for (const QVariant &part : currentKey)
        remove.bind(part);
    for (const QVariant &old : currentValues)
        remove.bind(old);
    int rows = 0;
    int rc = remove.step();
    for (; rc == SQLITE_ROW; rc = remove.step())
        ++rows;
    if (rc != SQLITE_DONE) {
        const Error failure = writeFailure(*m_connection, remove.code(), remove.message(), true);
        return makeError(prefixed(failure.message), failure.reason);
    }
    if (rows != 1) {
        const std::optional<Record> now = readRow(currentKey);
        if (!now && m_stableKey) {
            // Another program removed the record already: it is gone, as the user asked.
        } else if (!m_stableKey) {
            const QString reason = u"пока запись была на экране, другая программа изменила её "
                                   u"в файле"_s;
            return makeError(prefixed(u"Запись не удалена: пока она была на экране, другая "
                                      u"программа изменила её в файле, а у этих записей нет "
                                      u"ключа, по которому запись можно узнать наверняка. В файле "
                                      u"ничего не удалено."_s),
                             reason);
        } else if (sameRecord(*now, currentValues)) {
            const QString reason = u"файл базы данных не дал удалить запись (её защищает "
                                   u"триггер таблицы)"_s;
            return makeError(prefixed(u"Запись не удалена: "_s + reason + u"."_s), reason);
        } else {
            if (Status taken = takeRow(row, currentKey + *now); !taken)
                return taken;
            const QString reason = u"пока она была на экране, другая программа изменила её в "
                                   u"файле"_s;
            return makeError(prefixed(u"Запись не удалена: "_s + reason
                                      + u"; теперь в строке данные из файла. Если запись всё "
                                        u"равно нужно удалить, снова нажмите Ctrl+Delete."_s),
                             reason);
        }
    }

    Q_EMIT recordAboutToBeRemoved(row);
    m_store.removeRow(row);
    Q_EMIT recordRemoved(row);
    return Status::success();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"

#include "data/engine.h"
#include "data/groupdatabase.h"
#include "data/readguard.h"
#include "data/sqlitevalues.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A write the engine took whose result the records in memory cannot hold (a column's text past
// the store's limits): the user must not take the record for unsaved and type it again.
QString recordsFullReason(const StorageWords &words)
{
    return u"запись сохранена %1, но программе не хватило памяти, чтобы показать её в строке"_s.arg(
        words.inStore);
}

// The full message for the same case as recordsFullReason: an error carries this text as its
// message and the shorter one as its reason. Both take the name of the store from the engine's
// words.
QString recordsFull(const StorageWords &words)
{
    return u"Запись сохранена %1, но программе не хватило памяти, чтобы показать её в строке. "
           u"Нажмите Esc и запустите программу заново, чтобы увидеть запись."_s.arg(words.inStore);
}

// Compares field by field with sameValue; records of different length are never equal, which also
// keeps b.at(i) within range.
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

// Renders a value for the conflict message, so that NULL reads as a word and cannot be confused
// with a quoted text.
QString shown(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return u"пусто"_s;
    return u"«%1»"_s.arg(value.toString());
}

} // namespace

// The name is kept as the QObject's objectName, which name() and, through it, every prefixed
// message read back.
Dataset::Dataset(const QString &name, QObject *parent)
    : QObject(parent), m_memoryLimit(defaultMemoryLimit())
{
    setObjectName(name);
}

// Defined here and not in the header, because the unique_ptr member needs the complete
// DatasetEngine to destroy it, and the header only declares that class.
Dataset::~Dataset() = default;

void Dataset::close()
{
    // Closing a dataset that is already closed does nothing and emits no signals, so repeated
    // calls are harmless.
    if (!m_active && !m_engine)
        return;
    // Goes out while the old fields and records are still in place; reset() follows only when all
    // of them are gone. The memory limit and the read monitor are settings and outlive the close.
    Q_EMIT aboutToReset();
    m_engine.reset();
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
    // Tested before the stored reason, because close() clears that reason: an empty one means
    // "writable" only while the dataset is active.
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

// Replaces the whole state with what an opening subclass read. Listeners are told before the first
// member changes and again once every member, the engine's target included, is set, so they never
// see new fields over old rows.
void Dataset::install(Snapshot snapshot)
{
    Q_EMIT aboutToReset();
    m_engine = std::move(snapshot.engine);
    m_fields = std::move(snapshot.fields);
    m_store = std::move(snapshot.store);
    // The store's columns beyond the fields are the identity. With 4 store columns and 3 fields
    // the key count is 1, so field 0 is read from store column 1. The lower bound of 0 keeps
    // value() from getting a negative offset.
    m_keyCount = std::max(m_store.columnCount() - int(m_fields.size()), 0);
    m_tableName = std::move(snapshot.tableName);
    m_sourceColumns = std::move(snapshot.sourceColumns);
    m_keyColumns = std::move(snapshot.keyColumns);
    m_readOnlyReason = std::move(snapshot.readOnlyReason);
    m_stableKey = snapshot.stableKey;
    // A snapshot that gives no reason of its own still becomes read-only when it lacks a table,
    // key columns or an engine. This makes canModify() imply a non-null m_engine, which the write
    // methods use without testing it.
    if (m_readOnlyReason.isEmpty()
        && (m_tableName.isEmpty() || m_keyColumns.isEmpty() || !m_engine))
        m_readOnlyReason = u"Записи нельзя связать со строками таблицы."_s;
    // Built from the members, since the snapshot's own strings and lists have been moved from by
    // now.
    if (m_engine)
        m_engine->setTarget({m_tableName, m_keyColumns, m_sourceColumns});
    m_active = true;
    Q_EMIT reset();
}

// The first step of each write method; the code after it relies on an active dataset with an
// engine.
Status Dataset::checkWritable() const
{
    if (!canModify())
        return makeError(readOnlyReason());
    return Status::success();
}

Status Dataset::checkTextLength(int index, const QString &text) const
{
    // A text of exactly maxTextLength passes. The size counts UTF-16 units, so a character outside
    // the basic plane counts as two.
    if (text.size() <= maxTextLength)
        return {};
    const QString name = m_fields.at(index).name;
    return makeError(prefixed(u"Текст поля «%1» длиннее %2 символов (%3)."_s.arg(name)
                                  .arg(maxTextLength)
                                  .arg(text.size())),
                     u"текст поля «%1» длиннее %2 символов"_s.arg(name).arg(maxTextLength));
}

// Converts by the affinity the engine derives from the column's declared type. It returns either
// the value to write or an error whose message repeats what was typed, while the shorter reason
// names only the field.
Result<QVariant> Dataset::storedValue(int index, const QVariant &value) const
{
    // NULL and values that are not text pass unchanged; only text needs converting or measuring.
    if (!value.isValid() || value.isNull() || value.typeId() != QMetaType::QString)
        return value;
    const DatasetField &field = m_fields.at(index);
    const QString text = value.toString();
    const QString trimmed = text.trimmed();
    // Numbers typed into a numeric column are stored as numbers, and only numbers are.
    const Affinity affinity = m_engine->affinity(field.declaredType);
    switch (affinity) {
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
        // Both readings are tried: in a Numeric column "5" stays the integer 5, in a Real column
        // it becomes 5.0, and "1,5" becomes 1.5 in either. Digits too many for 64 bits fail the
        // integer reading and are taken as a floating-point number.
        bool isInteger = false;
        const qlonglong integer = trimmed.toLongLong(&isInteger);
        bool isNumber = false;
        // A decimal comma, as the group writes fractions, stands for the point.
        const double number = QString(trimmed).replace(u',', u'.').toDouble(&isNumber);
        if (isInteger && affinity != Affinity::Real)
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
        // Returns the text as typed, with its outer blanks; the trimmed copy serves only the
        // numeric cases.
        return value;
    }
    return value;
}

Record Dataset::record(int row) const
{
    Record values;
    values.reserve(m_fields.size());
    for (int field = 0; field < m_fields.size(); ++field)
        values.append(value(row, field));
    return values;
}

// Reads the first m_keyCount store columns, the part of the row that value() skips. The order is
// the store's own, so the result can be put before a list of field values to form a full row
// again.
QList<QVariant> Dataset::key(int row) const
{
    QList<QVariant> parts;
    for (int column = 0; column < m_keyCount; ++column)
        parts.append(m_store.value(row, column));
    return parts;
}

// Expects a full store row, identity columns first and then the fields. recordChanged goes out
// only when the store has accepted it, so views are not told of a change that did not happen.
Status Dataset::takeRow(int row, const QList<QVariant> &keyAndValues)
{
    if (m_store.setRow(row, keyAndValues)) {
        Q_EMIT recordChanged(row);
        return Status::success();
    }
    return makeError(prefixed(recordsFull(m_engine->words())),
                     recordsFullReason(m_engine->words()));
}

// Passes on the problem the engine reports, if it has one, with the dataset's name before the
// message; the flag tells the engine whether a delete or another write is coming.
Status Dataset::checkReachable(bool deleting) const
{
    if (std::optional<Error> problem = m_engine->problemBeforeWrite(deleting))
        return makeError(prefixed(problem->message), problem->reason);
    return Status::success();
}

// Reduces a whole record to its differences and hands them to the other overload. If only field 2
// differs, the list holds one entry: index 2, the new value, and the value in memory as its
// original.
Status Dataset::updateRecord(int row, const Record &values)
{
    if (Status writable = checkWritable(); !writable)
        return writable;
    if (row < 0 || row >= recordCount())
        return makeError(prefixed(u"Нет записи номер %1."_s.arg(row + 1)));
    // Both lists are indexed together below, so the lengths must match.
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

    // Every change is converted before the engine is asked to write, so one bad value stops the
    // whole update with nothing written. Originals and flags are indexed by field, which lets the
    // check list below be built in field order.
    QList<ColumnValue> assigned;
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
        assigned.append({change.field, *stored});
    }
    // With no changes there is nothing to write, and the record counts as saved without the engine
    // being asked.
    if (assigned.isEmpty())
        return Status::success();
    if (Status reachable = checkReachable(false); !reachable)
        return reachable;

    // The row is the record's only while it holds what the user saw: the changed fields their
    // originals, and without a stable key every other field what was read.
    const QList<QVariant> currentKey = key(row);
    // Take three fields with only field 1 changed. With a stable key the list holds field 1 with
    // its original; without one it also holds fields 0 and 2 with the values in memory.
    QList<ColumnValue> checked;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!changed.at(i) && m_stableKey)
            continue;
        checked.append({i, changed.at(i) ? originals.at(i) : value(row, i)});
    }
    // The identity comes back with the write: an edit of an INTEGER PRIMARY KEY field moves the
    // row to a new rowid, and the record must follow it.
    const Result<QList<QList<QVariant>>> written = m_engine->update(assigned, currentKey, checked);
    if (!written)
        return makeError(prefixed(written.errorMessage()), written.error().reason);
    // One returned row means the write matched. It holds the identity and the values as stored,
    // which may differ from what was typed, so it replaces the whole row in memory.
    if (written->size() == 1)
        return takeRow(row, written->first());

    const StorageWords &words = m_engine->words();
    if (!m_stableKey) {
        // Without a stable key the row at the record's rowid may be another record by now: it is
        // neither written nor read into this one.
        const QString reason
            = u"пока запись была на экране, другая программа изменила её %1"_s.arg(words.inStore);
        return makeError(
            prefixed(u"Запись не сохранена: пока она была на экране, другая "
                     u"программа изменила её %1. У этих записей нет ключа, по "
                     u"которому запись можно узнать наверняка, поэтому %1 "
                     u"ничего не изменено и данные в строке не перечитаны. Ваше "
                     u"изменение осталось в строке; Esc отменяет его."_s.arg(words.inStore)),
            reason);
    }
    // Reached only with a stable key, so the row found under this key is still the same record and
    // can be compared with what the user saw.
    const Result<DatasetEngine::Row> reread = m_engine->readRow(currentKey, false);
    if (!reread)
        return makeError(prefixed(reread.errorMessage()), reread.error().reason);
    const DatasetEngine::Row &now = *reread;
    // The row is gone from the store. The record stays in memory, so the user's change is not lost
    // with it.
    if (!now) {
        const QString reason
            = u"пока запись была на экране, другая программа удалила её %1"_s.arg(words.fromStore);
        return makeError(prefixed(u"Запись не сохранена: пока она была на экране, другая "
                                  u"программа удалила её %1. Ваше изменение осталось в "
                                  u"строке; Esc отменяет его."_s.arg(words.fromStore)),
                         reason);
    }
    // Collects the fields the user edited whose stored value is no longer the original. If the
    // user saw "A", typed "B", and the store now holds "C", the entry names "C" as the stored
    // value and "B" as the user's.
    QStringList both;
    for (const FieldChange &change : changes) {
        if (!sameValue(now->at(change.field), change.original)) {
            both.append(u"в поле «%1» %2 теперь %3, у вас — %4"_s.arg(
                m_fields.at(change.field).name, words.inStore, shown(now->at(change.field)),
                shown(change.value)));
        }
    }
    // Done before either message is chosen, because the text below tells the user that the other
    // fields already show the stored data. The key is put in front to restore the store's column
    // layout.
    if (Status taken = takeRow(row, currentKey + *now); !taken)
        return taken;
    if (both.isEmpty()) {
        // Every field still holds what the user saw: the engine itself did not take the change.
        const QString reason = words.changeRefused + u" (его отклонил триггер таблицы)"_s;
        return makeError(
            prefixed(u"Запись не сохранена: "_s + reason + u". Esc отменяет изменение."_s), reason);
    }
    const QString reason
        = u"пока запись была на экране, другая программа изменила её %1"_s.arg(words.inStore);
    return makeError(prefixed(u"Запись не сохранена: пока она была на экране, другая программа "
                              u"изменила её %1: "_s.arg(words.inStore)
                              + both.join(u"; "_s)
                              + u". Остальные поля строки теперь показывают данные %1. "
                                u"Чтобы всё же сохранить ваше значение, снова перейдите на "
                                u"другую строку; Esc отменяет изменение."_s.arg(words.fromStore)),
                     reason);
}

Status Dataset::insertRecord(int row, const Record &values)
{
    if (Status writable = checkWritable(); !writable)
        return writable;
    if (values.size() != m_fields.size())
        return makeError(prefixed(u"Число значений записи не совпадает с числом полей."_s));
    // Unlike in an update, row may equal recordCount(), which appends the record at the end.
    if (row < 0 || row > recordCount())
        return makeError(prefixed(u"Нельзя вставить запись на место %1."_s.arg(row + 1)));

    QList<ColumnValue> given;
    for (int i = 0; i < values.size(); ++i) {
        Result<QVariant> stored = storedValue(i, values.at(i));
        if (!stored)
            return stored.error();
        // NULL fields are left out of the list, so the engine gets only the columns that have a
        // value. The test is made on the converted value.
        if (!stored->isValid() || stored->isNull())
            continue;
        given.append({i, *stored});
    }
    if (Status reachable = checkReachable(false); !reachable)
        return reachable;
    // The record's identity is the one the insert itself returns, and exactly one row must have
    // gone in: a trigger's RAISE(IGNORE) returns none.
    const Result<QList<QList<QVariant>>> written = m_engine->insert(given);
    if (!written)
        return makeError(prefixed(written.errorMessage()), written.error().reason);
    const StorageWords &words = m_engine->words();
    if (written->size() != 1) {
        const QString reason = words.insertRefused + u" (её отклонило правило таблицы)"_s;
        return makeError(prefixed(u"Запись не сохранена: "_s + reason
                                  + u". Исправьте значения или нажмите Esc, чтобы отменить "
                                    u"новую запись."_s),
                         reason);
    }
    // Asked before the signal, because an announced insertion must take place: views would
    // otherwise count a row the store does not have. By now the engine has already written the
    // record, hence the message that says it is saved.
    if (!m_store.canInsertRow(written->first()))
        return makeError(prefixed(recordsFull(words)), recordsFullReason(words));
    // The two signals enclose the change: the first goes out while the store still has its old
    // rows, the second once the new one is at its index.
    Q_EMIT recordAboutToBeInserted(row);
    m_store.insertRow(row, written->first());
    Q_EMIT recordInserted(row);
    return Status::success();
}

Status Dataset::deleteRecord(int row)
{
    if (Status writable = checkWritable(); !writable)
        return writable;
    if (row < 0 || row >= recordCount())
        return makeError(prefixed(u"Нет записи номер %1."_s.arg(row + 1)));
    // Passing true marks this as a delete for the engine's check.
    if (Status reachable = checkReachable(true); !reachable)
        return reachable;

    // A delete takes the record as the user saw it, every field.
    const QList<QVariant> currentKey = key(row);
    const Record currentValues = record(row);
    QList<ColumnValue> checks;
    // Unlike in an update, a stable key does not shorten the list: a change in any field since the
    // read keeps the row from being deleted.
    for (int i = 0; i < currentValues.size(); ++i)
        checks.append({i, currentValues.at(i)});
    const Result<int> removed = m_engine->remove(currentKey, checks);
    if (!removed)
        return makeError(prefixed(removed.errorMessage()), removed.error().reason);
    // Any count but one needs explaining, so the row is read again. Of the four outcomes below
    // only a row already gone under a stable key goes on to leave the records; the others return
    // an error and keep it.
    if (*removed != 1) {
        const StorageWords &words = m_engine->words();
        const Result<DatasetEngine::Row> reread = m_engine->readRow(currentKey, true);
        if (!reread)
            return makeError(prefixed(reread.errorMessage()), reread.error().reason);
        const DatasetEngine::Row &now = *reread;
        if (!now && m_stableKey) {
            // Another program removed the record already: it is gone, as the user asked.
        } else if (!m_stableKey) {
            const QString reason = u"пока запись была на экране, другая программа изменила её "
                                   u"%1"_s.arg(words.inStore);
            return makeError(prefixed(u"Запись не удалена: пока она была на экране, другая "
                                      u"программа изменила её %1, а у этих записей нет "
                                      u"ключа, по которому запись можно узнать наверняка. %2 "
                                      u"ничего не удалено."_s.arg(words.inStore,
                                                                  words.inStore.left(1).toUpper()
                                                                      + words.inStore.mid(1))),
                             reason);
        } else if (sameRecord(*now, currentValues)) {
            // The row still holds every value that was checked, so no other program's edit
            // explains the refusal.
            const QString reason = words.deleteRefused + u" (её защищает триггер таблицы)"_s;
            return makeError(prefixed(u"Запись не удалена: "_s + reason + u"."_s), reason);
        } else {
            // The row was changed elsewhere. The record takes the stored values first, so a second
            // delete compares against what the user now sees.
            if (Status taken = takeRow(row, currentKey + *now); !taken)
                return taken;
            const QString reason
                = u"пока она была на экране, другая программа изменила её %1"_s.arg(words.inStore);
            return makeError(prefixed(u"Запись не удалена: "_s + reason
                                      + u"; теперь в строке данные %1. Если запись всё "
                                        u"равно нужно удалить, снова нажмите Ctrl+Delete."_s.arg(
                                            words.fromStore)),
                             reason);
        }
    }

    // Reached after a successful delete or when the row had already gone. The index is announced
    // while the row still exists, and recordRemoved follows once later rows have moved up by one.
    Q_EMIT recordAboutToBeRemoved(row);
    m_store.removeRow(row);
    Q_EMIT recordRemoved(row);
    return Status::success();
}

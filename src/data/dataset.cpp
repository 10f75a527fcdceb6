#include "data/dataset.h"

#include "data/accessdialect.h"
#include "data/groupdatabase.h"
#include "data/sqliteconnection.h"
#include "data/sqltext.h"

#include <QSet>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The column affinity SQLite gives a declared type (its "Determination of Column Affinity").
enum class Affinity { Integer, Text, Blob, Real, Numeric };

Affinity affinityOf(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.contains(u"INT"_s))
        return Affinity::Integer;
    if (type.contains(u"CHAR"_s) || type.contains(u"CLOB"_s) || type.contains(u"TEXT"_s))
        return Affinity::Text;
    if (type.isEmpty() || type.contains(u"BLOB"_s))
        return Affinity::Blob;
    if (type.contains(u"REAL"_s) || type.contains(u"FLOA"_s) || type.contains(u"DOUB"_s))
        return Affinity::Real;
    return Affinity::Numeric;
}

QString fromUtf16(const void *data, int bytes)
{
    return QString(static_cast<const QChar *>(data), bytes / 2);
}

QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
        const void *text = sqlite3_column_text16(statement, column);
        return fromUtf16(text, sqlite3_column_bytes16(statement, column));
    }
    case SQLITE_BLOB: {
        const void *blob = sqlite3_column_blob(statement, column);
        return QByteArray(static_cast<const char *>(blob), sqlite3_column_bytes(statement, column));
    }
    default:
        return {};
    }
}

int bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, index, bytes.constData(),
                                   sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2),
                                   SQLITE_TRANSIENT);
    }
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    return a.typeId() == b.typeId() && a == b;
}

// A statement of our own with its values bound as parameters, never spliced into the text.
class Statement final
{
public:
    Statement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        sqlite3_stmt *raw = nullptr;
        m_rc = sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * 2), &raw, nullptr);
        m_statement.reset(raw);
    }
    void bind(const QVariant &value)
    {
        if (m_rc == SQLITE_OK)
            m_rc = bindValue(m_statement.get(), ++m_bound, value);
    }
    // SQLITE_ROW, SQLITE_DONE or the failure's code.
    int step()
    {
        if (m_rc != SQLITE_OK && m_rc != SQLITE_ROW)
            return m_rc;
        m_rc = sqlite3_step(m_statement.get());
        return m_rc;
    }
    sqlite3_stmt *get() const { return m_statement.get(); }
    QString message() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    int code() const { return m_rc; }

private:
    sqlite3 *m_db;
    StatementHandle m_statement;
    int m_rc = SQLITE_OK;
    int m_bound = 0;
};

// A write the engine refused, said so the user knows what to do about it.
QString writeFailure(int code, const QString &engineMessage)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return u"Запись не сохранена: файл базы данных занят другой программой. Повторите "
               u"попытку позже или нажмите Esc."_s;
    case SQLITE_READONLY:
        return u"Запись не сохранена: файл базы данных открыт только для чтения."_s;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return u"Запись не сохранена: нет права записи в файл базы данных или в его папку."_s;
    default:
        return u"Запись не сохранена: %1."_s.arg(engineMessage);
    }
}

const QString changedMeanwhile
    = u"Запись не сохранена: другая программа изменила эту строку после того, как она была "
      u"прочитана. Значения строки перечитаны из файла; ваша правка сохранена в строке: "
      u"повторите запись, чтобы записать её поверх, или нажмите Esc, чтобы отменить её."_s;
const QString removedMeanwhile
    = u"Запись не сохранена: другая программа удалила эту строку после того, как она была "
      u"прочитана. Нажмите Esc, чтобы отменить правку."_s;

} // namespace

Dataset::Dataset(const QString &name, QObject *parent) : QObject(parent)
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

Result<Record> Dataset::checkWritable(const Record &values) const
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
        if (!value.isValid() || value.isNull() || value.typeId() != QMetaType::QString) {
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
    Result<Record> bound = checkWritable(values);
    if (!bound)
        return bound.error();
    if (row < 0 || row >= m_rows.size())
        return makeError(prefixed(u"Нет записи номер %1."_s.arg(row + 1)));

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
        return makeError(prefixed(writeFailure(update.code(), update.message())));
    if (key.isEmpty())
        return writeMiss(row);

    m_rows[row].key = key;
    m_rows[row].values = readRow(key).value_or(*bound);
    Q_EMIT recordChanged(row);
    return Status::success();
}

Status Dataset::insertRecord(int row, const Record &values)
{
    Result<Record> bound = checkWritable(values);
    if (!bound)
        return bound.error();
    if (row < 0 || row > m_rows.size())
        return makeError(prefixed(u"Нельзя вставить запись на место %1."_s.arg(row + 1)));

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
        return makeError(prefixed(writeFailure(insert.code(), insert.message())));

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
        return makeError(prefixed(writeFailure(remove.code(), remove.message())));
    // A row another program removed already is gone as the user asked; a changed one stays.
    if (sqlite3_changes(m_connection->handle()) != 1 && readRow(current.key))
        return writeMiss(row);

    Q_EMIT recordAboutToBeRemoved(row);
    m_rows.removeAt(row);
    Q_EMIT recordRemoved(row);
    return Status::success();
}

// ---------------------------------------------------------------------------------------------

namespace {

struct TableColumn
{
    QString name;
    QString type;
};

// The columns of a table of the main database, or nothing when there is no such table or view.
std::optional<QList<TableColumn>> tableColumns(sqlite3 *db, const QString &table, bool *isView)
{
    Statement kind(db,
                   u"SELECT type FROM sqlite_schema WHERE type IN ('table', 'view') AND name = ?1 "
                   u"COLLATE NOCASE"_s);
    kind.bind(table);
    if (kind.step() != SQLITE_ROW)
        return std::nullopt;
    *isView = columnValue(kind.get(), 0).toString() == u"view"_s;

    Statement info(db, u"SELECT name, type FROM pragma_table_info(?1)"_s);
    info.bind(table);
    QList<TableColumn> columns;
    while (info.step() == SQLITE_ROW)
        columns.append(
            {columnValue(info.get(), 0).toString(), columnValue(info.get(), 1).toString()});
    return columns;
}

// A name for the row's identity that no column of the table hides, or an empty text when the
// table has no rowid.
QString rowidAlias(sqlite3 *db, const QString &table, const QList<TableColumn> &columns)
{
    for (const QString &alias : {u"rowid"_s, u"_rowid_"_s, u"oid"_s}) {
        bool hidden = false;
        for (const TableColumn &column : columns)
            hidden = hidden || column.name.compare(alias, Qt::CaseInsensitive) == 0;
        if (hidden)
            continue;
        // A WITHOUT ROWID table refuses the name at preparing.
        Statement probe(db, u"SELECT %1 FROM %2 LIMIT 0"_s.arg(alias, quoteIdentifier(table)));
        return probe.code() == SQLITE_OK ? alias : QString();
    }
    return {};
}

} // namespace

TableDataset::TableDataset(const QString &name, const QString &tableName,
                           const QStringList &fieldNames, QObject *parent)
    : Dataset(name, parent), m_tableName(tableName), m_declaredFields(fieldNames)
{ }

void TableDataset::setConnectionString(const QString &connectionString)
{
    m_connectionString = connectionString;
}

Status TableDataset::open()
{
    close();
    Result<std::unique_ptr<SqliteConnection>> connection
        = SqliteConnection::open(m_connectionString);
    if (!connection)
        return connection.error();
    sqlite3 *db = (*connection)->handle();

    bool isView = false;
    const std::optional<QList<TableColumn>> columns = tableColumns(db, m_tableName, &isView);
    if (!columns) {
        return makeError(prefixed(u"В базе данных нет таблицы «%1»."_s.arg(m_tableName)));
    }

    Snapshot snapshot;
    for (const QString &declared : m_declaredFields) {
        const TableColumn *match = nullptr;
        for (const TableColumn &column : *columns) {
            if (column.name.compare(declared, Qt::CaseInsensitive) == 0) {
                match = &column;
                break;
            }
        }
        if (!match)
            return makeError(prefixed(u"Field '%1' not found"_s.arg(declared)));
        if (affinityOf(match->type) != Affinity::Text) {
            const QString type = match->type.isEmpty() ? u"без типа"_s : u"«%1»"_s.arg(match->type);
            return makeError(prefixed(u"Поле «%1» должно быть текстовым, а в таблице «%2» оно "
                                      u"объявлено %3."_s.arg(declared, m_tableName, type)));
        }
        snapshot.fields.append({declared, match->type});
        snapshot.sourceColumns.append(match->name);
    }

    const QString alias = isView ? QString() : rowidAlias(db, m_tableName, *columns);
    QStringList selected;
    if (!alias.isEmpty())
        selected.append(alias);
    for (const QString &column : std::as_const(snapshot.sourceColumns))
        selected.append(quoteIdentifier(column));
    QString sql = u"SELECT %1 FROM %2"_s.arg(selected.join(u", "_s), quoteIdentifier(m_tableName));
    if (!alias.isEmpty())
        sql += u" ORDER BY "_s + alias;

    {
        // The statement ends before open returns, and with it the read lock.
        Statement select(db, sql);
        const int offset = alias.isEmpty() ? 0 : 1;
        int rc = select.step();
        for (; rc == SQLITE_ROW; rc = select.step()) {
            if (offset)
                snapshot.keys.append({columnValue(select.get(), 0)});
            Record values;
            for (int i = 0; i < snapshot.sourceColumns.size(); ++i)
                values.append(columnValue(select.get(), i + offset));
            snapshot.rows.append(std::move(values));
        }
        if (rc != SQLITE_DONE)
            return makeError(prefixed(select.message()));
    }

    snapshot.tableName = m_tableName;
    if (isView)
        snapshot.readOnlyReason
            = u"«%1» — представление, а не таблица: его нельзя изменить."_s.arg(m_tableName);
    else if (alias.isEmpty())
        snapshot.readOnlyReason
            = u"У таблицы «%1» нет rowid, строки нельзя изменить."_s.arg(m_tableName);
    else
        snapshot.keyColumns = {alias};
    snapshot.connection = std::move(connection.value());
    install(std::move(snapshot));
    return Status::success();
}

// ---------------------------------------------------------------------------------------------

namespace {

// What the user's statement may do while it is prepared: read, and nothing else. The engine asks
// before it builds the statement, so a refused one never runs.
struct ReadOnlyGuard
{
    int selects = 0;
    bool refused = false;
    QStringList functions;
    QSet<QString> tablesRead;
};

int authorizeReading(void *context, int action, const char *third, const char *fourth, const char *,
                     const char *)
{
    auto *guard = static_cast<ReadOnlyGuard *>(context);
    switch (action) {
    case SQLITE_SELECT:
        ++guard->selects;
        return SQLITE_OK;
    case SQLITE_READ:
        if (third)
            guard->tablesRead.insert(QString::fromUtf8(third));
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (fourth)
            guard->functions.append(QString::fromUtf8(fourth));
        return SQLITE_OK;
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        guard->refused = true;
        return SQLITE_DENY;
    }
}

const QString onlyOneQuery
    = u"Выполняется только один запрос SELECT: после «;» стоит ещё один оператор. Запрос не "
      u"выполнен, база данных не изменилась."_s;
const QString onlyReading
    = u"Выполняется только запрос SELECT, который читает данные: этот оператор изменил бы "
      u"базу данных или настройки подключения. Он не выполнен, база данных не изменилась."_s;

struct Prepared
{
    StatementHandle statement;
    ReadOnlyGuard guard;
};

// Prepares the first statement of the text under the guard and makes sure nothing follows it.
Result<Prepared> prepareReading(sqlite3 *db, const QString &sql)
{
    // The engine stops reading at a zero character, so whatever follows one would go unseen.
    if (sql.contains(QChar(u'\0')))
        return makeError(u"В тексте запроса есть нулевой символ. Запрос не выполнен."_s);
    Prepared prepared;
    sqlite3_set_authorizer(db, authorizeReading, &prepared.guard);
    const char16_t *text = reinterpret_cast<const char16_t *>(sql.utf16());
    const char16_t *end = text + sql.size();
    const void *tail = nullptr;
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare16_v2(db, text, int(sql.size() * 2), &raw, &tail);
    prepared.statement.reset(raw);
    QString failure;
    if (rc != SQLITE_OK) {
        failure = prepared.guard.refused ? onlyReading : QString::fromUtf8(sqlite3_errmsg(db));
    } else if (!raw) {
        failure = u"Текст запроса пуст."_s;
    } else {
        // Only blanks, comments and semicolons may follow; preparing the rest runs nothing.
        ReadOnlyGuard rest;
        sqlite3_set_authorizer(db, authorizeReading, &rest);
        const auto *next = static_cast<const char16_t *>(tail);
        while (next && next < end) {
            sqlite3_stmt *more = nullptr;
            const void *moreTail = nullptr;
            const int moreRc
                = sqlite3_prepare16_v2(db, next, int((end - next) * 2), &more, &moreTail);
            StatementHandle owner(more);
            if (moreRc != SQLITE_OK || more) {
                failure = onlyOneQuery;
                break;
            }
            const auto *after = static_cast<const char16_t *>(moreTail);
            if (!after || after <= next)
                break;
            next = after;
        }
    }
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (!failure.isEmpty())
        return makeError(failure);
    if (!sqlite3_stmt_readonly(prepared.statement.get())
        || sqlite3_column_count(prepared.statement.get()) == 0)
        return makeError(onlyReading);
    return prepared;
}

QString columnText(const void *text)
{
    if (!text)
        return {};
    return QString::fromUtf16(static_cast<const char16_t *>(text));
}

struct ColumnOrigin
{
    QString database;
    QString table;
    QString column;
};

ColumnOrigin columnOrigin(sqlite3_stmt *statement, int column)
{
    return {columnText(sqlite3_column_database_name16(statement, column)),
            columnText(sqlite3_column_table_name16(statement, column)),
            columnText(sqlite3_column_origin_name16(statement, column))};
}

bool isAggregate(sqlite3 *db, const QString &function)
{
    Statement lookup(db,
                     u"SELECT 1 FROM pragma_function_list WHERE name = ?1 COLLATE NOCASE AND "
                     u"type IN ('a', 'w')"_s);
    lookup.bind(function);
    return lookup.step() == SQLITE_ROW;
}

struct Editable
{
    StatementHandle statement; // the query with the row's identity as its column 0
    QString table;
    QStringList sourceColumns;
    QString keyColumn;
};

// A query whose every column comes straight from one table row can write each record back to
// exactly that row; the row's identity is put in front of the select list to know which.
Result<Editable> makeEditable(sqlite3 *db, const QString &sql, const Prepared &prepared)
{
    const QList<SqlToken> tokens = tokenizeSql(sql);
    if (const QString obstacle = plainSelectObstacle(tokens); !obstacle.isEmpty())
        return makeError(obstacle);
    // The engine's view of the same: one SELECT in all (no view, no hidden subquery) and no
    // function that folds rows together.
    if (prepared.guard.selects != 1)
        return makeError(u"в запросе есть вложенный запрос или объединение запросов"_s);
    for (const QString &function : prepared.guard.functions) {
        if (isAggregate(db, function))
            return makeError(u"в запросе есть итоговая функция %1()"_s.arg(function));
    }

    sqlite3_stmt *statement = prepared.statement.get();
    const int count = sqlite3_column_count(statement);
    Editable editable;
    for (int i = 0; i < count; ++i) {
        const ColumnOrigin origin = columnOrigin(statement, i);
        const QString name = columnText(sqlite3_column_name16(statement, i));
        if (origin.table.isEmpty() || origin.column.isEmpty())
            return makeError(u"столбец «%1» вычисляется, а не берётся из таблицы"_s.arg(name));
        if (origin.database != u"main"_s)
            return makeError(u"столбец «%1» берётся не из базы данных группы"_s.arg(name));
        if (editable.table.isEmpty())
            editable.table = origin.table;
        else if (origin.table != editable.table)
            return makeError(u"столбцы берутся из разных таблиц"_s);
        if (editable.sourceColumns.contains(origin.column, Qt::CaseInsensitive))
            return makeError(u"столбец «%1» выбран дважды"_s.arg(origin.column));
        editable.sourceColumns.append(origin.column);
    }

    bool isView = false;
    const std::optional<QList<TableColumn>> columns = tableColumns(db, editable.table, &isView);
    if (!columns || isView)
        return makeError(u"«%1» — не таблица базы данных"_s.arg(editable.table));
    editable.keyColumn = rowidAlias(db, editable.table, *columns);
    if (editable.keyColumn.isEmpty())
        return makeError(u"у таблицы «%1» нет rowid"_s.arg(editable.table));

    const qsizetype at = selectListStart(tokens);
    const QString withKey = sql.left(at) + u' ' + editable.keyColumn + u',' + sql.mid(at);
    Result<Prepared> keyed = prepareReading(db, withKey);
    if (!keyed || sqlite3_column_count(keyed->statement.get()) != count + 1)
        return makeError(u"строки результата нельзя связать со строками таблицы"_s);
    sqlite3_stmt *keyedStatement = keyed->statement.get();
    const ColumnOrigin key = columnOrigin(keyedStatement, 0);
    if (key.database != u"main"_s || key.table != editable.table)
        return makeError(u"строки результата нельзя связать со строками таблицы"_s);
    for (int i = 0; i < count; ++i) {
        const ColumnOrigin origin = columnOrigin(keyedStatement, i + 1);
        if (origin.table != editable.table || origin.column != editable.sourceColumns.at(i))
            return makeError(u"строки результата нельзя связать со строками таблицы"_s);
    }
    editable.statement = std::move(keyed->statement);
    return editable;
}

} // namespace

QueryDataset::QueryDataset(const QString &name, QObject *parent) : Dataset(name, parent) { }

void QueryDataset::setConnectionString(const QString &connectionString)
{
    m_connectionString = connectionString;
}

QString QueryDataset::sql() const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + u'\n';
    return text;
}

Status QueryDataset::open()
{
    close();
    Result<std::unique_ptr<SqliteConnection>> connection
        = SqliteConnection::open(m_connectionString);
    if (!connection)
        return connection.error();
    sqlite3 *db = (*connection)->handle();

    Result<QString> translated = translateAccessSql(sql());
    if (!translated)
        return translated.error();
    Result<Prepared> prepared = prepareReading(db, *translated);
    if (!prepared)
        return prepared.error();

    Snapshot snapshot;
    Result<Editable> editable = makeEditable(db, *translated, *prepared);
    sqlite3_stmt *statement = prepared->statement.get();
    int offset = 0;
    if (editable) {
        statement = editable->statement.get();
        offset = 1;
        snapshot.tableName = editable->table;
        snapshot.sourceColumns = editable->sourceColumns;
        snapshot.keyColumns = {editable->keyColumn};
    } else {
        snapshot.readOnlyReason
            = u"Результат запроса можно только читать: %1."_s.arg(editable.errorMessage());
    }

    const int count = sqlite3_column_count(statement) - offset;
    for (int i = 0; i < count; ++i) {
        snapshot.fields.append({columnText(sqlite3_column_name16(statement, i + offset)),
                                columnText(sqlite3_column_decltype16(statement, i + offset))});
    }
    int rc = sqlite3_step(statement);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(statement)) {
        if (offset)
            snapshot.keys.append({columnValue(statement, 0)});
        Record values;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values.append(columnValue(statement, i + offset));
        snapshot.rows.append(std::move(values));
    }
    const QString failure = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    // The statements end here, and with them the read lock.
    prepared->statement.reset();
    if (editable)
        editable->statement.reset();
    if (!failure.isEmpty())
        return makeError(failure);

    snapshot.connection = std::move(connection.value());
    install(std::move(snapshot));
    return Status::success();
}

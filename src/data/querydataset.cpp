#include "data/accessdialect.h"
#include "data/dataset.h"
#include "data/sqliteconnection.h"
#include "data/sqlitevalues.h"
#include "data/sqltext.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// What the user's statement may do while it is prepared: read, and nothing else. The engine asks
// before it builds the statement, so a refused one never runs.
struct ReadOnlyGuard
{
    int selects = 0;
    bool refused = false;
    QStringList functions;
};

int authorizeReading(void *context, int action, const char *, const char *fourth, const char *,
                     const char *)
{
    auto *guard = static_cast<ReadOnlyGuard *>(context);
    switch (action) {
    case SQLITE_SELECT:
        ++guard->selects;
        return SQLITE_OK;
    case SQLITE_READ:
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

struct ColumnOrigin
{
    QString database;
    QString table;
    QString column;
};

ColumnOrigin columnOrigin(sqlite3_stmt *statement, int column)
{
    return {engineText(sqlite3_column_database_name16(statement, column)),
            engineText(sqlite3_column_table_name16(statement, column)),
            engineText(sqlite3_column_origin_name16(statement, column))};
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
        const QString name = engineText(sqlite3_column_name16(statement, i));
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
    const Result<std::optional<QList<TableColumn>>> columns
        = tableColumns(db, editable.table, &isView);
    if (!columns)
        return columns.error();
    if (!*columns || isView)
        return makeError(u"«%1» — не таблица базы данных"_s.arg(editable.table));
    Result<QString> alias = rowidAlias(db, editable.table, **columns);
    if (!alias)
        return alias.error();
    editable.keyColumn = *alias;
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

    const Result<QSet<QString>> currency = currencyColumns(db);
    if (!currency)
        return currency.error();
    Result<QString> translated = translateAccessSql(sql(), *currency);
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
        snapshot.fields.append({engineText(sqlite3_column_name16(statement, i + offset)),
                                engineText(sqlite3_column_decltype16(statement, i + offset))});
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

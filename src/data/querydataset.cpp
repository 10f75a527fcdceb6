// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessdialect.h"
#include "data/allowedfunctions.h"
#include "data/connectionstring.h"
#include "data/dataset.h"
#include "data/enginemessages.h"
#include "data/readguard.h"
#include "data/sqliteconnection.h"
#include "data/sqliteengine.h"
#include "data/sqlitevalues.h"
#include "data/sqltext.h"

#include <QSet>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Pragmas that only describe the tables, allowed as table-valued functions in a query
// (pragma_table_info('305')).
const QSet<QString> &readingPragmas()
{
    static const QSet<QString> names
        = {u"table_info"_s, u"table_xinfo"_s, u"table_list"_s,      u"index_list"_s,
           u"index_info"_s, u"index_xinfo"_s, u"foreign_key_list"_s};
    return names;
}

// What the user's statement may do while it is prepared: read, and nothing else. The engine asks
// before it builds the statement, so a refused one never runs.
struct ReadOnlyGuard
{
    int selects = 0;
    bool refused = false;
    QString reason; // why, when the refusal has a reason of its own
    QStringList functions;
};

const QString onlyOneQuery
    = u"Выполняется только один запрос SELECT: после «;» стоит ещё одна команда. Запрос не "
      u"выполнен, файл базы данных не изменился."_s;
const QString onlyReading
    = u"Выполняется только запрос SELECT, который читает данные: эта команда изменила бы файл "
      u"базы данных или настройки подключения. Она не выполнена, файл базы данных не "
      u"изменился."_s;

QString functionRefused(const QString &name)
{
    return u"Функцию «%1» в запросе вызывать нельзя: разрешены только функции, которые "
           u"вычисляют значение из данных файла и ничего не меняют. Запрос не выполнен, файл "
           u"базы данных не изменился."_s.arg(name);
}

QString pragmaRefused(const QString &name)
{
    QStringList allowed = readingPragmas().values();
    allowed.sort();
    return u"Команду PRAGMA %1 в запросе выполнить нельзя: из команд PRAGMA в запросе можно "
           u"только читать описание таблиц (%2). Запрос не выполнен, файл базы данных "
           u"не изменился."_s.arg(name, allowed.join(u", "_s));
}

void refuse(ReadOnlyGuard *guard, const QString &reason)
{
    if (!guard->refused)
        guard->reason = reason;
    guard->refused = true;
}

int authorizeReading(void *context, int action, const char *third, const char *fourth, const char *,
                     const char *)
{
    auto *guard = static_cast<ReadOnlyGuard *>(context);
    switch (action) {
    case SQLITE_SELECT:
        ++guard->selects;
        return SQLITE_OK;
    case SQLITE_READ: {
        // A pragma named as a table (pragma_database_list) runs only while the statement steps,
        // when the guard no longer looks: what it is allowed to be is settled here, by the name.
        const QString table = QString::fromUtf8(third ? third : "").toLower();
        if (const QString prefix = u"pragma_"_s; table.startsWith(prefix)) {
            const QString pragma = table.mid(prefix.size());
            if (!readingPragmas().contains(pragma)) {
                refuse(guard, pragmaRefused(pragma));
                return SQLITE_DENY;
            }
        }
        return SQLITE_OK;
    }
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION: {
        const QString name = QString::fromUtf8(fourth ? fourth : "");
        if (!isAllowedInQueries(name)) {
            refuse(guard, functionRefused(name));
            return SQLITE_DENY;
        }
        guard->functions.append(name);
        return SQLITE_OK;
    }
    case SQLITE_UPDATE:
        // Naming a table-valued function (pragma_table_info, json_each) makes the engine check
        // an update of the schema table's columns while it builds the function's table in
        // memory; the file is not touched, and a statement that would write anything is still
        // refused below as not read-only.
        if (third && qstrcmp(third, "sqlite_master") == 0)
            return SQLITE_OK;
        refuse(guard, onlyReading);
        return SQLITE_DENY;
    case SQLITE_PRAGMA: {
        const QString name = QString::fromUtf8(third ? third : "").toLower();
        if (readingPragmas().contains(name))
            return SQLITE_OK;
        refuse(guard, pragmaRefused(name));
        return SQLITE_DENY;
    }
    default:
        refuse(guard, onlyReading);
        return SQLITE_DENY;
    }
}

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
        failure = prepared.guard.refused
            ? prepared.guard.reason
            : russianEngineMessage(QString::fromUtf8(sqlite3_errmsg(db)));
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
Result<Editable> makeEditable(sqlite3 *db, const QString &typed, const QString &sql,
                              const Prepared &prepared)
{
    // What the user typed names the reason (DISTINCT), not what the translation made of it
    // (a grouping).
    if (const QString obstacle = plainSelectObstacle(tokenizeSql(typed, SqlLexer::Dialect::Access));
        !obstacle.isEmpty())
        return makeError(obstacle);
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
            return makeError(u"поле «%1» вычисляется, а не берётся из таблицы"_s.arg(name));
        if (origin.database != u"main"_s)
            return makeError(u"поле «%1» берётся не из базы данных группы"_s.arg(name));
        if (editable.table.isEmpty())
            editable.table = origin.table;
        else if (origin.table != editable.table)
            return makeError(u"поля берутся из разных таблиц"_s);
        if (editable.sourceColumns.contains(origin.column, Qt::CaseInsensitive))
            return makeError(u"поле «%1» выбрано дважды"_s.arg(origin.column));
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
    if (namesServer(m_connectionString))
        return openOnServer();
    Result<std::unique_ptr<SqliteConnection>> connection
        = SqliteConnection::open(m_connectionString);
    if (!connection)
        return connection.error();
    sqlite3 *db = (*connection)->handle();
    ReadGuard guard(db, readMonitor(), memoryLimit());

    const QString typed = sql();
    const Result<CurrencyColumns> currency = currencyColumns(db);
    if (!currency)
        return currency.error();
    Result<QString> translated = translateAccessSql(typed, *currency);
    if (!translated)
        return translated.error();
    Result<Prepared> prepared = prepareReading(db, *translated);
    if (!prepared)
        return prepared.error();

    Snapshot snapshot;
    Result<Editable> editable = makeEditable(db, typed, *translated, *prepared);
    sqlite3_stmt *statement = prepared->statement.get();
    int offset = 0;
    if (editable) {
        statement = editable->statement.get();
        offset = 1;
        snapshot.tableName = editable->table;
        snapshot.sourceColumns = editable->sourceColumns;
        snapshot.keyColumns = {editable->keyColumn};
        snapshot.stableKey = ::hasStableKey(db, editable->table);
    } else {
        snapshot.readOnlyReason
            = u"Этот результат можно только просматривать: %1."_s.arg(editable.errorMessage());
    }

    const int count = sqlite3_column_count(statement) - offset;
    for (int i = 0; i < count; ++i) {
        snapshot.fields.append({engineText(sqlite3_column_name16(statement, i + offset)),
                                engineText(sqlite3_column_decltype16(statement, i + offset))});
    }
    snapshot.store = RecordStore(offset + count);
    const int rc = snapshot.store.fill(statement, 0, {1, [&guard](int rows, std::size_t bytes) {
                                                          return guard.setRead(rows, qint64(bytes));
                                                      }});
    QString failure;
    if (guard.overLimit()) {
        failure = u"Запрос остановлен: его результат занял бы больше %1 МБ памяти — столько "
                  u"программа отводит на один результат. Результата нет, файл базы данных не "
                  u"изменился. Сузьте условие в поле WHERE или выберите меньше полей."_s.arg(
                      guard.memoryLimit() >> 20);
    } else if (guard.stoppedByUser()) {
        failure = u"Запрос прерван по вашей команде (прочитано записей: %1). Результата нет, файл "
                  u"базы данных не изменился."_s.arg(guard.records());
    } else if (rc == SQLITE_NOMEM) {
        // The store's own limits leave no message with the engine.
        failure = readFailure(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    } else if (rc != SQLITE_DONE) {
        failure = readFailure(rc, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    // The statements end here, and with them the read lock.
    prepared->statement.reset();
    if (editable)
        editable->statement.reset();
    if (!failure.isEmpty())
        return makeError(failure);

    snapshot.engine = std::make_unique<SqliteEngine>(std::move(connection.value()));
    install(std::move(snapshot));
    return Status::success();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The lists and the query window over a PostgreSQL server: the rows are read in one
// REPEATABLE READ READ ONLY transaction that ends before the dataset opens, so the records are
// one consistent snapshot and no lock stays behind; the writes go through PostgresEngine.
#include "data/access/accessdialect.h"
#include "data/dataset.h"
#include "data/pgconnection.h"
#include "data/pgengine.h"
#include "data/pgvalues.h"
#include "data/readmonitor.h"
#include "data/sqltext.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <libpq-fe.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A closing clause for messages, put in after a comma through an arg() placeholder. That is why it
// starts in lower case and has no full stop; the sentence around it supplies both.
const QString nothingChanged = u"база данных на сервере не изменилась"_s;

// The reading transaction: rolled back when it goes out of scope without commit(), which
// changes nothing, as it reads only.
class ReadTransaction final
{
public:
    // Keeps a reference and does not own the connection, so the connection must outlive this
    // object. Callers declare the transaction after the connection pointer; locals are destroyed
    // in reverse order, so a ROLLBACK still finds a live connection.
    explicit ReadTransaction(const PgConnection &connection) : m_connection(connection) { }
    ~ReadTransaction()
    {
        // A broken connection has no transaction left to end, and one that was committed or never
        // begun has m_open false, so neither sends a ROLLBACK. The early returns in the functions
        // below rely on this instead of cleaning up themselves.
        if (m_open && !m_connection.isBroken())
            m_connection.exec("ROLLBACK");
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

    // With a statement timeout, or else a lock timeout, so a table another client holds
    // exclusively keeps the opening waiting no longer than a write would wait.
    PgResult begin(int statementTimeoutMs = 0)
    {
        // SET LOCAL lasts until the transaction ends, so on a shared connection the timeout does
        // not reach a later write. For the same reason a transaction begun anew has to be given
        // its timeout again.
        QByteArray sql = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
        if (statementTimeoutMs > 0)
            sql += "; SET LOCAL statement_timeout = " + QByteArray::number(statementTimeoutMs);
        else
            sql += "; SET LOCAL lock_timeout = " + QByteArray::number(PgConnection::lockTimeoutMs);
        PgResult result = m_connection.exec(sql.constData());
        // Set from the result each time, so begin() may be called a second time on the same object
        // after a failure or after an explicit ROLLBACK, and the destructor then acts on the
        // latest attempt.
        m_open = succeeded(result.get());
        return result;
    }
    PgResult commit()
    {
        // Cleared before the command is sent: whether COMMIT succeeds or fails, the destructor
        // must not send a ROLLBACK after it.
        m_open = false;
        return m_connection.exec("COMMIT");
    }

private:
    const PgConnection &m_connection;
    bool m_open = false;
};

// The monitor told of the reading, and what the records take counted against the limit.
class ServerReadGuard final
{
public:
    // The monitor may be null; the constructor, the destructor and setRead() each check for that.
    // The destructor reports the end on each way out of the function that holds the guard, so an
    // early return with an error cannot leave the monitor thinking a reading still goes on.
    ServerReadGuard(ReadMonitor *monitor, qint64 limit) : m_monitor(monitor), m_limit(limit)
    {
        if (m_monitor)
            m_monitor->readStarted();
    }
    ~ServerReadGuard()
    {
        if (m_monitor)
            m_monitor->readFinished();
    }
    ServerReadGuard(const ServerReadGuard &) = delete;
    ServerReadGuard &operator=(const ServerReadGuard &) = delete;

    // Called after a row is stored; false tells the reader to stop. The count is saved first, so a
    // message about a stopped reading includes the row just taken. Exactly the limit is still
    // accepted, one byte more is not. overLimit() lets the caller tell this stop from one the user
    // asked for, since both return false.
    bool setRead(qsizetype records, qint64 bytes)
    {
        m_records = records;
        if (bytes > m_limit) {
            m_overLimit = true;
            return false;
        }
        if (m_monitor && m_monitor->stopRequested(records))
            return false;
        return true;
    }
    ReadMonitor *monitor() const { return m_monitor; }
    qsizetype records() const { return m_records; }
    bool overLimit() const { return m_overLimit; }
    qint64 limit() const { return m_limit; }

private:
    ReadMonitor *m_monitor;
    qint64 m_limit;
    qsizetype m_records = 0;
    bool m_overLimit = false;
};

// How a reading ended. The flags have to be looked at along with the last server result: a reading
// cut short by the limit may leave a result that says nothing of the reason. Callers therefore
// check the limit and the full store first, then the stop, then the result.
struct Filled
{
    PgResult last;
    bool stopped = false; // by the user or by the limit
    bool storeFull = false;
};

// Reads the statement's rows into the store, column i of the result into column i.
Filled fill(const PgConnection &connection, const QString &sql, const QList<PgParameter> &values,
            bool prepared, const std::vector<PgKind> &kinds, RecordStore &store,
            ServerReadGuard &guard)
{
    // The width is set by kinds: the statement's columns, kinds and the store's columns must agree
    // in number and order. With one key column and two fields all three are 3 wide, the key at
    // index 0. The lambda writes into this local, so it must not be used after fill() returns.
    Filled filled;
    std::vector<RecordStore::CellView> cells(kinds.size());
    // One buffer a column, sized once: a cell may view bytes converted into its buffer until
    // appendRow() has taken the whole row. A buffer shared by the columns would let a later column
    // overwrite an earlier cell.
    std::vector<QByteArray> scratch(kinds.size());
    const auto take = [&](const pg_result *row) {
        if (std::size_t(PQnfields(row)) != kinds.size())
            return false;
        for (std::size_t c = 0; c < kinds.size(); ++c) {
            const int column = int(c);
            // The null test has to come first, because libpq gives an empty string for the value
            // of a null field, and null would then be stored as empty text. Row 0 is the one read,
            // as the rows arrive here one result at a time.
            cells[c] = PQgetisnull(row, 0, column)
                ? RecordStore::CellView::null()
                : pgCell(kinds[c], PQgetvalue(row, 0, column), PQgetlength(row, 0, column),
                         scratch[c]);
        }
        if (!store.appendRow(cells.data())) {
            filled.storeFull = true;
            return false;
        }
        return guard.setRead(store.rowCount(), qint64(store.memoryUsed()));
    };
    filled.last = connection.readRows(
        sql, values, prepared, guard.monitor(), take, [&store] { return store.rowCount(); },
        &filled.stopped);
    return filled;
}

// The two parts are quoted apart, then joined with a dot. Quoting the joined text would make one
// identifier of it, and a dot inside a name would be read as the separator.
QString quotedName(const QString &schema, const QString &name)
{
    return quoteIdentifier(schema) + u'.' + quoteIdentifier(name);
}

// Takes the name the server complains of out of its message: relation "books" does not exist gives
// books. A message with no pair of double quotes, such as syntax error at end of input, gives an
// empty string, which the caller has to allow for.
QString firstQuoted(const QString &message)
{
    static const QRegularExpression quoted(u"\"([^\"]*)\""_s);
    return quoted.match(message).captured(1);
}

// Why a list could not be read from the server, for the user.
QString listReadFailure(const pg_result *result, const PgConnection &connection,
                        const QString &table)
{
    const QString message = serverMessage(result, connection);
    switch (serverFault(result, connection)) {
    case ServerFault::ConnectionLost:
        return u"Список «%1» не прочитан: связь с сервером базы данных %2 прервалась. Проверьте, "
               u"что сервер работает и сеть в порядке, и откройте список снова."_s.arg(
                   table, connection.label());
    case ServerFault::NoPermission:
        return u"Список «%1» не прочитан: у пользователя «%2» нет права читать его таблицу на "
               u"сервере. Попросите того, кто настраивал сервер, дать это право. (PostgreSQL: "
               u"%3)"_s.arg(table, connection.user(), message);
    case ServerFault::Busy:
        return u"Список «%1» не прочитан: его таблица на сервере занята другой программой. "
               u"Откройте список снова позже. (PostgreSQL: %2)"_s.arg(table, message);
    case ServerFault::ReadOnly:
    case ServerFault::Other:
        break;
    }
    return u"Список «%1» не прочитан: сервер базы данных сообщил об ошибке. (PostgreSQL: %2)"_s.arg(
        table, message);
}

// Used twice: when the token scan in runOnServer() finds something after a semicolon, and when the
// server itself refuses several commands in one prepared statement.
const QString onlyOneQuery
    = u"Выполняется только один запрос SELECT: после «;» стоит ещё одна команда. Запрос не "
      u"выполнен, база данных на сервере не изменилась."_s;
// Used both for a statement that describes no result columns, which is refused before it runs, and
// for one that the server refuses because the transaction is READ ONLY.
const QString onlyReading
    = u"Выполняется только запрос SELECT, который читает данные: эта команда изменила бы базу "
      u"данных на сервере или настройки подключения. Она не выполнена, база данных на сервере "
      u"не изменилась."_s;

// Why a query of the query window failed on the server, for the user.
QString queryFailure(const pg_result *result, const PgConnection &connection, bool stoppedByUser,
                     qsizetype records)
{
    const QString message = serverMessage(result, connection);
    const QByteArray state = sqlState(result);
    const QString kept = u" (PostgreSQL: %1)"_s.arg(message);
    // PostgreSQL reports 57014, a cancelled statement, both for a cancel request and for a
    // statement timeout. The state alone cannot tell them apart, so the caller's flag decides, and
    // this test has to stand before the switch, where the same state is explained as a timeout.
    if (stoppedByUser && state == "57014") {
        return u"Запрос прерван по вашей команде (прочитано записей: %1). Результата нет, %2."_s
            .arg(records)
            .arg(nothingChanged);
    }
    switch (serverFault(result, connection)) {
    case ServerFault::ConnectionLost:
        return u"Запрос не выполнен: связь с сервером базы данных %1 прервалась. Проверьте, что "
               u"сервер работает и сеть в порядке, и выполните запрос снова: программа "
               u"подключится к серверу заново."_s.arg(connection.label());
    case ServerFault::NoPermission:
        return u"Запрос не выполнен: у пользователя «%1» нет права читать одну из таблиц запроса "
               u"на сервере. Попросите того, кто настраивал сервер, дать это право."_s.arg(
                   connection.user())
            + kept;
    case ServerFault::ReadOnly:
        return onlyReading;
    case ServerFault::Busy:
        if (state == "57014") {
            // The timeout is kept in milliseconds and shown in whole seconds, so a part of a
            // second is dropped from the message.
            return u"Запрос остановлен: сервер выполнял его дольше %1 с — столько программа ждёт "
                   u"один запрос. Результата нет, %2. Сузьте условие в поле WHERE или выберите "
                   u"меньше полей."_s.arg(PgConnection::queryTimeoutMs / 1000)
                       .arg(nothingChanged);
        }
        return u"Запрос не выполнен: нужные ему данные заняты другой программой. Выполните "
               u"запрос снова позже."_s
            + kept;
    case ServerFault::Other:
        break;
    }
    // This comes before the general 42601 branch below, since several commands in one text have
    // the same state as a syntax error; in the other order the user would be told to look for a
    // missing comma.
    if (state == "42601" && message.contains(u"multiple commands"_s))
        return onlyOneQuery;
    if (state == "42P01")
        return u"Таблица «%1» не найдена в базе данных. Проверьте имя в поле FROM."_s.arg(
                   firstQuoted(message))
            + kept;
    if (state == "42703")
        return u"Поле «%1» не найдено. Проверьте имена полей в SELECT и WHERE; текст берите в "
               u"кавычки: Пол = 'ж'."_s.arg(firstQuoted(message))
            + kept;
    // The server names the token it stopped at when there is one. At the end of the text it names
    // none, so near is empty and the message is given without a place.
    if (state == "42601") {
        const QString near = firstQuoted(message);
        if (near.isEmpty())
            return u"Синтаксическая ошибка в запросе. Проверьте запятые, кавычки и скобки."_s
                + kept;
        return u"Синтаксическая ошибка в запросе рядом с «%1». Проверьте запятые, кавычки и "
               u"скобки."_s.arg(near)
            + kept;
    }
    if (state == "42883")
        return u"Функция не найдена или не принимает такие значения. Проверьте её имя и что ей "
               u"передаётся."_s
            + kept;
    if (state == "42803")
        return u"Поле стоит в запросе с группировкой, но его нет ни в GROUP BY, ни внутри "
               u"итоговой функции."_s
            + kept;
    if (state == "22012")
        return u"Запрос не выполнен: в нём делится на ноль."_s + kept;
    return u"Запрос не выполнен: сервер базы данных сообщил об ошибке."_s + kept;
}

// A column as the server's catalog knows it. The number is not a position in the list: PostgreSQL
// does not reuse the number of a dropped column, so a table with columns 1, 2 and 3 that loses the
// second keeps 1 and 3 at indexes 0 and 1. Columns are therefore matched by comparing numbers, not
// by indexing.
struct ColumnInfo
{
    QString name;
    QString type; // format_type's text
    unsigned typeOid = 0;
    int number = 0; // attnum
};

// The OID must be set before describeTable() is called, which fills columns, key and mayWrite; the
// caller sets schema, name and kind. OID 0 is PostgreSQL's invalid OID and means here that no
// table has been found yet. The kinds are relkind letters: r is an ordinary table, p a partitioned
// one, v a view, m a materialized view, f a foreign table.
struct TableInfo
{
    unsigned oid = 0;
    QString schema;
    QString name;
    char kind = 'r';
    QList<ColumnInfo> columns;
    QList<ColumnInfo> key; // the primary key's columns, in order
    bool mayWrite = false; // UPDATE, INSERT or DELETE granted
};

// The columns and the primary key of the table of that OID; an error result when the server
// could not tell.
PgResult describeTable(const PgConnection &connection, TableInfo &table)
{
    // Three queries run in turn, and the first that fails is returned at once, so the table may
    // then be partly filled and must not be used. On success the result returned is that of the
    // last query; callers look only at its status.
    const QByteArray oid = QByteArray::number(table.oid);
    PgResult columns = connection.exec(
        u"SELECT a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod), a.atttypid, "
        u"a.attnum FROM pg_catalog.pg_attribute a WHERE a.attrelid = $1 AND a.attnum > 0 AND "
        u"NOT a.attisdropped ORDER BY a.attnum"_s,
        {oid});
    if (PQresultStatus(columns.get()) != PGRES_TUPLES_OK)
        return columns;
    for (int row = 0; row < PQntuples(columns.get()); ++row) {
        table.columns.append({QString::fromUtf8(PQgetvalue(columns.get(), row, 0)),
                              QString::fromUtf8(PQgetvalue(columns.get(), row, 1)),
                              unsigned(QByteArray(PQgetvalue(columns.get(), row, 2)).toUInt()),
                              QByteArray(PQgetvalue(columns.get(), row, 3)).toInt()});
    }
    // The ordinality keeps the key's own order, which may differ from the table's: PRIMARY KEY (b,
    // a) gives b, then a. A table without a primary key gives no rows, which is not an error, and
    // leaves the key empty.
    PgResult key = connection.exec(
        u"SELECT k.attnum FROM pg_catalog.pg_index i CROSS JOIN LATERAL "
        u"unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) WHERE i.indrelid = $1 AND "
        u"i.indisprimary ORDER BY k.ord"_s,
        {oid});
    if (PQresultStatus(key.get()) != PGRES_TUPLES_OK)
        return key;
    for (int row = 0; row < PQntuples(key.get()); ++row) {
        const int number = QByteArray(PQgetvalue(key.get(), row, 0)).toInt();
        // Copies the whole column, so the key carries names and types as well as numbers. This
        // needs the columns to be read already, and the outer loop over the key rows is what keeps
        // the key's order.
        for (const ColumnInfo &column : std::as_const(table.columns)) {
            if (column.number == number)
                table.key.append(column);
        }
    }
    PgResult rights
        = connection.exec(u"SELECT pg_catalog.has_table_privilege($1::oid, 'UPDATE') OR "
                          u"pg_catalog.has_table_privilege($1::oid, 'INSERT') OR "
                          u"pg_catalog.has_table_privilege($1::oid, 'DELETE')"_s,
                          {oid});
    if (PQresultStatus(rights.get()) != PGRES_TUPLES_OK)
        return rights;
    // Results come as text here, where a PostgreSQL boolean is written t or f.
    table.mayWrite = QByteArrayView(PQgetvalue(rights.get(), 0, 0)) == "t";
    return rights;
}

// The lists of one connection string share one connection, so a classroom of computers asks the
// server for two connections each rather than one a list: they read and write one after another
// on the user-interface thread, each in a transaction of its own that ends before the call
// returns. A connection that broke is made anew for all of them.
Result<std::shared_ptr<PgConnection>> sharedConnection(const QString &connectionString)
{
    // Weak pointers, so the map does not by itself keep a connection open: when the last holder
    // lets go, lock() gives null, a new connection is opened and insert() replaces the old entry.
    // The map has no lock, so callers must stay on one thread.
    static QHash<QString, std::weak_ptr<PgConnection>> connections;
    if (std::shared_ptr<PgConnection> existing = connections.value(connectionString).lock()) {
        if (existing->isBroken()) {
            // A failure remembered for this connection string is returned without another attempt,
            // so several lists opened in a row do not each wait for the same unreachable server.
            if (std::optional<Error> failed = ConnectionRound::failure(connectionString))
                return *failed;
            // The same object is connected again rather than replaced, so the other datasets that
            // hold this pointer get the working connection too.
            if (Status again = existing->reconnect(); !again) {
                ConnectionRound::remember(connectionString, again.error());
                return again.error();
            }
        }
        return existing;
    }
    if (std::optional<Error> failed = ConnectionRound::failure(connectionString))
        return *failed;
    Result<std::unique_ptr<PgConnection>> opened = PgConnection::open(connectionString);
    if (!opened) {
        ConnectionRound::remember(connectionString, opened.error());
        return opened.error();
    }
    std::shared_ptr<PgConnection> made = std::move(opened.value());
    connections.insert(connectionString, made);
    return made;
}

// The kinds have to stand in the order the engine will meet the values: the key's in primary key
// order, as in quotedKey(), and the others in the order of the fields in the snapshot, which is
// why the caller passes its own column list and not the table's.
std::unique_ptr<PostgresEngine> engineFor(std::shared_ptr<PgConnection> connection,
                                          const TableInfo &table, const QList<ColumnInfo> &columns)
{
    QList<PgKind> keyKinds;
    for (const ColumnInfo &column : table.key)
        keyKinds.append(pgKind(column.typeOid));
    QList<PgKind> columnKinds;
    for (const ColumnInfo &column : columns)
        columnKinds.append(pgKind(column.typeOid));
    return std::make_unique<PostgresEngine>(
        std::move(connection), quotedName(table.schema, table.name), keyKinds, columnKinds);
}

// The one source of the key's names and order for the select list, ORDER BY and keyColumns, so
// that these agree. An empty result means that there is no primary key.
QStringList quotedKey(const TableInfo &table)
{
    QStringList names;
    for (const ColumnInfo &column : table.key)
        names.append(quoteIdentifier(column.name));
    return names;
}

} // namespace

Status TableDataset::openOnServer()
{
    // The steps are: begin the transaction, find the table by name, read its columns, key and
    // rights, match the declared fields, read the rows, commit, install. The dataset gets its
    // snapshot only at install(), so a failure on the way returns an error without handing over a
    // partly read list.
    Result<std::shared_ptr<PgConnection>> shared = sharedConnection(m_connectionString);
    if (!shared)
        return shared.error();
    std::shared_ptr<PgConnection> connection = std::move(shared.value());
    // Declared before the transaction and so destroyed after it: on an early return the ROLLBACK
    // is sent first, and the monitor hears of the end only then.
    ServerReadGuard guard(readMonitor(), memoryLimit());
    ReadTransaction transaction(*connection);
    PgResult begun = transaction.begin();
    if (!succeeded(begun.get())
        && serverFault(begun.get(), *connection) == ServerFault::ConnectionLost) {
        // Found broken only now (the server restarted since): nothing ran yet, so the reading
        // starts again on a new connection.
        if (Status again = connection->reconnect(); !again)
            return again.error();
        begun = transaction.begin();
    }
    if (!succeeded(begun.get()))
        return makeError(prefixed(listReadFailure(begun.get(), *connection, m_tableName)));

    // The table of that name in the schemas the role searches; the name as written first, then
    // the same in any letter case, as the file's lists are found. The names are compared here:
    // the server compares names byte by byte, and lower() on them knows no Cyrillic.
    PgResult found = connection->exec(
        "SELECT c.oid, n.nspname, c.relname, c.relkind FROM pg_catalog.pg_class c JOIN "
        "pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', "
        "'m', 'f') AND n.nspname = ANY (pg_catalog.current_schemas(false)) ORDER BY "
        "array_position(pg_catalog.current_schemas(false), n.nspname), c.relname");
    if (PQresultStatus(found.get()) != PGRES_TUPLES_OK)
        return makeError(prefixed(listReadFailure(found.get(), *connection, m_tableName)));
    // An exact name ends the search; a name differing in case is only remembered, the first one
    // found, and the search goes on. With the rows books, Books and the wanted name Books, row 0
    // is remembered and row 1 then replaces it. The rows come in search path order, so among equal
    // names the earliest schema wins, but an exact name in a later schema still beats a near one
    // in an earlier.
    int match = -1;
    for (int row = 0; row < PQntuples(found.get()); ++row) {
        const QString name = QString::fromUtf8(PQgetvalue(found.get(), row, 2));
        if (name == m_tableName) {
            match = row;
            break;
        }
        if (match < 0 && name.compare(m_tableName, Qt::CaseInsensitive) == 0)
            match = row;
    }
    if (match < 0)
        return makeError(prefixed(u"В базе данных нет таблицы «%1»."_s.arg(m_tableName)));
    TableInfo table;
    // An OID is an unsigned 32-bit number, so it is read with toUInt(); toInt() would give 0 for
    // those above 2147483647.
    table.oid = QByteArray(PQgetvalue(found.get(), match, 0)).toUInt();
    table.schema = QString::fromUtf8(PQgetvalue(found.get(), match, 1));
    table.name = QString::fromUtf8(PQgetvalue(found.get(), match, 2));
    table.kind = PQgetvalue(found.get(), match, 3)[0];
    if (PgResult described = describeTable(*connection, table);
        PQresultStatus(described.get()) != PGRES_TUPLES_OK)
        return makeError(prefixed(listReadFailure(described.get(), *connection, m_tableName)));

    Snapshot snapshot;
    QList<ColumnInfo> fields;
    // The order of the declared fields, not the table's, sets the order of the snapshot's fields.
    // One missing field or one of a type that is not text refuses the whole list. Columns of the
    // table that are not declared are not read unless they belong to the key.
    for (const QString &declared : m_declaredFields) {
        const ColumnInfo *match = nullptr;
        for (const ColumnInfo &column : std::as_const(table.columns)) {
            if (column.name.compare(declared, Qt::CaseInsensitive) == 0) {
                match = &column;
                break;
            }
        }
        if (!match)
            return makeError(prefixed(u"Field '%1' not found"_s.arg(declared)));
        if (!isPgTextType(match->typeOid)) {
            return makeError(
                prefixed(u"Поле «%1» должно быть текстовым, а в таблице «%2» оно "
                         u"объявлено «%3»."_s.arg(declared, m_tableName, match->type)));
        }
        // The field keeps the name the program declared, while sourceColumns keeps the server's
        // spelling: quoted identifiers are case-sensitive in PostgreSQL, so SQL must use the
        // latter.
        snapshot.fields.append({declared, match->type});
        snapshot.sourceColumns.append(match->name);
        fields.append(*match);
    }

    const bool isTable = table.kind == 'r' || table.kind == 'p';
    const QStringList key = isTable ? quotedKey(table) : QStringList();
    // The key leads and the fields follow, and kinds is built below in the same order. A key
    // column that is also a declared field is selected twice: key Code with fields Code and Name
    // gives Code, Code, Name, three columns in the store, so the fields start at index 1.
    QStringList selected = key;
    std::vector<PgKind> kinds;
    for (const ColumnInfo &column : std::as_const(table.key)) {
        if (isTable)
            kinds.push_back(pgKind(column.typeOid));
    }
    for (const ColumnInfo &column : std::as_const(fields)) {
        selected.append(quoteIdentifier(column.name));
        kinds.push_back(pgKind(column.typeOid));
    }
    // Both names go into one arg() call, which replaces the placeholders in a single pass, so a %1
    // or %2 inside an identifier is left as it is.
    QString sql
        = u"SELECT %1 FROM %2"_s.arg(selected.join(u", "_s), quotedName(table.schema, table.name));
    // Gives the records the same order at each opening. Without a key there is no ORDER BY, and
    // PostgreSQL promises no order.
    if (!key.isEmpty())
        sql += u" ORDER BY "_s + key.join(u", "_s);

    snapshot.store = RecordStore(int(selected.size()));
    const Filled filled = fill(*connection, sql, {}, false, kinds, snapshot.store, guard);
    // Checked before stopped, which is also set when the limit ends the reading; the other way
    // round, the user would be told of a stop never asked for. The shift by 20 turns bytes into
    // megabytes: 268435456 becomes 256.
    if (guard.overLimit() || filled.storeFull) {
        return makeError(prefixed(
            u"Список «%1» не прочитан: он занял бы больше %2 МБ памяти — столько программа "
            u"отводит на один список. Список остался пустым, %3."_s.arg(m_tableName)
                .arg(guard.limit() >> 20)
                .arg(nothingChanged)));
    }
    if (filled.stopped) {
        return makeError(prefixed(u"Чтение списка «%1» прервано по вашей команде (прочитано "
                                  u"записей: %2). Список остался пустым, %3."_s.arg(m_tableName)
                                      .arg(guard.records())
                                      .arg(nothingChanged)));
    }
    if (!succeeded(filled.last.get()))
        return makeError(prefixed(listReadFailure(filled.last.get(), *connection, m_tableName)));
    // Ends the transaction before anything is installed, so a COMMIT that fails is reported as a
    // failed reading, and a later write on the shared connection does not find itself inside a
    // read-only transaction.
    if (PgResult ended = transaction.commit(); !succeeded(ended.get()))
        return makeError(prefixed(listReadFailure(ended.get(), *connection, m_tableName)));

    snapshot.tableName = m_tableName;
    // The reasons go from the most basic to the least: a view has no primary key either, so
    // testing the key first would give the user a misleading explanation. Only the last branch
    // sets keyColumns, and stableKey below follows from it.
    if (!isTable) {
        snapshot.readOnlyReason
            = u"Список «%1» можно только просматривать: в базе данных на сервере это "
              u"представление, а не таблица, и изменить его нельзя."_s.arg(m_tableName);
    } else if (key.isEmpty()) {
        snapshot.readOnlyReason
            = u"Список «%1» можно только просматривать: у его таблицы в базе данных на сервере "
              u"нет первичного ключа, по которому программа находит запись."_s.arg(m_tableName);
    } else if (!table.mayWrite) {
        snapshot.readOnlyReason
            = u"Список «%1» можно только просматривать: у пользователя «%2» нет права изменять "
              u"его таблицу на сервере."_s.arg(m_tableName, connection->user());
    } else {
        snapshot.keyColumns = key;
    }
    // A primary key names its row for good: a write finds the record by it and checks only the
    // fields it changes.
    snapshot.stableKey = !snapshot.keyColumns.isEmpty();
    snapshot.engine = engineFor(connection, table, fields);
    install(std::move(snapshot));
    return Status::success();
}

Status QueryDataset::openOnServer()
{
    // A connection of its own for each run, not the shared one: runOnServer() prepares statements
    // under fixed names, which would clash with those of an earlier run on the same session. It
    // also keeps a long query apart from the lists' connection.
    Result<std::unique_ptr<PgConnection>> opened = PgConnection::open(m_connectionString);
    if (!opened)
        return opened.error();
    std::shared_ptr<PgConnection> connection = std::move(opened.value());
    // The names of the Currency columns (numeric(19,4)), for the translation; a name some table
    // uses for a column of another type is left out, since a query could mean either.
    PgResult currency = connection->exec(
        "SELECT lower(a.attname) FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON "
        "c.oid = a.attrelid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE "
        "n.nspname = ANY (pg_catalog.current_schemas(false)) AND c.relkind IN ('r', 'p', 'v', "
        "'m', 'f') AND a.attnum > 0 AND NOT a.attisdropped GROUP BY lower(a.attname) HAVING "
        "bool_and(pg_catalog.format_type(a.atttypid, a.atttypmod) = 'numeric(19,4)')");
    if (PQresultStatus(currency.get()) != PGRES_TUPLES_OK)
        return makeError(queryFailure(currency.get(), *connection, false, 0));
    QSet<QString> currencyNames;
    for (int row = 0; row < PQntuples(currency.get()); ++row)
        currencyNames.insert(QString::fromUtf8(PQgetvalue(currency.get(), row, 0)));
    const QString typed = sql();
    // Translation needs the currency names from the server, hence the connection first. The text
    // as typed is passed on along with the translation, since runOnServer() checks both before it
    // lets the result be edited.
    Result<QString> translated = translateAccessSqlForPostgres(typed, currencyNames);
    if (!translated)
        return translated.error();
    return runOnServer(connection, typed, *translated);
}

// Takes SQL already in PostgreSQL's dialect and skips the translation. The empty typed text tells
// runOnServer() that there is no Access text to check. The old result is closed first, so it is
// gone even when the new connection fails.
Status QueryDataset::openServerSql(const QString &postgresSql)
{
    close();
    Result<std::unique_ptr<PgConnection>> opened = PgConnection::open(m_connectionString);
    if (!opened)
        return opened.error();
    return runOnServer(std::move(opened.value()), QString(), postgresSql);
}

// Expects a fresh connection, as the statement names q and k must be free. The query is prepared
// and described without being run, then judged for editing. If it qualifies, a second form with
// the key in front is prepared as k and verified; the form chosen is read, and the result is
// installed after the commit. A result that cannot be edited is still shown, with the reason in
// obstacle.
Status QueryDataset::runOnServer(std::shared_ptr<PgConnection> connection, const QString &typed,
                                 const QString &sql)
{
    // The text goes to libpq as a C string, which ends at the first null character; without this
    // check the server would silently get only the part before it.
    if (sql.contains(QChar(u'\0')))
        return makeError(u"В тексте запроса есть нулевой символ. Запрос не выполнен."_s);
    const QList<SqlToken> tokens = tokenizeSql(sql);
    // Semicolons at the end are accepted, several too: SELECT 1;; passes, SELECT 1; SELECT 2 does
    // not. Looking at symbol tokens, not characters, avoids splitting at a semicolon that the
    // tokenizer has put into another kind of token, such as a string.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).kind == SqlToken::Kind::Symbol && tokens.at(i).text == u";"_s) {
            for (qsizetype j = i + 1; j < tokens.size(); ++j) {
                if (!(tokens.at(j).kind == SqlToken::Kind::Symbol && tokens.at(j).text == u";"_s))
                    return makeError(onlyOneQuery);
            }
        }
    }

    ServerReadGuard guard(readMonitor(), memoryLimit());
    ReadTransaction transaction(*connection);
    if (PgResult begun = transaction.begin(PgConnection::queryTimeoutMs); !succeeded(begun.get()))
        return makeError(queryFailure(begun.get(), *connection, false, 0));
    // The extended protocol takes one statement only: a second one is refused before anything
    // runs.
    const QByteArray text = sql.toUtf8();
    PgResult prepared(PQprepare(connection->handle(), "q", text.constData(), 0, nullptr));
    if (!succeeded(prepared.get()))
        return makeError(queryFailure(prepared.get(), *connection, false, 0));
    // Gives the names, types and source columns without running the query. It is kept to the end
    // of the function: even when k is what runs, the visible fields are described from this
    // result, which has no key columns in front.
    PgResult shape(PQdescribePrepared(connection->handle(), "q"));
    if (!succeeded(shape.get()))
        return makeError(queryFailure(shape.get(), *connection, false, 0));
    // UPDATE, or INSERT without RETURNING, has no result columns and stops here before running.
    // With RETURNING it does have columns, and then the READ ONLY transaction is what refuses it.
    if (PQnfields(shape.get()) == 0)
        return makeError(onlyReading);
    if (PQnparams(shape.get()) > 0)
        return makeError(u"В запросе есть параметр ($1), значения которого программа не знает. "
                         u"Запрос не выполнен."_s);
    const int count = PQnfields(shape.get());

    // Editable when every column comes straight from one table with a primary key, whose
    // columns then lead the result.
    Snapshot snapshot;
    TableInfo table;
    QList<ColumnInfo> sources;
    QString obstacle;
    // From here an empty obstacle means still editable. The first reason found is kept, since each
    // later test runs only while it is empty. Both texts are checked, each split by the rules of
    // its own dialect.
    if (!typed.isEmpty())
        obstacle = plainSelectObstacle(tokenizeSql(typed, SqlLexer::Dialect::Access));
    if (obstacle.isEmpty())
        obstacle = plainSelectObstacle(tokens);
    for (int i = 0; i < count && obstacle.isEmpty(); ++i) {
        const unsigned oid = PQftable(shape.get(), i);
        const int number = PQftablecol(shape.get(), i);
        const QString name = QString::fromUtf8(PQfname(shape.get(), i));
        // libpq gives no table and column 0 for an expression such as Price * 2. System columns
        // such as ctid have negative numbers, so they are refused here too: neither is a field
        // that could be written.
        if (oid == InvalidOid || number <= 0) {
            obstacle = u"поле «%1» вычисляется, а не берётся из таблицы"_s.arg(name);
        } else if (table.oid == 0) {
            table.oid = oid;
        } else if (table.oid != oid) {
            obstacle = u"поля берутся из разных таблиц"_s;
        }
    }
    if (obstacle.isEmpty()) {
        PgResult about = connection->exec(
            u"SELECT n.nspname, c.relname, c.relkind FROM pg_catalog.pg_class c JOIN "
            u"pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = $1"_s,
            {QByteArray::number(table.oid)});
        if (PQresultStatus(about.get()) != PGRES_TUPLES_OK || PQntuples(about.get()) != 1)
            return makeError(queryFailure(about.get(), *connection, false, 0));
        table.schema = QString::fromUtf8(PQgetvalue(about.get(), 0, 0));
        table.name = QString::fromUtf8(PQgetvalue(about.get(), 0, 1));
        table.kind = PQgetvalue(about.get(), 0, 2)[0];
        if (PgResult described = describeTable(*connection, table);
            PQresultStatus(described.get()) != PGRES_TUPLES_OK)
            return makeError(queryFailure(described.get(), *connection, false, 0));
        // Builds sources so that sources[i] is the table column behind result column i; the check
        // of the keyed statement and the engine depend on this. Choosing Name, Name ends at i = 1,
        // because number is already among the earlier ones.
        for (int i = 0; i < count && obstacle.isEmpty(); ++i) {
            const int number = PQftablecol(shape.get(), i);
            for (const ColumnInfo &column : std::as_const(table.columns)) {
                if (column.number == number) {
                    for (const ColumnInfo &earlier : std::as_const(sources)) {
                        if (earlier.number == number)
                            obstacle = u"поле «%1» выбрано дважды"_s.arg(column.name);
                    }
                    sources.append(column);
                }
            }
        }
        // A column that was not found leaves sources shorter than the result, which rules out
        // editing. The table's kind is tested before its key, so a view is reported as a view and
        // not as a table lacking a key.
        if (obstacle.isEmpty() && sources.size() != count)
            obstacle = u"строки результата нельзя связать со строками таблицы"_s;
        else if (obstacle.isEmpty() && table.kind != 'r' && table.kind != 'p')
            obstacle = u"«%1» — не таблица базы данных"_s.arg(table.name);
        else if (obstacle.isEmpty() && table.key.isEmpty())
            obstacle = u"у таблицы «%1» нет первичного ключа"_s.arg(table.name);
        else if (obstacle.isEmpty() && !table.mayWrite)
            obstacle = u"у пользователя «%1» нет права изменять таблицу «%2»"_s.arg(
                connection->user(), table.name);
    }
    // Start with the query as given. offset is the number of key columns in front of the user's
    // fields: 0 for q, the size of the key for k. It sets the width of the store, the kinds and,
    // at the end, whether the result can be edited.
    QString statement = u"q"_s;
    int offset = 0;
    if (obstacle.isEmpty()) {
        // The key's columns put in front of the select list, checked to be the key.
        const qsizetype at = selectListStart(tokens);
        // The position must come from the tokens of this same text, not of the typed one. For
        // SELECT Name FROM Books with the key Id and the position 6, right after SELECT, the
        // pieces join to SELECT Id, Name FROM Books, quoting aside.
        const QString withKey
            = sql.left(at) + u' ' + quotedKey(table).join(u", "_s) + u',' + sql.mid(at);
        const QByteArray keyedText = withKey.toUtf8();
        PgResult keyed(PQprepare(connection->handle(), "k", keyedText.constData(), 0, nullptr));
        PgResult keyedShape(succeeded(keyed.get()) ? PQdescribePrepared(connection->handle(), "k")
                                                   : nullptr);
        const int keys = int(table.key.size());
        // The edited text is not taken on trust: the server must report the same table for all
        // columns and the expected number for each. With one key column and two fields there are
        // three: column 0 is compared with the key, columns 1 and 2 with sources 0 and 1. A failed
        // PREPARE leaves keyedShape null, which the first operand catches.
        bool matches = keyedShape && succeeded(keyedShape.get())
            && PQnfields(keyedShape.get()) == count + keys;
        for (int i = 0; matches && i < count + keys; ++i) {
            const int expected = i < keys ? table.key.at(i).number : sources.at(i - keys).number;
            matches = PQftable(keyedShape.get(), i) == table.oid
                && PQftablecol(keyedShape.get(), i) == expected;
        }
        if (matches) {
            statement = u"k"_s;
            offset = keys;
        } else {
            // A lost connection ends the whole query, as q could not run on it either. Other
            // failures of the keyed form cost only the editing: the result is still read through q
            // and shown as read-only.
            if (connection->isBroken())
                return makeError(queryFailure(keyed.get(), *connection, false, 0));
            obstacle = u"строки результата нельзя связать со строками таблицы"_s;
            // A failed PREPARE ends the transaction's use: start it again.
            if (!succeeded(keyed.get())) {
                // After an error PostgreSQL refuses further commands in the transaction until it
                // is rolled back. Prepared statements belong to the session and not to the
                // transaction, so q is still there afterwards and need not be prepared again. No
                // rows were read yet, so the new snapshot mixes with nothing.
                PgResult again = connection->exec("ROLLBACK");
                if (PgResult begun = transaction.begin(PgConnection::queryTimeoutMs);
                    !succeeded(begun.get()))
                    return makeError(queryFailure(begun.get(), *connection, false, 0));
            }
        }
    }

    // The fields' names and types.
    QStringList oids;
    QStringList modifiers;
    std::vector<PgKind> kinds;
    // The key's kinds go in only when k runs; with q the store has no key columns, and extra kinds
    // would make the widths disagree in fill().
    for (const ColumnInfo &column : std::as_const(table.key)) {
        if (offset > 0)
            kinds.push_back(pgKind(column.typeOid));
    }
    for (int i = 0; i < count; ++i) {
        oids.append(QString::number(PQftype(shape.get(), i)));
        modifiers.append(QString::number(PQfmod(shape.get(), i)));
        kinds.push_back(pgKind(PQftype(shape.get(), i)));
    }
    // Asks for all type names at once. The OIDs and modifiers travel as two array literals read in
    // parallel: for an integer and a text column {23,25} and {-1,-1}, where -1 means no modifier.
    // The modifier is what turns numeric into numeric(19,4). The ordinality keeps row i at column
    // i, which the loop below needs.
    PgResult types = connection->exec(
        u"SELECT pg_catalog.format_type(t, m) FROM unnest($1::oid[], $2::int[]) WITH ORDINALITY "
        u"AS u(t, m, o) ORDER BY o"_s,
        {(u"{"_s + oids.join(u',') + u"}"_s).toUtf8(),
         (u"{"_s + modifiers.join(u',') + u"}"_s).toUtf8()});
    if (PQresultStatus(types.get()) != PGRES_TUPLES_OK || PQntuples(types.get()) != count)
        return makeError(queryFailure(types.get(), *connection, false, 0));
    for (int i = 0; i < count; ++i) {
        snapshot.fields.append({QString::fromUtf8(PQfname(shape.get(), i)),
                                QString::fromUtf8(PQgetvalue(types.get(), i, 0))});
    }

    snapshot.store = RecordStore(offset + count);
    // With prepared set to true the text passed is the name of the statement, q or k, and not SQL.
    const Filled filled = fill(*connection, statement, {}, true, kinds, snapshot.store, guard);
    if (guard.overLimit() || filled.storeFull) {
        return makeError(
            u"Запрос остановлен: его результат занял бы больше %1 МБ памяти — "
            u"столько программа отводит на один результат. Результата нет, %2. "
            u"Сузьте условие в поле WHERE или выберите меньше полей."_s.arg(guard.limit() >> 20)
                .arg(nothingChanged));
    }
    // A stop counts as the user's only if the server finished normally or reported the
    // cancellation. If something else went wrong meanwhile, such as a lost connection, the branch
    // below names that cause instead.
    if (filled.stopped
        && (succeeded(filled.last.get()) || sqlState(filled.last.get()) == "57014")) {
        return makeError(u"Запрос прерван по вашей команде (прочитано записей: %1). Результата "
                         u"нет, %2."_s.arg(guard.records())
                             .arg(nothingChanged));
    }
    if (!succeeded(filled.last.get()))
        return makeError(
            queryFailure(filled.last.get(), *connection, filled.stopped, guard.records()));
    if (PgResult ended = transaction.commit(); !succeeded(ended.get()))
        return makeError(queryFailure(ended.get(), *connection, false, 0));

    // Only the keyed form gives an offset above 0, and the key was checked not to be empty, so
    // this is exactly the editable case. Otherwise obstacle has been filled somewhere above, and
    // the read-only message has a reason to show.
    if (offset > 0) {
        snapshot.tableName = table.name;
        for (const ColumnInfo &column : std::as_const(sources))
            snapshot.sourceColumns.append(column.name);
        snapshot.keyColumns = quotedKey(table);
        snapshot.stableKey = true;
        // Takes the connection of this query along, so writes go over the session that read the
        // rows. A read-only result gets no engine here, and its connection is not handed on.
        snapshot.engine = engineFor(connection, table, sources);
    } else {
        snapshot.readOnlyReason = u"Этот результат можно только просматривать: %1."_s.arg(obstacle);
    }
    install(std::move(snapshot));
    return Status::success();
}

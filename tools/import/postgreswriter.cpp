// SPDX-License-Identifier: GPL-3.0-or-later
#include "postgreswriter.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <libpq-fe.h>
#include <limits>
#include <memory>
#include <poll.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Writes a whole AccessDatabase into the public schema of a PostgreSQL database through libpq, in
// one transaction, so a failure at a later table also takes back the drops and creations before
// it. writeToServer connects, looks for names already in use, runs the setup statements and then
// calls writeTable for one table after another. writeTable derives the column types from the
// declared kinds and the values, prepares one INSERT and turns each value into a Parameter for it.
// Failures travel back as a ServerWriteOutcome, told apart mainly by SQLSTATE codes, since the
// server's wording depends on its language.
struct OptionsFreer
{
    void operator()(PQconninfoOption *options) const { PQconninfoFree(options); }
};
// libpq wants PQfinish even for a connection that failed, so the handle owns it from the first
// step of connecting.
struct ConnectionCloser
{
    void operator()(PGconn *connection) const { PQfinish(connection); }
};
// Failed results hold memory as well; the handle clears them after the caller has read the error
// fields.
struct ResultClearer
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsFreer>;
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;
using ResultHandle = std::unique_ptr<PGresult, ResultClearer>;

// PostgreSQL keeps at most 63 bytes of a name and cuts a longer one silently.
constexpr qsizetype longestName = 63;
// Used when the URI gives no connect_timeout, both as the value handed to libpq and as the limit
// of connect()'s own wait.
constexpr int defaultConnectSeconds = 10;

QString quoted(const QString &name)
{
    return u"«"_s + name + u"»"_s;
}

// Names come from the source: always quoted, inner quotes doubled.
QString identifier(const QString &name)
{
    // A name a"b becomes "a""b". Quoting also keeps capital letters, which the server would
    // otherwise fold to lower case.
    QString escaped = name;
    escaped.replace(u'"', u"\"\""_s);
    return u'"' + escaped + u'"';
}

QString tableName(const QString &name)
{
    // The schema is spelled out, so the tables land where writeToServer looked for existing ones,
    // whatever the search path of the user is.
    return u"public."_s + identifier(name);
}

QString shortest(double value)
{
    // to_chars gives the fewest digits that read back as the same double, 0.1 as "0.1", and takes
    // no notice of the locale. The longest such text of a double has 24 characters, so the buffer
    // is big enough.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}

// The server's own words for a failure, for the brackets at the end of a message.
QString serverReason(const PGresult *result, const PGconn *connection)
{
    // A lost connection may leave no result or one without fields; the connection's own message
    // stands in then.
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString text = QString::fromUtf8(primary ? primary : PQerrorMessage(connection)).trimmed();
    if (const char *detail = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL) : nullptr)
        text += u" "_s + QString::fromUtf8(detail).trimmed();
    return u"(PostgreSQL: %1)"_s.arg(text);
}

QString sqlState(const PGresult *result)
{
    // Empty when there is no result or no code, so the prefix tests in statementFailure simply do
    // not match.
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return QString::fromLatin1(state ? state : "");
}

// The code a connection failure carries in libpq's verbose form ("FATAL:  3D000: …").
QString connectionState(const QString &message)
{
    // Every code holds a digit, which keeps the severity word ("FATAL:") from passing for one.
    static const QRegularExpression code(u"\\b(?=[A-Z]*[0-9])([0-9A-Z]{5}):\\s"_s);
    // Empty when nothing matches, for instance when no server answered; connect() then goes on to
    // its causes without a code.
    return code.match(message).captured(1);
}

// The Access Currency amounts the reader keeps exactly beside their nearest doubles.
QHash<QPair<qsizetype, int>, qint64> exactCounts(const AccessTable &table)
{
    // Keyed by row and column, so writeTable can ask for each value without searching the list
    // every time.
    QHash<QPair<qsizetype, int>, qint64> counts;
    for (const auto &amount : table.exactAmounts)
        counts.insert({amount.row, amount.column}, amount.tenThousandths);
    return counts;
}

QString countDigits(qint64 count)
{
    const bool negative = count < 0;
    // Negating in unsigned arithmetic also works for the smallest qint64, whose positive
    // counterpart does not fit a qint64. For -12345 the magnitude is 12345, which gives 1 and 2345
    // and so "-1.2345"; a count of 5 gives "0.0005", thanks to the padding to four digits.
    const quint64 magnitude = negative ? 0 - quint64(count) : quint64(count);
    return (negative ? u"-"_s : QString()) + QString::number(magnitude / 10000) + u'.'
        + QString::number(magnitude % 10000).rightJustified(4, u'0');
}

// Decides which column becomes an identity column. createTableSql and writeTable must agree on it,
// since restarting the numbering works only on an identity column. An AutoNumber that shares the
// key with another column, or stands outside it, becomes a plain integer column.
bool soleAutoNumberKey(const AccessTable &table, int column)
{
    return table.primaryKey.size() == 1 && table.primaryKey.first() == column
        && table.columns.at(column).autoNumber
        && table.columns.at(column).kind == ColumnKind::Integer;
}

// The server's integer type for a column: Access's width, wider where a value needs it (another
// tool may have stored more in the SQLite file than the declared type says).
QString integerType(const AccessTable &table, int column)
{
    // Both bounds start at 0, so an empty table or one with only NULLs gets the type its
    // declaration asks for. Values that are not whole numbers do not count.
    qint64 low = 0;
    qint64 high = 0;
    for (const QList<QVariant> &row : table.rows) {
        const QVariant &value = row.at(column);
        if (value.typeId() == QMetaType::LongLong) {
            low = std::min(low, value.toLongLong());
            high = std::max(high, value.toLongLong());
        }
    }
    const QString &access = table.columns.at(column).accessType;
    // The server has no one-byte integer, so Byte and Integer share smallint. An Integer column
    // that holds 40000 becomes integer, and one that holds 3000000000 becomes bigint.
    const bool small = access == u"Байт"_s || access == u"Целое"_s;
    if (small && low >= std::numeric_limits<qint16>::min()
        && high <= std::numeric_limits<qint16>::max()) {
        return u"smallint"_s;
    }
    if (low >= std::numeric_limits<qint32>::min() && high <= std::numeric_limits<qint32>::max())
        return u"integer"_s;
    return u"bigint"_s;
}

QString columnType(const AccessTable &table, int index)
{
    const AccessColumn &column = table.columns.at(index);
    switch (column.kind) {
    case ColumnKind::Boolean:
        return u"boolean"_s;
    case ColumnKind::Integer:
        return integerType(table, index);
    case ColumnKind::Currency:
        // The largest Currency amount, 922337203685477.5807, has 15 digits before the point and 4
        // after it, 19 in all.
        return u"numeric(19,4)"_s;
    case ColumnKind::Decimal:
        // Without a known precision the plain numeric takes any number of digits, so nothing is
        // rounded.
        if (column.precision > 0)
            return u"numeric(%1,%2)"_s.arg(column.precision).arg(column.scale);
        return u"numeric"_s;
    case ColumnKind::Single:
        return u"real"_s;
    case ColumnKind::Double:
        return u"double precision"_s;
    case ColumnKind::DateTime:
        return u"timestamp(0) without time zone"_s;
    case ColumnKind::Text:
        // The length counts characters, not bytes, so Cyrillic text needs no allowance. The server
        // refuses varchar(0), hence at least 1.
        return u"varchar(%1)"_s.arg(std::max(column.length, 1));
    case ColumnKind::Memo:
        return u"text"_s;
    case ColumnKind::Binary:
    case ColumnKind::LongBinary:
        return u"bytea"_s;
    case ColumnKind::Guid:
        // Room for 32 hexadecimal digits, 4 hyphens and 2 braces.
        return u"varchar(38)"_s;
    }
    return u"text"_s;
}

QString createTableSql(const AccessTable &table)
{
    QStringList parts;
    for (int i = 0; i < table.columns.size(); ++i) {
        const AccessColumn &column = table.columns.at(i);
        QString part = identifier(column.name) + u' ' + columnType(table, i);
        // Tested first, because the key clause already implies NOT NULL. BY DEFAULT lets the
        // INSERT bring the source's own numbers; with ALWAYS the server would refuse them.
        if (soleAutoNumberKey(table, i)) {
            part += u" GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s;
        } else if (column.kind == ColumnKind::Boolean) {
            // A new record's Yes/No field is No until the user ticks it, as in Access.
            part += u" NOT NULL DEFAULT false"_s;
        } else if (column.required) {
            part += u" NOT NULL"_s;
        }
        parts.append(part);
    }
    // Skipped when the column itself carries the key, since a table can have only one primary key.
    // Looking at the first key column is enough: soleAutoNumberKey holds only for a key of one
    // column.
    if (!table.primaryKey.isEmpty() && !soleAutoNumberKey(table, table.primaryKey.first())) {
        QStringList keys;
        // Follows the order of primaryKey, which may differ from that of the columns and shapes
        // the index behind the key.
        for (int column : table.primaryKey)
            keys.append(identifier(table.columns.at(column).name));
        parts.append(u"PRIMARY KEY (%1)"_s.arg(keys.join(u", "_s)));
    }
    return u"CREATE TABLE %1 (\n    %2\n)"_s.arg(tableName(table.name), parts.join(u",\n    "_s));
}

// One value as the server reads it: text (or bytes for bytea); nullopt for NULL.
struct Parameter
{
    // An empty array is an empty text or zero bytes; only nullopt stands for NULL.
    std::optional<QByteArray> bytes;
    // Binary values go as raw bytes with their length, so they need no escaping and may contain
    // zero bytes.
    bool binary = false;
};

// Turns one value into what the INSERT sends, or an error that writeTable completes with the
// table, record and field. The order of the tests matters: Yes/No comes before the NULL test
// because NULL means No there, and an exact amount comes before the row's double.
Result<Parameter> parameter(const AccessColumn &column, const QVariant &value,
                            std::optional<qint64> exactCount)
{
    const auto text = [](const QString &string) -> Result<Parameter> {
        // libpq takes each value up to its first zero byte: such a text would arrive cut short.
        if (string.contains(QChar(u'\0')))
            return makeError(u"в тексте есть нулевой символ (U+0000), а сервер PostgreSQL не "
                             u"хранит его в текстах"_s);
        return Parameter{string.toUtf8(), false};
    };
    // Doubles go as their shortest exact text. Infinity and NaN are refused here, where the
    // message can still name the field. Values of another type go as their text, for the server to
    // read or refuse.
    const auto number = [](const QVariant &v) -> Result<Parameter> {
        if (v.typeId() == QMetaType::LongLong)
            return Parameter{QByteArray::number(v.toLongLong()), false};
        if (v.typeId() == QMetaType::Double) {
            if (!std::isfinite(v.toDouble()))
                return makeError(u"число %1 — не конечное"_s.arg(shortest(v.toDouble())));
            return Parameter{shortest(v.toDouble()).toLatin1(), false};
        }
        return Parameter{v.toString().toUtf8(), false};
    };
    if (column.kind == ColumnKind::Boolean) {
        // NULL in a Yes/No field (another tool may have written one) is No, as Access shows it.
        bool yes = false;
        if (value.isValid()) {
            // Numbers pass as they are; a text has to be a whole number. So -1, 1 and "-1" give
            // true, 0 and "0" give false, and "abc" is an error. The column is NOT NULL, so this
            // branch never yields a NULL.
            bool ok = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
            if (value.typeId() == QMetaType::QString)
                value.toString().trimmed().toLongLong(&ok);
            if (!ok)
                return makeError(u"значение «%1» — не «Да» и не «Нет»"_s.arg(value.toString()));
            yes = value.toDouble() != 0;
        }
        return Parameter{QByteArray(yes ? "true" : "false"), false};
    }
    // The double in the row is only the nearest one; sending it would change the last digits of a
    // large amount.
    if (exactCount)
        return Parameter{countDigits(*exactCount).toLatin1(), false};
    if (!value.isValid())
        return Parameter{};
    switch (column.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Currency:
    case ColumnKind::Decimal:
    case ColumnKind::Single:
    case ColumnKind::Double:
        if (value.typeId() == QMetaType::QByteArray)
            return makeError(u"в числовом поле двоичное значение"_s);
        return number(value);
    case ColumnKind::DateTime:
        // The server reads the text under the DateStyle set at the start of the transaction. A
        // bare number is refused, because it does not say which calendar it counts in.
        if (value.typeId() != QMetaType::QString)
            return makeError(u"в поле даты не текст даты, а число %1"_s.arg(value.toString()));
        return text(value.toString());
    case ColumnKind::Text:
    case ColumnKind::Memo:
    case ColumnKind::Guid:
        if (value.typeId() == QMetaType::QByteArray)
            return makeError(u"в текстовом поле двоичное значение"_s);
        // A number kept in a text field is stored as its digits, 5 as "5".
        if (value.typeId() != QMetaType::QString)
            return number(value);
        return text(value.toString());
    case ColumnKind::Binary:
    case ColumnKind::LongBinary:
        // A text in a binary field is stored as its UTF-8 bytes. Zero characters are no obstacle
        // here, since the length goes along.
        if (value.typeId() == QMetaType::QString)
            return Parameter{value.toString().toUtf8(), true};
        if (value.typeId() != QMetaType::QByteArray)
            return makeError(u"в двоичном поле число %1"_s.arg(value.toString()));
        return Parameter{value.toByteArray(), true};
    // Already dealt with above; the label keeps the switch complete, so a compiler can warn when a
    // new kind is added.
    case ColumnKind::Boolean:
        break;
    }
    return Parameter{};
}

// The parameters as libpq's arrays take them; the bytes stay with the caller's parameters.
struct Bound
{
    // Keeps pointers into the given parameters, so these must stay alive and unchanged until the
    // call to libpq returns.
    explicit Bound(const std::vector<Parameter> &parameters)
    {
        for (const Parameter &p : parameters) {
            // A null pointer is how libpq is told of a NULL. The length matters only for binary
            // values; text ones end at their zero byte.
            values.push_back(p.bytes ? p.bytes->constData() : nullptr);
            lengths.push_back(p.bytes ? int(p.bytes->size()) : 0);
            formats.push_back(p.binary ? 1 : 0);
        }
    }
    int count() const { return int(values.size()); }

    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
};

// Owns the connection for the whole writing. When it goes away with a transaction still open, the
// server rolls that transaction back.
class ServerSession final
{
    Q_DISABLE_COPY_MOVE(ServerSession)

public:
    explicit ServerSession(Connection connection) : m_connection(std::move(connection)) { }

    PGconn *get() const { return m_connection.get(); }

    // A statement without parameters; the failed result stays for the caller to read.
    ResultHandle run(const QString &sql) const
    {
        return ResultHandle(PQexec(get(), sql.toUtf8().constData()));
    }

    ResultHandle run(const QString &sql, const std::vector<Parameter> &parameters) const
    {
        // The null list of types leaves it to the server to infer each parameter's type from the
        // statement, and the final 0 asks for results as text.
        const Bound bound(parameters);
        return ResultHandle(PQexecParams(get(), sql.toUtf8().constData(), bound.count(), nullptr,
                                         bound.values.data(), bound.lengths.data(),
                                         bound.formats.data(), 0));
    }

    // The statement prepared last (unnamed), with these values.
    ResultHandle runPrepared(const std::vector<Parameter> &parameters) const
    {
        // The unnamed statement lasts only until another statement is run with run() or prepared,
        // so nothing else may be sent between PQprepare in writeTable and its last row.
        const Bound bound(parameters);
        return ResultHandle(PQexecPrepared(get(), "", bound.count(), bound.values.data(),
                                           bound.lengths.data(), bound.formats.data(), 0));
    }

    static bool succeeded(const ResultHandle &result)
    {
        // libpq reports a null result, as after running out of memory, as a fatal error, so no
        // separate null test is needed.
        const ExecStatusType status = PQresultStatus(result.get());
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }

private:
    Connection m_connection;
};

QString describeServer(PGconn *connection)
{
    const QString host = QString::fromUtf8(PQhost(connection) ? PQhost(connection) : "");
    const QString port = QString::fromUtf8(PQport(connection) ? PQport(connection) : "");
    const QString portText = port.isEmpty() ? QString() : u", порт %1"_s.arg(port);
    // A host that starts with "/" is the folder of a Unix socket and one with "@" an abstract
    // socket; neither is a machine name, so the message calls them a socket.
    if (host.isEmpty() || host.startsWith(u'/') || host.startsWith(u'@'))
        return u"сокет в папке %1%2"_s.arg(quoted(host.isEmpty() ? u"/var/run/postgresql"_s : host),
                                           portText);
    return quoted(host) + portText;
}

// Holds either a ready connection or, with a null connection, the failure to report.
struct Connected
{
    Connection connection;
    ServerWriteOutcome failure;
};

// Shows the expected form and never the address given, which may hold a password. checkServerUri
// and connect() share it.
const QString unreadableUri
    = u"строку подключения к серверу не удалось разобрать. Она пишется так: "
      u"postgresql://пользователь@сервер:порт/база_данных (пароль лучше "
      u"хранить в ~/.pgpass); ничего не изменено"_s;

// Null when the text cannot be parsed. Otherwise the list has an entry for every parameter libpq
// knows, with a null value where the URI says nothing.
Options parsedUri(const QString &uri)
{
    char *parseError = nullptr;
    Options options(PQconninfoParse(uri.toUtf8().constData(), &parseError));
    // libpq's complaint may quote the part it could not read, the password included: not shown.
    PQfreemem(parseError);
    return options;
}

// Connects with the URI's own parameters handed over as keyword/value pairs, and tells a failure
// by its cause: nobody answering, a refused login, a missing database.
Connected connect(const QString &uri, ServerPlace *place)
{
    const Options options = parsedUri(uri);
    if (!options)
        return {nullptr, {ServerFailure::BadAddress, unreadableUri}};
    // Own the bytes that the pointer arrays below refer to, so they have to outlive the call that
    // starts the connection.
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    QByteArray password;
    bool timeoutGiven = false;
    int timeoutSeconds = defaultConnectSeconds;
    for (const PQconninfoOption *option = options.get(); option->keyword; ++option) {
        if (!option->val)
            continue;
        const QByteArray keyword(option->keyword);
        // Texts go to the server as UTF-8, whatever the URI asks for.
        if (keyword == "client_encoding")
            continue;
        if (keyword == "password")
            password = option->val;
        if (keyword == "connect_timeout") {
            timeoutGiven = true;
            // Waits at least 2 seconds: connect_timeout=1 gives 2, and so does a value that is not
            // a number.
            timeoutSeconds = std::max(2, QByteArray(option->val).toInt());
        }
        keys.push_back(keyword);
        values.emplace_back(option->val);
    }
    keys.emplace_back("client_encoding");
    values.emplace_back("UTF8");
    if (!timeoutGiven) {
        keys.emplace_back("connect_timeout");
        values.push_back(QByteArray::number(timeoutSeconds));
    }
    // Only a fallback: an application_name in the URI wins.
    keys.emplace_back("fallback_application_name");
    values.emplace_back("group305-import");
    std::vector<const char *> keyPointers;
    std::vector<const char *> valuePointers;
    for (size_t i = 0; i < keys.size(); ++i) {
        keyPointers.push_back(keys[i].constData());
        valuePointers.push_back(values[i].constData());
    }
    // libpq finds the end of both lists by the null pointer.
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);

    // Starts without blocking and leaves the waiting to the loop below, because libpq does not
    // apply connect_timeout when the caller polls. The result is null only when memory runs out;
    // other failures show in the connection's status.
    Connection connection(PQconnectStartParams(keyPointers.data(), valuePointers.data(), 0));
    if (!connection) {
        return {nullptr,
                {ServerFailure::Unreachable,
                 u"не хватило памяти, чтобы начать подключение к серверу; ничего не изменено"_s}};
    }
    // The verbose form carries the error's code, which tells the causes apart in any language.
    PQsetErrorVerbosity(connection.get(), PQERRORS_VERBOSE);
    // One limit for the whole attempt, however many steps or addresses it takes.
    const QDeadlineTimer deadline{std::chrono::seconds(timeoutSeconds)};
    // libpq asks callers to act at first as if it had wanted to write. A connection that is bad
    // from the start skips the loop and goes to the messages below.
    PostgresPollingStatusType polling = PQstatus(connection.get()) == CONNECTION_BAD
        ? PGRES_POLLING_FAILED
        : PGRES_POLLING_WRITING;
    bool timedOut = false;
    while (polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
        // The socket is asked for on every turn, because libpq may open another one when it moves
        // on to the next address.
        pollfd wait{PQsocket(connection.get()),
                    short(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const qint64 left = deadline.remainingTime();
        if (left == 0) {
            timedOut = true;
            break;
        }
        const int ready = ::poll(&wait, 1, int(left));
        // A signal cut the wait short; the next turn waits only for the time that is left.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            timedOut = true;
            break;
        }
        polling = PQconnectPoll(connection.get());
    }

    // Filled in before success is known, as the failure messages below name the server and the
    // database too.
    place->server = describeServer(connection.get());
    place->database = QString::fromUtf8(PQdb(connection.get()) ? PQdb(connection.get()) : "");
    if (polling == PGRES_POLLING_OK && PQstatus(connection.get()) == CONNECTION_OK)
        return {std::move(connection), {}};

    const QString where = u"сервер PostgreSQL (%1)"_s.arg(place->server);
    const QString database = quoted(place->database);
    // Comes before the other causes: libpq has not reported a failure of its own at this point.
    if (timedOut) {
        return {nullptr,
                {ServerFailure::Unreachable,
                 u"%1 не ответил за %2 с. Проверьте, что сервер запущен, а имя сервера и порт в "
                 u"строке подключения верны; ничего не изменено"_s.arg(where)
                     .arg(timeoutSeconds)}};
    }
    QString message = QString::fromUtf8(PQerrorMessage(connection.get()));
    const QString state = connectionState(message);
    // 3D000 is the standard code for a database that does not exist.
    if (state == u"3D000"_s) {
        return {nullptr,
                {ServerFailure::NoDatabase,
                 u"базы данных %1 на сервере PostgreSQL (%2) нет. Создайте её (createdb) или "
                 u"исправьте имя в строке подключения; ничего не изменено"_s.arg(database,
                                                                                 place->server)}};
    }
    // True when the server wanted a password and none was found. It is asked before the codes for
    // a refused login, so a missing password gets its own advice.
    if (PQconnectionNeedsPassword(connection.get())) {
        return {nullptr,
                {ServerFailure::LoginRefused,
                 u"%1 просит пароль, а он не указан. Запишите его в файл ~/.pgpass (или в "
                 u"переменную PGPASSWORD); ничего не изменено"_s.arg(where)}};
    }
    // Class 28 covers refused logins, such as 28P01 for a wrong password.
    if (state.startsWith(u"28"_s)) {
        return {nullptr,
                {ServerFailure::LoginRefused,
                 u"%1 не пустил в базу данных %2: неверный пароль или имя пользователя, или "
                 u"вход этому пользователю не разрешён. Проверьте пользователя в строке "
                 u"подключения и пароль в ~/.pgpass; ничего не изменено"_s.arg(where, database)}};
    }
    if (state == u"42501"_s) {
        return {nullptr,
                {ServerFailure::LoginRefused,
                 u"у пользователя нет права подключаться к базе данных %1 на сервере PostgreSQL "
                 u"(%2). Попросите владельца базы дать его (GRANT CONNECT); ничего не "
                 u"изменено"_s.arg(database, place->server)}};
    }
    // libpq's own reason (no such file, connection refused, unknown host) helps find the fault;
    // it names the server, never the password, and to be sure a password is taken out of it.
    message = message.section(u'\n', 0, 0).trimmed();
    if (!password.isEmpty())
        message.replace(QString::fromUtf8(password), u"***"_s);
    // Cuts libpq's lead-in, which repeats the server's name: from "connection to server … failed:
    // Connection refused" only "Connection refused" stays.
    message.remove(QRegularExpression(u"^.*failed:\\s*"_s));
    return {nullptr,
            {ServerFailure::Unreachable,
             u"не удалось подключиться: %1 не отвечает или не принимает подключения. Проверьте, "
             u"что сервер запущен, а имя сервера (или папка сокета) и порт в строке подключения "
             u"верны; ничего не изменено (PostgreSQL: %2)"_s.arg(where, message)}};
}

// A failure of a statement inside the transaction, told by its cause.
ServerWriteOutcome statementFailure(const ServerSession &session, const ResultHandle &result,
                                    const QString &what)
{
    // Both texts are taken from the failed result, which the caller keeps alive. The messages say
    // that nothing was changed, and that holds because the callers give up the transaction.
    const QString state = sqlState(result.get());
    const QString reason = serverReason(result.get(), session.get());
    // Asked first, because a broken connection often leaves a result without a code.
    if (PQstatus(session.get()) == CONNECTION_BAD || state.startsWith(u"08"_s)) {
        return {ServerFailure::Write,
                u"%1: соединение с сервером потеряно; ничего не изменено %2"_s.arg(what, reason)};
    }
    // Class 23 is a broken constraint. The tables are new and hold only the source's rows, so a
    // repeated key or an empty required field comes from the source.
    if (state.startsWith(u"23"_s)) {
        return {ServerFailure::SourceData,
                u"%1: прочитанное из источника нельзя сохранить (повторяется ключ или не "
                u"заполнено обязательное поле) — источник повреждён; ничего не изменено %2"_s.arg(
                    what, reason)};
    }
    if (state == u"42501"_s) {
        return {ServerFailure::Write,
                u"%1: у пользователя нет права создавать или заменять таблицы в этой базе "
                u"данных. Преобразуйте базу от имени её владельца; ничего не изменено %2"_s.arg(
                    what, reason)};
    }
    // Follows from the lock_timeout set in writeToServer: another program held the table for
    // longer than that.
    if (state == u"55P03"_s) {
        return {ServerFailure::Write,
                u"%1: таблица занята другой программой. Закройте программы, которые с ней "
                u"работают, и запустите команду снова; ничего не изменено %2"_s.arg(what, reason)};
    }
    // The DROP is sent without CASCADE, so the server refuses it while views or foreign keys need
    // the table.
    if (state == u"2BP01"_s) {
        return {
            ServerFailure::TablesKept,
            u"%1: от таблицы зависят другие объекты базы данных (представления, внешние "
            u"ключи), поэтому команда её не заменяет; ничего не изменено %2"_s.arg(what, reason)};
    }
    return {ServerFailure::Write,
            u"%1: сервер не принял команду; ничего не изменено %2"_s.arg(what, reason)};
}

std::optional<QString> badName(const QString &name)
{
    if (name.contains(QChar(u'\0')))
        return u"в имени есть нулевой символ"_s;
    // The limit counts UTF-8 bytes: 31 Russian letters take 62 and pass, 32 take 64 and are
    // refused. A name cut by the server could fall together with another one, and the search for
    // existing tables would have looked for the long form.
    if (name.toUtf8().size() > longestName) {
        return u"имя длиннее 63 байт (в UTF-8 русская буква — два байта), а сервер PostgreSQL "
               u"хранит имена не длиннее и укоротил бы его. Сократите имя в источнике"_s;
    }
    return std::nullopt;
}

// Creates one table and fills it. It needs an open transaction and a free name, and on failure it
// only reports: the rollback is the caller's.
ServerWriteOutcome writeTable(const ServerSession &session, const AccessTable &table,
                              const ServerWriteOptions &options)
{
    const QString what = u"Таблица %1"_s.arg(quoted(table.name));
    if (std::optional<QString> bad = badName(table.name))
        return {ServerFailure::Write, u"%1: %2; ничего не изменено"_s.arg(what, *bad)};
    for (const AccessColumn &column : table.columns) {
        if (std::optional<QString> bad = badName(column.name)) {
            return {ServerFailure::Write,
                    u"%1, поле %2: %3; ничего не изменено"_s.arg(what, quoted(column.name), *bad)};
        }
    }
    if (ResultHandle made = session.run(createTableSql(table)); !ServerSession::succeeded(made))
        return statementFailure(session, made, what);

    QStringList names;
    QStringList marks;
    // The server numbers parameters from 1, so column 0 is $1. The names and the values in the row
    // loop follow the same column order.
    for (int i = 0; i < table.columns.size(); ++i) {
        names.append(identifier(table.columns.at(i).name));
        marks.append(u"$%1"_s.arg(i + 1));
    }
    const QString insert = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
        tableName(table.name), names.join(u", "_s), marks.join(u", "_s));
    // Parsed once and then run for each row with new values.
    ResultHandle prepared(
        PQprepare(session.get(), "", insert.toUtf8().constData(), int(names.size()), nullptr));
    if (!ServerSession::succeeded(prepared))
        return statementFailure(session, prepared, what);

    const QHash<QPair<qsizetype, int>, qint64> exact = exactCounts(table);
    // Stays empty until a key is seen, so a table without rows is not taken for one whose largest
    // key is 0.
    std::optional<qint64> largestKey;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const QList<QVariant> &row = table.rows.at(r);
        std::vector<Parameter> parameters;
        for (int c = 0; c < table.columns.size(); ++c) {
            // An exact amount replaces the row's double; for other values the search finds nothing
            // and parameter() gets nullopt.
            const auto count = exact.constFind({r, c});
            Result<Parameter> p
                = parameter(table.columns.at(c), row.at(c),
                            count == exact.constEnd() ? std::nullopt : std::optional(*count));
            if (!p) {
                // Records are counted from 1 for the user.
                return {ServerFailure::Write,
                        u"%1, запись %2, поле %3: %4; ничего не изменено"_s.arg(
                            what, QString::number(r + 1), quoted(table.columns.at(c).name),
                            p.errorMessage())};
            }
            parameters.push_back(std::move(*p));
            if (soleAutoNumberKey(table, c) && row.at(c).typeId() == QMetaType::LongLong)
                largestKey
                    = std::max(largestKey.value_or(row.at(c).toLongLong()), row.at(c).toLongLong());
        }
        if (ResultHandle inserted = session.runPrepared(parameters);
            !ServerSession::succeeded(inserted)) {
            return statementFailure(session, inserted,
                                    u"%1, запись %2"_s.arg(what, QString::number(r + 1)));
        }
    }
    // A new record's number goes past every number handed out so far, as Access's AutoNumber.
    if (!table.primaryKey.isEmpty() && soleAutoNumberKey(table, table.primaryKey.first())) {
        // The source may have handed out numbers whose rows are gone. With rows up to 7 and 12 in
        // usedKeys, the next record gets 13.
        if (const auto used = options.usedKeys.constFind(table.name);
            used != options.usedKeys.constEnd()) {
            largestKey = std::max(largestKey.value_or(*used), *used);
        }
        // Inserting explicit numbers does not move the identity's counter, so without the restart
        // the first new record would get 1 and clash with an existing key. With no key, or only
        // keys below 1, the counter's own start at 1 is already right.
        if (largestKey && *largestKey >= 1) {
            const QString restart = u"ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3"_s.arg(
                tableName(table.name), identifier(table.columns.at(table.primaryKey.first()).name),
                QString::number(*largestKey + 1));
            if (ResultHandle done = session.run(restart); !ServerSession::succeeded(done))
                return statementFailure(session, done, what);
        }
    }
    return {};
}

} // namespace

bool isServerDestination(const QString &destination)
{
    // Only the scheme counts, in either spelling and any letter case; everything else is taken for
    // a file path.
    return destination.startsWith(u"postgresql://"_s, Qt::CaseInsensitive)
        || destination.startsWith(u"postgres://"_s, Qt::CaseInsensitive);
}

Status checkServerUri(const QString &uri)
{
    // Only parses the address; a server that is down or a wrong login shows up later, in
    // writeToServer.
    if (!parsedUri(uri))
        return makeError(unreadableUri);
    return Status::success();
}

ServerWriteOutcome writeToServer(const AccessDatabase &database, const QString &uri,
                                 const ServerWriteOptions &options, const ServerProgress &progress,
                                 ServerPlace *place)
{
    // Lets the code below fill in and read the place even when the caller does not want it.
    ServerPlace ignored;
    if (!place)
        place = &ignored;
    Connected connected = connect(uri, place);
    if (!connected.connection)
        return connected.failure;
    // The server's notices ("table does not exist, skipping") are not the command's output.
    PQsetNoticeProcessor(
        connected.connection.get(), [](void *, const char *) {}, nullptr);
    // connect() needed the verbose form to find the code. From here on codes come from the
    // results' fields, and the plain form reads better inside messages.
    PQsetErrorVerbosity(connected.connection.get(), PQERRORS_DEFAULT);
    const ServerSession session(std::move(connected.connection));

    // SET LOCAL has effect only inside a transaction and ends with it, so BEGIN has to come first.
    // The lock limit makes a busy table fail after 30 seconds rather than hold the command up
    // indefinitely.
    for (const QString &statement :
         {u"BEGIN"_s, u"SET LOCAL DateStyle = 'ISO, YMD'"_s, u"SET LOCAL lock_timeout = '30s'"_s}) {
        if (ResultHandle done = session.run(statement); !ServerSession::succeeded(done))
            return statementFailure(session, done, u"Начало записи"_s);
    }
    // The result of ROLLBACK is ignored: if the connection is gone, the server undoes the
    // transaction without it.
    const auto rollback = [&session](ServerWriteOutcome outcome) {
        (void)session.run(u"ROLLBACK"_s);
        return outcome;
    };

    // Whatever of the tables' names is already there, in the schema the tables go to.
    QStringList existing;
    QStringList notTables;
    // Looks at all the tables before changing one, so the message can list every clash at once.
    for (const AccessTable &table : database.tables) {
        ResultHandle found = session.run(
            u"SELECT c.relkind FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid "
            u"= c.relnamespace WHERE n.nspname = 'public' AND c.relname = $1"_s,
            {Parameter{table.name.toUtf8(), false}});
        if (!ServerSession::succeeded(found))
            return rollback(statementFailure(session, found, u"Проверка таблиц"_s));
        if (PQntuples(found.get()) == 0)
            continue;
        const QByteArray kind(PQgetvalue(found.get(), 0, 0));
        // "r" is an ordinary table and "p" a partitioned one; DROP TABLE would fail on a view or a
        // sequence.
        if (kind == "r" || kind == "p")
            existing.append(quoted(table.name));
        else
            notTables.append(quoted(table.name));
    }
    // Does not ask about overwrite: even with it, only tables are replaced.
    if (!notTables.isEmpty()) {
        return rollback(
            {ServerFailure::TablesKept,
             u"в базе данных %1 на сервере PostgreSQL (%2) уже есть %3 — не таблицы "
             u"(представления, последовательности или другие объекты); команда заменяет только "
             u"таблицы, ничего не изменено. Переименуйте или удалите эти объекты сами"_s.arg(
                 quoted(place->database), place->server, notTables.join(u", "_s))});
    }
    if (!existing.isEmpty() && !options.overwrite) {
        return rollback(
            {ServerFailure::TablesExist,
             u"в базе данных %1 на сервере PostgreSQL (%2) уже есть таблицы с теми же именами: "
             u"%3; они не изменены. Чтобы заменить их, добавьте --force"_s.arg(
                 quoted(place->database), place->server, existing.join(u", "_s))});
    }

    // Run before the first table and within the transaction, so a later failure takes them back
    // too.
    for (const QString &statement : options.setupStatements) {
        if (ResultHandle done = session.run(statement); !ServerSession::succeeded(done)) {
            return rollback(
                statementFailure(session, done, u"Подготовка базы данных к запросам"_s));
        }
    }
    for (const AccessTable &table : database.tables) {
        // The old table goes just before its replacement is made. Until COMMIT the drop can be
        // undone, so a failure brings the old rows back.
        if (options.overwrite) {
            ResultHandle dropped
                = session.run(u"DROP TABLE IF EXISTS %1"_s.arg(tableName(table.name)));
            if (!ServerSession::succeeded(dropped)) {
                return rollback(statementFailure(session, dropped,
                                                 u"Замена таблицы %1"_s.arg(quoted(table.name))));
            }
        }
        if (ServerWriteOutcome written = writeTable(session, table, options);
            written.failure != ServerFailure::None) {
            return rollback(written);
        }
        // Called before COMMIT: a table reported as written can still be taken back if a later one
        // fails.
        if (progress)
            progress(table);
    }
    // Only now do the new tables become visible to other programs, all at the same moment.
    if (ResultHandle committed = session.run(u"COMMIT"_s); !ServerSession::succeeded(committed))
        return rollback(statementFailure(session, committed, u"Завершение записи"_s));
    return {};
}

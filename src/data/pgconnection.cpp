// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/pgconnection.h"

#include "data/libpqloader.h"
#include "data/readmonitor.h"

#include <cerrno>
#include <libpq-fe.h>
#include <poll.h>
#include <vector>

using namespace Qt::StringLiterals;

// Opens PostgreSQL connections, runs statements on them and sorts failures into messages and
// ServerFault values. open() resolves the string and connect() builds the keyword arrays,
// returning an owning handle or the message connectFailure() picked. exec() blocks until the
// statement is done; readRows() sends it and takes rows one by one, polling the socket so that a
// ReadMonitor can stop it. Results go to succeeded() first and, when that says no, to
// serverFault() and serverMessage(). ConnectionRound objects share a global pointer to the
// innermost round, which holds the connection failures met so far.
void PgConnectionCloser::operator()(pg_conn *connection) const
{
    PQfinish(connection);
}

void PgResultClearer::operator()(pg_result *result) const
{
    PQclear(result);
}

namespace {

// How long a connection attempt may take before the server counts as not answering.
constexpr char defaultConnectTimeout[] = "5";

// Takes the place of libpq's default processor, which writes notices to stderr.
void ignoreNotice(void *, const char *) { }

QString firstLine(const char *text)
{
    // Trimmed before the cut, so a leading line break does not leave an empty first line; a null
    // text gives an empty string.
    QString line = QString::fromUtf8(text ? text : "").trimmed();
    const qsizetype end = line.indexOf(u'\n');
    if (end >= 0)
        line.truncate(end);
    return line;
}

bool mentions(const QString &text, std::initializer_list<const char16_t *> fragments)
{
    for (const char16_t *fragment : fragments) {
        if (text.contains(QStringView(fragment), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Why the connection could not be made, for the user. libpq reports it as text only, in the
// server's language or its own: the usual causes are told apart by their words, the rest is
// said in general with libpq's text kept at the end. None of these texts holds the password.
QString connectFailure(const PGconn *connection, const ServerTarget &target, const QString &label)
{
    const QString said = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    QString kept = said;
    kept.replace(u'\n', u' ');
    kept = kept.simplified();
    const QString database
        = target.database.isEmpty() ? u"по умолчанию"_s : u"«%1»"_s.arg(target.database);
    // Tested first because it does not depend on the language of the text. When a password was
    // given and refused, the words below decide.
    if (PQconnectionNeedsPassword(connection) && !target.hasPassword) {
        return u"Сервер базы данных %1 требует пароль, а в строке подключения его нет (Password), "
               u"и в файле ~/.pgpass для этого сервера его тоже нет. Впишите пароль в строку "
               u"подключения или в файл ~/.pgpass и запустите программу снова."_s.arg(label);
    }
    // "does not exist" also occurs in the text about a missing database, so a role counts as
    // missing only when both fragments are there. A text such as database "x" does not exist
    // passes on to the next test.
    if (mentions(
            said,
            {u"password authentication failed", u"authentication failed", u"проверку подлинности"})
        || (mentions(said, {u"role \"", u"роль \""})
            && mentions(said, {u"does not exist", u"не существует"}))) {
        return u"Сервер базы данных %1 не принял имя пользователя или пароль (User ID, "
               u"Password). Проверьте их в строке подключения и запустите программу снова."_s.arg(
                   label);
    }
    if (mentions(said, {u"database \"", u"база данных \""})
        && mentions(said, {u"does not exist", u"не существует"})) {
        return u"На сервере базы данных %1 нет базы данных %2 (Initial Catalog). Проверьте её имя "
               u"в строке подключения и запустите программу снова."_s.arg(label, database);
    }
    if (mentions(said,
                 {u"permission denied for database", u"нет доступа к базе данных",
                  u"CONNECT privilege"})) {
        return u"У пользователя сервера базы данных %1 нет права подключаться к базе данных %2. "
               u"Попросите того, кто настраивал сервер, дать это право."_s.arg(label, database);
    }
    if (mentions(said,
                 {u"Connection refused", u"No such file or directory", u"timeout expired",
                  u"could not translate host name", u"Network is unreachable", u"No route to host",
                  u"could not connect", u"server closed the connection",
                  u"the database system is starting up",
                  u"the database system is shutting down"})) {
        return u"Не удаётся подключиться к серверу базы данных %1: сервер не отвечает. Проверьте, "
               u"что сервер запущен и что в строке подключения (Data Source, Port) он указан "
               u"верно, и запустите программу снова. (PostgreSQL: %2)"_s.arg(label, kept);
    }
    // Comes after the causes for a server that does not answer: a text that names both a refused
    // connection and SSL gets the message above.
    if (mentions(said, {u"SSL"})) {
        return u"Не удаётся подключиться к серверу базы данных %1: не удалось установить "
               u"защищённое соединение (SSL). Проверьте параметры SSL в строке подключения. "
               u"(PostgreSQL: %2)"_s.arg(label, kept);
    }
    return u"Не удаётся подключиться к серверу базы данных %1. (PostgreSQL: %2)"_s.arg(label, kept);
}

// The host appears in messages only when the target allows it; otherwise the label points to the
// place in the connection string.
QString labelOf(const ServerTarget &target)
{
    if (!target.showHost)
        return u"из строки подключения (Data Source)"_s;
    if (target.host.isEmpty())
        return u"по умолчанию"_s;
    return u"«%1»"_s.arg(target.host);
}

// The parallel arrays libpq takes for a statement's parameters. values points into the bytes texts
// holds, so the object has to outlive the call that is given its arrays.
struct Parameters
{
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit Parameters(const QList<PgParameter> &given)
    {
        texts.reserve(std::size_t(given.size()));
        for (const PgParameter &parameter : given) {
            texts.push_back(parameter.value_or(QByteArray()));
            // NULL goes as a null pointer. An empty text still has a non-null pointer to a
            // terminating zero, so the two stay distinct on the server.
            values.push_back(parameter ? texts.back().constData() : nullptr);
            lengths.push_back(int(texts.back().size()));
            // Format 0 is text, which libpq reads up to the terminating zero, ignoring the length.
            formats.push_back(0);
        }
    }
    int count() const { return int(values.size()); }
};

} // namespace

Result<PgConnectionHandle> PgConnection::connect(const ServerTarget &target, const QString &label)
{
    // Must come before any libpq call, since a forwarder without a loaded library aborts the
    // program.
    if (!libpqAvailable()) {
        return makeError(u"Чтобы работать с базой данных на сервере PostgreSQL, нужна библиотека "
                         u"libpq (пакет libpq5), а её на этом компьютере нет. Установите пакет и "
                         u"запустите программу снова."_s);
    }
    // Ours first, so the string can still set the time to wait; the encoding and the forms of
    // dates and numbers the datasets read stay ours whatever it says.
    std::vector<std::pair<QByteArray, QByteArray>> pairs;
    // When a keyword occurs twice, libpq takes the later one: a connect_timeout of 20 in the
    // string replaces this 5, while a client_encoding in the string is replaced by the one added
    // after the loop.
    pairs.push_back({"connect_timeout", defaultConnectTimeout});
    pairs.push_back({"fallback_application_name", "group305"});
    for (const auto &pair : target.parameters)
        pairs.push_back(pair);
    pairs.push_back({"client_encoding", "UTF8"});
    // Replaces an options value from the string as a whole; the two are not merged.
    pairs.push_back(
        {"options", "-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c extra_float_digits=1"});
    // These arrays only borrow the bytes held by pairs, which therefore has to live until
    // PQconnectdbParams returns.
    std::vector<const char *> keywords;
    std::vector<const char *> values;
    for (const auto &[keyword, value] : pairs) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    // libpq finds the end of the arrays by a null keyword.
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // The final 0 keeps libpq from expanding a database name that looks like a connection string
    // or URI into further parameters. The call blocks until the attempt succeeds, fails or times
    // out.
    PgConnectionHandle handle(PQconnectdbParams(keywords.data(), values.data(), 0));
    if (!handle)
        return makeError(u"Программе не хватило памяти, чтобы подключиться к серверу базы "
                         u"данных."_s);
    // A failed attempt still gives a handle, and its error text is needed for the message; the
    // handle closes itself on return, after the message is built.
    if (PQstatus(handle.get()) != CONNECTION_OK)
        return makeError(connectFailure(handle.get(), target, label));
    PQsetNoticeProcessor(handle.get(), ignoreNotice, nullptr);
    return handle;
}

namespace {
// The innermost living round, or null. A plain global without a lock, so rounds have to stay on
// one thread.
ConnectionRound *currentRound = nullptr;
} // namespace

// Rounds nest: each remembers the one before it and puts it back when it ends, so they must end in
// reverse order of their start. An inner round begins empty and does not look into the outer one's
// failures.
ConnectionRound::ConnectionRound() : m_outer(currentRound)
{
    currentRound = this;
}

ConnectionRound::~ConnectionRound()
{
    currentRound = m_outer;
}

// PgConnection::open() neither asks this nor records a failure; both are left to its callers.
// Strings are compared exactly, so two spellings for one server count as two.
std::optional<Error> ConnectionRound::failure(const QString &connectionString)
{
    if (!currentRound)
        return std::nullopt;
    const auto found = currentRound->m_failures.constFind(connectionString);
    if (found == currentRound->m_failures.cend())
        return std::nullopt;
    return *found;
}

// Does nothing outside a round, so callers need not check for one.
void ConnectionRound::remember(const QString &connectionString, const Error &error)
{
    if (currentRound)
        currentRound->m_failures.insert(connectionString, error);
}

Result<std::unique_ptr<PgConnection>> PgConnection::open(const QString &connectionString)
{
    Result<ServerTarget> target = resolveServerConnectionString(connectionString);
    if (!target)
        return target.error();
    return open(*target);
}

Result<std::unique_ptr<PgConnection>> PgConnection::open(const ServerTarget &target)
{
    const QString label = labelOf(target);
    Result<PgConnectionHandle> handle = connect(target, label);
    if (!handle)
        return handle.error();
    return std::unique_ptr<PgConnection>(
        new PgConnection(std::move(handle.value()), target, label));
}

PgConnection::PgConnection(PgConnectionHandle handle, ServerTarget target, QString label)
    : m_handle(std::move(handle)), m_target(std::move(target)), m_label(std::move(label))
{
    // Asked from the connection and not from the target, so it names the role in use even when the
    // string gave none.
    m_user = QString::fromUtf8(PQuser(m_handle.get()));
}

PgConnection::~PgConnection() = default;

// Reads the state libpq keeps locally and sends nothing: a server that has gone away shows only
// after a call has failed on it.
bool PgConnection::isBroken() const
{
    return PQstatus(m_handle.get()) != CONNECTION_OK;
}

// Does not check isBroken() itself. The old handle is replaced only once the new connection
// stands, so after a failure handle() still returns the old one. Statements prepared and settings
// made in the old session do not carry over.
Status PgConnection::reconnect()
{
    Result<PgConnectionHandle> handle = connect(m_target, m_label);
    if (!handle)
        return handle.error();
    m_handle = std::move(handle.value());
    return Status::success();
}

// With several statements only the last result comes back, or that of the one that failed.
PgResult PgConnection::exec(const char *sql) const
{
    return PgResult(PQexec(m_handle.get(), sql));
}

PgResult PgConnection::exec(const QString &sql, const QList<PgParameter> &parameters) const
{
    const Parameters given(parameters);
    // The temporary from toUtf8() lives to the end of this full expression and so through the
    // call.
    return PgResult(PQexecParams(m_handle.get(), sql.toUtf8().constData(), given.count(), nullptr,
                                 given.values.data(), given.lengths.data(), given.formats.data(),
                                 0));
}

// The request travels apart from the statement's own connection and only asks. The statement may
// still finish normally, and its results have to be collected either way, as readRows() does.
void PgConnection::cancel() const
{
    std::unique_ptr<PGcancel, void (*)(PGcancel *)> request(PQgetCancel(m_handle.get()),
                                                            PQfreeCancel);
    if (!request)
        return;
    char error[256];
    PQcancel(request.get(), error, int(sizeof error));
}

PgResult PgConnection::readRows(const QString &sql, const QList<PgParameter> &parameters,
                                bool prepared, ReadMonitor *monitor,
                                const std::function<bool(const pg_result *)> &take,
                                const std::function<qsizetype()> &rowsRead, bool *stopped) const
{
    *stopped = false;
    PGconn *connection = m_handle.get();
    const Parameters given(parameters);
    const QByteArray text = sql.toUtf8();
    const int sent = prepared
        ? PQsendQueryPrepared(connection, text.constData(), given.count(), given.values.data(),
                              given.lengths.data(), given.formats.data(), 0)
        : PQsendQueryParams(connection, text.constData(), given.count(), nullptr,
                            given.values.data(), given.lengths.data(), given.formats.data(), 0);
    // Nothing was sent, so there is no result to fetch; the empty one carries the connection's
    // error text to the caller.
    if (!sent)
        return PgResult(PQmakeEmptyPGresult(connection, PGRES_FATAL_ERROR));
    // Has to stand between the send and the first PQgetResult, or the whole row set would be
    // gathered in memory first.
    PQsetSingleRowMode(connection);
    PgResult last;
    bool broken = false;
    for (;;) {
        // While the server works, the monitor keeps the screen drawn and may ask to stop.
        while (!broken && PQisBusy(connection)) {
            pollfd wait{PQsocket(connection), POLLIN, 0};
            // Waits at most 30 ms, so the monitor gets its turn even while the server sends
            // nothing. A timeout or an interrupting signal just goes on to the next steps.
            if (::poll(&wait, 1, 30) < 0 && errno != EINTR) {
                broken = true;
                break;
            }
            if (!PQconsumeInput(connection)) {
                broken = true;
                break;
            }
            // Once stopped is set the monitor is not asked again, so the cancel goes out once; the
            // loop then runs on to drain what is left.
            if (!*stopped && monitor && monitor->stopRequested(rowsRead())) {
                *stopped = true;
                cancel();
            }
        }
        PgResult result(PQgetResult(connection));
        // Null marks the end of the statement; only then does the connection take another one.
        if (!result)
            break;
        if (PQresultStatus(result.get()) == PGRES_SINGLE_TUPLE) {
            // Rows that arrive after the stop are dropped without calling take.
            if (!*stopped && !take(result.get())) {
                *stopped = true;
                cancel();
            }
            continue;
        }
        // The end of the rows, or the failure; a failure after the end is what counts.
        if (!last || !succeeded(result.get()))
            last = std::move(result);
        // On a broken connection one result with the failure is enough; waiting for more could not
        // help.
        if (broken)
            break;
    }
    if (!last)
        last.reset(PQmakeEmptyPGresult(connection, PGRES_FATAL_ERROR));
    return last;
}

// A null result, which libpq gives when it runs out of memory, counts as a failure.
bool succeeded(const pg_result *result)
{
    if (!result)
        return false;
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE;
}

QByteArray sqlState(const pg_result *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return QByteArray(state ? state : "");
}

QString errorField(const pg_result *result, int field)
{
    const char *text = result ? PQresultErrorField(result, field) : nullptr;
    return QString::fromUtf8(text ? text : "");
}

QString serverMessage(const pg_result *result, const PgConnection &connection)
{
    // A failure libpq met by itself, such as a lost connection, may have no primary message field;
    // then the first line of the connection's own error text stands in.
    QString message = errorField(result, PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = firstLine(PQerrorMessage(connection.handle()));
    return message;
}

ServerFault serverFault(const pg_result *result, const PgConnection &connection)
{
    const QByteArray state = sqlState(result);
    // The connection is asked as well as the state, because a break may leave a result without any
    // SQLSTATE.
    if (connection.isBroken() || state.startsWith("08") || state == "57P01" || state == "57P02"
        || state == "57P03")
        return ServerFault::ConnectionLost;
    // 57014 is also what a statement stopped through cancel() reports, so a caller of readRows()
    // has to look at stopped before taking this for a busy server.
    if (state == "55P03" || state == "57014" || state == "40001" || state == "40P01")
        return ServerFault::Busy;
    if (state == "42501")
        return ServerFault::NoPermission;
    if (state == "25006")
        return ServerFault::ReadOnly;
    return ServerFault::Other;
}

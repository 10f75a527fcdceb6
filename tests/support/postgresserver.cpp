// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/postgresserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrl>
#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Debian keeps each major version's server programs in a folder of its own.
QString serverBinaries()
{
    // Candidates are tried in order and the first folder holding both programs wins. A folder
    // named by the variable but lacking one of them is passed over, and the search goes on with
    // the fixed folder and then the version folders sorted by name, where "14" comes before "16"
    // but "9.6" after both.
    const QString fromEnvironment = qEnvironmentVariable("G305_PG_BINDIR");
    QStringList candidates;
    if (!fromEnvironment.isEmpty())
        candidates.append(fromEnvironment);
    candidates.append(u"/usr/lib/postgresql/15/bin"_s);
    const QDir versions(u"/usr/lib/postgresql"_s);
    for (const QString &version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        candidates.append(versions.filePath(version + u"/bin"_s));
    for (const QString &folder : std::as_const(candidates)) {
        if (QFile::exists(folder + u"/initdb"_s) && QFile::exists(folder + u"/pg_ctl"_s))
            return folder;
    }
    return {};
}

// The server refuses to run as root: as root the cluster belongs to an ordinary account.
QString unprivilegedAccount()
{
    // Empty here means that no change of account is needed; runTool() then starts the programs
    // directly. As root an empty result means that neither account exists, which start() reports
    // as an error.
    if (geteuid() != 0)
        return {};
    for (const char *name : {"postgres", "nobody"}) {
        if (getpwnam(name))
            return QString::fromLatin1(name);
    }
    return {};
}

// Lets a unique_ptr own a libpq connection. PQfinish is due even for a connection that failed to
// open, so the early return in connectAsAdmin needs it too.
struct ConnectionCloser
{
    void operator()(PGconn *connection) const { PQfinish(connection); }
};
// Frees a result on each way out of execute() and rows(), failed statements included.
struct ResultClearer
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;
using ResultHandle = std::unique_ptr<PGresult, ResultClearer>;

// Opens a new connection through the server's socket folder. On failure the result is null and
// why, if given, already holds libpq's message, so callers simply return.
Connection connectAsAdmin(const TestPostgresServer &server, const QString &database, QString *why)
{
    // These byte arrays own the text that the values array points into, so they have to live until
    // the connect call returns.
    const QByteArray host = server.socketFolder().toUtf8();
    const QByteArray port = QByteArray::number(server.port());
    const QByteArray name = (database.isEmpty() ? u"postgres"_s : database).toUtf8();
    const QByteArray user = TestPostgresServer::adminUser().toUtf8();
    const QByteArray password = server.adminPassword().toUtf8();
    const char *keywords[]
        = {"host", "port", "dbname", "user", "password", "connect_timeout", nullptr};
    // Paired with keywords by position, so an entry added to one array needs its partner at the
    // same place in the other. The closing null pointer tells libpq where the list ends. The
    // timeout of "10" is in seconds.
    const char *values[] = {host.constData(), port.constData(),     name.constData(),
                            user.constData(), password.constData(), "10",
                            nullptr};
    // The final 0 makes libpq take dbname as a plain name; otherwise a name containing "=" would
    // be read as a whole connection string.
    Connection connection(PQconnectdbParams(keywords, values, 0));
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        if (why)
            *why = QString::fromUtf8(PQerrorMessage(connection.get()));
        return nullptr;
    }
    return connection;
}

// Leaves only letters, digits and "-", ".", "_", "~" as they are. A socket folder's "/" becomes
// "%2F", so it cannot be taken for a separator of the URI. The result is pure ASCII, which makes
// the Latin-1 conversion exact.
QString percentEncoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

// Not under TMPDIR, which may lie in a home the server's account cannot enter.
TestPostgresServer::TestPostgresServer() : m_folder(u"/tmp/g305-pg-XXXXXX"_s) { }

// Each step needs the ones before it: programs, scratch folder, account, password file, ownership,
// initdb, settings, first start. A failing step sets why and returns nullptr; the half-built
// object is then destroyed and its scratch folder removed with it. Here why is written without a
// check, so it must point to a string.
std::unique_ptr<TestPostgresServer> TestPostgresServer::start(QString *why)
{
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<TestPostgresServer> server(new TestPostgresServer);
    server->m_binaries = serverBinaries();
    if (server->m_binaries.isEmpty()) {
        *why = u"no PostgreSQL server programs (initdb, pg_ctl) under /usr/lib/postgresql"_s;
        return nullptr;
    }
    if (!server->m_folder.isValid()) {
        *why = u"no scratch folder: "_s + server->m_folder.errorString();
        return nullptr;
    }
    server->m_runAs = unprivilegedAccount();
    if (geteuid() == 0 && server->m_runAs.isEmpty()) {
        *why
            = u"running as root and no unprivileged account (postgres, nobody) to run the server"_s;
        return nullptr;
    }
    const QString root = server->m_folder.path();
    QDir(root).mkpath(u"sock"_s);
    // A 64-bit number in hexadecimal: the text holds only 0-9 and a-f, so it needs no quoting in a
    // connection string.
    server->m_password = QString::number(QRandomGenerator::global()->generate64(), 16);
    QFile passwordFile(root + u"/password"_s);
    if (!passwordFile.open(QIODevice::WriteOnly)
        || passwordFile.write(server->m_password.toUtf8() + '\n') < 0) {
        *why = u"cannot write the password file"_s;
        return nullptr;
    }
    // Closing flushes the buffered password to disk, where initdb, a separate process, has to find
    // it.
    passwordFile.close();
    if (!server->m_runAs.isEmpty()) {
        const passwd *account = getpwnam(server->m_runAs.toLocal8Bit().constData());
        // The account needs all three: it creates the data folder and the log in the root folder,
        // puts the socket into sock and reads the password file.
        for (const QString &path : {root, root + u"/sock"_s, passwordFile.fileName()}) {
            if (chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0) {
                *why = u"cannot give the scratch folder to "_s + server->m_runAs;
                return nullptr;
            }
        }
    }

    // User name, encoding and locale are given here so that they do not depend on the machine's
    // environment. The -A option covers socket connections as well, so the password made above is
    // needed from the first connection on.
    if (!server->runTool(u"initdb"_s,
                         {u"-D"_s, root + u"/data"_s, u"-U"_s, adminUser(),
                          u"--pwfile="_s + passwordFile.fileName(), u"-A"_s, u"scram-sha-256"_s,
                          u"-E"_s, u"UTF8"_s, u"--locale=C.UTF-8"_s, u"--no-sync"_s},
                         why))
        return nullptr;
    // Appended below what initdb wrote: when a setting occurs twice, PostgreSQL uses the last one.
    QFile settings(root + u"/data/postgresql.conf"_s);
    if (!settings.open(QIODevice::Append)) {
        *why = u"cannot add to postgresql.conf"_s;
        return nullptr;
    }
    // A socket in the scratch folder and no TCP listener; durability is not what a test needs.
    settings.write(u"\nlisten_addresses = ''\n"
                   u"unix_socket_directories = '%1'\n"
                   u"port = %2\n"
                   u"fsync = off\n"
                   u"synchronous_commit = off\n"
                   u"full_page_writes = off\n"
                   u"max_connections = 40\n"
                   u"shared_buffers = 16MB\n"_s.arg(root + u"/sock"_s)
                       .arg(server->m_port)
                       .toUtf8());
    settings.close();
    // m_running is still false, so this is the server's first start.
    if (!server->restart(why))
        return nullptr;
    return server;
}

// Immediate mode skips the orderly shutdown, since the data are thrown away anyway. With -w pg_ctl
// waits for the server to end, and only after this body does the member m_folder go and take the
// files with it.
TestPostgresServer::~TestPostgresServer()
{
    if (m_running)
        runTool(
            u"pg_ctl"_s,
            {u"-D"_s, m_folder.path() + u"/data"_s, u"-m"_s, u"immediate"_s, u"-w"_s, u"stop"_s},
            nullptr);
}

// Must stay the folder written as unix_socket_directories in start(). libpq takes a host that
// begins with a slash as a socket folder, not as a machine name.
QString TestPostgresServer::socketFolder() const
{
    return m_folder.path() + u"/sock"_s;
}

// Runs one server program to its end; only a normal exit with code 0 counts as success. On failure
// why gets the program's output, both channels merged, followed by the server's log, which often
// holds the actual reason for a failed start.
bool TestPostgresServer::runTool(const QString &tool, const QStringList &arguments,
                                 QString *why) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The server's own folder as working directory: the account may not enter the test's.
    process.setWorkingDirectory(m_folder.path());
    const QString program = m_binaries + u'/' + tool;
    // With an account set, runuser switches to it first; the "--" ends runuser's own options, so
    // that -D and the rest reach the program.
    if (m_runAs.isEmpty())
        process.start(program, arguments);
    else
        process.start(u"runuser"_s, QStringList{u"-u"_s, m_runAs, u"--"_s, program} + arguments);
    // The limit is 120 s, twice the 60 s that restart() allows pg_ctl, so pg_ctl gives up first
    // and can still say why.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        if (why)
            *why = tool + u" failed: "_s + QString::fromLocal8Bit(process.readAll()) + u"\n"_s
                + log();
        return false;
    }
    return true;
}

// A server already stopped counts as success. If pg_ctl fails, m_running stays true, so a later
// stop() or the destructor tries again.
bool TestPostgresServer::stop(QString *why)
{
    if (!m_running)
        return true;
    if (!runTool(u"pg_ctl"_s,
                 {u"-D"_s, m_folder.path() + u"/data"_s, u"-m"_s, u"fast"_s, u"-w"_s, u"stop"_s},
                 why))
        return false;
    m_running = false;
    return true;
}

bool TestPostgresServer::restart(QString *why)
{
    if (m_running)
        return true;
    // With -w the call returns once the server is ready, or fails after the 60 s given by -t, so a
    // test can connect straight afterwards. The file given by -l is the one log() reads.
    if (!runTool(u"pg_ctl"_s,
                 {u"-D"_s, m_folder.path() + u"/data"_s, u"-l"_s, m_folder.path() + u"/log"_s,
                  u"-w"_s, u"-t"_s, u"60"_s, u"start"_s},
                 why))
        return false;
    m_running = true;
    // A test that crashes runs no destructor: a watcher stops its server once the test is gone.
    if (!m_watching) {
        // pg_ctl refuses to run as root, so the watcher needs the same change of account as
        // runTool().
        const QString stopCommand
            = (m_runAs.isEmpty() ? QString() : u"runuser -u "_s + m_runAs + u" -- "_s) + u"'"_s
            + m_binaries + u"/pg_ctl' -D '"_s + m_folder.path() + u"/data' -m immediate stop"_s;
        // kill -0 sends no signal and only tells whether the process exists; the loop asks once a
        // second. After a normal end the destructor has already removed the data folder, so the
        // test with -d skips the stop.
        const QString script = u"while kill -0 %1 2>/dev/null; do sleep 1; done; "_s.arg(
                                   QCoreApplication::applicationPid())
            + u"[ -d '"_s + m_folder.path() + u"/data' ] && "_s + stopCommand
            + u" >/dev/null 2>&1; rm -rf '"_s + m_folder.path() + u"'; exit 0"_s;
        // Detached, so that it outlives the test. The flag keeps a later restart() from adding a
        // second watcher, and stays false if sh could not be started.
        m_watching = QProcess::startDetached(u"sh"_s, {u"-c"_s, script}, u"/"_s);
    }
    return true;
}

// Empty as long as there is no log file, for instance when initdb itself fails.
QString TestPostgresServer::log() const
{
    QFile file(m_folder.path() + u"/log"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString TestPostgresServer::connectionString(const QString &database, const QString &user,
                                             const QString &password) const
{
    // The last three texts are filled in by one call, so a "%4" inside a database name is not
    // taken for the place of the user.
    return u"Provider=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog=%3;User ID=%4;"
           u"Password=%5"_s.arg(socketFolder())
               .arg(m_port)
               .arg(database, user, password);
}

QString TestPostgresServer::uri(const QString &database, const QString &user,
                                const QString &password) const
{
    // Joined, not formatted: the encoded texts hold "%2F" and the like.
    return u"postgresql://"_s + percentEncoded(user) + u':' + percentEncoded(password) + u"@/"_s
        + percentEncoded(database) + u"?host="_s + percentEncoded(socketFolder()) + u"&port="_s
        + QString::number(m_port);
}

// PQexec accepts several statements separated by semicolons, stops at the first that fails and
// returns the last result. Without transaction commands in the text they run as one transaction,
// so a failure undoes the earlier ones. Rows of a query are accepted and dropped.
bool TestPostgresServer::execute(const QString &database, const QString &sql, QString *why) const
{
    Connection connection = connectAsAdmin(*this, database, why);
    if (!connection)
        return false;
    ResultHandle result(PQexec(connection.get(), sql.toUtf8().constData()));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        if (why)
            *why = QString::fromUtf8(PQresultErrorMessage(result.get()));
        return false;
    }
    return true;
}

QList<QStringList> TestPostgresServer::rows(const QString &database, const QString &sql,
                                            QString *why) const
{
    Connection connection = connectAsAdmin(*this, database, why);
    if (!connection)
        return {};
    ResultHandle result(PQexec(connection.get(), sql.toUtf8().constData()));
    // Stricter than execute(): a statement that yields no row set, such as a plain UPDATE, counts
    // as a failure here. A query that matches nothing also returns an empty list, but leaves why
    // alone.
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        if (why)
            *why = QString::fromUtf8(PQresultErrorMessage(result.get()));
        return {};
    }
    QList<QStringList> rows;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        QStringList values;
        for (int column = 0; column < PQnfields(result.get()); ++column) {
            // PQgetvalue gives an empty string for NULL, so only this check keeps the two apart.
            values.append(PQgetisnull(result.get(), row, column)
                              ? u"NULL"_s
                              : QString::fromUtf8(PQgetvalue(result.get(), row, column)));
        }
        rows.append(values);
    }
    return rows;
}

QString TestPostgresServer::value(const QString &database, const QString &sql) const
{
    // No why is passed on, so a failed query gives "<no row>" as well.
    const QList<QStringList> found = rows(database, sql);
    if (found.isEmpty() || found.first().isEmpty())
        return u"<no row>"_s;
    return found.first().first();
}

bool TestPostgresServer::createDatabase(const QString &name, QString *why) const
{
    // A quote inside a quoted identifier is written twice: a"b becomes "a""b".
    QString quoted = name;
    quoted.replace(u'"', u"\"\""_s);
    // template0 accepts an encoding other than its own and lacks whatever was added to template1.
    // The empty first argument makes execute() connect to "postgres".
    return execute({}, u"CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'"_s.arg(quoted),
                   why);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// group305-import: brings a group database kept in Access (Jet 3 or Jet 4) over into the SQLite
// file the program opens, or an Access file or the group's SQLite file into a database on a
// PostgreSQL server.

#include "accessreader.h"
#include "data/access/accessdialect.h"
#include "postgreswriter.h"
#include "sqlitereader.h"
#include "sqlitewriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <csignal>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the command line and the destination first, then reads the whole source into one
// AccessDatabase in memory and hands it to the SQLite or the PostgreSQL writer, so a source that
// cannot be read never touches the destination. The two readers give the same structure, which
// lets either feed the server writer. A FaultGuard stands only around the Access reading and turns
// a crash there into a message. The enum values are the process's exit codes: fail() prints the
// reason and passes the code on for main to return, and the fault handler exits with
// SourceUnreadable by itself.
enum ExitCode {
    Done = 0,
    BadArguments = 1,
    SourceUnreadable = 2,
    DestinationRefused = 3,
    WriteFailed = 4,
    PartlyConverted = 5,
    ServerUnreachable = 6,
    ServerLoginRefused = 7,
    ServerDatabaseMissing = 8,
};

// The stream buffers, so progress lines end in Qt::endl, which flushes them. A line left in the
// buffer would be lost if readerFaulted ended the process, because _exit runs no destructors.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Russian needs three forms: 1 строка, 2 строки, 5 строк.
QString counted(qsizetype n, const QString &one, const QString &few, const QString &many)
{
    // The last two digits decide first, because 11 to 14 take the third form whatever their last
    // digit: 12 and 112 give "строк", while 22 gives "строки" and 21 "строка". Zero falls through
    // to the third form too.
    const qsizetype tens = n % 100;
    const qsizetype units = n % 10;
    const QString &word = (tens >= 11 && tens <= 14) ? many
        : units == 1                                 ? one
        : (units >= 2 && units <= 4)                 ? few
                                                     : many;
    return u"%1 %2"_s.arg(n).arg(word);
}

QString rows(qsizetype n)
{
    return counted(n, u"строка"_s, u"строки"_s, u"строк"_s);
}

QString usage()
{
    return u"Использование: group305-import [--force] [--codepage N] ИСТОЧНИК НАЗНАЧЕНИЕ\n"
           "Переносит все таблицы базы данных Access (Jet 3 или Jet 4) ИСТОЧНИК в новый файл\n"
           "SQLite НАЗНАЧЕНИЕ (обычно 305.mdb), который открывает программа. НАЗНАЧЕНИЕ может\n"
           "быть и базой данных на сервере PostgreSQL (postgresql://пользователь@сервер/база),\n"
           "ИСТОЧНИК для неё — и файл Access, и файл SQLite группы (305.mdb).\n"
           "  --force        заменить НАЗНАЧЕНИЕ (на сервере — таблицы тех же имён)\n"
           "  --codepage N   кодовая страница текстов файла Jet 3 (по умолчанию из файла)\n"
           "  --help         эта справка\n"
           "  --version      версия команды\n"_s;
}

QString versionLine()
{
    return u"group305-import " G305_VERSION "\n"_s;
}

// The Access library trusts the file it reads; a damaged one can make it fault. Nothing has been
// written while it reads, so the command can still end with a message instead of a bare crash.
extern "C" void readerFaulted(int)
{
    // After a fault the heap and Qt's own state may be broken, so the handler uses only a
    // ready-made array, write and _exit, which are allowed in a signal handler. The size less one
    // leaves out the closing zero byte.
    static const char message[]
        = "group305-import: файл Access повреждён: библиотека чтения остановилась аварийно; "
          "ничего не записано\n";
    (void)!::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(SourceUnreadable);
}

// Puts readerFaulted in charge of the fatal signals for as long as the object lives. The signal
// actions belong to the whole process, so main keeps it only while the Access library runs.
class FaultGuard final
{
    Q_DISABLE_COPY_MOVE(FaultGuard)

public:
    FaultGuard()
    {
        // A stack of its own, so a fault from a runaway recursion is caught too.
        stack_t stack{};
        stack.ss_sp = m_stack;
        stack.ss_size = sizeof m_stack;
        ::sigaltstack(&stack, nullptr);
        struct sigaction action
        {
        };
        action.sa_handler = readerFaulted;
        // SA_ONSTACK moves the handler to the stack set above; without it a stack overflow would
        // leave no room to run it. SA_RESETHAND restores the default action on entry, so a second
        // fault of the same signal ends the process instead of looping.
        action.sa_flags = SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int signal : m_signals)
            ::sigaction(signal, &action, nullptr);
    }
    ~FaultGuard()
    {
        // Sets the default action rather than whatever was there before the guard. The alternate
        // stack stays registered with the system.
        for (int signal : m_signals)
            std::signal(signal, SIG_DFL);
    }

private:
    static constexpr int m_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    // Static, so the memory registered with sigaltstack remains valid after the guard is gone.
    alignas(16) static inline char m_stack[64 * 1024];
};

int fail(int code, const QString &message)
{
    err() << u"group305-import: "_s << message << Qt::endl;
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);

    WriteOptions writeOptions;
    AccessReadOptions readOptions;
    QStringList paths;
    // Options and paths may come in any order. --help and --version end the command as soon as
    // they are met, before the arguments after them are looked at.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--help"_s || argument == u"-h"_s) {
            out() << versionLine() << usage();
            return Done;
        }
        if (argument == u"--version"_s) {
            out() << versionLine();
            return Done;
        }
        if (argument == u"--force"_s || argument == u"-f"_s) {
            writeOptions.overwrite = true;
        } else if (argument == u"--codepage"_s) {
            bool ok = false;
            // The ++i takes the number along, so the loop does not see it again as a path. If
            // --codepage is the last argument, ok stays false and the command refuses it just as
            // it does "abc" or 0.
            readOptions.jet3CodePage = i + 1 < arguments.size() ? arguments.at(++i).toInt(&ok) : 0;
            if (!ok || readOptions.jet3CodePage <= 0)
                return fail(BadArguments, u"после --codepage нужен номер кодовой страницы"_s);
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            err() << u"group305-import: неизвестный параметр «%1»\n"_s.arg(argument) << usage();
            return BadArguments;
        } else {
            paths.append(argument);
        }
    }
    // A lone "-" counts as a path, because only longer arguments starting with a dash are treated
    // as options.
    if (paths.size() != 2) {
        err() << usage();
        return BadArguments;
    }
    const QString source = paths.at(0);
    const QString destination = paths.at(1);
    const QFileInfo sourceInfo(source);
    const QFileInfo destinationInfo(destination);
    // The destination is judged by its text and the source by the file itself. Together the two
    // flags pick the reader and the writer; SQLite to SQLite is the one pair refused.
    const bool toServer = isServerDestination(destination);
    const bool fromSqlite = looksLikeSqliteFile(source);
    // Tells about a malformed address now, not after a long reading. Nothing connects to the
    // server yet.
    if (toServer) {
        if (Status readable = checkServerUri(destination); !readable)
            return fail(BadArguments, readable.errorMessage());
    }
    if (fromSqlite && !toServer) {
        return fail(BadArguments,
                    u"«%1» — уже файл SQLite, его программа открывает сама: скопируйте его. "
                    u"Из файла SQLite команда переносит таблицы только на сервер PostgreSQL "
                    u"(НАЗНАЧЕНИЕ postgresql://…)"_s.arg(source));
    }

    // Canonical paths resolve links and relative parts, so "a.mdb" and "./a.mdb" count as one
    // file. Both must exist, since the canonical path of a missing file is empty. This comes
    // before the --force handling, so that option cannot make the source its own destination.
    if (!toServer && destinationInfo.exists() && sourceInfo.exists()
        && destinationInfo.canonicalFilePath() == sourceInfo.canonicalFilePath()) {
        return fail(DestinationRefused,
                    u"источник и назначение — один и тот же файл; исходная база Access "
                    "должна остаться: укажите другое имя назначения"_s);
    }
    // A server destination gets an empty outcome here; its existing tables are looked for later,
    // inside the transaction in writeToServer.
    const WriteOutcome allowed
        = toServer ? WriteOutcome{} : checkDestination(destination, writeOptions);
    if (allowed.failure == WriteFailure::DestinationExists) {
        return fail(DestinationRefused,
                    u"файл «%1» уже существует; он не изменён. Чтобы заменить его, добавьте "
                    "--force"_s.arg(destination));
    }
    if (allowed.failure != WriteFailure::None)
        return fail(DestinationRefused, allowed.message + u"; ничего не изменено"_s);

    if (!toServer && !QFileInfo(destinationInfo.absolutePath()).isDir()) {
        return fail(WriteFailed,
                    u"папка «%1» не существует; файл «%2» не создан"_s.arg(
                        destinationInfo.absolutePath(), destination));
    }

    // The reading library's English notes are not the command's errors: they go with the
    // progress, marked as the library's.
    readOptions.libraryMessage = [](const QString &line) {
        out() << u"  замечание библиотеки чтения (mdbtools: %1)"_s.arg(line) << Qt::endl;
    };
    const auto tableRead = [](const AccessTable &table) {
        out() << u"  %1: %2, %3"_s.arg(
            table.name, counted(table.columns.size(), u"столбец"_s, u"столбца"_s, u"столбцов"_s),
            rows(table.rows.size()))
              << Qt::endl;
    };
    ServerWriteOptions serverOptions;
    serverOptions.overwrite = writeOptions.overwrite;
    // Optional, so that the guard can be set up only for Access and taken down before the function
    // ends.
    std::optional<FaultGuard> guard;
    if (!fromSqlite)
        guard.emplace();
    out() << u"Чтение «%1»…"_s.arg(source) << Qt::endl;
    Result<AccessDatabase> database = [&]() -> Result<AccessDatabase> {
        if (!fromSqlite)
            return readAccessFile(source, readOptions, tableRead);
        Result<SqliteSource> read = readSqliteFile(source, tableRead);
        if (!read)
            return read.error();
        // Copied before the database is moved out of the result. The server writer needs these
        // numbers to continue the automatic keys past the highest one used.
        serverOptions.usedKeys = read->usedKeys;
        return std::move(read->database);
    }();
    // From here on a fault is no longer the reading library's, and readerFaulted's claim that
    // nothing was written might be untrue.
    guard.reset();
    if (!database)
        return fail(SourceUnreadable, database.errorMessage());
    for (const QString &skipped : database->skipped)
        out() << u"  пропущено: %1"_s.arg(skipped) << Qt::endl;
    for (const QString &leftOut : database->leftOut)
        out() << u"  не преобразовано: %1"_s.arg(leftOut) << Qt::endl;
    // Not a failure: the writer still runs and gets a database without tables.
    if (database->tables.isEmpty()) {
        out() << u"  в файле нет ни одной таблицы с данными: новая база данных будет пустой"_s
              << Qt::endl;
    }

    // Names the destination for the closing message; the server branch replaces it once the server
    // and database are known.
    QString target = u"файле «%1»"_s.arg(destination);
    if (toServer) {
        out() << u"Запись на сервер PostgreSQL…"_s << Qt::endl;
        serverOptions.setupStatements = postgresDialectSetup();
        ServerPlace place;
        const ServerWriteOutcome sent = writeToServer(
            *database, destination, serverOptions,
            [](const AccessTable &table) {
                out() << u"  %1: записано"_s.arg(table.name) << Qt::endl;
            },
            &place);
        // Each cause gets the exit code of the side that has to act: the address, the server, the
        // login, the destination or the source. The messages come ready from the writer.
        switch (sent.failure) {
        case ServerFailure::None:
            break;
        case ServerFailure::BadAddress:
            return fail(BadArguments, sent.message);
        case ServerFailure::Unreachable:
            return fail(ServerUnreachable, sent.message);
        case ServerFailure::LoginRefused:
            return fail(ServerLoginRefused, sent.message);
        case ServerFailure::NoDatabase:
            return fail(ServerDatabaseMissing, sent.message);
        case ServerFailure::TablesExist:
        case ServerFailure::TablesKept:
            return fail(DestinationRefused, sent.message);
        case ServerFailure::SourceData:
            return fail(SourceUnreadable, sent.message);
        case ServerFailure::Write:
            return fail(WriteFailed, sent.message);
        }
        target = u"базе данных «%1» на сервере PostgreSQL (%2)"_s.arg(place.database, place.server);
        out() << u"Сохранено в %1."_s.arg(target) << Qt::endl;
    } else {
        out() << u"Запись «%1»…"_s.arg(destination) << Qt::endl;
        const WriteOutcome written
            = writeSqliteFile(*database, destination, writeOptions, [](const AccessTable &table) {
                  out() << u"  %1: записано"_s.arg(table.name) << Qt::endl;
              });
        // The writer can report an existing file although checkDestination let it pass, for
        // instance when one appeared during the reading.
        if (written.failure == WriteFailure::DestinationExists) {
            return fail(DestinationRefused,
                        written.message
                            + u"; он не изменён. Чтобы заменить его, добавьте --force"_s);
        }
        if (written.failure == WriteFailure::DestinationRefused)
            return fail(DestinationRefused, written.message + u"; ничего не изменено"_s);
        if (written.failure == WriteFailure::SourceData) {
            return fail(SourceUnreadable,
                        u"файл Access повреждён: прочитанное из него нельзя сохранить в базе "
                        u"данных (%1); файл «%2» не создан"_s.arg(written.message, destination));
        }
        if (written.failure != WriteFailure::None)
            return fail(WriteFailed, written.message + u"; файл «%1» не создан"_s.arg(destination));
    }

    qsizetype total = 0;
    for (const AccessTable &table : database->tables)
        total += table.rows.size();
    out() << u"Готово (%1): %2, %3."_s.arg(
        database->version,
        counted(database->tables.size(), u"таблица"_s, u"таблицы"_s, u"таблиц"_s), rows(total))
          << Qt::endl;
    for (const AccessTable &table : database->tables)
        out() << u"  %1 — %2"_s.arg(table.name, rows(table.rows.size())) << Qt::endl;
    // Comes after the summary because the data that could be converted is saved by now. The
    // separate code lets a script tell this from a complete conversion.
    if (!database->leftOut.isEmpty()) {
        return fail(PartlyConverted,
                    u"преобразовано не всё: того, что названо выше как «не преобразовано», в "
                    u"%1 нет; остальное сохранено"_s.arg(target));
    }
    return Done;
}

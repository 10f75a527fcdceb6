// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary SQL to the query window's query, which runs one reading statement and refuses
// everything else. Whatever the text, the database file keeps every byte and nothing appears
// beside it (an attached database, a VACUUM INTO copy); a query that is accepted has columns and
// calls no function outside the allow-list. Every query ends: a budget of engine steps stops the
// endless ones, as the user's «Прервать» would.
#include "data/access/accessdialect.h"
#include "data/allowedfunctions.h"
#include "data/dataset.h"
#include "data/readmonitor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

// Names the broken promise before ending the run, so the finding says what went wrong.
void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define check(condition) ((condition) ? void() : fail(#condition, __LINE__))

struct Database
{
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    QStringList entries;
};

// A small group database in a folder of its own, which becomes the current folder: a statement
// that names a file names one there.
Database &database()
{
    static Database *db = [] {
        auto *made = new Database;
        made->path = made->dir.filePath(QStringLiteral("305.mdb"));
        sqlite3 *handle = nullptr;
        sqlite3_open(QFile::encodeName(made->path).constData(), &handle);
        sqlite3_exec(handle,
                     "CREATE TABLE \"Список девочек\" (\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), "
                     "\"Национальность\" TEXT(255), \"Пол\" TEXT(255));"
                     "CREATE TABLE \"305\" (\"Имя\" TEXT(255), \"Год\" INTEGER, \"Пол\" TEXT(255));"
                     "INSERT INTO \"Список девочек\" VALUES ('Иванова', 'Анна', 'русская', 'ж');"
                     "INSERT INTO \"305\" VALUES ('Анна', 1996, 'ж'), ('Павел', 1995, 'м');"
                     "CREATE VIEW girls AS SELECT * FROM \"Список девочек\";"
                     "CREATE TRIGGER t AFTER UPDATE ON \"305\" BEGIN DELETE FROM \"305\"; END;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        QDir::setCurrent(made->dir.path());
        QFile file(made->path);
        file.open(QIODevice::ReadOnly);
        made->bytes = file.readAll();
        made->entries = QDir(made->dir.path()).entryList(QDir::Files | QDir::Hidden);
        return made;
    }();
    return *db;
}

// Stops a statement after a fixed number of the engine's calls, a few million steps.
class Budget final : public ReadMonitor
{
public:
    void readStarted() override { m_calls = 0; }
    bool stopRequested(qsizetype) override { return ++m_calls > 2000; }

private:
    int m_calls = 0;
};

int recordFunction(void *context, int action, const char *, const char *name, const char *,
                   const char *)
{
    if (action == SQLITE_FUNCTION && name)
        static_cast<QStringList *>(context)->append(QString::fromUtf8(name));
    return SQLITE_OK;
}

// The functions an accepted query calls, as the engine names them while it prepares the
// statement on a connection of its own.
QStringList calledFunctions(const QString &path, const QString &sql)
{
    QStringList called;
    const Result<QString> translated = translateAccessSql(sql);
    if (!translated)
        return {QStringLiteral("<translation failed for an accepted query>")};
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (!installAccessDialect(db)) {
        sqlite3_close(db);
        return {QStringLiteral("<dialect not installed>")};
    }
    sqlite3_set_authorizer(db, recordFunction, &called);
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = translated->toUtf8();
    sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, nullptr);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return called;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (size > 4096)
        return 0;
    Database &db = database();

    Budget budget;
    QueryDataset query(QStringLiteral("ADOQuery1"));
    query.setReadMonitor(&budget);
    query.setMemoryLimit(qint64(256) << 20);
    query.setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=305.mdb"));
    for (const QString &line : sql.split(u'\n'))
        query.addSqlLine(line);
    const Status opened = query.open();
    if (opened) {
        check(query.isActive());
        check(query.fieldCount() > 0);
        for (const QString &function : calledFunctions(db.path, query.sql())) {
            if (!isAllowedInQueries(function))
                std::fprintf(stderr, "function outside the allow-list: %s\n", qPrintable(function));
            check(isAllowedInQueries(function));
        }
    } else {
        check(!query.isActive());
        check(!opened.errorMessage().isEmpty());
    }
    query.close();

    QFile file(db.path);
    check(file.open(QIODevice::ReadOnly));
    check(file.readAll() == db.bytes);
    check(QDir(db.dir.path()).entryList(QDir::Files | QDir::Hidden) == db.entries);
    return 0;
}

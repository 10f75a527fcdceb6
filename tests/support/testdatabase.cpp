// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/testdatabase.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Makes, changes and reads SQLite files for the tests, straight through SQLite's C interface.
// OtherProgram keeps one connection from constructor to destructor and returns query results as
// text; makeDatabase uses it for a single script, while createGroupDatabase and readGirls open and
// close a connection of their own. The remaining functions handle a file's raw bytes or supply SQL
// and a connection string. Failures come back as return values, so an OtherProgram is asked for
// ok() before it is used, as makeDatabase does.
QString columnText(sqlite3_stmt *statement, int column)
{
    // SQLite's pointer is valid only until the statement moves on, so the text is copied here. For
    // NULL the pointer is null and the result a null string.
    return QString::fromUtf8(
        reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
}

bool execute(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

OtherProgram::OtherProgram(const QString &path, bool create)
{
    // Without the create flag a missing file makes the open fail instead of leaving a new, empty
    // database behind.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    m_rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
}

OtherProgram::~OtherProgram()
{
    // SQLite usually hands out a handle even when opening fails, and that one has to be closed
    // too; a null handle is ignored.
    sqlite3_close_v2(m_db);
}

QString OtherProgram::message() const
{
    // Describes the most recent call on this connection, so it has to be read before the next one.
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

// Runs the statements of the text in turn up to the first that fails; earlier ones stay in effect
// unless the text opens a transaction itself.
bool OtherProgram::exec(const QString &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // SQLite allocates this text and leaves freeing it to the caller; message() still gives the
    // reason afterwards.
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

QList<QStringList> OtherProgram::rows(const QString &sql, const QStringList &parameters) const
{
    QList<QStringList> result;
    sqlite3_stmt *statement = nullptr;
    // An error takes the form of a single cell starting with "ERROR: ", so a comparison in a test
    // shows the reason. Only the first statement of the text is prepared.
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        return {{u"ERROR: "_s + message()}};
    for (int i = 0; i < parameters.size(); ++i) {
        const QByteArray bytes = parameters.at(i).toUtf8();
        // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, since bytes
        // is gone at the end of each pass, before the query runs.
        sqlite3_bind_text(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            // Asked before the text is fetched, because fetching may convert the value and make
            // its type undefined.
            if (sqlite3_column_type(statement, c) == SQLITE_NULL)
                row.append(u"NULL"_s);
            else
                row.append(columnText(statement, c));
        }
        result.append(row);
    }
    sqlite3_finalize(statement);
    return result;
}

// The first cell of the first row; for SQL that cannot be prepared this is the "ERROR: " text from
// rows().
QString OtherProgram::value(const QString &sql, const QStringList &parameters) const
{
    const QList<QStringList> all = rows(sql, parameters);
    return all.isEmpty() || all.first().isEmpty() ? u"<no row>"_s : all.first().first();
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty one give the same result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly empties an existing file first, so nothing of a longer old content remains.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makeDatabase(const QString &path, const QString &sql)
{
    // Creates the file if it is missing; an existing one is kept and the SQL runs in it. The
    // connection is closed on return.
    OtherProgram maker(path, true);
    return maker.ok() && maker.exec(sql);
}

QString connectionStringFor(const QString &path)
{
    // The quotes keep a semicolon in the path from ending the value.
    return u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\""_s + path
        + u"\";Persist Security Info=False"_s;
}

const char *groupListsSql()
{
    // The tables agree with each other: the four people in the lists of girls and boys are also in
    // "305", three under one form of payment and one under the other. The row with key 5 occurs in
    // "305" alone, and its first name is that of row 3.
    return R"(
CREATE TABLE "Список девочек" ("Фамилия" TEXT(255), "Имя" TEXT(255), "Национальность" TEXT(255), "Пол" TEXT(255));
CREATE TABLE "Список мальчиков" ("Фамилия" TEXT(255), "Имя" TEXT(255), "Национальность" TEXT(255), "Пол" TEXT(255));
CREATE TABLE "Бюджетная форма" ("Фамилия" TEXT(255), "Имя" TEXT(255), "Форма" TEXT(255));
CREATE TABLE "Платная форма" ("Фамилия" TEXT(255), "Имя" TEXT(255), "Форма" TEXT(255));
CREATE TABLE "305" ("Код" INTEGER PRIMARY KEY, "Фамилия" TEXT(255), "Имя" TEXT(255), "Пол" TEXT(255), "Год" INTEGER);
INSERT INTO "Список девочек" VALUES ('Колымова', 'Велина', 'русская', 'ж'), ('Пасторен', 'Умила', 'русская', 'ж'), ('Гловина', 'Ладия', 'русская', 'ж');
INSERT INTO "Список мальчиков" VALUES ('Варенов', 'Ростислан', 'русский', 'м');
INSERT INTO "Бюджетная форма" VALUES ('Колымова', 'Велина', 'бюджетная'), ('Варенов', 'Ростислан', 'бюджетная'), ('Пасторен', 'Умила', 'бюджетная');
INSERT INTO "Платная форма" VALUES ('Гловина', 'Ладия', 'платная');
INSERT INTO "305" VALUES (1, 'Колымова', 'Велина', 'ж', 1994), (2, 'Пасторен', 'Умила', 'ж', 1995), (3, 'Гловина', 'Ладия', 'ж', 1996), (4, 'Варенов', 'Ростислан', 'м', 1995), (5, 'Иванова', 'Ладия', 'ж', 1996);
)";
}

QString girlsSql(bool stableKey)
{
    // With the key the three rows get 1 to 3, and AUTOINCREMENT never gives a deleted row's number
    // to a new one. The INSERT names its columns, so it fits both shapes of the table.
    const QString key = stableKey ? u"\"Код\" INTEGER PRIMARY KEY AUTOINCREMENT, "_s : QString();
    return u"CREATE TABLE \"Список девочек\" ("_s + key
        + u"\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), \"Национальность\" "
          u"TEXT(255), \"Пол\" TEXT(255));"
          u"INSERT INTO \"Список девочек\" (\"Фамилия\", \"Имя\", "
          u"\"Национальность\", \"Пол\") VALUES ('Колымова', 'Велина', 'русская', "
          u"'ж'), ('Пасторен', 'Умила', 'русская', 'ж'), ('Гловина', 'Ладия', "
          u"'русская', 'ж');"_s;
}

bool createGroupDatabase(const QString &path, int girls)
{
    // In a file left from an earlier run the CREATE TABLE statements would fail.
    QFile::remove(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool ok
        = execute(db,
                  "BEGIN;"
                  "CREATE TABLE \"Список девочек\" (\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), "
                  "\"Национальность\" TEXT(255), \"Пол\" TEXT(255));"
                  "CREATE TABLE \"Список мальчиков\" (\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), "
                  "\"Национальность\" TEXT(255), \"Пол\" TEXT(255));"
                  "CREATE TABLE \"Бюджетная форма\" (\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), "
                  "\"Форма\" TEXT(255));"
                  "CREATE TABLE \"Платная форма\" (\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), "
                  "\"Форма\" TEXT(255));"
                  "INSERT INTO \"Список мальчиков\" VALUES ('Орлов', 'Павел', 'русский', 'м');"
                  "INSERT INTO \"Бюджетная форма\" VALUES ('Орлов', 'Павел', 'бюджет');"
                  "INSERT INTO \"Платная форма\" VALUES ('Зайцева', 'Ольга', 'платная');");
    // Stops at the first failure. With girls = 3 the surnames are row-0, row-1 and row-2; with 0
    // the table stays empty. All rows share the transaction begun above, which spares a disk sync
    // for each.
    for (int row = 0; ok && row < girls; ++row) {
        const QByteArray sql = "INSERT INTO \"Список девочек\" VALUES ('row-"
            + QByteArray::number(row) + "', 'Анна', 'русская', 'ж')";
        ok = execute(db, sql.constData());
    }
    // Left out after a failure; closing the connection then rolls the open transaction back,
    // tables included.
    ok = ok && execute(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

QList<GirlRow> readGirls(const QString &path, QString *integrity)
{
    QList<GirlRow> rows;
    sqlite3 *db = nullptr;
    // A missing file is an error here, not a new database; the list is then empty and integrity
    // keeps its old content.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt *statement = nullptr;
    if (integrity) {
        // A sound database answers with the single row "ok", so that is the text to compare with;
        // several problems are joined without a separator.
        integrity->clear();
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            *integrity += columnText(statement, 0);
        sqlite3_finalize(statement);
    }
    // Ordering by rowid gives the rows in the order createGroupDatabase inserted them. If the
    // table is missing, statement becomes null, the loop does not run and the list stays empty.
    sqlite3_prepare_v2(db, "SELECT \"Фамилия\", \"Имя\" FROM \"Список девочек\" ORDER BY rowid", -1,
                       &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        rows.append({columnText(statement, 0), columnText(statement, 1)});
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

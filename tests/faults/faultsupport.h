// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Group database files for the fault and crash-safety tests, made with SQLite's own interface so
// that the tests do not lean on the code they test.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace FaultSupport {

inline bool execute(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The four lists with their declared text fields; the girls' list holds `girls` rows whose
// surnames "row-0", "row-1", … name them, the other lists one row each.
inline bool createGroupDatabase(const QString &path, int girls = 5)
{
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
    for (int row = 0; ok && row < girls; ++row) {
        const QByteArray sql = "INSERT INTO \"Список девочек\" VALUES ('row-"
            + QByteArray::number(row) + "', 'Анна', 'русская', 'ж')";
        ok = execute(db, sql.constData());
    }
    ok = ok && execute(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The girls' list as the file holds it now: surname and given name of each row, in rowid order.
struct GirlRow
{
    QString surname;
    QString name;
};

inline QList<GirlRow> readGirls(const QString &path, QString *integrity = nullptr)
{
    QList<GirlRow> rows;
    sqlite3 *db = nullptr;
    // Read-write, as the program opens it, so that a journal left by a killed writer is rolled
    // back here just as the program's next start would.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt *statement = nullptr;
    if (integrity) {
        integrity->clear();
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            *integrity += QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_prepare_v2(db, "SELECT \"Фамилия\", \"Имя\" FROM \"Список девочек\" ORDER BY rowid", -1,
                       &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        rows.append(
            {QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))),
             QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)))});
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace FaultSupport

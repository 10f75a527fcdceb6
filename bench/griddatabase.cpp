// SPDX-License-Identifier: GPL-3.0-or-later
#include "griddatabase.h"

#include <QFile>
#include <QStringList>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace GridDatabase {

namespace {

// Builds an SQLite file with four lists and writes the statement that reads the first of them. The
// table descriptions drive both the CREATE TABLE statements and the SELECT, so their columns
// agree. In the builder one status runs through every step: once it holds an error, the later
// steps are skipped, down to the closing of the handle.
struct List
{
    QString table;
    QStringList fields;
};

// Order matters: selectAll() reads the first entry, and the inserts in create() spell out table
// names and rely on the field counts given here.
const QList<List> &lists()
{
    static const QList<List> all = {
        {u"Список девочек"_s, {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s}},
        {u"Список мальчиков"_s, {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s}},
        {u"Бюджетная форма"_s, {u"Фамилия"_s, u"Имя"_s, u"Форма"_s}},
        {u"Платная форма"_s, {u"Фамилия"_s, u"Имя"_s, u"Форма"_s}},
    };
    return all;
}

// A quote inside a name is doubled, so a"b becomes "a""b" and stays one identifier.
QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

Status execute(sqlite3 *db, const QString &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is copied before it is freed, since SQLite allocated it.
        const QString text = QString::fromUtf8(message ? message : "?");
        sqlite3_free(message);
        return makeError(text);
    }
    return {};
}

const QStringList surnames = {u"Иванова"_s,  u"Петрова"_s, u"Сидорова"_s,  u"Кузнецова"_s,
                              u"Смирнова"_s, u"Попова"_s,  u"Васильева"_s, u"Соколова"_s};
const QStringList names
    = {u"Анна"_s, u"Мария"_s, u"Елена"_s, u"Ольга"_s, u"Татьяна"_s, u"Наталья"_s, u"Ирина"_s};
const QStringList nations = {u"русская"_s, u"татарка"_s, u"украинка"_s, u"белоруска"_s};

} // namespace

Status create(const QString &filePath, int rows)
{
    QFile::remove(filePath);
    sqlite3 *db = nullptr;
    // A failed open can still leave a handle, so it is closed on that path too.
    if (sqlite3_open(QFile::encodeName(filePath).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return makeError(u"cannot create "_s + filePath);
    }
    // One transaction covers tables and rows, sparing a commit per row; closing without COMMIT
    // rolls everything back.
    Status status = execute(db, u"BEGIN"_s);
    for (const List &list : lists()) {
        QStringList columns;
        for (const QString &field : list.fields)
            columns << quoted(field) + u" TEXT(255)"_s;
        if (status)
            status = execute(
                db, u"CREATE TABLE %1 (%2)"_s.arg(quoted(list.table), columns.join(u", "_s)));
    }
    sqlite3_stmt *insert = nullptr;
    if (status
        && sqlite3_prepare_v2(db, "INSERT INTO \"Список девочек\" VALUES (?, ?, ?, ?)", -1, &insert,
                              nullptr)
            != SQLITE_OK)
        status = makeError(QString::fromUtf8(sqlite3_errmsg(db)));
    for (int row = 0; status && row < rows; ++row) {
        // The row number keeps surnames distinct, and a nation lasts for 56 rows (8 surnames by 7
        // names). Row 57 gives Петрова-57, Анна, татарка.
        const QByteArray values[] = {
            (surnames.at(row % surnames.size()) + u'-' + QString::number(row)).toUtf8(),
            names.at((row / 8) % names.size()).toUtf8(),
            nations.at((row / 56) % nations.size()).toUtf8(),
            QByteArray("ж"),
        };
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_text(insert, i + 1, values[i].constData(), int(values[i].size()),
                              SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE)
            status = makeError(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(insert);
    }
    // Finalizing a null statement, left by an earlier failure, does nothing.
    sqlite3_finalize(insert);
    // Иванова-0 Анна is the girl that row 0 generates.
    if (status)
        status = execute(db,
                         u"INSERT INTO \"Список мальчиков\" VALUES ('Орлов', 'Павел', "
                         u"'русский', 'м'); INSERT INTO \"Бюджетная форма\" VALUES ('Орлов', "
                         u"'Павел', 'бюджет'); INSERT INTO \"Платная форма\" VALUES "
                         u"('Иванова-0', 'Анна', 'платная'); COMMIT"_s);
    sqlite3_close(db);
    return status;
}

Status createGroupDatabase(const QString &filePath)
{
    return create(filePath, 12);
}

QString selectAll()
{
    QStringList columns;
    for (const QString &field : lists().first().fields)
        columns << quoted(field);
    return u"SELECT %1 FROM %2"_s.arg(columns.join(u", "_s), quoted(lists().first().table));
}

} // namespace GridDatabase

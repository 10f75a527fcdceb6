// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Databases the tests make for themselves with SQLite's own interface, so that they do not lean
// on the code they test, and a connection of their own that looks at a file the way another
// program would.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

class OtherProgram final
{
public:
    // Opens (and with create, makes) the file; check ok() before use.
    explicit OtherProgram(const QString &path, bool create = false);
    ~OtherProgram();
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    bool ok() const { return m_rc == SQLITE_OK; }
    QString message() const;
    sqlite3 *handle() const { return m_db; }

    // Runs statements; false (and message()) when one fails.
    bool exec(const QString &sql);

    // The rows of a query, each value as text ("NULL" for NULL), parameters bound as text.
    QList<QStringList> rows(const QString &sql, const QStringList &parameters = {}) const;

    // The first value of the first row, "<no row>" without one.
    QString value(const QString &sql, const QStringList &parameters = {}) const;

private:
    sqlite3 *m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

QByteArray bytesOf(const QString &path);
// Writes the bytes as the whole file; false when it cannot be written.
bool writeBytes(const QString &path, const QByteArray &bytes);

// Makes a database file from SQL text; false when the text fails.
bool makeDatabase(const QString &path, const QString &sql);

// The connection string for a file, the way the settings would hold it.
QString connectionStringFor(const QString &path);

// The group's lists in their usual shape, with a few rows.
const char *groupListsSql();

// The girls' list with the rows of groupListsSql, either as it stands (the rowid its only
// identity) or with a stable key, "Код" INTEGER PRIMARY KEY AUTOINCREMENT, as in the sample.
QString girlsSql(bool stableKey);

// The four lists with their declared text fields, made afresh at path; the girls' list holds
// `girls` rows whose surnames "row-0", "row-1", … name them, the other lists one row each.
bool createGroupDatabase(const QString &path, int girls = 5);

// The girls' list as the file holds it now: surname and given name of each row, in rowid order.
struct GirlRow
{
    QString surname;
    QString name;
};

// Opened read-write, as the program opens it, so that a journal left by a killed writer is
// rolled back here just as the program's next start would. With integrity, the result of the
// engine's integrity check goes there.
QList<GirlRow> readGirls(const QString &path, QString *integrity = nullptr);

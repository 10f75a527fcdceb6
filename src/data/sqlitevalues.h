// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the datasets share about talking to the engine: values in and out of statements, and the
// shape of a table. Only the datasets use it.

#include "data/engine.h"
#include "data/sqliteconnection.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The column affinity SQLite gives a declared type (its "Determination of Column Affinity").
Affinity affinityOf(const QString &declaredType);

// A column's value as the file stores it: qlonglong, double, QString, QByteArray, or invalid for
// NULL.
QVariant columnValue(sqlite3_stmt *statement, int column);
int bindValue(sqlite3_stmt *statement, int index, const QVariant &value);
// Equal as stored: NULLs are equal to each other, and values of different types never are.
bool sameValue(const QVariant &a, const QVariant &b);
// A UTF-16 text the engine returned, which may be missing.
QString engineText(const void *text);

// A statement of our own with its values bound as parameters, never spliced into the text.
class Statement final
{
    Q_DISABLE_COPY_MOVE(Statement)

public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();

    void bind(const QVariant &value);
    // SQLITE_ROW, SQLITE_DONE or the failure's code.
    int step();
    sqlite3_stmt *get() const { return m_statement.get(); }
    QString message() const;
    int code() const { return m_rc; }

private:
    sqlite3 *m_db;
    StatementHandle m_statement;
    int m_rc = 0;
    int m_bound = 0;
};

struct TableColumn
{
    QString name;
    QString type;
};

// Why reading the file failed, for the user: a busy file is said to be busy, not that the data
// are wrong; what the engine says about the statement itself is said in Russian, its text kept.
QString readFailure(int code, const QString &engineMessage);

// The columns of a table or view of the main database, or nothing when there is none of that
// name; an error (readFailure) when the file could not be read to tell.
Result<std::optional<QList<TableColumn>>> tableColumns(sqlite3 *db, const QString &table,
                                                       bool *isView);

// Whether the table's rows keep their identity for good: an INTEGER PRIMARY KEY declared
// AUTOINCREMENT, which VACUUM keeps and the engine never hands to another row. A plain rowid or
// INTEGER PRIMARY KEY can be renumbered or reused.
bool hasStableKey(sqlite3 *db, const QString &table);

// A name for the row's identity that no column of the table hides, or an empty text when the
// table has no rowid; an error (readFailure) when the file could not be read to tell.
Result<QString> rowidAlias(sqlite3 *db, const QString &table, const QList<TableColumn> &columns);

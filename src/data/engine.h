// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The seam between the datasets and the engine that holds their records: the group's SQLite
// file or a PostgreSQL server. A dataset opens through its engine, and afterwards asks it for
// the three writes and for reading one row again; what a write must check, and what its outcome
// means for the user, the dataset decides alike for every engine. Only the datasets use it.

#include "base/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// How typed text is taken for a field: the column affinity SQLite gives a declared type (its
// "Determination of Column Affinity"), or the kind of a server column said the same way.
enum class Affinity { Integer, Text, Blob, Real, Numeric };

// The words the datasets' messages use for where the records are kept.
struct StorageWords
{
    QString inStore; // "в файле"
    QString fromStore; // "из файла"
    QString changeRefused; // "файл базы данных не принял изменение"
    QString insertRefused; // "файл базы данных не принял новую запись"
    QString deleteRefused; // "файл базы данных не дал удалить запись"
};

// One value in a write, for the column at that index of the target's columns.
struct ColumnValue
{
    int column = -1;
    QVariant value;
};

class DatasetEngine
{
public:
    virtual ~DatasetEngine() = default;

    // The table the writes go to, its identity's columns (as the engine names them in its
    // statements) and the table's column behind each field; set once when the dataset opens.
    struct Target
    {
        QString table;
        QStringList keyColumns;
        QStringList columns;
    };
    void setTarget(Target target) { m_target = std::move(target); }
    const Target &target() const { return m_target; }

    virtual const StorageWords &words() const = 0;
    virtual Affinity affinity(const QString &declaredType) const = 0;

    // What keeps a write from being tried at all (the file gone), as the failed write's error.
    virtual std::optional<Error> problemBeforeWrite(bool deleting) = 0;
    // Sets the values in the row of that identity where every check still holds, and returns
    // the rows written, each as its identity and then every column. An error tells a write the
    // engine refused; no row written is no error.
    virtual Result<QList<QList<QVariant>>> update(const QList<ColumnValue> &values,
                                                  const QList<QVariant> &key,
                                                  const QList<ColumnValue> &checks)
        = 0;
    // Inserts a row of those values (the others left to their defaults) and returns what went
    // in, as update does.
    virtual Result<QList<QList<QVariant>>> insert(const QList<ColumnValue> &values) = 0;
    // Deletes the row of that identity if every check holds; the number of rows deleted.
    virtual Result<int> remove(const QList<QVariant> &key, const QList<ColumnValue> &checks) = 0;
    // The columns of the row of that identity as the engine holds it now, nothing when there is
    // no such row; an error, said for the write or delete that asked (deleting), when the engine
    // could not tell.
    using Row = std::optional<QList<QVariant>>;
    virtual Result<Row> readRow(const QList<QVariant> &key, bool deleting) = 0;

protected:
    DatasetEngine() = default;

private:
    Target m_target;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "data/recordstore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class DatasetEngine;
class PgConnection;
class ReadMonitor;

// The values of one record in field order: an invalid QVariant for NULL, otherwise qlonglong,
// double, QString or QByteArray as the file stores them.
using Record = QList<QVariant>;

// One field of a dataset.
struct DatasetField
{
    QString name; // the column's name as the result gives it
    QString declaredType; // as declared in the table ("TEXT(255)"), empty for an expression
};

// Records read into memory when the dataset opens, and the writing back of single records by
// their identity in one table. Nothing re-reads the table, and between calls the dataset holds
// no lock on the file.
//
// The rows change only through updateRecord, insertRecord and deleteRecord (DatasetModel calls
// them); each change is announced by the signals below so every view stays in step.
class Dataset : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Dataset)

public:
    ~Dataset() override;

    // The dataset's name ("ADOTable1", "ADOQuery1"), which prefixes its own messages.
    QString name() const { return objectName(); }

    bool isActive() const { return m_active; }
    // Drops the records and the connection. Nothing is written.
    void close();

    int fieldCount() const { return int(m_fields.size()); }
    const QList<DatasetField> &fields() const { return m_fields; }
    QStringList fieldNames() const;

    int recordCount() const { return m_store.rowCount(); }
    // The record's values, made when asked from the compact rows (a copy, not a reference).
    Record record(int row) const;
    QVariant value(int row, int field) const { return m_store.value(row, m_keyCount + field); }

    // Called while the dataset opens, so a long statement can be stopped; not owned.
    void setReadMonitor(ReadMonitor *monitor) { m_monitor = monitor; }
    ReadMonitor *readMonitor() const { return m_monitor; }
    // What the records read may take in memory, with what the engine holds meanwhile; an
    // opening that would take more stops with a message (defaultMemoryLimit() unless set).
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }
    qint64 memoryLimit() const { return m_memoryLimit; }

    // Whether records can be written back, and if not, why not (Russian, for the user).
    bool canModify() const { return m_active && m_readOnlyReason.isEmpty(); }
    // The one length check for what a field takes as text: at most maxTextLength characters.
    Status checkTextLength(int field, const QString &text) const;
    QString readOnlyReason() const;

    // Whether a record keeps its identity whatever another program does to the table (an
    // INTEGER PRIMARY KEY AUTOINCREMENT column: kept by VACUUM, never given to another row). When
    // it does not, a write also checks every field read, and a row that differs is left alone.
    bool hasStableKey() const { return m_stableKey; }

    // One field the user changed: its new value and the value the user saw there before.
    struct FieldChange
    {
        int field = -1;
        QVariant value;
        QVariant original;
    };

    // Sets the changed fields, and only those, in the row of the record, if each still holds its
    // original value (and, without a stable key, every other field still holds what was read).
    // On success the record holds what the file now stores. When another program changed the
    // record meanwhile nothing is written; with a stable key the record then holds the file's
    // values, and the message names each field both changed with both values.
    Status updateRecord(int row, const QList<FieldChange> &changes);
    // The same with a whole record: every field that differs from what was read is a change.
    Status updateRecord(int row, const Record &values);
    // Writes a new record (its non-NULL fields) and puts it at row (0 … recordCount()), as the
    // file stored it; an insert the file ignores (a constraint or a trigger) is a failure.
    Status insertRecord(int row, const Record &values);
    // Deletes the row from the file, if it still holds the values read, and from the records.
    Status deleteRecord(int row);

Q_SIGNALS:
    void aboutToReset(); // before an open or a close replaces fields and records
    void reset();
    void recordAboutToBeInserted(int row);
    void recordInserted(int row);
    void recordAboutToBeRemoved(int row);
    void recordRemoved(int row);
    void recordChanged(int row);

protected:
    explicit Dataset(const QString &name, QObject *parent);

    // What an opening subclass hands over: everything the writes need.
    struct Snapshot
    {
        std::unique_ptr<DatasetEngine> engine; // the writes go through it
        QList<DatasetField> fields;
        // The rows: first the identity's columns (keyColumns), then the fields.
        RecordStore store;
        QString tableName; // the one table the records come from; empty when read-only
        QStringList sourceColumns; // that table's column behind each field
        QStringList keyColumns; // the identity's columns ("rowid" or the primary key)
        QString readOnlyReason; // empty when writable
        bool stableKey = false; // keyColumns stay with their record (see hasStableKey)
    };
    void install(Snapshot snapshot);
    QString prefixed(const QString &message) const;

private:
    // A typed value as it is written: numbers typed into numeric fields made numbers (whole
    // numbers only in an integer field), texts checked against the length limit.
    Result<QVariant> storedValue(int field, const QVariant &value) const;
    Status checkWritable() const;
    QList<QVariant> key(int row) const;
    // Puts what the file now holds into a row after a write; an error when the records cannot
    // take it.
    Status takeRow(int row, const QList<QVariant> &keyAndValues);
    // Whether the records' home can still be written (the file still there), before a write
    // tries it.
    Status checkReachable(bool deleting) const;

    std::unique_ptr<DatasetEngine> m_engine;
    ReadMonitor *m_monitor = nullptr;
    qint64 m_memoryLimit;
    QList<DatasetField> m_fields;
    RecordStore m_store;
    int m_keyCount = 0; // the store's first columns, which hold each row's identity
    QString m_tableName;
    QStringList m_sourceColumns;
    QStringList m_keyColumns;
    QString m_readOnlyReason;
    bool m_active = false;
    bool m_stableKey = false;
};

// A list opened by table name with its declared fields bound by name (ADOTable1 … ADOTable4).
class TableDataset final : public Dataset
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableDataset)

public:
    TableDataset(const QString &name, const QString &tableName, const QStringList &fieldNames,
                 QObject *parent = nullptr);

    const QString &tableName() const { return m_tableName; }
    const QStringList &declaredFields() const { return m_declaredFields; }

    void setConnectionString(const QString &connectionString);
    const QString &connectionString() const { return m_connectionString; }

    // Reads the rows present now. A missing file, table or field, or a field that is not text,
    // leaves the dataset closed with a message ("ADOTable1: Field 'Пол' not found").
    Status open();

private:
    Status openOnServer();

    QString m_tableName;
    QStringList m_declaredFields;
    QString m_connectionString;
};

// The query of the query window (ADOQuery1): its text is built line by line and run as typed,
// but only as one reading statement.
class QueryDataset final : public Dataset
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueryDataset)

public:
    explicit QueryDataset(const QString &name, QObject *parent = nullptr);

    void setConnectionString(const QString &connectionString);
    const QString &connectionString() const { return m_connectionString; }

    void clearSql() { m_lines.clear(); }
    void addSqlLine(const QString &line) { m_lines.append(line); }
    // The lines, each followed by a line break.
    QString sql() const;

    // Runs the text. The engine's message on failure, unchanged; a second statement or one that
    // is not a query is refused and runs not at all. The dataset stays closed on failure. On a
    // server the text is translated into the server's SQL first.
    Status open();
    // Runs a statement already in PostgreSQL's SQL on the server the connection string names:
    // one statement only, in a READ ONLY transaction with a time limit, stopped on the server
    // when the read monitor asks; editable when every field comes from one table with a
    // primary key.
    Status openServerSql(const QString &postgresSql);

private:
    Status openOnServer();
    Status runOnServer(std::shared_ptr<PgConnection> connection, const QString &typed,
                       const QString &sql);

    QString m_connectionString;
    QStringList m_lines;
};

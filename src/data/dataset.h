#pragma once

#include "base/result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class ReadMonitor;
class SqliteConnection;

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

    int recordCount() const { return int(m_rows.size()); }
    const Record &record(int row) const { return m_rows.at(row).values; }
    QVariant value(int row, int field) const { return m_rows.at(row).values.at(field); }

    // Called while the dataset opens, so a long statement can be stopped; not owned.
    void setReadMonitor(ReadMonitor *monitor) { m_monitor = monitor; }
    ReadMonitor *readMonitor() const { return m_monitor; }
    // What the records read may take in memory, with what the engine holds meanwhile; an
    // opening that would take more stops with a message (defaultMemoryLimit() unless set).
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }
    qint64 memoryLimit() const { return m_memoryLimit; }

    // Whether records can be written back, and if not, why not (Russian, for the user).
    bool canModify() const { return m_active && m_readOnlyReason.isEmpty(); }
    QString readOnlyReason() const;

    // Writes the fields of the record at row that differ from what was read, to that row only
    // (by its identity), and only if the row in the file still holds the values read. On
    // success the record holds what the file now stores; on failure nothing changed.
    Status updateRecord(int row, const Record &values);
    // Writes a new record (its non-NULL fields) and puts it at row (0 … recordCount()).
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
        std::unique_ptr<SqliteConnection> connection;
        QList<DatasetField> fields;
        QList<QList<QVariant>> keys; // identity of each row
        QList<Record> rows;
        QString tableName; // the one table the records come from; empty when read-only
        QStringList sourceColumns; // that table's column behind each field
        QStringList keyColumns; // the identity's columns ("rowid" or the primary key)
        QString readOnlyReason; // empty when writable
    };
    void install(Snapshot snapshot);
    QString prefixed(const QString &message) const;

private:
    struct Row
    {
        QList<QVariant> key;
        Record values;
    };
    // The values as they are written: numbers typed into numeric fields made numbers, texts
    // checked against the length limit; values equal to those read (read, when given) pass as
    // they are.
    Result<Record> checkWritable(const Record &values, const Record *read) const;
    QString keyCondition(int firstParameter) const;
    QString unchangedCondition(int firstParameter) const;
    std::optional<Record> readRow(const QList<QVariant> &key) const;
    Status writeMiss(int row);
    // Whether the file is still there and writable, before a write tries it.
    Status checkFile() const;

    std::unique_ptr<SqliteConnection> m_connection;
    ReadMonitor *m_monitor = nullptr;
    qint64 m_memoryLimit;
    QList<DatasetField> m_fields;
    QList<Row> m_rows;
    QString m_tableName;
    QStringList m_sourceColumns;
    QStringList m_keyColumns;
    QString m_readOnlyReason;
    bool m_active = false;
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
    // is not a query is refused and runs not at all. The dataset stays closed on failure.
    Status open();

private:
    QString m_connectionString;
    QStringList m_lines;
};

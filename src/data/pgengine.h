// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/engine.h"
#include "data/pgvalues.h"

#include <memory>

class PgConnection;

// The datasets' engine over a PostgreSQL server. The row's identity is the table's primary key;
// each write is one statement in a short transaction of its own, with a lock timeout so a row
// another client holds makes it fail as busy instead of waiting; the checks compare with
// IS NOT DISTINCT FROM; what was written comes back with RETURNING. A connection that broke
// meanwhile is made anew before the write.
class PostgresEngine final : public DatasetEngine
{
public:
    // table is the table's name as the statements give it (schema and name, quoted); the kinds
    // are those of the identity's columns and of the columns, in the target's order.
    PostgresEngine(std::shared_ptr<PgConnection> connection, QString table, QList<PgKind> keyKinds,
                   QList<PgKind> columnKinds);
    ~PostgresEngine() override;

    static const StorageWords &serverWords();

    const StorageWords &words() const override { return serverWords(); }
    Affinity affinity(const QString &declaredType) const override;
    std::optional<Error> problemBeforeWrite(bool deleting) override;
    Result<QList<QList<QVariant>>> update(const QList<ColumnValue> &values,
                                          const QList<QVariant> &key,
                                          const QList<ColumnValue> &checks) override;
    Result<QList<QList<QVariant>>> insert(const QList<ColumnValue> &values) override;
    Result<int> remove(const QList<QVariant> &key, const QList<ColumnValue> &checks) override;
    Result<Row> readRow(const QList<QVariant> &key, bool deleting) override;

private:
    // Runs the statement in a transaction of its own; its result, or the failure said for the
    // user.
    Result<PgResult> write(const QString &sql, const QList<PgParameter> &parameters, bool deleting);
    QString keyCondition(QList<PgParameter> &parameters, const QList<QVariant> &key) const;
    QString returningList() const;
    QList<QList<QVariant>> rowsOf(const pg_result *result) const;

    std::shared_ptr<PgConnection> m_connection;
    QString m_table;
    QList<PgKind> m_keyKinds;
    QList<PgKind> m_columnKinds;
};

// Why the server refused a write, for the user.
Error serverWriteFailure(const pg_result *result, const PgConnection &connection, bool deleting,
                         const QString &table);

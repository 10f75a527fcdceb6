// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/engine.h"

#include <memory>

class SqliteConnection;

// The datasets' engine over the group's SQLite file: writes with ?N parameters, IS for the
// checks and OR ABORT so a table's conflict clause neither drops a change nor deletes another
// row; a file that went away is found before a write tries it.
class SqliteEngine final : public DatasetEngine
{
public:
    explicit SqliteEngine(std::unique_ptr<SqliteConnection> connection);
    ~SqliteEngine() override;

    const StorageWords &words() const override;
    Affinity affinity(const QString &declaredType) const override;
    std::optional<Error> problemBeforeWrite(bool deleting) override;
    Result<QList<QList<QVariant>>> update(const QList<ColumnValue> &values,
                                          const QList<QVariant> &key,
                                          const QList<ColumnValue> &checks) override;
    Result<QList<QList<QVariant>>> insert(const QList<ColumnValue> &values) override;
    Result<int> remove(const QList<QVariant> &key, const QList<ColumnValue> &checks) override;
    Result<Row> readRow(const QList<QVariant> &key, bool deleting) override;

private:
    QString keyCondition(int firstParameter) const;
    QString returningList() const;

    std::unique_ptr<SqliteConnection> m_connection;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/connectionstring.h"
#include "data/dataset.h"
#include "data/readguard.h"
#include "data/sqliteconnection.h"
#include "data/sqliteengine.h"
#include "data/sqlitevalues.h"
#include "data/sqltext.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

// Reads the declared text fields of one table or view into a Snapshot and installs it together
// with an engine for writing. open() hands connection strings that name a server to openOnServer;
// otherwise it opens the file, checks the fields against the real columns, reads the rows under a
// ReadGuard and settles whether records can be edited and by which key. Every failure on the file
// path returns before install(). The connection moves into the engine last, because the raw handle
// is used until then.
TableDataset::TableDataset(const QString &name, const QString &tableName,
                           const QStringList &fieldNames, QObject *parent)
    : Dataset(name, parent), m_tableName(tableName), m_declaredFields(fieldNames)
{ }

void TableDataset::setConnectionString(const QString &connectionString)
{
    // Only stored here; it takes effect at the next open().
    m_connectionString = connectionString;
}

Status TableDataset::open()
{
    // What was open is closed first, so a failure further down does not bring the former contents
    // back.
    close();
    if (namesServer(m_connectionString))
        return openOnServer();
    Result<std::unique_ptr<SqliteConnection>> connection
        = SqliteConnection::open(m_connectionString);
    if (!connection)
        return connection.error();
    // Borrowed from the connection, which must outlive every use of it below.
    sqlite3 *db = (*connection)->handle();
    // A list may be a view over a join too large to read: it can be stopped, and is stopped
    // before it fills the memory.
    ReadGuard guard(db, readMonitor(), memoryLimit());

    bool isView = false;
    const Result<std::optional<QList<TableColumn>>> shape = tableColumns(db, m_tableName, &isView);
    if (!shape)
        return makeError(prefixed(shape.errorMessage()));
    const std::optional<QList<TableColumn>> &columns = *shape;
    // An error above means the file could not be read; an empty optional here means it was read
    // and has no such table.
    if (!columns)
        return makeError(prefixed(u"В базе данных нет таблицы «%1»."_s.arg(m_tableName)));

    Snapshot snapshot;
    for (const QString &declared : m_declaredFields) {
        const TableColumn *match = nullptr;
        for (const TableColumn &column : *columns) {
            if (column.name.compare(declared, Qt::CaseInsensitive) == 0) {
                match = &column;
                break;
            }
        }
        if (!match)
            return makeError(prefixed(u"Field '%1' not found"_s.arg(declared)));
        // VARCHAR(50) passes, having Text affinity; DATE or a column without a type is refused.
        if (affinityOf(match->type) != Affinity::Text) {
            const QString type = match->type.isEmpty() ? u"без типа"_s : u"«%1»"_s.arg(match->type);
            return makeError(prefixed(u"Поле «%1» должно быть текстовым, а в таблице «%2» оно "
                                      u"объявлено %3."_s.arg(declared, m_tableName, type)));
        }
        // The field keeps the spelling the program declared, while sourceColumns keeps the table's
        // own for the query. Both lists grow together, so equal positions mean the same field.
        snapshot.fields.append({declared, match->type});
        snapshot.sourceColumns.append(match->name);
    }

    QString alias;
    // A view is not asked for a rowid. Its alias stays empty, which below means no key column and
    // no ordering.
    if (!isView) {
        Result<QString> found = rowidAlias(db, m_tableName, *columns);
        if (!found)
            return makeError(prefixed(found.errorMessage()));
        alias = *found;
    }
    QStringList selected;
    // The key goes in front of the fields: two fields make three columns, with the key at 0. It
    // needs no quoting, being one of three fixed words.
    if (!alias.isEmpty())
        selected.append(alias);
    for (const QString &column : std::as_const(snapshot.sourceColumns))
        selected.append(quoteIdentifier(column));
    QString sql = u"SELECT %1 FROM %2"_s.arg(selected.join(u", "_s), quoteIdentifier(m_tableName));
    if (!alias.isEmpty())
        sql += u" ORDER BY "_s + alias;

    {
        // The statement ends before open returns, and with it the read lock.
        Statement select(db, sql);
        snapshot.store = RecordStore(int(selected.size()));
        int rc = select.code();
        if (rc == SQLITE_OK) {
            rc = snapshot.store.fill(select.get(), 0, {1, [&guard](int rows, std::size_t bytes) {
                                                           return guard.setRead(rows,
                                                                                qint64(bytes));
                                                       }});
        }
        // The guard is asked before rc is looked at; a read it cut short would otherwise be
        // reported as an engine failure.
        if (guard.overLimit()) {
            // The shift turns bytes into megabytes: 268435456 becomes 256.
            return makeError(prefixed(
                u"Список «%1» не прочитан: он занял бы больше %2 МБ памяти — столько программа "
                u"отводит на один список. Список остался пустым, файл базы данных не "
                u"изменился."_s.arg(m_tableName)
                    .arg(guard.memoryLimit() >> 20)));
        }
        if (guard.stoppedByUser()) {
            return makeError(prefixed(
                u"Чтение списка «%1» прервано по вашей команде (прочитано записей: %2). Список "
                u"остался пустым, файл базы данных не изменился."_s.arg(m_tableName)
                    .arg(guard.records())));
        }
        // Success is SQLITE_DONE, the end of the rows. A failure to prepare skipped the reading
        // with its code still in rc, and is reported here too.
        if (rc != SQLITE_DONE) {
            // The store's own limits leave no message with the engine.
            const QString message
                = rc == SQLITE_NOMEM ? QString::fromUtf8(sqlite3_errstr(rc)) : select.message();
            return makeError(prefixed(readFailure(rc, message)));
        }
    }

    snapshot.tableName = m_tableName;
    // A view is tested before the empty alias, since both hold for it and the reason shown should
    // name the view.
    if (isView)
        snapshot.readOnlyReason
            = u"Список «%1» можно только просматривать: в файле базы данных это представление, "
              u"а не таблица, и изменить его нельзя."_s.arg(m_tableName);
    else if (alias.isEmpty())
        snapshot.readOnlyReason
            = u"Список «%1» можно только просматривать: у его таблицы в файле базы данных нет "
              u"rowid, по которому программа находит запись."_s.arg(m_tableName);
    else
        snapshot.keyColumns = {alias};
    // Asked only when there is a key to be stable, and while the connection is still at hand.
    snapshot.stableKey = !snapshot.keyColumns.isEmpty() && ::hasStableKey(db, m_tableName);
    snapshot.engine = std::make_unique<SqliteEngine>(std::move(connection.value()));
    install(std::move(snapshot));
    return Status::success();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/pgengine.h"

#include "data/pgconnection.h"
#include "data/sqltext.h"

#include <QRegularExpression>
#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace {

// Turns a dataset's edits into parameterised PostgreSQL statements and the server's refusals into
// Russian sentences for the user. update, insert and remove build the SQL and its parameter list
// in step, then pass both to write, which runs them between BEGIN and COMMIT on the shared
// connection; readRow sends a bare SELECT. The key and column helpers rely on one layout: key
// columns first, then the target's columns, with m_keyKinds and m_columnKinds in the same order.
// Each statement first mends a connection already known to be broken.
Error notDone(bool deleting, const QString &reason, const QString &advice)
{
    // The reason comes without its full stop, which is added here; the advice is whole sentences,
    // and an empty one leaves no trailing blank.
    const QString head = deleting ? u"Запись не удалена: "_s : u"Запись не сохранена: "_s;
    return makeError(head + reason + u"."_s + (advice.isEmpty() ? QString() : u" "_s + advice),
                     reason);
}

QString retryAdvice(bool deleting)
{
    return deleting ? u"Повторите Ctrl+Delete позже."_s
                    : u"Перейдите на другую строку позже, чтобы сохранить её снова, или нажмите "
                      u"Esc, чтобы отменить изменение."_s;
}

// The promise to connect anew is kept by the isBroken() checks in write and readRow, which run
// when the user repeats the action.
QString reconnectAdvice(bool deleting)
{
    return deleting
        ? u"Проверьте, что сервер работает и сеть в порядке, и снова нажмите Ctrl+Delete: "
          u"программа подключится к серверу заново."_s
        : u"Проверьте, что сервер работает и сеть в порядке, и снова перейдите на другую "
          u"строку: программа подключится к серверу заново. Esc отменяет изменение."_s;
}

Error connectionLost(const PgConnection &connection, bool deleting)
{
    return notDone(deleting,
                   u"связь с сервером базы данных %1 прервалась"_s.arg(connection.label()),
                   reconnectAdvice(deleting));
}

Error serverUnreachable(const PgConnection &connection, bool deleting)
{
    return notDone(deleting, u"нет связи с сервером базы данных %1"_s.arg(connection.label()),
                   reconnectAdvice(deleting));
}

// Takes the server's column list apart for display: a, "My ""x""" becomes «a», «My "x"». Only
// names the server had to quote lose their outer quotes and have doubled ones halved.
QString quotedFields(const QString &list)
{
    QStringList names;
    for (const QString &part : list.split(u',')) {
        QString name = part.trimmed();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2).replace(u"\"\""_s, u"\""_s);
        names.append(u"«%1»"_s.arg(name));
    }
    return names.join(u", "_s);
}

} // namespace

// Sorts in two steps: faults that concern the connection, locks or rights come first, then the
// SQLSTATE picks a sentence about the data. The branches word their texts for a save; a deletion
// has its opening exchanged at the end.
Error serverWriteFailure(const pg_result *result, const PgConnection &connection, bool deleting,
                         const QString &table)
{
    switch (serverFault(result, connection)) {
    case ServerFault::ConnectionLost:
        return connectionLost(connection, deleting);
    case ServerFault::Busy:
        return notDone(deleting,
                       u"запись занята другой программой, которая сейчас изменяет её на сервере"_s,
                       retryAdvice(deleting));
    case ServerFault::NoPermission:
        return notDone(
            deleting,
            u"у пользователя «%1» нет права %2 таблицы «%3» на сервере"_s.arg(
                connection.user(), deleting ? u"удалять записи"_s : u"изменять записи"_s, table),
            u"Попросите того, кто настраивал сервер, дать это право."_s);
    case ServerFault::ReadOnly:
        return notDone(deleting, u"база данных на сервере открыта только для чтения"_s, {});
    case ServerFault::Other:
        break;
    }
    const QString message = serverMessage(result, connection);
    const QByteArray state = sqlState(result);
    QString text;
    if (state == "23502") {
        text = u"Запись не сохранена: поле «%1» нужно заполнить."_s.arg(
            errorField(result, PG_DIAG_COLUMN_NAME));
    } else if (state == "23505") {
        // The detail reads like: Key (a, b)=(1, 2) already exists. The group captures "a, b", and
        // a comma in it selects the wording for several fields. A key on an expression, such as
        // (lower(name))=, does not match because of its inner bracket, so the general sentence is
        // used, as it is when the detail is absent.
        static const QRegularExpression key(u"\\(([^)]*)\\)="_s);
        const QRegularExpressionMatch match = key.match(errorField(result, PG_DIAG_MESSAGE_DETAIL));
        const QString fields = match.hasMatch() ? match.captured(1) : QString();
        if (fields.contains(u','))
            text = u"Запись не сохранена: в полях %1 уже есть такое сочетание значений, а оно не "
                   u"должно повторяться."_s.arg(quotedFields(fields));
        else if (!fields.isEmpty())
            text = u"Запись не сохранена: в поле %1 уже есть такое значение, а значения в нём не "
                   u"должны повторяться."_s.arg(quotedFields(fields));
        else
            text = u"Запись не сохранена: такое значение уже есть, а значения не должны "
                   u"повторяться."_s;
    } else if (state == "23514") {
        text = u"Запись не сохранена: значение не проходит проверку «%1», заданную для таблицы."_s
                   .arg(errorField(result, PG_DIAG_CONSTRAINT_NAME));
    } else if (state == "23503") {
        // PostgreSQL reports both directions of a broken foreign key with this one code, so the
        // sentence has to name both.
        text = u"Запись не сохранена: она ссылается на запись другой таблицы, которой нет, или на "
               u"неё саму ссылаются другие записи."_s;
    } else if (state == "22001") {
        text = u"Запись не сохранена: текст длиннее, чем допускает поле."_s;
    } else if (state == "22003") {
        text = u"Запись не сохранена: число вышло за пределы, которые может хранить поле."_s;
    } else if (state.startsWith("22") || state == "42804") {
        // Takes the rest of class 22, such as 22P02 for text that is no valid number. 22001 and
        // 22003 belong to the same class, so their tests must stay ahead of this one.
        text = u"Запись не сохранена: значение не подходит к типу поля."_s;
    } else {
        text = deleting ? u"Запись не удалена: сервер базы данных сообщил об ошибке."_s
                        : u"Изменение не сохранено: сервер базы данных сообщил об ошибке."_s;
    }
    // Must match the opening of the branch texts letter for letter, or a refused deletion would be
    // reported as a failed save. The general branch already words its deletion case and is left
    // alone.
    static const QString saved = u"Запись не сохранена: "_s;
    if (deleting && text.startsWith(saved))
        text.replace(0, saved.size(), u"Запись не удалена: "_s);
    // arg() applies only to this last literal, so a %1 inside a field or constraint name already
    // placed in text is not filled in.
    return makeError(text + u" (PostgreSQL: %1)"_s.arg(message), message);
}

PostgresEngine::PostgresEngine(std::shared_ptr<PgConnection> connection, QString table,
                               QList<PgKind> keyKinds, QList<PgKind> columnKinds)
    : m_connection(std::move(connection)), m_table(std::move(table)),
      m_keyKinds(std::move(keyKinds)), m_columnKinds(std::move(columnKinds))
{ }

PostgresEngine::~PostgresEngine() = default;

const StorageWords &PostgresEngine::serverWords()
{
    static const StorageWords words{
        u"в базе данных на сервере"_s,
        u"из базы данных на сервере"_s,
        u"база данных на сервере не приняла изменение"_s,
        u"база данных на сервере не приняла новую запись"_s,
        u"база данных на сервере не дала удалить запись"_s,
    };
    return words;
}

Affinity PostgresEngine::affinity(const QString &declaredType) const
{
    return pgAffinity(declaredType);
}

// Nothing is checked ahead, since write finds and mends a broken connection itself.
std::optional<Error> PostgresEngine::problemBeforeWrite(bool)
{
    return std::nullopt;
}

Result<PgResult> PostgresEngine::write(const QString &sql, const QList<PgParameter> &parameters,
                                       bool deleting)
{
    // SET LOCAL ends with the transaction, so the limits do not stay on the connection, which
    // others may share. Both numbers are milliseconds, the unit PostgreSQL assumes for these
    // settings when none is given.
    static const QByteArray begin = QByteArray("BEGIN; SET LOCAL lock_timeout = ")
        + QByteArray::number(PgConnection::lockTimeoutMs)
        + "; SET LOCAL statement_timeout = " + QByteArray::number(PgConnection::writeTimeoutMs);
    // libpq hands text parameters on up to their first zero byte: a value with one would be
    // stored cut short.
    for (const PgParameter &parameter : parameters) {
        // An empty optional is NULL and passes. A byte array meant for a Blob column passes too,
        // as pgParameter has already written it as hex digits.
        if (parameter && parameter->contains('\0')) {
            return notDone(deleting,
                           u"в значении есть нулевой символ, а сервер базы данных не хранит "
                           u"такие тексты"_s,
                           deleting ? QString()
                                    : u"Исправьте значение или нажмите Esc, чтобы "
                                      u"отменить изменение."_s);
        }
    }
    // A connection that broke since the last call is made anew; one found broken by the BEGIN
    // did nothing yet, so the write is tried once more on a new one.
    if (m_connection->isBroken() && !m_connection->reconnect())
        return serverUnreachable(*m_connection, deleting);
    PgResult started = m_connection->exec(begin.constData());
    if (!succeeded(started.get())
        && serverFault(started.get(), *m_connection) == ServerFault::ConnectionLost) {
        if (!m_connection->reconnect())
            return serverUnreachable(*m_connection, deleting);
        started = m_connection->exec(begin.constData());
    }
    // Reached when BEGIN is refused for another reason, or when the new connection fails as well;
    // there is no third try.
    if (!succeeded(started.get()))
        return serverWriteFailure(started.get(), *m_connection, deleting, target().table);

    // A connection lost from here on is not retried. Until COMMIT is sent the server keeps
    // nothing, so the user can still be told firmly that the change was not made.
    PgResult result = m_connection->exec(sql, parameters);
    if (!succeeded(result.get())) {
        // Worded before the ROLLBACK, because the next command on a libpq connection replaces its
        // error message.
        const Error failure
            = serverWriteFailure(result.get(), *m_connection, deleting, target().table);
        // Without this the session would stay in the failed transaction and refuse each later
        // statement. On a broken connection there is nothing to send it to, and the server drops
        // the transaction itself.
        if (!m_connection->isBroken())
            m_connection->exec("ROLLBACK");
        return failure;
    }
    // COMMIT can be the first step to fail, for instance on a deferred constraint, so the rows
    // from RETURNING are handed out only after it succeeds.
    PgResult committed = m_connection->exec("COMMIT");
    if (!succeeded(committed.get())) {
        if (serverFault(committed.get(), *m_connection) == ServerFault::ConnectionLost) {
            // The server may have taken the change before the connection went.
            const QString reason
                = u"связь с сервером базы данных %1 прервалась, когда изменение уже было "
                  u"отправлено"_s.arg(m_connection->label());
            // notDone would claim that the change was not made, which is unknown here.
            return makeError(
                u"Неизвестно, %1: %2. Нажмите Esc и откройте список заново, "
                u"чтобы увидеть, что в нём сейчас."_s.arg(
                    deleting ? u"удалена ли запись"_s : u"сохранена ли запись"_s, reason),
                reason);
        }
        // A refused COMMIT has already ended the transaction, so no ROLLBACK follows.
        return serverWriteFailure(committed.get(), *m_connection, deleting, target().table);
    }
    return result;
}

// Appends to the caller's parameters and numbers each placeholder by the list's new size: after
// two assigned values, a key of two columns becomes $3 and $4. Key columns go into the SQL as they
// stand, so they must already be in SQL form, unlike target().columns, which are quoted on use. A
// key value that is missing is sent as NULL, and "= NULL" matches no row.
QString PostgresEngine::keyCondition(QList<PgParameter> &parameters,
                                     const QList<QVariant> &key) const
{
    QStringList terms;
    for (qsizetype i = 0; i < target().keyColumns.size(); ++i) {
        parameters.append(pgParameter(key.value(i), m_keyKinds.value(i, PgKind::Text)));
        terms.append(target().keyColumns.at(i) + u" = $"_s + QString::number(parameters.size()));
    }
    return terms.join(u" AND "_s);
}

QString PostgresEngine::returningList() const
{
    QStringList columns = target().keyColumns;
    for (const QString &column : target().columns)
        columns.append(quoteIdentifier(column));
    return columns.join(u", "_s);
}

QList<QList<QVariant>> PostgresEngine::rowsOf(const pg_result *result) const
{
    QList<QList<QVariant>> rows;
    // Splits each row as returningList ordered it: with one key column, result column 0 takes
    // m_keyKinds[0] and column 3 takes m_columnKinds[2]. The number of key kinds must therefore
    // equal the number of key columns.
    const int keys = int(m_keyKinds.size());
    for (int row = 0; row < PQntuples(result); ++row) {
        QList<QVariant> values;
        for (int column = 0; column < PQnfields(result); ++column) {
            const PgKind kind = column < keys ? m_keyKinds.at(column)
                                              : m_columnKinds.value(column - keys, PgKind::Text);
            values.append(pgValue(result, row, column, kind));
        }
        rows.append(std::move(values));
    }
    return rows;
}

// Parameters run in the order assignments, key, checks. A row that is gone, or whose checked
// columns now differ, is no error: the UPDATE matches nothing and an empty list comes back.
Result<QList<QList<QVariant>>> PostgresEngine::update(const QList<ColumnValue> &values,
                                                      const QList<QVariant> &key,
                                                      const QList<ColumnValue> &checks)
{
    const Target &to = target();
    QList<PgParameter> parameters;
    QStringList assignments;
    for (const ColumnValue &value : values) {
        parameters.append(pgParameter(value.value, m_columnKinds.at(value.column)));
        assignments.append(quoteIdentifier(to.columns.at(value.column)) + u" = $"_s
                           + QString::number(parameters.size()));
    }
    QStringList terms{keyCondition(parameters, key)};
    for (const ColumnValue &check : checks) {
        parameters.append(pgParameter(check.value, m_columnKinds.at(check.column)));
        // With a plain "=" a check against an old NULL would never hold, and an untouched record
        // would look changed.
        terms.append(quoteIdentifier(to.columns.at(check.column)) + u" IS NOT DISTINCT FROM $"_s
                     + QString::number(parameters.size()));
    }
    // One arg() call fills all markers in a single pass, so a %2 inside a quoted name stays as it
    // is; chained calls would replace it.
    Result<PgResult> result
        = write(u"UPDATE %1 SET %2 WHERE %3 RETURNING %4"_s.arg(
                    m_table, assignments.join(u", "_s), terms.join(u" AND "_s), returningList()),
                parameters, false);
    if (!result)
        return result.error();
    return rowsOf(result->get());
}

Result<QList<QList<QVariant>>> PostgresEngine::insert(const QList<ColumnValue> &values)
{
    const Target &to = target();
    QList<PgParameter> parameters;
    QStringList columns;
    QStringList placeholders;
    for (const ColumnValue &value : values) {
        parameters.append(pgParameter(value.value, m_columnKinds.at(value.column)));
        columns.append(quoteIdentifier(to.columns.at(value.column)));
        placeholders.append(u"$"_s + QString::number(parameters.size()));
    }
    // PostgreSQL does not accept empty brackets for columns and values, so a record with nothing
    // filled in needs DEFAULT VALUES. RETURNING then brings back the key and defaults the server
    // supplied.
    const QString sql
        = (columns.isEmpty() ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(m_table)
                             : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                                 m_table, columns.join(u", "_s), placeholders.join(u", "_s)))
        + u" RETURNING "_s + returningList();
    Result<PgResult> result = write(sql, parameters, false);
    if (!result)
        return result.error();
    return rowsOf(result->get());
}

Result<int> PostgresEngine::remove(const QList<QVariant> &key, const QList<ColumnValue> &checks)
{
    const Target &to = target();
    QList<PgParameter> parameters;
    QStringList terms{keyCondition(parameters, key)};
    for (const ColumnValue &check : checks) {
        parameters.append(pgParameter(check.value, m_columnKinds.at(check.column)));
        terms.append(quoteIdentifier(to.columns.at(check.column)) + u" IS NOT DISTINCT FROM $"_s
                     + QString::number(parameters.size()));
    }
    Result<PgResult> result = write(
        u"DELETE FROM %1 WHERE %2"_s.arg(m_table, terms.join(u" AND "_s)), parameters, true);
    if (!result)
        return result.error();
    // libpq gives the count as text, such as "1". Zero is a success to this method and means that
    // the key or a check matched no row.
    return QByteArray(PQcmdTuples(result->get())).toInt();
}

Result<DatasetEngine::Row> PostgresEngine::readRow(const QList<QVariant> &key, bool deleting)
{
    const Target &to = target();
    QStringList columns;
    for (const QString &column : to.columns)
        columns.append(quoteIdentifier(column));
    QList<PgParameter> parameters;
    const QString where = keyCondition(parameters, key);
    // Only a break already known is mended here. One that the SELECT itself runs into is reported,
    // and the next call reconnects.
    if (m_connection->isBroken() && !m_connection->reconnect())
        return serverUnreachable(*m_connection, deleting);
    const PgResult result = m_connection->exec(
        u"SELECT %1 FROM %2 WHERE %3"_s.arg(columns.join(u", "_s), m_table, where), parameters);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        return serverWriteFailure(result.get(), *m_connection, deleting, to.table);
    // A key that does not find exactly one record gives an empty Row, which keeps a vanished
    // record apart from a failed read.
    if (PQntuples(result.get()) != 1)
        return Row();
    QList<QVariant> values;
    // The SELECT lists no key columns, so the kinds are indexed directly, without the shift rowsOf
    // needs.
    for (int i = 0; i < to.columns.size(); ++i)
        values.append(pgValue(result.get(), 0, i, m_columnKinds.value(i, PgKind::Text)));
    return Row(std::move(values));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/sqlitevalues.h"

#include "data/enginemessages.h"
#include "data/sqltext.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

// Moves values between SQLite statements and QVariant, and reads a table's shape through small
// queries of its own. Statement carries one result code from preparing through binding to
// stepping, so a failure at any stage stops the later ones and comes back from step(). The column
// list that tableColumns yields lets rowidAlias pass over names a real column hides. Those two
// word a failed read through readFailure, while hasStableKey answers false when it cannot tell.
Affinity affinityOf(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    // The first match wins, so the order of the tests matters: "FLOATING POINT" is Integer because
    // "POINT" contains INT, although FLOA would match further down.
    if (type.contains(u"INT"_s))
        return Affinity::Integer;
    if (type.contains(u"CHAR"_s) || type.contains(u"CLOB"_s) || type.contains(u"TEXT"_s))
        return Affinity::Text;
    if (type.isEmpty() || type.contains(u"BLOB"_s))
        return Affinity::Blob;
    if (type.contains(u"REAL"_s) || type.contains(u"FLOA"_s) || type.contains(u"DOUB"_s))
        return Affinity::Real;
    // What matched nothing lands here, such as DECIMAL(10,2), DATE or BOOLEAN.
    return Affinity::Numeric;
}

namespace {

QString fromUtf16(const void *data, int bytes)
{
    // The engine counts bytes and a QChar takes two, so 10 bytes make a text of 5 code units. With
    // the length given, a zero character inside the text does not cut it.
    return QString(static_cast<const QChar *>(data), bytes / 2);
}

} // namespace

QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
        // The text is fetched before its length: this call may convert the value to UTF-16, and
        // the byte count has to be that of the converted text. The pointer belongs to the
        // statement, so the characters are copied out at once.
        const void *text = sqlite3_column_text16(statement, column);
        return fromUtf16(text, sqlite3_column_bytes16(statement, column));
    }
    case SQLITE_BLOB: {
        const void *blob = sqlite3_column_blob(statement, column);
        return QByteArray(static_cast<const char *>(blob), sqlite3_column_bytes(statement, column));
    }
    default:
        return {};
    }
}

int bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    // The invalid variant that columnValue gives for NULL goes back as NULL, so a value read can
    // be bound again unchanged.
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        // A Bool is stored as 0 or 1, and the largest UInt, 4294967295, still fits the signed 64
        // bits.
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes the engine take its own copy now; the local array is gone when
        // this function returns, before the statement is stepped.
        return sqlite3_bind_blob64(statement, index, bytes.constData(),
                                   sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    // Types without a case of their own are stored as their text. The length is passed in bytes,
    // so "abc" gives 6.
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2),
                                   SQLITE_TRANSIENT);
    }
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    // The types are compared first because QVariant's own comparison converts numbers: integer 1
    // and real 1.0 would come out equal.
    return a.typeId() == b.typeId() && a == b;
}

QString engineText(const void *text)
{
    if (!text)
        return {};
    // No length is passed, so the text must end with a zero code unit.
    return QString::fromUtf16(static_cast<const char16_t *>(text));
}

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db)
{
    sqlite3_stmt *raw = nullptr;
    // When preparing fails, raw stays null and the handle holds nothing; the code is kept in m_rc
    // for code() and step().
    m_rc = sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * 2), &raw, nullptr);
    m_statement.reset(raw);
}

Statement::~Statement() = default;

void Statement::bind(const QVariant &value)
{
    // Values take the parameters ?1, ?2 and so on in the order of the calls. Bind them all before
    // the first step: after it m_rc is no longer SQLITE_OK and further values are ignored.
    if (m_rc == SQLITE_OK)
        m_rc = bindValue(m_statement.get(), ++m_bound, value);
}

int Statement::step()
{
    // A finished or failed statement just repeats its code. Stepping it after SQLITE_DONE would
    // start the query over from its first row.
    if (m_rc != SQLITE_OK && m_rc != SQLITE_ROW)
        return m_rc;
    m_rc = sqlite3_step(m_statement.get());
    return m_rc;
}

QString Statement::message() const
{
    // The engine keeps this text per connection, not per statement, so it has to be read before
    // another call on the same connection replaces it.
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

QString readFailure(int code, const QString &engineMessage)
{
    switch (fileFault(code)) {
    case FileFault::Busy:
        return u"Данные не прочитаны: файл базы данных занят другой программой, которая сейчас "
               u"записывает в него. Дождитесь, пока она закончит запись, и повторите попытку."_s;
    case FileFault::Damaged:
        return u"Данные не прочитаны: файл базы данных повреждён."_s;
    case FileFault::InputOutput:
        return u"Данные не прочитаны: система не смогла прочитать файл базы данных (ошибка "
               u"ввода-вывода)."_s;
    default:
        return russianEngineMessage(engineMessage);
    }
}

Result<std::optional<QList<TableColumn>>> tableColumns(sqlite3 *db, const QString &table,
                                                       bool *isView)
{
    Statement kind(db,
                   u"SELECT type FROM sqlite_schema WHERE type IN ('table', 'view') AND name = ?1 "
                   u"COLLATE NOCASE"_s);
    kind.bind(table);
    const int found = kind.step();
    // No such table is a successful answer holding an empty optional, not an error; *isView is
    // left untouched then.
    if (found == SQLITE_DONE)
        return std::optional<QList<TableColumn>>();
    if (found != SQLITE_ROW)
        return makeError(readFailure(found, kind.message()));
    *isView = columnValue(kind.get(), 0).toString() == u"view"_s;

    Statement info(db, u"SELECT name, type FROM pragma_table_info(?1)"_s);
    info.bind(table);
    QList<TableColumn> columns;
    int rc = info.step();
    for (; rc == SQLITE_ROW; rc = info.step())
        columns.append(
            {columnValue(info.get(), 0).toString(), columnValue(info.get(), 1).toString()});
    // The loop also ends on a failure, and a half-read column list must not pass for the whole
    // one.
    if (rc != SQLITE_DONE)
        return makeError(readFailure(rc, info.message()));
    return std::optional<QList<TableColumn>>(std::move(columns));
}

Result<QString> rowidAlias(sqlite3 *db, const QString &table, const QList<TableColumn> &columns)
{
    // SQLite knows the rowid by these three names, and a column of the same name takes it over. A
    // table with a column "RowID" therefore gets _rowid_.
    for (const QString &alias : {u"rowid"_s, u"_rowid_"_s, u"oid"_s}) {
        bool hidden = false;
        for (const TableColumn &column : columns)
            hidden = hidden || column.name.compare(alias, Qt::CaseInsensitive) == 0;
        if (hidden)
            continue;
        // A WITHOUT ROWID table refuses the name at preparing; a busy file refuses to tell.
        Statement probe(db, u"SELECT %1 FROM %2 LIMIT 0"_s.arg(alias, quoteIdentifier(table)));
        // Preparing alone answers the question; the probe is never stepped.
        if (probe.code() == SQLITE_OK)
            return alias;
        // Busy is kept apart from a refusal, or a table with a rowid would be reported as having
        // none while another program holds the file.
        if (fileFault(probe.code()) == FileFault::Busy)
            return makeError(readFailure(probe.code(), probe.message()));
        return QString();
    }
    return QString();
}

namespace {

// Whether AUTOINCREMENT stands in a table's declaration as a keyword, read as the engine reads
// it: not inside a string, a quoted name or a comment, nor as part of a longer name.
bool declaresAutoincrement(const QString &sql)
{
    const auto isNameChar = [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
    };
    const qsizetype size = sql.size();
    qsizetype at = 0;
    while (at < size) {
        const QChar c = sql.at(at);
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            // A string or a quoted name; a doubled closing quote stands for itself (not in
            // brackets).
            const QChar close = c == u'[' ? u']' : c;
            ++at;
            while (at < size) {
                // In 'it''s' the doubled quote is stepped over as a pair and only the last quote
                // ends the string. An unclosed one runs to the end of the text.
                if (sql.at(at) != close) {
                    ++at;
                } else if (close != u']' && at + 1 < size && sql.at(at + 1) == close) {
                    at += 2;
                } else {
                    break;
                }
            }
            ++at;
        } else if (c == u'-' && at + 1 < size && sql.at(at + 1) == u'-') {
            at = sql.indexOf(u'\n', at + 2);
            if (at < 0)
                break;
        } else if (c == u'/' && at + 1 < size && sql.at(at + 1) == u'*') {
            at = sql.indexOf(u"*/"_s, at + 2);
            if (at < 0)
                break;
            at += 2;
        } else if (isNameChar(c)) {
            // The whole run of name characters is taken before comparing, so my_autoincrement does
            // not count as the keyword.
            const qsizetype start = at;
            while (at < size && isNameChar(sql.at(at)))
                ++at;
            if (QStringView(sql)
                    .sliced(start, at - start)
                    .compare(u"AUTOINCREMENT", Qt::CaseInsensitive)
                == 0)
                return true;
        } else {
            ++at;
        }
    }
    return false;
}

} // namespace

bool hasStableKey(sqlite3 *db, const QString &table)
{
    Statement key(db,
                  u"SELECT count(*), max(upper(type) = 'INTEGER') FROM pragma_table_info(?1) "
                  u"WHERE pk > 0"_s);
    key.bind(table);
    // Exactly one key column, of type INTEGER in any letter case, passes. INT or a key of two
    // columns does not; without a key the count is 0.
    if (key.step() != SQLITE_ROW || sqlite3_column_int(key.get(), 0) != 1
        || sqlite3_column_int(key.get(), 1) != 1)
        return false;
    // The engine keeps a table's AUTOINCREMENT counter in sqlite_sequence, which exists once
    // such a table does; the declaration itself says whether this table is one of them.
    Statement declared(db, u"SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1"_s);
    declared.bind(table);
    if (declared.step() != SQLITE_ROW)
        return false;
    return declaresAutoincrement(columnValue(declared.get(), 0).toString());
}

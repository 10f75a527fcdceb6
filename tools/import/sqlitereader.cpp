// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqlitereader.h"

#include <QFile>
#include <QRegularExpression>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Reads a whole SQLite database file into memory as Access-style tables, with columns, keys and
// rows. A caller can first test the file's signature; the reader then opens the file read-only and
// holds one transaction from the first query to the last. Inside it the exact currency counts are
// loaded first, then the schema is walked, and each ordinary table goes through a step that turns
// declared types into Access kinds, copies the rows and swaps rounded amounts for exact ones.
// Views and virtual tables are only listed as skipped. A failure on the way drops everything
// gathered so far and returns an error with a message in Russian.
struct SqliteCloser
{
    // The v2 close accepts null and, if a statement is still alive, puts off freeing the
    // connection until that statement is finalized, so the order of destruction cannot break the
    // connection.
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, SqliteCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The table in which the import keeps the exact counts of Currency amounts a REAL cannot hold.
constexpr char exactCurrencyTable[] = "group305_exact_currency";

// For messages shown to the user only; names that go into SQL text pass through identifier()
// instead.
QString quoted(const QString &name)
{
    return u"«"_s + name + u"»"_s;
}

// Makes any name usable in SQL by doubling the quotes inside it: a"b becomes "a""b". Names cannot
// be bound as parameters, so table and column names must come through here.
QString identifier(const QString &name)
{
    QString escaped = name;
    escaped.replace(u'"', u"\"\""_s);
    return u'"' + escaped + u'"';
}

Result<Statement> prepare(sqlite3 *db, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    // The message has to be taken at once: the connection keeps only the error of its latest call.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, nullptr) != SQLITE_OK)
        return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
    return Statement(raw);
}

QString columnText(sqlite3_stmt *statement, int column)
{
    // The text is asked for before its byte count, because the first call may convert the value to
    // UTF-8 and the count must describe the converted form. Passing the count keeps text with a
    // zero character inside whole.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

// Follows the storage class of this one value, not the column's declared type: SQLite lets rows of
// the same column hold different types, so callers must check typeId() before relying on one.
QVariant cell(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(columnText(statement, column));
    case SQLITE_BLOB: {
        // A blob of zero length comes back as a null pointer with a count of 0, which gives an
        // empty QByteArray and so stays distinct from NULL.
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(statement, column)));
    }
    // NULL becomes an invalid QVariant.
    default:
        return QVariant();
    }
}

// What a declared type stands for: the names group305-import writes first, then the common SQL
// ones, then SQLite's own affinity rules for anything else.
AccessColumn describe(const QString &name, const QString &declared)
{
    AccessColumn column;
    column.name = name;
    // Splits a type into its name and up to two numbers: "DECIMAL(18, 4)" gives DECIMAL, 18 and 4,
    // and "VARCHAR(50)" gives VARCHAR and 50. Numbers that are absent read as 0, which the
    // branches below take as "no length given". A declaration of another shape is used whole as
    // the name.
    static const QRegularExpression shape(
        uR"(^\s*([A-Za-z][A-Za-z0-9_ ]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"_s);
    const QRegularExpressionMatch match = shape.match(declared);
    const QString base = match.hasMatch() ? match.captured(1).toUpper().simplified()
                                          : declared.toUpper().simplified();
    const int first = match.captured(2).toInt();
    const int second = match.captured(3).toInt();
    // Compares the whole name, so the candidates must be in upper case with single spaces, as base
    // is.
    const auto is = [&base](std::initializer_list<const char16_t *> names) {
        for (const char16_t *candidate : names) {
            if (base == QStringView(candidate))
                return true;
        }
        return false;
    };
    if (is({u"TINYINT", u"BYTE"})) {
        column.kind = ColumnKind::Integer;
        column.accessType = u"Байт"_s;
    } else if (is({u"SMALLINT", u"SHORT", u"INT2"})) {
        column.kind = ColumnKind::Integer;
        column.accessType = u"Целое"_s;
    } else if (is({u"INTEGER", u"INT", u"LONG", u"BIGINT", u"MEDIUMINT", u"INT4", u"INT8",
                   u"COUNTER"})) {
        column.kind = ColumnKind::Integer;
        column.accessType = u"Длинное целое"_s;
    } else if (is({u"CURRENCY", u"MONEY"})) {
        column.kind = ColumnKind::Currency;
        column.accessType = u"Денежный"_s;
    } else if (is({u"DECIMAL", u"NUMERIC"})) {
        column.kind = ColumnKind::Decimal;
        column.accessType = u"Действительное"_s;
        column.precision = first;
        column.scale = second;
    } else if (is({u"FLOAT", u"SINGLE", u"FLOAT4"})) {
        // FLOAT is what the import declares for Access's Single.
        column.kind = ColumnKind::Single;
        column.accessType = u"Одинарное с плавающей точкой"_s;
    } else if (is({u"DOUBLE", u"DOUBLE PRECISION", u"REAL", u"FLOAT8"})) {
        column.kind = ColumnKind::Double;
        column.accessType = u"Двойное с плавающей точкой"_s;
    } else if (is({u"DATETIME", u"DATE", u"TIMESTAMP"})) {
        column.kind = ColumnKind::DateTime;
        column.accessType = u"Дата/время"_s;
    } else if (is({u"BOOLEAN", u"BOOL", u"BIT", u"YESNO", u"LOGICAL"})) {
        column.kind = ColumnKind::Boolean;
        column.accessType = u"Логический"_s;
    } else if (is({u"GUID", u"UNIQUEIDENTIFIER"})) {
        column.kind = ColumnKind::Guid;
        column.accessType = u"Код репликации"_s;
    } else if (is({u"MEMO", u"LONGTEXT", u"CLOB"})) {
        column.kind = ColumnKind::Memo;
        column.accessType = u"Поле MEMO"_s;
    } else if (is({u"BLOB", u"BINARY", u"VARBINARY", u"LONGBINARY", u"OLE", u"IMAGE"})) {
        // A length decides between the two binary kinds: BINARY(16) is Binary with length 16, a
        // bare BLOB is LongBinary.
        column.kind = first > 0 ? ColumnKind::Binary : ColumnKind::LongBinary;
        column.accessType = first > 0 ? u"Двоичный"_s : u"Поле объекта OLE"_s;
        column.length = first;
    } else if (base.contains(u"INT"_s)) {
        // From here on only a part of the name has to match, and the order matters as it does in
        // SQLite: "FLOATING POINT" contains INT and is therefore an integer, although it also
        // contains FLOA.
        column.kind = ColumnKind::Integer;
        column.accessType = u"Длинное целое"_s;
    } else if (base.contains(u"CHAR"_s) || base.contains(u"TEXT"_s) || base.contains(u"CLOB"_s)
               || base.isEmpty()) {
        // Text with a length is Access's Text; without one (or with no type at all) a memo.
        column.kind = first > 0 ? ColumnKind::Text : ColumnKind::Memo;
        column.accessType = first > 0 ? u"Текстовый"_s : u"Поле MEMO"_s;
        column.length = first;
    } else if (base.contains(u"BLOB"_s)) {
        column.kind = ColumnKind::LongBinary;
        column.accessType = u"Поле объекта OLE"_s;
    } else if (base.contains(u"REAL"_s) || base.contains(u"FLOA"_s) || base.contains(u"DOUB"_s)) {
        column.kind = ColumnKind::Double;
        column.accessType = u"Двойное с плавающей точкой"_s;
    } else {
        column.kind = ColumnKind::Decimal;
        column.accessType = u"Действительное"_s;
    }
    return column;
}

// The amount a count of ten-thousandths stands for, in full ("-922337203685.4775", "0.2").
QString exactDigits(qint64 count)
{
    const bool negative = count < 0;
    // The subtraction is done unsigned because the lowest qint64 has no positive counterpart and
    // negating it directly would overflow.
    const quint64 magnitude = negative ? 0 - quint64(count) : quint64(count);
    QString text = (negative ? u"-"_s : QString()) + QString::number(magnitude / 10000);
    // Padding to four digits keeps the place value: a count of 5 gives "0005" and so 0.0005, while
    // 2000 is cut to "2" and gives 0.2. For 50000 all four zeros go and the result is "5" without
    // a point.
    QString fraction = QString::number(magnitude % 10000).rightJustified(4, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return text;
}

// A query that cannot be prepared also counts as "no such table". The name is bound without a
// copy, so it must outlive the call, as the constants passed here do.
bool tableExists(sqlite3 *db, const char *name)
{
    Result<Statement> found
        = prepare(db, u"SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?"_s);
    if (!found)
        return false;
    sqlite3_bind_text(found->get(), 1, name, -1, SQLITE_STATIC);
    return sqlite3_step(found->get()) == SQLITE_ROW;
}

// Exact counts per table and column, by rowid.
using ExactCounts = QHash<QString, QHash<QString, QHash<qint64, qint64>>>;

Result<ExactCounts> readExactCounts(sqlite3 *db)
{
    ExactCounts counts;
    // A file without the table is normal and gives empty counts, not an error; amounts are then
    // taken as the columns hold them.
    if (!tableExists(db, exactCurrencyTable))
        return counts;
    Result<Statement> select
        = prepare(db,
                  u"SELECT table_name, column_name, row_id, ten_thousandths FROM %1"_s.arg(
                      QString::fromLatin1(exactCurrencyTable)));
    if (!select)
        return select.error();
    int rc;
    while ((rc = sqlite3_step(select->get())) == SQLITE_ROW) {
        counts[columnText(select->get(), 0)][columnText(select->get(), 1)].insert(
            sqlite3_column_int64(select->get(), 2), sqlite3_column_int64(select->get(), 3));
    }
    // The loop also ends on a lock or a damaged page; only SQLITE_DONE means that all counts were
    // read.
    if (rc != SQLITE_DONE)
        return makeError(QString::fromUtf8(sqlite3_errmsg(db)));
    return counts;
}

// Builds one table in steps that rely on each other: columns and key from the schema, then rows,
// then text lengths, which need the rows. usedKey is written only when SQLite keeps a sequence
// number for this table; otherwise it stays as the caller passed it.
Result<AccessTable> readTable(sqlite3 *db, const QString &name, const QString &createSql,
                              const QHash<QString, QHash<qint64, qint64>> &exact,
                              std::optional<qint64> *usedKey)
{
    AccessTable table;
    table.name = name;
    Result<Statement> info = prepare(db,
                                     u"SELECT name, type, \"notnull\", pk FROM "
                                     u"pragma_table_info(?) ORDER BY cid"_s);
    if (!info)
        return info.error();
    const QByteArray utf8Name = name.toUtf8();
    sqlite3_bind_text(info->get(), 1, utf8Name.constData(), int(utf8Name.size()), SQLITE_TRANSIENT);
    QList<QPair<int, int>> keyOrder; // (position in the key, column)
    QStringList declaredTypes;
    while (sqlite3_step(info->get()) == SQLITE_ROW) {
        AccessColumn column = describe(columnText(info->get(), 0), columnText(info->get(), 1));
        column.required = sqlite3_column_int(info->get(), 2) != 0;
        declaredTypes.append(columnText(info->get(), 1).trimmed().toUpper());
        // pk is 0 outside the key and otherwise the column's place in it, counted from 1. For
        // columns a, b with PRIMARY KEY (b, a) the pairs are (2, 0) and (1, 1); sorting them makes
        // the key 1, 0, that is b before a.
        if (const int key = sqlite3_column_int(info->get(), 3); key > 0)
            keyOrder.append({key, int(table.columns.size())});
        table.columns.append(column);
    }
    if (table.columns.isEmpty())
        return makeError(u"Не удалось прочитать поля таблицы %1"_s.arg(quoted(name)));
    std::sort(keyOrder.begin(), keyOrder.end());
    for (const auto &[position, column] : std::as_const(keyOrder))
        table.primaryKey.append(column);
    // A sole INTEGER key is the row's own number (rowid): the key that numbers itself.
    const bool withoutRowid = createSql.contains(
        QRegularExpression(u"\\bWITHOUT\\s+ROWID\\b"_s, QRegularExpression::CaseInsensitiveOption));
    // The declared word itself is compared, not column.kind: INT and BIGINT also become Integer,
    // but SQLite makes only a key declared INTEGER the rowid.
    if (table.primaryKey.size() == 1 && !withoutRowid
        && declaredTypes.at(table.primaryKey.first()) == u"INTEGER"_s) {
        table.columns[table.primaryKey.first()].autoNumber = true;
    }

    QStringList names;
    for (const AccessColumn &column : std::as_const(table.columns))
        names.append(identifier(column.name));
    // The rowid comes along only where exact amounts are kept for this table.
    QString rowid;
    if (!exact.isEmpty() && !withoutRowid) {
        QStringList folded;
        for (const AccessColumn &column : std::as_const(table.columns))
            folded.append(column.name.toCaseFolded());
        // A real column of one of these names hides the rowid behind it, so the first free name is
        // used. If all three are taken, rowid stays empty and the amounts are left as stored.
        for (const char16_t *candidate : {u"rowid", u"_rowid_", u"oid"}) {
            if (!folded.contains(QStringView(candidate))) {
                rowid = QString::fromUtf16(candidate);
                break;
            }
        }
    }
    // All three parts go into one arg() call, which substitutes in a single pass, so a name that
    // contains "%1" is not expanded.
    Result<Statement> select
        = prepare(db,
                  u"SELECT %1%2 FROM %3"_s.arg(rowid.isEmpty() ? QString() : rowid + u", "_s,
                                               names.join(u", "_s), identifier(name)));
    if (!select)
        return makeError(u"Таблица %1: %2"_s.arg(quoted(name), select.errorMessage()));
    // With the rowid in front, table column c sits at result column c + 1.
    const int offset = rowid.isEmpty() ? 0 : 1;
    int rc;
    while ((rc = sqlite3_step(select->get())) == SQLITE_ROW) {
        QList<QVariant> row(table.columns.size());
        for (int c = 0; c < table.columns.size(); ++c)
            row[c] = cell(select->get(), c + offset);
        if (offset) {
            const qint64 id = sqlite3_column_int64(select->get(), 0);
            for (int c = 0; c < table.columns.size(); ++c) {
                const AccessColumn &column = table.columns.at(c);
                const auto counts = exact.constFind(column.name);
                // Table and column names are matched exactly, case included, against those stored
                // with the counts.
                if (column.kind != ColumnKind::Currency || counts == exact.constEnd())
                    continue;
                const auto count = counts->constFind(id);
                if (count == counts->constEnd())
                    continue;
                // The count is trusted only while it still rounds to the amount in the column:
                // a tool that changed the amount without dropping the count wins.
                const QString digits = exactDigits(*count);
                const QByteArray latin = digits.toLatin1();
                double nearest = 0;
                // from_chars ignores the locale and rounds to the nearest double, so an untouched
                // amount compares equal bit for bit and no tolerance is needed.
                std::from_chars(latin.constData(), latin.constData() + latin.size(), nearest);
                // A replaced amount becomes a QString of digits, so a Currency cell may hold text,
                // a double or an integer. NULL and integer cells are left as read.
                if (row.at(c).typeId() == QMetaType::Double && row.at(c).toDouble() == nearest)
                    row[c] = QVariant(digits);
            }
        }
        table.rows.append(row);
    }
    if (rc != SQLITE_DONE) {
        return makeError(
            u"Таблица %1: %2"_s.arg(quoted(name), QString::fromUtf8(sqlite3_errmsg(db))));
    }
    // A text longer than its declared length is kept whole: the length grows to hold it.
    for (int c = 0; c < table.columns.size(); ++c) {
        AccessColumn &column = table.columns[c];
        if (column.kind != ColumnKind::Text)
            continue;
        for (const QList<QVariant> &row : std::as_const(table.rows)) {
            // The length is counted in UTF-16 units, so a character outside the basic plane counts
            // as two. It only grows: VARCHAR(5) holding eight letters becomes 8, shorter texts
            // leave it at 5.
            if (row.at(c).typeId() == QMetaType::QString)
                column.length = std::max(column.length, int(row.at(c).toString().size()));
        }
    }
    // SQLite creates sqlite_sequence only once a table uses AUTOINCREMENT. Its number survives
    // deletions: after record 4 of four is deleted the rows end at 3, but seq is still 4.
    if (table.primaryKey.size() == 1 && table.columns.at(table.primaryKey.first()).autoNumber
        && tableExists(db, "sqlite_sequence")) {
        Result<Statement> sequence
            = prepare(db, u"SELECT seq FROM sqlite_sequence WHERE name = ?"_s);
        if (sequence) {
            sqlite3_bind_text(sequence->get(), 1, utf8Name.constData(), int(utf8Name.size()),
                              SQLITE_TRANSIENT);
            if (sqlite3_step(sequence->get()) == SQLITE_ROW)
                *usedKey = sqlite3_column_int64(sequence->get(), 0);
        }
    }
    return table;
}

} // namespace

bool looksLikeSqliteFile(const QString &path)
{
    // Only a regular file is looked into: opening a pipe would wait for a writer.
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The signature includes its closing zero byte, so the length is given explicitly. A file
    // shorter than 16 bytes, an empty one included, does not match.
    return file.read(16) == QByteArrayView("SQLite format 3\0", 16);
}

Result<SqliteSource> readSqliteFile(const QString &path, const ReadProgress &progress)
{
    if (!QFile::exists(path))
        return makeError(u"Файл %1 не найден"_s.arg(quoted(path)));
    sqlite3 *raw = nullptr;
    const int rc
        = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Ownership is taken before rc is checked, because a failed open usually still leaves a handle
    // that has to be closed. It can be null when memory runs out, hence the check in the message.
    Database db(raw);
    if (rc != SQLITE_OK) {
        return makeError(u"Не удалось открыть файл базы данных %1 (SQLite: %2)"_s.arg(
            quoted(path), raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString()));
    }
    // Waits up to five seconds for another program's lock before a query fails as busy.
    sqlite3_busy_timeout(db.get(), 5000);
    // One read transaction: the tables as they stood at one moment, even while the program edits.
    if (sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return makeError(u"Не удалось прочитать файл базы данных %1 (SQLite: %2)"_s.arg(
            quoted(path), QString::fromUtf8(sqlite3_errmsg(db.get()))));
    }
    // SQLite reads the file's contents only when a query needs them, so damage or a lock shows up
    // here and not at the open.
    const auto failed = [&path](const QString &what) {
        return makeError(u"Файл базы данных %1 повреждён или занят другой программой: %2"_s.arg(
            quoted(path), what));
    };
    Result<ExactCounts> exact = readExactCounts(db.get());
    if (!exact)
        return failed(exact.errorMessage());
    // The underscore is escaped because LIKE takes a bare one as any character, which would also
    // hide a user's table named "sqlite1".
    Result<Statement> tables
        = prepare(db.get(),
                  u"SELECT name, type, coalesce(sql, '') FROM sqlite_schema "
                  u"WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                  u"ORDER BY rowid"_s);
    if (!tables)
        return failed(tables.errorMessage());
    SqliteSource source;
    source.database.version = u"SQLite"_s;
    int step;
    while ((step = sqlite3_step(tables->get())) == SQLITE_ROW) {
        const QString name = columnText(tables->get(), 0);
        const QString type = columnText(tables->get(), 1);
        const QString sql = columnText(tables->get(), 2);
        // The counts are already merged into the amounts, so their table is left out without being
        // reported as skipped.
        if (name == QLatin1StringView(exactCurrencyTable))
            continue;
        if (type == u"view"_s) {
            source.database.skipped.append(
                u"%1 — представление (сохранённый запрос)"_s.arg(quoted(name)));
            continue;
        }
        if (sql.startsWith(u"CREATE VIRTUAL"_s, Qt::CaseInsensitive)) {
            source.database.skipped.append(u"%1 — виртуальная таблица"_s.arg(quoted(name)));
            continue;
        }
        std::optional<qint64> usedKey;
        // A table without counts gets an empty hash, which tells readTable() not to fetch the
        // rowid.
        Result<AccessTable> table = readTable(db.get(), name, sql, exact->value(name), &usedKey);
        if (!table)
            return failed(table.errorMessage());
        if (usedKey)
            source.usedKeys.insert(name, *usedKey);
        // Called once the table is read in full, and before the move below empties it.
        if (progress)
            progress(*table);
        source.database.tables.append(std::move(*table));
    }
    if (step != SQLITE_DONE)
        return failed(QString::fromUtf8(sqlite3_errmsg(db.get())));
    // Nothing was written, so this only releases the read lock, and its result does not affect the
    // data already gathered.
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    return source;
}

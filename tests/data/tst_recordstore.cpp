// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/recordstore.h"
#include "data/sqlitevalues.h"

#include <QRandomGenerator>
#include <QTest>
#include <limits>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

// Runs RecordStore through fills from SQLite statements, typed appends and in-place edits, and
// checks that its cells read back with the right kind and value. The fill tests build rows in an
// in-memory database and take what they expect from fixed values or from a second run of the same
// SELECT read with columnValue. The edit tests compare against literals, a plain list of rows or a
// second store that gets the same edits. Each test makes its own store and database, so no state
// passes between them. The metatype declaration lets the data tables carry the store's type enum
// as a column.
Q_DECLARE_METATYPE(RecordStore::Type)

namespace {

// An in-memory database of the test's own.
class Memory final
{
public:
    explicit Memory(const char *encoding = nullptr)
    {
        // SQLITE_OPEN_NOMUTEX leaves out the connection's own lock, so a Memory and its statements
        // must not be used from two threads at once.
        sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (encoding)
            exec(QByteArray("PRAGMA encoding = '") + encoding + "'");
    }
    // The _v2 form accepts statements that are still open: the connection then lives on until the
    // last of them is finalized.
    ~Memory() { sqlite3_close_v2(m_db); }
    Memory(const Memory &) = delete;
    Memory &operator=(const Memory &) = delete;

    bool exec(const QByteArray &sql)
    {
        // Runs every statement in the string, split at semicolons, and stops at the first that
        // fails. Rows of a SELECT are dropped, since no callback is given.
        return sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    StatementHandle prepare(const QByteArray &sql)
    {
        sqlite3_stmt *statement = nullptr;
        // With -1 the SQL is read up to its terminating NUL. On an error SQLite sets the pointer
        // to null, so the caller gets an empty handle, which is what the QVERIFY(select) checks
        // catch.
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr);
        return StatementHandle(statement);
    }

private:
    sqlite3 *m_db = nullptr;
};

// Equal as the datasets compare values: same kind and same value, NULL only to NULL.
bool same(const QVariant &a, const QVariant &b)
{
    // The type check keeps an integer 1 and a real 1.0 apart whatever sameValue makes of them, so
    // a store that turned one number kind into another would fail.
    return sameValue(a, b) && a.typeId() == b.typeId();
}

// Rows of several kinds of values, made by the engine.
const QByteArray mixedRows = R"(
    WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5000)
    SELECT x,
           'Иванова-' || x,
           CASE x % 5 WHEN 0 THEN NULL WHEN 1 THEN x * 1.25 WHEN 2 THEN '' WHEN 3 THEN
               zeroblob(x % 7) ELSE -x END,
           CASE WHEN x % 3 = 0 THEN printf('%.*c', x % 300, 'ж') ELSE x END
    FROM n)";

} // namespace

// The compact snapshot: what a statement hands over comes back as the engine gave it, and rows
// changed in place read back as written.
class TestRecordStore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here. A slot ending in _data is not a
    // test itself: it runs before the slot it is named after and fills the table that slot fetches
    // from.
    void valueAsRead_data();
    void valueAsRead();
    void everyCellOfManyRows_data();
    void everyCellOfManyRows();
    void textOfUtf16FileKeptAsUtf8();
    void textDecodedAsTheEngineDecodesIt_data();
    void textDecodedAsTheEngineDecodesIt();
    void failureEndsFillWithRowsSoFar();
    void progressReported_data();
    void progressReported();
    void progressStopsTheReading();
    void typedAppendsHoldWhatTheEngineFillHolds();
    void storedKinds_data();
    void storedKinds();
    void editsMatchPlainRows();
    void setRowSetsItsLeadingColumns();
    void rewrittenBytesGivenBack();
};

void TestRecordStore::valueAsRead_data()
{
    // SQL source that is spliced into a SELECT as it stands, so text rows need their own quotes.
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<RecordStore::Type>("type");
    QTest::addColumn<QVariant>("expected");

    using T = RecordStore::Type;
    QTest::newRow("NULL") << "NULL"_ba << T::Null << QVariant();
    QTest::newRow("zero") << "0"_ba << T::Integer << QVariant(qlonglong(0));
    QTest::newRow("negative") << "-42"_ba << T::Integer << QVariant(qlonglong(-42));
    QTest::newRow("largest integer") << "9223372036854775807"_ba << T::Integer
                                     << QVariant(qlonglong(std::numeric_limits<qint64>::max()));
    // Written as a subtraction to land exactly on the lowest 64-bit value, the other end of the
    // range from the row above.
    QTest::newRow("smallest integer") << "-9223372036854775807 - 1"_ba << T::Integer
                                      << QVariant(qlonglong(std::numeric_limits<qint64>::min()));
    QTest::newRow("real") << "1.5"_ba << T::Real << QVariant(1.5);
    QTest::newRow("negative real") << "-1e300"_ba << T::Real << QVariant(-1e300);
    QTest::newRow("text") << "'Smith'"_ba << T::Text << QVariant(u"Smith"_s);
    QTest::newRow("Cyrillic text") << "'Иванова'"_ba << T::Text << QVariant(u"Иванова"_s);
    QTest::newRow("empty text is not NULL") << "''"_ba << T::Text << QVariant(QString(u""_s));
    // Both sides are three characters long, because the literal operator takes its length from the
    // literal. Reading the text only up to the first NUL would give "a" and fail.
    QTest::newRow("text with a NUL inside")
        << "'a' || char(0) || 'b'"_ba << T::Text << QVariant(u"a\0b"_s);
    QTest::newRow("blob") << "x'00ff10'"_ba << T::Blob << QVariant("\x00\xff\x10"_ba);
    // The variant holds an empty byte array and is therefore valid, so the test expects isNull to
    // be false. SQLite returns a null pointer for a zero-length blob, so the pointer alone cannot
    // tell this case from NULL.
    QTest::newRow("empty blob") << "x''"_ba << T::Blob << QVariant(QByteArray());
}

void TestRecordStore::valueAsRead()
{
    QFETCH(QByteArray, expression);
    QFETCH(RecordStore::Type, type);
    QFETCH(QVariant, expected);

    Memory db;
    // The value between two others, so its column's neighbours show it takes no one's bytes.
    StatementHandle select = db.prepare("SELECT 'before', " + expression + ", 'after'");
    QVERIFY(select);
    RecordStore store(3);
    // fill passes on the statement's final result code: SQLITE_DONE means it ran to its end, not
    // merely that some rows arrived.
    QCOMPARE(store.fill(select.get()), SQLITE_DONE);
    QCOMPARE(store.rowCount(), 1);
    QCOMPARE(store.type(0, 1), type);
    const QVariant value = store.value(0, 1);
    QVERIFY2(same(value, expected), qPrintable(value.toString() + u" ≠ "_s + expected.toString()));
    // Only the NULL row of the table has an invalid expected variant. Empty text and empty blob
    // are valid and must not count as NULL.
    QCOMPARE(store.isNull(0, 1), !expected.isValid());
    QCOMPARE(store.value(0, 0), QVariant(u"before"_s));
    QCOMPARE(store.value(0, 2), QVariant(u"after"_s));
    QCOMPARE(store.record(0).size(), 3);
}

void TestRecordStore::everyCellOfManyRows_data()
{
    QTest::addColumn<int>("firstColumn");
    QTest::newRow("all columns") << 0;
    // A key column ahead of the fields, left to another store.
    QTest::newRow("fields after a key") << 1;
}

void TestRecordStore::everyCellOfManyRows()
{
    QFETCH(int, firstColumn);
    Memory db;
    StatementHandle select = db.prepare(mixedRows);
    // A second statement over the same SQL, because fill uses up the first one. It is stepped
    // below in parallel with the store's rows as the reference.
    StatementHandle again = db.prepare(mixedRows);
    QVERIFY(select && again);
    // The statement yields four columns. With firstColumn 1 the store has three, and its column 0
    // holds the statement's column 1, 'Иванова-1' in the first row.
    const int columns = 4 - firstColumn;
    RecordStore store(columns);
    QCOMPARE(store.fill(select.get(), firstColumn), SQLITE_DONE);
    QCOMPARE(store.rowCount(), 5000);
    int row = 0;
    while (sqlite3_step(again.get()) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            const QVariant expected = columnValue(again.get(), column + firstColumn);
            if (!same(store.value(row, column), expected))
                QFAIL(qPrintable(u"row %1, column %2: %3 ≠ %4"_s.arg(row).arg(column).arg(
                    store.value(row, column).toString(), expected.toString())));
        }
        ++row;
    }
    // Proves that the comparison covered all the rows. Had the second statement ended early, the
    // loop would have stopped without a failure.
    QCOMPARE(row, 5000);
}

void TestRecordStore::textOfUtf16FileKeptAsUtf8()
{
    // Text lies in this database as UTF-16, so the engine has to convert it before the store can
    // hold it as UTF-8.
    Memory db("UTF-16le");
    QVERIFY(db.exec("CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('Петрова'), ('ж')"));
    StatementHandle select = db.prepare("SELECT a FROM t ORDER BY rowid");
    RecordStore store(1);
    QCOMPARE(store.fill(select.get()), SQLITE_DONE);
    // Compared byte by byte, since size would show nothing: seven Cyrillic letters take 14 bytes
    // in UTF-8 and 14 in UTF-16 as well.
    QCOMPARE(store.bytes(0, 0).toByteArray(), u"Петрова"_s.toUtf8());
    QCOMPARE(store.value(0, 0), QVariant(u"Петрова"_s));
    QCOMPARE(store.value(1, 0), QVariant(u"ж"_s));
}

void TestRecordStore::textDecodedAsTheEngineDecodesIt_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Well-formed UTF-8, and bytes a file may hold all the same: another program can store any
    // bytes as text.
    QTest::newRow("Cyrillic") << "\xd0\x96\xd0\xb5"_ba;
    QTest::newRow("outside the BMP") << "\xf0\x9f\x98\x80"_ba;
    QTest::newRow("replacement character itself") << "a\xef\xbf\xbd"_ba;
    QTest::newRow("noncharacter U+FFFE") << "\xef\xbf\xbe"_ba;
    QTest::newRow("noncharacter U+FFFF") << "x\xef\xbf\xbfy"_ba;
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the B would become part of the escape. The z in the last row is no hex digit and
    // needs no split.
    QTest::newRow("stray byte") << "A\xff"
                                   "B"_ba;
    QTest::newRow("lone continuation byte") << "A\x80"_ba;
    QTest::newRow("overlong slash") << "\xc0\xaf"_ba;
    QTest::newRow("encoded surrogate") << "\xed\xa0\x80"_ba;
    QTest::newRow("past U+10FFFF") << "\xf4\x90\x80\x80"_ba;
    QTest::newRow("cut short") << "\xe2\x82"_ba;
    QTest::newRow("cut short before ASCII") << "\xd0z"_ba;
}

void TestRecordStore::textDecodedAsTheEngineDecodesIt()
{
    QFETCH(QByteArray, bytes);
    Memory db;
    QVERIFY(db.exec("CREATE TABLE t (a TEXT)"));
    StatementHandle insert = db.prepare("INSERT INTO t VALUES (?1)");
    QVERIFY(insert);
    // SQLite does not check bound text for valid UTF-8, so malformed bytes reach the table
    // unchanged. SQLITE_STATIC means it makes no copy: bytes must stay alive and unaltered until
    // the step below has run.
    sqlite3_bind_text(insert.get(), 1, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
    QCOMPARE(sqlite3_step(insert.get()), SQLITE_DONE);

    StatementHandle select = db.prepare("SELECT a FROM t");
    StatementHandle again = db.prepare("SELECT a FROM t");
    QVERIFY(select && again);
    RecordStore store(1);
    QCOMPARE(store.fill(select.get()), SQLITE_DONE);
    // The raw bytes are kept even when they are malformed. Replacement of bad sequences may show
    // only in value(), which the checks below compare with the engine's result.
    QCOMPARE(store.bytes(0, 0).toByteArray(), bytes);
    QCOMPARE(sqlite3_step(again.get()), SQLITE_ROW);
    // The engine's own decoding, which the datasets have always shown.
    const QVariant expected = columnValue(again.get(), 0);
    QCOMPARE(store.value(0, 0).typeId(), expected.typeId());
    QCOMPARE(store.value(0, 0).toString(), expected.toString());
}

void TestRecordStore::failureEndsFillWithRowsSoFar()
{
    Memory db;
    // The fourth row overflows abs(): the statement fails there.
    StatementHandle select = db.prepare(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 6) "
        "SELECT 'r' || x, CASE WHEN x < 4 THEN x ELSE abs(-9223372036854775807 - 1) END FROM n");
    QVERIFY(select);
    RecordStore store(2);
    // abs() of the lowest 64-bit integer has no 64-bit result, so SQLite reports an integer
    // overflow and fill hands back that error code.
    QCOMPARE(store.fill(select.get()), SQLITE_ERROR);
    // The rows for x = 1 to 3 stay readable, and nothing of the failed fourth row may be counted,
    // not even its first column 'r4'.
    QCOMPARE(store.rowCount(), 3);
    QCOMPARE(store.value(2, 0), QVariant(u"r3"_s));
    QCOMPARE(store.value(2, 1), QVariant(qlonglong(3)));
}

void TestRecordStore::progressReported_data()
{
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("reports");

    // Reports come only at full multiples of every, with no extra one at the end: 5000 / 7 gives
    // 714 reports, the last at row 4998, and the remaining two rows go unreported. At 6000 the
    // first multiple is never reached.
    QTest::newRow("each row") << 1 << 5000;
    QTest::newRow("every 7 rows") << 7 << 714;
    QTest::newRow("every 1000 rows, the last at the end") << 1000 << 5;
    QTest::newRow("fewer rows than asked") << 6000 << 0;
    QTest::newRow("zero taken as each row") << 0 << 5000;
}

void TestRecordStore::progressReported()
{
    QFETCH(int, every);
    QFETCH(int, reports);
    Memory db;
    StatementHandle select = db.prepare(mixedRows);
    QVERIFY(select);
    RecordStore store(4);
    QList<int> rowsSeen;
    // Gathers the callback's checks into one flag. QVERIFY returns without a value on failure, so
    // it cannot stand inside a lambda that must return bool.
    bool inStep = true;
    std::size_t lastBytes = 0;
    RecordStore::FillProgress progress;
    progress.every = every;
    progress.report = [&](int rows, std::size_t bytes) {
        rowsSeen.append(rows);
        // What is told is what the store holds at that moment.
        inStep = inStep && rows == store.rowCount() && bytes == store.memoryUsed()
            && bytes >= lastBytes && bytes > 0;
        // Kept for the next report, as memory use may stay level or grow during a fill but not
        // shrink.
        lastBytes = bytes;
        // True tells fill to go on; progressStopsTheReading covers the other answer.
        return true;
    };
    QCOMPARE(store.fill(select.get(), 0, progress), SQLITE_DONE);
    QCOMPARE(store.rowCount(), 5000);
    QCOMPARE(rowsSeen.size(), reports);
    QVERIFY(inStep);
    // Report i must come at row (i + 1) * every: with 7, the third one at row 21. The max()
    // mirrors the rule that zero counts as 1.
    for (qsizetype i = 0; i < rowsSeen.size(); ++i)
        QCOMPARE(rowsSeen.at(i), int(i + 1) * std::max(every, 1));
}

void TestRecordStore::progressStopsTheReading()
{
    Memory db;
    StatementHandle select = db.prepare(mixedRows);
    StatementHandle again = db.prepare(mixedRows);
    QVERIFY(select && again);
    RecordStore store(4);
    int reports = 0;
    RecordStore::FillProgress progress;
    progress.every = 100;
    // Answers true twice and false at the third report, which comes at row 3 * 100 = 300.
    progress.report = [&](int, std::size_t) { return ++reports < 3; };
    // A stop asked for by the callback is told apart from a normal end by its code:
    // SQLITE_INTERRUPT, not SQLITE_DONE.
    QCOMPARE(store.fill(select.get(), 0, progress), SQLITE_INTERRUPT);
    QCOMPARE(reports, 3);
    // The row that set off the last report is already stored, and no further one is read after the
    // refusal.
    QCOMPARE(store.rowCount(), 300);
    // The rows read before the stop are whole.
    for (int row = 0; row < 300; ++row) {
        QCOMPARE(sqlite3_step(again.get()), SQLITE_ROW);
        for (int column = 0; column < 4; ++column)
            QVERIFY(same(store.value(row, column), columnValue(again.get(), column)));
    }
}

void TestRecordStore::storedKinds_data()
{
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<RecordStore::Type>("type");
    QTest::addColumn<QVariant>("readBack");

    using T = RecordStore::Type;
    QTest::newRow("invalid") << QVariant() << T::Null << QVariant();
    // A variant that has the QString type but holds no value: it is valid, yet it is stored as
    // NULL. Empty text, further down, stays text.
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>()) << T::Null << QVariant();
    // The store has one integer kind, so int and bool come back as qlonglong. That is why the
    // table lists the value read back apart from the value given.
    QTest::newRow("int") << QVariant(7) << T::Integer << QVariant(qlonglong(7));
    QTest::newRow("bool") << QVariant(true) << T::Integer << QVariant(qlonglong(1));
    QTest::newRow("longlong") << QVariant(qlonglong(-5)) << T::Integer << QVariant(qlonglong(-5));
    QTest::newRow("double") << QVariant(2.25) << T::Real << QVariant(2.25);
    QTest::newRow("text") << QVariant(u"Ольга"_s) << T::Text << QVariant(u"Ольга"_s);
    QTest::newRow("empty text") << QVariant(u""_s) << T::Text << QVariant(u""_s);
    QTest::newRow("bytes") << QVariant("\x01\x02"_ba) << T::Blob << QVariant("\x01\x02"_ba);
}

void TestRecordStore::storedKinds()
{
    QFETCH(QVariant, given);
    QFETCH(RecordStore::Type, type);
    QFETCH(QVariant, readBack);

    RecordStore store(2);
    QVERIFY(store.insertRow(0, {u"left"_s, u"right"_s}));
    // The cell held text until now, so each table row also changes a cell from text to the given
    // kind. The neighbour on the left must not notice.
    QVERIFY(store.setValue(0, 1, given));
    QCOMPARE(store.type(0, 1), type);
    QVERIFY(same(store.value(0, 1), readBack));
    QCOMPARE(store.value(0, 0), QVariant(u"left"_s));
    // A new row takes the value as well, and the missing one is NULL.
    QVERIFY(store.insertRow(0, {given}));
    QCOMPARE(store.rowCount(), 2);
    QVERIFY(same(store.value(0, 0), readBack));
    QVERIFY(store.isNull(0, 1));
    // Inserting at 0 moved the earlier row down to index 1 with its content intact.
    QCOMPARE(store.value(1, 0), QVariant(u"left"_s));
}

void TestRecordStore::editsMatchPlainRows()
{
    Memory db;
    StatementHandle select = db.prepare(mixedRows);
    RecordStore store(4);
    QCOMPARE(store.fill(select.get()), SQLITE_DONE);
    // The reference model: each edit below is made to the store and to this plain list, and the
    // two must agree at the end.
    QList<QList<QVariant>> plain;
    for (int row = 0; row < store.rowCount(); ++row)
        plain.append(store.record(row));

    // A fixed seed: a failure can be replayed.
    QRandomGenerator random(305);
    // One value of each kind plus a long text: 900 letters of two bytes make 1800 bytes in UTF-8,
    // so edits keep swapping tiny cells for large ones.
    const QList<QVariant> kinds = {QVariant(),
                                   QVariant(qlonglong(12)),
                                   QVariant(0.5),
                                   QVariant(u"Татьяна"_s),
                                   QVariant("\x00\x01"_ba),
                                   QVariant(QString(u"ы"_s).repeated(900))};
    for (int step = 0; step < 20000; ++step) {
        const QVariant value = kinds.at(random.bounded(int(kinds.size())));
        // Of the four outcomes, 0 inserts, 1 removes, and 2 and 3 both set a cell. Inserts and
        // removals are equally likely, so the row count tends to stay near its starting 5000.
        switch (random.bounded(4)) {
        case 0: {
            // The extra 1 lets the position equal the row count, which means an insert after the
            // last row.
            const int row = random.bounded(int(plain.size()) + 1);
            const QList<QVariant> values = {value, u"new"_s};
            QVERIFY(store.insertRow(row, values));
            // Only two values are given for four columns, so the model is padded with the NULLs
            // the store must supply by itself.
            plain.insert(row, values + QList<QVariant>{QVariant(), QVariant()});
            break;
        }
        case 1:
            // With no rows there is no valid index to draw, so the step is passed over for both
            // sides alike.
            if (!plain.isEmpty()) {
                const int row = random.bounded(int(plain.size()));
                store.removeRow(row);
                plain.removeAt(row);
            }
            break;
        default:
            if (!plain.isEmpty()) {
                const int row = random.bounded(int(plain.size()));
                const int column = random.bounded(4);
                QVERIFY(store.setValue(row, column, value));
                plain[row][column] = value;
            }
            break;
        }
    }
    QCOMPARE(store.rowCount(), int(plain.size()));
    for (int row = 0; row < store.rowCount(); ++row) {
        for (int column = 0; column < 4; ++column) {
            if (!sameValue(store.value(row, column), plain.at(row).at(column)))
                QFAIL(qPrintable(u"row %1, column %2 differs"_s.arg(row).arg(column)));
        }
    }
}

void TestRecordStore::setRowSetsItsLeadingColumns()
{
    RecordStore store(3);
    QVERIFY(store.insertRow(0, {qlonglong(1), u"Анна"_s, u"ж"_s}));
    QVERIFY(store.insertRow(1, {qlonglong(2), u"Мария"_s, u"ж"_s}));
    // Only asks whether such a row could go in. The count of 2 at the end confirms that nothing
    // was added.
    QVERIFY(store.canInsertRow({qlonglong(3), u"Ольга"_s}));
    // A key and a field: the third column keeps what it held, the other row is untouched.
    QVERIFY(store.setRow(0, {qlonglong(7), QVariant(1.5)}));
    QVERIFY(same(store.value(0, 0), QVariant(qlonglong(7))));
    QVERIFY(same(store.value(0, 1), QVariant(1.5)));
    QCOMPARE(store.value(0, 2), QVariant(u"ж"_s));
    QCOMPARE(store.record(1), (QList<QVariant>{qlonglong(2), u"Мария"_s, u"ж"_s}));
    // More values than columns: the extra ones are not taken.
    QVERIFY(store.setRow(1, {qlonglong(8), QVariant(), "\x01"_ba, u"лишнее"_s}));
    QVERIFY(same(store.value(1, 0), QVariant(qlonglong(8))));
    // A NULL among the given values overwrites "Мария", whereas a column for which no value is
    // given keeps its content.
    QVERIFY(store.isNull(1, 1));
    QVERIFY(same(store.value(1, 2), QVariant("\x01"_ba)));
    QCOMPARE(store.rowCount(), 2);
}

void TestRecordStore::rewrittenBytesGivenBack()
{
    RecordStore store(1);
    for (int row = 0; row < 10; ++row)
        QVERIFY(store.insertRow(row, {QString(u"а"_s).repeated(500)}));
    // A thousand rewrites of 1000-byte texts would leave a megabyte behind if nothing were given
    // back.
    for (int rewrite = 0; rewrite < 1000; ++rewrite)
        QVERIFY(store.setValue(rewrite % 10, 0, QString(u"б"_s).repeated(500)));
    // The live data is 10 texts of 500 two-byte letters, about 10,000 bytes. The limit of 409,600
    // leaves ample room for spare space but lies well below the 1,000,000 bytes written by the
    // rewrites.
    QVERIFY2(store.memoryUsed() < 400 * 1024, qPrintable(QString::number(store.memoryUsed())));
    for (int row = 0; row < 10; ++row)
        QCOMPARE(store.value(row, 0), QVariant(QString(u"б"_s).repeated(500)));
    // Removing from the front leaves the row that was last. Its text must survive the removal of
    // everything before it.
    while (store.rowCount() > 1)
        store.removeRow(0);
    QCOMPARE(store.value(0, 0), QVariant(QString(u"б"_s).repeated(500)));
}

void TestRecordStore::typedAppendsHoldWhatTheEngineFillHolds()
{
    // The same rows reach a store once through the file's statement and once cell by cell, as
    // a server's rows do; both must hold the same values and take edits alike afterwards.
    Memory db;
    StatementHandle select = db.prepare(mixedRows);
    QVERIFY(select);
    RecordStore filled(4);
    QCOMPARE(filled.fill(select.get()), SQLITE_DONE);
    RecordStore typed(4);
    // One buffer reused for every row. appendRow is handed just a pointer, so the buffer must hold
    // one cell for each of the store's four columns.
    std::vector<RecordStore::CellView> cells(4);
    for (int row = 0; row < filled.rowCount(); ++row) {
        for (int column = 0; column < 4; ++column) {
            RecordStore::CellView &cell = cells[std::size_t(column)];
            // The stored type picks the matching getter and cell maker. Text and blob both go
            // through bytes() and differ only in the maker, so the kind has to be carried across
            // here.
            switch (filled.type(row, column)) {
            case RecordStore::Type::Null:
                cell = RecordStore::CellView::null();
                break;
            case RecordStore::Type::Integer:
                cell = RecordStore::CellView::integer(filled.integer(row, column));
                break;
            case RecordStore::Type::Real:
                cell = RecordStore::CellView::real(filled.real(row, column));
                break;
            case RecordStore::Type::Text:
                cell = RecordStore::CellView::text(filled.bytes(row, column));
                break;
            case RecordStore::Type::Blob:
                cell = RecordStore::CellView::blob(filled.bytes(row, column));
                break;
            }
        }
        // The cells are built from the filled store's own bytes, so that store is left unedited
        // until all rows have been appended.
        QVERIFY(typed.appendRow(cells.data()));
    }
    QCOMPARE(typed.rowCount(), filled.rowCount());
    // The same two edits in the same order on both stores. Row 7 is changed first, so after the
    // removal of row 3 it is found at index 6 in each.
    QVERIFY(filled.setValue(7, 1, u"другая"_s));
    QVERIFY(typed.setValue(7, 1, u"другая"_s));
    filled.removeRow(3);
    typed.removeRow(3);
    for (int row = 0; row < filled.rowCount(); ++row) {
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(typed.type(row, column), filled.type(row, column));
            QVERIFY2(same(typed.value(row, column), filled.value(row, column)),
                     qPrintable(u"row %1 column %2"_s.arg(row).arg(column)));
        }
    }
}

// Supplies a main() with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRecordStore)
#include "tst_recordstore.moc"

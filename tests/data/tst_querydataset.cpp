// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessdialectinternal.h"
#include "data/allowedfunctions.h"
#include "data/dataset.h"
#include "data/readmonitor.h"
#include "support/testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <limits>
#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// A subselect in parentheses, to be put after FROM. It yields x = 1, 2, 3 and so on with no end,
// so a query over it finishes only when something stops it.
const QString endless
    = u"(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c)"_s;

// Asks to stop after a number of calls, as the user's «Прервать» would.
class StoppingMonitor final : public ReadMonitor
{
public:
    explicit StoppingMonitor(int callsBeforeStop) : callsBeforeStop(callsBeforeStop) { }
    void readStarted() override { ++started; }
    // Answers yes from the call numbered callsBeforeStop onwards: with 200, calls 1 to 199 let the
    // read go on and the 200th stops it.
    bool stopRequested(qsizetype recordsRead) override
    {
        lastRecords = recordsRead;
        return ++calls >= callsBeforeStop;
    }
    void readFinished() override { ++finished; }

    int started = 0;
    int finished = 0;
    int calls = 0;
    // Starts at -1 so that "was never asked" differs from "asked before the first record", which
    // is 0.
    qsizetype lastRecords = -1;
    // Left changeable so that a test can lift the stop and use the same monitor for another query.
    int callsBeforeStop;
};

} // namespace

// The query of the query window: its text built line by line, one reading statement run as
// typed, and its result editable only when each record is one row of one table.
class TestQueryDataset final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row, so every one starts from a fresh database and may
    // change it freely.
    void init();
    void textIsLinesWithBreaks();
    void runsTheQueryAsTyped();
    void valuesOfEveryKind_data();
    void valuesOfEveryKind();
    void engineMessageInRussian();
    void refusedStatements_data();
    void refusedStatements();
    void acceptedTails_data();
    void acceptedTails();
    void functionAllowList_data();
    void functionAllowList();
    void allowedFunctionsAndPragmas_data();
    void allowedFunctionsAndPragmas();
    void monitorStopsAnEndlessQuery_data();
    void monitorStopsAnEndlessQuery();
    void memoryLimitStopsAHugeResult();
    void memoryLimitStopsAHugeValue_data();
    void memoryLimitStopsAHugeValue();
    void editability_data();
    void editability();
    void editedResultReachesTheRightRow();
    void numbersTypedIntoNumericFields();
    void fractionalFieldsTakeOnlyFiniteNumbers_data();
    void fractionalFieldsTakeOnlyFiniteNumbers();
    void editedPrimaryKeyKeepsTheRecordsIdentity();
    void columnNamedRowid();
    void insertAndDeleteThroughQuery();
    void resultHoldsNoLock();
    void readOnlyResultRefusesEdits();

private:
    QString file() const { return QDir(m_dir->path()).filePath(u"305.mdb"_s); }
    // Hash of the whole file. Taken before and after a query, it shows a change anywhere in it, in
    // the records as well as in the table definitions.
    QByteArray fileHash() const;
    std::unique_ptr<QueryDataset> query(const QStringList &lines) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestQueryDataset::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
}

QByteArray TestQueryDataset::fileHash() const
{
    QFile in(file());
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256);
}

// Builds the dataset as the query window does but does not open it, so the caller can still set a
// monitor or a memory limit first.
std::unique_ptr<QueryDataset> TestQueryDataset::query(const QStringList &lines) const
{
    auto dataset = std::make_unique<QueryDataset>(u"ADOQuery1"_s);
    dataset->setConnectionString(connectionStringFor(file()));
    for (const QString &line : lines)
        dataset->addSqlLine(line);
    return dataset;
}

void TestQueryDataset::textIsLinesWithBreaks()
{
    const auto dataset = query({u"SELECT Имя"_s, u"FROM 305"_s, u"WHERE  "_s});
    // Each line gets a break after it, the last one included, and blanks at a line's end are kept
    // as typed.
    QCOMPARE(dataset->sql(), u"SELECT Имя\nFROM 305\nWHERE  \n"_s);
    dataset->clearSql();
    QCOMPARE(dataset->sql(), QString());
    dataset->addSqlLine(u"SELECT 1"_s);
    QCOMPARE(dataset->sql(), u"SELECT 1\n"_s);
}

void TestQueryDataset::runsTheQueryAsTyped()
{
    const auto dataset = query({u"SELECT Имя, Год, Пол"_s, u"FROM \"305\""_s, u"WHERE Год>1995"_s});
    const Status opened = dataset->open();
    QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
    QCOMPARE(dataset->fieldNames(), (QStringList{u"Имя"_s, u"Год"_s, u"Пол"_s}));
    QCOMPARE(dataset->recordCount(), 2);
    // Whole numbers come back as qlonglong, so the expected record must hold that type and not an
    // int.
    QCOMPARE(dataset->record(0), (Record{u"Ладия"_s, qlonglong(1996), u"ж"_s}));
    // The type is the one declared for the table's column, carried over into the query's field.
    QCOMPARE(dataset->fields().at(1).declaredType, u"INTEGER"_s);

    // An alias names the field; an empty result still has its fields.
    const auto empty = query({u"SELECT Фамилия AS Ф"_s, u"FROM \"305\""_s, u"WHERE Год>2000"_s});
    QVERIFY(empty->open().ok());
    QCOMPARE(empty->fieldNames(), QStringList{u"Ф"_s});
    QCOMPARE(empty->recordCount(), 0);
}

void TestQueryDataset::valuesOfEveryKind_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("NULL") << u"NULL"_s << QVariant();
    QTest::newRow("integer") << u"1996"_s << QVariant(qlonglong(1996));
    // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit integer:
    // SQLite would read the plain literal as a real number.
    QTest::newRow("smallest integer")
        << u"-9223372036854775807 - 1"_s << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("real") << u"-2.5e-300"_s << QVariant(-2.5e-300);
    // Must not come back as the integer 3, which would compare equal by value but is another type.
    QTest::newRow("whole real stays real") << u"3.0"_s << QVariant(3.0);
    QTest::newRow("text") << u"'Ладия'"_s << QVariant(u"Ладия"_s);
    QTest::newRow("empty text is not NULL") << u"''"_s << QVariant(QString(u""_s));
    // The text has to be read by its length. Read as a zero-terminated string it would end after
    // the first letter.
    QTest::newRow("text with a NUL inside") << u"'а' || char(0) || 'б'"_s << QVariant(u"а\0б"_s);
    QTest::newRow("blob") << u"x'00ff'"_s << QVariant("\x00\xff"_ba);
    // A valid value of type QByteArray with no bytes, as opposed to the invalid QVariant that
    // stands for NULL.
    QTest::newRow("empty blob") << u"x''"_s << QVariant(QByteArray());
}

// Each value reads back as the kind the file holds, whether the result is editable (the row's
// identity read in front of the fields) or only for viewing.
void TestQueryDataset::valuesOfEveryKind()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);

    OtherProgram other(file());
    QVERIFY(other.ok());
    // Column v is declared without a type, so SQLite stores each value in the kind it was written
    // in and converts nothing.
    QVERIFY2(other.exec(u"CREATE TABLE kinds (before TEXT, v, after TEXT); INSERT INTO kinds "
                        u"VALUES ('до', %1, 'после')"_s.arg(expression)),
             qPrintable(other.message()));
    // The second SELECT adds no record, because of WHERE 0, but the UNION makes the result
    // view-only. The same single record is thus read both with and without the row's identity in
    // front.
    for (const QString &select : {u"SELECT before, v, after FROM kinds"_s,
                                  u"SELECT before, v, after FROM kinds UNION ALL SELECT 1, 2, 3 "
                                  u"WHERE 0"_s}) {
        const auto dataset = query({select});
        const Status opened = dataset->open();
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
        QCOMPARE(dataset->canModify(), !select.contains(u"UNION"_s));
        QCOMPARE(dataset->recordCount(), 1);
        // Field 1 lies between two known texts. If the identity column shifted the fields by one,
        // this value or the whole record compared below would be wrong.
        const QVariant value = dataset->value(0, 1);
        // Validity and type are checked before the value, since QVariant's equality alone may
        // treat numbers of different types as equal.
        QCOMPARE(value.isValid(), expected.isValid());
        QCOMPARE(value.typeId(), expected.typeId());
        QCOMPARE(value, expected);
        QCOMPARE(dataset->record(0), (Record{u"до"_s, expected, u"после"_s}));
    }
}

void TestQueryDataset::engineMessageInRussian()
{
    // Starts with a query that works, so that the failure after it also has an earlier result to
    // clear away.
    const auto dataset = query({u"SELECT Имя"_s, u"FROM \"305\""_s});
    QVERIFY(dataset->open().ok());
    QVERIFY(dataset->isActive());

    dataset->clearSql();
    dataset->addSqlLine(u"SELECT Имя"_s);
    dataset->addSqlLine(u"FROM нет_такой"_s);
    const Status opened = dataset->open();
    QVERIFY(!opened.ok());
    QCOMPARE(opened.errorMessage(),
             u"Таблица «нет_такой» не найдена в базе данных. Проверьте имя в поле FROM. "
             u"(SQLite: no such table: нет_такой)"_s);
    // A failed open leaves nothing of the previous result: the dataset is closed, with no records
    // and no fields.
    QVERIFY(!dataset->isActive());
    QCOMPARE(dataset->recordCount(), 0);
    QCOMPARE(dataset->fieldCount(), 0);

    dataset->clearSql();
    dataset->addSqlLine(u"SELECT"_s);
    const Status incomplete = dataset->open();
    QVERIFY(!incomplete.ok());
    QVERIFY2(incomplete.errorMessage().contains(u"Синтаксическая ошибка в запросе"_s)
                 && incomplete.errorMessage().endsWith(u": syntax error)"_s),
             qPrintable(incomplete.errorMessage()));

    // A failure while the rows are read is said the same way.
    dataset->clearSql();
    // The statement itself is correct, so it gets past preparation. The error arises only when
    // json() meets a name that is not JSON while a row is being read.
    dataset->addSqlLine(u"SELECT json(Имя)"_s);
    dataset->addSqlLine(u"FROM \"305\""_s);
    const Status stepped = dataset->open();
    QVERIFY(!stepped.ok());
    QCOMPARE(stepped.errorMessage(),
             u"Текст, переданный функции JSON, — не правильный JSON. (SQLite: malformed JSON)"_s);
}

void TestQueryDataset::refusedStatements_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("messagePart");

    // «оператор» is the word for «+» or «Mod», not for a statement; what stays unchanged is the
    // file.
    const QString second = u"после «;» стоит ещё одна команда. Запрос не выполнен, файл базы "
                           u"данных не изменился."_s;
    // Expected for a single statement that is not a plain read, whether it touches the file,
    // another file or the connection.
    const QString notReading = u"эта команда изменила бы файл базы данных или настройки "
                               u"подключения. Она не выполнена, файл базы данных не изменился."_s;

    // The query window's lines with the attempt typed into each of its fields.
    QTest::newRow("second statement in SELECT")
        << QStringList{u"SELECT Имя FROM \"305\"; DELETE FROM \"305\"; SELECT Имя"_s,
                       u"FROM \"305\""_s}
        << second;
    QTest::newRow("second statement in FROM")
        << QStringList{u"SELECT Имя"_s, u"FROM \"305\"; DROP TABLE \"305\""_s} << second;
    QTest::newRow("second statement in WHERE")
        << QStringList{u"SELECT Имя"_s, u"FROM \"305\""_s,
                       u"WHERE 1=1; UPDATE \"305\" SET Имя = 'x'"_s}
        << second;
    // Even a harmless second SELECT is refused: the rule is one statement, not one change.
    QTest::newRow("second SELECT")
        << QStringList{u"SELECT Имя"_s, u"FROM \"305\"; SELECT 1"_s} << second;
    // The remainder cannot be parsed, yet the message still speaks of a second command and not of
    // a syntax error.
    QTest::newRow("second statement broken")
        << QStringList{u"SELECT Имя"_s, u"FROM \"305\"; garbage"_s} << second;
    QTest::newRow("second statement after comment")
        << QStringList{u"SELECT Имя"_s,
                       u"FROM \"305\"; /* c */ ; INSERT INTO \"305\" "
                       u"(Имя) VALUES ('x')"_s}
        << second;
    // SQLite reads a statement only up to a zero character, so the text behind it would be dropped
    // silently. The query is refused with a message that names the character.
    QTest::newRow("zero character before a second statement")
        << QStringList{u"SELECT Имя"_s,
                       u"FROM \"305\""_s + QChar(u'\0') + u"; DELETE FROM \"305\""_s}
        << u"нулевой символ"_s;
    // Access SQL has no comments: -- is minus minus and /* a division followed by *.
    QTest::newRow("no line comment after a semicolon")
        << QStringList{u"SELECT Имя"_s, u"FROM \"305\""_s, u"WHERE Год>1995; -- две девочки"_s}
        << second;
    QTest::newRow("no block comment")
        << QStringList{u"SELECT Имя"_s, u"FROM \"305\""_s, u"WHERE Год>1995 /* ; DELETE */"_s}
        << u"Пропущено значение"_s;
    QTest::newRow("no comment before SELECT")
        << QStringList{u"/* c */ select Имя"_s, u"FROM \"305\""_s} << u"syntax error"_s;
    QTest::newRow("update") << QStringList{u"UPDATE \"305\" SET Имя = 'x'"_s} << notReading;
    QTest::newRow("delete") << QStringList{u"DELETE FROM \"305\""_s} << notReading;
    QTest::newRow("insert") << QStringList{u"INSERT INTO \"305\" (Имя) VALUES ('x')"_s}
                            << notReading;
    QTest::newRow("drop") << QStringList{u"DROP TABLE \"305\""_s} << notReading;
    QTest::newRow("create") << QStringList{u"CREATE TABLE z (a)"_s} << notReading;
    // ATTACH would create a file under a relative name; refusedStatements() looks for it in the
    // working directory.
    QTest::newRow("attach makes a file")
        << QStringList{u"ATTACH 'made.db' AS made"_s} << notReading;
    QTest::newRow("pragma changes the file")
        << QStringList{u"PRAGMA journal_mode = WAL"_s}
        << u"Команду PRAGMA journal_mode в запросе выполнить нельзя"_s;
    // Named as tables, the pragmas that tell more than the tables' description (the file's full
    // path, how the engine was built) are refused just the same.
    QTest::newRow("table-valued pragma that is not a description")
        << QStringList{u"SELECT *"_s, u"FROM pragma_database_list"_s}
        << u"Команду PRAGMA database_list в запросе выполнить нельзя"_s;
    QTest::newRow("table-valued pragma, schema named")
        << QStringList{u"SELECT count(*)"_s, u"FROM main.pragma_compile_options"_s}
        << u"Команду PRAGMA compile_options в запросе выполнить нельзя"_s;
    QTest::newRow("function outside the allow-list")
        << QStringList{u"SELECT sqlite_version()"_s, u"FROM \"305\""_s}
        << u"Функцию «sqlite_version» в запросе вызывать нельзя: разрешены только функции, "
           u"которые вычисляют значение из данных файла и ничего не меняют. Запрос не выполнен, "
           u"файл базы данных не изменился."_s;
    // Leaves the open database as it is but would write a second file, so it counts as a change.
    QTest::newRow("vacuum into") << QStringList{u"VACUUM INTO 'copy.db'"_s} << notReading;
    // Changes no data by itself, but would leave the connection inside a transaction.
    QTest::newRow("begin") << QStringList{u"BEGIN"_s} << notReading;
    // Begins with WITH, just as a reading query may, so the first word cannot decide whether a
    // statement reads.
    QTest::newRow("write in a common table expression")
        << QStringList{u"WITH x AS (SELECT 1) DELETE FROM \"305\""_s} << notReading;
    // Returns records as a SELECT does, yet writes; giving back a result does not make a statement
    // a reading one.
    QTest::newRow("returning") << QStringList{u"UPDATE \"305\" SET Имя = 'x' RETURNING Имя"_s}
                               << notReading;
}

void TestQueryDataset::refusedStatements()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, messagePart);

    // Taken before the dataset is created, so that opening the connection is covered as well as
    // running the statement.
    const QByteArray before = fileHash();
    const auto dataset = query(lines);
    const Status opened = dataset->open();
    QVERIFY(!opened.ok());
    QVERIFY2(opened.errorMessage().contains(messagePart), qPrintable(opened.errorMessage()));
    QVERIFY(!dataset->isActive());
    // Closed before the file is examined, so that anything written while closing would show in the
    // hash too.
    dataset->close();

    QCOMPARE(fileHash(), before);
    // The database must be the only file there: no journal, write-ahead log or copy may remain
    // beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{u"305.mdb"_s});
    // The relative names in ATTACH and VACUUM INTO belong to the working directory, which is not
    // m_dir, so it is checked on its own.
    QDir current;
    QVERIFY(!current.exists(u"made.db"_s));
    QVERIFY(!current.exists(u"copy.db"_s));
}

void TestQueryDataset::acceptedTails_data()
{
    QTest::addColumn<QString>("lastLine");

    QTest::newRow("semicolon") << u"WHERE Год>1995;"_s;
    // Semicolons with only blanks between and after them start no second statement.
    QTest::newRow("semicolons and blanks") << u"WHERE Год>1995 ; ;  "_s;
    // The semicolon belongs to the text, so it must not be taken for the statement's end. No
    // student has that name, so the condition removes no record and the count stays 2.
    QTest::newRow("semicolon in a literal") << u"WHERE Год>1995 AND Имя <> ';DROP'"_s;
}

void TestQueryDataset::acceptedTails()
{
    QFETCH(QString, lastLine);

    const auto dataset = query({u"SELECT Имя"_s, u"FROM \"305\""_s, lastLine});
    const Status opened = dataset->open();
    QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
    QCOMPARE(dataset->recordCount(), 2);
}

void TestQueryDataset::functionAllowList_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("Access function, any case") << u"UCase"_s << true;
    QTest::newRow("engine's LIKE") << u"LIKE"_s << true;
    QTest::newRow("arrow operator") << u"->>"_s << true;
    QTest::newRow("date") << u"strftime"_s << true;
    // Names outside the allow-list, including one that no library defines: what is not listed is
    // denied.
    for (const char *denied :
         {"fts3_tokenizer", "load_extension", "readfile", "writefile", "edit", "fts5_source_id",
          "sqlite_compileoption_get", "sqlite_offset", "changes", "total_changes",
          "last_insert_rowid", "zipfile", "sqlite_dbpage", "unknown_function"})
        QTest::newRow(denied) << QString::fromUtf8(denied) << false;
}

void TestQueryDataset::functionAllowList()
{
    QFETCH(QString, function);
    QFETCH(bool, allowed);
    // The rows mix upper and lower case, so the lookup must not depend on how a name is typed.
    QCOMPARE(isAllowedInQueries(function), allowed);
    // Whatever the Access dialect registers is allowed with it, also what is added to it later.
    for (const AccessDialect::FunctionEntry &entry : AccessDialect::functionEntries())
        QVERIFY2(isAllowedInQueries(QString::fromUtf8(entry.name).toUpper()), entry.name);
}

void TestQueryDataset::allowedFunctionsAndPragmas_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("first"); // the first value of the first record

    // Mid counts from 1, so Mid(Имя, 1, 3) takes the first three letters and UCase turns them into
    // ВЕЛ.
    QTest::newRow("Access functions")
        << QStringList{u"SELECT UCase(Mid(Имя, 1, 3)), Len(Имя), Nz(Null, 0)"_s, u"FROM 305"_s,
                       u"WHERE Код = 1"_s}
        << u"ВЕЛ"_s;
    // Mod binds tighter than &: 7 Mod 3 is 1, and joining it with "!" gives "1!".
    QTest::newRow("Access operators the translation turns into functions")
        << QStringList{u"SELECT 7 Mod 3 & \"!\""_s, u"FROM 305"_s, u"WHERE Код = 1"_s} << u"1!"_s;
    // The first letter, then the 2 from abs(-2), then the x that coalesce picks after the NULL:
    // В2x.
    QTest::newRow("engine functions that compute")
        << QStringList{u"SELECT upper(substr(Имя, 1, 1)) || abs(-2) || coalesce(NULL, 'x')"_s,
                       u"FROM \"305\""_s, u"WHERE Код = 1"_s}
        << u"В2x"_s;
    QTest::newRow("aggregates") << QStringList{u"SELECT count(*), max(Год)"_s, u"FROM \"305\""_s}
                                << u"5"_s;
    QTest::newRow("like") << QStringList{u"SELECT Имя"_s, u"FROM \"305\""_s,
                                         u"WHERE Имя LIKE 'Вел%'"_s}
                          << u"Велина"_s;
    QTest::newRow("table description")
        << QStringList{u"SELECT name"_s, u"FROM pragma_table_info('305')"_s} << u"Код"_s;
    // The table has no index, so the description itself would be empty. Counting its rows still
    // gives one record, which the test needs in order to read a first value.
    QTest::newRow("index list") << QStringList{u"SELECT count(*)"_s,
                                               u"FROM pragma_index_list('305')"_s}
                                << u"0"_s;
}

void TestQueryDataset::allowedFunctionsAndPragmas()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, first);
    const auto dataset = query(lines);
    const Status opened = dataset->open();
    QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
    // Guards the read below, which takes record 0 for granted.
    QVERIFY(dataset->recordCount() > 0);
    QCOMPARE(dataset->value(0, 0).toString(), first);
}

void TestQueryDataset::monitorStopsAnEndlessQuery_data()
{
    QTest::addColumn<QString>("select");
    // How many times the monitor is asked before it says stop.
    QTest::addColumn<int>("calls");
    // One step that never returns: only the engine's own calls can stop it.
    QTest::newRow("count of an endless recursion") << u"count(*)"_s << 200;
    // Records without end: stopped between them as well.
    QTest::newRow("endless records") << u"x"_s << 5000;
}

void TestQueryDataset::monitorStopsAnEndlessQuery()
{
    QFETCH(QString, select);
    QFETCH(int, calls);

    const QByteArray before = fileHash();
    const auto dataset = query({u"SELECT "_s + select, u"FROM "_s + endless});
    // Lives on the stack of the test, while the dataset is given only its address. It has to exist
    // during every open() that follows.
    StoppingMonitor monitor(calls);
    dataset->setReadMonitor(&monitor);
    const Status opened = dataset->open();
    QVERIFY(!opened.ok());
    QVERIFY2(opened.errorMessage().startsWith(u"Запрос прерван по вашей команде"_s),
             qPrintable(opened.errorMessage()));
    // Exactly the set number: once the monitor has said stop, it is not asked again while the
    // query is being abandoned.
    QCOMPARE(monitor.calls, calls);
    QCOMPARE(monitor.started, 1);
    // readFinished() comes once for each readStarted(), also when the read was stopped, so a
    // window opened for the read can rely on being closed.
    QCOMPARE(monitor.finished, 1);
    QVERIFY(!dataset->isActive());
    QCOMPARE(fileHash(), before);

    // The same query object runs the next query as usual.
    monitor.callsBeforeStop = std::numeric_limits<int>::max();
    dataset->clearSql();
    dataset->addSqlLine(u"SELECT Имя"_s);
    dataset->addSqlLine(u"FROM \"305\""_s);
    QVERIFY(dataset->open().ok());
    QCOMPARE(dataset->recordCount(), 5);
    // The monitor is still attached after clearSql(), and the counts add up over both queries.
    QCOMPARE(monitor.started, 2);
    QCOMPARE(monitor.finished, 2);
    QVERIFY(monitor.lastRecords >= 0);
}

void TestQueryDataset::memoryLimitStopsAHugeResult()
{
    const QByteArray before = fileHash();
    const auto dataset = query({u"SELECT x, 'строка подлиннее' AS t"_s, u"FROM "_s + endless});
    // 16 shifted left by 20 is 16777216 bytes, the 16 МБ of the message. Set low so that the
    // endless result reaches it quickly.
    dataset->setMemoryLimit(qint64(16) << 20);
    const Status opened = dataset->open();
    QVERIFY(!opened.ok());
    QVERIFY2(opened.errorMessage().startsWith(
                 u"Запрос остановлен: его результат занял бы больше 16 МБ памяти"_s),
             qPrintable(opened.errorMessage()));
    QVERIFY(!dataset->isActive());
    QCOMPARE(fileHash(), before);

    // Under the limit a result comes whole.
    dataset->clearSql();
    // The same dataset is used again with the same limit: a refused result must not count against
    // the next one.
    dataset->addSqlLine(u"SELECT x"_s);
    // The condition tests x before 1 is added, so the last value produced is 10000 and there are
    // exactly 10000 records.
    dataset->addSqlLine(u"FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c "
                        u"WHERE x < 10000) SELECT x FROM c)"_s);
    const Status small = dataset->open();
    QVERIFY2(small.ok(), qPrintable(small.ok() ? QString() : small.errorMessage()));
    QCOMPARE(dataset->recordCount(), 10000);
    // The default is what the machine allows, at most 1 GB.
    QVERIFY(QueryDataset(u"q"_s).memoryLimit() <= qint64(1) << 30);
    // The default has to lie above the 16 MB used in these tests, or setting that limit would not
    // be lowering anything.
    QVERIFY(QueryDataset(u"q"_s).memoryLimit() > qint64(16) << 20);
}

void TestQueryDataset::memoryLimitStopsAHugeValue_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("stops");
    // One value that one call of the engine builds whole: the limit must hold while it is made,
    // not only once it has reached the records.
    QTest::newRow("randomblob") << u"randomblob(40000000)"_s << true;
    QTest::newRow("zeroblob") << u"zeroblob(40000000)"_s << true;
    // hex() writes two characters for each byte, so 20000000 bytes would become 40000000
    // characters on top of the blob they come from.
    QTest::newRow("hex") << u"hex(randomblob(20000000))"_s << true;
    // 5000000 bytes become 10000000 zeros, still below the limit. Only replace(), writing four
    // characters for each one, goes past it with 40000000.
    QTest::newRow("replace") << u"replace(hex(zeroblob(5000000)), '0', '0000')"_s << true;
    // The engine's printf cuts its text at the longest value allowed instead.
    QTest::newRow("printf") << u"printf('%.*c', 40000000, 'x')"_s << false;
}

void TestQueryDataset::memoryLimitStopsAHugeValue()
{
    QFETCH(QString, select);
    QFETCH(bool, stops);
    const qint64 limit = qint64(16) << 20;
    const QByteArray before = fileHash();
    const auto dataset = query({u"SELECT "_s + select, u"FROM \"305\" WHERE Код = 1"_s});
    dataset->setMemoryLimit(limit);
    // Sets the engine's recorded peak back to what is in use now. This must come before open(), or
    // an earlier test's peak would be measured. Both counters cover the whole process.
    sqlite3_memory_highwater(1);
    const qint64 used = sqlite3_memory_used();
    const Status opened = dataset->open();
    // The 0 reads the peak without resetting it. Less the amount in use before, it is what the
    // engine took at most while the query was open.
    const qint64 peak = sqlite3_memory_highwater(0) - used;
    // Checked for every row, also for the one that succeeds: the engine must stay under the limit
    // while it builds the value, not merely fail afterwards.
    QVERIFY2(peak < limit, qPrintable(u"the engine held %1 bytes"_s.arg(peak)));
    if (stops) {
        QVERIFY(!opened.ok());
        QVERIFY2(opened.errorMessage().startsWith(
                     u"Запрос остановлен: его результат занял бы больше 16 МБ памяти"_s),
                 qPrintable(opened.errorMessage()));
        QVERIFY(!dataset->isActive());
    } else {
        QVERIFY(opened.ok());
        // The text was cut well short of the 40000000 characters asked for: at most a quarter of
        // 16777216, so under 4194304 characters.
        QVERIFY(dataset->value(0, 0).toString().size() < limit / 4);
    }
    QCOMPARE(fileHash(), before);

    // A long value well inside the limit still comes whole.
    dataset->clearSql();
    // Runs on the same dataset with the limit still set. 100000 bytes are far below it, so neither
    // the limit nor the refusal before may get in the way.
    dataset->addSqlLine(u"SELECT zeroblob(100000) AS b"_s);
    dataset->addSqlLine(u"FROM \"305\" WHERE Код = 1"_s);
    QVERIFY(dataset->open().ok());
    QCOMPARE(dataset->value(0, 0).toByteArray().size(), 100000);
}

void TestQueryDataset::editability_data()
{
    QTest::addColumn<QString>("sql");
    // Otherwise a part of the reason shown to the user. A "|" separates alternatives, and "~"
    // means that the result is read-only but the wording is not checked.
    QTest::addColumn<QString>("obstacle"); // empty: editable

    QTest::newRow("columns of one table") << u"SELECT Имя, Год, Пол FROM \"305\""_s << QString();
    QTest::newRow("star") << u"SELECT * FROM \"305\""_s << QString();
    QTest::newRow("where and order") << u"SELECT Имя FROM \"305\" WHERE Год>1995 ORDER BY Имя "
                                        u"LIMIT 5"_s
                                     << QString();
    QTest::newRow("table alias") << u"SELECT s.Имя FROM \"305\" AS s"_s << QString();
    QTest::newRow("column alias") << u"SELECT Имя AS Name FROM \"305\""_s << QString();
    QTest::newRow("ALL") << u"SELECT ALL Имя FROM \"305\""_s << QString();
    QTest::newRow("lower case") << u"select Имя from \"305\""_s << QString();
    QTest::newRow("list of girls") << u"SELECT Фамилия, Пол FROM \"Список девочек\""_s << QString();
    QTest::newRow("function in WHERE")
        << u"SELECT Имя FROM \"305\" WHERE lower(Пол) = 'ж'"_s << QString();

    // The words stand inside a text, so a search for JOIN or GROUP BY in the raw statement would
    // wrongly make this result read-only.
    QTest::newRow("keywords inside a literal")
        << u"SELECT Имя FROM \"305\" WHERE Имя <> 'x JOIN y, GROUP BY (SELECT'"_s << QString();
    // Here DISTINCT is only the name given to a field. Brackets mark it as a name, so it must not
    // count as the keyword.
    QTest::newRow("keyword as a quoted name")
        << u"SELECT [Имя] AS [DISTINCT] FROM [305]"_s << QString();
    QTest::newRow("bracketed names") << u"SELECT [Имя] FROM [305]"_s << QString();
    QTest::newRow("comma inside IN")
        << u"SELECT Имя FROM \"305\" WHERE Год IN (1995, 1996)"_s << QString();
    // The brackets already separate the names from the keywords, so the query is valid without
    // blanks.
    QTest::newRow("no blank after SELECT") << u"SELECT[Имя]FROM[305]"_s << QString();
    // A computed value has no column of its own to which an edit could be written.
    QTest::newRow("expression") << u"SELECT Имя || '!' FROM \"305\""_s << u"вычисляется"_s;
    QTest::newRow("constant") << u"SELECT Имя, 1 FROM \"305\""_s << u"вычисляется"_s;
    QTest::newRow("aggregate") << u"SELECT count(*) FROM \"305\""_s << u"итоговая функция"_s;
    // A real column beside the aggregate does not help: the record still sums up many rows.
    QTest::newRow("aggregate beside a column")
        << u"SELECT Имя, max(Год) FROM \"305\""_s << u"итоговая функция"_s;
    // The translation groups by every column for DISTINCT; the reason names what was typed.
    QTest::newRow("distinct") << u"SELECT DISTINCT Пол FROM \"305\""_s
                              << u"в запросе есть DISTINCT"_s;
    QTest::newRow("group by") << u"SELECT Пол FROM \"305\" GROUP BY Пол"_s << u"GROUP BY"_s;
    QTest::newRow("join") << u"SELECT a.Имя FROM \"305\" a JOIN \"Список девочек\" b ON "
                             u"a.Фамилия = b.Фамилия"_s
                          << u"JOIN"_s;
    // No JOIN keyword and only one table name, yet each record is made of two rows of that table.
    QTest::newRow("comma join of a table with itself")
        << u"SELECT a.Имя FROM \"305\" a, \"305\" b"_s << u"соединяет"_s;
    QTest::newRow("union") << u"SELECT Имя FROM \"305\" UNION SELECT Имя FROM \"305\""_s
                           << u"объединяет"_s;
    QTest::newRow("subselect in FROM")
        << u"SELECT Имя FROM (SELECT Имя FROM \"305\")"_s << u"вложенный запрос"_s;
    QTest::newRow("subselect in WHERE")
        << u"SELECT Имя FROM \"305\" WHERE Год IN (SELECT Год FROM \"305\")"_s
        << u"вложенный запрос"_s;
    // Two fields would lead to one column, and an edit could give them different values.
    QTest::newRow("same column twice") << u"SELECT Имя, Имя FROM \"305\""_s << u"дважды"_s;
    QTest::newRow("window function")
        << u"SELECT Имя, row_number() OVER () FROM \"305\""_s << u"функция"_s;
    QTest::newRow("no table") << u"SELECT 1"_s << u"вычисляется"_s;
    // Expects only that the engine's own table of definitions is never editable.
    QTest::newRow("schema table") << u"SELECT name FROM sqlite_schema"_s << u"~"_s;
}

void TestQueryDataset::editability()
{
    QFETCH(QString, sql);
    QFETCH(QString, obstacle);

    const auto dataset = query({sql});
    const Status opened = dataset->open();
    QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
    if (obstacle.isEmpty()) {
        QVERIFY2(dataset->canModify(), qPrintable(dataset->readOnlyReason()));
        // Nothing more to check for an editable result; the rest is about the refusal.
        return;
    }
    QVERIFY(!dataset->canModify());
    const QString reason = dataset->readOnlyReason();
    QVERIFY2(reason.startsWith(u"ADOQuery1: Этот результат можно только просматривать: "_s),
             qPrintable(reason));
    if (obstacle != u"~"_s) {
        // Alternatives: the Access dialect may give the engine another form of the same query.
        const QStringList alternatives = obstacle.split(u'|');
        const bool named
            = std::any_of(alternatives.begin(), alternatives.end(),
                          [&reason](const QString &part) { return reason.contains(part); });
        QVERIFY2(named, qPrintable(reason));
    }
    // Writes the record back unchanged. Even that must be refused, and with the very text of
    // readOnlyReason(), so that the user reads one explanation everywhere.
    if (dataset->recordCount() > 0) {
        const Status written = dataset->updateRecord(0, dataset->record(0));
        QVERIFY(!written.ok());
        QCOMPARE(written.errorMessage(), reason);
    }
}

// Record 0 of the result is the row with Код 5. The row with Код 3 has the same name and year, so
// a write that searched by the old values, or by the position in the table, would hit the wrong
// student.
void TestQueryDataset::editedResultReachesTheRightRow()
{
    // Two students named Ладия; the query shows only the second of them.
    const auto dataset = query({u"SELECT Имя, Год"_s, u"FROM \"305\""_s,
                                u"WHERE Год>1995 AND "
                                u"Фамилия <> 'Гловина'"_s});
    QVERIFY(dataset->open().ok());
    QVERIFY(dataset->canModify());
    QCOMPARE(dataset->recordCount(), 1);
    const Status written = dataset->updateRecord(0, {u"Лада"_s, qlonglong(1996)});
    QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.errorMessage()));

    // Reads through a second connection, so it sees what is in the file and not what the dataset
    // keeps in memory.
    OtherProgram other(file());
    QCOMPARE(other.rows(u"SELECT Код, Имя FROM \"305\" WHERE Имя IN ('Ладия', 'Лада') ORDER BY "
                        u"Код"_s),
             (QList<QStringList>{{u"3"_s, u"Ладия"_s}, {u"5"_s, u"Лада"_s}}));
}

void TestQueryDataset::numbersTypedIntoNumericFields()
{
    const auto dataset = query({u"SELECT Фамилия, Год FROM \"305\" ORDER BY Код"_s});
    QVERIFY(dataset->open().ok());
    // The year is given as text, as a grid cell hands it over, and must come back as the number
    // 1993.
    QVERIFY(dataset->updateRecord(0, {u"Колымова"_s, u"1993"_s}).ok());
    QCOMPARE(dataset->value(0, 1), QVariant(qlonglong(1993)));

    // Год is a whole-number field: a fraction is refused, naming the field.
    const Status fraction = dataset->updateRecord(2, {u"Гловина"_s, u"1996,5"_s});
    QVERIFY(!fraction.ok());
    QVERIFY2(fraction.errorMessage().contains(u"в поле «Год» можно записать только целое число"_s),
             qPrintable(fraction.errorMessage()));
    // After a refusal the dataset still shows the old value, so the grid and the file agree.
    QCOMPARE(dataset->value(2, 1), QVariant(qlonglong(1996)));
    // Blanks around a number are ignored. The year is changed to 1997 and back, so both writes
    // really alter the value.
    QVERIFY(dataset->updateRecord(2, {u"Гловина"_s, u" 1997 "_s}).ok());
    QCOMPARE(dataset->value(2, 1), QVariant(qlonglong(1997)));
    QVERIFY(dataset->updateRecord(2, {u"Гловина"_s, u" 1996 "_s}).ok());
    QCOMPARE(dataset->value(2, 1), QVariant(qlonglong(1996)));

    const Status refused = dataset->updateRecord(1, {u"Пасторен"_s, u"девяносто"_s});
    QVERIFY(!refused.ok());
    QVERIFY2(refused.errorMessage().contains(u"только целое число"_s),
             qPrintable(refused.errorMessage()));

    // The first row took 1993; the second kept 1995 because "девяносто" was refused. typeof()
    // shows that the year was stored as a number, not as the text that was typed.
    OtherProgram other(file());
    QCOMPARE(other.rows(u"SELECT typeof(Год), Год FROM \"305\" WHERE Код IN (1, 2) ORDER BY Код"_s),
             (QList<QStringList>{{u"integer"_s, u"1993"_s}, {u"integer"_s, u"1995"_s}}));
}

void TestQueryDataset::fractionalFieldsTakeOnlyFiniteNumbers_data()
{
    QTest::addColumn<int>("field"); // 1: REAL, 2: NUMERIC
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // typeof and value in the file; empty: refused
    QTest::newRow("decimal comma") << 1 << u"4,5"_s << u"real 4.5"_s;
    // A NUMERIC column stores a whole number as an integer, while the fraction in the next row
    // stays real.
    QTest::newRow("whole number in a numeric field") << 2 << u"5"_s << u"integer 5"_s;
    QTest::newRow("fraction in a numeric field") << 2 << u"0,25"_s << u"real 0.25"_s;
    // The engine keeps no NaN (it would store NULL, an empty field the user never typed), and
    // an endless number is no mark or sum.
    QTest::newRow("nan") << 1 << u"nan"_s << QString();
    QTest::newRow("inf") << 1 << u"inf"_s << QString();
    QTest::newRow("-inf in a numeric field") << 2 << u"-inf"_s << QString();
    // Beyond the largest double, about 1.8e308, so it would turn into infinity.
    QTest::newRow("too large") << 1 << u"1e999"_s << QString();
}

void TestQueryDataset::fractionalFieldsTakeOnlyFiniteNumbers()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    {
        // The inner braces close this connection before the dataset opens the file.
        OtherProgram other(file());
        QVERIFY(other.exec(u"CREATE TABLE Оценки (Код INTEGER PRIMARY KEY AUTOINCREMENT, "
                           u"Фамилия TEXT(255), Балл REAL, Стипендия NUMERIC);"
                           u"INSERT INTO Оценки (Фамилия, Балл, Стипендия) VALUES "
                           u"('Колымова', 4.0, 1000);"_s));
    }
    const auto dataset = query({u"SELECT Фамилия, Балл, Стипендия"_s, u"FROM Оценки"_s});
    QVERIFY(dataset->open().ok());
    QVERIFY(dataset->canModify());
    // Changes a single field, given as its index, the typed text and the value read before. The
    // other fields are left out of the write.
    const Status written = dataset->updateRecord(
        0, QList<Dataset::FieldChange>{{field, typed, dataset->value(0, field)}});
    const OtherProgram other(file());
    const QString column = field == 1 ? u"Балл"_s : u"Стипендия"_s;
    const QList<QStringList> now = other.rows(u"SELECT typeof(%1), %1 FROM Оценки"_s.arg(column));
    if (stored.isEmpty()) {
        QVERIFY(!written.ok());
        QVERIFY2(written.errorMessage().contains(
                     u"в поле «%1» можно записать только число"_s.arg(column)),
                 qPrintable(written.errorMessage()));
        // A refused entry leaves the first values in place, each in its own kind: 4.0 as a real,
        // 1000 as an integer.
        QCOMPARE(now,
                 (QList<QStringList>{field == 1 ? QStringList{u"real"_s, u"4.0"_s}
                                                : QStringList{u"integer"_s, u"1000"_s}}));
    } else {
        QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.errorMessage()));
        // Splitting "real 4.5" at the blank gives the two columns of the expected row, the type
        // and the value.
        QCOMPARE(now, (QList<QStringList>{stored.split(u' ')}));
    }
}

void TestQueryDataset::editedPrimaryKeyKeepsTheRecordsIdentity()
{
    // "Код" is the table's rowid: changing it moves the row, and later edits must follow it.
    const auto dataset = query({u"SELECT Код, Имя FROM \"305\" WHERE Год = 1996 ORDER BY Код"_s});
    QVERIFY(dataset->open().ok());
    QCOMPARE(dataset->recordCount(), 2);
    // Moves the row from 3 to 30. The new key arrives as text and has to become a number both in
    // the file and in the record.
    QVERIFY(dataset->updateRecord(0, {u"30"_s, u"Ладия"_s}).ok());
    QCOMPARE(dataset->value(0, 0), QVariant(qlonglong(30)));
    // Must look for the row under 30. With the identity read at open(), 3, it would no longer find
    // any row.
    QVERIFY(dataset->updateRecord(0, {qlonglong(30), u"Лада"_s}).ok());
    // Record 1 is the row with Код 5, whose identity the change to its neighbour must leave alone.
    QVERIFY(dataset->deleteRecord(1).ok());

    OtherProgram other(file());
    QCOMPARE(other.rows(u"SELECT Код, Имя FROM \"305\" WHERE Год = 1996"_s),
             (QList<QStringList>{{u"30"_s, u"Лада"_s}}));
    // Of five rows one was deleted; changing a key must neither add nor lose a row.
    QCOMPARE(other.value(u"SELECT count(*) FROM \"305\""_s), u"4"_s);
}

void TestQueryDataset::columnNamedRowid()
{
    // A column of that name hides the rowid; the identity is taken under another of its names.
    OtherProgram other(file());
    // Both rows hold the same text in the column called rowid. Taken for the identity, it would
    // match both of them or none.
    QVERIFY(other.exec(u"CREATE TABLE r (rowid TEXT, a TEXT); INSERT INTO r VALUES ('same', 'x'), "
                       u"('same', 'y');"_s));
    const auto dataset = query({u"SELECT rowid, a FROM r WHERE a = 'y'"_s});
    QVERIFY(dataset->open().ok());
    QVERIFY2(dataset->canModify(), qPrintable(dataset->readOnlyReason()));
    QVERIFY(dataset->updateRecord(0, {u"same"_s, u"z"_s}).ok());
    // SQLite also knows the hidden number as _rowid_, and no column here covers that name. Only
    // row 2 has changed.
    QCOMPARE(other.rows(u"SELECT _rowid_, rowid, a FROM r ORDER BY _rowid_"_s),
             (QList<QStringList>{{u"1"_s, u"same"_s, u"x"_s}, {u"2"_s, u"same"_s, u"z"_s}}));
}

void TestQueryDataset::insertAndDeleteThroughQuery()
{
    // The condition uses Пол, but the query does not show it, so a record inserted through this
    // result cannot set it.
    const auto dataset = query({u"SELECT Фамилия, Имя"_s, u"FROM \"305\""_s, u"WHERE Пол = 'м'"_s});
    QVERIFY(dataset->open().ok());
    QCOMPARE(dataset->recordCount(), 1);
    // Index 1 puts the new record after the only existing one, so index 0 below still means the
    // old record.
    QVERIFY(dataset->insertRecord(1, {u"Егоров"_s, u"Никита"_s}).ok());
    QVERIFY(dataset->deleteRecord(0).ok());

    OtherProgram other(file());
    // Варенов was the one record shown and is gone. Егоров has no Пол, since the query did not
    // carry that field; although he no longer fits the condition, the insert itself succeeded.
    QCOMPARE(other.rows(u"SELECT Фамилия, Имя, Пол FROM \"305\" WHERE Код > 4 OR Фамилия = "
                        u"'Варенов' ORDER BY Код"_s),
             (QList<QStringList>{{u"Иванова"_s, u"Ладия"_s, u"ж"_s},
                                 {u"Егоров"_s, u"Никита"_s, u"NULL"_s}}));
}

void TestQueryDataset::resultHoldsNoLock()
{
    const auto dataset = query({u"SELECT Имя"_s, u"FROM \"305\""_s});
    QVERIFY(dataset->open().ok());
    OtherProgram other(file());
    // With no waiting time, a lock left by the dataset makes the next statement fail at once
    // instead of being waited out.
    sqlite3_busy_timeout(other.handle(), 0);
    // BEGIN EXCLUSIVE succeeds only when no other connection holds even a read lock, so it proves
    // that open() has released the file.
    QVERIFY2(other.exec(u"BEGIN EXCLUSIVE; DELETE FROM \"305\" WHERE Код = 5; COMMIT;"_s),
             qPrintable(other.message()));
    // The records were copied into memory at open(): the result keeps all five, although the file
    // now has four.
    QCOMPARE(dataset->recordCount(), 5);
}

void TestQueryDataset::readOnlyResultRefusesEdits()
{
    const QByteArray before = fileHash();
    // DISTINCT merges rows, so a record here stands for several students and there is no single
    // row to change.
    const auto dataset = query({u"SELECT DISTINCT Пол"_s, u"FROM \"305\""_s});
    QVERIFY(dataset->open().ok());
    QVERIFY(!dataset->insertRecord(0, {u"x"_s}).ok());
    QVERIFY(!dataset->deleteRecord(0).ok());
    QVERIFY(!dataset->updateRecord(0, {u"x"_s}).ok());
    // The edits must be refused before anything is written, and the file stays the same to the
    // byte.
    QCOMPARE(fileHash(), before);
}

// Needs no display. The include below brings in the meta-object code that Q_OBJECT requires for a
// class defined in a source file.
QTEST_GUILESS_MAIN(TestQueryDataset)
#include "tst_querydataset.moc"

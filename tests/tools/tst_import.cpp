// SPDX-License-Identifier: GPL-3.0-or-later
// group305-import run as the group runs it: on the Access fixture, again over its own result,
// and on files that are damaged or not Access at all.

#include "data/dataset.h"
#include "data/groupdatabase.h"
#include "support/readonlyfile.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the import command as a separate process and checks its exit code, its output and the files
// it leaves. initTestCase converts the fixture once; the tests of its tables, types and values
// read that result through the shared connection m_db, and the test of the messages reads the
// output kept in m_run. Tests that need another source or destination build it in a temporary
// folder of their own and run the command again. value() returns a stored value together with its
// storage class, and entries() shows whether a run left anything behind.
struct Closer
{
    // sqlite3_close refuses while a statement is unfinalized; value() finalizes its statement
    // before it returns, so none is open by then.
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

// What one run of the command gave. The code stays -1 and both texts stay empty when the command
// did not end by itself.
struct Run
{
    // The tests expect 0 for a full conversion, 1 for wrong arguments, 2 for a source that cannot
    // be read, 3 for a refused destination, 4 for a folder that is missing or not writable, and 5
    // when something was left out. -1 is none of these, so a crash or a timeout cannot pass for an
    // expected refusal.
    int exitCode = -1;
    QString out;
    QString err;
};

Run import(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(G305_IMPORT_COMMAND), arguments);
    Run run;
    // The wait fails when the command cannot start or runs past 60 seconds; a crash within that
    // time is caught by the exit status.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString fixture()
{
    return qEnvironmentVariable("G305_FIXTURES") + u"/group-jet4.mdb"_s;
}

// One value as SQLite gives it back: its storage class and text, so NULL, '' and 0 differ.
QString value(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, nullptr)
        != SQLITE_OK) {
        // The error is returned as text, so a wrong query fails the comparison with SQLite's own
        // message in view.
        return u"error: "_s + QString::fromUtf8(sqlite3_errmsg(db));
    }
    QString result = u"no row"_s;
    // Only the first column of the first row is read; tests that need more join it in SQL with
    // group_concat or ||.
    if (sqlite3_step(statement) == SQLITE_ROW) {
        // Indexed by SQLite's type codes, which run from 1 for integer to 5 for null; the empty
        // entry fills place 0.
        static const char *const classes[] = {"", "integer", "real", "text", "blob", "null"};
        // A NULL has no text, so it gives "null:", while an empty text gives "text:" and a zero
        // "integer:0".
        result = QString::fromUtf8(classes[sqlite3_column_type(statement, 0)]) + u':'
            + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    return result;
}

// The fixture with a table altered after rows were written, and a table of Currency amounts.
QString alteredFixture()
{
    return qEnvironmentVariable("G305_FIXTURES") + u"/group-jet4-altered.mdb"_s;
}

QStringList entries(const QString &directory)
{
    // System adds pipes, devices and dangling links, and Hidden adds names that start with a dot,
    // so a forgotten temporary file shows up. Folders are not listed.
    return QDir(directory).entryList(QDir::Files | QDir::System | QDir::Hidden
                                     | QDir::NoDotAndDotDot);
}

} // namespace

// initTestCase fills the members and the other tests only read them, so the tests do not depend on
// one another. A test that has to change the database works on a copy.
class TestImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyTableWithItsRows_data();
    void everyTableWithItsRows();
    void columnTypes_data();
    void columnTypes();
    void yesNoDefaultsToNo();
    void values_data();
    void values();
    void primaryKeyKeepsNumbering();
    void reportsProgressAndCounts();
    void theProgramOpensTheLists();
    void refusesToOverwrite();
    void forceReplaces();
    void refusesToReplaceItsOwnSource();
    void badInputLeavesNoFile_data();
    void badInputLeavesNoFile();
    void faultWhileReadingLeavesNoFile();
    void badArguments();
    void refusedDestinations_data();
    void refusedDestinations();
    void nameAtTheFileSystemsLimit();
    void damagedCatalogIsTheSourcesFault();
    void readOnlyFolderSaysSo();
    void alteredTableKeepsEachRowsLayout_data();
    void alteredTableKeepsEachRowsLayout();
    void currencyBeyondExactDigitsKeepsItsCount();
    void libraryNotesGoWithTheProgress();
    void fieldsLeftOutAreNamed_data();
    void fieldsLeftOutAreNamed();
    void emptyDatabaseIsConverted();
    void keyOverAFieldLeftOutIsNamed();

private:
    // Declared before m_db and therefore destroyed after it: the connection is closed before the
    // folder is removed.
    QTemporaryDir m_dir;
    QString m_file;
    Run m_run;
    Connection m_db;
};

void TestImport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(u"305.mdb"_s);
    m_run = import({fixture(), m_file});
    QVERIFY2(m_run.exitCode == 0, qPrintable(m_run.err));
    // The result must be alone in its folder, with no temporary file or journal beside it.
    QCOMPARE(entries(m_dir.path()), QStringList{u"305.mdb"_s});
    sqlite3 *db = nullptr;
    // Opened read-only, so that no test can change the shared result through this connection.
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(m_file).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    m_db.reset(db);
    // Asked once for the whole file, before the tests rely on single values from it.
    QCOMPARE(value(db, u"PRAGMA integrity_check"_s), u"text:ok"_s);
}

// The row counts add up to 42, the total that reportsProgressAndCounts expects in the closing
// message.
void TestImport::everyTableWithItsRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    QTest::newRow("girls") << u"Список девочек"_s << 8;
    QTest::newRow("boys") << u"Список мальчиков"_s << 6;
    QTest::newRow("state-funded") << u"Бюджетная форма"_s << 10;
    QTest::newRow("fee-paying") << u"Платная форма"_s << 4;
    QTest::newRow("305") << u"305"_s << 14;
}

void TestImport::everyTableWithItsRows()
{
    QFETCH(QString, table);
    QFETCH(int, rows);
    QCOMPARE(value(m_db.get(), u"SELECT count(*) FROM \"%1\""_s.arg(table)),
             u"integer:%1"_s.arg(rows));
    // SQLite's own tables, such as sqlite_sequence, are left out of the count. Five remain, so a
    // table brought over beyond those listed would fail here.
    QCOMPARE(value(m_db.get(),
                   u"SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                   "AND name NOT LIKE 'sqlite%'"_s),
             u"integer:5"_s);
}

// AutoNumber and Long both become INTEGER; what sets them apart is checked in
// primaryKeyKeepsNumbering. A Memo is TEXT without a length, a text field keeps its length in
// brackets.
void TestImport::columnTypes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("declared");
    QTest::newRow("text with its length") << u"Список девочек"_s << u"Фамилия"_s << u"TEXT(255)"_s;
    QTest::newRow("form") << u"Платная форма"_s << u"Форма"_s << u"TEXT(255)"_s;
    QTest::newRow("AutoNumber") << u"305"_s << u"Код"_s << u"INTEGER"_s;
    QTest::newRow("Long") << u"305"_s << u"Год"_s << u"INTEGER"_s;
    QTest::newRow("Date/Time") << u"305"_s << u"Дата рождения"_s << u"DATETIME"_s;
    QTest::newRow("Currency") << u"305"_s << u"Стипендия"_s << u"CURRENCY"_s;
    QTest::newRow("Yes/No") << u"305"_s << u"Староста"_s << u"BOOLEAN"_s;
    QTest::newRow("Memo") << u"305"_s << u"Примечание"_s << u"TEXT"_s;
}

// Access gives a new record No in a Yes/No field the user leaves alone; so does the file.
void TestImport::yesNoDefaultsToNo()
{
    // The column name notnull is quoted because it is also an SQL keyword. "1 0" means NOT NULL
    // with the default 0.
    QCOMPARE(value(m_db.get(),
                   u"SELECT \"notnull\" || ' ' || dflt_value FROM pragma_table_info('305') "
                   "WHERE name = 'Староста'"_s),
             u"text:1 0"_s);
    QTemporaryDir dir;
    const QString copy = dir.filePath(u"305.mdb"_s);
    QVERIFY(QFile::copy(m_file, copy));
    // The insert below needs a file its owner may write, whatever permissions came over with the
    // copy.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3 *raw = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    Connection db(raw);
    // Only the surname is given. «Староста» is NOT NULL, so without its default this insert would
    // be refused.
    QCOMPARE(sqlite3_exec(raw, "INSERT INTO \"305\" (Фамилия) VALUES ('Новикова')", nullptr,
                          nullptr, nullptr),
             SQLITE_OK);
    QCOMPARE(value(raw, u"SELECT Староста FROM \"305\" WHERE Фамилия = 'Новикова'"_s),
             u"integer:0"_s);
}

void TestImport::columnTypes()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, declared);
    QCOMPARE(
        value(m_db.get(),
              u"SELECT type FROM pragma_table_info('%1') WHERE name = '%2'"_s.arg(table, column)),
        u"text:"_s + declared);
}

void TestImport::values_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("stored");
    // A template for the rows below: the first place takes a column or an expression, the second
    // the record's «Код».
    const QString row = u"SELECT %1 FROM \"305\" WHERE Код = %2"_s;
    QTest::newRow("Cyrillic surname") << row.arg(u"Фамилия"_s, u"1"_s) << u"text:Колымова"_s;
    QTest::newRow("Cyrillic given name") << row.arg(u"Имя"_s, u"1"_s) << u"text:Велина"_s;
    QTest::newRow("sex") << row.arg(u"Пол"_s, u"1"_s) << u"text:ж"_s;
    QTest::newRow("year") << row.arg(u"Год"_s, u"1"_s) << u"integer:1994"_s;
    // A date without a time of day is stored as ISO text, with no time part added.
    QTest::newRow("date") << row.arg(u"\"Дата рождения\""_s, u"1"_s) << u"text:1994-01-01"_s;
    QTest::newRow("currency NULL") << row.arg(u"Стипендия"_s, u"1"_s) << u"null:"_s;
    // 1500.5 has an exact double, so the stored value can be compared digit for digit.
    QTest::newRow("currency exact") << row.arg(u"Стипендия"_s, u"2"_s) << u"real:1500.5"_s;
    QTest::newRow("No") << row.arg(u"Староста"_s, u"1"_s) << u"integer:0"_s;
    QTest::newRow("Yes is -1 as in Access") << row.arg(u"Староста"_s, u"6"_s) << u"integer:-1"_s;
    // Together with the next row this keeps an empty text and a NULL apart; a reader that merged
    // them would fail one of the two.
    QTest::newRow("empty text stays empty") << row.arg(u"Примечание"_s, u"1"_s) << u"text:"_s;
    QTest::newRow("NULL stays NULL") << row.arg(u"Примечание"_s, u"2"_s) << u"null:"_s;
    // 255 letters «Я» take 510 bytes in UTF-8, so a limit counted in bytes would cut the text in
    // half.
    QTest::newRow("255 letters") << row.arg(u"Примечание"_s, u"3"_s)
                                 << u"text:"_s + QString(255, QChar(0x042F));
    QTest::newRow("apostrophes and quotes")
        << row.arg(u"Примечание"_s, u"4"_s) << u"text:Строка с 'апострофом' и \"кавычками\""_s;
    QTest::newRow("Ё") << row.arg(u"Фамилия"_s, u"4"_s) << u"text:Ёлкина"_s;
    // Access counts days from 1899-12-30, so this date is stored as -1. It checks that a negative
    // day number goes backwards.
    QTest::newRow("date before 1900")
        << row.arg(u"\"Дата рождения\""_s, u"5"_s) << u"text:1899-12-29"_s;
    QTest::newRow("ё inside") << row.arg(u"Имя"_s, u"6"_s) << u"text:Алёна"_s;
    QTest::newRow("boy") << row.arg(u"Фамилия || ' ' || Имя || ' ' || Пол"_s, u"9"_s)
                         << u"text:Варенов Ростислан м"_s;
    QTest::newRow("list row")
        << u"SELECT Национальность FROM \"Список мальчиков\" WHERE Фамилия = 'Ким'"_s
        << u"text:кореец"_s;
}

void TestImport::values()
{
    QFETCH(QString, sql);
    QFETCH(QString, stored);
    QCOMPARE(value(m_db.get(), sql), stored);
}

void TestImport::primaryKeyKeepsNumbering()
{
    // In table_info, pk is a column's place in the primary key, counted from 1, and 0 for a column
    // outside it.
    QCOMPARE(value(m_db.get(), u"SELECT pk FROM pragma_table_info('305') WHERE name = 'Код'"_s),
             u"integer:1"_s);
    // An AutoNumber never hands a number out twice; the next one follows the highest.
    QCOMPARE(value(m_db.get(), u"SELECT seq FROM sqlite_sequence WHERE name = '305'"_s),
             u"integer:14"_s);
    // Without the keyword SQLite hands out the highest number again once its row is deleted; with
    // it, the next number after 14 is 15 even then.
    QCOMPARE(value(m_db.get(),
                   u"SELECT sql LIKE '%AUTOINCREMENT%' FROM sqlite_master "
                   "WHERE name = '305'"_s),
             u"integer:1"_s);
}

void TestImport::reportsProgressAndCounts()
{
    // The Russian endings follow the number and are checked with it: 4 столбца but 9 столбцов, 42
    // строки but 14 строк.
    for (const QString &line :
         {u"  Список девочек: 4 столбца, 8 строк"_s, u"  305: 9 столбцов, 14 строк"_s,
          u"Готово (Jet 4): 5 таблиц, 42 строки."_s, u"  Платная форма — 4 строки"_s,
          u"  305 — 14 строк"_s}) {
        // The added line break makes sure that the line ends there. On failure the whole output is
        // shown below the line that was looked for.
        QVERIFY2(m_run.out.contains(line + u'\n'), qPrintable(line + u"\n---\n"_s + m_run.out));
    }
    // Every table, key included, was read: nothing is reported as left out.
    QVERIFY2(!m_run.out.contains(u"пропущено"_s), qPrintable(m_run.out));
}

// The group lists window opens its four tables by name from "305.mdb" in the current folder.
void TestImport::theProgramOpensTheLists()
{
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    // In the order of groupLists(): girls, boys, state-funded, fee-paying. A list added or moved
    // there needs the same change here.
    const QList<int> expected = {8, 6, 10, 4};
    for (qsizetype i = 0; i < groupLists().size(); ++i) {
        const GroupList &list = groupLists().at(i);
        TableDataset dataset(list.datasetName, list.tableName, list.fieldNames);
        dataset.setConnectionString(defaultConnectionString(list.connection));
        const Status opened = dataset.open();
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
        QCOMPARE(dataset.recordCount(), expected.at(i));
    }
    QVERIFY(QDir::setCurrent(previous));
}

// An existing destination without --force is refused with code 3, and the file stays the same to
// the last byte.
void TestImport::refusesToOverwrite()
{
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const Run again = import({fixture(), m_file});
    QCOMPARE(again.exitCode, 3);
    QVERIFY2(again.err.contains(u"уже существует"_s), qPrintable(again.err));
    // The message must name the option that allows the replacement, so that the user need not look
    // it up.
    QVERIFY(again.err.contains(u"--force"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // The refused run must not leave a half-made file beside the old one either.
    QCOMPARE(entries(m_dir.path()), QStringList{u"305.mdb"_s});
}

void TestImport::forceReplaces()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"305.mdb"_s);
    // The old file is not a database, so the replacement cannot depend on being able to open what
    // it replaces.
    QVERIFY(writeBytes(target, "not a database"));
    const Run forced = import({u"--force"_s, fixture(), target});
    QCOMPARE(forced.exitCode, 0);
    // Neither a backup nor a temporary file stays after the replacement.
    QCOMPARE(entries(dir.path()), QStringList{u"305.mdb"_s});
    sqlite3 *raw = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(target).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    Connection db(raw);
    QCOMPARE(value(raw, u"SELECT count(*) FROM \"305\""_s), u"integer:14"_s);
}

// With source and destination the same file, --force would destroy the only copy of the data, so
// the option does not help here: code 3, and the file still equals the fixture byte for byte.
void TestImport::refusesToReplaceItsOwnSource()
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(u"305.mdb"_s);
    QVERIFY(QFile::copy(fixture(), copy));
    const Run run = import({u"--force"_s, copy, copy});
    QCOMPARE(run.exitCode, 3);
    QVERIFY(!run.err.isEmpty());
    QFile file(copy);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QFile original(fixture());
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original.readAll());
}

void TestImport::badInputLeavesNoFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QFile file(fixture());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray access = file.readAll();
    QByteArray catalogGarbled = access;
    // Overwrites the whole of page 2, counted from 0 in pages of 4096 bytes. The header page
    // stays, so the file is still taken for an Access one and the failure comes when the tables
    // are listed.
    catalogGarbled.replace(2 * 4096, 4096, QByteArray(4096, char(0xab)));
    QTest::newRow("text file") << QByteArray("Фамилия;Имя\nКим;Артём\n")
                               << u"не база данных Access"_s;
    QTest::newRow("empty file") << QByteArray() << u"не база данных Access"_s;
    // Less than one page: enough to be recognised as Access, but there is no catalog to read.
    QTest::newRow("header only") << access.left(3000) << u"список таблиц"_s;
    // Eight pages keep page 2, where the catalog is described, but lose page 14, which holds its
    // rows.
    QTest::newRow("catalog cut short") << access.left(8 * 4096) << u"повреждён"_s;
    // Keeps the catalog's rows on page 14 but not page 40, where «305» is described: the tables
    // can be listed but not all of them read.
    QTest::newRow("table pages missing") << access.left(28 * 4096) << u"повреждён"_s;
    QTest::newRow("catalog garbled") << catalogGarbled << u"список таблиц"_s;
}

void TestImport::badInputLeavesNoFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The name has a space and Cyrillic letters, so each row also checks that such a path reaches
    // the command whole.
    const QString source = dir.filePath(u"старая база.mdb"_s);
    QVERIFY(writeBytes(source, content));
    const Run run = import({source, dir.filePath(u"305.mdb"_s)});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message, Qt::CaseInsensitive), qPrintable(run.err));
    // Only the source is left: no destination was made, not even an empty or partial one.
    QCOMPARE(entries(dir.path()), QStringList{u"старая база.mdb"_s});
}

// A fault inside the Access library (it trusts the file it reads) ends the command with a
// message; nothing has been written yet. The source here is a pipe nobody writes to, so the
// command waits in its reading step until the fault is delivered.
void TestImport::faultWhileReadingLeavesNoFile()
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(u"305.mdb"_s);
    // Opening a pipe for reading waits until somebody opens it for writing, which keeps the
    // command in place.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QProcess process;
    process.start(QStringLiteral(G305_IMPORT_COMMAND), {pipe, dir.filePath(u"новая.mdb"_s)});
    QVERIFY(process.waitForStarted());
    // The signal must not come before the command has reported that it is reading. peek leaves the
    // output in the buffer, so each new try sees it from the start.
    QTRY_VERIFY(QString::fromUtf8(process.peek(4096)).contains(u"Чтение"_s));
    QCOMPARE(::kill(pid_t(process.processId()), SIGSEGV), 0);
    QVERIFY(process.waitForFinished(30000));
    // A process that the signal had killed would be reported as CrashExit. NormalExit with code 2
    // shows that the command caught the signal and ended by itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(u"ничего не записано"_s));
    QCOMPARE(entries(dir.path()), QStringList{u"305.mdb"_s});
}

void TestImport::badArguments()
{
    QTemporaryDir dir;
    // No argument, a single one and an unknown option are mistakes in the call and give 1. A
    // source that does not exist gives 2 and a missing destination folder 4, so a script can tell
    // them apart.
    QCOMPARE(import({}).exitCode, 1);
    QCOMPARE(import({fixture()}).exitCode, 1);
    QCOMPARE(import({u"--bogus"_s, fixture(), dir.filePath(u"a.mdb"_s)}).exitCode, 1);
    QCOMPARE(import({dir.filePath(u"нет такого.mdb"_s), dir.filePath(u"a.mdb"_s)}).exitCode, 2);
    const Run noFolder = import({fixture(), dir.filePath(u"нет/305.mdb"_s)});
    QCOMPARE(noFolder.exitCode, 4);
    QVERIFY(noFolder.err.contains(u"не существует"_s));
    // None of the runs may create a file, nor the missing folder's 305.mdb somewhere else.
    QVERIFY(entries(dir.path()).isEmpty());
}

void TestImport::refusedDestinations_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("message");

    const QString link = u"символическая ссылка"_s;
    const QString notAFile = u"не обычный файл"_s;
    // A link is refused with and without --force, and even when it leads nowhere; the message
    // speaks of the link and not of the file behind it.
    QTest::newRow("link to a file, forced") << u"link"_s << true << link;
    QTest::newRow("link to a file") << u"link"_s << false << link;
    QTest::newRow("dangling link") << u"dangling"_s << true << link;
    QTest::newRow("named pipe, forced") << u"fifo"_s << true << notAFile;
    QTest::newRow("folder, forced") << u"folder"_s << true << notAFile;
    QTest::newRow("device, forced") << u"device"_s << true << notAFile;
}

// DEST may only be a new name or, with --force, a regular file: whatever else the name stands
// for stays exactly as it was, and the exit code says the destination was refused.
void TestImport::refusedDestinations()
{
    QFETCH(QString, kind);
    QFETCH(bool, force);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString target = dir.filePath(u"305.mdb"_s);
    const QString other = dir.filePath(u"чужой файл"_s);
    const QByteArray encoded = QFile::encodeName(target);
    // The file the link leads to. It is made for the other kinds too, so that one expected listing
    // serves almost all of them.
    QVERIFY(writeBytes(other, "keep me"));
    if (kind == u"link"_s) {
        QVERIFY(QFile::link(other, target));
    } else if (kind == u"dangling"_s) {
        QVERIFY(QFile::link(dir.filePath(u"нет такого"_s), target));
    } else if (kind == u"fifo"_s) {
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir(dir.path()).mkdir(u"305.mdb"_s));
    } else if (kind == u"device"_s) {
        if (::mknod(encoded.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
    }
    struct stat before
    {
    };
    // lstat looks at the name itself and does not follow a link; stat would fail on the dangling
    // one and describe the wrong file for the other.
    QCOMPARE(::lstat(encoded.constData(), &before), 0);

    QStringList arguments = {fixture(), target};
    if (force)
        arguments.prepend(u"--force"_s);
    const Run run = import(arguments);
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.err.contains(u"ничего не изменено"_s), qPrintable(run.err));

    struct stat after
    {
    };
    QCOMPARE(::lstat(encoded.constData(), &after), 0);
    // The same inode and mode mean that the entry was neither replaced by a new file under its
    // name nor given other permissions.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    // Writing through the link would have changed this file while leaving the link itself
    // untouched.
    QCOMPARE(bytesOf(other), QByteArray("keep me"));
    QStringList expected = {u"305.mdb"_s, u"чужой файл"_s};
    // entries() does not list folders, so the refused target is missing from the expected names
    // although it is still there.
    if (kind == u"folder"_s)
        expected = {u"чужой файл"_s};
    QCOMPARE(entries(dir.path()), expected);
}

// A destination whose name takes the whole 255 bytes the file system allows.
void TestImport::nameAtTheFileSystemsLimit()
{
    QTemporaryDir dir;
    // 125 letters of 2 bytes and the 4 bytes of the suffix make 254. A temporary name made by
    // adding two or more bytes to this one would pass the limit, so the command cannot work that
    // way.
    const QString name = QString(251, u'г').left(125) + u".mdb"_s; // 2 bytes a letter: 254
    // Makes sure that names are encoded as UTF-8 here; in another encoding the letters would take
    // a different number of bytes and the test would miss the limit.
    QCOMPARE(QFile::encodeName(name).size(), 254);
    const Run run = import({fixture(), dir.filePath(name)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(entries(dir.path()), QStringList{name});
}

// A catalog whose damage makes two tables of one name: the Access file is at fault, not the
// destination, and nothing is written.
void TestImport::damagedCatalogIsTheSourcesFault()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"повреждённая.mdb"_s);
    QByteArray bytes = bytesOf(fixture());
    QVERIFY(bytes.size() > 8562);
    // Offset 8562 is 2 * 4096 + 370, so the changed byte lies in page 2, as in the garbled-catalog
    // case. The size is checked first because the index must be inside the array.
    bytes[8562] = char(0xe8);
    QVERIFY(writeBytes(source, bytes));
    const Run run = import({source, dir.filePath(u"305.mdb"_s)});
    // Code 2 points to the source. A clash of table names noticed only while writing could look
    // like trouble with the destination, 3 or 4.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(u"файл Access повреждён"_s), qPrintable(run.err));
    QCOMPARE(entries(dir.path()), QStringList{u"повреждённая.mdb"_s});
}

void TestImport::readOnlyFolderSaysSo()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"только чтение"_s);
    QVERIFY(QDir(dir.path()).mkdir(u"только чтение"_s));
    Run run;
    {
        ReadOnlyFile readOnly(folder);
        // Code 4 can only be provoked by a folder that really refuses writes, so the test is
        // skipped where none can be made.
        if (!readOnly.made())
            QSKIP("the folder cannot be made read-only here");
        run = import({fixture(), folder + u"/305.mdb"_s});
    }
    QCOMPARE(run.exitCode, 4);
    QVERIFY2(run.err.contains(u"В папку «%1» нельзя записать"_s.arg(folder)), qPrintable(run.err));
    // The system's English text must not get into the command's Russian message.
    QVERIFY2(!run.err.contains(u"Permission denied"_s), qPrintable(run.err));
    QVERIFY(QDir(folder).isEmpty());
}

void TestImport::alteredTableKeepsEachRowsLayout_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("stored");
    // Picks a record by surname; rows of «Список мальчиков» are named this way here because the
    // table has no number to ask for.
    const QString boys = u"SELECT %1 FROM \"Список мальчиков\" WHERE Фамилия = '%2'"_s;
    QTest::newRow("every row") << u"SELECT count(*) FROM \"Список мальчиков\""_s << u"integer:5"_s;
    // These rows were written before the columns were added. Read with the table's present layout,
    // their values would come out shifted or wrong.
    QTest::newRow("older rows keep their values")
        << u"SELECT group_concat(Фамилия || ' ' || Имя || ' ' || Национальность || ' ' || Пол, "
           "';') FROM \"Список мальчиков\" WHERE rowid <= 3"_s
        << u"text:Алексеев Дмитрий русский м;Варенов Ростислан русский м;"
           "Шевченко Денис украинец м"_s;
    QTest::newRow("added text is NULL in an older row")
        << boys.arg(u"Телефон"_s, u"Алексеев"_s) << u"null:"_s;
    QTest::newRow("added number is NULL in an older row")
        << boys.arg(u"Год"_s, u"Шевченко"_s) << u"null:"_s;
    QTest::newRow("added text in a newer row")
        << boys.arg(u"Телефон"_s, u"Ильин"_s) << u"text:+7 900 000-00-01"_s;
    QTest::newRow("added number in a newer row")
        << boys.arg(u"Год"_s, u"Ильин"_s) << u"integer:1996"_s;
    // Only the text is missing in this row; its number is there, as the next case shows, so one
    // empty field must not empty the other.
    QTest::newRow("added text left empty in a newer row")
        << boys.arg(u"Телефон"_s, u"Осипов"_s) << u"null:"_s;
    QTest::newRow("added number in the last row")
        << boys.arg(u"Год"_s, u"Осипов"_s) << u"integer:1995"_s;
    // cid counts from 0, so 4 and 5 are the last two of the six columns.
    QTest::newRow("added column in its declared place")
        << u"SELECT group_concat(name || ' ' || type, ', ') FROM "
           "pragma_table_info('Список мальчиков') WHERE cid >= 4"_s
        << u"text:Телефон TEXT(20), Год INTEGER"_s;
    // SQLite writes a double as text with 15 significant digits, which turns 922337203685.4775
    // into 922337203685.478. The stored value is looked at more closely in
    // currencyBeyondExactDigitsKeepsItsCount.
    QTest::newRow("other table")
        << u"SELECT group_concat(Фамилия || ' ' || ifnull(Сумма, 'NULL'), ';') FROM Стипендии"_s
        << u"text:Колымова 2350.75;Пасторен 0.2;Гловина 922337203685.478;Ёлкина -0.0001;"
           "Абрамова 1.1;Семёнова NULL"_s;
}

void TestImport::alteredTableKeepsEachRowsLayout()
{
    QFETCH(QString, sql);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    const QString target = dir.filePath(u"305.mdb"_s);
    // The import is run again for each data row, so each one also checks the progress line with
    // the six columns.
    const Run run = import({alteredFixture(), target});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(u"  Список мальчиков: 6 столбцов, 5 строк\n"_s), qPrintable(run.out));
    sqlite3 *raw = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(target).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    Connection db(raw);
    QCOMPARE(value(raw, sql), stored);
}

// 922337203685.4775 has more digits than a double keeps: the column holds the nearest double,
// which any tool reads, and the exact count of ten-thousandths is kept beside it, keyed by the
// table, the column and the rowid, out of the table's own columns.
void TestImport::currencyBeyondExactDigitsKeepsItsCount()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"305.mdb"_s);
    const Run run = import({alteredFixture(), target});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // An amount kept in two places is a full conversion, so there is nothing to report as an
    // error.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    sqlite3 *raw = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(target).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    Connection db(raw);
    // 922337203685.4775390625 is that double written out in full.
    QCOMPARE(value(raw,
                   u"SELECT typeof(Сумма) || ' ' || (Сумма = 922337203685.4775390625) "
                   "FROM Стипендии WHERE Фамилия = 'Гловина'"_s),
             u"text:real 1"_s);
    // The join goes through the rowid, so it also proves that the count is filed under the right
    // row. 922337203685.4775 times 10000 is 9223372036854775.
    QCOMPARE(value(raw,
                   u"SELECT group_concat(table_name || ' ' || column_name || ' ' || "
                   "ten_thousandths, ';') FROM group305_exact_currency AS e "
                   "JOIN Стипендии AS s ON s.rowid = e.row_id WHERE s.Фамилия = 'Гловина'"_s),
             u"text:Стипендии Сумма 9223372036854775"_s);
    // Only the amount a double cannot hold has a count.
    QCOMPARE(value(raw, u"SELECT count(*) FROM group305_exact_currency"_s), u"integer:1"_s);
    QCOMPARE(value(raw, u"SELECT group_concat(name, ',') FROM pragma_table_info('Стипендии')"_s),
             u"text:Код,Фамилия,Сумма,Назначена"_s);
    // The triggers drop a count once its amount or row is written. All four belong to «Стипендии»,
    // the only table here with such an amount.
    QCOMPARE(value(raw,
                   u"SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' "
                   "AND tbl_name = 'Стипендии'"_s),
             u"integer:4"_s);
    // A file without such amounts gets neither the table nor triggers.
    const QString plain = dir.filePath(u"group.mdb"_s);
    QCOMPARE(import({fixture(), plain}).exitCode, 0);
    // raw can be used again: the first handle belongs to db by now and is closed by it.
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(plain).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    Connection other(raw);
    QCOMPARE(value(raw,
                   u"SELECT count(*) FROM sqlite_schema WHERE name LIKE 'group305%' "
                   "OR type = 'trigger'"_s),
             u"integer:0"_s);
}

// The key of table «305» names a column the table does not have: the library says so in English
// and leaves the key without columns. Its note goes with the progress, the error output stays
// the command's own, and the table is named as brought over without its key.
void TestImport::libraryNotesGoWithTheProgress()
{
    QTemporaryDir dir;
    QByteArray bytes = bytesOf(fixture());
    constexpr qsizetype keyColumn = 40 * 4096 + 440; // first key column of the primary key
    QVERIFY(bytes.size() > keyColumn + 2);
    // Makes sure that the fixture still has the key's column number 0 in this place; a fixture
    // laid out differently fails here and not with a puzzling result further down. The length is
    // given because a literal would end at its first zero byte.
    QCOMPARE(bytes.mid(keyColumn, 2), QByteArray("\0\0", 2));
    // 0x20 is 32, the column id quoted in the library's note below.
    bytes[keyColumn] = char(0x20);
    const QString source = dir.filePath(u"ключ.mdb"_s);
    QVERIFY(writeBytes(source, bytes));
    const QString target = dir.filePath(u"305.mdb"_s);
    const Run run = import({source, target});
    // A key that the library itself could not read still counts as success. A field left out gives
    // code 5 instead, as fieldsLeftOutAreNamed shows.
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QVERIFY2(run.out.contains(u"  замечание библиотеки чтения (mdbtools: CRITICAL: can't find "
                              "column with internal id 32 in index PrimaryKey)\n"_s),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(u"пропущено: «305» — индексы"_s), qPrintable(run.out));
    sqlite3 *raw = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(target).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    Connection db(raw);
    QCOMPARE(value(raw, u"SELECT count(*) FROM \"305\""_s), u"integer:14"_s);
    // pk is 0 for a column outside the key, so a sum of 0 means that the table has no primary key
    // at all.
    QCOMPARE(value(raw, u"SELECT sum(pk) FROM pragma_table_info('305')"_s), u"integer:0"_s);
}

// Column «number» of table «305» made into another type by rewriting its description in the file:
// type byte, and for a Decimal its precision, scale and size.
QByteArray retyped(int number, char type, int precision = 0, int scale = 0, int size = 0)
{
    QByteArray bytes = bytesOf(fixture());
    // The descriptions are 25 bytes long and start 75 bytes into page 40; number counts from 0.
    // «Год» is number 4, so its description starts at 163840 + 75 + 100 = 164015.
    const qsizetype column = 40 * 4096 + 75 + number * 25;
    // The whole description must lie inside the file. Otherwise the result is empty, which both
    // callers check before they use it.
    if (bytes.size() < column + 25)
        return {};
    bytes[column] = type;
    // With size 0 only the type byte changes and the field keeps its old length. The size goes
    // into two bytes with the second set to 0, so it has to stay below 256.
    if (size) {
        bytes[column + 11] = char(precision);
        bytes[column + 12] = char(scale);
        bytes[column + 23] = char(size);
        bytes[column + 24] = 0;
    }
    return bytes;
}

void TestImport::fieldsLeftOutAreNamed_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("named");
    // The columns that must remain, in their order; the field left out is the only one missing.
    QTest::addColumn<QString>("fields");
    // An attachment or multi-valued field is stored in the row as a four-byte number, as «Год» is.
    QTest::newRow("attachment or multi-valued field")
        << retyped(4, char(0x12))
        << u"«Год» — поле таблицы «305»: вложения или несколько значений"_s
        << u"Код,Фамилия,Имя,Пол,Дата рождения,Стипендия,Староста,Примечание"_s;
    // A Decimal of 28 digits over the bytes of «Дата рождения» (and «Стипендия» after it).
    QTest::newRow("Decimal longer than 15 digits")
        << retyped(5, char(0x10), 28, 4, 17)
        << u"«Дата рождения» — поле таблицы «305»: в нём есть число длиннее 15 значащих цифр "
           "(строка 1: "_s
        << u"Код,Фамилия,Имя,Пол,Год,Стипендия,Староста,Примечание"_s;
}

// A field the import cannot bring over does not stop it: the rest is converted, what was left
// out is named, and the command ends with its own code.
void TestImport::fieldsLeftOutAreNamed()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, named);
    QFETCH(QString, fields);
    QVERIFY(!content.isEmpty());
    QTemporaryDir dir;
    const QString source = dir.filePath(u"новая версия.mdb"_s);
    QVERIFY(writeBytes(source, content));
    const QString target = dir.filePath(u"305.mdb"_s);
    const Run run = import({source, target});
    // The file was written and can be used, but not everything is in it, so the code is neither 0
    // nor one of the refusals.
    QCOMPARE(run.exitCode, 5);
    QVERIFY2(run.out.contains(u"  не преобразовано: "_s + named), qPrintable(run.out));
    QVERIFY2(run.err.contains(u"преобразовано не всё"_s), qPrintable(run.err));
    // Leaving out a field does not cost a table or a row: the totals are those of the untouched
    // fixture.
    QVERIFY2(run.out.contains(u"Готово (Jet 4): 5 таблиц, 42 строки."_s), qPrintable(run.out));
    sqlite3 *raw = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(target).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    Connection db(raw);
    QCOMPARE(value(raw, u"SELECT group_concat(name, ',') FROM pragma_table_info('305')"_s),
             u"text:"_s + fields);
    // The long Decimal also runs over the bytes of «Стипендия», so this checks that the
    // neighbouring field is still read from its own place.
    QCOMPARE(value(raw, u"SELECT Фамилия || ' ' || Стипендия FROM \"305\" WHERE Код = 2"_s),
             u"text:Пасторен 1500.5"_s);
    // The key column was brought over in both cases, so the key must still be there.
    QCOMPARE(value(raw, u"SELECT group_concat(name) FROM pragma_table_info('305') WHERE pk"_s),
             u"text:Код"_s);
}

// The key of «305» is its field «Код»; once that field is left out, so is the key, and the
// output says so.
void TestImport::keyOverAFieldLeftOutIsNamed()
{
    const QByteArray content = retyped(0, char(0x12));
    QVERIFY(!content.isEmpty());
    QTemporaryDir dir;
    const QString source = dir.filePath(u"ключ.mdb"_s);
    QVERIFY(writeBytes(source, content));
    const QString target = dir.filePath(u"305.mdb"_s);
    const Run run = import({source, target});
    QCOMPARE(run.exitCode, 5);
    QVERIFY2(run.out.contains(u"  не преобразовано: «Код» — поле таблицы «305»"_s),
             qPrintable(run.out));
    // The key gets a line of its own in the output, beside the one for the field, since losing it
    // changes how records are told apart.
    QVERIFY2(run.out.contains(u"  не преобразовано: «305» — первичный ключ таблицы"_s),
             qPrintable(run.out));
    sqlite3 *raw = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(target).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    Connection db(raw);
    // None of the columns is in a key, and 8 of the 9 are left.
    QCOMPARE(value(raw, u"SELECT sum(pk) || ' ' || count(*) FROM pragma_table_info('305')"_s),
             u"text:0 8"_s);
    // Losing the key does not lose records: all 14 are still there.
    QCOMPARE(value(raw, u"SELECT count(*) FROM \"305\""_s), u"integer:14"_s);
}

// Every table row of the catalog marked deleted, as Access leaves it when all tables are deleted:
// the file is sound and simply empty, so the result is an empty database, not an error.
void TestImport::emptyDatabaseIsConverted()
{
    QByteArray bytes = bytesOf(fixture());
    // Page 14 holds the catalog's rows. Two bytes for each row, starting 14 bytes into the page,
    // tell where it lies.
    constexpr qsizetype catalogRows = 14 * 4096 + 14;
    // The last byte changed belongs to row 22: 2 * 22 + 1 = 45, so 46 bytes are needed after the
    // start.
    QVERIFY(bytes.size() > catalogRows + 46);
    // Rows 18 to 22 are the five tables of the fixture; the rows before them are not touched.
    for (int row = 18; row < 23; ++row) {
        const qsizetype at = catalogRows + 2 * row;
        // The mark is a bit in the second, higher byte of the entry. Setting it with OR keeps the
        // row's position in the other bits.
        bytes[at + 1] = char(bytes[at + 1] | 0x40);
    }
    // The count must agree with the rows still alive, 0 to 17; with the old number the catalog
    // would look incomplete.
    bytes[2 * 4096 + 16] = char(18); // rows of the catalog table
    QTemporaryDir dir;
    const QString source = dir.filePath(u"пустая.mdb"_s);
    QVERIFY(writeBytes(source, bytes));
    const QString target = dir.filePath(u"305.mdb"_s);
    const Run run = import({source, target});
    // Both outputs are shown on failure, because the reason may stand in either of them.
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QVERIFY2(run.out.contains(u"Готово (Jet 4): 0 таблиц, 0 строк."_s), qPrintable(run.out));
    sqlite3 *raw = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(target).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    Connection db(raw);
    // Not a single object, so the result has neither tables nor the extra table and triggers for
    // large amounts.
    QCOMPARE(value(raw, u"SELECT count(*) FROM sqlite_schema"_s), u"integer:0"_s);
}

// Runs without a GUI, as the command itself is started as a process of its own. The moc file below
// is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"

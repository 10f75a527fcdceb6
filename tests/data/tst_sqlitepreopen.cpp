// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"
#include "data/groupdatabase.h"
#include "data/sqliteconnection.h"
#include "data/sqlitepreopen.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// What opening a list gave: its rows, or the message of its failure.
struct Opened
{
    // On success the message is empty, on failure there are no rows. A list that opened without
    // any records has ok set and both of the others empty.
    bool ok = false;
    QString message;
    QList<QStringList> rows;
};

// Opens the list as the program does and copies all it shows into text. No SqlitePreopen is passed
// in: while one exists, an open with a matching connection string takes a waiting connection from
// it by itself.
Opened openGirls(const QString &file)
{
    TableDataset dataset(u"ADOTable1"_s, u"Список девочек"_s,
                         {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s});
    dataset.setConnectionString(connectionStringFor(file));
    Opened result;
    const Status status = dataset.open();
    result.ok = status.ok();
    if (!status) {
        result.message = status.errorMessage();
        return result;
    }
    for (int row = 0; row < dataset.recordCount(); ++row) {
        QStringList values;
        for (int field = 0; field < dataset.fieldCount(); ++field)
            values << dataset.value(row, field).toString();
        result.rows << values;
    }
    return result;
}

// The surnames of the rows.
QStringList surnames(const Opened &opened)
{
    // openGirls asks for the surname as the first field, hence position 0; a row without fields
    // would give an empty name.
    QStringList names;
    for (const QStringList &row : opened.rows)
        names << row.value(0);
    return names;
}

// A list opened over a connection from ahead read or reported what `expected` is part of, and
// exactly what a list with a connection of its own reads or reports.
void compareWithOwnConnection(const Opened &withAhead, const QString &file, const QString &expected)
{
    // A failing check leaves only this function and not the test that called it, so the callers
    // make this their last step.
    const QString shown = withAhead.ok ? surnames(withAhead).join(u", "_s) : withAhead.message;
    QVERIFY2(shown.contains(expected), qPrintable(shown));
    // This open must not be given a connection from ahead, or the list would be compared with
    // itself. Both callers have checked by now that none is waiting.
    const Opened own = openGirls(file);
    QCOMPARE(withAhead.ok, own.ok);
    QCOMPARE(withAhead.message, own.message);
    QCOMPARE(withAhead.rows, own.rows);
}

// How many descriptors of this process lead to the file: one for each connection to it.
int descriptorsOn(const QString &file)
{
    // The path is resolved first because the system reports the real path of an open file. For a
    // file that does not exist the result is empty, and the loop then counts nothing.
    const QString wanted = QFileInfo(file).canonicalFilePath();
    int count = 0;
    // Each entry here is a link from a descriptor's number to what it has open. QDir::System also
    // lets in links that lead to no ordinary file, such as pipes; these do not match the path
    // wanted.
    const QFileInfoList links = QDir(u"/proc/self/fd"_s).entryInfoList(QDir::System | QDir::Files);
    for (const QFileInfo &link : links)
        count += !wanted.isEmpty() && link.symLinkTarget() == wanted;
    return count;
}

// Has the four columns that openGirls asks for, so a list can be opened on any database made from
// it.
const QString girlsTable = u"CREATE TABLE \"Список девочек\" (\"Фамилия\" TEXT(255), \"Имя\" "
                           u"TEXT(255), \"Национальность\" TEXT(255), \"Пол\" TEXT(255));"_s;

// The table with a single row. The surname marks the file: whichever name a list shows tells which
// database it has really read.
QString girlsWith(const QString &surname)
{
    return girlsTable
        + u"INSERT INTO \"Список девочек\" VALUES ('%1', 'Ладия', 'русская', 'ж');"_s.arg(surname);
}

// Gives no bytes when the sample cannot be read, so callers check for that before they use the
// result.
QByteArray accessFileBytes()
{
    QFile fixture(qEnvironmentVariable("G305_FIXTURES") + u"/group-jet4.mdb"_s);
    return fixture.open(QIODevice::ReadOnly) ? fixture.readAll() : QByteArray();
}

} // namespace

// Connections to the group database opened ahead at start-up and handed to the lists that ask
// for the same file: a list reads and reports exactly what it would with a connection of its own.
class TestSqlitePreopen final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void handedOverConnectionReadsWhatANewOneReads();
    void handedOverConnectionWaitsForLocks();
    void fileChangedSinceIsOpenedAnew_data();
    void fileChangedSinceIsOpenedAnew();
    void failureAheadLeavesTheOpensOwnMessage_data();
    void failureAheadLeavesTheOpensOwnMessage();
    void opensWhatTheListsSettingsName();
    void leftoversAreClosed();

private:
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    QString file() const { return path(u"305.mdb"_s); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Has to come before the first use of settingsFilePath, because cleanup deletes the file found
// there after each test.
void TestSqlitePreopen::initTestCase()
{
    // Keeps the tests away from the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
}

void TestSqlitePreopen::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Runs after a failed test too, so connection strings saved by one test cannot decide what the
// next one opens. Where no settings file was written, the removal does nothing.
void TestSqlitePreopen::cleanup()
{
    QFile::remove(settingsFilePath());
}

void TestSqlitePreopen::handedOverConnectionReadsWhatANewOneReads()
{
    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
    // Read before anything is opened ahead, so these rows surely come through a connection of the
    // list's own.
    const Opened own = openGirls(file());
    QVERIFY2(own.ok, qPrintable(own.message));
    QCOMPARE(surnames(own), (QStringList{u"Колымова"_s, u"Пасторен"_s, u"Гловина"_s}));

    // The same string given twice asks for two connections. Two lists then take one each, and the
    // number waiting goes from 2 to 1 to 0.
    SqlitePreopen ahead({connectionStringFor(file()), connectionStringFor(file())});
    // Asked at once, before the opening thread may have finished: the list waits for it.
    const Opened handed = openGirls(file());
    QVERIFY2(handed.ok, qPrintable(handed.message));
    QCOMPARE(handed.rows, own.rows);
    QCOMPARE(ahead.waiting(), 1);
    QCOMPARE(openGirls(file()).rows, own.rows);
    QCOMPARE(ahead.waiting(), 0);
    // With none left the list opens a connection of its own.
    QCOMPARE(openGirls(file()).rows, own.rows);
}

void TestSqlitePreopen::handedOverConnectionWaitsForLocks()
{
    QVERIFY(makeDatabase(file(), girlsWith(u"Колымова"_s)));
    SqlitePreopen ahead({connectionStringFor(file())});
    Result<std::unique_ptr<SqliteConnection>> connection
        = SqliteConnection::open(connectionStringFor(file()));
    QVERIFY2(connection.ok(), qPrintable(connection.ok() ? QString() : connection.errorMessage()));
    // Shows that the connection just received is the one opened ahead; without this check the test
    // might be trying out a new one.
    QCOMPARE(ahead.waiting(), 0);

    // Another program writes for a moment, well within the time a connection waits.
    OtherProgram other(file());
    QVERIFY(other.exec(u"BEGIN EXCLUSIVE; UPDATE \"Список девочек\" SET Имя = 'Умила';"_s));
    // The transaction ends after an eighth of the time a connection waits for a lock. A connection
    // handed over without that waiting time would report the lock at once instead of reading.
    std::thread writer([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(SqliteConnection::busyTimeoutMs / 8));
        other.exec(u"COMMIT"_s);
    });
    sqlite3_stmt *statement = nullptr;
    // Reading meets the lock either here, where SQLite may have to load the table's definition, or
    // in the step that follows. Both results end up in rc.
    int rc = sqlite3_prepare_v2((*connection)->handle(), "SELECT Имя FROM \"Список девочек\"", -1,
                                &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    // The text belongs to the statement and is gone once that is finalized, so it is copied out
    // first.
    const QString name = rc == SQLITE_ROW
        ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)))
        : QString::fromUtf8(sqlite3_errmsg((*connection)->handle()));
    sqlite3_finalize(statement);
    // The checks wait until the thread has been joined: a failing one returns from the test, and
    // destroying a thread that was not joined ends the program.
    writer.join();
    QCOMPARE(rc, SQLITE_ROW);
    // The new name proves that the reading waited for the other program's commit.
    QCOMPARE(name, u"Умила"_s);
}

void TestSqlitePreopen::fileChangedSinceIsOpenedAnew_data()
{
    QTest::addColumn<QString>("change");
    // A part of what the list then reads or reports.
    QTest::addColumn<QString>("expected");

    QTest::newRow("another file renamed over it") << u"renamed over"_s << u"Пасторен"_s;
    QTest::newRow("deleted") << u"deleted"_s << u"Не найден файл базы данных"_s;
    QTest::newRow("renamed away, another file put in its place")
        << u"moved away"_s << u"Пасторен"_s;
    QTest::newRow("overwritten in place with an Access file")
        << u"access in place"_s << u"командой group305-import"_s;
}

void TestSqlitePreopen::fileChangedSinceIsOpenedAnew()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);

    QVERIFY(makeDatabase(file(), girlsWith(u"Колымова"_s)));
    SqlitePreopen ahead({connectionStringFor(file())});
    // Asked right after the start, so the number has to be settled by then and not still be
    // growing as connections open.
    QCOMPARE(ahead.waiting(), 1);

    if (change == u"renamed over"_s) {
        QVERIFY(makeDatabase(path(u"new.mdb"_s), girlsWith(u"Пасторен"_s)));
        // std::rename puts the new file in the old one's place in one step, while QFile::rename
        // refuses when the target exists. The connection opened ahead still leads to the old file,
        // which no longer has a name.
        QCOMPARE(std::rename(QFile::encodeName(path(u"new.mdb"_s)).constData(),
                             QFile::encodeName(file()).constData()),
                 0);
    } else if (change == u"deleted"_s) {
        // On Linux a deleted file lives on while a descriptor is open on it, so the connection
        // from ahead could still read rows from a database that is gone.
        QVERIFY(QFile::remove(file()));
    } else if (change == u"moved away"_s) {
        // The connection opened ahead follows its file to the new name, so handing it over would
        // show the old surname under the old path.
        QVERIFY(QFile::rename(file(), path(u"old.mdb"_s)));
        QVERIFY(makeDatabase(file(), girlsWith(u"Пасторен"_s)));
    } else if (change == u"access in place"_s) {
        const QByteArray access = accessFileBytes();
        QVERIFY(!access.isEmpty());
        QFile same(file());
        // Truncating and rewriting keeps the same file on the disk, so here only the content has
        // changed and comparing the file's identity would notice nothing.
        QVERIFY(same.open(QIODevice::ReadWrite | QIODevice::Truncate));
        QCOMPARE(same.write(access), access.size());
    }

    const Opened withAhead = openGirls(file());
    // The connection opened ahead is closed, not kept for another list.
    QCOMPARE(ahead.waiting(), 0);
    compareWithOwnConnection(withAhead, file(), expected);
}

void TestSqlitePreopen::failureAheadLeavesTheOpensOwnMessage_data()
{
    QTest::addColumn<QString>("kind");
    // A part of what the list reads or reports.
    QTest::addColumn<QString>("expected");

    QTest::newRow("missing") << u"missing"_s << u"Не найден файл базы данных"_s;
    QTest::newRow("missing, then made") << u"made later"_s << u"Колымова"_s;
    QTest::newRow("folder") << u"folder"_s << u"папка, а не файл"_s;
    QTest::newRow("empty file") << u"empty"_s << u"не является базой данных SQLite"_s;
    QTest::newRow("Access file") << u"access"_s << u"командой group305-import"_s;
    QTest::newRow("damaged") << u"damaged"_s << u"повреждён"_s;
    QTest::newRow("locked by another program's write")
        << u"locked"_s << u"занят: другая программа сейчас записывает в него"_s;
    QTest::newRow("locked ahead, free at the list's open") << u"unlocked"_s << u"Колымова"_s;
}

void TestSqlitePreopen::failureAheadLeavesTheOpensOwnMessage()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);

    // Declared out here so that the lock lasts through both openings. The kinds "missing" and
    // "made later" match none of the branches and start without a file.
    std::unique_ptr<OtherProgram> other;
    if (kind == u"folder"_s) {
        QVERIFY(QDir(m_dir->path()).mkdir(u"305.mdb"_s));
    } else if (kind == u"empty"_s) {
        QVERIFY(writeBytes(file(), {}));
    } else if (kind == u"access"_s) {
        const QByteArray access = accessFileBytes();
        QVERIFY(!access.isEmpty());
        QVERIFY(writeBytes(file(), access));
    } else if (kind == u"damaged"_s) {
        QVERIFY(writeBytes(file(), QByteArray("SQLite format 3", 16) + QByteArray(4080, '\xff')));
    } else if (kind == u"locked"_s || kind == u"unlocked"_s) {
        QVERIFY(makeDatabase(file(), girlsWith(u"Колымова"_s)));
        // An exclusive transaction keeps readers out until it ends.
        other = std::make_unique<OtherProgram>(file());
        QVERIFY(other->exec(u"BEGIN EXCLUSIVE; UPDATE \"Список девочек\" SET Имя = 'Умила';"_s));
    }

    SqlitePreopen ahead({connectionStringFor(file())});
    // An opening that failed leaves nothing to hand over, so the list has to open the file itself
    // and find its own reason.
    QCOMPARE(ahead.waiting(), 0);
    // In these two kinds the cause of the failure goes away before the list opens. A failure
    // remembered from ahead would then be reported for a file that can be read.
    if (kind == u"made later"_s)
        QVERIFY(makeDatabase(file(), girlsWith(u"Колымова"_s)));
    if (kind == u"unlocked"_s)
        QVERIFY(other->exec(u"ROLLBACK"_s));

    const Opened withAhead = openGirls(file());
    compareWithOwnConnection(withAhead, file(), expected);
}

void TestSqlitePreopen::opensWhatTheListsSettingsName()
{
    QVERIFY(makeDatabase(path(u"shared.mdb"_s), girlsWith(u"Колымова"_s)));
    QVERIFY(makeDatabase(path(u"fourth.mdb"_s), girlsWith(u"Пасторен"_s)));
    QVERIFY(QDir().mkpath(QFileInfo(settingsFilePath()).path()));
    {
        // The inner block ends the life of QSettings, which writes the values to the disk, before
        // SqlitePreopen looks for them.
        QSettings settings(settingsFilePath(), QSettings::IniFormat);
        settings.setValue(connectionSettingKey(ConnectionSetting::Shared),
                          connectionStringFor(path(u"shared.mdb"_s)));
        settings.setValue(connectionSettingKey(ConnectionSetting::Table4),
                          connectionStringFor(path(u"fourth.mdb"_s)));
    }

    // Without arguments the connection strings are taken from the saved settings.
    SqlitePreopen ahead;
    // Three lists use the shared string, the fourth its own.
    QCOMPARE(ahead.waiting(), 4);
    QCOMPARE(descriptorsOn(path(u"shared.mdb"_s)), 3);
    QCOMPARE(descriptorsOn(path(u"fourth.mdb"_s)), 1);
    // The fourth list's file is asked for first, to show that connections are handed out by the
    // file wanted and not in the order they were opened: its own one goes and three stay.
    QCOMPARE(surnames(openGirls(path(u"fourth.mdb"_s))), QStringList{u"Пасторен"_s});
    QCOMPARE(ahead.waiting(), 3);
    for (int list = 0; list < 3; ++list)
        QCOMPARE(surnames(openGirls(path(u"shared.mdb"_s))), QStringList{u"Колымова"_s});
    QCOMPARE(ahead.waiting(), 0);
}

void TestSqlitePreopen::leftoversAreClosed()
{
    QVERIFY(makeDatabase(file(), girlsWith(u"Колымова"_s)));
    SqlitePreopen ahead(QStringList(3, connectionStringFor(file())));
    QCOMPARE(ahead.waiting(), 3);
    QCOMPARE(descriptorsOn(file()), 3);
    // Takes one of the three, so that the closing below meets both a connection in use and two
    // that nobody has asked for.
    Result<std::unique_ptr<SqliteConnection>> taken
        = SqliteConnection::open(connectionStringFor(file()));
    QVERIFY(taken.ok());
    QCOMPARE(ahead.waiting(), 2);

    // Called without the object: it closes what is still waiting and leaves alone a connection
    // already handed over, which belongs to the one who took it.
    closePreopenedConnections();
    QCOMPARE(ahead.waiting(), 0);
    // Only the connection taken is still open.
    QCOMPARE(descriptorsOn(file()), 1);
    // Closes the last connection. The count of 0 after it shows that the two closed earlier left
    // no descriptor behind.
    taken.value().reset();
    QCOMPARE(descriptorsOn(file()), 0);
    // Later opens open their own.
    Result<std::unique_ptr<SqliteConnection>> later
        = SqliteConnection::open(connectionStringFor(file()));
    QVERIFY(later.ok());
    // The object still exists but has nothing more to give, so the single descriptor belongs to
    // the connection just opened.
    QCOMPARE(descriptorsOn(file()), 1);
}

QTEST_GUILESS_MAIN(TestSqlitePreopen)
#include "tst_sqlitepreopen.moc"

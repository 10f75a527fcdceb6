// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/sqliteconnection.h"
#include "support/readonlyfile.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The engine's message when the statement cannot be prepared on the connection, empty when it
// can: the connection reaches the file that holds what the statement names.
QString prepareMessage(const SqliteConnection &connection, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    const int rc = sqlite3_prepare_v2(connection.handle(), sql, -1, &statement, nullptr);
    // After a failed prepare the statement is null and finalizing it does nothing, so the message
    // read next is still the one from the prepare.
    sqlite3_finalize(statement);
    return rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(connection.handle()));
}

} // namespace

// Opening the group database file: what is refused at opening, and what an open connection
// leaves to other programs.
class TestSqliteConnection final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void refusedFiles_data();
    void refusedFiles();
    void missingFileIsNotCreated();
    void opensThroughConnectionString();
    void dataSourceNamesFileInCurrentFolder_data();
    void dataSourceNamesFileInCurrentFolder();
    void otherProviderRefused();
    void pathRunOnIntoPasswordNotShown();
    void openConnectionHoldsNoLock();
    void fts3TokenizerIsOff();

private:
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }

    // Replaced before each test and each data row. QTemporaryDir deletes its folder when it is
    // destroyed, so nothing made for one row is there for the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSqliteConnection::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The kind tells refusedFiles what to put at the database's path, and messagePart is what the
// refusal must contain.
void TestSqliteConnection::refusedFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("messagePart");
    // A file that is sound but cannot be read just now must not be called broken.
    QTest::addColumn<bool>("sound");

    // A missing file or a folder counts as sound too: there is no content to judge, so the message
    // must not speak of damage or of a wrong format.
    QTest::newRow("missing") << u"missing"_s << u"Не найден файл базы данных"_s << true;
    QTest::newRow("folder") << u"folder"_s << u"папка"_s << true;
    QTest::newRow("empty file") << u"empty"_s << u"не является базой данных SQLite"_s << false;
    QTest::newRow("text file") << u"text"_s << u"не является базой данных SQLite"_s << false;
    QTest::newRow("Access file") << u"access"_s << u"командой group305-import"_s << false;
    QTest::newRow("damaged SQLite file")
        << u"damaged"_s
        << u"повреждён: программа не может его прочитать. Замените его резервной "
           u"копией. (SQLite: "_s
        << false;
    QTest::newRow("locked by another program's write transaction")
        << u"locked"_s << u"занят: другая программа сейчас записывает в него"_s << true;
    QTest::newRow("read-only, with the journal of an interrupted write")
        << u"journal"_s << u"остался её журнал"_s << true;
    // Opening one of these must neither wait for ever nor read from it.
    const QString notAFile = u"не обычный файл"_s;
    QTest::newRow("named pipe") << u"fifo"_s << notAFile << true;
    // The rows with links check that a link is judged by what it leads to and not by being a link.
    QTest::newRow("symbolic link to a named pipe") << u"fifo link"_s << notAFile << true;
    QTest::newRow("socket") << u"socket"_s << notAFile << true;
    QTest::newRow("symbolic link to a device") << u"device"_s << notAFile << true;
}

// Each row puts something unfit at the path of 305.mdb, opens it and checks three things: the
// reason given, the words that must not appear in it, and that the attempt changed nothing in the
// file.
void TestSqliteConnection::refusedFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, messagePart);
    QFETCH(bool, sound);

    const QString file = path(u"305.mdb"_s);
    QByteArray before;
    // Both are declared outside the branches because their effect has to last through openFile:
    // the other program's transaction and the read-only state of the file.
    std::unique_ptr<OtherProgram> other;
    std::unique_ptr<ReadOnlyFile> readOnly;
    const bool special
        = kind == u"fifo"_s || kind == u"fifo link"_s || kind == u"socket"_s || kind == u"device"_s;
    if (kind == u"folder"_s) {
        QVERIFY(QDir(m_dir->path()).mkdir(u"305.mdb"_s));
    } else if (kind == u"fifo"_s) {
        // Opening a pipe for reading normally blocks until somebody opens it for writing, and here
        // nobody does. An opening that did not look at the kind of file first would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (kind == u"fifo link"_s) {
        QCOMPARE(::mkfifo(QFile::encodeName(path(u"pipe"_s)).constData(), 0600), 0);
        QVERIFY(QFile::link(path(u"pipe"_s), file));
    } else if (kind == u"socket"_s) {
        // Binding creates the socket's entry in the folder. The entry stays after the descriptor
        // is closed, and that is all the test needs.
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socket >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(file);
        // The path has to fit the fixed array with room for a closing zero, which the empty
        // initializer has already put there. That is why the length must be less than the size and
        // not equal to it.
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // The result is kept and checked after the close, because a failing QCOMPARE returns at
        // once and would leave the descriptor open.
        const int bound = ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::close(socket);
        QCOMPARE(bound, 0);
    } else if (kind == u"device"_s) {
        // Reading from /dev/zero never comes to an end, so an opening that tried to read the whole
        // file would not return.
        QVERIFY(QFile::link(u"/dev/zero"_s, file));
    } else if (kind == u"locked"_s) {
        QVERIFY(makeDatabase(file, u"CREATE TABLE t(a TEXT); INSERT INTO t VALUES ('x');"_s));
        // The update made below is never committed, so the file must still hold these bytes at the
        // end.
        before = bytesOf(file);
        // An exclusive transaction keeps readers out until it ends.
        other = std::make_unique<OtherProgram>(file);
        QVERIFY(other->exec(u"BEGIN EXCLUSIVE; UPDATE t SET a = 'y';"_s));
    } else if (kind == u"journal"_s) {
        QVERIFY(makeDatabase(file, u"CREATE TABLE t(a TEXT); INSERT INTO t VALUES ('x');"_s));
        before = bytesOf(file);
        // Another program's write fails halfway when the file turns read-only under it, and
        // its journal stays behind for the next opening to roll back.
        {
            OtherProgram writer(file);
            // Reading a value first shows that the writer has the file open and can use it, so the
            // failure further down comes from the write and not from the opening.
            QCOMPARE(writer.value(u"SELECT a FROM t"_s), u"x"_s);
            readOnly = std::make_unique<ReadOnlyFile>(file);
            // Permissions are checked when a file is opened, so taking them away does not stop a
            // program that already has it open. Without the stronger means this row cannot be set
            // up, and it is skipped rather than failed.
            if (!readOnly->made() || geteuid() != 0)
                QSKIP("only the immutable attribute (root, chattr) stops an open file's writes");
            QVERIFY(!writer.exec(u"UPDATE t SET a = 'y'"_s));
        }
        // Checks the setup itself: without the journal left behind, the row would only test a
        // plain read-only file.
        QVERIFY(QFile::exists(file + u"-journal"_s));
    } else if (kind != u"missing"_s) {
        // The kind "empty" matches none of the cases below and so gives a file of 0 bytes.
        QByteArray bytes;
        if (kind == u"text"_s)
            bytes = "Фамилия;Имя\nВаренов;Ростислан\n";
        if (kind == u"access"_s) {
            QFile fixture(qEnvironmentVariable("G305_FIXTURES") + u"/group-jet4.mdb"_s);
            QVERIFY(fixture.open(QIODevice::ReadOnly));
            bytes = fixture.readAll();
        }
        // The text has 15 characters, and the length 16 takes in its closing zero byte, which
        // belongs to the mark at the start of an SQLite file. With the 4080 bytes after it the
        // file is 4096 bytes long.
        if (kind == u"damaged"_s) {
            // A real header followed by pages that are not pages.
            bytes = QByteArray("SQLite format 3", 16) + QByteArray(4080, '\xff');
        }
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing writes out what QFile still has in its buffer, so openFile finds the whole
        // content.
        out.close();
        before = bytes;
    }

    const auto opened = SqliteConnection::openFile(file);
    QVERIFY(!opened.ok());
    QVERIFY2(opened.errorMessage().contains(messagePart), qPrintable(opened.errorMessage()));
    QVERIFY2(opened.errorMessage().contains(QDir::toNativeSeparators(file)),
             qPrintable(opened.errorMessage()));
    if (sound) {
        QVERIFY2(!opened.errorMessage().contains(u"не является"_s),
                 qPrintable(opened.errorMessage()));
        // Only the stem of the word is searched for, so that its different endings are caught as
        // well.
        QVERIFY2(!opened.errorMessage().contains(u"исправн"_s), qPrintable(opened.errorMessage()));
        QVERIFY2(!opened.errorMessage().contains(u"повреждён"_s),
                 qPrintable(opened.errorMessage()));
    }
    // The engine's English stands in for no reason of ours.
    QVERIFY2(!opened.errorMessage().contains(u"database is locked"_s),
             qPrintable(opened.errorMessage()));
    QVERIFY2(!opened.errorMessage().contains(u"attempt to write"_s),
             qPrintable(opened.errorMessage()));

    // The file is left exactly as it was.
    if (kind != u"missing"_s && kind != u"folder"_s && !special) {
        // A missing file and a folder have no bytes to compare, and reading a pipe or a device
        // might never end, so those kinds do not get here.
        QFile again(file);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), before);
    }
}

// SQLite's plain open makes a file that is not there, and a mistyped path would then turn into an
// empty database. A refusal is therefore not enough: nothing may have appeared on the disk.
void TestSqliteConnection::missingFileIsNotCreated()
{
    const QString file = path(u"305.mdb"_s);
    QVERIFY(!SqliteConnection::openFile(file).ok());
    QVERIFY(!QFileInfo::exists(file));
    // Looks at the whole folder, so that a file left under another name, such as a journal, is
    // noticed too.
    QVERIFY(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestSqliteConnection::opensThroughConnectionString()
{
    const QString file = path(u"305.mdb"_s);
    QVERIFY(makeDatabase(file, u"CREATE TABLE t(a TEXT);"_s));
    // The data source is a bare file name, so the current folder decides which file is meant. It
    // is set back right after the opening and before the result is checked, so that a failure does
    // not leave the process in a folder about to be deleted.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const auto opened = SqliteConnection::open(
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=305.mdb;Persist Security Info=False"_s);
    QVERIFY(QDir::setCurrent(before));
    QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
    // The relative name has become a full path, so the connection still knows its file after the
    // current folder has changed back.
    QCOMPARE((*opened)->filePath(), file);
    QCOMPARE(prepareMessage(**opened, "SELECT a FROM t"), QString());
    // The counterpart of the check above: a column that does not exist must give a message, or an
    // empty message would prove nothing.
    const QString bad = prepareMessage(**opened, "SELECT missingcolumn FROM t");
    QVERIFY2(bad.contains(u"no such column"_s), qPrintable(bad));
}

void TestSqliteConnection::dataSourceNamesFileInCurrentFolder_data()
{
    QTest::addColumn<QString>("dataSource"); // as the connection string gives it
    QTest::addColumn<QString>("fileName"); // the file it names, inside the current folder

    QTest::newRow("plain name") << u"305.mdb"_s << u"305.mdb"_s;
    // Qt would take these for resources of the program; they are files of the current folder.
    QTest::newRow("name starting with a colon") << u":305.mdb"_s << u":305.mdb"_s;
    // This names a file inside a folder called ":", which the test has to create first.
    QTest::newRow("colon folder") << u":/305.mdb"_s << u":/305.mdb"_s;
    QTest::newRow("colon name, quoted") << u"\":305.mdb\""_s << u":305.mdb"_s;
    // The leading "./" is dropped, so the path reported is the folder followed by the name alone.
    QTest::newRow("colon name after ./") << u"./:305.mdb"_s << u":305.mdb"_s;
    // Blanks and colons inside the name must be kept as they are.
    QTest::newRow("name with blanks and colons") << u": 305 :.mdb"_s << u": 305 :.mdb"_s;
}

void TestSqliteConnection::dataSourceNamesFileInCurrentFolder()
{
    QFETCH(QString, dataSource);
    QFETCH(QString, fileName);

    // Joined by hand: QDir would take a name starting with ":" for a resource.
    const QString file = m_dir->path() + u'/' + fileName;
    // Needed for ":/305.mdb", whose folder does not exist yet. For the other names the folder is
    // already there and mkpath simply succeeds.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QVERIFY(makeDatabase(file, u"CREATE TABLE t(a TEXT); INSERT INTO t VALUES ('x');"_s));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    auto opened = SqliteConnection::open(
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False"_s.arg(
            dataSource));
    QVERIFY(QDir::setCurrent(before));
    QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
    QCOMPARE((*opened)->filePath(), file);
    QCOMPARE(prepareMessage(**opened, "SELECT a FROM t"), QString());

    // Gone, it is reported missing under its own name, and not made anew.
    opened->reset();
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // Here the data source is the last item, so its value ends with the string and not at a
    // semicolon.
    const auto again = SqliteConnection::open(
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1"_s.arg(dataSource));
    QVERIFY(QDir::setCurrent(before));
    QVERIFY(!again.ok());
    QCOMPARE(again.errorMessage(), u"Не найден файл базы данных «%1»."_s.arg(file));
    QVERIFY(!QFileInfo::exists(file));
}

// The file exists and is a proper database, so the provider's name is the only ground for refusing
// it.
void TestSqliteConnection::otherProviderRefused()
{
    const QString file = path(u"305.mdb"_s);
    QVERIFY(makeDatabase(file, u"CREATE TABLE t(a TEXT);"_s));
    const auto opened
        = SqliteConnection::open(u"Provider=SQLOLEDB;Data Source=\""_s + file + u"\""_s);
    QVERIFY(!opened.ok());
    QVERIFY2(opened.errorMessage().contains(u"(Provider), не поддерживается"_s),
             qPrintable(opened.errorMessage()));
}

// A file that is not found is normally named in the message. Here the name would carry the
// password with it, so the message names only the item of the connection string.
void TestSqliteConnection::pathRunOnIntoPasswordNotShown()
{
    // The closing quote is misplaced: the file name runs on into the password.
    const auto opened = SqliteConnection::open(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\""_s
                                               + path(u"305.mdb;Password=Sekret42\""_s));
    QVERIFY(!opened.ok());
    // The whole message is compared, so that no piece of the value can slip into it.
    QCOMPARE(opened.errorMessage(),
             u"Не найден файл базы данных из строки подключения (Data Source)."_s);

    // For contrast, a path with no password in it is shown, since the user needs it to find the
    // mistake.
    const auto plain = SqliteConnection::open(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source="_s
                                              + path(u"305.mdb"_s));
    QVERIFY(!plain.ok());
    QVERIFY(plain.errorMessage().contains(path(u"305.mdb"_s)));
}

void TestSqliteConnection::openConnectionHoldsNoLock()
{
    const QString file = path(u"305.mdb"_s);
    QVERIFY(makeDatabase(file, u"CREATE TABLE t(a TEXT); INSERT INTO t VALUES ('x');"_s));
    // Kept to the end of the test, so our connection is open, though idle, all the while the other
    // program writes.
    const auto ours = SqliteConnection::openFile(file);
    QVERIFY(ours.ok());

    OtherProgram other(file);
    QVERIFY(other.ok());
    // No waiting: any lock of ours would make this fail at once.
    sqlite3_busy_timeout(other.handle(), 0);
    // An exclusive transaction cannot begin while another connection holds even a read lock, so
    // its success shows that ours holds none.
    QVERIFY2(other.exec(u"BEGIN EXCLUSIVE; UPDATE t SET a = 'y'; COMMIT;"_s),
             qPrintable(other.message()));
    QCOMPARE(other.value(u"SELECT a FROM t"_s), u"y"_s);
}

void TestSqliteConnection::fts3TokenizerIsOff()
{
    const QString file = path(u"305.mdb"_s);
    QVERIFY(makeDatabase(file, u"CREATE TABLE t(a TEXT);"_s));
    const auto opened = SqliteConnection::openFile(file);
    QVERIFY(opened.ok());
    // Starts at a value that the setting cannot have, so the 0 checked below must have been
    // written by the call. The -1 passed to the call asks for the setting without changing it.
    int enabled = -1;
    QCOMPARE(
        sqlite3_db_config((*opened)->handle(), SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, -1, &enabled),
        SQLITE_OK);
    QCOMPARE(enabled, 0);
    // Even a statement of our own cannot reach the tokenizer's pointers.
    sqlite3_stmt *statement = nullptr;
    // Preparing is expected to succeed because the function's name is known; the refusal comes
    // only when the statement runs.
    QCOMPARE(sqlite3_prepare_v2((*opened)->handle(),
                                "SELECT fts3_tokenizer('x', x'0000000000000000')", -1, &statement,
                                nullptr),
             SQLITE_OK);
    // Any result but a row will do: the test asks that the call gives nothing back, whatever the
    // error code.
    QVERIFY(sqlite3_step(statement) != SQLITE_ROW);
    sqlite3_finalize(statement);
}

QTEST_GUILESS_MAIN(TestSqliteConnection)
#include "tst_sqliteconnection.moc"

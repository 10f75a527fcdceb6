// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"
#include "data/groupdatabase.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// The group database as the program knows it: its two settings, its four lists, and opening
// them at start-up with one error per list that fails.
class TestGroupDatabase final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this once before the first test, and init() and cleanup() around each test
    // function and each data row. A slot ending in _data fills the rows for the slot of the same
    // name without that ending.
    void initTestCase();
    void init();
    void cleanup();
    void lists_data();
    void lists();
    void defaultsWithoutSettingsFile();
    void settingsFileOverridesDefaults();
    void createdDatasets();
    void noDatabaseGivesFourErrorsInOrder();
    void failingListsDoNotStopTheOthers();
    void fourthListUsesItsOwnConnection();

private:
    void writeSettings(const QString &shared, const QString &table4) const;
    QList<TableDataset *> createLists();

    // The working directory at start-up. Each test moves the whole process into its own directory,
    // so cleanup() needs this to move back.
    QString m_startDirectory;
    // The default connection strings name 305.mdb without a path, so the file is looked for in the
    // working directory. Making this directory current gives each test a 305.mdb of its own, or
    // none.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Parent of the datasets a test creates. Resetting it deletes them through QObject ownership,
    // so the raw pointers from createLists() are valid only until cleanup().
    std::unique_ptr<QObject> m_owner;
};

void TestGroupDatabase::initTestCase()
{
    // Keeps the tests away from the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    // Must be read before the first init(), which changes the current directory.
    m_startDirectory = QDir::currentPath();
}

void TestGroupDatabase::init()
{
    // A run that broke off may have left a settings file behind, and defaultsWithoutSettingsFile()
    // needs there to be none. The result is ignored because the file is normally absent.
    QFile::remove(settingsFilePath());
    // Assigning the new directory removes the previous test's one. By then cleanup() has already
    // moved the process out of it, which matters where a current directory cannot be deleted.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_owner = std::make_unique<QObject>();
}

void TestGroupDatabase::cleanup()
{
    // The datasets go first, while the directory holding their files still exists; m_dir itself
    // lives until the next init() or the end of the test object.
    m_owner.reset();
    QVERIFY(QDir::setCurrent(m_startDirectory));
    QFile::remove(settingsFilePath());
}

// A null argument leaves its key out, so that connection keeps its default. An empty but non-null
// string would be written as a value.
void TestGroupDatabase::writeSettings(const QString &shared, const QString &table4) const
{
    QDir().mkpath(QFileInfo(settingsFilePath()).path());
    // QSettings writes its changes out at the latest when it is destroyed, so the file is complete
    // once this function returns and the caller may read it.
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    if (!shared.isNull())
        settings.setValue(connectionSettingKey(ConnectionSetting::Shared), shared);
    if (!table4.isNull())
        settings.setValue(connectionSettingKey(ConnectionSetting::Table4), table4);
}

// The result keeps the order of groupLists(): index 0 is the girls, 1 the boys, 2 the state-funded
// and 3 the fee-paying list. The tests rely on these positions.
QList<TableDataset *> TestGroupDatabase::createLists()
{
    QList<TableDataset *> datasets;
    for (const GroupList &list : groupLists())
        datasets.append(createListDataset(list, m_owner.get()));
    return datasets;
}

void TestGroupDatabase::lists_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("ownConnection");

    // The order of the names counts, because QStringList compares element by element.
    const QStringList people = {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s};
    const QStringList funding = {u"Фамилия"_s, u"Имя"_s, u"Форма"_s};
    QTest::newRow("girls") << 0 << u"ADOTable1"_s << u"Список девочек"_s << people << false;
    QTest::newRow("boys") << 1 << u"ADOTable2"_s << u"Список мальчиков"_s << people << false;
    QTest::newRow("state-funded") << 2 << u"ADOTable3"_s << u"Бюджетная форма"_s << funding
                                  << false;
    QTest::newRow("fee-paying") << 3 << u"ADOTable4"_s << u"Платная форма"_s << funding << true;
}

void TestGroupDatabase::lists()
{
    QFETCH(int, index);
    QFETCH(QString, dataset);
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(bool, ownConnection);

    // QCOMPARE leaves the function on a mismatch, so at(index) below is reached only when indexes
    // 0 to 3 exist.
    QCOMPARE(groupLists().size(), 4);
    const GroupList &list = groupLists().at(index);
    QCOMPARE(list.datasetName, dataset);
    QCOMPARE(list.tableName, table);
    QCOMPARE(list.fieldNames, fields);
    QCOMPARE(list.connection,
             ownConnection ? ConnectionSetting::Table4 : ConnectionSetting::Shared);
}

void TestGroupDatabase::defaultsWithoutSettingsFile()
{
    // Both defaults name the same file, 305.mdb. They differ in the empty password and in Persist
    // Security Info, so the strings are compared whole.
    QCOMPARE(connectionString(ConnectionSetting::Shared),
             u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=305.mdb;Persist Security Info=False"_s);
    QCOMPARE(connectionString(ConnectionSetting::Table4),
             u"Provider=Microsoft.Jet.OLEDB.4.0;Password=\"\";Data Source=305.mdb;Persist "
             u"Security Info=True"_s);
    QVERIFY(connectionSettingKey(ConnectionSetting::Shared).startsWith(u"Database/"_s));
    QVERIFY(connectionSettingKey(ConnectionSetting::Table4).startsWith(u"Database/"_s));
    // With equal keys, setting one connection would silently change the other.
    QVERIFY(connectionSettingKey(ConnectionSetting::Shared)
            != connectionSettingKey(ConnectionSetting::Table4));
    // Reading writes nothing back.
    QVERIFY(!QFileInfo::exists(settingsFilePath()));
    // Only the file name is compared, since the directory depends on the platform and the user.
    QCOMPARE(QFileInfo(settingsFilePath()).fileName(), u"group305.conf"_s);
}

void TestGroupDatabase::settingsFileOverridesDefaults()
{
    // The null second argument leaves the Table4 key unwritten. One overridden connection must not
    // disturb the other's default.
    writeSettings(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=other.mdb"_s, QString());
    QCOMPARE(connectionString(ConnectionSetting::Shared),
             u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=other.mdb"_s);
    QCOMPARE(connectionString(ConnectionSetting::Table4),
             defaultConnectionString(ConnectionSetting::Table4));
}

void TestGroupDatabase::createdDatasets()
{
    // Neither a.mdb nor b.mdb exists here. Creating the datasets must therefore only copy the
    // settings into them and open nothing.
    writeSettings(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb"_s,
                  u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=b.mdb"_s);
    const QList<TableDataset *> lists = createLists();
    QCOMPARE(lists.at(1)->name(), u"ADOTable2"_s);
    QCOMPARE(lists.at(1)->tableName(), u"Список мальчиков"_s);
    QCOMPARE(lists.at(1)->declaredFields(), groupLists().at(1).fieldNames);
    QCOMPARE(lists.at(1)->parent(), m_owner.get());
    QCOMPARE(lists.at(2)->connectionString(),
             u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb"_s);
    QCOMPARE(lists.at(3)->connectionString(),
             u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=b.mdb"_s);
    QVERIFY(!lists.at(0)->isActive());

    // The query window's dataset follows the shared connection, so it gets a.mdb and not b.mdb.
    QueryDataset *query = createQueryDataset(m_owner.get());
    QCOMPARE(query->name(), u"ADOQuery1"_s);
    QCOMPARE(query->connectionString(), u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb"_s);
    QVERIFY(!query->isActive());
}

void TestGroupDatabase::noDatabaseGivesFourErrorsInOrder()
{
    const QList<TableDataset *> lists = createLists();
    QList<Error> errors;
    // The callback runs once per list that fails, so with no file at all it runs four times.
    openListDatasets(lists, [&errors](const Error &error) { errors << error; });
    QCOMPARE(errors.size(), 4);
    // The message shows the full path with the platform's separators, although the setting holds
    // only the bare name.
    const QString missing = QDir::toNativeSeparators(QDir(m_dir->path()).filePath(u"305.mdb"_s));
    for (const Error &error : errors)
        QCOMPARE(error.message, u"Не найден файл базы данных «%1»."_s.arg(missing));
    for (TableDataset *list : lists)
        QVERIFY(!list->isActive());
    // SQLite by default creates a missing file when it opens one. A failed start-up must not leave
    // an empty database behind.
    QVERIFY(!QFileInfo::exists(missing));
}

void TestGroupDatabase::failingListsDoNotStopTheOthers()
{
    // The girls' table is complete, the boys' lacks Пол, the state-funded one is complete but
    // empty, and the fee-paying one is absent. So lists 1 and 3 fail while 0 and 2 open.
    QVERIFY(makeDatabase(
        u"305.mdb"_s,
        u"CREATE TABLE \"Список девочек\" (Фамилия TEXT, Имя TEXT, Национальность TEXT, Пол "
        u"TEXT); INSERT INTO \"Список девочек\" VALUES ('a', 'b', 'c', 'ж');"
        u"CREATE TABLE \"Список мальчиков\" (Фамилия TEXT, Имя TEXT, Национальность TEXT);"
        u"CREATE TABLE \"Бюджетная форма\" (Фамилия TEXT, Имя TEXT, Форма TEXT);"_s));
    const QList<TableDataset *> lists = createLists();
    QList<Error> errors;
    QList<bool> nextStillClosed;
    openListDatasets(lists, [&](const Error &error) {
        errors << error;
        // ADOTable2's failure is told at once, while ADOTable3 is still to open.
        if (errors.size() == 1)
            nextStillClosed << !lists.at(2)->isActive();
    });
    // Had all lists been opened before the errors were told, list 2 would already be active at the
    // first error and this would hold false.
    QCOMPARE(nextStillClosed, QList<bool>{true});
    QCOMPARE(lists.at(2)->isActive(), true);
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors.at(0).message, u"ADOTable2: Field 'Пол' not found"_s);
    QCOMPARE(errors.at(1).message, u"ADOTable4: В базе данных нет таблицы «Платная форма»."_s);
    QVERIFY(lists.at(0)->isActive());
    QCOMPARE(lists.at(0)->recordCount(), 1);
    QVERIFY(!lists.at(1)->isActive());
    QVERIFY(lists.at(2)->isActive());
    QVERIFY(!lists.at(3)->isActive());
}

void TestGroupDatabase::fourthListUsesItsOwnConnection()
{
    // Two files are in play: three lists must come from 305.mdb and the last from paid.mdb, which
    // holds nothing but that one table.
    QVERIFY(makeDatabase(u"305.mdb"_s, QString::fromUtf8(groupListsSql())));
    QVERIFY(makeDatabase(u"paid.mdb"_s,
                         u"CREATE TABLE \"Платная форма\" (Фамилия TEXT, Имя TEXT, Форма TEXT);"
                         u"INSERT INTO \"Платная форма\" VALUES ('Жуков', 'Максим', 'платная'), "
                         u"('Петрова', 'Виктория', 'платная');"_s));
    // The shared connection stays unset, so the first three lists still use the default 305.mdb.
    writeSettings(QString(),
                  u"Provider=Microsoft.Jet.OLEDB.4.0;Password=\"\";Data Source=paid.mdb"_s);
    const QList<TableDataset *> lists = createLists();
    QStringList failures;
    openListDatasets(lists, [&failures](const Error &error) { failures << error.message; });
    QCOMPARE(failures, QStringList());
    QCOMPARE(lists.at(2)->recordCount(), 3);
    QCOMPARE(lists.at(3)->recordCount(), 2);
    // Row 0, field 0 is the surname of the first record inserted into paid.mdb, so the list was
    // read from that file.
    QCOMPARE(lists.at(3)->value(0, 0).toString(), u"Жуков"_s);
}

// Starts a QCoreApplication without a GUI, so the test needs no display.
QTEST_GUILESS_MAIN(TestGroupDatabase)
#include "tst_groupdatabase.moc"

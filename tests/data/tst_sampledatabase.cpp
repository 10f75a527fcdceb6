// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessdialect.h"
#include "data/dataset.h"
#include "data/groupdatabase.h"
#include "support/testdatabase.h"

#include <QFileInfo>
#include <QMap>
#include <QTest>

using namespace Qt::StringLiterals;

// The sample database the build makes: the four lists open as the program opens them, and the
// lists agree with the group and with each other.
class TestSampleDatabase final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in the order they are declared, initTestCase first and once. A slot
    // named with _data is not a test itself: it fills the table of rows with which the slot of the
    // same name is then run, once for each row.
    void initTestCase();
    void listsOpen();
    void groupTable();
    void teamMembers_data();
    void teamMembers();
    void everyStudentOnceInEachPairOfLists_data();
    void everyStudentOnceInEachPairOfLists();
    void listsInAlphabeticalOrder_data();
    void listsInAlphabeticalOrder();

private:
    // Set once in initTestCase and only read after that. Each test opens its own connections to
    // the file, so none depends on what another left open.
    QString m_file;
};

// When a check fails in here, Qt Test does not run the other slots, so a database that was not
// built shows up as one failure that names the path looked for.
void TestSampleDatabase::initTestCase()
{
    m_file = qEnvironmentVariable("G305_BINARY_DIR") + u"/db/305.mdb"_s;
    QVERIFY2(QFileInfo::exists(m_file), qPrintable(m_file));
}

void TestSampleDatabase::listsOpen()
{
    // The names and fields come from the program's own table of lists, so a list renamed there but
    // not in the sample database fails here.
    for (const GroupList &list : groupLists()) {
        TableDataset dataset(list.datasetName, list.tableName, list.fieldNames);
        // The path stands in quotes so that a semicolon or a blank in the build folder's name
        // stays part of the value.
        dataset.setConnectionString(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\""_s + m_file
                                    + u"\";Persist Security Info=True"_s);
        const Status opened = dataset.open();
        // The description may be worked out even when the check passes, so errorMessage is asked
        // for only after a failure.
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
        QVERIFY(dataset.recordCount() > 0);
        QVERIFY(dataset.canModify());
        // Each record keeps its identity whatever another program does to the list; the key
        // itself is not one of the fields shown.
        QVERIFY2(dataset.hasStableKey(), qPrintable(list.tableName));
        QCOMPARE(dataset.fieldNames(), list.fieldNames);
    }
    // The same demands are made of a query: its records can be changed and keep a stable key. The
    // table's name starts with a digit, so the SQL has to put it in brackets.
    QueryDataset group(u"ADOQuery1"_s);
    group.setConnectionString(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\""_s + m_file
                              + u"\";Persist Security Info=False"_s);
    group.addSqlLine(u"SELECT Код, Фамилия, Год"_s);
    group.addSqlLine(u"FROM [305]"_s);
    const Status opened = group.open();
    QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
    QVERIFY(group.canModify());
    QVERIFY(group.hasStableKey());
}

void TestSampleDatabase::groupTable()
{
    OtherProgram db(m_file);
    QVERIFY(db.ok());
    // The count comes back as text. An answer that is no number turns into 0 and fails the range
    // check that follows.
    const int students = db.value(u"SELECT count(*) FROM \"305\""_s).toInt();
    QVERIFY2(students >= 20 && students <= 30, qPrintable(QString::number(students)));
    // Surname and first name together must tell the students apart, because the pairs-of-lists
    // test uses them as its key. With 25 rows and two namesakes the distinct count would be 24 and
    // the check would fail.
    QCOMPARE(db.value(u"SELECT count(*) FROM (SELECT DISTINCT Фамилия, Имя FROM \"305\")"_s),
             QString::number(students));
    QCOMPARE(db.value(u"SELECT count(*) FROM \"305\" WHERE Пол NOT IN ('ж', 'м') OR Форма NOT IN "
                      u"('бюджетная', 'платная') OR Фамилия IS NULL OR Имя IS NULL"_s),
             u"0"_s);
    // SQLite can keep a value of another type in an INTEGER column, so the type of each stored
    // value is checked as well as its range. An empty year has the type 'null' and is counted as
    // wrong too; 1990 and 2000 themselves are allowed.
    QCOMPARE(db.value(u"SELECT count(*) FROM \"305\" WHERE typeof(Год) <> 'integer' OR Год NOT "
                      u"BETWEEN 1990 AND 2000"_s),
             u"0"_s);
    // This is the type declared for the column, which the check of the stored values above says
    // nothing about.
    QCOMPARE(db.value(u"SELECT type FROM pragma_table_info('305') WHERE name = 'Год'"_s),
             u"INTEGER"_s);
    // The query window's hint works: some, not all, were born after 1995.
    const int after1995 = db.value(u"SELECT count(*) FROM \"305\" WHERE Год>1995"_s).toInt();
    QVERIFY(after1995 > 0 && after1995 < students);
}

void TestSampleDatabase::teamMembers_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sex");

    QTest::newRow("Варенов") << u"Варенов"_s << u"Ростислан"_s << u"м"_s;
    QTest::newRow("Колымова") << u"Колымова"_s << u"Велина"_s << u"ж"_s;
    QTest::newRow("Пасторен") << u"Пасторен"_s << u"Умила"_s << u"ж"_s;
    QTest::newRow("Гловина") << u"Гловина"_s << u"Ладия"_s << u"ж"_s;
}

// The row is looked up by both names at once, so the test proves that the person is in the group
// as well as that the sex is right.
void TestSampleDatabase::teamMembers()
{
    QFETCH(QString, surname);
    QFETCH(QString, name);
    QFETCH(QString, sex);

    OtherProgram db(m_file);
    QCOMPARE(
        db.value(u"SELECT Пол FROM \"305\" WHERE Фамилия = ?1 AND Имя = ?2"_s, {surname, name}),
        sex);
}

// Each row names two lists that split the group by one column. A student whose column equals
// firstValue belongs to the first list, and with any other value to the second.
void TestSampleDatabase::everyStudentOnceInEachPairOfLists_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("column"); // the column of "305" that picks the list
    QTest::addColumn<QString>("firstValue");

    QTest::newRow("girls and boys")
        << u"Список девочек"_s << u"Список мальчиков"_s << u"Пол"_s << u"ж"_s;
    QTest::newRow("state-funded and fee-paying")
        << u"Бюджетная форма"_s << u"Платная форма"_s << u"Форма"_s << u"бюджетная"_s;
}

void TestSampleDatabase::everyStudentOnceInEachPairOfLists()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, column);
    QFETCH(QString, firstValue);

    OtherProgram db(m_file);
    // Each list's rows as "surname name" → the list's value of the column, counted.
    const auto listed = [&db, &column](const QString &table) {
        // The values are gathered in a list so that a repeated row is not lost: a girl entered
        // twice gives two values under one key, and the comparison with a list of one value then
        // fails.
        QMap<QString, QStringList> rows;
        // A bound parameter cannot stand for a column or a table, so both names are put into the
        // SQL text, in double quotes.
        for (const QStringList &row :
             db.rows(u"SELECT Фамилия, Имя, \"%1\" FROM \"%2\""_s.arg(column, table)))
            rows[row.at(0) + u' ' + row.at(1)].append(row.at(2));
        return rows;
    };
    const QMap<QString, QStringList> inFirst = listed(first);
    const QMap<QString, QStringList> inSecond = listed(second);

    // Counted for the last check. Once each student has been found in one list and not in the
    // other, any surplus in the sum of the two sizes is a name that the group does not have.
    int students = 0;
    for (const QStringList &student :
         db.rows(u"SELECT Фамилия, Имя, \"%1\", Национальность FROM \"305\""_s.arg(column))) {
        ++students;
        const QString key = student.at(0) + u' ' + student.at(1);
        const bool belongsToFirst = student.at(2) == firstValue;
        const QMap<QString, QStringList> &own = belongsToFirst ? inFirst : inSecond;
        const QMap<QString, QStringList> &other = belongsToFirst ? inSecond : inFirst;
        // An absent key gives an empty list, so this one comparison fails for a student who is
        // left out, listed twice or listed with the wrong value.
        QVERIFY2(own.value(key) == QStringList{student.at(2)}, qPrintable(key));
        QVERIFY2(!other.contains(key), qPrintable(key));
        // The nationality is compared only for the lists split by sex. Here arg fills in the
        // table's name, while ?1 and ?2 stay in the text for the bound names.
        if (column == u"Пол"_s) {
            const QString table = belongsToFirst ? first : second;
            QCOMPARE(db.value(u"SELECT Национальность FROM \"%1\" WHERE Фамилия = ?1 AND Имя = "
                              u"?2"_s.arg(table),
                              {student.at(0), student.at(1)}),
                     student.at(3));
        }
    }
    // Nobody is listed who is not in the group.
    QCOMPARE(inFirst.size() + inSecond.size(), students);
}

void TestSampleDatabase::listsInAlphabeticalOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("afterE"); // who stands right after the Е/Ё names begin
    // The Ё name tests the collation: by bare character codes Ё comes before А, and such a name
    // would head the list.
    QTest::newRow("girls") << u"Список девочек"_s << u"Абрамова Дарья"_s << u"Ёлкина Юлия"_s;
    QTest::newRow("boys") << u"Список мальчиков"_s << u"Алексеев Дмитрий"_s << u"Егоров Никита"_s;
    QTest::newRow("state-funded") << u"Бюджетная форма"_s << u"Абрамова Дарья"_s
                                  << u"Егоров Никита"_s;
    // The expected name begins with Ж, so this list has no Е or Ё name ahead of it.
    QTest::newRow("fee-paying") << u"Платная форма"_s << u"Алексеев Дмитрий"_s << u"Жуков Максим"_s;
}

// The lists are filled in Russian alphabetical order (Ё with Е), the order the group lists
// window shows them in and Access's own sort of the names gives.
void TestSampleDatabase::listsInAlphabeticalOrder()
{
    QFETCH(QString, table);
    QFETCH(QString, first);
    QFETCH(QString, afterE);
    OtherProgram db(m_file);
    QVERIFY(db.ok());
    // SQLite keeps collations per connection, so the dialect has to be installed on this one
    // before a query can name ACCESS_ORDER.
    QVERIFY(installAccessDialect(db.handle()).ok());
    // The inner SELECT sets the order in which group_concat joins the names; by rowid that is the
    // order in which the rows are stored.
    const QString stored
        = db.value(u"SELECT group_concat(Фамилия || ' ' || Имя, ';') FROM "
                   u"(SELECT Фамилия, Имя FROM \"%1\" ORDER BY rowid)"_s.arg(table));
    const QString sorted = db.value(
        u"SELECT group_concat(Фамилия || ' ' || Имя, ';') FROM (SELECT Фамилия, Имя FROM "
        u"\"%1\" ORDER BY Фамилия COLLATE ACCESS_ORDER, Имя COLLATE ACCESS_ORDER)"_s.arg(table));
    // Both strings are made from the same rows, so they can differ only in the order of the names.
    QCOMPARE(stored, sorted);
    const QStringList names = stored.split(u';');
    QCOMPARE(names.first(), first);
    // The position of the first name that begins with Е, Ё or Ж: for names in А, Б and Ё, in that
    // order, it is 2.
    const qsizetype e = std::find_if(names.cbegin(), names.cend(),
                                     [](const QString &name) {
                                         return name.startsWith(u'Е') || name.startsWith(u'Ё')
                                             || name.startsWith(u'Ж');
                                     })
        - names.cbegin();
    // With no such name the position equals the size, and at() below must not be called with it.
    QVERIFY(e < names.size());
    QCOMPARE(names.at(e), afterE);
}

// Makes a main() with a QCoreApplication, so the test needs no display. The .moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSampleDatabase)
#include "tst_sampledatabase.moc"

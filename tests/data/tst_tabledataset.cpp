// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"
#include "data/groupdatabase.h"
#include "support/readonlyfile.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// A list opened by table name: binding its declared fields, reading its rows, and writing single
// records back to exactly their rows while other programs use the file too.
class TestTableDataset final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Qt Test pairs a slot with its _data slot by name alone: it fills the table from the second,
    // then calls the first once for each row. Both have to be renamed together, or the QFETCH
    // calls find no data.
    void openFailures_data();
    void openFailures();
    void bindsDeclaredFieldsByName();
    void readsRowsPresentAtOpening();
    void anotherProgramWritesWhileOpen();
    void updateWritesOnlyThatRow();
    void updateAfterAnotherProgramChangedTheRow_data();
    void updateAfterAnotherProgramChangedTheRow();
    void bothChangedTheSameField();
    void updateAfterAnotherProgramRemovedTheRow_data();
    void updateAfterAnotherProgramRemovedTheRow();
    void deleteChecksTheRowToo_data();
    void deleteChecksTheRowToo();
    void insertTheFileIgnores_data();
    void insertTheFileIgnores();
    void textLengthLimit_data();
    void textLengthLimit();
    void longTextOfAnotherProgramDoesNotBlockEdits();
    void valuesNeverBecomeSql_data();
    void valuesNeverBecomeSql();
    void tableNamesAreQuoted_data();
    void tableNamesAreQuoted();
    void insertAndDeleteRoundTrip();
    void fileLockedByAnotherProgram();
    void writeToAFaultyFile_data();
    void writeToAFaultyFile();
    void viewIsReadOnly();
    void readOnlyListSaysWhy_data();
    void readOnlyListSaysWhy();
    void reopeningReplacesRecords();
    void memoryLimitStopsAHugeList();
    void constraintOfTheFileInRussian_data();
    void constraintOfTheFileInRussian();

private:
    // Only the path. The file itself appears when a test calls makeDatabase, and the path changes
    // with each init().
    QString file() const { return QDir(m_dir->path()).filePath(u"305.mdb"_s); }
    std::unique_ptr<TableDataset> girls(const QString &table = u"Список девочек"_s) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function, and again for each data row, so each begins in an
// empty directory. Assigning the new directory destroys the old QTemporaryDir, which removes its
// files from the disk.
void TestTableDataset::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The dataset comes back closed, so that a test can first build the file and set limits. The order
// of the names given here fixes the field numbers used in all the tests: 0 Фамилия, 1 Имя, 2
// Национальность, 3 Пол, whatever order the columns have in the table.
std::unique_ptr<TableDataset> TestTableDataset::girls(const QString &table) const
{
    auto dataset = std::make_unique<TableDataset>(
        u"ADOTable1"_s, table, QStringList{u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s});
    dataset->setConnectionString(connectionStringFor(file()));
    return dataset;
}

void TestTableDataset::openFailures_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing field")
        << u"CREATE TABLE \"Список девочек\" (Фамилия TEXT, Имя TEXT, Национальность TEXT);"_s
        << u"ADOTable1: Field 'Пол' not found"_s;
    // Имя and Национальность are both missing. The message names the one that comes first in the
    // order girls() declares, not in the order of the table.
    QTest::newRow("first missing field is named")
        << u"CREATE TABLE \"Список девочек\" (Фамилия TEXT, Пол TEXT);"_s
        << u"ADOTable1: Field 'Имя' not found"_s;
    QTest::newRow("integer field")
        << u"CREATE TABLE \"Список девочек\" (Фамилия TEXT, Имя TEXT, Национальность TEXT, "
           u"Пол INTEGER);"_s
        << u"ADOTable1: Поле «Пол» должно быть текстовым, а в таблице «Список девочек» оно "
           u"объявлено «INTEGER»."_s;
    // SQLite allows a column with no type at all. There is no type to quote then, so the message
    // ends in other words than for INTEGER or REAL.
    QTest::newRow("field without type")
        << u"CREATE TABLE \"Список девочек\" (Фамилия TEXT, Имя, Национальность TEXT, "
           u"Пол TEXT);"_s
        << u"ADOTable1: Поле «Имя» должно быть текстовым, а в таблице «Список девочек» оно "
           u"объявлено без типа."_s;
    QTest::newRow("real field")
        << u"CREATE TABLE \"Список девочек\" (Фамилия TEXT, Имя TEXT, Национальность REAL, "
           u"Пол TEXT);"_s
        << u"ADOTable1: Поле «Национальность» должно быть текстовым, а в таблице «Список "
           u"девочек» оно объявлено «REAL»."_s;
    QTest::newRow("missing table") << u"CREATE TABLE other (a TEXT);"_s
                                   << u"ADOTable1: В базе данных нет таблицы «Список девочек»."_s;
}

// A failed open must leave nothing half done: the dataset is inactive and holds no records, though
// the file and, in most rows, the table exist. The message is compared whole, with the component
// name in front.
void TestTableDataset::openFailures()
{
    QFETCH(QString, schema);
    QFETCH(QString, message);

    QVERIFY(makeDatabase(file(), schema));
    const auto dataset = girls();
    const Status opened = dataset->open();
    QVERIFY(!opened.ok());
    QCOMPARE(opened.errorMessage(), message);
    QVERIFY(!dataset->isActive());
    QCOMPARE(dataset->recordCount(), 0);
}

void TestTableDataset::bindsDeclaredFieldsByName()
{
    // Columns in another order, in other letter case, with more columns around them.
    QVERIFY(makeDatabase(file(),
                         u"CREATE TABLE \"Список девочек\" (Код INTEGER PRIMARY KEY, пол "
                         u"VARCHAR(255), Примечание TEXT, ИМЯ NVARCHAR(50), Фамилия TEXT(255), "
                         u"Год INTEGER, Национальность CLOB);"
                         u"INSERT INTO \"Список девочек\" VALUES (7, 'ж', 'x', 'Велина', "
                         u"'Колымова', 1994, 'русская');"_s));
    const auto dataset = girls();
    const Status opened = dataset->open();
    QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
    // The names keep the spelling girls() declares, although the table has ИМЯ and пол. SQLite
    // ignores case in names for ASCII letters only, so matching Cyrillic names is left to the
    // dataset. The columns also show which types pass as text: VARCHAR(255), NVARCHAR(50),
    // TEXT(255) and CLOB.
    QCOMPARE(dataset->fieldNames(),
             (QStringList{u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s}));
    QCOMPARE(dataset->recordCount(), 1);
    QCOMPARE(dataset->record(0), (Record{u"Колымова"_s, u"Велина"_s, u"русская"_s, u"ж"_s}));
    QVERIFY(dataset->canModify());
}

void TestTableDataset::readsRowsPresentAtOpening()
{
    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
    const auto dataset = girls();
    QSignalSpy resets(dataset.get(), &Dataset::reset);
    QVERIFY(dataset->open().ok());
    // Views rely on this signal to read everything anew, so one opening must give exactly one
    // reset, not one for each record.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(dataset->recordCount(), 3);
    QCOMPARE(dataset->value(2, 0).toString(), u"Гловина"_s);

    // Rows another program adds later do not appear: nothing re-reads the table.
    OtherProgram other(file());
    QVERIFY(other.exec(u"INSERT INTO \"Список девочек\" VALUES ('Новая', 'Ая', NULL, 'ж');"_s));
    QCOMPARE(dataset->recordCount(), 3);

    // A NULL reads as an invalid value.
    QVERIFY(dataset->open().ok());
    // Opening a dataset that is already open reads the table again, so the row added by the other
    // program now shows as record 3.
    QCOMPARE(dataset->recordCount(), 4);
    QVERIFY(!dataset->value(3, 2).isValid());
}

void TestTableDataset::anotherProgramWritesWhileOpen()
{
    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());
    QVERIFY(dataset->updateRecord(0, {u"Колымова"_s, u"Велина"_s, u"русская"_s, u"ж."_s}).ok());

    OtherProgram other(file());
    // With no waiting time the other connection fails at once if it meets a lock. BEGIN EXCLUSIVE
    // can therefore succeed only when the dataset holds none, neither from reading the table nor
    // from the update just made. A read statement left unfinished would show up here.
    sqlite3_busy_timeout(other.handle(), 0);
    QVERIFY2(other.exec(u"BEGIN EXCLUSIVE; UPDATE \"Список девочек\" SET Национальность = "
                        u"'татарка' WHERE Фамилия = 'Гловина'; COMMIT;"_s),
             qPrintable(other.message()));
}

void TestTableDataset::updateWritesOnlyThatRow()
{
    // Two rows with the same values: only the edited one may change.
    QVERIFY(makeDatabase(file(),
                         u"CREATE TABLE \"Список девочек\" (Фамилия TEXT, Имя TEXT, Национальность "
                         u"TEXT, Пол TEXT);"
                         u"INSERT INTO \"Список девочек\" VALUES ('Иванова', 'Анна', 'русская', "
                         u"'ж'), ('Иванова', 'Анна', 'русская', 'ж');"_s));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());
    QSignalSpy changed(dataset.get(), &Dataset::recordChanged);
    // Both rows hold Иванова, Анна, русская, ж, so a row looked up by its values would match
    // twice. Only its rowid tells the second one apart.
    const Status written
        = dataset->updateRecord(1, {u"Иванова"_s, u"Анна"_s, u"татарка"_s, u"ж"_s});
    QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.errorMessage()));
    QCOMPARE(changed.count(), 1);
    // The first argument of the signal is the record number, counted from 0.
    QCOMPARE(changed.first().first().toInt(), 1);
    QCOMPARE(dataset->value(1, 2).toString(), u"татарка"_s);

    OtherProgram other(file());
    // Records count from 0 and rowids from 1, so the edited record 1 is rowid 2, and rowid 1 keeps
    // русская.
    QCOMPARE(other.rows(u"SELECT rowid, Национальность FROM \"Список девочек\" ORDER BY rowid"_s),
             (QList<QStringList>{{u"1"_s, u"русская"_s}, {u"2"_s, u"татарка"_s}}));

    // Writing the values read changes nothing and succeeds.
    QVERIFY(dataset->updateRecord(0, dataset->record(0)).ok());
}

void TestTableDataset::updateAfterAnotherProgramChangedTheRow_data()
{
    QTest::addColumn<bool>("stableKey");
    QTest::newRow("stable key") << true;
    QTest::newRow("rowid only") << false;
}

void TestTableDataset::updateAfterAnotherProgramChangedTheRow()
{
    QFETCH(bool, stableKey);
    QVERIFY(makeDatabase(file(), girlsSql(stableKey)));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());
    // Makes sure the table from girlsSql has the kind of key this row asks for. Otherwise the
    // branches below would check the rule of the other kind.
    QCOMPARE(dataset->hasStableKey(), stableKey);

    OtherProgram other(file());
    // The dataset does not hear of this change: it still holds 'ж' for Пол, and the record posted
    // below carries that outdated value.
    QVERIFY(other.exec(u"UPDATE \"Список девочек\" SET Пол = 'жен.' WHERE rowid = 2;"_s));

    // The user changed Национальность only.
    const Record mine = {u"Пасторен"_s, u"Умила"_s, u"украинка"_s, u"ж"_s};
    // A whole record is posted, yet only the fields that differ from the record held count as
    // edited. Here that is Национальность, русская to украинка. Were all four fields written, the
    // old 'ж' would overwrite the other program's 'жен.'.
    const Status first = dataset->updateRecord(1, mine);
    if (stableKey) {
        // The record is known for sure, and the other program changed another field: the change
        // goes in, and the other program's stays.
        QVERIFY2(first.ok(), qPrintable(first.ok() ? QString() : first.errorMessage()));
        QCOMPARE(other.value(u"SELECT Национальность || Пол FROM \"Список девочек\" WHERE rowid = "
                             u"2"_s),
                 u"украинкажен."_s);
        // The write also brings the record up to date: the field the user did not touch now shows
        // what the file has.
        QCOMPARE(dataset->value(1, 3).toString(), u"жен."_s);
        return;
    }
    // Without a key the row may be another record by now: nothing is written or read into it.
    QVERIFY(!first.ok());
    QVERIFY2(first.errorMessage().startsWith(u"ADOTable1: Запись не сохранена: пока она была на "
                                             u"экране, другая программа изменила её в файле"_s),
             qPrintable(first.errorMessage()));
    // The refused write must not take over the file's values, as the row may belong to someone
    // else. Since the record still holds 'ж', the second try below meets the same difference and
    // is refused again.
    QCOMPARE(dataset->value(1, 3).toString(), u"ж"_s);
    QVERIFY(!dataset->updateRecord(1, mine).ok());
    QCOMPARE(other.value(u"SELECT Национальность || Пол FROM \"Список девочек\" WHERE rowid = 2"_s),
             u"русскаяжен."_s);
}

void TestTableDataset::bothChangedTheSameField()
{
    QVERIFY(makeDatabase(file(), girlsSql(true)));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());
    OtherProgram other(file());
    QVERIFY(
        other.exec(u"UPDATE \"Список девочек\" SET Имя = 'Ума', Пол = 'жен.' WHERE Код = 2;"_s));

    // A FieldChange holds the field number, the new value and the value the user started from. The
    // last one is what the file is compared with: Умила here, while the file already has Ума,
    // which makes this a conflict in field 1.
    const QList<Dataset::FieldChange> mine = {{1, u"Умила Петровна"_s, u"Умила"_s}};
    const Status first = dataset->updateRecord(1, mine);
    QVERIFY(!first.ok());
    // Both values are named; the record now holds the file's.
    QVERIFY2(first.errorMessage().contains(u"в поле «Имя» в файле теперь «Ума», у вас — «Умила "
                                           u"Петровна»"_s),
             qPrintable(first.errorMessage()));
    QCOMPARE(dataset->value(1, 1).toString(), u"Ума"_s);
    QCOMPARE(dataset->value(1, 3).toString(), u"жен."_s);
    QCOMPARE(other.value(u"SELECT Имя FROM \"Список девочек\" WHERE Код = 2"_s), u"Ума"_s);

    // A further post against what the user has now seen writes on purpose.
    const QList<Dataset::FieldChange> again = {{1, u"Умила Петровна"_s, u"Ума"_s}};
    // The starting value is now Ума, the same as in the file, so there is no conflict and the name
    // is written. Пол is not in the list and keeps the other program's 'жен.', hence the joined
    // text below.
    QVERIFY(dataset->updateRecord(1, again).ok());
    QCOMPARE(other.value(u"SELECT Имя || Пол FROM \"Список девочек\" WHERE Код = 2"_s),
             u"Умила Петровнажен."_s);
}

void TestTableDataset::updateAfterAnotherProgramRemovedTheRow_data()
{
    QTest::addColumn<bool>("stableKey");
    QTest::addColumn<QString>("reason");
    QTest::newRow("stable key")
        << true << u"пока она была на экране, другая программа удалила её из файла"_s;
    // The reason says changed, not removed: the new student took over rowid 3, so a row is still
    // found there, only with other values. Without a stable key the two cases cannot be told
    // apart.
    QTest::newRow("rowid only")
        << false << u"пока она была на экране, другая программа изменила её в файле"_s;
}

void TestTableDataset::updateAfterAnotherProgramRemovedTheRow()
{
    QFETCH(bool, stableKey);
    QFETCH(QString, reason);
    QVERIFY(makeDatabase(file(), girlsSql(stableKey)));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());

    // The last row goes, and a new one comes: without a stable key it takes the same rowid.
    OtherProgram other(file());
    QVERIFY(other.exec(u"DELETE FROM \"Список девочек\" WHERE rowid = 3;"
                       u"INSERT INTO \"Список девочек\" (Фамилия, Имя, Национальность, Пол) "
                       u"VALUES ('Сафина', 'Айгуль', 'татарка', 'ж');"_s));
    // Rowid 3 was the highest. A plain table gives out the highest rowid left plus one, 2 + 1 = 3,
    // and so reuses the number. A key that is never given out twice moves on to 4.
    QCOMPARE(other.value(u"SELECT rowid FROM \"Список девочек\" WHERE Фамилия = 'Сафина'"_s),
             stableKey ? u"4"_s : u"3"_s);

    // The edit would set Пол to 'м'. If it were written by rowid alone, in the table without a
    // stable key it would land on Сафина, who now has rowid 3. The count of 'м' below must
    // therefore stay 0.
    const Status written
        = dataset->updateRecord(2, {u"Гловина"_s, u"Ладия"_s, u"русская"_s, u"м"_s});
    QVERIFY(!written.ok());
    QVERIFY2(written.errorMessage().contains(reason), qPrintable(written.errorMessage()));
    QCOMPARE(other.value(u"SELECT count(*) FROM \"Список девочек\" WHERE Пол = 'м'"_s), u"0"_s);
    // The record stays in the list with its old values, so what the user typed against it is not
    // suddenly shown beside another person's data.
    QCOMPARE(dataset->value(2, 0).toString(), u"Гловина"_s);
    // Nor does a delete reach the new student.
    QVERIFY(stableKey ? dataset->deleteRecord(2).ok() : !dataset->deleteRecord(2).ok());
    // With a stable key the delete succeeds, since the record is known to be gone already. Without
    // one it is refused. Сафина has to remain in both cases.
    QCOMPARE(other.value(u"SELECT count(*) FROM \"Список девочек\" WHERE Фамилия = 'Сафина'"_s),
             u"1"_s);
}

void TestTableDataset::deleteChecksTheRowToo_data()
{
    QTest::addColumn<bool>("stableKey");
    QTest::newRow("stable key") << true;
    QTest::newRow("rowid only") << false;
}

void TestTableDataset::deleteChecksTheRowToo()
{
    QFETCH(bool, stableKey);
    QVERIFY(makeDatabase(file(), girlsSql(stableKey)));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());

    OtherProgram other(file());
    // Two cases in one go: rowid 1, shown as record 0, is changed, and rowid 3, shown as record 2,
    // is removed. Rowid 2 is left alone and serves as the control.
    QVERIFY(other.exec(u"UPDATE \"Список девочек\" SET Имя = 'Велина-Мария' WHERE rowid = 1;"
                       u"DELETE FROM \"Список девочек\" WHERE rowid = 3;"_s));

    // A row changed meanwhile is not deleted unseen, and the message is about deleting.
    const Status changed = dataset->deleteRecord(0);
    QVERIFY(!changed.ok());
    QVERIFY2(changed.errorMessage().startsWith(u"ADOTable1: Запись не удалена: "_s),
             qPrintable(changed.errorMessage()));
    // The two rows left are rowids 1 and 2. The third was removed by the other program, not by the
    // refused delete.
    QCOMPARE(other.value(u"SELECT count(*) FROM \"Список девочек\""_s), u"2"_s);
    // The list still counts three, because the dataset learns of the removal only when it comes to
    // write or delete that record.
    QCOMPARE(dataset->recordCount(), 3);
    if (!stableKey) {
        // Nothing is read anew or deleted by guess.
        QCOMPARE(dataset->value(0, 1).toString(), u"Велина"_s);
        QVERIFY(!dataset->deleteRecord(0).ok());
        QVERIFY(!dataset->deleteRecord(2).ok());
        QCOMPARE(other.value(u"SELECT count(*) FROM \"Список девочек\""_s), u"2"_s);
        return;
    }
    // With a stable key it is certainly the same record, so the file's values are taken into the
    // list and the message asks for a second, deliberate delete. That is why the same call fails
    // first and succeeds further down.
    QVERIFY2(changed.errorMessage().contains(u"теперь в строке данные из файла. Если запись всё "
                                             u"равно нужно удалить, снова нажмите Ctrl+Delete."_s),
             qPrintable(changed.errorMessage()));
    QCOMPARE(dataset->value(0, 1).toString(), u"Велина-Мария"_s);

    // A record already gone is gone, as asked.
    QVERIFY(dataset->deleteRecord(2).ok());
    // The record leaves the list although the file had no such row any more: 3 - 1 = 2.
    QCOMPARE(dataset->recordCount(), 2);

    // Once seen, the changed record can be deleted.
    QVERIFY(dataset->deleteRecord(0).ok());
    // Пасторен alone is left: rowid 3 was removed by the other program, and rowid 1 by the second
    // delete of record 0.
    QCOMPARE(other.rows(u"SELECT Фамилия FROM \"Список девочек\""_s),
             (QList<QStringList>{{u"Пасторен"_s}}));
}

void TestTableDataset::insertTheFileIgnores_data()
{
    QTest::addColumn<QString>("rule");
    QTest::newRow("unique, on conflict ignore") << QString();
    QTest::newRow("trigger ignores")
        << u"CREATE TRIGGER never BEFORE INSERT ON \"Список девочек\" WHEN NEW.Фамилия = "
           u"'Колымова' BEGIN SELECT RAISE(IGNORE); END;"_s;
}

// SQLite reports success for an INSERT that a conflict rule or RAISE(IGNORE) skips, so the result
// code does not show that no row was added. The dataset has to notice it and return an error, or
// the list would show a record that the file does not have.
void TestTableDataset::insertTheFileIgnores()
{
    QFETCH(QString, rule);
    QVERIFY(makeDatabase(file(),
                         u"CREATE TABLE \"Список девочек\" (Фамилия TEXT UNIQUE ON CONFLICT "
                         u"IGNORE, Имя TEXT, Национальность TEXT, Пол TEXT);"
                         u"INSERT INTO \"Список девочек\" VALUES ('Колымова', 'Велина', 'русская', "
                         u"'ж'), ('Пасторен', 'Умила', 'русская', 'ж');"_s
                             + rule));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());
    // Колымова is already in the table, which sets off the UNIQUE rule, and the trigger of the
    // other row names her too.
    const Status inserted
        = dataset->insertRecord(2, {u"Колымова"_s, u"Анна"_s, u"русская"_s, u"ж"_s});
    QVERIFY(!inserted.ok());
    QVERIFY2(inserted.errorMessage().startsWith(u"ADOTable1: Запись не сохранена"_s),
             qPrintable(inserted.errorMessage()));
    // A refused insert leaves no record behind: the list has the same two rows as the file.
    QCOMPARE(dataset->recordCount(), 2);
    OtherProgram other(file());
    QCOMPARE(other.rows(u"SELECT Имя FROM \"Список девочек\" ORDER BY rowid"_s),
             (QList<QStringList>{{u"Велина"_s}, {u"Умила"_s}}));
    // The record shown stays the one it was: editing row 0 changes Колымова alone.
    QVERIFY(dataset->updateRecord(0, {u"Колымова"_s, u"Велина"_s, u"русская"_s, u"ж."_s}).ok());
    QCOMPARE(other.value(u"SELECT count(*) FROM \"Список девочек\" WHERE Пол = 'ж.'"_s), u"1"_s);
}

void TestTableDataset::textLengthLimit_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("accepted");

    // Each Я takes two bytes in UTF-8, so these 254 characters are already 508 bytes. A limit
    // counted in bytes would refuse even this row.
    QTest::newRow("254") << 254 << true;
    QTest::newRow("255") << 255 << true;
    QTest::newRow("256") << 256 << false;
    QTest::newRow("1000") << 1000 << false;
}

void TestTableDataset::textLengthLimit()
{
    QFETCH(int, length);
    QFETCH(bool, accepted);

    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());

    // Cyrillic letters: the limit counts characters, not bytes.
    const QString text(length, u'Я');
    const Status updated = dataset->updateRecord(0, {text, u"Велина"_s, u"русская"_s, u"ж"_s});
    // The update tries the limit on field 0 and the insert on field 1, so it is not tied to one
    // field or one kind of write.
    const Status inserted = dataset->insertRecord(0, {u"Новая"_s, text, QVariant(), u"ж"_s});
    QCOMPARE(updated.ok(), accepted);
    QCOMPARE(inserted.ok(), accepted);

    OtherProgram other(file());
    const QString stored = other.value(u"SELECT Фамилия FROM \"Список девочек\" WHERE rowid = 1"_s);
    // The file starts with three rows: four means the insert went in, three that it was refused.
    const QString count = other.value(u"SELECT count(*) FROM \"Список девочек\""_s);
    if (accepted) {
        QCOMPARE(stored, text);
        QCOMPARE(count, u"4"_s);
    } else {
        QVERIFY(updated.errorMessage().contains(u"длиннее 255 символов"_s));
        QCOMPARE(stored, u"Колымова"_s);
        QCOMPARE(count, u"3"_s);
        // Колымова can be looked for at record 0 only in this branch. An insert at position 0 that
        // succeeds moves her to record 1.
        QCOMPARE(dataset->value(0, 0).toString(), u"Колымова"_s);
    }
}

void TestTableDataset::longTextOfAnotherProgramDoesNotBlockEdits()
{
    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
    OtherProgram other(file());
    // In SQLite's printf the precision of %c repeats the character, so this stores ы 300 times,
    // more than the 255 the dataset accepts for a new value.
    QVERIFY(other.exec(u"UPDATE \"Список девочек\" SET Национальность = printf('%.300c', 'ы') "
                       u"WHERE rowid = 1;"_s));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());
    Record edited = dataset->record(0);
    QCOMPARE(edited.at(2).toString().size(), 300);
    edited[3] = u"жен."_s;
    // Field 2 goes back with its 300 characters as read, and only Пол differs. The limit must
    // apply to edited fields alone, or a record with one long text could no longer be edited at
    // all.
    const Status written = dataset->updateRecord(0, edited);
    QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.errorMessage()));
    QCOMPARE(other.value(u"SELECT length(Национальность) || Пол FROM \"Список девочек\" WHERE "
                         u"rowid = 1"_s),
             u"300жен."_s);
}

void TestTableDataset::valuesNeverBecomeSql_data()
{
    QTest::addColumn<QString>("value");

    // Pasted into a statement, the apostrophe and bracket would end the list of values, and the
    // rest would run as a DROP TABLE of its own.
    QTest::newRow("quote and drop") << u"x'); DROP TABLE \"Список девочек\"; --"_s;
    QTest::newRow("update all") << u"' OR 1=1; UPDATE \"Список девочек\" SET Имя = 'X"_s;
    QTest::newRow("double quotes") << u"\"Фамилия\" = \"Фамилия\""_s;
    // These are the forms SQLite knows for parameters. Within the text of a statement they would
    // be taken as places to fill in, but as a bound value they are plain characters.
    QTest::newRow("parameter marks") << u"?1 ?2 :a @b $c"_s;
}

void TestTableDataset::valuesNeverBecomeSql()
{
    QFETCH(QString, value);

    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());
    QVERIFY(dataset->updateRecord(1, {u"Пасторен"_s, value, u"русская"_s, u"ж"_s}).ok());
    // The list has records 0 to 2, so position 3 appends. The same text goes into all four fields,
    // so each of them is tried in an insert.
    QVERIFY(dataset->insertRecord(3, {value, value, value, value}).ok());

    OtherProgram other(file());
    QCOMPARE(other.rows(u"SELECT Фамилия, Имя FROM \"Список девочек\" ORDER BY rowid"_s),
             (QList<QStringList>{{u"Колымова"_s, u"Велина"_s},
                                 {u"Пасторен"_s, value},
                                 {u"Гловина"_s, u"Ладия"_s},
                                 {value, value}}));
    // Counts what the schema holds after both writes. A DROP TABLE run from one of the values
    // would make the number smaller.
    QCOMPARE(other.value(u"SELECT count(*) FROM sqlite_schema"_s), u"5"_s);
}

void TestTableDataset::tableNamesAreQuoted_data()
{
    QTest::addColumn<QString>("table");

    QTest::newRow("double quote") << u"Список \"девочек\""_s;
    // Inside double quotes this name needs its own quote doubled. Otherwise the name would end
    // after t, and the table keep would be dropped by what follows.
    QTest::newRow("statement in name") << u"t\"; DROP TABLE keep; --"_s;
    QTest::newRow("brackets") << u"[Список]"_s;
    QTest::newRow("digits") << u"305"_s;
}

void TestTableDataset::tableNamesAreQuoted()
{
    QFETCH(QString, table);

    QString quoted = table;
    // The test quotes the name for its own SQL: Список "девочек" becomes Список ""девочек""
    // between the outer quotes. girls() below gets the name as it is, so that quoting it is up to
    // the dataset.
    quoted.replace(u'"', u"\"\""_s);
    QVERIFY(
        makeDatabase(file(),
                     u"CREATE TABLE keep (a TEXT); CREATE TABLE \"%1\" (Фамилия TEXT, Имя TEXT, "
                     u"Национальность TEXT, Пол TEXT); INSERT INTO \"%1\" VALUES ('a', 'b', "
                     u"'c', 'd');"_s.arg(quoted)));
    const auto dataset = girls(table);
    const Status opened = dataset->open();
    QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
    QCOMPARE(dataset->recordCount(), 1);
    // An update, an insert and a delete follow the open, because each of them builds a statement
    // with the table name in it.
    QVERIFY(dataset->updateRecord(0, {u"A"_s, u"b"_s, u"c"_s, u"d"_s}).ok());
    QVERIFY(dataset->insertRecord(1, {u"e"_s, u"f"_s, u"g"_s, u"h"_s}).ok());
    QVERIFY(dataset->deleteRecord(1).ok());

    OtherProgram other(file());
    // One value checks all three writes: A is the updated surname, and 1 is the number of rows
    // left after the insert and the delete. The result is A1 only if they all reached this table.
    QCOMPARE(other.value(u"SELECT Фамилия || count(*) FROM \"%1\""_s.arg(quoted)), u"A1"_s);
    QCOMPARE(other.value(u"SELECT count(*) FROM sqlite_schema WHERE name = 'keep'"_s), u"1"_s);
}

void TestTableDataset::insertAndDeleteRoundTrip()
{
    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());
    QSignalSpy inserted(dataset.get(), &Dataset::recordInserted);
    QSignalSpy removed(dataset.get(), &Dataset::recordRemoved);

    // Position 1 is a place in the list only. In the file the row gets the next rowid, 4, after
    // the three that are there.
    QVERIFY(dataset->insertRecord(1, {u"Сафина"_s, u"Айгуль"_s, u"татарка"_s, QVariant()}).ok());
    // The list now has four records, so position 4 is its end. A record with all fields NULL is
    // allowed, and it gets rowid 5.
    QVERIFY(dataset->insertRecord(4, {QVariant(), QVariant(), QVariant(), QVariant()}).ok());
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(dataset->recordCount(), 5);
    QCOMPARE(dataset->value(1, 0).toString(), u"Сафина"_s);

    OtherProgram other(file());
    // The helper returns a NULL of the file as the text NULL, which shows that an invalid QVariant
    // was stored as NULL and not as an empty string.
    QCOMPARE(other.rows(u"SELECT Фамилия, Пол FROM \"Список девочек\" WHERE rowid > 3 ORDER BY "
                        u"rowid"_s),
             (QList<QStringList>{{u"Сафина"_s, u"NULL"_s}, {u"NULL"_s, u"NULL"_s}}));

    // The new records have their identity: they can be edited and deleted at once.
    QVERIFY(dataset->updateRecord(1, {u"Сафина"_s, u"Айгуль"_s, u"татарка"_s, u"ж"_s}).ok());
    // Record 4 is the empty one, rowid 5. It is deleted before record 0 because a delete moves the
    // later records up by one. Record 0 is Колымова, so rowids 2, 3 and 4 remain: Пасторен,
    // Гловина, Сафина.
    QVERIFY(dataset->deleteRecord(4).ok());
    QVERIFY(dataset->deleteRecord(0).ok());
    QCOMPARE(removed.count(), 2);
    QCOMPARE(other.rows(u"SELECT Фамилия, Пол FROM \"Список девочек\" ORDER BY rowid"_s),
             (QList<QStringList>{
                 {u"Пасторен"_s, u"ж"_s}, {u"Гловина"_s, u"ж"_s}, {u"Сафина"_s, u"ж"_s}}));
}

void TestTableDataset::fileLockedByAnotherProgram()
{
    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());

    OtherProgram other(file());
    // The exclusive lock stays until the COMMIT below, so the update meets a busy file at whatever
    // point it first needs a lock.
    QVERIFY(other.exec(u"BEGIN EXCLUSIVE;"_s));
    const Status written
        = dataset->updateRecord(0, {u"Колымова"_s, u"Велина"_s, u"русская"_s, u"жен"_s});
    QVERIFY(!written.ok());
    QVERIFY2(written.errorMessage().contains(u"занят другой программой"_s),
             qPrintable(written.errorMessage()));
    // The value typed by the user must not stay in the list when the file did not take it.
    QCOMPARE(dataset->value(0, 3).toString(), u"ж"_s);
    // After the lock is gone the very same update succeeds, which shows that the refused one left
    // no open transaction or unfinished statement behind.
    QVERIFY(other.exec(u"COMMIT;"_s));

    QVERIFY(dataset->updateRecord(0, {u"Колымова"_s, u"Велина"_s, u"русская"_s, u"жен"_s}).ok());
}

// What happens to the database file, and when. The first value acts before open(), the other three
// on a file that the dataset already holds open.
enum class FileChange { ReadOnlyBeforeOpening, ReadOnlyAfterOpening, Deleted, Replaced };
enum class Write { Update, Insert, Delete };
// QTest::addColumn and QFETCH work only with types known to Qt's meta-type system. The macro has
// to stand outside any function and before the first use of the type there.
Q_DECLARE_METATYPE(FileChange)
Q_DECLARE_METATYPE(Write)

void TestTableDataset::writeToAFaultyFile_data()
{
    QTest::addColumn<FileChange>("change");
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("reason"); // what the message says about the file

    const struct
    {
        const char *name;
        FileChange change;
        QString reason;
    } changes[] = {
        {"read-only before opening", FileChange::ReadOnlyBeforeOpening,
         u"открыт только для чтения"_s},
        {"made read-only after opening", FileChange::ReadOnlyAfterOpening,
         u"стал доступен только для чтения"_s},
        {"deleted", FileChange::Deleted, u"файла базы данных больше нет"_s},
        {"replaced by another file", FileChange::Replaced, u"заменили другим или переместили"_s},
    };
    const struct
    {
        const char *name;
        Write write;
    } writes[] = {{"update", Write::Update}, {"insert", Write::Insert}, {"delete", Write::Delete}};
    // Each state of the file is combined with each kind of write, 4 x 3 = 12 rows, with names such
    // as "deleted, insert". The expected reason depends on the file alone, not on the write.
    for (const auto &change : changes) {
        for (const auto &write : writes) {
            QTest::addRow("%s, %s", change.name, write.name)
                << change.change << write.write << change.reason;
        }
    }
}

// A file that changed under the open list: each write says what happened to the file, in words
// of ours, changes neither the records nor any file, and leaves no journal behind.
void TestTableDataset::writeToAFaultyFile()
{
    QFETCH(FileChange, change);
    QFETCH(Write, write);
    QFETCH(QString, reason);

    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
    // The bytes are kept before anything touches the file. Later they are compared with the file
    // and, after a replacement, with both copies.
    const QByteArray before = bytesOf(file());
    // Declared outside the lambda so that the object lives until the end of the test. It is also
    // created before the dataset, and therefore destroyed after it.
    std::unique_ptr<ReadOnlyFile> readOnly;
    const auto makeReadOnly = [&] {
        readOnly = std::make_unique<ReadOnlyFile>(file());
        return readOnly->made();
    };
    // This state has to be in place before open(), the others only after it. Where the file cannot
    // be made read-only the row is skipped, because the write would simply succeed.
    if (change == FileChange::ReadOnlyBeforeOpening && !makeReadOnly())
        QSKIP("this file system cannot make a file read-only for root (chattr +i)");

    const auto dataset = girls();
    QVERIFY(dataset->open().ok());
    // A copy of all three records as read, to compare with the list after the failed write.
    const QList<Record> read = {dataset->record(0), dataset->record(1), dataset->record(2)};

    const QString moved = QDir(m_dir->path()).filePath(u"moved.mdb"_s);
    // On Unix an open file can be removed or renamed, and the open handle goes on pointing to the
    // old one. A write could then go into a file that no longer has this path, so an error is
    // expected although the handle still works.
    switch (change) {
    case FileChange::ReadOnlyBeforeOpening:
        break;
    case FileChange::ReadOnlyAfterOpening:
        if (!makeReadOnly())
            QSKIP("this file system cannot make a file read-only for root (chattr +i)");
        break;
    case FileChange::Deleted:
        QVERIFY(QFile::remove(file()));
        break;
    case FileChange::Replaced:
        // Moved away, and a copy put in its place: the same bytes, but not the file opened.
        QVERIFY(QFile::rename(file(), moved));
        QVERIFY(QFile::copy(moved, file()));
        break;
    }

    Status written;
    // Each write is one that would succeed on a sound file, so a failure can come only from what
    // was done to the file.
    switch (write) {
    case Write::Update:
        written = dataset->updateRecord(0, {u"Колымова"_s, u"Мария"_s, u"русская"_s, u"ж"_s});
        break;
    case Write::Insert:
        written = dataset->insertRecord(3, {u"Сафина"_s, u"Айгуль"_s, u"татарка"_s, u"ж"_s});
        break;
    case Write::Delete:
        written = dataset->deleteRecord(1);
        break;
    }
    QVERIFY(!written.ok());
    QVERIFY2(written.errorMessage().startsWith(write == Write::Delete
                                                   ? u"ADOTable1: Запись не удалена: "_s
                                                   : u"ADOTable1: Запись не сохранена: "_s),
             qPrintable(written.errorMessage()));
    QVERIFY2(written.errorMessage().contains(reason), qPrintable(written.errorMessage()));
    // Neither the engine's English nor a reason that belongs to another fault.
    for (const QString &wrong : {u"disk I/O"_s, u"readonly"_s, u"attempt to write"_s}) {
        QVERIFY2(!written.errorMessage().contains(wrong), qPrintable(written.errorMessage()));
    }
    // SQLite reports a database moved or deleted under it with a code of the read-only family,
    // SQLITE_READONLY_DBMOVED. A message chosen by the general code alone would speak of a
    // read-only file, which is not what happened here.
    if (change == FileChange::Deleted || change == FileChange::Replaced) {
        QVERIFY2(!written.errorMessage().contains(u"только для чтения"_s),
                 qPrintable(written.errorMessage()));
    }

    // The records are as read, the list still open.
    QVERIFY(dataset->isActive());
    QCOMPARE(dataset->recordCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(dataset->record(row), read.at(row));
    // No file was changed or made.
    QStringList expected{u"305.mdb"_s};
    // Works out which files the directory should hold: 305.mdb as a rule, nothing after a
    // deletion, since a write must not create the file anew, and both files after a replacement.
    switch (change) {
    case FileChange::ReadOnlyBeforeOpening:
    case FileChange::ReadOnlyAfterOpening:
        QCOMPARE(bytesOf(file()), before);
        break;
    case FileChange::Deleted:
        expected.clear();
        break;
    case FileChange::Replaced:
        QCOMPARE(bytesOf(file()), before);
        QCOMPARE(bytesOf(moved), before);
        expected.append(u"moved.mdb"_s);
        break;
    }
    // Hidden files are listed too, so a journal left beside the database would make the lists
    // differ. Sorting by name puts 305.mdb before moved.mdb, the order in which expected was
    // filled.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

void TestTableDataset::viewIsReadOnly()
{
    QVERIFY(makeDatabase(file(),
                         QString::fromUtf8(groupListsSql())
                             + u"CREATE VIEW v AS SELECT * FROM \"Список девочек\";"_s));
    const auto dataset = girls(u"v"_s);
    QVERIFY(dataset->open().ok());
    QCOMPARE(dataset->recordCount(), 3);
    // A view can be opened and read like a table, and only changing it is ruled out. The same text
    // is given twice: beforehand by readOnlyReason() and as the error of a write tried all the
    // same.
    QVERIFY(!dataset->canModify());
    QVERIFY(dataset->readOnlyReason().contains(u"представление"_s));
    const Status written = dataset->updateRecord(0, {u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    QVERIFY(!written.ok());
    QCOMPARE(written.errorMessage(), dataset->readOnlyReason());
}

void TestTableDataset::readOnlyListSaysWhy_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reason");
    // What the user sees is a list, and a line of it is a record of the file.
    QTest::newRow("view")
        << u"CREATE VIEW v AS SELECT * FROM \"Список девочек\";"_s
        << u"ADOTable1: Список «v» можно только просматривать: в файле базы данных это "
           u"представление, а не таблица, и изменить его нельзя."_s;
    // This table is also called v, so that the test opens both kinds under one name. Without a
    // rowid the dataset has nothing to find a record by, so the list can be read but not changed.
    QTest::newRow("table without rowid")
        << u"CREATE TABLE v (Фамилия TEXT PRIMARY KEY, Имя TEXT, Национальность TEXT, Пол TEXT) "
           u"WITHOUT ROWID; INSERT INTO v VALUES ('Петрова', 'Виктория', 'русская', 'ж');"_s
        << u"ADOTable1: Список «v» можно только просматривать: у его таблицы в файле базы данных "
           u"нет rowid, по которому программа находит запись."_s;
}

void TestTableDataset::readOnlyListSaysWhy()
{
    QFETCH(QString, sql);
    QFETCH(QString, reason);
    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql()) + sql));
    const auto dataset = girls(u"v"_s);
    // Being read-only is not an error of opening: open() succeeds, and the reason is asked for
    // separately.
    QVERIFY(dataset->open().ok());
    QVERIFY(!dataset->canModify());
    QCOMPARE(dataset->readOnlyReason(), reason);
}

void TestTableDataset::reopeningReplacesRecords()
{
    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());
    QVERIFY(QFile::remove(file()));
    // Made after the first open, so that its reset is not counted. The file is gone by now, and
    // the next open has to fail.
    QSignalSpy resets(dataset.get(), &Dataset::reset);
    QVERIFY(!dataset->open().ok());
    QCOMPARE(resets.count(), 1); // the close before the failed open
    QVERIFY(!dataset->isActive());
    QCOMPARE(dataset->recordCount(), 0);
    // The failed open keeps nothing of the earlier success: the records are dropped, and the right
    // to modify goes with them.
    QVERIFY(!dataset->canModify());
}

void TestTableDataset::memoryLimitStopsAHugeList()
{
    // A view over a join of two hundred rows with itself three times: 8 million records.
    QVERIFY(makeDatabase(
        file(),
        u"CREATE TABLE t (\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), \"Национальность\" "
        u"TEXT(255), \"Пол\" TEXT(255));"
        u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x < 200) "
        u"INSERT INTO t SELECT 'Фамилия ' || x, 'Имя ' || x, 'русская', 'ж' FROM c;"
        u"CREATE VIEW \"Список девочек\" AS SELECT a.\"Фамилия\", b.\"Имя\", "
        u"c.\"Национальность\", a.\"Пол\" FROM t a, t b, t c;"_s));
    const auto dataset = girls();
    // 32 << 20 is 33,554,432 bytes, the 32 МБ of the message. Shared among 200 x 200 x 200 =
    // 8,000,000 records that leaves about 4 bytes each, so the limit is reached long before the
    // last row. It has to be set before open(), which does the reading.
    dataset->setMemoryLimit(qint64(32) << 20);
    const Status opened = dataset->open();
    QVERIFY(!opened.ok());
    QCOMPARE(opened.errorMessage(),
             u"ADOTable1: Список «Список девочек» не прочитан: он занял бы больше 32 МБ памяти — "
             u"столько программа отводит на один список. Список остался пустым, файл базы данных "
             u"не изменился."_s);
    // The records read before the limit was reached are dropped as well. A list cut short could be
    // taken for the whole one.
    QVERIFY(!dataset->isActive());
    QCOMPARE(dataset->recordCount(), 0);

    // The table itself fits.
    const auto whole = girls(u"t"_s);
    // The same limit on the table below the view shows that it goes by the memory needed: 200
    // records pass.
    whole->setMemoryLimit(qint64(32) << 20);
    QVERIFY(whole->open().ok());
    QCOMPARE(whole->recordCount(), 200);
}

void TestTableDataset::constraintOfTheFileInRussian_data()
{
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");

    QTest::newRow("not null") << u"\"Пол\" TEXT(255) NOT NULL"_s << QVariant()
                              << u"Запись не сохранена: поле «Пол» нужно заполнить. (SQLite: NOT "
                                 u"NULL constraint failed: Список девочек.Пол)"_s;
    // The value x is text of a permitted length, so the dataset's own checks have no objection,
    // and only the CHECK of the file refuses it.
    QTest::newRow("check") << u"\"Пол\" TEXT(255) CHECK (\"Пол\" IN ('ж', 'м'))"_s
                           << QVariant(u"x"_s)
                           << u"Запись не сохранена: значение не проходит проверку «Пол», "
                              u"заданную для таблицы. (SQLite: CHECK constraint failed: Пол)"_s;
    // The second row of the table, Варенова, already has 'м', so giving it to the first row breaks
    // the UNIQUE rule.
    QTest::newRow("unique") << u"\"Пол\" TEXT(255) UNIQUE"_s << QVariant(u"м"_s)
                            << u"Запись не сохранена: в поле «Пол» уже есть такое значение, а "
                               u"значения в нём не должны повторяться. (SQLite: UNIQUE "
                               u"constraint failed: Список девочек.Пол)"_s;
}

void TestTableDataset::constraintOfTheFileInRussian()
{
    QFETCH(QString, declaration);
    QFETCH(QVariant, value);
    QFETCH(QString, message);

    QVERIFY(
        makeDatabase(file(),
                     u"CREATE TABLE \"Список девочек\" (\"Фамилия\" TEXT(255), \"Имя\" "
                     u"TEXT(255), \"Национальность\" TEXT(255), %1);"
                     u"INSERT INTO \"Список девочек\" VALUES ('Колымова', 'Велина', "
                     u"'русская', 'ж'), ('Варенова', 'Роза', 'русская', 'м');"_s.arg(declaration)));
    const auto dataset = girls();
    QVERIFY(dataset->open().ok());
    Record edited = dataset->record(0);
    // Only Пол is changed, the column whose declaration comes from the data row. The two stored
    // values, ж and м, satisfy all three declarations, so the table can be filled and the error
    // comes from this edit alone.
    edited[3] = value;
    const Status written = dataset->updateRecord(0, edited);
    QVERIFY(!written.ok());
    // The data rows leave out the component name, which the dataset puts in front. The rest must
    // match to the letter, with SQLite's own words in brackets at the end.
    QVERIFY2(written.errorMessage() == u"ADOTable1: "_s + message,
             qPrintable(written.errorMessage()));
    // The file refused the value, so the record goes on showing the one it had.
    QCOMPARE(dataset->value(0, 3).toString(), u"ж"_s);
}

// Creates a QCoreApplication without any GUI part, so the tests also run where there is no
// display.
QTEST_GUILESS_MAIN(TestTableDataset)
#include "tst_tabledataset.moc"

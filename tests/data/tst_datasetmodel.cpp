// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/datasetmodel.h"
#include "data/groupdatabase.h"
#include "support/testdatabase.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// The grid's model over a dataset: the edit buffer and what reaches the file when it is posted,
// cancelled or fails.
class TestDatasetModel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsRecordsAndFieldNames();
    void followsOpenAndClose();
    void editStaysInBufferUntilPosted();
    void movingToAnotherRowPosts();
    void cancelRestoresTheRecord();
    void emptyTextIsNull();
    void insertAndAppend();
    void untouchedNewRecordIsDropped();
    void deleteRecord();
    void deleteOfNewRecordOnlyDropsIt();
    void failedPostKeepsTheBuffer();
    void failedPostBlocksMovingOn();
    void textLengthLimit();
    void readOnlyQuerySaysWhy();
    void twoModelsOnOneDataset();

private:
    QString file() const { return QDir(m_dir->path()).filePath(u"305.mdb"_s); }
    // Opens a new connection for each question, so the answer is what has really been written to
    // the file, not what a model holds in its buffer.
    QString fileValue(const QString &sql) const { return OtherProgram(file()).value(sql); }

    // Members are destroyed in reverse order, so the folder with the database file goes last,
    // after the objects that use it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TableDataset> m_table;
    std::unique_ptr<DatasetModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// Qt Test calls this before each test, so every one starts with a new folder, a new file and a
// model in the Browse state.
void TestDatasetModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
    // The tests count on this list's three fields and on its rows Колымова, Варенов, Пасторен.
    // Their rowids are 1 to 3, so in the untouched list model row n is rowid n + 1.
    const GroupList &list = groupLists().at(2); // ADOTable3, "Бюджетная форма"
    m_table = std::make_unique<TableDataset>(list.datasetName, list.tableName, list.fieldNames);
    m_table->setConnectionString(connectionStringFor(file()));
    QVERIFY(m_table->open().ok());
    m_model = std::make_unique<DatasetModel>();
    // The tester watches the model's signals and answers from here on and reports a broken model
    // rule as a failure of the running test. It is attached before the dataset is set so that it
    // sees that change too.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_model->setDataset(m_table.get());
}

// Runs after each test, also a failed one. The order matters: the tester watches the model, and
// the model was given a bare pointer to the table. The folder stays until the next init() replaces
// it.
void TestDatasetModel::cleanup()
{
    m_tester.reset();
    m_model.reset();
    m_table.reset();
}

void TestDatasetModel::showsRecordsAndFieldNames()
{
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->columnCount(), 3);
    QCOMPARE(m_model->headerData(0, Qt::Horizontal).toString(), u"Фамилия"_s);
    QCOMPARE(m_model->headerData(2, Qt::Horizontal).toString(), u"Форма"_s);
    QCOMPARE(m_model->data(m_model->index(1, 1)).toString(), u"Ростислан"_s);
    QVERIFY(m_model->flags(m_model->index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(m_model->isEditable());
}

void TestDatasetModel::followsOpenAndClose()
{
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    // Leaves an edit open so that close() has a buffer to drop. The model must then go back to
    // Browse with a single reset.
    QVERIFY(m_model->setValue(0, 0, u"Колымова-Ли"_s).ok());
    m_table->close();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_model->columnCount(), 0);
    QCOMPARE(m_model->state(), DatasetModel::EditState::Browse);
    QVERIFY(!m_model->isEditable());
    // The dropped buffer never reached the file.
    QCOMPARE(fileValue(u"SELECT Фамилия FROM \"Бюджетная форма\" WHERE rowid = 1"_s),
             u"Колымова"_s);

    // The model still has its dataset after the close and fills itself again without a second
    // setDataset().
    QVERIFY(m_table->open().ok());
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->columnCount(), 3);
}

// Compares three places: the model shows the buffer, while the table and the file keep the old
// value until post().
void TestDatasetModel::editStaysInBufferUntilPosted()
{
    QSignalSpy states(m_model.get(), &DatasetModel::stateChanged);
    QVERIFY(m_model->setData(m_model->index(1, 2), u"платная"_s));
    QCOMPARE(m_model->state(), DatasetModel::EditState::Edit);
    QCOMPARE(m_model->editRow(), 1);
    QVERIFY(m_model->isModified());
    QCOMPARE(m_model->data(m_model->index(1, 2)).toString(), u"платная"_s);
    QCOMPARE(m_table->value(1, 2).toString(), u"бюджетная"_s);
    QCOMPARE(fileValue(u"SELECT Форма FROM \"Бюджетная форма\" WHERE rowid = 2"_s), u"бюджетная"_s);

    QVERIFY(m_model->post().ok());
    QCOMPARE(m_model->state(), DatasetModel::EditState::Browse);
    // One change from Browse to Edit and one back; typing and posting give no others.
    QCOMPARE(states.count(), 2);
    QCOMPARE(fileValue(u"SELECT Форма FROM \"Бюджетная форма\" WHERE rowid = 2"_s), u"платная"_s);
    QCOMPARE(m_model->data(m_model->index(1, 2)).toString(), u"платная"_s);
}

// Only one row can be in the buffer. Setting a value in row 2 therefore writes row 0 first, and
// the new text of row 2 waits in its turn, so the file still has the old name there.
void TestDatasetModel::movingToAnotherRowPosts()
{
    QVERIFY(m_model->setValue(0, 1, u"Велена"_s).ok());
    QVERIFY(m_model->setValue(2, 1, u"Умилла"_s).ok());
    QCOMPARE(m_model->editRow(), 2);
    QCOMPARE(fileValue(u"SELECT Имя FROM \"Бюджетная форма\" WHERE rowid = 1"_s), u"Велена"_s);
    QCOMPARE(fileValue(u"SELECT Имя FROM \"Бюджетная форма\" WHERE rowid = 3"_s), u"Умила"_s);
}

void TestDatasetModel::cancelRestoresTheRecord()
{
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QVERIFY(m_model->setValue(0, 0, u"Другая"_s).ok());
    m_model->cancel();
    QCOMPARE(m_model->state(), DatasetModel::EditState::Browse);
    QCOMPARE(m_model->data(m_model->index(0, 0)).toString(), u"Колымова"_s);
    // One signal for the typing and one for the restored value, so that a view repaints both
    // times.
    QCOMPARE(changed.count(), 2);
    QVERIFY(m_model->post().ok()); // nothing left to write
    QCOMPARE(fileValue(u"SELECT Фамилия FROM \"Бюджетная форма\" WHERE rowid = 1"_s),
             u"Колымова"_s);
}

// Clearing a field stores NULL, not an empty string. The model shows it as an invalid QVariant,
// and the question to the file tells the two apart.
void TestDatasetModel::emptyTextIsNull()
{
    QVERIFY(m_model->setValue(0, 2, QString()).ok());
    QVERIFY(!m_model->data(m_model->index(0, 2)).isValid());
    QVERIFY(m_model->post().ok());
    QCOMPARE(fileValue(u"SELECT Форма IS NULL FROM \"Бюджетная форма\" WHERE rowid = 1"_s), u"1"_s);
}

void TestDatasetModel::insertAndAppend()
{
    // The new row opens in front of the record at that index, so "Варенов" moves from 1 to 2. It
    // counts in rowCount() at once, though the file still has three records.
    QVERIFY(m_model->insertRecord(1).ok());
    QCOMPARE(m_model->state(), DatasetModel::EditState::Insert);
    QCOMPARE(m_model->rowCount(), 4);
    QVERIFY(!m_model->data(m_model->index(1, 0)).isValid());
    QCOMPARE(m_model->data(m_model->index(2, 0)).toString(), u"Варенов"_s);
    QVERIFY(m_model->setValue(1, 0, u"Абрамова"_s).ok());
    QVERIFY(m_model->setValue(1, 1, u"Дарья"_s).ok());
    QCOMPARE(fileValue(u"SELECT count(*) FROM \"Бюджетная форма\""_s), u"3"_s);

    // Appending posts the record being inserted first.
    QVERIFY(m_model->appendRecord().ok());
    // Three records and the one just posted make four, at 0 to 3, so the new row is 4. The model
    // counts it and the table does not: 5 against 4.
    QCOMPARE(m_model->editRow(), 4);
    QCOMPARE(m_model->rowCount(), 5);
    QCOMPARE(m_table->recordCount(), 4);
    // The posted record keeps the place where it was inserted, although its rowid in the file
    // comes after the older ones.
    QCOMPARE(m_table->value(1, 0).toString(), u"Абрамова"_s);
    QVERIFY(m_model->setValue(4, 0, u"Жуков"_s).ok());
    QVERIFY(m_model->post().ok());

    OtherProgram other(file());
    // The records added here have rowids above 3. Fields that were not filled in are written as
    // NULL.
    QCOMPARE(other.rows(u"SELECT Фамилия, Имя, Форма FROM \"Бюджетная форма\" WHERE rowid > 3 "
                        u"ORDER BY rowid"_s),
             (QList<QStringList>{{u"Абрамова"_s, u"Дарья"_s, u"NULL"_s},
                                 {u"Жуков"_s, u"NULL"_s, u"NULL"_s}}));
    QCOMPARE(m_model->data(m_model->index(4, 0)).toString(), u"Жуков"_s);
}

void TestDatasetModel::untouchedNewRecordIsDropped()
{
    QVERIFY(m_model->appendRecord().ok());
    QCOMPARE(m_model->rowCount(), 4);
    // Going to row 1 leaves the untouched new row, which goes away unwritten.
    QVERIFY(m_model->setValue(1, 1, u"Ростик"_s).ok());
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->editRow(), 1);

    QVERIFY(m_model->insertRecord(0).ok());
    QVERIFY(m_model->insertRecord(3).ok()); // the row after "Пасторен", counted before the drop
    // With the blank row at 0 the records stood at 1 to 3, so index 3 meant "Пасторен". When the
    // blank row goes, that place becomes 2, and the new row opens there with "Варенов" just before
    // it.
    QCOMPARE(m_model->editRow(), 2);
    QCOMPARE(m_model->data(m_model->index(1, 0)).toString(), u"Варенов"_s);
    m_model->cancel();
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(fileValue(u"SELECT count(*) FROM \"Бюджетная форма\""_s), u"3"_s);
    // This edit was posted when the first insert left its row, so the later cancel() does not undo
    // it.
    QCOMPARE(fileValue(u"SELECT Имя FROM \"Бюджетная форма\" WHERE rowid = 2"_s), u"Ростик"_s);
}

void TestDatasetModel::deleteRecord()
{
    QVERIFY(m_model->setValue(0, 0, u"Правка"_s).ok());
    QVERIFY(m_model->deleteRecord(2).ok()); // the edit of row 0 is written first
    QCOMPARE(m_model->rowCount(), 2);
    // After the first deletion the last record is row 1, and it is the one edited and then
    // deleted. Its edit must not be written or block the deletion.
    QVERIFY(m_model->setValue(1, 0, u"Не нужна"_s).ok());
    QVERIFY(m_model->deleteRecord(1).ok()); // the row's own edit is dropped
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->state(), DatasetModel::EditState::Browse);

    OtherProgram other(file());
    QCOMPARE(other.rows(u"SELECT Фамилия FROM \"Бюджетная форма\""_s),
             (QList<QStringList>{{u"Правка"_s}}));
}

// A record still being inserted has no row in the file, so deleting it works like a cancel, even
// after something was typed.
void TestDatasetModel::deleteOfNewRecordOnlyDropsIt()
{
    QVERIFY(m_model->insertRecord(0).ok());
    QVERIFY(m_model->setValue(0, 0, u"Новый"_s).ok());
    QVERIFY(m_model->deleteRecord(0).ok());
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(fileValue(u"SELECT count(*) FROM \"Бюджетная форма\""_s), u"3"_s);
}

void TestDatasetModel::failedPostKeepsTheBuffer()
{
    // The list has only its rowid, which another program may renumber or reuse: a row that
    // differs from what was read is never written, and never read into the record either.
    OtherProgram other(file());
    // The other program changes Форма while the model edits Имя. The fields differ, yet it is a
    // conflict, because the whole row is compared with what was read.
    QVERIFY(other.exec(u"UPDATE \"Бюджетная форма\" SET Форма = 'платная' WHERE rowid = 1;"_s));

    QSignalSpy failures(m_model.get(), &DatasetModel::writeFailed);
    QVERIFY(m_model->setValue(0, 1, u"Велина Сергеевна"_s).ok());
    // submit() can only return false, so the reason comes with the writeFailed signal; post()
    // returns it in its status.
    QVERIFY(!m_model->submit());
    QCOMPARE(failures.count(), 1);
    const QString message = failures.first().first().toString();
    QVERIFY2(message.contains(u"пока она была на экране, другая программа изменила её в файле"_s),
             qPrintable(message));
    QVERIFY2(!message.contains(u"правк"_s), qPrintable(message));
    // The typing is still there; the row is not read anew.
    QCOMPARE(m_model->state(), DatasetModel::EditState::Edit);
    QCOMPARE(m_model->data(m_model->index(0, 1)).toString(), u"Велина Сергеевна"_s);
    // Still the value read at the start, not "платная" from the file, so a second attempt finds
    // the same difference and fails again.
    QCOMPARE(m_model->data(m_model->index(0, 2)).toString(), u"бюджетная"_s);
    // The two columns are joined into one text: the old name and the other program's value show
    // that neither was overwritten.
    QCOMPARE(other.value(u"SELECT Имя || Форма FROM \"Бюджетная форма\" WHERE rowid = 1"_s),
             u"Велинаплатная"_s);

    // A retry does not write over the other program's change either; Esc drops the typing.
    QVERIFY(!m_model->post().ok());
    QCOMPARE(other.value(u"SELECT Имя || Форма FROM \"Бюджетная форма\" WHERE rowid = 1"_s),
             u"Велинаплатная"_s);
    m_model->revert();
    QCOMPARE(m_model->state(), DatasetModel::EditState::Browse);
    QCOMPARE(m_model->data(m_model->index(0, 1)).toString(), u"Велина"_s);
}

// Setting a value in row 0 has to post the new row 3 first. When that fails, the move is refused:
// the insert stays open with its text and row 0 is not touched.
void TestDatasetModel::failedPostBlocksMovingOn()
{
    QVERIFY(m_model->insertRecord(3).ok());
    QVERIFY(m_model->setValue(3, 0, u"Новая"_s).ok());
    OtherProgram other(file());
    // An exclusive transaction on another connection keeps the model from writing until the COMMIT
    // below.
    QVERIFY(other.exec(u"BEGIN EXCLUSIVE;"_s));
    const Status moved = m_model->setValue(0, 0, u"Другая"_s);
    QVERIFY(!moved.ok());
    QVERIFY(moved.errorMessage().contains(u"занят другой программой"_s));
    QCOMPARE(m_model->state(), DatasetModel::EditState::Insert);
    QCOMPARE(m_model->editRow(), 3);
    QCOMPARE(m_model->data(m_model->index(3, 0)).toString(), u"Новая"_s);
    QCOMPARE(m_model->data(m_model->index(0, 0)).toString(), u"Колымова"_s);
    QVERIFY(other.exec(u"COMMIT;"_s));

    // The same call works once the lock is gone. It writes the waiting record and then opens the
    // edit of row 0.
    QVERIFY(m_model->setValue(0, 0, u"Другая"_s).ok());
    QVERIFY(m_model->post().ok());
    QCOMPARE(other.rows(u"SELECT Фамилия FROM \"Бюджетная форма\" ORDER BY rowid"_s),
             (QList<QStringList>{{u"Другая"_s}, {u"Варенов"_s}, {u"Пасторен"_s}, {u"Новая"_s}}));
}

// SQLite does not enforce the 255 in TEXT(255), so the limit has to be kept before the value
// reaches the file.
void TestDatasetModel::textLengthLimit()
{
    QSignalSpy failures(m_model.get(), &DatasetModel::writeFailed);
    // These 255 letters take 510 bytes in UTF-8, so the limit counts characters and not bytes.
    QVERIFY(m_model->setData(m_model->index(0, 0), QString(255, u'ж')));
    QCOMPARE(failures.count(), 0);
    // One character too many is refused when it is entered, not when the record is posted. The
    // field keeps its old value, and the edit already open in the row can still be posted.
    QVERIFY(!m_model->setData(m_model->index(0, 1), QString(256, u'ж')));
    QCOMPARE(failures.count(), 1);
    QVERIFY2(failures.first().first().toString().contains(u"255"_s),
             qPrintable(failures.first().first().toString()));
    QCOMPARE(m_model->data(m_model->index(0, 1)).toString(), u"Велина"_s);
    QVERIFY(m_model->post().ok());
    // Joins the length of the long field and the untouched name, so one value proves both.
    QCOMPARE(fileValue(u"SELECT length(Фамилия) || Имя FROM \"Бюджетная форма\" WHERE rowid = 1"_s),
             u"255Велина"_s);
}

void TestDatasetModel::readOnlyQuerySaysWhy()
{
    // Declared before the model and its tester, so it is destroyed after them.
    QueryDataset query(u"ADOQuery1"_s);
    query.setConnectionString(connectionStringFor(file()));
    query.addSqlLine(u"SELECT count(*)"_s);
    query.addSqlLine(u"FROM \"305\""_s);
    QVERIFY(query.open().ok());
    DatasetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDataset(&query);
    QCOMPARE(model.rowCount(), 1);
    // The table "305" has five rows. The count arrives as a 64-bit integer, and the expected
    // QVariant has that type.
    QCOMPARE(model.data(model.index(0, 0)), QVariant(qlonglong(5)));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QSignalSpy failures(&model, &DatasetModel::writeFailed);
    // An attempt to type must fail with a reason the user can read, even though the flags already
    // say that the cell is not editable.
    QVERIFY(!model.setData(model.index(0, 0), u"6"_s));
    QCOMPARE(failures.count(), 1);
    QVERIFY2(failures.first().first().toString().contains(u"итоговая функция count()"_s),
             qPrintable(failures.first().first().toString()));
    QVERIFY(!model.insertRecord(0).ok());
    QVERIFY(!model.deleteRecord(0).ok());
    QCOMPARE(model.rowCount(), 1);
}

void TestDatasetModel::twoModelsOnOneDataset()
{
    DatasetModel other;
    QAbstractItemModelTester tester(&other, QAbstractItemModelTester::FailureReportingMode::QtTest);
    other.setDataset(m_table.get());

    // A record being inserted in one model keeps its place while the other deletes and inserts.
    QVERIFY(other.insertRecord(2).ok());
    QVERIFY(other.setValue(2, 0, u"Вставка"_s).ok());
    QVERIFY(m_model->deleteRecord(0).ok());
    QCOMPARE(other.editRow(), 1);
    QCOMPARE(other.data(other.index(1, 0)).toString(), u"Вставка"_s);
    QVERIFY(m_model->insertRecord(0).ok());
    QVERIFY(m_model->setValue(0, 0, u"Первая"_s).ok());
    QVERIFY(m_model->post().ok());
    QCOMPARE(other.editRow(), 2);
    // Three records in the table and the open row of this model.
    QCOMPARE(other.rowCount(), 4);
    QVERIFY(other.post().ok());
    QCOMPARE(m_model->rowCount(), 4);
    // After the post both models show the same four records, the new one in the same place.
    QCOMPARE(m_model->data(m_model->index(2, 0)).toString(), u"Вставка"_s);
    QCOMPARE(other.data(other.index(0, 0)).toString(), u"Первая"_s);

    // An edit open in one model is dropped when the other deletes its record.
    QVERIFY(other.setValue(3, 0, u"Правка"_s).ok());
    QVERIFY(m_model->deleteRecord(3).ok());
    QCOMPARE(other.state(), DatasetModel::EditState::Browse);
    QCOMPARE(other.rowCount(), 3);
}

QTEST_GUILESS_MAIN(TestDatasetModel)
#include "tst_datasetmodel.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"
#include "support/testdatabase.h"
#include "ui/querybusybox.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The box a long reading shows, and what it lets through: its own button and Esc, nothing for the
// window underneath.
class TestQueryBusyBox final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so every run starts with a
    // newly made database.
    void init();
    void quickReadShowsNoBox();
    void stopsAListOverAHugeJoin_data();
    void stopsAListOverAHugeJoin();

private:
    // Valid only after init() has made the directory.
    QString file() const { return m_dir->filePath(u"305.mdb"_s); }
    // Owns the directory; assigning a new one in init() deletes the previous one together with its
    // database.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestQueryBusyBox::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A list that is a view over a join of a thousand rows with itself three times: 10⁹
    // records, more than any machine should try to read.
    QVERIFY(makeDatabase(
        file(),
        u"CREATE TABLE t (\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), \"Национальность\" "
        u"TEXT(255), \"Пол\" TEXT(255));"
        u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x < 1000) "
        u"INSERT INTO t SELECT 'Ф' || x, 'И' || x, 'р', 'ж' FROM c;"
        u"CREATE VIEW \"Список девочек\" AS SELECT a.\"Фамилия\", b.\"Имя\", "
        u"c.\"Национальность\", a.\"Пол\" FROM t a, t b, t c;"
        u"CREATE TABLE small (\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), \"Национальность\" "
        u"TEXT(255), \"Пол\" TEXT(255));"
        u"INSERT INTO small VALUES ('Колымова', 'Велина', 'русская', 'ж');"_s));
}

void TestQueryBusyBox::quickReadShowsNoBox()
{
    QWidget owner;
    // The monitor is declared before the dataset that is given its address, so it is destroyed
    // after it.
    QueryBusyBox busy(&owner);
    TableDataset table(u"ADOTable1"_s, u"small"_s,
                       {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s});
    table.setConnectionString(connectionStringFor(file()));
    table.setReadMonitor(&busy);
    bool shown = false;
    QTimer watch;
    // The flag latches: once a tick has seen the box, hiding it again does not clear the result.
    // Ticks come only if events are processed while open() runs, so the box is also checked after
    // the read.
    connect(&watch, &QTimer::timeout, this, [&] { shown = shown || busy.box()->isVisible(); });
    watch.start(1);
    const Status opened = table.open();
    QVERIFY(opened.ok());
    QCOMPARE(table.recordCount(), 1);
    QVERIFY(!shown);
    QVERIFY(!busy.box()->isVisible());
}

void TestQueryBusyBox::stopsAListOverAHugeJoin_data()
{
    // Both ways of stopping must give the same outcome, so they share one test body.
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("button") << false;
    QTest::newRow("Esc") << true;
}

void TestQueryBusyBox::stopsAListOverAHugeJoin()
{
    QFETCH(bool, byEsc);

    QWidget owner;
    auto *edit = new QLineEdit(&owner);
    owner.show();
    // The key clicks below go through windowHandle(), which exists once the window has been shown.
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QueryBusyBox busy(&owner);
    TableDataset table(u"ADOTable1"_s, u"Список девочек"_s,
                       {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s});
    table.setConnectionString(connectionStringFor(file()));
    table.setReadMonitor(&busy);

    QString records;
    QTimer poll;
    // This runs inside table.open(), from the events processed during the read, and is what ends
    // it. A failed QCOMPARE here leaves only the lambda, not the test function.
    connect(&poll, &QTimer::timeout, this, [&] {
        // Typing into the window underneath reaches nothing.
        QTest::keyClick(owner.windowHandle(), Qt::Key_A);
        QDialog *box = busy.box();
        // Once the label's text is stored, later ticks only type, so the stop is given a single
        // time.
        if (!box->isVisible() || !records.isEmpty())
            return;
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        // Read before stopping, while the box is still up, and checked after open() returns.
        records = box->findChild<QLabel *>(u"records"_s)->text();
        if (byEsc)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->findChild<QPushButton *>(u"stop"_s)->click();
    });
    // With the focus here, any key that got through to the window would land in this edit and show
    // in its text.
    edit->setFocus();
    poll.start(5);
    // Blocks until the lambda has stopped the read; the timer is then stopped so that no further A
    // is typed into the window once it takes input again.
    const Status opened = table.open();
    poll.stop();

    // A stopped read counts as a failed open: the message names the dataset and the list, and the
    // dataset stays inactive.
    QVERIFY(!opened.ok());
    QVERIFY2(opened.errorMessage().startsWith(
                 u"ADOTable1: Чтение списка «Список девочек» прервано по вашей команде"_s),
             qPrintable(opened.errorMessage()));
    QVERIFY2(records.startsWith(u"Прочитано записей: "_s), qPrintable(records));
    QVERIFY(!busy.box()->isVisible());
    QVERIFY(!table.isActive());
    QCOMPARE(edit->text(), QString());

    // Once the reading is over, the window takes input again.
    QTest::keyClick(owner.windowHandle(), Qt::Key_B);
    // Exactly one b also shows that none of the earlier A presses was held back and delivered
    // late.
    QCOMPARE(edit->text(), u"b"_s);
}

QTEST_MAIN(TestQueryBusyBox)
#include "tst_querybusybox.moc"

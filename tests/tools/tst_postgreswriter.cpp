// SPDX-License-Identifier: GPL-3.0-or-later
// The server writer's one transaction holds the statements that prepare the database for queries
// as well as the tables: both are there afterwards, or neither.

#include "postgreswriter.h"
#include "support/postgresserver.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds a table with a counter key and one date column, numbering the rows from 1. The dates go
// in as the caller's text, unparsed, so an impossible one such as 1994-02-30 gets as far as the
// writer.
AccessTable table(const QString &name, const QList<QVariant> &dates)
{
    AccessTable made;
    made.name = name;
    AccessColumn key;
    key.name = u"Код"_s;
    key.kind = ColumnKind::Integer;
    key.accessType = u"Длинное целое"_s;
    key.autoNumber = true;
    AccessColumn date;
    date.name = u"Дата"_s;
    date.kind = ColumnKind::DateTime;
    made.columns = {key, date};
    made.primaryKey = {0};
    qlonglong number = 0;
    for (const QVariant &value : dates)
        made.rows.append({QVariant(++number), value});
    return made;
}

// Both statements can run twice in one database, through IF NOT EXISTS and OR REPLACE;
// setupRunsAgainWithForce depends on that.
const QStringList setup{
    u"CREATE SCHEMA IF NOT EXISTS g305"_s,
    u"CREATE OR REPLACE FUNCTION g305.answer() RETURNS integer LANGUAGE sql AS 'SELECT 42'"_s,
};

} // namespace

// The server is started once for the whole class, while each test row works in a database of its
// own.
class TestPostgresWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void setupAndTablesTogether_data();
    void setupAndTablesTogether();
    void setupRunsAgainWithForce();

private:
    std::unique_ptr<TestPostgresServer> m_server;
    QString m_database;
    int m_databases = 0;
};

void TestPostgresWriter::initTestCase()
{
    QString why;
    m_server = TestPostgresServer::start(&why);
    QVERIFY2(m_server, qPrintable(why));
}

// Qt Test calls this before each data row too, so no row counts schemas or tables left by another:
// the three rows get writer_1 to writer_3 and the force test writer_4.
void TestPostgresWriter::init()
{
    m_database = u"writer_%1"_s.arg(++m_databases);
    QString why;
    QVERIFY2(m_server->createDatabase(m_database, &why), qPrintable(why));
}

void TestPostgresWriter::setupAndTablesTogether_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("secondDate");
    QTest::addColumn<bool>("written");
    QTest::newRow("all well") << setup << u"1994-01-01"_s << true;
    // 30 February stands in the last row of the second table, so by then the setup and the first
    // table have gone through and must be undone.
    QTest::newRow("a value refused after the setup") << setup << u"1994-02-30"_s << false;
    // The broken statement comes after the two good ones, so the schema they made has to vanish
    // again.
    QTest::newRow("a setup statement refused")
        << QStringList(setup) + QStringList{u"CREATE FUNCTION g305.broken( LANGUAGE sql"_s}
        << u"1994-01-01"_s << false;
}

void TestPostgresWriter::setupAndTablesTogether()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, secondDate);
    QFETCH(bool, written);
    AccessDatabase database;
    database.tables = {table(u"Первая"_s, {u"2000-01-01"_s}),
                       table(u"Вторая"_s, {u"2001-01-01"_s, secondDate})};
    ServerWriteOptions options;
    options.setupStatements = statements;
    ServerPlace place;
    // The place is filled in on failure as well: the database name is compared for the refused
    // rows too.
    const ServerWriteOutcome outcome
        = writeToServer(database, m_server->uri(m_database), options, {}, &place);
    QCOMPARE(outcome.failure == ServerFailure::None, written);
    QCOMPARE(place.database, m_database);
    // Holds for failures above all, where a connection error text could quote the URI.
    QVERIFY(!outcome.message.contains(m_server->adminPassword()));
    const QString schemas = m_server->value(
        m_database, u"SELECT count(*) FROM pg_namespace WHERE nspname = 'g305'"_s);
    const QString tables = m_server->value(
        m_database, u"SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"_s);
    QCOMPARE(schemas, written ? u"1"_s : u"0"_s);
    QCOMPARE(tables, written ? u"2"_s : u"0"_s);
    // After a refusal the function does not exist, so asking for its answer makes sense only when
    // the write succeeded.
    if (written)
        QCOMPARE(m_server->value(m_database, u"SELECT g305.answer()"_s), u"42"_s);
}

void TestPostgresWriter::setupRunsAgainWithForce()
{
    AccessDatabase database;
    database.tables = {table(u"Первая"_s, {u"2000-01-01"_s, u"2000-01-02"_s})};
    ServerWriteOptions options;
    options.setupStatements = setup;
    QCOMPARE(writeToServer(database, m_server->uri(m_database), options, {}, nullptr).failure,
             ServerFailure::None);
    // Without overwrite the tables of the first run stop the second one.
    QCOMPARE(writeToServer(database, m_server->uri(m_database), options, {}, nullptr).failure,
             ServerFailure::TablesExist);
    options.overwrite = true;
    QCOMPARE(writeToServer(database, m_server->uri(m_database), options, {}, nullptr).failure,
             ServerFailure::None);
    // Two rows, not four: overwriting replaces the table instead of adding to it.
    QCOMPARE(m_server->value(m_database, u"SELECT count(*) FROM public.\"Первая\""_s), u"2"_s);
    QCOMPARE(m_server->value(m_database, u"SELECT g305.answer()"_s), u"42"_s);
}

QTEST_GUILESS_MAIN(TestPostgresWriter)
#include "tst_postgreswriter.moc"

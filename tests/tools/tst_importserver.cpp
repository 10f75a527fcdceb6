// SPDX-License-Identifier: GPL-3.0-or-later
// group305-import into a database on a PostgreSQL server of the test's own: from the group's
// SQLite file and from an Access file, in one transaction, with the server's failures told apart.

#include "support/postgresserver.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
    QString all() const { return out + err; }
};

// The password goes through the environment, never the command line, as the README advises.
Run import(const QStringList &arguments, const QString &password)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"PGPASSWORD"_s);
    environment.insert(u"PGPASSFILE"_s, u"/dev/null"_s);
    if (!password.isNull())
        environment.insert(u"PGPASSWORD"_s, password);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(G305_IMPORT_COMMAND), arguments);
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A URI without a password: libpq takes it from PGPASSWORD.
QString uriFor(const QString &socketFolder, int port, const QString &database, const QString &user)
{
    return u"postgresql://"_s + encoded(user) + u"@/"_s + encoded(database) + u"?host="_s
        + encoded(socketFolder) + u"&port="_s + QString::number(port);
}

QString sqlIdentifier(const QString &name)
{
    QString escaped = name;
    escaped.replace(u'"', u"\"\""_s);
    return u'"' + escaped + u'"';
}

QString sqlText(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\'', u"''"_s);
    return u'\'' + escaped + u'\'';
}

// A handmade group file with a value of every kind; the largest Currency amount, whose REAL is
// 0.04 off, is kept exactly by its count beside it.
const char16_t everyKindSql[] = uR"(
CREATE TABLE "Виды" (
    "Код" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Байт" TINYINT, "Целое" SMALLINT, "Длинное" INTEGER,
    "Сумма" CURRENCY, "Точное" DECIMAL(10,3),
    "Одинарное" FLOAT, "Двойное" DOUBLE,
    "Дата" DATETIME, "Текст" TEXT(5), "Заметка" TEXT,
    "Да" BOOLEAN NOT NULL DEFAULT 0, "Байты" BLOB, "Код репликации" GUID
);
INSERT INTO "Виды" VALUES
    (3, 255, -32768, 2147483647, 1500.5, 1234567.891, 1.1, 0.1, '1899-12-29', 'ёжик', '', -1,
     X'00FF10', '{6F9619FF-8B86-D011-B42D-00C04FC964FF}'),
    (7, 0, 0, 0, 922337203685477.5807, NULL, NULL, 1e300, '1994-01-01 10:30:00', 'длинный текст',
     NULL, 0, NULL, NULL),
    (9, NULL, NULL, NULL, -0.0001, -0.5, -2.5, -0.25, NULL, NULL, 'Строка с ''апострофом''', 0,
     X'', NULL);
DELETE FROM "Виды" WHERE "Код" = 9;
INSERT INTO "Виды" ("Код", "Сумма") VALUES (8, 0.2);
CREATE TABLE group305_exact_currency (table_name TEXT NOT NULL, column_name TEXT NOT NULL,
    row_id INTEGER NOT NULL, ten_thousandths INTEGER NOT NULL,
    PRIMARY KEY (table_name, column_name, row_id)) WITHOUT ROWID;
INSERT INTO group305_exact_currency VALUES ('Виды', 'Сумма', 7, 9223372036854775807),
    ('Виды', 'Сумма', 8, 1999);
CREATE TABLE "Пары" ("Группа" TEXT(10), "Номер" INTEGER, "Имя" TEXT(20),
    PRIMARY KEY ("Группа", "Номер"));
INSERT INTO "Пары" VALUES ('305к', 1, 'Первый'), ('305к', 2, 'Второй');
CREATE VIEW "Только девочки" AS SELECT 1;
)";

// The Access fixture with a table altered after rows were written and a table of Currency amounts.
// Its largest amount has more digits than the Access reader keeps today; the copy stores
// 1234.5678 in its place (the same 8-byte count of ten-thousandths).
bool makeAlteredFixture(const QString &path)
{
    QByteArray bytes
        = bytesOf(qEnvironmentVariable("G305_FIXTURES") + u"/group-jet4-altered.mdb"_s);
    const auto raw = [](qint64 count) {
        QByteArray le(8, 0);
        for (int i = 0; i < 8; ++i)
            le[i] = char(quint64(count) >> (8 * i) & 0xff);
        return le;
    };
    const QByteArray largest = raw(9223372036854775);
    const qsizetype at = bytes.indexOf(largest);
    if (at < 0 || bytes.indexOf(largest, at + 1) >= 0)
        return false;
    bytes.replace(at, 8, raw(12345678));
    return writeBytes(path, bytes);
}

} // namespace

class TestImportServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void everyCellAsInTheSource_data();
    void everyCellAsInTheSource();
    void columnTypesAndKeys_data();
    void columnTypesAndKeys();
    void newRecordGetsTheNextKey_data();
    void newRecordGetsTheNextKey();
    void valuesOfEveryKind_data();
    void valuesOfEveryKind();
    void accessCurrencyExact_data();
    void accessCurrencyExact();
    void amountsPastFifteenDigitsStayExact();
    void existingTablesRefusedUnlessForced();
    void keptEvenWithForce_data();
    void keptEvenWithForce();
    void roleWithoutRightsChangesNothing();
    void failureLeavesTheDatabaseAsItWas_data();
    void failureLeavesTheDatabaseAsItWas();
    void connectionFailures_data();
    void connectionFailures();
    void sqliteFileOnlyToAServer();
    void unreadableUriRefusedFirst();

private:
    QString sourcePath(const QString &source) const;
    QString uri(const QString &database) const
    {
        return uriFor(m_server->socketFolder(), m_server->port(), database,
                      TestPostgresServer::adminUser());
    }
    Run importTo(const QString &database, const QString &source, bool force = false) const
    {
        QStringList arguments;
        if (force)
            arguments.append(u"--force"_s);
        arguments << sourcePath(source) << uri(database);
        return import(arguments, m_server->adminPassword());
    }
    // Everything of the database a failed import must leave alone: its tables with their
    // columns and rows.
    QString snapshot(const QString &database) const;

    std::unique_ptr<TestPostgresServer> m_server;
    QTemporaryDir m_dir;
    QString m_database;
    int m_databases = 0;
    // The Access fixtures as the file import makes them, to hold the server's cells against.
    QHash<QString, QString> m_accessAsFile;
};

void TestImportServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString why;
    m_server = TestPostgresServer::start(&why);
    QVERIFY2(m_server, qPrintable(why));
    QVERIFY(makeDatabase(m_dir.filePath(u"every-kind.mdb"_s), QString::fromUtf16(everyKindSql)));
    QVERIFY(makeAlteredFixture(m_dir.filePath(u"altered.mdb"_s)));
    for (const QString &source : {u"access"_s, u"altered.mdb"_s}) {
        const QString file = m_dir.filePath(source + u".sqlite"_s);
        const Run converted = import({sourcePath(source), file}, {});
        QVERIFY2(converted.exitCode == 0, qPrintable(converted.all()));
        m_accessAsFile.insert(source, file);
    }
}

void TestImportServer::init()
{
    m_database = u"import_%1"_s.arg(++m_databases);
    QString why;
    QVERIFY2(m_server->createDatabase(m_database, &why), qPrintable(why));
}

QString TestImportServer::sourcePath(const QString &source) const
{
    if (source == u"sample"_s)
        return QStringLiteral(G305_SAMPLE_DATABASE);
    if (source == u"access"_s)
        return qEnvironmentVariable("G305_FIXTURES") + u"/group-jet4.mdb"_s;
    if (source == u"original altered"_s)
        return qEnvironmentVariable("G305_FIXTURES") + u"/group-jet4-altered.mdb"_s;
    return m_dir.filePath(source);
}

QString TestImportServer::snapshot(const QString &database) const
{
    QStringList lines;
    const QList<QStringList> columns
        = m_server->rows(database,
                         u"SELECT n.nspname, c.relname, c.relkind, a.attname, "
                         u"format_type(a.atttypid, a.atttypmod) FROM pg_class c "
                         u"JOIN pg_namespace n ON n.oid = c.relnamespace "
                         u"LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 "
                         u"WHERE n.nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast') "
                         u"ORDER BY 1, 2, 4"_s);
    QStringList tables;
    for (const QStringList &row : columns) {
        lines.append(row.join(u'|'));
        if (row.at(0) == u"public"_s && row.at(2) == u"r"_s && !tables.contains(row.at(1)))
            tables.append(row.at(1));
    }
    for (const QString &table : std::as_const(tables)) {
        const QList<QStringList> rows = m_server->rows(
            database, u"SELECT t::text FROM public.%1 t ORDER BY 1"_s.arg(sqlIdentifier(table)));
        for (const QStringList &row : rows)
            lines.append(table + u": "_s + row.join(u'|'));
    }
    return lines.join(u'\n');
}

void TestImportServer::everyCellAsInTheSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("tables");
    const QStringList lists{u"Бюджетная форма"_s, u"Платная форма"_s, u"Список девочек"_s,
                            u"Список мальчиков"_s};
    QTest::newRow("sample SQLite file")
        << u"sample"_s << QStringList(lists) + QStringList{u"305"_s};
    QTest::newRow("Access file") << u"access"_s << QStringList(lists) + QStringList{u"305"_s};
    QTest::newRow("altered Access file")
        << u"altered.mdb"_s << QStringList{u"Список мальчиков"_s, u"Стипендии"_s};
}

// Each cell against the source as SQLite holds it (the Access file through the file import,
// which its own tests hold against the fixture): the same rows, value for value.
void TestImportServer::everyCellAsInTheSource()
{
    QFETCH(QString, source);
    QFETCH(QStringList, tables);
    const Run run = importTo(m_database, source);
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QVERIFY(!run.all().contains(m_server->adminPassword()));
    QVERIFY2(!run.all().contains(u"postgresql://"_s), qPrintable(run.all()));

    QStringList onServer;
    for (const QStringList &row : m_server->rows(
             m_database, u"SELECT tablename FROM pg_tables WHERE schemaname = 'public'"_s))
        onServer.append(row.first());
    onServer.sort();
    tables.sort();
    QCOMPARE(onServer, tables);

    OtherProgram file(m_accessAsFile.value(source, sourcePath(source)));
    QVERIFY(file.ok());
    qsizetype cells = 0;
    for (const QString &table : std::as_const(tables)) {
        const QList<QStringList> columns = m_server->rows(
            m_database,
            u"SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
            u"%1::regclass AND attnum > 0 AND NOT attisdropped ORDER BY attnum"_s.arg(
                sqlText(u"public."_s + sqlIdentifier(table))));
        QVERIFY(!columns.isEmpty());
        QStringList serverColumns;
        QStringList fileColumns;
        QList<bool> floating;
        for (const QStringList &column : columns) {
            const QString name = sqlIdentifier(column.at(0));
            const QString &type = column.at(1);
            floating.append(type == u"real"_s || type == u"double precision"_s);
            fileColumns.append(u"CASE typeof(%1) WHEN 'blob' THEN hex(%1) ELSE %1 END"_s.arg(name));
            if (type == u"boolean"_s)
                serverColumns.append(u"CASE WHEN %1 THEN '-1' ELSE '0' END"_s.arg(name));
            else if (type.startsWith(u"numeric"_s))
                serverColumns.append(u"trim_scale(%1)::text"_s.arg(name));
            else if (type.startsWith(u"timestamp"_s))
                serverColumns.append(u"CASE WHEN %1::time = '00:00' THEN to_char(%1, 'YYYY-MM-DD') "
                                     u"ELSE to_char(%1, 'YYYY-MM-DD HH24:MI:SS') END"_s.arg(name));
            else if (type == u"bytea"_s)
                serverColumns.append(u"upper(encode(%1, 'hex'))"_s.arg(name));
            else
                serverColumns.append(name + u"::text"_s);
        }
        const auto normalised = [&floating](QList<QStringList> rows) {
            QStringList lines;
            for (QStringList &row : rows) {
                for (qsizetype c = 0; c < row.size(); ++c) {
                    if (floating.at(c) && row.at(c) != u"NULL"_s)
                        row[c] = QString::number(row.at(c).toDouble(), 'g', 15);
                }
                lines.append(row.join(u'|'));
            }
            lines.sort();
            return lines;
        };
        const QStringList expected = normalised(
            file.rows(u"SELECT %1 FROM %2"_s.arg(fileColumns.join(u", "_s), sqlIdentifier(table))));
        const QStringList found = normalised(m_server->rows(
            m_database,
            u"SELECT %1 FROM public.%2"_s.arg(serverColumns.join(u", "_s), sqlIdentifier(table))));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(found, expected);
        cells += expected.size() * columns.size();
    }
    QVERIFY(cells > 50);
}

void TestImportServer::columnTypesAndKeys_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    // format_type, NOT NULL, identity, default, whether the column is in the primary key
    QTest::addColumn<QString>("expected");
    QTest::newRow("sample key") << u"sample"_s << u"305"_s << u"Код"_s << u"integer|t|d|NULL|t"_s;
    QTest::newRow("sample text") << u"sample"_s << u"Список девочек"_s << u"Фамилия"_s
                                 << u"character varying(255)|f||NULL|f"_s;
    QTest::newRow("sample number") << u"sample"_s << u"305"_s << u"Год"_s << u"integer|f||NULL|f"_s;
    QTest::newRow("Access AutoNumber key")
        << u"access"_s << u"305"_s << u"Код"_s << u"integer|t|d|NULL|t"_s;
    QTest::newRow("Access Currency")
        << u"access"_s << u"305"_s << u"Стипендия"_s << u"numeric(19,4)|f||NULL|f"_s;
    QTest::newRow("Access Date/Time") << u"access"_s << u"305"_s << u"Дата рождения"_s
                                      << u"timestamp(0) without time zone|f||NULL|f"_s;
    QTest::newRow("Access Yes/No")
        << u"access"_s << u"305"_s << u"Староста"_s << u"boolean|t||false|f"_s;
    QTest::newRow("Access Memo") << u"access"_s << u"305"_s << u"Примечание"_s
                                 << u"text|f||NULL|f"_s;
    QTest::newRow("Access Long") << u"access"_s << u"305"_s << u"Год"_s << u"integer|f||NULL|f"_s;
    QTest::newRow("Byte") << u"every-kind.mdb"_s << u"Виды"_s << u"Байт"_s
                          << u"smallint|f||NULL|f"_s;
    QTest::newRow("Integer") << u"every-kind.mdb"_s << u"Виды"_s << u"Целое"_s
                             << u"smallint|f||NULL|f"_s;
    QTest::newRow("Decimal") << u"every-kind.mdb"_s << u"Виды"_s << u"Точное"_s
                             << u"numeric(10,3)|f||NULL|f"_s;
    QTest::newRow("Single") << u"every-kind.mdb"_s << u"Виды"_s << u"Одинарное"_s
                            << u"real|f||NULL|f"_s;
    QTest::newRow("Double") << u"every-kind.mdb"_s << u"Виды"_s << u"Двойное"_s
                            << u"double precision|f||NULL|f"_s;
    QTest::newRow("Text longer than declared")
        << u"every-kind.mdb"_s << u"Виды"_s << u"Текст"_s << u"character varying(13)|f||NULL|f"_s;
    QTest::newRow("BLOB") << u"every-kind.mdb"_s << u"Виды"_s << u"Байты"_s << u"bytea|f||NULL|f"_s;
    QTest::newRow("two-column key, first")
        << u"every-kind.mdb"_s << u"Пары"_s << u"Группа"_s << u"character varying(10)|t||NULL|t"_s;
    QTest::newRow("two-column key, second")
        << u"every-kind.mdb"_s << u"Пары"_s << u"Номер"_s << u"integer|t||NULL|t"_s;
    QTest::newRow("two-column key, not in it")
        << u"every-kind.mdb"_s << u"Пары"_s << u"Имя"_s << u"character varying(20)|f||NULL|f"_s;
}

void TestImportServer::columnTypesAndKeys()
{
    QFETCH(QString, source);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    const Run run = importTo(m_database, source);
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    const QList<QStringList> found = m_server->rows(
        m_database,
        u"SELECT format_type(a.atttypid, a.atttypmod), a.attnotnull, a.attidentity, "
        u"pg_get_expr(d.adbin, d.adrelid), EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = "
        u"a.attrelid AND i.indisprimary AND a.attnum = ANY (i.indkey)) FROM pg_attribute a "
        u"LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
        u"WHERE a.attrelid = %1::regclass AND a.attname = %2"_s.arg(
            sqlText(u"public."_s + sqlIdentifier(table)), sqlText(column)));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().join(u'|'), expected);
}

void TestImportServer::newRecordGetsTheNextKey_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nextKey");
    QTest::newRow("sample") << u"sample"_s << u"305"_s << u"26"_s;
    QTest::newRow("Access file") << u"access"_s << u"305"_s
                                 << QString(); // one past the largest, read from the server
    // The largest key handed out was 9, whose record is gone: 9 is not handed out again.
    QTest::newRow("deleted last record") << u"every-kind.mdb"_s << u"Виды"_s << u"10"_s;
}

void TestImportServer::newRecordGetsTheNextKey()
{
    QFETCH(QString, source);
    QFETCH(QString, table);
    QFETCH(QString, nextKey);
    const Run run = importTo(m_database, source);
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    const QString name = u"public."_s + sqlIdentifier(table);
    const QString largest = m_server->value(m_database, u"SELECT max(\"Код\") FROM %1"_s.arg(name));
    if (nextKey.isEmpty())
        nextKey = QString::number(largest.toLongLong() + 1);
    QVERIFY(nextKey.toLongLong() > largest.toLongLong());
    QCOMPARE(
        m_server->value(m_database, u"INSERT INTO %1 DEFAULT VALUES RETURNING \"Код\""_s.arg(name)),
        nextKey);
    QCOMPARE(
        m_server->value(m_database, u"INSERT INTO %1 DEFAULT VALUES RETURNING \"Код\""_s.arg(name)),
        QString::number(nextKey.toLongLong() + 1));
}

void TestImportServer::valuesOfEveryKind_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    const auto cell = [](const char *column, int key) {
        return u"SELECT \"%1\"::text FROM public.\"Виды\" WHERE \"Код\" = %2"_s
            .arg(QString::fromUtf8(column))
            .arg(key);
    };
    QTest::newRow("Byte 255") << cell("Байт", 3) << u"255"_s;
    QTest::newRow("Integer -32768") << cell("Целое", 3) << u"-32768"_s;
    QTest::newRow("Long 2147483647") << cell("Длинное", 3) << u"2147483647"_s;
    QTest::newRow("Currency") << cell("Сумма", 3) << u"1500.5000"_s;
    QTest::newRow("Currency kept exactly beside its REAL")
        << cell("Сумма", 7) << u"922337203685477.5807"_s;
    // The count no longer rounds to the REAL in the column: another tool changed the amount.
    QTest::newRow("Currency changed since its count") << cell("Сумма", 8) << u"0.2000"_s;
    QTest::newRow("Currency one ten-thousandth") << cell("Сумма", 9) << u"<no row>"_s;
    QTest::newRow("exact sum") << u"SELECT sum(\"Сумма\")::text FROM public.\"Виды\""_s
                               << u"922337203686978.2807"_s;
    QTest::newRow("Decimal") << cell("Точное", 3) << u"1234567.891"_s;
    QTest::newRow("Single as shown") << cell("Одинарное", 3) << u"1.1"_s;
    QTest::newRow("Double") << cell("Двойное", 3) << u"0.1"_s;
    QTest::newRow("Double large") << cell("Двойное", 7) << u"1e+300"_s;
    QTest::newRow("date before 1900") << cell("Дата", 3) << u"1899-12-29 00:00:00"_s;
    QTest::newRow("date and time") << cell("Дата", 7) << u"1994-01-01 10:30:00"_s;
    QTest::newRow("Cyrillic text") << cell("Текст", 3) << u"ёжик"_s;
    QTest::newRow("empty text stays empty")
        << u"SELECT \"Заметка\" IS NOT NULL AND \"Заметка\" = '' FROM public.\"Виды\" WHERE "
           u"\"Код\" = 3"_s
        << u"t"_s;
    QTest::newRow("NULL stays NULL") << cell("Заметка", 7) << u"NULL"_s;
    QTest::newRow("Yes") << cell("Да", 3) << u"true"_s;
    QTest::newRow("No") << cell("Да", 7) << u"false"_s;
    QTest::newRow("not given: No") << cell("Да", 8) << u"false"_s;
    QTest::newRow("bytes with a zero byte") << cell("Байты", 3) << u"\\x00ff10"_s;
    QTest::newRow("GUID") << cell("Код репликации", 3)
                          << u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s;
    QTest::newRow("two-column key rows")
        << u"SELECT string_agg(\"Имя\", ',' ORDER BY \"Номер\") FROM public.\"Пары\""_s
        << u"Первый,Второй"_s;
    QTest::newRow("the exact amounts' table is not brought over")
        << u"SELECT count(*) FROM pg_tables WHERE tablename = 'group305_exact_currency'"_s
        << u"0"_s;
    QTest::newRow("views are not brought over")
        << u"SELECT count(*) FROM pg_class WHERE relname = 'Только девочки'"_s << u"0"_s;
}

void TestImportServer::valuesOfEveryKind()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    const Run run = importTo(m_database, u"every-kind.mdb"_s);
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QVERIFY2(run.out.contains(u"«Только девочки» — представление"_s), qPrintable(run.out));
    QCOMPARE(m_server->value(m_database, sql), expected);
}

void TestImportServer::accessCurrencyExact_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    const auto amount = [](const char *surname) {
        return u"SELECT \"Сумма\"::text FROM public.\"Стипендии\" WHERE \"Фамилия\" = '%1'"_s.arg(
            QString::fromUtf8(surname));
    };
    QTest::newRow("2350.75") << amount("Колымова") << u"2350.7500"_s;
    QTest::newRow("0.2") << amount("Пасторен") << u"0.2000"_s;
    QTest::newRow("1234.5678") << amount("Гловина") << u"1234.5678"_s;
    QTest::newRow("-0.0001") << amount("Ёлкина") << u"-0.0001"_s;
    QTest::newRow("1.1") << amount("Абрамова") << u"1.1000"_s;
    QTest::newRow("NULL") << amount("Семёнова") << u"NULL"_s;
    QTest::newRow("exact sum") << u"SELECT sum(\"Сумма\")::text FROM public.\"Стипендии\""_s
                               << u"3586.6177"_s;
    QTest::newRow("0.2 * 3 = 0.6") << u"SELECT count(*) FROM public.\"Стипендии\" WHERE "
                                      u"\"Сумма\" * 3 = 0.6"_s
                                   << u"1"_s;
    QTest::newRow("type") << u"SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE "
                             u"attrelid = 'public.\"Стипендии\"'::regclass AND attname = 'Сумма'"_s
                          << u"numeric(19,4)"_s;
}

void TestImportServer::accessCurrencyExact()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    const Run run = importTo(m_database, u"altered.mdb"_s);
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QCOMPARE(m_server->value(m_database, sql), expected);
}

// The fixture as it stands, with an amount a double cannot hold: the server's numeric keeps it to
// the ten-thousandth, and sums over it stay exact.
void TestImportServer::amountsPastFifteenDigitsStayExact()
{
    const Run run = importTo(m_database, u"original altered"_s);
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QCOMPARE(
        m_server->value(m_database, u"SELECT max(\"Сумма\")::text FROM public.\"Стипендии\""_s),
        u"922337203685.4775"_s);
    QCOMPARE(
        m_server->value(m_database, u"SELECT sum(\"Сумма\")::text FROM public.\"Стипендии\""_s),
        u"922337206037.5274"_s);
    QCOMPARE(m_server->value(m_database,
                             u"SELECT count(*) FROM public.\"Стипендии\" WHERE "
                             u"\"Сумма\" > 922337203685.4774"_s),
             u"1"_s);
}

void TestImportServer::existingTablesRefusedUnlessForced()
{
    Run run = importTo(m_database, u"sample"_s);
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QVERIFY(m_server->execute(m_database,
                              u"UPDATE public.\"305\" SET \"Город\" = 'Изменено' WHERE \"Код\" = 1;"
                              u"CREATE TABLE public.\"Чужая\" (x integer); "
                              u"INSERT INTO public.\"Чужая\" VALUES (42)"_s));
    const QString before = snapshot(m_database);
    QVERIFY(before.contains(u"Изменено"_s));

    run = importTo(m_database, u"sample"_s);
    QCOMPARE(run.exitCode, 3);
    for (const char *table : {"«305»", "«Список девочек»", "«Список мальчиков»",
                              "«Бюджетная форма»", "«Платная форма»"})
        QVERIFY2(run.err.contains(QString::fromUtf8(table)), qPrintable(run.err));
    QVERIFY2(run.err.contains(u"--force"_s), qPrintable(run.err));
    QVERIFY2(run.err.contains(m_database), qPrintable(run.err));
    QCOMPARE(snapshot(m_database), before);

    run = importTo(m_database, u"sample"_s, true);
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QCOMPARE(
        m_server->value(m_database, u"SELECT \"Город\" FROM public.\"305\" WHERE \"Код\" = 1"_s),
        u"Казань"_s);
    QCOMPARE(m_server->value(m_database, u"SELECT count(*) FROM public.\"305\""_s), u"25"_s);
    QCOMPARE(m_server->value(m_database, u"SELECT x FROM public.\"Чужая\""_s), u"42"_s);
    // Replaced tables number their new records on from the source's keys again.
    QCOMPARE(m_server->value(m_database,
                             u"INSERT INTO public.\"305\" DEFAULT VALUES RETURNING \"Код\""_s),
             u"26"_s);
}

void TestImportServer::keptEvenWithForce_data()
{
    QTest::addColumn<bool>("importFirst");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("a view of a table's name")
        << false << u"CREATE VIEW public.\"305\" AS SELECT 1 AS x"_s << u"«305» — не таблицы"_s;
    QTest::newRow("a sequence of a table's name")
        << false << u"CREATE SEQUENCE public.\"Платная форма\""_s
        << u"«Платная форма» — не таблицы"_s;
    QTest::newRow("a view over a table")
        << true << u"CREATE VIEW public.\"Девочки\" AS SELECT * FROM public.\"Список девочек\""_s
        << u"зависят другие объекты"_s;
}

// What the command would have to destroy besides the tables it replaces is never replaced.
void TestImportServer::keptEvenWithForce()
{
    QFETCH(bool, importFirst);
    QFETCH(QString, sql);
    QFETCH(QString, message);
    if (importFirst) {
        const Run first = importTo(m_database, u"sample"_s);
        QVERIFY2(first.exitCode == 0, qPrintable(first.all()));
    }
    QVERIFY(m_server->execute(m_database, sql));
    const QString before = snapshot(m_database);
    const Run run = importTo(m_database, u"sample"_s, true);
    QVERIFY2(run.exitCode == 3, qPrintable(run.all()));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.err.contains(u"ничего не изменено"_s), qPrintable(run.err));
    QCOMPARE(snapshot(m_database), before);
}

// The owner imports; a user with rights on the lists only cannot make or replace tables.
void TestImportServer::roleWithoutRightsChangesNothing()
{
    const QString user = u"only_lists_%1"_s.arg(m_databases);
    QVERIFY(m_server->execute(
        {},
        u"CREATE ROLE %1 LOGIN PASSWORD 'lists-secret'; GRANT CONNECT ON DATABASE %2 TO %1"_s.arg(
            user, m_database)));
    const QString before = snapshot(m_database);
    const Run run = import({sourcePath(u"sample"_s),
                            uriFor(m_server->socketFolder(), m_server->port(), m_database, user)},
                           u"lists-secret"_s);
    QVERIFY2(run.exitCode == 4, qPrintable(run.all()));
    QVERIFY2(run.err.contains(u"нет права создавать"_s), qPrintable(run.err));
    QVERIFY(!run.all().contains(u"lists-secret"_s));
    QCOMPARE(snapshot(m_database), before);
}

void TestImportServer::failureLeavesTheDatabaseAsItWas_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString first = u"CREATE TABLE \"Первая\" (\"Код\" INTEGER PRIMARY KEY, \"Имя\" TEXT);"
                          u"INSERT INTO \"Первая\" VALUES (1, 'есть');"_s;
    QTest::newRow("a name longer than the server keeps")
        << first + u"CREATE TABLE \"Очень длинное имя таблицы для сервера\" (a TEXT);"_s << false
        << 4 << u"63 байт"_s;
    QTest::newRow("a date the server refuses") << first
            + u"CREATE TABLE \"Даты\" (d DATETIME); INSERT INTO \"Даты\" VALUES "
              u"('2024-01-01'), ('2024-02-30');"_s
                                               << false << 4 << u"«Даты», запись 2"_s;
    QTest::newRow("a text with a zero character") << first
            + u"CREATE TABLE \"Тексты\" (t TEXT); INSERT INTO \"Тексты\" VALUES "
              u"('a' || char(0) || 'b');"_s << false
                                                  << 4 << u"нулевой символ"_s;
    // SQLite lets a key other than INTEGER hold NULL, the server does not.
    QTest::newRow("a key without a value") << first
            + u"CREATE TABLE \"Ключи\" (k TEXT PRIMARY KEY); INSERT INTO \"Ключи\" "
              u"VALUES ('a'), (NULL);"_s << false
                                           << 2 << u"источник повреждён"_s;
    QTest::newRow("forced, failing after replacing a table") << first
            + u"CREATE TABLE \"Даты\" (d DATETIME); INSERT INTO \"Даты\" VALUES "
              u"('2024-13-01');"_s << true << 4 << u"«Даты», запись 1"_s;
}

// Made in the database beforehand: a table the source also has, with other rows, and one it
// has not. A failure anywhere must leave both, and make nothing.
void TestImportServer::failureLeavesTheDatabaseAsItWas()
{
    QFETCH(QString, sql);
    QFETCH(bool, force);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString file = m_dir.filePath(u"failing-%1.mdb"_s.arg(m_databases));
    QVERIFY(makeDatabase(file, sql));
    QVERIFY(m_server->execute(
        m_database,
        u"CREATE TABLE public.\"Первая\" (\"Код\" integer, \"Имя\" text);"
        u"INSERT INTO public.\"Первая\" VALUES (5, 'прежняя');"
        u"CREATE TABLE public.\"Своя\" (x integer); INSERT INTO public.\"Своя\" VALUES (1)"_s));
    if (!force)
        QVERIFY(m_server->execute(m_database, u"DROP TABLE public.\"Первая\""_s));
    const QString before = snapshot(m_database);

    const Run run = importTo(m_database, QFileInfo(file).fileName(), force);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.all()));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.err.contains(u"ничего не изменено"_s), qPrintable(run.err));
    QCOMPARE(snapshot(m_database), before);
}

void TestImportServer::connectionFailures_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("passwordInUri");
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password")
        << QString() << u"wrong-secret-1"_s << false << true << 7 << u"неверный пароль"_s;
    QTest::newRow("wrong password in the URI")
        << QString() << u"wrong-secret-2"_s << true << true << 7 << u"неверный пароль"_s;
    QTest::newRow("no password") << QString() << QString() << false << true << 7 << u"~/.pgpass"_s;
    QTest::newRow("missing database")
        << u"нет_такой"_s << QString() << false << true << 8 << u"«нет_такой»"_s;
    QTest::newRow("server down") << QString() << QString() << false << false << 6
                                 << u"сервер запущен"_s;
}

void TestImportServer::connectionFailures()
{
    QFETCH(QString, database);
    QFETCH(QString, password);
    QFETCH(bool, passwordInUri);
    QFETCH(bool, serverThere);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    if (database.isEmpty())
        database = m_database;
    if (password.isNull() && database != m_database)
        password = m_server->adminPassword();
    const QTemporaryDir nobodyThere;
    const QString socket = serverThere ? m_server->socketFolder() : nobodyThere.path();
    QString target = uriFor(socket, m_server->port(), database, TestPostgresServer::adminUser());
    if (passwordInUri)
        target.replace(u"@/"_s, u':' + encoded(password) + u"@/"_s);
    const Run run = import({sourcePath(u"sample"_s), target}, passwordInUri ? QString() : password);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.all()));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.err.contains(socket), qPrintable(run.err));
    QVERIFY2(run.err.contains(u"ничего не изменено"_s), qPrintable(run.err));
    if (!password.isEmpty())
        QVERIFY2(!run.all().contains(password), qPrintable(run.all()));
    QVERIFY(!run.all().contains(m_server->adminPassword()));
    QVERIFY2(!run.all().contains(u"postgresql://"_s), qPrintable(run.all()));
    QCOMPARE(m_server->value(m_database,
                             u"SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"_s),
             u"0"_s);
}

void TestImportServer::sqliteFileOnlyToAServer()
{
    const QString destination = m_dir.filePath(u"copy.mdb"_s);
    const Run run = import({sourcePath(u"sample"_s), destination}, {});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"скопируйте"_s), qPrintable(run.err));
    QVERIFY(!QFile::exists(destination));
}

// libpq's own complaint about a bad URI would quote the part it could not read: here the password.
void TestImportServer::unreadableUriRefusedFirst()
{
    const Run run = import(
        {sourcePath(u"sample"_s), u"postgresql://kurator:secret%zz@server/group305"_s}, {});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"не удалось разобрать"_s), qPrintable(run.err));
    QVERIFY2(!run.all().contains(u"secret"_s), qPrintable(run.all()));
    QVERIFY2(!run.out.contains(u"Чтение"_s), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(TestImportServer)
#include "tst_importserver.moc"

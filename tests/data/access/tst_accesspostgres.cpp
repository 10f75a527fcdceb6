// SPDX-License-Identifier: GPL-3.0-or-later
// The Access SQL the group types answers the same over a PostgreSQL server as over the file:
// one table of queries and Access's answers, run on both engines over the same data (the
// group's lists, brought to the server with the column types the import gives them).

#include "accesscases.h"
#include "data/access/accessdialect.h"
#include "support/postgresserver.h"
#include "support/testdatabase.h"

#include <QTemporaryDir>
#include <QTest>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// sqlite3_close leaves the connection open while one of its statements is unfinalized, so
// statements must be released first.
struct SqliteCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteCloser>;
struct SqliteFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;
// libpq wants PQfinish even for a connection that failed to open, and such a connection is not
// null, so the owner covers that case too.
struct PgCloser
{
    void operator()(PGconn *connection) const { PQfinish(connection); }
};
using PgConnection = std::unique_ptr<PGconn, PgCloser>;
// Results have their own memory apart from the connection, so each one needs its PQclear; the rows
// stay readable after later commands on the same connection.
struct PgClearer
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgClearer>;

// Both engines' values written alike: numbers as the shortest text that reads back to the same
// double (to 15 digits), the server's Yes/No as -1 and 0, its dates as the file keeps them.
QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

// ok is set after the last row has been read, so text is filled just when ok is true, and error
// just when it is false.
struct Answer
{
    bool ok = false;
    QString text; // values joined by "|", rows by ";", NULL as NULL
    QString error;
};

SqliteConnection openFile(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return SqliteConnection(db);
}

// The file's half of the comparison. It follows the typed query through the translation for SQLite
// and gives back values in the same form as serverValue(), so one expected text serves both
// engines.
Answer runOnFile(sqlite3 *db, const QString &typed)
{
    Answer answer;
    const Result<CurrencyColumns> currency = currencyColumns(db);
    if (!currency) {
        answer.error = currency.errorMessage();
        return answer;
    }
    const Result<QString> translated = translateAccessSql(typed, *currency);
    if (!translated) {
        answer.error = translated.errorMessage();
        return answer;
    }
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare16_v2(db, translated->utf16(), int(translated->size() * 2), &raw, nullptr)
        != SQLITE_OK) {
        answer.error = QString::fromUtf8(sqlite3_errmsg(db));
        return answer;
    }
    SqliteStatement statement(raw);
    QStringList rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < sqlite3_column_count(raw); ++c) {
            // Numbers are written by numberText() and not by SQLite, whose own text for a double
            // need not look like the server's. The type is asked before the value is read, since
            // reading may convert it.
            switch (sqlite3_column_type(raw, c)) {
            case SQLITE_NULL:
                values.append(u"NULL"_s);
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                values.append(numberText(sqlite3_column_double(raw, c)));
                break;
            default:
                values.append(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, c))));
            }
        }
        rows.append(values.join(u'|'));
    }
    // Reached on the end of the rows or on an error; errors raised by a function while rows are
    // computed show up here and not at the prepare.
    if (rc != SQLITE_DONE) {
        answer.error = QString::fromUtf8(sqlite3_errmsg(db));
        return answer;
    }
    answer.ok = true;
    answer.text = rows.join(u';');
    return answer;
}

// Type numbers of the server's built-in types (they never change).
enum : Oid {
    boolOid = 16,
    int8Oid = 20,
    int2Oid = 21,
    int4Oid = 23,
    float4Oid = 700,
    float8Oid = 701,
    numericOid = 1700,
    timestampOid = 1114,
};

// Turns one cell of a text-format result into the form runOnFile() gives. It goes by the type the
// server reports for the column, so an expression that comes back as another type than on the file
// shows up as a different text.
QString serverValue(const PGresult *result, int row, int column)
{
    // Asked first because PQgetvalue gives an empty string for NULL, the same as for an empty
    // text.
    if (PQgetisnull(result, row, column))
        return u"NULL"_s;
    const QString text = QString::fromUtf8(PQgetvalue(result, row, column));
    switch (PQftype(result, column)) {
    case boolOid:
        return text == u"t"_s ? u"-1"_s : u"0"_s;
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case float4Oid:
    case float8Oid:
    case numericOid:
        return numberText(text.toDouble());
    // Day zero of Access is 1899-12-30, so a time alone carries that day: "1899-12-30 08:30:00"
    // gives "08:30:00", cut after 10 characters of date and a space. "2024-02-29 00:00:00" gives
    // "2024-02-29". Midnight of day zero itself is shown as the date.
    case timestampOid:
        // As Access shows them: a date without its midnight, a time alone without its day.
        if (text.startsWith(u"1899-12-30 "_s) && !text.endsWith(u" 00:00:00"_s))
            return text.mid(11);
        return text.endsWith(u" 00:00:00"_s) ? text.left(10) : text;
    default:
        return text;
    }
}

// The server's half of the comparison. currency holds the names of the Currency columns, which the
// file can tell by their declared types; the caller passes them in because this function sees just
// the server's connection.
Answer runOnServer(PGconn *connection, const QString &typed, const QSet<QString> &currency)
{
    Answer answer;
    const Result<QString> translated = translateAccessSqlForPostgres(typed, currency);
    if (!translated) {
        answer.error = translated.errorMessage();
        return answer;
    }
    // As the query window runs it: read-only, one statement through the extended protocol.
    PgResult begin(PQexec(connection, "BEGIN READ ONLY"));
    // No parameters, and the last 0 asks for results as text, which serverValue() relies on. The
    // extended protocol takes a single command, so two statements in one string would be an error.
    PgResult result(PQexecParams(connection, translated->toUtf8().constData(), 0, nullptr, nullptr,
                                 nullptr, nullptr, 0));
    const bool ok = PQresultStatus(result.get()) == PGRES_TUPLES_OK;
    if (!ok)
        answer.error
            = QString::fromUtf8(PQresultErrorMessage(result.get())) + u"\n"_s + *translated;
    // Sent after a failure as well: an error leaves the transaction aborted, and the server would
    // then refuse the next query on this shared connection. The rows are already on the client, so
    // they can be read afterwards.
    PgResult end(PQexec(connection, "ROLLBACK"));
    if (!ok)
        return answer;
    QStringList rows;
    for (int r = 0; r < PQntuples(result.get()); ++r) {
        QStringList values;
        for (int c = 0; c < PQnfields(result.get()); ++c)
            values.append(serverValue(result.get(), r, c));
        rows.append(values.join(u'|'));
    }
    answer.ok = true;
    answer.text = rows.join(u';');
    return answer;
}

// An identifier in double quotes keeps its letter case and may be digits, as the table 305 is. A
// quote inside is doubled: a"b becomes "a""b".
QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

// A column's type on the server, as the import gives it.
QString serverType(const QString &declared, bool key)
{
    const QString type = declared.toUpper();
    if (key)
        return u"integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s;
    // mid(4) drops the word TEXT and keeps the length: TEXT(255) becomes varchar(255).
    if (type.startsWith(u"TEXT("_s))
        return u"varchar"_s + type.mid(4);
    if (type == u"TEXT"_s)
        return u"text"_s;
    if (type == u"INTEGER"_s)
        return u"integer"_s;
    if (type == u"CURRENCY"_s)
        return u"numeric(19,4)"_s;
    if (type == u"DATETIME"_s)
        return u"timestamp(0) without time zone"_s;
    if (type == u"BOOLEAN"_s)
        return u"boolean NOT NULL DEFAULT false"_s;
    if (type == u"DOUBLE"_s || type == u"REAL"_s)
        return u"double precision"_s;
    return QString();
}

// Copies every table of the file into the server's database: the same names, the import's
// types, every value bound as a parameter.
bool copyTables(sqlite3 *db, PGconn *connection, QString *why)
{
    sqlite3_stmt *raw = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite_%' ORDER BY name",
                       -1, &raw, nullptr);
    SqliteStatement tables(raw);
    QStringList names;
    while (sqlite3_step(raw) == SQLITE_ROW)
        names.append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0))));
    for (const QString &table : std::as_const(names)) {
        sqlite3_stmt *info = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info(?)", -1, &info,
                           nullptr);
        SqliteStatement columns(info);
        const QByteArray tableName = table.toUtf8();
        sqlite3_bind_text(info, 1, tableName.constData(), -1, SQLITE_TRANSIENT);
        QStringList definitions, columnNames, types;
        while (sqlite3_step(info) == SQLITE_ROW) {
            const QString name
                = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 0)));
            const QString declared
                = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 1)));
            // pk is the column's place in the primary key, counted from 1, and 0 for a column
            // outside it. A key of another type than INTEGER is copied as an ordinary column.
            const QString type = serverType(
                declared, sqlite3_column_int(info, 2) == 1 && declared.toUpper() == u"INTEGER"_s);
            if (type.isEmpty()) {
                *why = u"no server type for %1.%2 (%3)"_s.arg(table, name, declared);
                return false;
            }
            // The three lists grow together, so one index means the same column in all of them
            // and, further down, in the rows of SELECT *.
            definitions.append(quoted(name) + u' ' + type);
            columnNames.append(quoted(name));
            types.append(declared.toUpper());
        }
        PgResult created(
            PQexec(connection,
                   (u"CREATE TABLE "_s + quoted(table) + u" ("_s + definitions.join(u", "_s) + u')')
                       .toUtf8()
                       .constData()));
        if (PQresultStatus(created.get()) != PGRES_COMMAND_OK) {
            *why = QString::fromUtf8(PQresultErrorMessage(created.get()));
            return false;
        }
        // Numbered from 1, as PostgreSQL counts parameters: three columns give "$1, $2, $3".
        QStringList placeholders;
        for (int c = 1; c <= columnNames.size(); ++c)
            placeholders.append(u"$%1"_s.arg(c));
        const QByteArray insert
            = (u"INSERT INTO "_s + quoted(table) + u" ("_s + columnNames.join(u", "_s)
               + u") VALUES ("_s + placeholders.join(u", "_s) + u')')
                  .toUtf8();
        sqlite3_stmt *rowsRaw = nullptr;
        sqlite3_prepare16_v2(db, (u"SELECT * FROM "_s + quoted(table)).utf16(), -1, &rowsRaw,
                             nullptr);
        SqliteStatement rows(rowsRaw);
        while (sqlite3_step(rowsRaw) == SQLITE_ROW) {
            // values owns the bytes and pointers merely refers to them, so values has to live
            // until PQexecParams returns. A NULL still adds an empty entry, which keeps both lists
            // in step with the columns.
            QList<QByteArray> values;
            QList<const char *> pointers;
            for (int c = 0; c < columnNames.size(); ++c) {
                if (sqlite3_column_type(rowsRaw, c) == SQLITE_NULL) {
                    values.append(QByteArray());
                    continue;
                }
                QByteArray value(reinterpret_cast<const char *>(sqlite3_column_text(rowsRaw, c)));
                // The server does not read -1 as a boolean, so anything but 0 is sent as "true".
                if (types.at(c) == u"BOOLEAN"_s)
                    value = value == "0" ? "false" : "true";
                values.append(value);
            }
            // libpq takes a null pointer for SQL NULL and a pointer to an empty string for an
            // empty text, so the two stay apart on the server as they are in the file.
            for (int c = 0; c < columnNames.size(); ++c)
                pointers.append(sqlite3_column_type(rowsRaw, c) == SQLITE_NULL
                                    ? nullptr
                                    : values.at(c).constData());
            // No parameter types are given: the server takes them from the columns being filled
            // and reads the text of a number or a date as that type.
            PgResult inserted(PQexecParams(connection, insert.constData(), int(pointers.size()),
                                           nullptr, pointers.constData(), nullptr, nullptr, 0));
            if (PQresultStatus(inserted.get()) != PGRES_COMMAND_OK) {
                *why = QString::fromUtf8(PQresultErrorMessage(inserted.get()));
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Keeps three sources, each as a file and as a database on the server with the same tables: the
// group's lists, the sample database and the shared cases. initTestCase() makes them once; the
// tests read them, and queries on the server run in transactions that are rolled back.
class TestAccessPostgres : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void answers_data();
    void answers();
    void theFileTableOnTheServer_data();
    void theFileTableOnTheServer();
    void refused_data();
    void refused();
    void translationNamesOnlyQualifiedFunctions_data();
    void translationNamesOnlyQualifiedFunctions();
    void setupRunsAgainWithoutHarm();
    void columnsNamedAsAccessNamesThem();

private:
    // A name other than "sample" or "cases" gives the group's connection. fileFor() has to follow
    // the same mapping, or a query would be compared over different data.
    PGconn *serverFor(const QString &source) const
    {
        return source == u"sample"_s ? m_sampleServer.get()
            : source == u"cases"_s   ? m_casesServer.get()
                                     : m_groupServer.get();
    }
    sqlite3 *fileFor(const QString &source) const
    {
        return source == u"sample"_s ? m_sampleFile.get()
            : source == u"cases"_s   ? m_casesFile.get()
                                     : m_groupFile.get();
    }
    PgConnection connect(const QString &database) const;

    // The order matters at the end: members are destroyed from the last to the first, so the
    // connections close before the server is stopped, and the server before the directory is
    // removed.
    QTemporaryDir m_dir;
    std::unique_ptr<TestPostgresServer> m_server;
    SqliteConnection m_groupFile;
    SqliteConnection m_sampleFile;
    SqliteConnection m_casesFile;
    PgConnection m_groupServer;
    PgConnection m_sampleServer;
    PgConnection m_casesServer;
    // Names of the Currency columns in the group's file, used for queries on the sample as well.
    // The shared cases have tables of their own and read their names anew.
    QSet<QString> m_currency;
};

// A connection is returned even when it failed, so the caller has to check PQstatus. The byte
// arrays are named variables because the two lists below hold just pointers into them.
PgConnection TestAccessPostgres::connect(const QString &database) const
{
    const QByteArray host = m_server->socketFolder().toUtf8();
    const QByteArray port = QByteArray::number(m_server->port());
    const QByteArray name = database.toUtf8();
    const QByteArray user = TestPostgresServer::adminUser().toUtf8();
    const QByteArray password = m_server->adminPassword().toUtf8();
    // Keys and values are paired by position and the null entry ends both lists, so a new setting
    // has to be added to both at the same place.
    const char *keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char *values[] = {host.constData(), port.constData(),     name.constData(),
                            user.constData(), password.constData(), nullptr};
    PgConnection connection(PQconnectdbParams(keys, values, 0));
    // The setup's notices (a schema that exists already) are no test output.
    PQsetNoticeProcessor(
        connection.get(), [](void *, const char *) {}, nullptr);
    return connection;
}

// The order is fixed: the server is started, the three files are opened and filled, and then each
// file is copied into a database made for it. A table added to a file after the copy would be
// missing on the server.
void TestAccessPostgres::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString why;
    m_server = TestPostgresServer::start(&why);
    QVERIFY2(m_server, qPrintable(why));

    // The group's lists as the import brings the Access fixture over, and a few tables of
    // texts, numbers and amounts that show the differences between the engines.
    const QString groupPath = m_dir.filePath(u"group.mdb"_s);
    const QByteArray script = bytesOf(qEnvironmentVariable("G305_FIXTURES") + u"/group-jet4.sql"_s);
    QVERIFY(!script.isEmpty());
    QVERIFY(makeDatabase(groupPath, QString::fromUtf8(script)));
    m_groupFile = openFile(groupPath);
    QVERIFY(m_groupFile);
    QVERIFY(installAccessDialect(m_groupFile.get()).ok());
    // Проверка has words that differ in letter case, in marks or in wildcard signs; Порядок mixes
    // alphabets; Числа has ties and a Null for TOP and sorting. Копейки has ten rows of 0.1, once
    // as Currency and once as Double, because ten such doubles add up to slightly less than 1.
    const char *setup
        = "CREATE TABLE \"Проверка\" (x TEXT(255));"
          "INSERT INTO \"Проверка\" VALUES ('Велина'), ('велина'), ('ВЕЛИНА'),"
          " ('Ёж'), ('ёж'), ('Еж'), ('Жук'), ('ель'), ('Ёлка'), ('50% скидка'), ('a_b'),"
          " ('[x]');"
          "CREATE TABLE \"Порядок\" (x TEXT(255));"
          "INSERT INTO \"Порядок\" VALUES ('Федотов'), ('Ершов'), ('Zürich'),"
          " ('Артемий'), ('Фёдоров'), ('Ёлкина'), ('Berlin'), ('Артём'), ('Århus'),"
          " ('ёлкина'), ('Zurich'), ('Aarhus');"
          "CREATE TABLE \"Числа\" (n INTEGER, t TEXT(20));"
          "INSERT INTO \"Числа\" VALUES (2, 'первый'), (4, 'б'), (4, 'в'), (4, 'г'),"
          " (5, 'д'), (5, 'е'), (7, 'ж'), (9, 'з'), (NULL, 'последний');"
          "CREATE TABLE \"Копейки\" (Код INTEGER, Сумма CURRENCY, Доля DOUBLE);"
          "INSERT INTO \"Копейки\" WITH RECURSIVE k(v) AS (SELECT 1 UNION ALL"
          " SELECT v + 1 FROM k WHERE v < 10) SELECT v, 0.1, 0.1 FROM k;";
    QCOMPARE(sqlite3_exec(m_groupFile.get(), setup, nullptr, nullptr, nullptr), SQLITE_OK);
    // Read after the tables above exist, so that Сумма of Копейки is among the names.
    const Result<CurrencyColumns> currency = currencyColumns(m_groupFile.get());
    QVERIFY(currency);
    m_currency = currency->names;

    // The file dialect's own table of cases, over its own tables.
    const QString casesPath = m_dir.filePath(u"cases.mdb"_s);
    // A second file from the same script, so that the tables of AccessCases cannot collide with
    // the ones just added to the first.
    QVERIFY(makeDatabase(casesPath, QString::fromUtf8(script)));
    m_casesFile = openFile(casesPath);
    QVERIFY(m_casesFile);
    QVERIFY(installAccessDialect(m_casesFile.get()).ok());
    QCOMPARE(sqlite3_exec(m_casesFile.get(), AccessCases::tables(), nullptr, nullptr, nullptr),
             SQLITE_OK);

    m_sampleFile = openFile(QStringLiteral(G305_SAMPLE_DATABASE));
    QVERIFY(m_sampleFile);
    QVERIFY(installAccessDialect(m_sampleFile.get()).ok());

    // Each into a database of its own, made ready as the import makes it.
    for (const QString &database : {u"group"_s, u"sample"_s, u"cases"_s}) {
        // The connection made in this loop is handed to its member at the end of the round, when
        // the setup and the copy have both succeeded.
        QVERIFY2(m_server->createDatabase(database, &why), qPrintable(why));
        PgConnection connection = connect(database);
        QVERIFY2(PQstatus(connection.get()) == CONNECTION_OK, PQerrorMessage(connection.get()));
        // Sent one at a time so that a failure names its statement. Each must be a command without
        // rows, as a SELECT would return another status than PGRES_COMMAND_OK.
        for (const QString &statement : postgresDialectSetup()) {
            PgResult result(PQexec(connection.get(), statement.toUtf8().constData()));
            QVERIFY2(PQresultStatus(result.get()) == PGRES_COMMAND_OK,
                     qPrintable(QString::fromUtf8(PQresultErrorMessage(result.get())) + statement));
        }
        QVERIFY2(copyTables(fileFor(database), connection.get(), &why), qPrintable(why));
        (database == u"sample"_s      ? m_sampleServer
             : database == u"cases"_s ? m_casesServer
                                      : m_groupServer)
            = std::move(connection);
    }
}

// The expected text is in the form of Answer: "|" between values, ";" between rows. Where a query
// has no ORDER BY and gives several rows, the expected order is the one both engines happen to
// share for that data, unless the rows are alike.
void TestAccessPostgres::answers_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("access");
    const QString group = u"group"_s;
    const QString sample = u"sample"_s;

    // Text comparison ignores letter case and keeps marks, Cyrillic as Latin.
    QTest::newRow("= ignores case")
        << group << u"SELECT Код FROM [305] WHERE Имя = 'велина'"_s << u"1"_s;
    QTest::newRow("= with Ё, double quotes, bare 305")
        << group << u"SELECT Код FROM 305 WHERE Фамилия = \"ЁЛКИНА\""_s << u"4"_s;
    // By code points Ё stands before А, and a small ж after all the capitals, so the bound would
    // let every name through and Ёлкина would come first.
    QTest::newRow("< with Ё before Ж")
        << group << u"SELECT Фамилия FROM [305] WHERE Фамилия < 'ж' ORDER BY Фамилия"_s
        << u"Абрамова;Белов;Варенов;Гарипов;Гловина;Дмитриев;Ёлкина"_s;
    // Letters decide first: Артём is Артем, the beginning of Артемий, so it comes before it, and
    // Фёдоров precedes Федотов by р before т. Marks count next, Zurich before Zürich, and letter
    // case last, ёлкина before Ёлкина.
    QTest::newRow("ORDER BY: letters, then marks, then case")
        << group << u"SELECT x FROM Порядок ORDER BY x"_s
        << u"Aarhus;Århus;Berlin;Zurich;Zürich;Артём;Артемий;ёлкина;Ёлкина;Ершов;Фёдоров;Федотов"_s;
    QTest::newRow("ORDER BY DESC reverses all three")
        << group << u"SELECT x FROM Порядок WHERE x > 'Я' OR x < 'C' ORDER BY x DESC"_s
        << u"Berlin;Århus;Aarhus"_s;
    // UCase is shown because any of Велина, велина and ВЕЛИНА could stand for their group. Еж and
    // Ёж stay two groups, since a mark counts as a difference and letter case does not.
    QTest::newRow("GROUP BY folds case")
        << group
        << u"SELECT UCase(x), Count(*) AS n FROM Проверка WHERE x >= 'в' AND x < 'з' "
           u"GROUP BY x ORDER BY x"_s
        << u"ВЕЛИНА|3;ЕЖ|1;ЁЖ|2;ЁЛКА|1;ЕЛЬ|1;ЖУК|1"_s;
    QTest::newRow("GROUP BY ordered by a count's name")
        << group << u"SELECT Пол, Count(*) AS n FROM [305] GROUP BY Пол ORDER BY n DESC, Пол"_s
        << u"ж|8;м|6"_s;
    // Twelve rows, of which three are spellings of Велина and two of Ёж: 12 - 2 - 1 = 9.
    QTest::newRow("DISTINCT folds case")
        << group << u"SELECT Count(*) FROM (SELECT DISTINCT x FROM Проверка) AS d"_s << u"9"_s;
    QTest::newRow("DISTINCT with ORDER BY")
        << group << u"SELECT DISTINCT Пол FROM [305] ORDER BY Пол DESC"_s << u"м;ж"_s;
    QTest::newRow("Min and Max of texts")
        << group << u"SELECT Min(Фамилия), Max(Фамилия) FROM [305]"_s << u"Абрамова|Семёнова"_s;
    // The bounds are put in order before comparing. Plain SQL would ask for x >= 'Фея' and x <=
    // 'Фа', which nothing meets.
    QTest::newRow("Between with its bounds reversed")
        << group << u"SELECT x FROM Порядок WHERE x BETWEEN 'Фея' AND 'Фа' ORDER BY x"_s
        << u"Фёдоров;Федотов"_s;
    QTest::newRow("Between of numbers reversed, and Not Between")
        << group << u"SELECT n FROM Числа WHERE n BETWEEN 5 AND 4 AND n Not Between 6 AND 9"_s
        << u"4;4;4;5;5"_s;
    // Twelve rows less the three spellings of Велина. In plain SQL the Null in the list would make
    // the condition unknown for the other nine, and the count would be 0.
    QTest::newRow("In ignores case, a Null in it matches nothing")
        << group << u"SELECT Count(*) FROM Проверка WHERE x Not In ('ВЕЛИНА', Null)"_s << u"9"_s;
    QTest::newRow("In a subquery compares as texts do")
        << group
        << u"SELECT Код FROM [305] WHERE Фамилия In (SELECT UCase(Фамилия) FROM "
           u"[Платная форма]) ORDER BY Код"_s
        << u"3;6;9;12"_s;

    // LIKE with the Jet provider's wildcards, letter case ignored, ranges by the letters' order.
    QTest::newRow("LIKE % ignores case")
        << group << u"SELECT x FROM Проверка WHERE x LIKE 'ВЕЛ%' ORDER BY x"_s
        << u"велина;Велина;ВЕЛИНА"_s;
    QTest::newRow("LIKE keeps marks: ё is not е")
        << group << u"SELECT x FROM Проверка WHERE x LIKE 'ё%' ORDER BY x"_s << u"ёж;Ёж;Ёлка"_s;
    QTest::newRow("LIKE [а-е] holds ё")
        << group << u"SELECT UCase(x) FROM Проверка WHERE x LIKE '[её]%' ORDER BY x DESC"_s
        << u"ЕЛЬ;ЁЛКА;ЁЖ;ЁЖ;ЕЖ"_s;
    // _ж fits Ёж, ёж and Еж; [!Ё] then takes out both with the mark, whatever their letter case.
    QTest::newRow("LIKE _ and [!…]")
        << group << u"SELECT x FROM Проверка WHERE x LIKE '_ж' AND x LIKE '[!Ё]%' ORDER BY x"_s
        << u"Еж"_s;
    QTest::newRow("LIKE [%] and [_] are the signs themselves")
        << group << u"SELECT x FROM Проверка WHERE x LIKE '%[%]%' OR x LIKE 'a[_]b' ORDER BY x"_s
        << u"50% скидка;a_b"_s;
    // Five of the twelve words end in а, three times Велина, then Ёлка and 50% скидка, which
    // leaves 7. [x] is already among them, so the first condition adds no row.
    QTest::newRow("LIKE [[] and Not Like")
        << group << u"SELECT Count(*) FROM Проверка WHERE x LIKE '[[]%' OR x NOT LIKE '%а'"_s
        << u"7"_s;
    QTest::newRow("LIKE over a number")
        << group << u"SELECT Код FROM [305] WHERE Год LIKE '199[78]' AND Пол = 'м' ORDER BY Код"_s
        << u"9;10;14"_s;

    // & joins with Null as empty; + of texts; arithmetic as Access reckons it.
    QTest::newRow("& with Null as empty")
        << group << u"SELECT Фамилия & ' ' & Null & Имя, Null & Null FROM [305] WHERE Код = 2"_s
        << u"Пасторен Умила|NULL"_s;
    QTest::newRow("& of a number and a text")
        << group << u"SELECT Год & '-' & Код FROM [305] WHERE Код = 3"_s << u"1996-3"_s;
    QTest::newRow("+ joins texts, Null spreads")
        << group << u"SELECT Фамилия + ', ' + Имя, Фамилия + Null FROM [305] WHERE Код = 1"_s
        << u"Колымова, Велина|NULL"_s;
    // The operands of Mod are rounded to even first: 2.5 becomes 2, and 2 Mod 2 is 0. The sign
    // follows the left operand, so -7 Mod 3 is -1. Powers group from the left, (2^3)^2 = 64, and
    // bind before the minus, -(2^2) = -4.
    QTest::newRow("/ divides as decimals, \\ and Mod as whole numbers")
        << group << u"SELECT 7 / 2, 7 \\ 2, 7 Mod 3, -7 Mod 3, 2.5 Mod 2, 2 ^ 3 ^ 2, -2 ^ 2"_s
        << u"3.5|3|1|-1|0|64|-4"_s;
    QTest::newRow("Mod and \\ take their ranks")
        << group << u"SELECT 10 - 7 Mod 4, 1 + 9 \\ 2 * 2, 3 * 2 ^ 2"_s << u"7|3|12"_s;
    // True is -1, all bits set, so the operators work on whole numbers: 1100 Xor 1010 is 0110,
    // which is 6. False Imp False sets every bit and gives -1.
    QTest::newRow("Xor, Eqv, Imp bit by bit")
        << group
        << u"SELECT (1 = 1) Xor (2 = 3), 12 Xor 10, (1 = 1) Eqv (2 = 2), (1 = 2) Imp (1 = 3)"_s
        << u"-1|6|-1|-1"_s;
    QTest::newRow("Xor as a condition")
        << group << u"SELECT Код FROM [305] WHERE (Пол = 'м') Xor (Год < 1996) ORDER BY Код"_s
        << u"1;2;6;7;9;10;13;14"_s;
    QTest::newRow("comparisons shown as -1 and 0")
        << group << u"SELECT Год > 1995, Год = 1994 FROM [305] WHERE Код = 1"_s << u"0|-1"_s;
    QTest::newRow("a number compared with a text")
        << group << u"SELECT Фамилия FROM [305] WHERE Год = '1998' OR '2' = Код ORDER BY Фамилия"_s
        << u"Абрамова;Белов;Пасторен"_s;
    QTest::newRow("a date compared with a text")
        << group
        << u"SELECT Код FROM [305] WHERE [Дата рождения] = '1994-01-01' OR "
           u"[Дата рождения] > '1998-10-01'"_s
        << u"1;10"_s;
    QTest::newRow("True, False, Yes, No")
        << group << u"SELECT Код FROM [305] WHERE Староста = True OR (Код = 1 AND Староста = No)"_s
        << u"1;6"_s;

    // TOP n [PERCENT] keeps every row tied with the last one.
    QTest::newRow("TOP with ties")
        << group << u"SELECT TOP 2 n FROM Числа ORDER BY n DESC"_s << u"9;7"_s;
    // The second row has n = 4 and two more share that value, so TOP 2 gives four rows.
    QTest::newRow("TOP keeps the ties of the last")
        << group << u"SELECT TOP 2 n, t FROM Числа WHERE n IS NOT NULL ORDER BY n"_s
        << u"2|первый;4|б;4|в;4|г"_s;
    QTest::newRow("TOP: texts differing in case are tied")
        << group << u"SELECT TOP 1 x FROM Проверка ORDER BY x DESC, x"_s << u"Жук"_s;
    // Letter case orders the three spellings but does not part them for TOP: the second place is
    // tied with the third, and all three come back.
    QTest::newRow("TOP: case variants are one tie")
        << group << u"SELECT TOP 2 UCase(x) FROM Проверка WHERE x > 'б' ORDER BY x"_s
        << u"ВЕЛИНА;ВЕЛИНА;ВЕЛИНА"_s;
    // The list has 14 rows, and a quarter of them, 3.5, is taken as 4.
    QTest::newRow("TOP PERCENT rounds up")
        << group << u"SELECT TOP 25 PERCENT Код FROM [305] ORDER BY Код"_s << u"1;2;3;4"_s;
    QTest::newRow("TOP without ORDER BY")
        << group << u"SELECT Count(*) FROM (SELECT TOP 3 Код FROM [305]) AS t"_s << u"3"_s;
    QTest::newRow("DISTINCT TOP") << group << u"SELECT DISTINCT TOP 2 Год FROM [305] ORDER BY Год"_s
                                  << u"1994;1995"_s;

    // Dates: #…# literals, the date functions, arithmetic in days.
    QTest::newRow("#date# in a condition")
        << group << u"SELECT Код FROM [305] WHERE [Дата рождения] < #1/1/1995# ORDER BY Код"_s
        << u"1;5;6;11"_s;
    QTest::newRow("#date# ISO and the date parts")
        << group
        << u"SELECT Year([Дата рождения]), Month([Дата рождения]), Day([Дата рождения]) "
           u"FROM [305] WHERE [Дата рождения] = #1996-03-15#"_s
        << u"1996|3|15"_s;
    // February 2024 has no 31st, so the date stops at the 29th. Years are counted by the New Years
    // crossed, so one day apart can be 1. The days are 31 of January and 29 of February, 60.
    QTest::newRow("DateAdd to the end of a month, DateDiff by boundaries")
        << group
        << u"SELECT DateAdd('m', 1, #1/31/2024#), DateDiff('yyyy', #12/31/1994#, "
           u"#1/1/1995#), DateDiff('d', #2024-01-01#, #2024-03-01#)"_s
        << u"2024-02-29|1|60"_s;
    // Month 14 of 2024 is February of 2025. February 28 and two days is March 1, as 2024 is a leap
    // year.
    QTest::newRow("DateSerial carries over, a date + days")
        << group << u"SELECT DateSerial(2024, 14, 1), #2024-02-28# + 2"_s
        << u"2025-02-01|2024-03-01"_s;
    QTest::newRow("a date minus a date is days")
        << group << u"SELECT #2024-03-01# - #2024-02-01#"_s << u"29"_s;

    // Currency: exact sums; Sum of the doubles would miss.
    QTest::newRow("Currency sums exactly")
        << group << u"SELECT Sum(Сумма), Sum(Сумма) = 1 FROM Копейки"_s << u"1|-1"_s;
    QTest::newRow("Currency of the group")
        << group << u"SELECT Sum(Стипендия), Count(Стипендия), Max(Стипендия) FROM [305]"_s
        << u"15005|10|1500.5"_s;
    // One Yes among the 14 gives the sum -1. As Yes is the smaller number, Min finds it and Max
    // gives 0.
    QTest::newRow("Yes/No adds up as -1 and 0")
        << group << u"SELECT Sum(Староста), Min(Староста), Max(Староста), Avg(Год) FROM [305]"_s
        << u"-1|-1|0|1995.85714285714"_s;
    QTest::newRow("Currency averages to four places")
        << group << u"SELECT Avg(Стипендия) FROM [305] WHERE Код < 5"_s << u"1500.5"_s;
    QTest::newRow("Currency times a whole number")
        << group << u"SELECT Стипендия * 3 FROM [305] WHERE Код = 2"_s << u"4501.5"_s;

    // Functions.
    QTest::newRow("text functions")
        << group
        << u"SELECT UCase(Имя), LCase(Фамилия), Len(Фамилия), Left(Имя, 2), "
           u"Right(Имя, 2), Mid(Фамилия, 2, 3), InStr(Фамилия, 'ОВ') FROM [305] "
           u"WHERE Код = 1"_s
        << u"ВЕЛИНА|колымова|8|Ве|на|олы|6"_s;
    // The last value ends in a "|" of its own, which runs together with the separator: an empty
    // note gives "|", and the row ends in "||".
    QTest::newRow("Nz, IIf, IsNull")
        << group
        << u"SELECT Nz(Стипендия, 0), IIf(Стипендия IS NULL, 'нет', 'есть'), "
           u"IsNull(Стипендия), Nz(Примечание) & '|' FROM [305] WHERE Код IN (1, 2)"
           u" ORDER BY Код"_s
        << u"0|нет|-1||;1500.5|есть|0||"_s;
    // Val skips the blanks between digits and stops at the first letter, so ' 12 3abc' is 123.
    // Round takes a half to the even neighbour, 2.5 to 2 and 3.5 to 4. Int goes down to -3 where
    // Fix just cuts to -2.
    QTest::newRow("Val, CStr, Round to even, Int, Fix")
        << group
        << u"SELECT Val(' 12 3abc'), Val('x'), CStr(Год), Round(2.5), Round(3.5), "
           u"Round(1.2345, 2), Int(-2.5), Fix(-2.5) FROM [305] WHERE Код = 1"_s
        << u"123|0|1994|2|4|1.23|-3|-2"_s;
    QTest::newRow("Trim keeps tabs, Space, String, Chr, Asc")
        << group
        << u"SELECT '[' & Trim('  а б  ') & ']', Len(Space(3)), String(3, 'x'), "
           u"Chr(1046), Asc('Ж')"_s
        << u"[а б]|3|xxx|Ж|1046"_s;
    // Switch gives the value after the first condition that holds, so a later one that holds as
    // well does not count. Choose with 9 and two values is past its list and gives Null.
    QTest::newRow("Switch and Choose")
        << group
        << u"SELECT Switch(Год < 1995, 'рано', Год < 1997, 'в срок', True, 'поздно'), "
           u"Choose(Код, 'один', 'два') FROM [305] WHERE Код IN (1, 2, 9) ORDER BY Код"_s
        << u"рано|один;в срок|два;поздно|NULL"_s;
    QTest::newRow("First and Last of a group")
        << group
        << u"SELECT Пол, Count(*), Min(Год), Max(Имя) FROM [305] GROUP BY Пол "
           u"HAVING Count(*) > 6 ORDER BY Пол"_s
        << u"ж|8|1994|Юлия"_s;
    QTest::newRow("DSum over another table")
        << group << u"SELECT DCount('*', '305', 'Пол = \"М\"'), DSum('Сумма', 'Копейки')"_s
        << u"6|1"_s;

    // Expressions named as Access names them; a subquery; a join.
    QTest::newRow("a subquery's expression by its own name")
        << group << u"SELECT Count(*) FROM (SELECT Код - 1 AS k FROM [305]) AS t WHERE k = 0"_s
        << u"1"_s;
    // PostgreSQL by itself puts Nulls last in ascending order, so the translation has to ask for
    // the other order.
    QTest::newRow("Nulls sort first")
        << group << u"SELECT n FROM Числа WHERE n < 5 OR n IS NULL ORDER BY n"_s
        << u"NULL;2;4;4;4"_s;
    QTest::newRow("join on texts ignores case")
        << group
        << u"SELECT Count(*) FROM [305] AS s INNER JOIN [Бюджетная форма] AS b ON "
           u"UCase(s.Фамилия) = b.Фамилия"_s
        << u"10"_s;
    // The text 305. could also begin a decimal number; here it has to be read as the table's name
    // before a column.
    QTest::newRow("a table named by digits, qualified")
        << group << u"SELECT 305.Фамилия FROM 305 WHERE 305.Код = 13"_s << u"Ким"_s;

    // The sample database's lists.
    QTest::newRow("sample: funding list counts")
        << sample << u"SELECT Форма, Count(*) FROM [305] GROUP BY Форма ORDER BY Форма"_s
        << u"бюджетная|17;платная|8"_s;
    QTest::newRow("sample: Ё in the alphabet")
        << sample << u"SELECT TOP 3 Фамилия FROM [305] WHERE Фамилия >= 'Е' ORDER BY Фамилия"_s
        << u"Егоров;Ёлкина;Жуков"_s;
}

// The file is checked first against the expected answer. A failure there points at the file's
// dialect or at the expectation itself; a failure after it is a difference of the server.
void TestAccessPostgres::answers()
{
    QFETCH(QString, source);
    QFETCH(QString, typed);
    QFETCH(QString, access);
    const Answer file = runOnFile(fileFor(source), typed);
    QVERIFY2(file.ok, qPrintable(u"file: "_s + file.error));
    QCOMPARE(file.text, access);
    const Answer server = runOnServer(serverFor(source), typed, m_currency);
    QVERIFY2(server.ok, qPrintable(u"server: "_s + server.error));
    QCOMPARE(server.text, access);
}

// Every case of the file's own table answers the same on the server.
void TestAccessPostgres::theFileTableOnTheServer_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("access");
    AccessCases::addAnswerRows();
}

// Just the server is asked, since tst_accessdialect.cpp runs the same rows on the file. The
// translation is made once by itself so that a refusal is reported apart from an error of the
// server; runOnServer() then translates again.
void TestAccessPostgres::theFileTableOnTheServer()
{
    QFETCH(QString, typed);
    QFETCH(QString, access);
    const Result<CurrencyColumns> currency = currencyColumns(m_casesFile.get());
    QVERIFY(currency);
    const Result<QString> translated = translateAccessSqlForPostgres(typed, currency->names);
    QVERIFY2(translated, qPrintable(translated ? QString() : translated.errorMessage()));
    const Answer server = runOnServer(m_casesServer.get(), typed, currency->names);
    QVERIFY2(server.ok, qPrintable(server.error));
    QCOMPARE(server.text, access);
}

// message is a piece of the expected error, not the whole of it, so a row can name just the word
// or sign that has to be pointed out.
void TestAccessPostgres::refused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    QTest::newRow("a function the dialect does not know")
        << u"SELECT pg_read_file('/etc/passwd')"_s << u"pg_read_file"_s;
    QTest::newRow("a server function by another name")
        << u"SELECT Фамилия FROM [305] WHERE current_setting('x') = ''"_s
        << u"Функция current_setting в запросах к серверу не поддерживается"_s;
    QTest::newRow("a qualified call")
        << u"SELECT pg_catalog.version()"_s << u"служебным таблицам сервера (pg_catalog)"_s;
    // PostgreSQL calls a function by a quoted name as well, so brackets turned into quotes would
    // still make a call. The next row does the same with backquotes.
    QTest::newRow("a function by a bracketed name")
        << u"SELECT [current_setting]('is_superuser')"_s
        << u"Вызов \"current_setting\" в запросе к серверу не поддерживается"_s;
    QTest::newRow("a function by a quoted name")
        << u"SELECT Код FROM [305] WHERE `set_config`('a.b', 'c', true) = 'c'"_s
        << u"Вызов \"set_config\""_s;
    // A type's name before a quoted text is a constant of that type in PostgreSQL, so this needs
    // no parentheses to be more than a column beside a text.
    QTest::newRow("a type's reading of a text")
        << u"SELECT [regclass] 'x'"_s << u"Значение вида \"regclass\""_s;
    QTest::newRow("a system catalog")
        << u"SELECT rolname FROM pg_authid"_s << u"служебным таблицам сервера (pg_authid)"_s;
    // Letter case does not hide the name, and the message repeats it as it was typed.
    QTest::newRow("a system catalog in brackets")
        << u"SELECT * FROM [PG_SHADOW]"_s << u"(PG_SHADOW)"_s;
    QTest::newRow("information_schema")
        << u"SELECT * FROM information_schema.tables"_s << u"(information_schema)"_s;
    QTest::newRow("two statements") << u"SELECT 1; SELECT 2"_s << u"только один запрос SELECT"_s;
    QTest::newRow("not a SELECT") << u"DELETE FROM [305]"_s << u"только один запрос SELECT"_s;
    QTest::newRow("a CTE") << u"WITH x AS (SELECT 1) SELECT * FROM x"_s
                           << u"только один запрос SELECT"_s;
    QTest::newRow("SELECT INTO") << u"SELECT * INTO копия FROM [305]"_s
                                 << u"Слово «INTO» в запросе к серверу"_s;
    QTest::newRow("a cast of the server's") << u"SELECT Код::text FROM [305]"_s << u"«:»"_s;
    QTest::newRow("a regex operator") << u"SELECT Код FROM [305] WHERE Имя ~ 'a'"_s << u"«~»"_s;
    QTest::newRow("a parameter") << u"SELECT $1"_s << u"«$»"_s;
    QTest::newRow("an unknown Access function")
        << u"SELECT StrReverse(Имя) FROM [305]"_s
        << u"Функция StrReverse в запросах к серверу не поддерживается"_s;
    QTest::newRow("a window of the server's")
        << u"SELECT Count(*) OVER (PARTITION BY Пол) FROM [305]"_s
        << u"Слово «OVER» в запросе к серверу не поддерживается"_s;
    QTest::newRow("a picture Format does not know")
        << u"SELECT Format(Год, 'ww') FROM [305]"_s
        << u"Функция Format с форматом «ww» в запросах к серверу пока не поддерживается"_s;
    QTest::newRow("a picture not written out")
        << u"SELECT Format(Год, Имя) FROM [305]"_s << u"формат пишите текстом в кавычках"_s;
    QTest::newRow("wrong number of arguments")
        << u"SELECT Left(Имя) FROM [305]"_s << u"Функция Left: нужно аргументов — 2, а дано 1"_s;
    // The same query would sort the joined result by the text order of the dialect; for the server
    // it is refused with a message that says so.
    QTest::newRow("ORDER BY after UNION")
        << u"SELECT Имя FROM [305] UNION SELECT Имя FROM [Список девочек] ORDER BY Имя"_s
        << u"ORDER BY после UNION"_s;
    QTest::newRow("Xor beside a comparison")
        << u"SELECT Код FROM [305] WHERE Год = 1995 Xor Пол = 'ж'"_s << u"Xor рядом со"_s;
    QTest::newRow("an unclosed quote") << u"SELECT 'abc"_s << u"Незакрытая кавычка"_s;
}

// Stops at the translation and sends nothing to the server: each of these has to be turned down
// before a connection is involved.
void TestAccessPostgres::refused()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const Result<QString> translated = translateAccessSqlForPostgres(typed, m_currency);
    QVERIFY2(!translated, qPrintable(translated ? *translated : QString()));
    QVERIFY2(translated.errorMessage().contains(message), qPrintable(translated.errorMessage()));
}

// Every call the server is sent is schema-qualified, so no function of a user's own can stand
// in for the one meant, whatever the search path.
void TestAccessPostgres::translationNamesOnlyQualifiedFunctions_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("functions") << u"SELECT UCase(Имя) & Len(Фамилия), Nz(Год, 0) FROM [305]"_s;
    QTest::newRow("aggregates") << u"SELECT Пол, Count(*), Sum(Год), Avg(Год) FROM [305] "
                                   u"GROUP BY Пол ORDER BY Пол"_s;
    QTest::newRow("TOP") << u"SELECT TOP 10 PERCENT Фамилия FROM [305] ORDER BY Фамилия"_s;
}

void TestAccessPostgres::translationNamesOnlyQualifiedFunctions()
{
    QFETCH(QString, typed);
    const Result<QString> translated = translateAccessSqlForPostgres(typed, m_currency);
    QVERIFY2(translated, qPrintable(translated ? QString() : translated.errorMessage()));
    // A word straight before "(" that is no keyword of the grammar must carry its schema.
    static const QRegularExpression call(u"([A-Za-z_][A-Za-z_0-9.]*)\\s*\\("_s);
    // Words that may stand before "(" without being a call, or that carry no schema by design. The
    // loop looks a word up as written and in capitals, so "In" is found as IN, while access_in,
    // numeric and timestamp match just in small letters.
    static const QSet<QString> grammar
        = {u"CAST"_s,  u"COALESCE"_s,  u"LEAST"_s,          u"GREATEST"_s,
           u"ARRAY"_s, u"IN"_s,        u"LOCALTIMESTAMP"_s, u"LOCALTIME"_s,
           u"OVER"_s,  u"AS"_s,        u"FROM"_s,           u"AND"_s,
           u"OR"_s,    u"NOT"_s,       u"THEN"_s,           u"ELSE"_s,
           u"WHEN"_s,  u"BY"_s,        u"LIMIT"_s,          u"SELECT"_s,
           u"WHERE"_s, u"access_in"_s, u"numeric"_s,        u"timestamp"_s};
    QRegularExpressionMatchIterator it = call.globalMatch(*translated);
    int calls = 0;
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (grammar.contains(name) || grammar.contains(name.toUpper()))
            continue;
        ++calls;
        // The pattern takes dots into the word, so a qualified call is captured with its schema,
        // as in pg_catalog.name; a bare name fails here and is shown with the whole SQL.
        QVERIFY2(name.startsWith(u"g305."_s) || name.startsWith(u"pg_catalog."_s),
                 qPrintable(name + u" in "_s + *translated));
    }
    // Without a call found, the loop would pass a translation it never checked.
    QVERIFY(calls > 0);
}

// Runs on the group's database, whose tables already exist and are in use by the dialect. The
// query afterwards uses both LIKE and the order of texts, so it shows that the repeated setup left
// them working.
void TestAccessPostgres::setupRunsAgainWithoutHarm()
{
    // The import runs the statements into a database that may have them already.
    for (const QString &statement : postgresDialectSetup()) {
        PgResult result(PQexec(m_groupServer.get(), statement.toUtf8().constData()));
        QVERIFY2(PQresultStatus(result.get()) == PGRES_COMMAND_OK,
                 qPrintable(QString::fromUtf8(PQresultErrorMessage(result.get())) + statement));
    }
    const Answer again = runOnServer(
        m_groupServer.get(), u"SELECT x FROM Проверка WHERE x LIKE 'ё%' ORDER BY x"_s, m_currency);
    QVERIFY2(again.ok, qPrintable(again.error));
    QCOMPARE(again.text, u"ёж;Ёж;Ёлка"_s);
}

// The same numbering as on the file: the column named by AS takes no number, so the second unnamed
// one is Expr1001. PostgreSQL turns unquoted names into small letters, so Expr1000 with its
// capital has to be quoted in the translation.
void TestAccessPostgres::columnsNamedAsAccessNamesThem()
{
    const Result<QString> translated = translateAccessSqlForPostgres(
        u"SELECT Фамилия, Код + 1, Код * 2 AS Двойной, Код - 1, [305].Имя FROM [305]"_s,
        m_currency);
    QVERIFY(translated);
    PgResult result(PQexec(m_groupServer.get(), translated->toUtf8().constData()));
    QCOMPARE(PQresultStatus(result.get()), PGRES_TUPLES_OK);
    QStringList names;
    for (int c = 0; c < PQnfields(result.get()); ++c)
        names.append(QString::fromUtf8(PQfname(result.get(), c)));
    QCOMPARE(names,
             (QStringList{u"Фамилия"_s, u"Expr1000"_s, u"Двойной"_s, u"Expr1001"_s, u"Имя"_s}));
}

QTEST_GUILESS_MAIN(TestAccessPostgres)
#include "tst_accesspostgres.moc"

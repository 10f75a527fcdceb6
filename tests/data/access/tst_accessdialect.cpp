// SPDX-License-Identifier: GPL-3.0-or-later
// The Access SQL the group types, run on the group's own Access file brought over by
// group305-import, beside the answer Access gives for it.

#include "accesscases.h"
#include "data/access/accessdialect.h"
#include "support/testdatabase.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// unique_ptr calls this just for a non-null handle. sqlite3_close refuses with SQLITE_BUSY while a
// statement of the connection is still unfinalized, so a Statement has to go before the Connection
// it was prepared on.
struct Closer
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

struct Finalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// SQLITE_OPEN_READWRITE without SQLITE_OPEN_CREATE makes a missing file an error instead of a new
// empty database.
Connection openFile(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return Connection(db);
}

// The rows of a result: values joined by "|", rows by ";", NULL written as NULL.
struct Answer
{
    // Set as the last step of run(), once the final row has been read; until then text stays empty
    // and a failure is told by error. columns is filled before the first step, so a query that
    // fails while running still has its column names.
    bool ok = false;
    QString text;
    QStringList columns;
    QString error;
};

// Takes the typed query through the whole path: the Currency columns of the connection, the
// translation, the prepare, the steps. A refusal at one of these stages ends the run and lands in
// the same error field, so a caller sees that a query was refused but not at which stage.
Answer run(sqlite3 *db, const QString &typed)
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
    // The length is in bytes and a UTF-16 unit takes two, so 10 units are passed as 20. With no
    // tail pointer asked for, text after a first complete statement would go unnoticed.
    if (sqlite3_prepare16_v2(db, translated->utf16(), int(translated->size() * 2), &raw, nullptr)
        != SQLITE_OK) {
        answer.error = QString::fromUtf8(sqlite3_errmsg(db));
        return answer;
    }
    Statement statement(raw);
    for (int c = 0; c < sqlite3_column_count(raw); ++c)
        answer.columns.append(QString::fromUtf8(sqlite3_column_name(raw, c)));
    QStringList rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < sqlite3_column_count(raw); ++c) {
            // The type is asked before the text, since reading the text may convert the value.
            // Without this branch a NULL would join as an empty string and look like an empty
            // text: the row (1, NULL) has to come out as "1|NULL".
            if (sqlite3_column_type(raw, c) == SQLITE_NULL)
                values.append(u"NULL"_s);
            else
                values.append(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, c))));
        }
        rows.append(values.join(u'|'));
    }
    // The loop ends both at the end of the rows and on an error. A function that rejects its
    // argument while the query runs is caught here, after a prepare that succeeded; rows gathered
    // until then are dropped.
    if (rc != SQLITE_DONE) {
        answer.error = QString::fromUtf8(sqlite3_errmsg(db));
        return answer;
    }
    answer.ok = true;
    answer.text = rows.join(u';');
    return answer;
}

} // namespace

class TestAccessDialect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void answers_data();
    void answers();
    void refused_data();
    void refused();
    void formatRefusalsSayWhy_data();
    void formatRefusalsSayWhy();
    void currencyColumnShownAsItIs();
    void expressionColumnsNamedAsAccessNamesThem();
    void dateAndNowAreTheLocalClock();
    void theFileStaysPlainForOtherTools();
    void theSampleDatabaseHasNoCollationToGoStale();

private:
    // Members are destroyed from the last to the first: the connection closes its file before the
    // temporary directory is removed.
    QTemporaryDir m_dir;
    QString m_file;
    Connection m_db;
};

// Builds the file and the connection that the other slots share. When a check here fails, Qt Test
// skips the test functions, so they may rely on m_db being open and having the dialect.
void TestAccessDialect::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(u"305.mdb"_s);
    // The group's data as the import brings the Access fixture over, made from its script.
    const QByteArray script = bytesOf(qEnvironmentVariable("G305_FIXTURES") + u"/group-jet4.sql"_s);
    QVERIFY(!script.isEmpty());
    QVERIFY(makeDatabase(m_file, QString::fromUtf8(script)));

    m_db = openFile(m_file);
    QVERIFY(m_db);
    // SQLite keeps added functions and collations with the connection, not in the file, so a
    // connection that is to run translated SQL needs this call first.
    QVERIFY(installAccessDialect(m_db.get()).ok());
    const char *setup = AccessCases::tables();
    QCOMPARE(sqlite3_exec(m_db.get(), setup, nullptr, nullptr, nullptr), SQLITE_OK);
}

// The rows come from AccessCases, which the PostgreSQL test reads too, so a case added there has
// to hold on both engines. The column names must match the QFETCH names in answers().
void TestAccessDialect::answers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("access");
    AccessCases::addAnswerRows();
}

void TestAccessDialect::answers()
{
    QFETCH(QString, typed);
    QFETCH(QString, access);
    const Answer answer = run(m_db.get(), typed);
    // For the failure message alone. It is translated without the Currency columns, so the SQL
    // shown can differ from what run() executed where such a column takes part.
    const Result<QString> translated = translateAccessSql(typed);
    QVERIFY2(answer.ok,
             qPrintable(answer.error + u" in "_s + (translated ? *translated : QString())));
    QCOMPARE(answer.text, access);
}

// Each row needs just a query, since refused() asks for some error and not for a particular one.
// Several rows are queries SQLite by itself would answer, so they guard against passing them
// through unchanged.
void TestAccessDialect::refused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("bad LIKE pattern") << u"SELECT Код FROM [305] WHERE Фамилия LIKE '[а-'"_s;
    QTest::newRow("TOP without a number") << u"SELECT TOP x Фамилия FROM [305]"_s;
    QTest::newRow("TOP of a fraction") << u"SELECT TOP 1.5 Фамилия FROM [305] ORDER BY Год"_s;
    QTest::newRow("TOP in a UNION")
        << u"SELECT TOP 1 Фамилия FROM [305] UNION SELECT Фамилия FROM [305]"_s;
    // 31 can be neither the month nor, with 31 in the other place, leave a month to be found: no
    // order of day and month makes a date of it.
    QTest::newRow("impossible date") << u"SELECT #31/31/2010#"_s;
    QTest::newRow("unclosed date")
        << u"SELECT Код FROM [305] WHERE [Дата рождения] = #1994-01-01"_s;
    QTest::newRow("unclosed quote") << u"SELECT Код FROM [305] WHERE Имя = \"Велина"_s;
    QTest::newRow("unclosed bracket") << u"SELECT [Дата рождения FROM [305]"_s;
    QTest::newRow("unbalanced parenthesis") << u"SELECT (1 + 2 FROM [305]"_s;
    QTest::newRow("& without a value") << u"SELECT Фамилия & FROM [305]"_s;
    QTest::newRow("DISTINCTROW over a join")
        << u"SELECT DISTINCTROW д.Фамилия FROM [Список девочек] AS д INNER JOIN "
           "[Бюджетная форма] AS б ON д.Фамилия = б.Фамилия"_s;
    QTest::newRow("parentheses nested too deep")
        << u"SELECT "_s + QString(5000, u'(') + u'1' + QString(5000, u')');
    QTest::newRow("unknown function") << u"SELECT NoSuchFunction('a', 'b')"_s;
    QTest::newRow("DLookup over a table that is not there") << u"SELECT DLookup('a', 'b')"_s;
    QTest::newRow("DSum with a criterion made while the query runs")
        << u"SELECT DSum('n', 'Числа', 'n > ' & 3)"_s;
    QTest::newRow("DCount with a broken criterion") << u"SELECT DCount('*', 'Числа', 'n >')"_s;
    QTest::newRow("/* is no comment") << u"SELECT 6/*2*/3"_s;
    // SQLite's default limit on expression depth is 1000, and 1600 additions in a row parse into a
    // tree nested deeper than that.
    QTest::newRow("a sum longer than the engine can nest")
        << u"SELECT 1"_s + QString(u" + 1"_s).repeated(1600);
    QTest::newRow("Xor beside a comparison")
        << u"SELECT Count(*) FROM Числа WHERE n = 4 Xor t = 'б'"_s;
    // Both sides of Xor are in parentheses here, but the And on its left still leaves open which
    // of the two operators binds first.
    QTest::newRow("Xor beside And")
        << u"SELECT Count(*) FROM Числа WHERE n = 4 And (t = 'б') Xor (n = 2)"_s;
    QTest::newRow("Eqv beside a comparison")
        << u"SELECT Count(*) FROM Числа WHERE n = 4 Eqv t = 'б'"_s;
    QTest::newRow("Imp without a value") << u"SELECT 1 Imp"_s;
    QTest::newRow("Imp of a text") << u"SELECT 'да' Imp True"_s;
    QTest::newRow("no X'' literals in Access SQL") << u"SELECT X'41' FROM Числа"_s;
    QTest::newRow("Val past a Double") << u"SELECT Val('1e400')"_s;
    QTest::newRow("Format it does not know") << u"SELECT Format(37E+16, 'Scientifik')"_s;
    QTest::newRow("Format with the regional AMPM") << u"SELECT Format(#08:30#, 'h AMPM')"_s;
    QTest::newRow("Format of texts in three sections") << u"SELECT Format('a', '@;@;@')"_s;
    QTest::newRow("Format with week parts") << u"SELECT Format(#2024-09-01#, 'ww')"_s;
    QTest::newRow("Format with an exponent but no digits before it")
        << u"SELECT Format(1234, 'E+00')"_s;
    QTest::newRow("Choose of Null") << u"SELECT Choose(Null, 1, 2)"_s;
    QTest::newRow("Switch without a value") << u"SELECT Switch(True)"_s;
    QTest::newRow("WeekdayName past Saturday") << u"SELECT WeekdayName(8)"_s;
    QTest::newRow("MonthName past December") << u"SELECT MonthName(13)"_s;
    QTest::newRow("CDate of no date") << u"SELECT CDate('завтра')"_s;
    QTest::newRow("Weekday with no such first day") << u"SELECT Weekday(#2024-09-01#, 8)"_s;
    QTest::newRow("Log of zero") << u"SELECT Log(0)"_s;
    // 4294967296 is 2^32, one more than 32 bits can hold; &H100000000 in the next row is the same
    // number written in hexadecimal.
    QTest::newRow("Hex past a Long") << u"SELECT Hex(4294967296)"_s;
    QTest::newRow("Val past a Long") << u"SELECT Val('&H100000000')"_s;
    QTest::newRow("CBool of a word") << u"SELECT CBool('может быть')"_s;
    // Currency is a 64-bit whole number of ten-thousandths, so it ends near 9.22E+14.
    QTest::newRow("CCur past its range") << u"SELECT CCur(1E+16)"_s;
    QTest::newRow("StDev of texts") << u"SELECT StDev(Фамилия) FROM [305]"_s;
    QTest::newRow("Year of no date") << u"SELECT Year(Фамилия) FROM [305]"_s;
    QTest::newRow("Mid from zero") << u"SELECT Mid(Фамилия, 0) FROM [305]"_s;
    QTest::newRow("CInt overflow") << u"SELECT CInt(40000)"_s;
    QTest::newRow("Mod by zero") << u"SELECT 5 Mod 0"_s;
    // SQLite's own division by zero gives NULL, which would pass for an answer; the same goes for
    // the remainder in the row above.
    QTest::newRow("division by zero") << u"SELECT Год / 0 FROM [305]"_s;
    QTest::newRow("text + number") << u"SELECT Фамилия + 1 FROM [305]"_s;
    QTest::newRow("unknown DateDiff interval") << u"SELECT DateDiff('x', #1/1/1995#, Now())"_s;
    QTest::newRow("Val of Null") << u"SELECT Val(Стипендия) FROM [305] WHERE Код = 1"_s;
}

// Syntax or values Access refuses give an error, never a quiet answer.
void TestAccessDialect::refused()
{
    QFETCH(QString, typed);
    const Answer answer = run(m_db.get(), typed);
    QVERIFY2(!answer.ok, qPrintable(u"answered: "_s + answer.text));
    QVERIFY(!answer.error.isEmpty());
}

// Formats that Format cannot give as Access gives them are refused, and the message says why.
void TestAccessDialect::formatRefusalsSayWhy_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("AMPM") << u"SELECT Format(#20:30#, 'h:nn ampm')"_s
                          << u"Формат «h:nn ampm» функции Format: AMPM берёт слова из "
                             "региональных настроек Windows, которых здесь нет; пишите AM/PM "
                             "или A/P"_s;
    QTest::newRow("text in three sections")
        << u"SELECT Format('a', '@;\"пусто\";@')"_s
        << u"В текстовом формате «@;\"пусто\";@» функции Format больше двух разделов"_s;
}

// The message is compared whole, unlike in refused(), because it names the format and tells the
// user what to write instead. The last check keeps the refusal from spreading to AM/PM: 20:30 less
// 12 hours is 8:30 PM.
void TestAccessDialect::formatRefusalsSayWhy()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const Answer answer = run(m_db.get(), typed);
    QVERIFY2(!answer.ok, qPrintable(u"answered: "_s + answer.text));
    QCOMPARE(answer.error, message);
    // AM/PM itself is known.
    QCOMPARE(run(m_db.get(), u"SELECT Format(#20:30#, 'h:nn AM/PM')"_s).text, u"8:30 PM"_s);
}

// A Currency column shown as it is stays a column of its table (the result stays editable);
// in an expression it is computed on as Currency.
void TestAccessDialect::currencyColumnShownAsItIs()
{
    const Answer answer = run(m_db.get(), u"SELECT Сумма, Сумма * 2, [Сумма] FROM Стипендии"_s);
    QVERIFY2(answer.ok, qPrintable(answer.error));
    QCOMPARE(answer.columns, (QStringList{u"Сумма"_s, u"Expr1000"_s, u"Сумма"_s}));
    // The set holds the name in lower case while the query writes it with a capital. The
    // translation has to come back unchanged apart from outer spaces: wrapped in a call, the
    // column would no longer be a plain column of its table.
    const Result<QString> translated
        = translateAccessSql(u"SELECT Сумма FROM Стипендии"_s, QSet<QString>{u"сумма"_s});
    QVERIFY(translated);
    QCOMPARE(translated->trimmed(), u"SELECT Сумма FROM Стипендии"_s);
}

// The counter starts at 1000 and moves for unnamed expressions alone: Фамилия & Имя takes
// Expr1000, Год + 1 has its own name and uses no number, so Count(*) gets Expr1001. The qualified
// [305].Имя keeps just the column's name.
void TestAccessDialect::expressionColumnsNamedAsAccessNamesThem()
{
    const Answer answer
        = run(m_db.get(),
              u"SELECT Фамилия, Фамилия & Имя, Год + 1 AS Следующий, Count(*), [305].Имя "
              "FROM [305] GROUP BY Фамилия, Имя, Год"_s);
    QVERIFY2(answer.ok, qPrintable(answer.error));
    QCOMPARE(answer.columns,
             QStringList({u"Фамилия"_s, u"Expr1000"_s, u"Следующий"_s, u"Expr1001"_s, u"Имя"_s}));
}

// The date is read before and after the query, so a run that crosses midnight may match either
// day. The first 10 characters of Now() are its date and the first 4 of that date its year.
void TestAccessDialect::dateAndNowAreTheLocalClock()
{
    const QString before = QDate::currentDate().toString(Qt::ISODate);
    const Answer answer = run(m_db.get(), u"SELECT Date(), Left(Now(), 10), Year(Now())"_s);
    const QString after = QDate::currentDate().toString(Qt::ISODate);
    QVERIFY2(answer.ok, qPrintable(answer.error));
    const QStringList values = answer.text.split(u'|');
    QCOMPARE(values.size(), 3);
    QVERIFY(values.at(0) == before || values.at(0) == after);
    QCOMPARE(values.at(1), values.at(0));
    QCOMPARE(values.at(2), values.at(0).left(4));
}

// The comparison is named only in the statements run here, so nothing in the file depends on it:
// a program without it opens the file, checks it, writes to it, and the answers stay right.
void TestAccessDialect::theFileStaysPlainForOtherTools()
{
    QVERIFY(run(m_db.get(), u"SELECT Фамилия FROM [305] ORDER BY Фамилия"_s).ok);
    Connection plain = openFile(m_file);
    QVERIFY(plain);
    sqlite3_stmt *raw = nullptr;
    // sqlite_master keeps the text of the CREATE statements. A collation named there would be
    // needed by any program that sorts or indexes by that column, and SQLite would answer "no such
    // collation sequence".
    QCOMPARE(sqlite3_prepare_v2(plain.get(),
                                "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%ACCESS_TEXT%'",
                                -1, &raw, nullptr),
             SQLITE_OK);
    Statement mentions(raw);
    QCOMPARE(sqlite3_step(raw), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(raw, 0), 0);
    // Finalized by hand, as is the check below, because plain is closed before the end of the
    // function and cannot close with statements still open.
    mentions.reset();

    QCOMPARE(
        sqlite3_exec(plain.get(),
                     "INSERT INTO \"Список девочек\" VALUES ('аксёнова', 'Яна', 'русская', 'ж')",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    QCOMPARE(sqlite3_prepare_v2(plain.get(), "PRAGMA integrity_check", -1, &raw, nullptr),
             SQLITE_OK);
    Statement check(raw);
    QCOMPARE(sqlite3_step(raw), SQLITE_ROW);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0))),
             u"ok"_s);
    check.reset();
    plain.reset();

    // The row written by the plain connection has to sort among the others. By code points the
    // small а of "аксёнова" would come after all the capitals; with the dialect it is second.
    const Answer answer
        = run(m_db.get(), u"SELECT TOP 2 Фамилия FROM [Список девочек] ORDER BY Фамилия"_s);
    QVERIFY2(answer.ok, qPrintable(answer.error));
    QCOMPARE(answer.text, u"Абрамова;аксёнова"_s);
    // Takes the added row out again, so the shared file holds the same lists for the tests after
    // this one.
    QCOMPARE(sqlite3_exec(m_db.get(), "DELETE FROM \"Список девочек\" WHERE Фамилия = 'аксёнова'",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
}

// The sample database the build makes declares no collation and no index of its own, and the
// dialect's comparisons apply to it all the same.
void TestAccessDialect::theSampleDatabaseHasNoCollationToGoStale()
{
    sqlite3 *raw = nullptr;
    QCOMPARE(sqlite3_open_v2(G305_SAMPLE_DATABASE, &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    Connection sample(raw);
    QVERIFY(installAccessDialect(raw).ok());
    // And binds before Or: this counts entries that mention COLLATE, and indexes that have a
    // CREATE text. The indexes SQLite makes itself for keys have NULL there and are not counted.
    const Answer schema
        = run(raw,
              u"SELECT Count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE%' OR type = "
              "'index' AND sql IS NOT NULL"_s);
    QVERIFY2(schema.ok, qPrintable(schema.error));
    QCOMPARE(schema.text, u"0"_s);
    const Answer upper = run(raw, u"SELECT Count(*) FROM [305] WHERE Пол = 'Ж'"_s);
    const Answer lower = run(raw, u"SELECT Count(*) FROM [305] WHERE Пол = 'ж'"_s);
    QVERIFY2(upper.ok && lower.ok, qPrintable(upper.error + lower.error));
    // Without this, two counts of zero would agree and prove nothing.
    QVERIFY(lower.text.toInt() > 0);
    QCOMPARE(upper.text, lower.text);
}

QTEST_GUILESS_MAIN(TestAccessDialect)
#include "tst_accessdialect.moc"

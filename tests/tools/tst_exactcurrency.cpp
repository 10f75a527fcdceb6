// SPDX-License-Identifier: GPL-3.0-or-later
// Currency amounts with more digits than a double keeps, brought over by group305-import from
// the altered Access fixture and read with the Access dialect: its sums, products and
// comparisons exact, the counts kept beside the amounts read only while they still hold.

#include "data/access/accessdialect.h"
#include "data/dataset.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the import command twice in initTestCase, on the altered fixture and on a copy with one
// amount raised by a ten-thousandth, and keeps both results for the whole run. Tests that only
// read share those files; tests that write take a copy through changedCopy. Queries go through
// withDialect and answer, which translate a typed statement and join its result into one string to
// compare, or through QueryDataset as in the query window. OtherProgram opens the same files
// without the dialect, so it sees the double where the dialect sees the exact amount.
struct Closer
{
    // sqlite3_close refuses with SQLITE_BUSY while a statement is unfinalized, so statements must
    // end before their connection; answer() ends its own before it returns.
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

// Ends the prepared statement on each way out of answer() after the prepare, the error return of a
// failed step included.
struct Finalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

QString alteredFixture()
{
    // The folder comes from the environment; with G305_FIXTURES unset the path becomes
    // /group-jet4-altered.mdb at the root.
    return qEnvironmentVariable("G305_FIXTURES") + u"/group-jet4-altered.mdb"_s;
}

// Gives the command's exit code, or -1 when it does not start, runs past 60 seconds or crashes.
// Callers compare with 0, so each of these fails the test.
int import(const QString &source, const QString &target)
{
    QProcess process;
    process.start(QStringLiteral(G305_IMPORT_COMMAND), {source, target});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// The fixture with Гловина's amount 922337203685.4775 changed to 922337203685.4776 in its 8-byte
// count: both amounts have the same nearest double, so only the kept count tells them apart.
QString amountChanged(const QString &directory)
{
    QByteArray bytes = bytesOf(alteredFixture());
    // Lays a count out as eight bytes, lowest first. The shift binds tighter than the mask, so
    // step i picks byte i. 9223372036854775 is 0x20C49BA5E353F7, so its first byte is F7, and the
    // raised count differs only there, with F8.
    const auto raw = [](qint64 count) {
        QByteArray le(8, 0);
        for (int i = 0; i < 8; ++i)
            le[i] = char(quint64(count) >> (8 * i) & 0xff);
        return le;
    };
    const QByteArray stored = raw(9223372036854775);
    const qsizetype at = bytes.indexOf(stored);
    // The stored amount must occur exactly once. A missing or a second match gives an empty path,
    // which initTestCase checks, instead of a change to bytes that may mean something else.
    if (at < 0 || bytes.indexOf(stored, at + 1) >= 0)
        return {};
    // Eight bytes replace eight, so nothing else in the file moves.
    bytes.replace(at, 8, raw(9223372036854776));
    const QString path = directory + u"/сумма.mdb"_s;
    return writeBytes(path, bytes) ? path : QString();
}

// Opens the file read-write and installs the Access dialect on the connection; null when the
// dialect cannot be installed, which callers check before they query.
Connection withDialect(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Owned before the dialect is installed, so that the early return below closes the handle.
    Connection connection(db);
    if (!installAccessDialect(db).ok())
        return nullptr;
    return connection;
}

// What the query window's statement gives: values joined by "|", rows by ";", or the error.
QString answer(sqlite3 *db, const QString &typed)
{
    // The translator needs the file's currency columns, so they are read from the connection
    // before each statement.
    const Result<CurrencyColumns> currency = currencyColumns(db);
    if (!currency)
        return u"error: "_s + currency.errorMessage();
    const Result<QString> translated = translateAccessSql(typed, *currency);
    if (!translated)
        return u"error: "_s + translated.errorMessage();
    sqlite3_stmt *raw = nullptr;
    // The length is given in bytes, two for each UTF-16 unit, hence the doubled size.
    if (sqlite3_prepare16_v2(db, translated->utf16(), int(translated->size() * 2), &raw, nullptr)
        != SQLITE_OK) {
        return u"error: "_s + QString::fromUtf8(sqlite3_errmsg(db));
    }
    std::unique_ptr<sqlite3_stmt, Finalizer> statement(raw);
    QStringList rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < sqlite3_column_count(raw); ++c) {
            // The type is asked before the text, because sqlite3_column_text may convert the value
            // and the type is undefined afterwards. A NULL is written as a word, so it differs
            // from an empty text.
            values.append(sqlite3_column_type(raw, c) == SQLITE_NULL
                              ? u"NULL"_s
                              : QString::fromUtf8(
                                  reinterpret_cast<const char *>(sqlite3_column_text(raw, c))));
        }
        rows.append(values.join(u'|'));
    }
    // A finished query ends with SQLITE_DONE. With another code the rows gathered so far are
    // dropped and only the error is returned, so a partial result cannot pass for a whole one.
    if (rc != SQLITE_DONE)
        return u"error: "_s + QString::fromUtf8(sqlite3_errmsg(db));
    // A query without rows gives the empty string, which the second HAVING case expects.
    return rows.join(u';');
}

// Finds the row by surname, so the statements in laterWritesDropTheCount_data that write the
// surname or insert the row again set it to «Гловина». CStr writes the amount with a decimal
// comma.
const QString glovina = u"SELECT CStr(Сумма) FROM Стипендии WHERE Фамилия = 'Гловина'"_s;

} // namespace

// Each test has a _data slot that supplies its rows, and its body runs once per row. Qt Test runs
// initTestCase first and runs no test when it fails, so the others use m_imported and m_changed
// without checking them.
class TestExactCurrency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sumsAndProducts_data();
    void sumsAndProducts();
    void keptCountTellsCloseAmountsApart_data();
    void keptCountTellsCloseAmountsApart();
    void laterWritesDropTheCount_data();
    void laterWritesDropTheCount();
    void countReadOnlyWhileItRoundsToTheColumn_data();
    void countReadOnlyWhileItRoundsToTheColumn();
    void queryWindowAnswers_data();
    void queryWindowAnswers();
    void editInTheQueryWindow_data();
    void editInTheQueryWindow();

private:
    // A fresh copy of the changed amount's import, for a test that writes to it.
    QString changedCopy(const QString &name);

    // Holds both imports, the changed Access file and the written copies, and removes them all at
    // the end. Their names must therefore differ.
    QTemporaryDir m_dir;
    QString m_imported; // the fixture as it is
    QString m_changed; // with 922337203685.4776
};

void TestExactCurrency::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_imported = m_dir.filePath(u"305.mdb"_s);
    QCOMPARE(import(alteredFixture(), m_imported), 0);
    // The changed Access file is written into m_dir, so the fixture itself stays as it is.
    const QString changed = amountChanged(m_dir.path());
    QVERIFY(!changed.isEmpty());
    m_changed = m_dir.filePath(u"305-changed.mdb"_s);
    QCOMPARE(import(changed, m_changed), 0);
}

// Copies the import instead of running the command again. The name comes without its suffix; the
// result is empty when the copy fails.
QString TestExactCurrency::changedCopy(const QString &name)
{
    const QString path = m_dir.filePath(name + u".mdb"_s);
    // QFile::copy does not overwrite, and each data row of a test asks for the same name, so the
    // copy left by the row before has to go first.
    QFile::remove(path);
    return QFile::copy(m_changed, path) ? path : QString();
}

// The amounts of «Стипендии»: 2350.75, 0.2, 922337203685.4775, -0.0001, 1.1 and NULL. Their exact
// sum is 922337206037.5274, whose nearest double is also that of 922337206037.5273.
void TestExactCurrency::sumsAndProducts_data()
{
    QTest::addColumn<QString>("typed");
    // What answer() must give: a decimal comma, -1 for true and 0 for false, and values joined by
    // bars.
    QTest::addColumn<QString>("access");

    // In ten-thousandths: 23507500 + 2000 + 9223372036854775 - 1 + 11000 = 9223372060375274. The
    // NULL amount adds nothing.
    QTest::newRow("exact sum") << u"SELECT CStr(Sum(Сумма)) FROM Стипендии"_s
                               << u"922337206037,5274"_s;
    QTest::newRow("sum joined to a text")
        << u"SELECT 'Итого: ' & Sum(Сумма) FROM Стипендии"_s << u"Итого: 922337206037,5274"_s;
    // The literals ending in 5273 and 5274 share a nearest double, so a comparison of doubles
    // would give 0 for the first expression.
    QTest::newRow("sum compared one ten-thousandth either side")
        << u"SELECT Sum(Сумма) > 922337206037.5273, Sum(Сумма) = 922337206037.5274, "
           "Sum(Сумма) > 922337206037.5274, Sum(Сумма) < 922337206037.5275 FROM Стипендии"_s
        << u"-1|-1|0|-1"_s;
    // Without GROUP BY the table is one group. Count(*) counts rows, so the one with the NULL
    // amount makes six.
    QTest::newRow("sum in HAVING above the amount just below")
        << u"SELECT Count(*) FROM Стипендии HAVING Sum(Сумма) > 922337206037.5273"_s << u"6"_s;
    // The condition turns away the only group, so there is no row at all, not a count of 0.
    QTest::newRow("sum in HAVING below the amount just above")
        << u"SELECT Count(*) FROM Стипендии HAVING Sum(Сумма) >= 922337206037.5275"_s << u""_s;
    // As doubles, 0.2 * 3 is 0.6000000000000001 and equals nothing here; counted in
    // ten-thousandths, 2000 * 3 is 6000, the same as 0.6.
    QTest::newRow("times three is 0.6 for one amount only")
        << u"SELECT Фамилия FROM Стипендии WHERE Сумма * 3 = 0.6"_s << u"Пасторен"_s;
    // 9223372036854775 * 3 = 27670116110564325 ten-thousandths. Both orders are tried, since the
    // amount may stand on either side of the sign.
    QTest::newRow("largest amount times three")
        << u"SELECT CStr(Сумма * 3), CStr(3 * Сумма) FROM Стипендии WHERE Код = 3"_s
        << u"2767011611056,4325|2767011611056,4325"_s;
    // Doubled, the count is 18446744073709550, whose last zero CStr leaves out. The difference is
    // a single ten-thousandth, less than the gap between neighbouring doubles of this size.
    QTest::newRow("largest amount added and taken away")
        << u"SELECT CStr(Сумма + Сумма), CStr(Сумма - CCur(922337203685.4774)) FROM Стипендии "
           "WHERE Код = 3"_s
        << u"1844674407370,955|0,0001"_s;
    QTest::newRow("amount equal to its own digits only")
        << u"SELECT Фамилия, Сумма = 922337203685.4775, Сумма <> 922337203685.4776, "
           "Сумма < 922337203685.4776 FROM Стипендии WHERE Сумма > 1000000"_s
        << u"Гловина|-1|-1|-1"_s;
    // The first range starts one ten-thousandth above Гловина's amount and leaves her out. The
    // second has its bounds reversed and still takes in both ends, 0.2 and -0.0001.
    QTest::newRow("Between the digits just above")
        << u"SELECT Фамилия FROM Стипендии WHERE Сумма BETWEEN 922337203685.4776 AND 1E+12 "
           "OR Сумма Between 0.2 And -0.0001"_s
        << u"Пасторен;Ёлкина"_s;
    // The five amounts lie outside the range from 922337203685.4776 to 1E+12, whichever bound
    // comes first. The row with NULL is neither inside nor outside and is not listed.
    QTest::newRow("Not Between with the bounds reversed")
        << u"SELECT Фамилия FROM Стипендии WHERE Сумма NOT BETWEEN 1E+12 AND 922337203685.4776"_s
        << u"Колымова;Пасторен;Гловина;Ёлкина;Абрамова"_s;
    // Null in the list matches no row and does not disturb the other entries: -0.0001 finds
    // Ёлкина, and the doubled amount finds Гловина.
    QTest::newRow("In a list of digits")
        << u"SELECT Фамилия FROM Стипендии WHERE Сумма IN (922337203685.4776, -0.0001, Null) "
           "OR Сумма * 2 In (1844674407370.955)"_s
        << u"Гловина;Ёлкина"_s;
    // Three amounts are struck out, one of them written with a plus sign. Гловина stays because
    // hers ends in 4775, not 4776, and the NULL amount is not listed.
    QTest::newRow("Not In")
        << u"SELECT Фамилия FROM Стипендии WHERE Сумма NOT IN (922337203685.4776, 2350.75, "
           "+0.2, 1.1)"_s
        << u"Гловина;Ёлкина"_s;
    QTest::newRow("negative amount")
        << u"SELECT Фамилия FROM Стипендии WHERE Сумма = -0.0001 AND Сумма < 0"_s << u"Ёлкина"_s;
    QTest::newRow("through an alias")
        << u"SELECT CStr(s.Сумма + 1) FROM Стипендии AS s WHERE s.Код = 3"_s
        << u"922337203686,4775"_s;
    // Row 3 is joined to row 4: 922337203685.4775 + (-0.0001) = 922337203685.4774.
    QTest::newRow("two rows of one table joined")
        << u"SELECT CStr(a.Сумма + b.Сумма) FROM Стипендии a INNER JOIN Стипендии b "
           "ON b.Код = a.Код + 1 WHERE a.Код = 3"_s
        << u"922337203685,4774"_s;
    QTest::newRow("in a subquery of the condition")
        << u"SELECT Фамилия FROM Стипендии WHERE Код = (SELECT Код FROM Стипендии "
           "WHERE Сумма * 2 = 1844674407370.955)"_s
        << u"Гловина"_s;
    // Rows 3 to 6 are summed: 922337203685.4775 - 0.0001 + 1.1 = 922337203686.5774, with NULL
    // passed over.
    QTest::newRow("DSum") << u"SELECT CStr(DSum(\"Сумма\", \"Стипендии\", \"Код > 2\"))"_s
                          << u"922337203686,5774"_s;
    // September adds 2350.75 and 0.2; October has the same exact sum as the DSum case above.
    QTest::newRow("sum per group")
        << u"SELECT Month(Назначена), CStr(Sum(Сумма)) FROM Стипендии WHERE Назначена IS NOT Null "
           "GROUP BY Month(Назначена) ORDER BY 1"_s
        << u"9|2350,95;10|922337203686,5774"_s;
}

void TestExactCurrency::sumsAndProducts()
{
    QFETCH(QString, typed);
    QFETCH(QString, access);
    const Connection db = withDialect(m_imported);
    QVERIFY(db);
    // An SQL error comes back from answer() as text, so it fails here with its message beside the
    // expected value.
    QCOMPARE(answer(db.get(), typed), access);
}

// 922337203685.4776 is stored as the same double as 922337203685.4775: other tools read that
// double, the dialect reads the amount itself.
void TestExactCurrency::keptCountTellsCloseAmountsApart_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("access");
    QTest::newRow("the amount") << glovina << u"922337203685,4776"_s;
    QTest::newRow("compared")
        << u"SELECT Сумма = 922337203685.4776, Сумма > 922337203685.4775 FROM Стипендии "
           "WHERE Код = 3"_s
        << u"-1|-1"_s;
    // Only 2350.75, 0.2 and 1.1 count: -0.0001 lies below the lower bound, and Гловина's amount
    // one ten-thousandth above the upper one.
    QTest::newRow("Between") << u"SELECT Count(*) FROM Стипендии WHERE Сумма BETWEEN 0 AND "
                                "922337203685.4775"_s
                             << u"3"_s;
    QTest::newRow("In") << u"SELECT Count(*) FROM Стипендии WHERE Сумма IN (922337203685.4775)"_s
                        << u"0"_s;
    // One ten-thousandth more than the same sum over the unchanged import.
    QTest::newRow("summed") << u"SELECT CStr(Sum(Сумма)) FROM Стипендии"_s
                            << u"922337206037,5275"_s;
    // Products far from any double's ten-thousandths carry the difference in their mark.
    QTest::newRow("times ten and a hundred")
        << u"SELECT CStr(Сумма * 10), CStr(Сумма * 100), CStr(Сумма * 100 - 1) FROM Стипендии "
           "WHERE Код = 3"_s
        << u"9223372036854,776|92233720368547,76|92233720368546,76"_s;
    // Past some 140 trillion a double is too coarse for its mark to make up the difference:
    // refused rather than rounded.
    QTest::newRow("times five hundred")
        << u"SELECT CStr(Сумма * 500) FROM Стипендии WHERE Код = 3"_s
        << u"error: Денежная сумма 461168601842738,8 слишком велика для точного счёта"_s;
}

void TestExactCurrency::keptCountTellsCloseAmountsApart()
{
    QFETCH(QString, typed);
    QFETCH(QString, access);
    const Connection db = withDialect(m_changed);
    QVERIFY(db);
    QCOMPARE(answer(db.get(), typed), access);

    OtherProgram other(m_changed);
    QVERIFY(other.ok());
    // SQLite turns the literal into its nearest double, the very one in the column, so plain SQL
    // finds 4775 equal although the amount is 4776. True is 1 here, not the -1 of Access.
    QCOMPARE(other.value(u"SELECT Сумма = 922337203685.4775 FROM Стипендии WHERE Код = 3"_s),
             u"1"_s);
    // The exact count lives in a table of its own, so other tools see the four columns they
    // expect.
    QCOMPARE(other.rows(u"SELECT name FROM pragma_table_info('Стипендии')"_s),
             (QList<QStringList>{{u"Код"_s}, {u"Фамилия"_s}, {u"Сумма"_s}, {u"Назначена"_s}}));
}

// Another tool (or this program's own grid) writes to the table: a count kept for an amount
// goes as soon as the amount or its row is written, so the column's double is read instead.
void TestExactCurrency::laterWritesDropTheCount_data()
{
    QTest::addColumn<QString>("written");
    // The number of rows left in group305_exact_currency. The file starts with one, for Гловина's
    // amount.
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("read");

    QTest::newRow("another column of the row") << u"UPDATE Стипендии SET Фамилия = 'Гловина' "
                                                  "WHERE Код = 3"_s
                                               << u"1"_s << u"922337203685,4776"_s;
    QTest::newRow("another row's amount")
        << u"UPDATE Стипендии SET Сумма = 7 WHERE Код = 1"_s << u"1"_s << u"922337203685,4776"_s;
    QTest::newRow("a new amount") << u"UPDATE Стипендии SET Сумма = 5.5 WHERE Код = 3"_s << u"0"_s
                                  << u"5,5"_s;
    // Writing the amount drops the count even when the value stays the same. What is left is the
    // double 922337203685.4775390625, which reads as 4775.
    QTest::newRow("the same double again") << u"UPDATE Стипендии SET Сумма = Сумма WHERE Код = 3"_s
                                           << u"0"_s << u"922337203685,4775"_s;
    // The new row has the old one's rowid, and its literal 4776 is stored as the same double, so a
    // count left behind would wrongly be read for it.
    QTest::newRow("row deleted and its rowid used again")
        << u"DELETE FROM Стипендии WHERE Код = 3; INSERT INTO Стипендии (rowid, Код, Фамилия, "
           "Сумма) VALUES (3, 3, 'Гловина', 922337203685.4776)"_s
        << u"0"_s << u"922337203685,4775"_s;
    // With recursive_triggers off, as is SQLite's default, the row that REPLACE removes fires no
    // delete trigger, so the insert itself has to drop the count.
    QTest::newRow("row replaced")
        << u"INSERT OR REPLACE INTO Стипендии (rowid, Код, Фамилия, Сумма) "
           "VALUES (3, 3, 'Гловина', 922337203685.4776)"_s
        << u"0"_s << u"922337203685,4775"_s;
    // The count is keyed by rowid: one left under 3 would belong to no row, or later to a
    // different one.
    QTest::newRow("row given another rowid")
        << u"UPDATE Стипендии SET rowid = 100 WHERE Код = 3"_s << u"0"_s << u"922337203685,4775"_s;
    // Row 5 takes over the rowid, the surname and the amount, so only its history tells it from
    // the deleted row.
    QTest::newRow("another row given its rowid")
        << u"DELETE FROM Стипендии WHERE Код = 3; UPDATE Стипендии SET rowid = 3, "
           "Фамилия = 'Гловина', Сумма = 922337203685.4776 WHERE Код = 5"_s
        << u"0"_s << u"922337203685,4775"_s;
}

void TestExactCurrency::laterWritesDropTheCount()
{
    QFETCH(QString, written);
    QFETCH(QString, counts);
    QFETCH(QString, read);
    const QString path = changedCopy(u"written"_s);
    QVERIFY(!path.isEmpty());
    {
        // The block ends this connection before the dialect opens the file, so the answer below
        // comes from what was written to disk.
        OtherProgram other(path);
        QVERIFY(other.ok());
        QVERIFY2(other.exec(written), qPrintable(other.message()));
        QCOMPARE(other.value(u"SELECT count(*) FROM group305_exact_currency"_s), counts);
    }
    const Connection db = withDialect(path);
    QVERIFY(db);
    QCOMPARE(answer(db.get(), glovina), read);
}

// A tool that rebuilds the table loses the triggers with it, and the counts stay behind: each is
// still read only while it rounds to the double in the column.
void TestExactCurrency::countReadOnlyWhileItRoundsToTheColumn_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("read");
    QTest::newRow("another amount") << u"1.5"_s << u"1,5"_s;
    // Doubles of this size lie 1/8192 apart: .4776 is stored as 3912/8192 and .4777 as 3913/8192.
    // One step is enough for the kept count to be ignored.
    QTest::newRow("a neighbouring double") << u"922337203685.4777"_s << u"922337203685,4777"_s;
    QTest::newRow("a whole amount") << u"922337203685"_s << u"922337203685"_s;
    // The one case where the count still rounds to the column's double, so its 4776 is read
    // although the triggers are gone.
    QTest::newRow("the same double") << u"922337203685.4776"_s << u"922337203685,4776"_s;
}

void TestExactCurrency::countReadOnlyWhileItRoundsToTheColumn()
{
    QFETCH(QString, amount);
    QFETCH(QString, read);
    const QString path = changedCopy(u"rebuilt"_s);
    QVERIFY(!path.isEmpty());
    {
        OtherProgram other(path);
        QVERIFY(other.ok());
        const QList<QStringList> triggers
            = other.rows(u"SELECT name FROM sqlite_schema WHERE type = 'trigger'"_s);
        // Without this check an empty list would leave the loop with nothing to drop, and the
        // triggers would still act on the update below.
        QCOMPARE(triggers.size(), 4);
        for (const QStringList &trigger : triggers)
            QVERIFY(other.exec(u"DROP TRIGGER \"%1\""_s.arg(trigger.first())));
        QVERIFY(other.exec(u"UPDATE Стипендии SET Сумма = %1 WHERE Код = 3"_s.arg(amount)));
        // Shows that the count really stayed behind after the update; otherwise the read below
        // would prove nothing about ignoring it.
        QCOMPARE(other.value(u"SELECT ten_thousandths FROM group305_exact_currency"_s),
                 u"9223372036854776"_s);
    }
    const Connection db = withDialect(path);
    QVERIFY(db);
    QCOMPARE(answer(db.get(), glovina), read);
}

// The query window runs the statements as the group types them.
void TestExactCurrency::queryWindowAnswers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("an expression beside a column")
        << u"SELECT Фамилия, CStr(Сумма * 2) AS Вдвое FROM Стипендии WHERE Сумма > 1000000"_s
        << QStringList{u"Гловина"_s, u"1844674407370,9552"_s};
    QTest::newRow("TOP by the amount")
        << u"SELECT TOP 2 Фамилия FROM Стипендии ORDER BY Сумма DESC"_s
        << QStringList{u"Гловина"_s, u"Колымова"_s};
    // Taking the amount away and adding it back must give the same digits. CStr makes texts, so
    // ORDER BY sorts them as texts, with 2 before 9.
    QTest::newRow("DISTINCT of amounts")
        << u"SELECT DISTINCT CStr(Сумма - Сумма + Сумма) FROM Стипендии WHERE Сумма > 2000 "
           "ORDER BY 1"_s
        << QStringList{u"2350,75"_s, u"922337203685,4776"_s};
}

void TestExactCurrency::queryWindowAnswers()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, values);
    QueryDataset query(u"ADOQuery1"_s);
    query.setConnectionString(connectionStringFor(m_changed));
    query.addSqlLine(typed);
    const Status opened = query.open();
    QVERIFY2(opened.ok(), qPrintable(opened.errorMessage()));
    QStringList read;
    // All fields of all rows go into one flat list, so two fields of one row and two rows of one
    // field are expected in the same form.
    for (int row = 0; row < query.recordCount(); ++row) {
        for (int field = 0; field < query.fieldCount(); ++field)
            read.append(query.value(row, field).toString());
    }
    QCOMPARE(read, values);
}

// The program's own query window edits a record of «Стипендии»: a new amount drops the count,
// and so does the amount typed again (the window writes the double, which cannot tell
// 922337203685.4776 from ...4775); the surname alone keeps it.
void TestExactCurrency::editInTheQueryWindow_data()
{
    // The index in the SELECT of the test: 0 is the surname, 1 the amount.
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("read");
    QTest::newRow("surname") << 0 << QVariant(u"Гловина-Орлова"_s) << u"1"_s
                             << u"922337203685,4776"_s;
    QTest::newRow("another amount") << 1 << QVariant(u"12,5"_s) << u"0"_s << u"12,5"_s;
    QTest::newRow("the amount typed again")
        << 1 << QVariant(u"922337203685,4776"_s) << u"0"_s << u"922337203685,4775"_s;
}

void TestExactCurrency::editInTheQueryWindow()
{
    QFETCH(int, field);
    QFETCH(QVariant, typed);
    QFETCH(QString, counts);
    QFETCH(QString, read);
    const QString path = changedCopy(u"edited"_s);
    QVERIFY(!path.isEmpty());
    {
        QueryDataset query(u"ADOQuery1"_s);
        query.setConnectionString(connectionStringFor(path));
        query.addSqlLine(u"SELECT Фамилия, Сумма FROM Стипендии WHERE Код = 3"_s);
        const Status opened = query.open();
        QVERIFY2(opened.ok(), qPrintable(opened.errorMessage()));
        // Checked before the edit, so that a query taken as read-only fails with its reason and
        // not with a failed write.
        QVERIFY2(query.canModify(), qPrintable(query.readOnlyReason()));
        QCOMPARE(query.recordCount(), 1);
        // A change carries the field's index, the new value as typed and the value the record held
        // before.
        const QList<Dataset::FieldChange> changes{{field, typed, query.value(0, field)}};
        const Status written = query.updateRecord(0, changes);
        QVERIFY2(written.ok(), qPrintable(written.errorMessage()));
    }
    OtherProgram other(path);
    QVERIFY(other.ok());
    QCOMPARE(other.value(u"SELECT count(*) FROM group305_exact_currency"_s), counts);
    const Connection db = withDialect(path);
    QVERIFY(db);
    // Looked up by «Код», because the first data row changes the surname and the shared query
    // would find nothing.
    QCOMPARE(answer(db.get(), u"SELECT CStr(Сумма) FROM Стипендии WHERE Код = 3"_s), read);
}

// Runs without a GUI, so no display is needed. The moc file is included below because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestExactCurrency)
#include "tst_exactcurrency.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The text a grid cell shows for a number, as the group's Access front end shows it.

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/numbertext.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// Follows a number on its way to a grid cell at three depths: the bare formatting of a double, the
// choice of what gets formatted at all, and a real query result read through the grid's model.
// Each test takes its rows from the matching _data slot and compares exact text. The rule they pin
// down is 15 significant digits, a decimal comma, no digit grouping, and scientific form for
// numbers too large or too small. The tests share no state, so they can run in any order.
class TestNumberText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void doubles_data();
    void doubles();
    void cellValues_data();
    void cellValues();
    void queryResultInTheGrid_data();
    void queryResultInTheGrid();
};

void TestNumberText::doubles_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("six digits and a fraction") << 207306.1 << u"207306,1"_s;
    QTest::newRow("past a million") << 1354458.59 << u"1354458,59"_s;
    // 27935 / 14 is 1995.357142857142..., cut to 15 significant digits: 4 before the comma and 11
    // after it.
    QTest::newRow("average of years") << 27935.0 / 14.0 << u"1995,35714285714"_s;
    QTest::newRow("whole double") << 1995.0 << u"1995"_s;
    QTest::newRow("negative") << -0.25 << u"-0,25"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
    // The sign of a negative zero is dropped, while -0,25 above keeps its own.
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    // The sum is 0.30000000000000004 as a double. Fifteen digits give 0.300000000000000, and the
    // trailing zeros go.
    QTest::newRow("binary sum of cents") << 0.1 + 0.2 << u"0,3"_s;
    QTest::newRow("one third") << 1.0 / 3.0 << u"0,333333333333333"_s;
    QTest::newRow("rounds at the 15th digit") << 2.0 / 3.0 << u"0,666666666666667"_s;
    QTest::newRow("rounding carries into a new digit") << 9.9999999999999995 << u"10"_s;
    // Rounding to 15 digits gives 1000000000000000, which has 16 digits, so the choice between
    // fixed and scientific must be made after rounding.
    QTest::newRow("rounding carries past 15 digits") << 999999999999999.9 << u"1E15"_s;
    QTest::newRow("15 digits stay fixed") << 123456789012345.0 << u"123456789012345"_s;
    // The 15th digit, 5, is followed by 6 and rounds up, hence ...346. The exponent has neither a
    // plus sign nor leading zeros.
    QTest::newRow("16 digits turn scientific") << 1234567890123456.0 << u"1,23456789012346E15"_s;
    QTest::newRow("power of ten") << 1e20 << u"1E20"_s;
    QTest::newRow("large with fraction") << 1.5e20 << u"1,5E20"_s;
    // The border for small numbers lies between this row and the next: 0.00001 stays fixed and
    // 0.000001 turns scientific.
    QTest::newRow("smallest fixed") << 0.00001 << u"0,00001"_s;
    QTest::newRow("below it") << 0.000001 << u"1E-6"_s;
    QTest::newRow("tiny negative") << -1.25e-7 << u"-1,25E-7"_s;
    QTest::newRow("largest double")
        << std::numeric_limits<double>::max() << u"1,79769313486232E308"_s;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"INF"_s;
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << u"-INF"_s;
    QTest::newRow("not a number") << std::nan("") << u"NAN"_s;
}

void TestNumberText::doubles()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(numberText(value), shown);
}

void TestNumberText::cellValues_data()
{
    // Both columns hold QVariant so that the type of the result can be checked along with its
    // value.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("shown");
    QTest::newRow("double") << QVariant(1500.5) << QVariant(u"1500,5"_s);
    QTest::newRow("whole number without grouping")
        << QVariant(qlonglong(1234567)) << QVariant(u"1234567"_s);
    // Nineteen digits survive, so whole numbers must not take the path for doubles, which would
    // keep only 15 of them.
    QTest::newRow("largest whole number")
        << QVariant(std::numeric_limits<qlonglong>::max()) << QVariant(u"9223372036854775807"_s);
    // The comma replaces the point in numbers only; text that merely looks like a number is left
    // alone.
    QTest::newRow("text keeps its point") << QVariant(u"1.5"_s) << QVariant(u"1.5"_s);
    QTest::newRow("NULL stays NULL") << QVariant() << QVariant();
    QTest::newRow("bytes stay bytes")
        << QVariant(QByteArray("\x01\x02", 2)) << QVariant(QByteArray("\x01\x02", 2));
}

void TestNumberText::cellValues()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, shown);
    const QVariant result = displayValue(value);
    // Compared separately because QVariant's equality can convert between numeric types, so a
    // whole number and an equal double could pass as the same.
    QCOMPARE(result.typeId(), shown.typeId());
    QCOMPARE(result, shown);
}

void TestNumberText::queryResultInTheGrid_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("shown");
    // The sample's 25 years sum to 49883, so the rows follow from it: 49883 / 25 is 1995.32, 49883
    // / 7 is 7126.142857..., and 49883 * 27.15 is 1354323.45.
    QTest::newRow("average of a whole column") << u"Avg(Год)"_s << u"1995,32"_s;
    QTest::newRow("division keeps 15 digits") << u"Sum(Год) / 7"_s << u"7126,14285714286"_s;
    QTest::newRow("seven digits with a fraction") << u"Sum(Год) * 27.15"_s << u"1354323,45"_s;
    QTest::newRow("whole count") << u"Count(*) * 100000"_s << u"2500000"_s;
    // A division may yield a double, but a whole result is shown without a fraction.
    QTest::newRow("whole number from a division") << u"Sum(Год) / 1"_s << u"49883"_s;
}

// The grid's model hands the cell text to the view: the rule reaches the query window's grid.
void TestNumberText::queryResultInTheGrid()
{
    QFETCH(QString, select);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(u"305.mdb"_s);
    // Works on a copy, so the sample database itself is never opened.
    QVERIFY(QFile::copy(QStringLiteral(G305_SAMPLE_DATABASE), file));
    QueryDataset query(u"ADOQuery1"_s);
    // The quotes keep a path with blanks or semicolons together as one value of the connection
    // string.
    query.setConnectionString(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\""_s + file
                              + u"\";Persist Security Info=False"_s);
    query.addSqlLine(u"SELECT "_s + select);
    query.addSqlLine(u"FROM 305"_s);
    const Status opened = query.open();
    QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.errorMessage()));
    DatasetModel model;
    // The model is declared after the query it points to, so it is destroyed first.
    model.setDataset(&query);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole), QVariant(shown));
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"

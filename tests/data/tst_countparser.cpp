// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/countparser.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The query window reads its field count with this rule; the table is its whole contract.
class TestCountParser final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
};

// A row with valid set to false carries 0 only as filler: parse() does not compare it.
void TestCountParser::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("one") << u"1"_s << true << 1;
    QTest::newRow("zero") << u"0"_s << true << 0;
    QTest::newRow("leading zeros") << u"007"_s << true << 7;
    QTest::newRow("leading blank") << u" 2"_s << true << 2;
    QTest::newRow("many leading blanks") << u"    12"_s << true << 12;
    QTest::newRow("plus") << u"+3"_s << true << 3;
    QTest::newRow("minus") << u"-4"_s << true << -4;
    QTest::newRow("blank then sign") << u"  -5"_s << true << -5;
    // The digits after the prefix count in base 16: 1 * 16 + 15 = 31.
    QTest::newRow("dollar hex") << u"$1F"_s << true << 31;
    QTest::newRow("x hex") << u"x10"_s << true << 16;
    QTest::newRow("X hex") << u"XfF"_s << true << 255;
    QTest::newRow("0x hex") << u"0x1a"_s << true << 26;
    QTest::newRow("0X hex") << u"0X1A"_s << true << 26;
    // The sign comes before the prefix and applies to the whole number.
    QTest::newRow("signed hex") << u"-$10"_s << true << -16;
    QTest::newRow("largest") << u"2147483647"_s << true << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, and the minus would be
    // applied only after the literal.
    QTest::newRow("smallest") << u"-2147483648"_s << true << int(-2147483647 - 1);
    QTest::newRow("largest hex") << u"$7FFFFFFF"_s << true << 2147483647;
    // The range is checked with the sign taken in: these digits are valid with a minus, while the
    // same digits without it are refused below.
    QTest::newRow("smallest hex") << u"-$80000000"_s << true << int(-2147483647 - 1);

    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("one blank") << u" "_s << false << 0;
    // Blanks are skipped only at the front, before the sign.
    QTest::newRow("trailing blank") << u"2 "_s << false << 0;
    QTest::newRow("sign only") << u"-"_s << false << 0;
    QTest::newRow("blank after sign") << u"- 5"_s << false << 0;
    QTest::newRow("two signs") << u"+-5"_s << false << 0;
    QTest::newRow("dollar only") << u"$"_s << false << 0;
    QTest::newRow("0x only") << u"0x"_s << false << 0;
    QTest::newRow("hex digit in decimal") << u"1A"_s << false << 0;
    QTest::newRow("letter") << u"abc"_s << false << 0;
    QTest::newRow("fraction") << u"1.5"_s << false << 0;
    QTest::newRow("tab is no blank") << u"\t3"_s << false << 0;
    QTest::newRow("past largest") << u"2147483648"_s << false << 0;
    QTest::newRow("past smallest") << u"-2147483649"_s << false << 0;
    QTest::newRow("hex past largest") << u"$80000000"_s << false << 0;
    // Read as a 32-bit pattern this would be -1, but hex digits give a magnitude, and this one is
    // too large.
    QTest::newRow("all ones hex") << u"$FFFFFFFF"_s << false << 0;
    // Too long for 64 bits as well, so a wider sum that wraps round would not do.
    QTest::newRow("very long") << u"99999999999999999999999"_s << false << 0;
    // A Cyrillic letter that looks like the digit 3.
    QTest::newRow("Cyrillic digits lookalike") << u"З"_s << false << 0;
    // Unicode counts this as a decimal digit, so QChar::isDigit() would accept it; the parser must
    // take ASCII digits only.
    QTest::newRow("Arabic-Indic digit") << u"\u0663"_s << false << 0;
}

void TestCountParser::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    const std::optional<int> parsed = parseWholeNumber(text);
    // Compared before the value is read, since an empty optional must not be dereferenced.
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

QTEST_GUILESS_MAIN(TestCountParser)
#include "tst_countparser.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessfunctionsinternal.h"
#include "data/access/exactcurrency.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QTime>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace AccessDialect {

namespace {

// ---------------------------------------------------------------------------------------------
// The functions users type.

void ucaseFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Both this function and the sqlite3_result_* calls return void, so "return
    // sqlite3_result_null(context)" sets the result and leaves in one step. The early exits of
    // these callbacks use this form for Null and for errors alike.
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    resultText(context, valueText(argv[0]).toUpper());
}

void lcaseFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    resultText(context, valueText(argv[0]).toLower());
}

void lenFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    // The length is in UTF-16 code units, as QString counts them, so a character outside the Basic
    // Multilingual Plane, kept as a surrogate pair, counts as 2.
    sqlite3_result_int64(context, valueText(argv[0]).size());
}

// Reads an argument that must be a whole number from minimum to 2147483647, rounding a fraction
// first. An empty result means that the error is already set in the context, so the caller must
// return at once and set nothing more. Null is an error here, whatever the calling function does
// with a Null text.
std::optional<qint64> countArgument(sqlite3_context *context, sqlite3_value *value,
                                    const char *function, qint64 minimum)
{
    if (isNull(value)) {
        failNull(context, function);
        return std::nullopt;
    }
    const std::optional<double> number = valueNumber(value);
    if (!number) {
        failType(context, function);
        return std::nullopt;
    }
    const double rounded = roundHalfEven(*number);
    // The range is checked on the double, after rounding and before the cast, because casting a
    // double outside the range of qint64 is undefined. With minimum 0, -0.4 rounds to zero and is
    // accepted, while -1 is refused.
    if (rounded < double(minimum) || rounded > 2147483647.0) {
        // The message quotes the number as it was given, before rounding, so that users find it in
        // their own query.
        fail(context,
             u"Недопустимый аргумент функции %1: %2"_s.arg(QLatin1StringView(function),
                                                           numberText(*number)));
        return std::nullopt;
    }
    return qint64(rounded);
}

void leftFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // The count is read before the text is looked at, so Left(Null, -1) is an error while
    // Left(Null, 2) is Null. Right and Mid keep the same order. A count longer than the text is no
    // error: QString::left then gives the whole text.
    const std::optional<qint64> count = countArgument(context, argv[1], "Left", 0);
    if (!count)
        return;
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    resultText(context, valueText(argv[0]).left(*count));
}

void rightFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const std::optional<qint64> count = countArgument(context, argv[1], "Right", 0);
    if (!count)
        return;
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    resultText(context, valueText(argv[0]).right(*count));
}

void midFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const std::optional<qint64> start = countArgument(context, argv[1], "Mid", 1);
    if (!start)
        return;
    // -1 is QString::mid's own way to say "up to the end", so the form with two arguments passes
    // it on unchanged. A length given by the user cannot be -1, since countArgument refuses what
    // is below 0.
    qint64 length = -1;
    if (argc == 3) {
        const std::optional<qint64> given = countArgument(context, argv[2], "Mid", 0);
        if (!given)
            return;
        length = *given;
    }
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    // Mid counts characters from 1 and QString from 0: Mid('abcdef', 3, 2) becomes mid(2, 2),
    // which is 'cd'.
    resultText(context, valueText(argv[0]).mid(*start - 1, length));
}

void instrFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // InStr([start,] text, sought[, compare]): compare 0 is binary, otherwise letter case does
    // not count, as in the query's text comparisons.
    qint64 start = 1;
    // The index of the text in argv; the sought text follows it. With two arguments it is 0. With
    // three or four, the start takes index 0 and the texts move to 1 and 2, so a compare argument
    // can be given only together with a start.
    int first = 0;
    if (argc >= 3) {
        const std::optional<qint64> given = countArgument(context, argv[0], "InStr", 1);
        if (!given)
            return;
        start = *given;
        first = 1;
    }
    bool binary = false;
    if (argc == 4) {
        const std::optional<qint64> compare = countArgument(context, argv[3], "InStr", 0);
        if (!compare)
            return;
        binary = *compare == 0;
    }
    if (isNull(argv[first]) || isNull(argv[first + 1]))
        return sqlite3_result_null(context);
    const QString text = valueText(argv[first]);
    const QString sought = valueText(argv[first + 1]);
    // This test comes before the one for an empty sought text, and the order decides the answer:
    // InStr(1, '', '') is 0, because start 1 is already past a text of length 0, while InStr(2,
    // 'abc', '') is 2.
    if (start > text.size())
        return sqlite3_result_int(context, 0);
    if (sought.isEmpty())
        return sqlite3_result_int64(context, start);
    const qsizetype found = binary ? text.indexOf(sought, start - 1, Qt::CaseSensitive)
                                   : text.toCaseFolded().indexOf(sought.toCaseFolded(), start - 1);
    // indexOf counts from 0 and gives -1 when nothing is found, so adding 1 makes both answers
    // right at once: a match at index 2 is reported as 3, and no match as 0.
    sqlite3_result_int64(context, found + 1);
}

void nzFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // A value that is not Null, and the replacement as well, goes out through
    // sqlite3_result_value, which keeps its SQLite type; a number does not turn into text on the
    // way. Without a replacement, Null becomes an empty text.
    if (!isNull(argv[0]))
        return sqlite3_result_value(context, argv[0]);
    if (argc == 2)
        return sqlite3_result_value(context, argv[1]);
    resultText(context, QString());
}

// Val reads a number from the start of a text: blanks anywhere are skipped, &H and &O start
// hexadecimal and octal, and the first character that cannot continue the number ends it.
std::optional<double> valOf(const QString &input)
{
    // The blanks are taken out before anything is parsed, so the loops below can treat the digits
    // as one run: '12 3 abc' becomes '123abc' and gives 123.
    QString text;
    for (QChar c : input) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            text += c;
    }
    if (text.startsWith(u"&H"_s, Qt::CaseInsensitive)
        || text.startsWith(u"&O"_s, Qt::CaseInsensitive)) {
        // The digits make an Integer when they fit 16 bits and a Long when they fit 32, both
        // signed: &HFFFF is -1. More digits overflow.
        const int base = text.at(1).toUpper() == u'H' ? 16 : 8;
        qint64 value = 0;
        for (qsizetype i = 2; i < text.size(); ++i) {
            // toInt gives 0 both for the digit 0 and for a character that is no digit in this
            // base, so a zero is recognised by the character itself. '&H1G' therefore stops at G
            // and gives 1.
            const int digit = QStringView(text).mid(i, 1).toInt(nullptr, base);
            const bool isDigit = text.at(i) == u'0' || digit != 0;
            if (!isDigit)
                break;
            // The value is at most 0xffffffff before this step and the base at most 16, so the
            // multiplication cannot overflow 64 bits, and checking the limit afterwards is enough.
            value = value * base + digit;
            if (value > 0xffffffffLL)
                return std::nullopt;
        }
        // Casting through the unsigned type of the right width gives the sign: &H8000 is 32768 as
        // bits and becomes -32768, &H18000 is past 16 bits and stays 98304, and &H80000000 becomes
        // -2147483648. A bare '&H' has no digits, leaves the value at 0 and gives 0.
        if (value <= 0xffff)
            return double(qint16(quint16(value)));
        return double(qint32(quint32(value)));
    }
    // From here end moves forward over the longest start of the text that is still a number: sign,
    // digits, point, digits. The flag digits records that at least one digit was met on either
    // side of the point, so '.5' and '5.' both count.
    qsizetype end = 0;
    if (end < text.size() && (text.at(end) == u'+' || text.at(end) == u'-'))
        ++end;
    bool digits = false;
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128) {
        ++end;
        digits = true;
    }
    if (end < text.size() && text.at(end) == u'.') {
        ++end;
        while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128) {
            ++end;
            digits = true;
        }
    }
    // A text with no number at its start, such as 'abc', '-' or '.', counts as 0 and is no error.
    // The empty result is kept for overflow.
    if (!digits)
        return 0.0;
    QString number = text.left(end);
    if (end < text.size() && (text.at(end).toUpper() == u'E' || text.at(end).toUpper() == u'D')) {
        qsizetype e = end + 1;
        if (e < text.size() && (text.at(e) == u'+' || text.at(e) == u'-'))
            ++e;
        const qsizetype exponentStart = e;
        while (e < text.size() && text.at(e).isDigit() && text.at(e).unicode() < 128)
            ++e;
        if (e > exponentStart)
            number = text.left(end) + u'e' + text.mid(end + 1, e - end - 1);
    }
    const double value = number.toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

void valFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return failNull(context, "Val");
    // A value that is already a number is handed back as it is, without a detour through text that
    // could change its digits.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER
        || sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
        return sqlite3_result_value(context, argv[0]);
    const std::optional<double> value = valOf(valueText(argv[0]));
    if (!value)
        return fail(context, u"Переполнение в функции Val"_s);
    resultNumber(context, *value);
}

void cstrFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // CStr refuses Null, unlike Str below, which passes it on. The other conversions whose names
    // begin with C (CInt, CLng, CDbl, CSng, CBool, CCur, CDate) refuse it too.
    if (isNull(argv[0]))
        return failNull(context, "CStr");
    resultText(context, valueText(argv[0]));
}

void strFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number)
        return failType(context, "Str");
    // Str leaves room for the sign and always writes a decimal point.
    QString text = numberText(*number);
    text.replace(u',', u'.');
    // Zero and positive numbers get a blank where a negative one has its minus: 5 gives ' 5' and
    // -5 gives '-5'.
    resultText(context, *number >= 0 ? u' ' + text : text);
}

// The shared body of CInt and CLng, with the limits of the target type as template arguments.
// Rounding comes before the check, so for CInt 32767.4 becomes 32767 and is accepted, while 32768
// overflows. Both pairs of limits fit a double exactly, and the check must come before the cast to
// qint64.
template<qint64 Low, qint64 High>
void wholeConversion(sqlite3_context *context, sqlite3_value *value, const char *function)
{
    if (isNull(value))
        return failNull(context, function);
    const std::optional<double> number = valueNumber(value);
    if (!number)
        return failType(context, function);
    const double rounded = roundHalfEven(*number);
    if (rounded < double(Low) || rounded > double(High))
        return fail(context, u"Переполнение в функции %1"_s.arg(QLatin1StringView(function)));
    sqlite3_result_int64(context, qint64(rounded));
}

void cintFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    wholeConversion<-32768, 32767>(context, argv[0], "CInt");
}

void clngFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    wholeConversion<-2147483648LL, 2147483647LL>(context, argv[0], "CLng");
}

void cdblFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return failNull(context, "CDbl");
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number)
        return failType(context, "CDbl");
    resultNumber(context, *number);
}

void roundFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number)
        return failType(context, "Round");
    qint64 places = 0;
    if (argc == 2) {
        const std::optional<qint64> given = countArgument(context, argv[1], "Round", 0);
        if (!given)
            return;
        // More than 15 places are treated as 15, which keeps the scale at 1e15 or below, whatever
        // number the user gives.
        places = std::min<qint64>(*given, 15);
    }
    // The test that follows is written as a negated "less than" on purpose: a NaN fails the
    // comparison too, and so leaves here unchanged instead of going through the rounding.
    const double scale = std::pow(10.0, double(places));
    // Past 2^53 a double has no fraction left to round away (and scaling could overflow).
    if (!(std::fabs(*number * scale) < 9007199254740992.0))
        return places == 0 ? resultNumber(context, *number)
                           : sqlite3_result_double(context, *number);
    // The number is scaled so that the wanted places become the whole part, rounded, and scaled
    // back: Round(2.125, 2) turns 2.125 into 212.5, then 212, then 2.12.
    const double rounded = roundHalfEven(*number * scale) / scale;
    // Where places are asked for, the result is set as a real, even when it happens to be whole.
    // With no places, given or by default, it goes through resultNumber like the results of the
    // other numeric functions.
    if (places == 0)
        return resultNumber(context, rounded);
    sqlite3_result_double(context, rounded);
}

// Turns a plain function from double to double into a SQLite callback, with Null giving Null. The
// function is a template argument because a callback has no other parameter to carry it. It has no
// name to show, which is why the type error here mentions no function, unlike failType.
template<double (*Operation)(double)>
void numericFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number)
        return fail(context, u"Несоответствие типов"_s);
    resultNumber(context, Operation(*number));
}

// floorOf and truncOf stand behind Int and Fix and differ for negative numbers: -2.5 gives -3 with
// floorOf and -2 with truncOf. The small wrappers give numericFunction one function of a known
// type, where the names in std are overloaded.
double floorOf(double value)
{
    return std::floor(value);
}
double truncOf(double value)
{
    return std::trunc(value);
}
double signOf(double value)
{
    return value > 0 ? 1.0 : value < 0 ? -1.0 : 0.0;
}

void chrFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const std::optional<qint64> code = countArgument(context, argv[0], "Chr", 0);
    if (!code)
        return;
    // The code must fit one UTF-16 unit. countArgument lets through values up to 2147483647, and
    // without this test the cast to char16_t would cut off the upper bits and give some other
    // character.
    if (*code > 0xffff)
        return fail(context, u"Недопустимый аргумент функции Chr"_s);
    resultText(context, QString(QChar(char16_t(*code))));
}

void ascFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return failNull(context, "Asc");
    const QString text = valueText(argv[0]);
    // An empty text has no first character, and at(0) must not be reached with one.
    if (text.isEmpty())
        return fail(context, u"Недопустимый аргумент функции Asc: пустая строка"_s);
    // The answer is the UTF-16 code, not a code page's: Asc('Я') is 1071. It is the number from
    // which chrFunction makes the same character.
    sqlite3_result_int(context, text.at(0).unicode());
}

void spaceFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const std::optional<qint64> count = countArgument(context, argv[0], "Space", 0);
    if (!count)
        return;
    // countArgument alone would let a query ask for more than two thousand million characters.
    // This limit holds the text to a million, about 2 MB as a QString. stringFunction has the same
    // limit.
    if (*count > 1000000)
        return fail(context, u"Недопустимый аргумент функции Space"_s);
    resultText(context, QString(*count, u' '));
}

void sqrFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number)
        return failType(context, "Sqr");
    // std::sqrt would answer a negative number with NaN, so the case is turned into an error
    // first.
    if (*number < 0)
        return fail(context, u"Недопустимый аргумент функции Sqr"_s);
    resultNumber(context, std::sqrt(*number));
}

void isnullFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // True is -1 and False 0 here, as Access writes them. Being a test for Null, it has an answer
    // for a Null argument as well.
    sqlite3_result_int(context, isNull(argv[0]) ? -1 : 0);
}

// & joins texts; a NULL counts as an empty text unless every part is NULL.
void concatFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    QString text;
    // Tells "nothing but Null" from "only empty texts": '' joined with Null is an empty text,
    // while Null with Null is Null. Looking at whether text is empty could not tell the two apart.
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i]))
            continue;
        any = true;
        text += valueText(argv[i]);
    }
    if (!any)
        return sqlite3_result_null(context);
    resultText(context, text);
}

// Mod and \ round their operands to whole numbers first (5.5 Mod 2 = 0, 7 \ 2 = 3).
void wholeOperation(sqlite3_context *context, sqlite3_value **argv, bool modulo)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    const std::optional<double> a = valueNumber(argv[0]);
    const std::optional<double> b = valueNumber(argv[1]);
    if (!a || !b)
        return fail(context,
                    u"Несоответствие типов в операторе %1"_s.arg(modulo ? u"Mod"_s : u"\\"_s));
    const double x = roundHalfEven(*a);
    const double y = roundHalfEven(*b);
    // 9.2e18 lies just below 2^63 (about 9.223e18), so the two casts below stay within qint64.
    if (std::fabs(x) > 9.2e18 || std::fabs(y) > 9.2e18)
        return fail(context, u"Переполнение"_s);
    // The divisor is tested after rounding, so 7 Mod 0.4 is a division by zero as well.
    if (y == 0)
        return fail(context, u"Деление на ноль"_s);
    const qint64 left = qint64(x);
    const qint64 right = qint64(y);
    // A divisor of -1 is answered without dividing: the remainder is 0 and the quotient is -left,
    // which cannot overflow because left is at most 9.2e18 in size.
    if (right == -1)
        return sqlite3_result_int64(context, modulo ? 0 : -left);
    sqlite3_result_int64(context, modulo ? left % right : left / right);
}

void modFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    wholeOperation(context, argv, true);
}

void idivFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    wholeOperation(context, argv, false);
}

// ---------------------------------------------------------------------------------------------
// Currency: a 64-bit count of ten-thousandths (see isCurrency and tenThousandths).

// A product of two counts needs more than 64 bits before it is scaled back.
__extension__ typedef __int128 WideCount;

// Both counts when one side is Currency and the other Currency or a whole number, the case in
// which Access keeps the result Currency.
bool currencyPair(sqlite3_value *a, sqlite3_value *b, qint64 *x, qint64 *y)
{
    // Two plain whole numbers are no Currency pair, although both could be written as counts; the
    // caller multiplies them as ordinary numbers.
    if (!isCurrency(a) && !isCurrency(b))
        return false;
    // If either side has no exact count, the answer is false and x and y stay untouched, so the
    // caller may read them only after true.
    const std::optional<qint64> first = tenThousandths(a);
    const std::optional<qint64> second = tenThousandths(b);
    if (!first || !second)
        return false;
    *x = *first;
    *y = *second;
    return true;
}

// Trim, LTrim and RTrim take off blanks only (not tabs or line breaks), as in Access.
template<bool Left, bool Right>
void trimFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const QString text = valueText(argv[0]);
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Left and Right are fixed at compile time, so a loop whose flag is false does not run at all.
    // For '  a b ' begin stops at 2 and end at 5, which leaves 'a b'. In a text of blanks alone
    // the two meet, and the result is empty.
    while (Left && begin < end && text.at(begin) == u' ')
        ++begin;
    while (Right && end > begin && text.at(end - 1) == u' ')
        --end;
    resultText(context, text.mid(begin, end - begin));
}

// Rnd([x]): a number from 0 up to 1; 0 repeats the last one, a negative x always gives the same
// number for the same x, as in Access.
void rndFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // One value for the whole process, shared by the calls of every query. The start value is what
    // Rnd(0) gives if no number has been drawn yet.
    static double last = 0.5;
    if (argc == 1) {
        if (isNull(argv[0]))
            return failNull(context, "Rnd");
        const std::optional<double> number = valueNumber(argv[0]);
        if (!number)
            return failType(context, "Rnd");
        if (*number == 0)
            return sqlite3_result_double(context, last);
        if (*number < 0) {
            // A fresh generator seeded from x alone makes the number depend on nothing but x. It
            // is stored in last too, so Rnd(0) right after Rnd(-3) repeats the number of Rnd(-3).
            std::mt19937_64 seeded(std::hash<double>{}(*number));
            last = std::uniform_real_distribution<double>(0.0, 1.0)(seeded);
            return sqlite3_result_double(context, last);
        }
    }
    // Rnd() and Rnd(x) with a positive x both come here; the size of x plays no part.
    last = QRandomGenerator::global()->generateDouble();
    sqlite3_result_double(context, last);
}

// String(n, c): n times the first character of c, or the character with code c.
void stringFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const std::optional<qint64> count = countArgument(context, argv[0], "String", 0);
    if (!count)
        return;
    if (isNull(argv[1]))
        return failNull(context, "String");
    if (*count > 1000000)
        return fail(context, u"Недопустимый аргумент функции String"_s);
    QChar character;
    // The type of the second argument decides how it is read, not its look: String(3, 'abc') is
    // 'aaa' and String(3, 65) is 'AAA', but String(3, '65') is '666', because a text gives its
    // first character even when it is a number.
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        const QString text = valueText(argv[1]);
        if (text.isEmpty())
            return fail(context, u"Недопустимый аргумент функции String: пустая строка"_s);
        character = text.at(0);
    } else {
        // The code is checked before it is rounded. At most 0xffff, it stays there after rounding,
        // so the cast to char16_t loses nothing.
        const std::optional<double> code = valueNumber(argv[1]);
        if (!code || *code < 0 || *code > 0xffff)
            return fail(context, u"Недопустимый аргумент функции String"_s);
        character = QChar(char16_t(roundHalfEven(*code)));
    }
    resultText(context, QString(*count, character));
}

// a Xor b Xor …: whole numbers (rounded as Access rounds them), bit by bit; Null if any is.
void xorFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // 0 is the neutral start for Xor: 5 Xor 3 goes 0, 5, 6. The operands are read from the left,
    // and the first one that is Null or unusable settles the result, so an error further right is
    // not seen after a Null.
    qint64 result = 0;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i]))
            return sqlite3_result_null(context);
        const std::optional<double> number = valueNumber(argv[i]);
        if (!number)
            return fail(context, u"Несоответствие типов в операторе Xor"_s);
        const double rounded = roundHalfEven(*number);
        if (rounded < -2147483648.0 || rounded > 2147483647.0)
            return fail(context, u"Переполнение в операторе Xor"_s);
        // The operands fit 32 bits and are widened with their sign, so the upper half of the
        // result is a copy of its sign bit and the result fits a Long as well.
        result ^= qint64(rounded);
    }
    sqlite3_result_int64(context, result);
}

// One operand of Eqv or Imp: a whole number (rounded as Access rounds it) or Null.
std::optional<std::optional<qint64>> logicalOperand(sqlite3_context *context, sqlite3_value *value,
                                                    const char *name)
{
    // The two levels of optional mean different things. An empty outer one says that an error has
    // been set; a filled outer one with an empty inner one says that the operand is Null. The type
    // is written out here because std::nullopt would mean the error.
    if (isNull(value))
        return std::optional<qint64>();
    const std::optional<double> number = valueNumber(value);
    if (!number) {
        fail(context, u"Несоответствие типов в операторе %1"_s.arg(QLatin1StringView(name)));
        return std::nullopt;
    }
    const double rounded = roundHalfEven(*number);
    if (rounded < -2147483648.0 || rounded > 2147483647.0) {
        fail(context, u"Переполнение в операторе %1"_s.arg(QLatin1StringView(name)));
        return std::nullopt;
    }
    return std::optional<qint64>(qint64(rounded));
}

// a Eqv b: bit by bit, equal bits give 1 (True Eqv True is True, False Eqv False too); Null if
// either is.
void eqvFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // "!a" asks whether reading failed and "!*a" whether the operand is Null. Both operands are
    // read before Null is considered, so an unusable b is an error even when a is Null.
    const auto a = logicalOperand(context, argv[0], "Eqv");
    if (!a)
        return;
    const auto b = logicalOperand(context, argv[1], "Eqv");
    if (!b)
        return;
    if (!*a || !*b)
        return sqlite3_result_null(context);
    // 5 Eqv 3: the bits differ in 6, and turning 6 over gives -7. The operands are within 32 bits,
    // so the cast to qint32 leaves the value as it is.
    sqlite3_result_int64(context, qint64(qint32(~(**a ^ **b))));
}

// a Imp b: bit by bit, Not a Or b. With Null on one side the answer is known only where the other
// side settles it: False Imp Null and Null Imp True are True, the rest Null.
void impFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto a = logicalOperand(context, argv[0], "Imp");
    if (!a)
        return;
    const auto b = logicalOperand(context, argv[1], "Imp");
    if (!b)
        return;
    if (!*a && !*b)
        return sqlite3_result_null(context);
    // Here a is Null. If every bit of b is 1 (b is -1), "Not a Or b" has all bits set whatever a
    // would be, so the answer is -1. Any other b has a 0 bit that depends on a, so the answer is
    // Null.
    if (!*a)
        return **b == -1 ? sqlite3_result_int64(context, -1) : sqlite3_result_null(context);
    // Here b is Null. A zero a turns over to all ones, which settles each bit; any other a leaves
    // some bits to b.
    if (!*b)
        return **a == 0 ? sqlite3_result_int64(context, -1) : sqlite3_result_null(context);
    // 5 Imp 3: Not 5 is -6, and -6 Or 3 is -5.
    sqlite3_result_int64(context, qint64(qint32(~**a | **b)));
}

// Marks a #date# literal's text as a date.
void dateLiteralFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // The value is set first and the subtype after it, since the mark belongs to the result that
    // is already in the context. SQLite does not store subtypes in tables: the mark reaches a
    // function that takes this result directly as its argument, where operandOf and
    // arithmeticNumber look for it.
    sqlite3_result_value(context, argv[0]);
    sqlite3_result_subtype(context, dateSubtype);
}

// A number from a value for * and /: a #date# literal counts as its serial.
std::optional<double> arithmeticNumber(sqlite3_value *value)
{
    // Only a marked text is tried as a date. If it cannot be read as one, it goes on to
    // valueNumber like an unmarked value, and the caller reports a type error if that finds no
    // number.
    if (sqlite3_value_subtype(value) == dateSubtype) {
        const std::optional<Moment> moment = textMoment(valueText(value));
        if (moment)
            return serialOf(*moment);
    }
    return valueNumber(value);
}

// Reads a Currency column's amount: access_cur(column) or access_cur(column, count), where count
// is the exact count of ten-thousandths the file keeps beside an amount its double cannot hold.
// Every amount the translation reads from a Currency column comes through here. The count is
// taken only while it still rounds to the double in the column: once another tool has written
// the amount, the column's own value wins.
void currencyFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    // The second argument is considered only as an integer beside a real. In other combinations, a
    // Null count among them, the amount is worked out from the column's value below.
    if (argc == 2 && sqlite3_value_type(argv[0]) == SQLITE_FLOAT
        && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const qint64 count = sqlite3_value_int64(argv[1]);
        if (ExactCurrency::nearestDouble(count) == sqlite3_value_double(argv[0]))
            return resultCurrency(context, count);
    }
    const std::optional<double> amount = valueNumber(argv[0]);
    if (!amount)
        return failType(context, "Currency");
    const std::optional<qint64> count = nearestCount(*amount);
    // An amount that has no count of ten-thousandths is passed on as the column holds it, without
    // the Currency mark, so reading the column does not fail because of it.
    if (!count)
        return sqlite3_result_value(context, argv[0]);
    resultCurrency(context, *count);
}

// A value while + and - are worked out from the left, so a long chain needs no nested calls.
struct Operand
{
    // kind says which of whole, real and text holds the value. A default Operand is Null, and
    // addOperands relies on that when it returns Operand{}.
    enum Kind { Null, Whole, Real, Text } kind = Null;
    qint64 whole = 0;
    double real = 0;
    QString text;
    // A Currency amount has kind Whole or Real like other numbers, so that it can be mixed with
    // them, and keeps its exact count beside that. The count has a meaning only while this flag is
    // set; resultOperand then uses it and ignores whole and real.
    bool currency = false;
    qint64 count = 0; // Currency: the count of ten-thousandths
    bool date = false; // a #date# literal
};

Operand operandOf(sqlite3_value *value)
{
    Operand operand;
    // The flag is set only if there really is a count, so code that finds currency true may use
    // count without asking again.
    if (isCurrency(value)) {
        const std::optional<qint64> count = tenThousandths(value);
        operand.currency = count.has_value();
        operand.count = count.value_or(0);
    }
    operand.date = sqlite3_value_subtype(value) == dateSubtype;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        operand.kind = Operand::Whole;
        operand.whole = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        operand.kind = Operand::Real;
        operand.real = sqlite3_value_double(value);
        break;
    case SQLITE_NULL:
        break;
    // What is neither number nor Null, a blob included, is read as text.
    default:
        operand.kind = Operand::Text;
        operand.text = valueText(value);
        break;
    }
    return operand;
}

std::optional<double> operandNumber(const Operand &operand)
{
    switch (operand.kind) {
    case Operand::Whole:
        return double(operand.whole);
    case Operand::Real:
        return operand.real;
    case Operand::Text: {
        QString text = operand.text.trimmed();
        text.replace(u',', u'.');
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok && std::isfinite(number))
            return number;
        return std::nullopt;
    }
    case Operand::Null:
        break;
    }
    return std::nullopt;
}

// A text that is a number counts as that number; only otherwise is it read as a date.
std::optional<Moment> operandDate(const Operand &operand)
{
    // A number is no date here, not even when it could be a date's serial; only a text can be one.
    if (operand.kind != Operand::Text || operandNumber(operand))
        return std::nullopt;
    return textMoment(operand.text);
}

std::optional<qint64> operandCount(const Operand &operand)
{
    if (operand.kind == Operand::Whole) {
        // A whole number n counts as n * 10000, if that fits 64 bits. An amount made by
        // currencyOperand with kind Whole gives the same count by this path as by its own field:
        // whole 5 and count 50000. A plain real has no count, which sends addOperands to doubles.
        qint64 count = 0;
        if (__builtin_mul_overflow(operand.whole, qint64(10000), &count))
            return std::nullopt;
        return count;
    }
    if (!operand.currency)
        return std::nullopt;
    return operand.count;
}

Operand numberOperand(double value)
{
    Operand operand;
    // A whole result becomes Whole again, so that the next step of a chain can add in 64-bit
    // integers: 1.5 + 1.5 gives Whole 3. The limit lies just under 2^53 (about 9.007e15), up to
    // which a double holds whole numbers exactly. Infinity and NaN fail the test and stay Real.
    if (value == std::trunc(value) && std::fabs(value) < 9e15) {
        operand.kind = Operand::Whole;
        operand.whole = qint64(value);
    } else {
        operand.kind = Operand::Real;
        operand.real = value;
    }
    return operand;
}

Operand currencyOperand(qint64 count)
{
    Operand operand;
    // Count 120000 becomes Whole 12, and 125000 becomes Real 12.5. The real may be rounded for
    // large amounts, so the exact value travels in count.
    if (count % 10000 == 0) {
        operand.kind = Operand::Whole;
        operand.whole = count / 10000;
    } else {
        operand.kind = Operand::Real;
        operand.real = double(count) / 10000.0;
    }
    operand.currency = true;
    operand.count = count;
    return operand;
}

Operand textOperand(const QString &text)
{
    // The flag date stays false, so a date worked out in a chain is not marked as a literal; the
    // next step recognises it by its text, through operandDate.
    Operand operand;
    operand.kind = Operand::Text;
    operand.text = text;
    return operand;
}

// a + b or a - b as Access works them out: texts joined, a date moved by days, the days between
// two dates, Currency exact; the message of a failure goes to error.
std::optional<Operand> addOperands(const Operand &a, const Operand &b, bool subtract,
                                   QString *error)
{
    // Null is looked at first, so Null plus something unusable is Null and not a type error.
    if (a.kind == Operand::Null || b.kind == Operand::Null)
        return Operand{};
    // A date literal plus a date or a time: the two serials added, as Access adds them.
    if (!subtract && (a.date || b.date) && a.kind == Operand::Text && b.kind == Operand::Text) {
        // Subtraction does not come here, since the days between two dates are worked out further
        // down. If one of the texts is not a date, nothing is reported and the two are joined as
        // texts by the next step.
        const std::optional<Moment> first = textMoment(a.text);
        const std::optional<Moment> second = textMoment(b.text);
        if (first && second) {
            const std::optional<Moment> sum = serialMoment(serialOf(*first) + serialOf(*second));
            if (!sum) {
                *error = u"Переполнение даты"_s;
                return std::nullopt;
            }
            return textOperand(momentText(*sum));
        }
    }
    // Two texts are joined even if both are numbers: '1' + '2' is '12'. Subtraction has no such
    // meaning for texts, so '3' - '2' goes on to the numbers and gives 1.
    if (!subtract && a.kind == Operand::Text && b.kind == Operand::Text)
        return textOperand(a.text + b.text);
    const std::optional<double> x = operandNumber(a);
    const std::optional<double> y = operandNumber(b);
    if (x && y) {
        if (a.currency || b.currency) {
            // Exact addition needs a count on both sides: Currency with Currency or with a whole
            // number. 0.1 + 0.2 adds the counts 1000 and 2000 to 3000, exactly 0.3. With a plain
            // real or a numeric text on one side there is no count, and the sum is worked out in
            // doubles and is no longer Currency.
            const std::optional<qint64> p = operandCount(a);
            const std::optional<qint64> q = operandCount(b);
            if (p && q && (a.currency || a.kind == Operand::Whole)
                && (b.currency || b.kind == Operand::Whole)) {
                qint64 result = 0;
                // An overflow of counts is an error; going on in doubles would silently give up
                // the exactness that Currency promises.
                if (subtract ? __builtin_sub_overflow(*p, *q, &result)
                             : __builtin_add_overflow(*p, *q, &result)) {
                    *error = u"Переполнение денежной суммы"_s;
                    return std::nullopt;
                }
                return currencyOperand(result);
            }
        }
        if (a.kind == Operand::Whole && b.kind == Operand::Whole) {
            Operand result;
            result.kind = Operand::Whole;
            // Unlike Currency, whole numbers that overflow 64 bits are no error: the wrapped
            // result is dropped and the sum is worked out again as a double below.
            if (!(subtract ? __builtin_sub_overflow(a.whole, b.whole, &result.whole)
                           : __builtin_add_overflow(a.whole, b.whole, &result.whole)))
                return result;
        }
        return numberOperand(subtract ? *x - *y : *x + *y);
    }
    // Moves a date by a number of days, which may have a fraction, in whole seconds: 1.5 days are
    // 129600 seconds. Rounding to the nearest second keeps the error of a fraction such as 1/3
    // from losing a second.
    const auto moved = [error](const Moment &moment, double days) -> std::optional<Operand> {
        const std::optional<Moment> result
            = fromSerialSeconds(absoluteSeconds(moment) + std::llround(days * 86400.0));
        if (!result) {
            *error = u"Переполнение даты"_s;
            return std::nullopt;
        }
        return textOperand(momentText(*result));
    };
    // What is left is a date with a number, two dates, or an error. A date may have a number added
    // or taken away, and a number may have a date added, but a number minus a date matches none of
    // the branches and ends in the type error.
    const std::optional<Moment> first = operandDate(a);
    if (first && y)
        return moved(*first, subtract ? -*y : *y);
    if (subtract) {
        // The days between two dates, with the time as a fraction: 36 hours apart give 1.5.
        // numberOperand makes a whole number of days a Whole.
        if (const std::optional<Moment> second = operandDate(b); first && second)
            return numberOperand(double(absoluteSeconds(*first) - absoluteSeconds(*second))
                                 / 86400.0);
    } else if (const std::optional<Moment> second = operandDate(b); second && x) {
        return moved(*second, *x);
    }
    *error = subtract ? u"Несоответствие типов в операторе -"_s
                      : u"Несоответствие типов в операторе +"_s;
    return std::nullopt;
}

void resultOperand(sqlite3_context *context, const Operand &operand)
{
    // Currency goes first, because the switch below would send out whole or real and lose both the
    // exact count and the type.
    if (operand.currency && operand.kind != Operand::Null)
        return resultCurrency(context, operand.count);
    switch (operand.kind) {
    case Operand::Null:
        return sqlite3_result_null(context);
    case Operand::Whole:
        sqlite3_result_int64(context, operand.whole);
        break;
    case Operand::Real:
        sqlite3_result_double(context, operand.real);
        break;
    case Operand::Text:
        return resultText(context, operand.text);
    }
}

void addFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Filled by addOperands only when it returns nothing, so it is read only on that path.
    QString error;
    const std::optional<Operand> sum
        = addOperands(operandOf(argv[0]), operandOf(argv[1]), false, &error);
    if (!sum)
        return fail(context, error);
    resultOperand(context, *sum);
}

void subtractFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    QString error;
    const std::optional<Operand> difference
        = addOperands(operandOf(argv[0]), operandOf(argv[1]), true, &error);
    if (!difference)
        return fail(context, error);
    resultOperand(context, *difference);
}

// access_chain('+-…', a, b, c, …) is a + b - c …, worked out from the left.
void chainFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const QString signs = valueText(argv[0]);
    // There is one sign for each operand after the first: a + b - c comes as '+-', a, b, c, which
    // is four arguments and two signs. The check also keeps signs.at(k - 2) within the text.
    if (argc < 2 || signs.size() != argc - 2)
        return fail(context, u"Неверный вызов access_chain"_s);
    Operand result = operandOf(argv[1]);
    for (int k = 2; k < argc; ++k) {
        QString error;
        // The result of one step is the left operand of the next, kind and Currency count
        // included, so exact amounts stay exact along the chain. The order shows in mixed chains:
        // '1' + '2' - 3 first joins '12' and then gives 9. Any sign but '-' means plus.
        const std::optional<Operand> next
            = addOperands(result, operandOf(argv[k]), signs.at(k - 2) == u'-', &error);
        if (!next)
            return fail(context, error);
        result = *next;
    }
    resultOperand(context, result);
}

// * as Access multiplies: Currency by a whole number or by Currency stays Currency, exact (a
// product of two amounts rounded half to even to four places); anything else as numbers.
void multiplyFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_value *a = argv[0];
    sqlite3_value *b = argv[1];
    if (isNull(a) || isNull(b))
        return sqlite3_result_null(context);
    if (qint64 p = 0, q = 0; currencyPair(a, b, &p, &q)) {
        // With two amounts both counts carry a factor of 10000, so their product carries it twice
        // and has to be divided once. With one amount the other side enters as the plain whole
        // number, not as its count, and nothing needs dividing: 3 times 1.25 is 3 * 12500 = 37500,
        // which is 3.75.
        const bool both = isCurrency(a) && isCurrency(b);
        // An amount can itself have SQLite's integer type, so the type alone does not show which
        // side is the plain whole number.
        const bool aWhole = sqlite3_value_type(a) == SQLITE_INTEGER && !isCurrency(a);
        const WideCount product = both ? WideCount(p) * q
                                       : WideCount(aWhole ? sqlite3_value_int64(a) : p)
                * (aWhole ? q : sqlite3_value_int64(b));
        WideCount count = product;
        if (both) {
            // Half to even, by hand: 0.0005 * 0.5 is 5 * 5000 = 25000, so count is 2 with a rest
            // of 5000, exactly half, and the even 2 stays. 0.0003 * 0.5 is 15000, count 1 with the
            // same rest, and the odd 1 goes up to 2.
            count = product / 10000;
            const WideCount rest = product % 10000;
            // The division cuts toward zero and the rest has the product's sign, so the size of
            // the rest is compared, and the correction goes away from zero: -1 for a negative
            // product, 1 otherwise.
            const WideCount twice = (rest < 0 ? -rest : rest) * 2;
            if (twice > 10000 || (twice == 10000 && count % 2 != 0))
                count += product < 0 ? -1 : 1;
        }
        // Two 64-bit numbers multiply within 128 bits without overflow. The range is checked only
        // once the product has been scaled back, so a large product that fits again after the
        // division is not refused.
        if (count > std::numeric_limits<qint64>::max()
            || count < std::numeric_limits<qint64>::min())
            return fail(context, u"Переполнение денежной суммы"_s);
        return resultCurrency(context, qint64(count));
    }
    const std::optional<double> x = arithmeticNumber(a);
    const std::optional<double> y = arithmeticNumber(b);
    if (!x || !y)
        return fail(context, u"Несоответствие типов в операторе *"_s);
    // Two integers are multiplied exactly while the product fits 64 bits. When it does not, the
    // product of the doubles below is used, and no error is raised.
    if (sqlite3_value_type(a) == SQLITE_INTEGER && sqlite3_value_type(b) == SQLITE_INTEGER) {
        qint64 result = 0;
        if (!__builtin_mul_overflow(sqlite3_value_int64(a), sqlite3_value_int64(b), &result))
            return sqlite3_result_int64(context, result);
    }
    resultNumber(context, *x * *y);
}

// access_num('922337206037.5273'): a number written out, kept as its digits (whose double would
// have lost the last one) and marked as a number for access_cmp.
void numberLiteralFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_result_value(context, argv[0]);
    sqlite3_result_subtype(context, numberSubtype);
}

bool isNumberLiteral(sqlite3_value *value)
{
    // Both conditions matter: a text without the subtype is compared as a text, or read as a
    // number like an ordinary text.
    return sqlite3_value_type(value) == SQLITE_TEXT
        && sqlite3_value_subtype(value) == numberSubtype;
}

// The exact count of a value compared with a Currency amount: an amount's or a whole number's,
// or that of a number written out (access_num) with at most four decimals.
std::optional<qint64> comparedCount(sqlite3_value *value)
{
    if (std::optional<qint64> count = tenThousandths(value))
        return count;
    if (!isNumberLiteral(value))
        return std::nullopt;
    QString text = valueText(value).trimmed();
    // The sign is taken off first and put back at the end, so that the loop below sees digits
    // alone. One sign is removed; a second one is not a digit and ends in "no count".
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text.remove(0, 1);
    text.replace(u',', u'.');
    QString whole = text;
    QString fraction;
    if (const qsizetype dot = text.indexOf(u'.'); dot >= 0) {
        whole = text.left(dot);
        fraction = text.mid(dot + 1);
    }
    // Zeros at the end of the fraction do not count against the limit of four places: '1.50000' is
    // left with '5' and is accepted, while '1.00001' keeps five places and has no exact count.
    // compareValues then falls back to doubles.
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if ((whole.isEmpty() && fraction.isEmpty()) || fraction.size() > 4)
        return std::nullopt;
    // Padding the fraction to four places lets whole part and fraction be read as one number:
    // '12.5' becomes '125000', the count itself. A character that is no digit, such as the e of
    // '1e5', or a value too large for 64 bits gives no count.
    qint64 count = 0;
    for (const QChar c : whole + fraction.leftJustified(4, u'0')) {
        if (c < u'0' || c > u'9' || __builtin_mul_overflow(count, qint64(10), &count)
            || __builtin_add_overflow(count, qint64(c.unicode() - u'0'), &count))
            return std::nullopt;
    }
    // The count is zero or positive here, so changing its sign cannot overflow.
    return negative ? -count : count;
}

// How a compares with b, neither Null: -1, 0 or 1. Amounts, whole numbers and numbers written
// out compare exactly, as counts of ten-thousandths; other numbers, and a text against a number,
// as doubles, as Access compares Currency with a Double; two texts as texts, as the conditions
// compare them. A text that is no number comes after the numbers.
int compareValues(sqlite3_value *a, sqlite3_value *b)
{
    const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    const auto isText = [](sqlite3_value *value) {
        return sqlite3_value_type(value) == SQLITE_TEXT && !isNumberLiteral(value);
    };
    // Two texts are compared as texts even when both look like numbers. A number written out with
    // access_num has the type of a text too, but isText leaves it out.
    if (isText(a) && isText(b)) {
        // Both strings are kept in variables because compareText works on pointers into them. Its
        // answer is then compared with 0, which reduces it to -1, 0 or 1 whatever its size.
        const QString first = valueText(a);
        const QString second = valueText(b);
        return order(compareText(reinterpret_cast<const char16_t *>(first.utf16()), first.size(),
                                 reinterpret_cast<const char16_t *>(second.utf16()), second.size(),
                                 Level::Letter),
                     0);
    }
    // The exact way needs a count on both sides. If one has none, for instance a real, both are
    // compared as doubles, even when the other is an exact amount.
    const std::optional<qint64> x = comparedCount(a);
    const std::optional<qint64> y = comparedCount(b);
    if (x && y)
        return order(*x, *y);
    const std::optional<double> p = valueNumber(a);
    const std::optional<double> q = valueNumber(b);
    if (p && q)
        return order(*p, *q);
    // Reached when at least one side is no number. The number comes first, and two values that are
    // both no numbers count as equal.
    return p ? -1 : (q ? 1 : 0);
}

// access_cmp(a, b): -1, 0 or 1 as a is less than, equal to or greater than b, Null if either is;
// the translation compares with it wherever a side holds Currency.
void compareFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    sqlite3_result_int(context, compareValues(argv[0], argv[1]));
}

// access_in(x, a, b, …): whether x equals one of the values, compared as access_cmp compares;
// Null if x is, while a Null in the list matches nothing, as in Access.
void inFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    // The list starts at index 1, and the search ends at the first match. A Null is passed over,
    // so 5 in (3, Null) is 0 here, where SQL's own IN would give Null.
    for (int k = 1; k < argc; ++k) {
        // The answer is 1, like that of SQLite's own comparisons, and not the -1 that Access's
        // functions such as IsNull give here.
        if (!isNull(argv[k]) && compareValues(argv[0], argv[k]) == 0)
            return sqlite3_result_int(context, 1);
    }
    sqlite3_result_int(context, 0);
}

// access_between(x, a, b): x Between a And b compared as access_cmp compares, the bounds in
// either order, as Access takes them; Null if any is.
void betweenFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(context);
    // The bounds are put in order first: x Between 10 And 1 means the same as Between 1 And 10.
    // Both ends belong to the range.
    const bool swapped = compareValues(argv[1], argv[2]) > 0;
    sqlite3_value *low = swapped ? argv[2] : argv[1];
    sqlite3_value *high = swapped ? argv[1] : argv[2];
    sqlite3_result_int(context,
                       compareValues(argv[0], low) >= 0 && compareValues(argv[0], high) <= 0);
}

// Sum as SQLite sums (whole numbers stay whole and overflow is an error, a Null adds nothing,
// no rows give Null), except that Currency values add up exactly and the sum stays Currency.
struct SumState
{
    // Three sums run side by side, because only the last row shows whether the group was all
    // Currency, all whole or mixed. No constructor runs for this struct: SQLite hands out zeroed
    // memory for a group, so a new field must have a sensible meaning when it is zero.
    qint64 whole;
    qint64 currency;
    double real;
    bool any;
    bool allWhole;
    bool allCurrency;
    bool wholeOverflow;
    bool currencyOverflow;
};

void sumStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    // The first call for a group allocates the state and later calls get the same block back. A
    // null pointer means that memory ran out.
    auto *state = static_cast<SumState *>(sqlite3_aggregate_context(context, sizeof(SumState)));
    if (!state)
        return sqlite3_result_error_nomem(context);
    sqlite3_value *value = argv[0];
    if (isNull(value))
        return;
    // Zeroed memory leaves the two "all" flags false, so they are raised at the first value that
    // is not Null and can then only be lowered.
    if (!state->any) {
        state->any = true;
        state->allWhole = true;
        state->allCurrency = true;
    }
    // One value that is not Currency lowers the flag for good. The Currency sum is then no longer
    // used, so it does not matter that this value is missing from it.
    const std::optional<qint64> count = isCurrency(value) ? tenThousandths(value) : std::nullopt;
    if (!count)
        state->allCurrency = false;
    else if (__builtin_add_overflow(state->currency, *count, &state->currency))
        state->currencyOverflow = true;
    // An overflow is only recorded here. Whether it is an error is known at the end: if a real
    // comes later, the sum is taken from real and the overflowed whole sum is not used.
    if (sqlite3_value_type(value) == SQLITE_INTEGER) {
        if (__builtin_add_overflow(state->whole, sqlite3_value_int64(value), &state->whole))
            state->wholeOverflow = true;
    } else {
        state->allWhole = false;
    }
    // The real sum takes in every value that is not Null, whatever its type; one that is no number
    // adds 0.
    state->real += valueNumber(value).value_or(0.0);
}

void sumFinal(sqlite3_context *context)
{
    // Asking for 0 bytes does not allocate: if no row was stepped the pointer is null, and a group
    // without rows gives Null, as one with nothing but Null values does.
    auto *state = static_cast<SumState *>(sqlite3_aggregate_context(context, 0));
    if (!state || !state->any)
        return sqlite3_result_null(context);
    // Currency is asked first because a group can pass both tests: an amount may have SQLite's
    // integer type, and the sum must still come out as Currency.
    if (state->allCurrency) {
        if (state->currencyOverflow)
            return fail(context, u"Переполнение денежной суммы"_s);
        return resultCurrency(context, state->currency);
    }
    if (state->allWhole) {
        if (state->wholeOverflow)
            return fail(context, u"Переполнение в функции Sum"_s);
        return sqlite3_result_int64(context, state->whole);
    }
    sqlite3_result_double(context, state->real);
}

void divideFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    // Division works in doubles even when both sides are Currency, unlike multiplyFunction, which
    // keeps counts. A #date# literal counts as its serial here as well.
    const std::optional<double> a = arithmeticNumber(argv[0]);
    const std::optional<double> b = arithmeticNumber(argv[1]);
    if (!a || !b)
        return fail(context, u"Несоответствие типов в операторе /"_s);
    if (*b == 0)
        return fail(context, u"Деление на ноль"_s);
    resultNumber(context, *a / *b);
}

void powFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    const std::optional<double> a = valueNumber(argv[0]);
    const std::optional<double> b = valueNumber(argv[1]);
    if (!a || !b)
        return fail(context, u"Несоответствие типов в операторе ^"_s);
    // One test on the result covers the cases without an answer: a negative base with a fractional
    // power gives NaN, 0 ^ -1 gives infinity, and so does a result too large for a double.
    const double result = std::pow(*a, *b);
    if (!std::isfinite(result))
        return fail(context,
                    u"Недопустимый вызов процедуры: %1 ^ %2"_s.arg(numberText(*a), numberText(*b)));
    resultNumber(context, result);
}

// The template argument of datePartFunction, so that Year, Month and the others become separate
// callbacks that share one body.
enum class Part { Year, Month, Day, Hour, Minute, Second, Weekday };

// The first day of the week as Access numbers it: 1 Sunday … 7 Saturday; 0 is the system's,
// Monday under Russian settings.
std::optional<int> firstDayArgument(sqlite3_context *context, sqlite3_value *value,
                                    const char *function)
{
    if (isNull(value)) {
        failNull(context, function);
        return std::nullopt;
    }
    const std::optional<double> number = valueNumber(value);
    // A fraction is refused, not rounded as countArgument would do, and so is a number above 7.
    if (!number || *number != std::trunc(*number) || *number < 0 || *number > 7) {
        fail(context,
             u"Недопустимый первый день недели в функции %1"_s.arg(QLatin1StringView(function)));
        return std::nullopt;
    }
    // 0 becomes 2, which is Monday in a numbering where Sunday is 1. The functions that use the
    // result therefore meet only 1 to 7.
    return *number == 0 ? 2 : int(*number);
}

// The day's number in a week that starts on firstDay (1 Sunday … 7 Saturday).
int weekdayNumber(const QDate &date, int firstDay)
{
    // Qt counts Monday as 1 and Sunday as 7. The remainder turns Sunday into 0, and adding 1 gives
    // Sunday 1, Monday 2 and Saturday 7.
    const int sundayBased = date.dayOfWeek() % 7 + 1;
    // Adding 7 before the remainder keeps the number from going negative: a Sunday (1) in a week
    // that starts on Monday (2) is (1 - 2 + 7) % 7 + 1 = 7.
    return (sundayBased - firstDay + 7) % 7 + 1;
}

template<Part Which>
void datePartFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const std::optional<Moment> moment = valueMoment(argv[0]);
    if (!moment)
        return fail(context, u"Несоответствие типов: «%1» — не дата"_s.arg(valueText(argv[0])));
    int result = 0;
    // The seconds of a Moment count from midnight, and the parts of the time are cut out of them:
    // 3661 is hour 1, minute 61 % 60 = 1 and second 1.
    switch (Which) {
    case Part::Year:
        result = moment->date.year();
        break;
    case Part::Month:
        result = moment->date.month();
        break;
    case Part::Day:
        result = moment->date.day();
        break;
    case Part::Hour:
        result = moment->seconds / 3600;
        break;
    case Part::Minute:
        result = moment->seconds / 60 % 60;
        break;
    case Part::Second:
        result = moment->seconds % 60;
        break;
    case Part::Weekday: {
        // Sunday is 1, as Access counts by default.
        int firstDay = 1;
        // A second argument occurs only with Weekday: the function table registers the other parts
        // with one argument.
        if (argc == 2) {
            const std::optional<int> given = firstDayArgument(context, argv[1], "Weekday");
            if (!given)
                return;
            firstDay = *given;
        }
        result = weekdayNumber(moment->date, firstDay);
        break;
    }
    }
    sqlite3_result_int(context, result);
}

void nowFunction(sqlite3_context *context, int, sqlite3_value **)
{
    resultText(context, momentText(now()));
}

void dateFunction(sqlite3_context *context, int, sqlite3_value **)
{
    // A Moment with 0 seconds is the day's midnight, which is how a date without a time is written
    // throughout.
    resultText(context, momentText(Moment{now().date, 0}));
}

void timeFunction(sqlite3_context *context, int, sqlite3_value **)
{
    // The clock is read once, so that hours, minutes and seconds belong to the same instant.
    // Reading it separately for each part could mix the times before and after a full minute.
    const int seconds = now().seconds;
    resultText(context,
               u"%1:%2:%3"_s.arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                   .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void dateSerialFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    qint64 parts[3];
    for (int i = 0; i < 3; ++i) {
        if (isNull(argv[i]))
            return failNull(context, "DateSerial");
        const std::optional<double> number = valueNumber(argv[i]);
        // The limit of a million keeps the casts to int and the date steps below within their
        // ranges. A larger number is reported as a wrong type.
        if (!number || std::fabs(*number) > 1e6)
            return failType(context, "DateSerial");
        parts[i] = qint64(roundHalfEven(*number));
    }
    // Years of one or two digits are taken as a year of this era's two centuries: 29 is 2029 and
    // 30 is 1930. Years from 100 on stand as written.
    qint64 year = parts[0];
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // The date starts at 1 January and moves from there, so a month or day outside the calendar
    // carries over and is no error. DateSerial(2024, 14, 0) goes 13 months on to 1 February 2025
    // and one day back to 31 January 2025.
    const QDate date = QDate(int(year), 1, 1).addMonths(int(parts[1] - 1)).addDays(parts[2] - 1);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return fail(context, u"Недопустимый аргумент функции DateSerial"_s);
    resultText(context, momentText(Moment{date, 0}));
}

// DateAdd, DateDiff and DatePart name their unit as Access does: yyyy, q, m, y, d, w, ww, h, n, s.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

std::optional<Interval> intervalOf(sqlite3_value *value)
{
    // Built once, at the first call, and shared afterwards. The keys are in lower case, because
    // the name is trimmed and lowered before it is looked up.
    static const QHash<QString, Interval> names
        = {{u"yyyy"_s, Interval::Year},   {u"q"_s, Interval::Quarter}, {u"m"_s, Interval::Month},
           {u"y"_s, Interval::DayOfYear}, {u"d"_s, Interval::Day},     {u"w"_s, Interval::Weekday},
           {u"ww"_s, Interval::Week},     {u"h"_s, Interval::Hour},    {u"n"_s, Interval::Minute},
           {u"s"_s, Interval::Second}};
    const auto found = names.constFind(valueText(value).trimmed().toLower());
    if (found == names.constEnd())
        return std::nullopt;
    return *found;
}

// Sunday starts a week, as Access counts by default.
QDate weekStart(const QDate &date, int firstDay = 1)
{
    // A date goes back by its number in the week less one: a Wednesday is 4 in a week from Sunday,
    // and 3 days back is that Sunday. The first day of the week goes back 0 days.
    return date.addDays(-(weekdayNumber(date, firstDay) - 1));
}

// Reads the unit and then the dates, in the order given, for the three functions that take an
// interval. After false the error is set, and unit and read may be only partly filled. The dates
// are appended, so read must come in empty. The callers deal with Null before they call.
bool intervalArguments(sqlite3_context *context, sqlite3_value *interval,
                       std::initializer_list<sqlite3_value *> moments, const char *function,
                       Interval *unit, QList<Moment> *read)
{
    const std::optional<Interval> parsed = intervalOf(interval);
    if (!parsed) {
        fail(context,
             u"Недопустимый интервал «%1» в функции %2"_s.arg(valueText(interval),
                                                              QLatin1StringView(function)));
        return false;
    }
    *unit = *parsed;
    for (sqlite3_value *value : moments) {
        const std::optional<Moment> moment = valueMoment(value);
        if (!moment) {
            fail(context, u"Несоответствие типов: «%1» — не дата"_s.arg(valueText(value)));
            return false;
        }
        read->append(*moment);
    }
    return true;
}

void dateAddFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // A missing unit or number is an error, while a missing date gives Null, so a query over rows
    // with empty dates does not fail.
    if (isNull(argv[0]) || isNull(argv[1]))
        return failNull(context, "DateAdd");
    if (isNull(argv[2]))
        return sqlite3_result_null(context);
    const std::optional<double> number = valueNumber(argv[1]);
    // This limit keeps n * 3600 far inside 64 bits.
    if (!number || std::fabs(*number) > 1e9)
        return failType(context, "DateAdd");
    const qint64 n = qint64(roundHalfEven(*number));
    Interval unit;
    QList<Moment> moments;
    if (!intervalArguments(context, argv[0], {argv[2]}, "DateAdd", &unit, &moments))
        return;
    Moment moment = moments.first();
    // The units from the year down to the week change only the date and leave the time of day
    // alone. Where the target month is shorter, Qt takes its last day: 31 January plus a month is
    // 28 or 29 February.
    switch (unit) {
    case Interval::Year:
        moment.date = moment.date.addYears(int(n));
        break;
    case Interval::Quarter:
        moment.date = moment.date.addMonths(int(n * 3));
        break;
    case Interval::Month:
        moment.date = moment.date.addMonths(int(n));
        break;
    // The three names mean the same when adding: plain days. "w" does not skip weekends.
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday:
        moment.date = moment.date.addDays(n);
        break;
    case Interval::Week:
        moment.date = moment.date.addDays(n * 7);
        break;
    // The units of the clock go through seconds counted across days, so that passing midnight
    // moves the date as well: 23:30 plus one hour is 00:30 of the next day.
    case Interval::Hour:
        moment = fromAbsoluteSeconds(absoluteSeconds(moment) + n * 3600);
        break;
    case Interval::Minute:
        moment = fromAbsoluteSeconds(absoluteSeconds(moment) + n * 60);
        break;
    case Interval::Second:
        moment = fromAbsoluteSeconds(absoluteSeconds(moment) + n);
        break;
    }
    // The same range of years, 100 to 9999, that DateSerial accepts. The test comes after the
    // switch, so it covers each unit.
    if (!moment.date.isValid() || moment.date.year() < 100 || moment.date.year() > 9999)
        return fail(context, u"Недопустимый аргумент функции DateAdd"_s);
    resultText(context, momentText(moment));
}

// DateDiff counts the boundaries of the unit between the two moments: DateDiff("yyyy",
// #12/31/1994#, #1/1/1995#) is 1.
void dateDiffFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return failNull(context, "DateDiff");
    if (isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(context);
    Interval unit;
    QList<Moment> moments;
    if (!intervalArguments(context, argv[0], {argv[1], argv[2]}, "DateDiff", &unit, &moments))
        return;
    // The result is b less a, so it is negative when the second date is the earlier one.
    const Moment &a = moments.at(0);
    const Moment &b = moments.at(1);
    qint64 result = 0;
    switch (unit) {
    case Interval::Year:
        result = b.date.year() - a.date.year();
        break;
    case Interval::Quarter:
        // Quarters are numbered through all the years: December 1994 is 1994 * 4 + 3 = 7979 and
        // January 1995 is 7980, so one boundary lies between them. Months are handled the same
        // way, with 12 to the year.
        result = (b.date.year() * 4 + (b.date.month() - 1) / 3)
            - (a.date.year() * 4 + (a.date.month() - 1) / 3);
        break;
    case Interval::Month:
        result = (b.date.year() * 12 + b.date.month()) - (a.date.year() * 12 + a.date.month());
        break;
    case Interval::DayOfYear:
    case Interval::Day:
        result = a.date.daysTo(b.date);
        break;
    case Interval::Weekday:
        // "w" counts full spans of seven days, while "ww" below counts how often a new week
        // begins. From Saturday 1 June 2024 to the next day "w" gives 1 / 7 = 0 and "ww" gives 1,
        // because the Sunday starts a week.
        result = a.date.daysTo(b.date) / 7;
        break;
    case Interval::Week:
        result = weekStart(a.date).daysTo(weekStart(b.date)) / 7;
        break;
    case Interval::Hour:
        // Hours are numbered from a fixed day, and the remainder of an hour is dropped on each
        // side before subtracting: from 10:59 to 11:00 is 1 hour, from 10:00 to 10:59 is 0.
        // Minutes follow the same rule.
        result = (b.date.toJulianDay() * 24 + b.seconds / 3600)
            - (a.date.toJulianDay() * 24 + a.seconds / 3600);
        break;
    case Interval::Minute:
        result = (b.date.toJulianDay() * 1440 + b.seconds / 60)
            - (a.date.toJulianDay() * 1440 + a.seconds / 60);
        break;
    case Interval::Second:
        result = absoluteSeconds(b) - absoluteSeconds(a);
        break;
    }
    sqlite3_result_int64(context, result);
}

void datePartFunctionByName(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return failNull(context, "DatePart");
    int firstDay = 1;
    // The first day of the week is checked before the date is looked at for Null, so a wrong one
    // is an error even beside a Null date. It has an effect on "w" and "ww" only.
    if (argc >= 3) {
        const std::optional<int> given = firstDayArgument(context, argv[2], "DatePart");
        if (!given)
            return;
        firstDay = *given;
    }
    if (isNull(argv[1]))
        return sqlite3_result_null(context);
    Interval unit;
    QList<Moment> moments;
    if (!intervalArguments(context, argv[0], {argv[1]}, "DatePart", &unit, &moments))
        return;
    const Moment &m = moments.first();
    qint64 result = 0;
    switch (unit) {
    case Interval::Year:
        result = m.date.year();
        break;
    case Interval::Quarter:
        // Months 1 to 3 give 0 after the division, and adding 1 makes that the first quarter; May
        // is 4 / 3 + 1 = 2.
        result = (m.date.month() - 1) / 3 + 1;
        break;
    case Interval::Month:
        result = m.date.month();
        break;
    case Interval::DayOfYear:
        result = m.date.dayOfYear();
        break;
    case Interval::Day:
        result = m.date.day();
        break;
    case Interval::Weekday:
        result = weekdayNumber(m.date, firstDay);
        break;
    case Interval::Week:
        // Week 1 is the week that holds 1 January, however short. In 2024 that day is a Monday, so
        // with weeks from Sunday the first one starts on 31 December 2023; Sunday 7 January is 7
        // days later and falls in week 7 / 7 + 1 = 2.
        result = weekStart(QDate(m.date.year(), 1, 1), firstDay).daysTo(weekStart(m.date, firstDay))
                / 7
            + 1;
        break;
    case Interval::Hour:
        result = m.seconds / 3600;
        break;
    case Interval::Minute:
        result = m.seconds / 60 % 60;
        break;
    case Interval::Second:
        result = m.seconds % 60;
        break;
    }
    sqlite3_result_int64(context, result);
}

// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Names SQLite has too, with Access's meaning, and more of Access's conversions.

void logFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number)
        return failType(context, "Log");
    // Zero and negative numbers have no logarithm, and std::log would give minus infinity or NaN
    // for them.
    if (*number <= 0)
        return fail(context, u"Недопустимый аргумент функции Log: число должно быть больше нуля"_s);
    // The natural logarithm, as Access means Log; SQLite's own log(x) has base 10, so this entry
    // changes what the name means in a query.
    resultNumber(context, std::log(*number));
}

void expFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number)
        return failType(context, "Exp");
    // Exp passes the range of a double a little above 709, where std::exp gives infinity.
    const double value = std::exp(*number);
    if (!std::isfinite(value))
        return fail(context, u"Переполнение в функции Exp"_s);
    resultNumber(context, value);
}

double absOf(double value)
{
    return std::fabs(value);
}
// Like the standard functions they call, sinOf, cosOf and tanOf take the angle in radians, and
// atnOf gives its answer in radians.
double sinOf(double value)
{
    return std::sin(value);
}
double cosOf(double value)
{
    return std::cos(value);
}
double tanOf(double value)
{
    return std::tan(value);
}
double atnOf(double value)
{
    return std::atan(value);
}

// Hex and Oct write a whole number as a Long does: negative ones in 32-bit two's complement.
template<int Base>
void radixFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const char *function = Base == 16 ? "Hex" : "Oct";
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number)
        return failType(context, function);
    const double rounded = roundHalfEven(*number);
    // The upper limit is that of an unsigned 32-bit number, so 4294967295 is accepted and gives
    // FFFFFFFF, the same digits as -1.
    if (rounded < -2147483648.0 || rounded > 4294967295.0)
        return fail(context, u"Переполнение в функции %1"_s.arg(QLatin1StringView(function)));
    // A negative number goes through qint32 first, since casting a negative double straight to an
    // unsigned type is undefined. From qint32 it wraps as wanted: -1 becomes 0xFFFFFFFF.
    const quint32 bits = rounded < 0 ? quint32(qint32(rounded)) : quint32(qint64(rounded));
    resultText(context, QString::number(bits, Base).toUpper());
}

// Replace(text, find, with[, start[, count[, compare]]]): the result begins at start; compare 0
// is binary, 1 (the default in a query, as Access compares texts) ignores letter case.
void replaceFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // Null is refused in each position, the optional ones included, so the code below need not
    // think of it.
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i]))
            return failNull(context, "Replace");
    }
    const QString text = valueText(argv[0]);
    const QString find = valueText(argv[1]);
    const QString with = valueText(argv[2]);
    qint64 start = 1;
    qint64 count = -1;
    Qt::CaseSensitivity compare = Qt::CaseInsensitive;
    if (argc > 3) {
        const std::optional<qint64> given = countArgument(context, argv[3], "Replace", 1);
        if (!given)
            return;
        start = *given;
    }
    if (argc > 4) {
        // Not read with countArgument, because -1, which means "replace them all", must be
        // allowed. Fractions are refused here, not rounded.
        const std::optional<double> given = valueNumber(argv[4]);
        if (!given || *given < -1 || *given != std::trunc(*given))
            return fail(context, u"Недопустимый аргумент функции Replace"_s);
        count = qint64(*given);
    }
    if (argc > 5) {
        const std::optional<double> given = valueNumber(argv[5]);
        if (!given || (*given != 0 && *given != 1))
            return fail(context, u"Недопустимый аргумент функции Replace"_s);
        compare = *given == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    }
    if (start > text.size())
        return resultText(context, QString());
    // What stands before start is dropped from the result, not merely left unsearched:
    // Replace('aabb', 'b', 'x', 3) is 'xx'.
    const QString rest = text.mid(qsizetype(start - 1));
    // An empty sought text must leave here: indexOf would find it at every position without moving
    // from forward, and with count -1 the loop would not end.
    if (find.isEmpty() || count == 0)
        return resultText(context, rest);
    QString result;
    qsizetype from = 0;
    for (qint64 done = 0; count < 0 || done < count; ++done) {
        const qsizetype at = rest.indexOf(find, from, compare);
        if (at < 0)
            break;
        // The search goes on after the match in the original text, so what was put in is not
        // searched again: Replace('aaa', 'aa', 'a') replaces the first two letters, keeps the
        // third and gives 'aa'.
        result += rest.mid(from, at - from) + with;
        from = at + find.size();
    }
    resultText(context, result + rest.mid(from));
}

void csngFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return failNull(context, "CSng");
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number)
        return failType(context, "CSng");
    // Beyond the largest float the cast would be undefined, so the range is checked on the double.
    if (std::fabs(*number) > double(std::numeric_limits<float>::max()))
        return fail(context, u"Переполнение в функции CSng"_s);
    // A Single shows the shortest digits that read back as the same Single (1.1, not
    // 1.10000002384186).
    char buffer[32];
    // It is the float overload that picks digits for a Single; given the double, to_chars would
    // write the longer digits. It adds no closing zero, so the length is taken from the pointer it
    // returns.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, float(*number)).ptr;
    resultNumber(context, QByteArray(buffer, end - buffer).toDouble());
}

void cboolFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return failNull(context, "CBool");
    // The words True and False are tried first, in any letter case. Other texts have to be
    // numbers: '2' gives -1 and '0' gives 0.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const QString text = valueText(argv[0]).trimmed();
        if (text.compare(u"True"_s, Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(context, -1);
        if (text.compare(u"False"_s, Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(context, 0);
    }
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number)
        return failType(context, "CBool");
    sqlite3_result_int(context, *number != 0 ? -1 : 0);
}

// Currency keeps four decimal places, rounded half to even.
void ccurFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return failNull(context, "CCur");
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number)
        return failType(context, "CCur");
    // Within this limit the amount times 10000 stays inside 64 bits.
    if (std::fabs(*number) > 922337203685477.0)
        return fail(context, u"Переполнение в функции CCur"_s);
    const std::optional<qint64> count = nearestCount(*number);
    if (!count)
        return fail(context, u"Переполнение в функции CCur"_s);
    resultCurrency(context, *count);
}

// First and Last: the value of the first and of the last record of the group, Null included.
struct EdgeState
{
    // Both pointers are copies that this state owns; edgeFinal frees them. First and Last share
    // one step, so both ends are kept whichever is asked for. last stays null while the group has
    // a single record, and the zeroed memory from SQLite makes both null at the start.
    sqlite3_value *first;
    sqlite3_value *last;
    bool seen;
};

void edgeStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *state = static_cast<EdgeState *>(sqlite3_aggregate_context(context, sizeof(EdgeState)));
    if (!state)
        return sqlite3_result_error_nomem(context);
    // The values in argv are valid only during this call, so what must outlive it is duplicated.
    // Null values are copied too, since they count as records here. The order is the one in which
    // SQLite hands over the rows.
    sqlite3_value *copy = sqlite3_value_dup(argv[0]);
    if (!copy)
        return sqlite3_result_error_nomem(context);
    if (!state->seen) {
        state->first = copy;
        state->seen = true;
        return;
    }
    // Only the newest copy is kept, and the one before it is released. At the second record last
    // is still null, which sqlite3_value_free accepts.
    sqlite3_value_free(state->last);
    state->last = copy;
}

template<bool Last>
void edgeFinal(sqlite3_context *context)
{
    auto *state = static_cast<EdgeState *>(sqlite3_aggregate_context(context, 0));
    if (!state || !state->seen)
        return sqlite3_result_null(context);
    // In a group of one record last was not set, and the first record is also the last one.
    sqlite3_value *chosen = Last && state->last ? state->last : state->first;
    // The result is a copy of the chosen value, so both stored values can be freed after this
    // line, but not before it.
    sqlite3_result_value(context, chosen);
    sqlite3_value_free(state->first);
    sqlite3_value_free(state->last);
}

// StDev, StDevP, Var and VarP over the values that are not Null (Welford's running sums).
struct SpreadState
{
    // The running mean and the sum of squared distances from it are enough; the values themselves
    // are not kept. The zeroed memory that SQLite supplies is the right start for every field.
    qint64 count;
    double mean;
    double squares;
    bool failed;
};

void spreadStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *state
        = static_cast<SpreadState *>(sqlite3_aggregate_context(context, sizeof(SpreadState)));
    if (!state)
        return sqlite3_result_error_nomem(context);
    if (isNull(argv[0]) || state->failed)
        return;
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number) {
        // The error is raised in spreadFinal, which knows which of the four functions is running.
        // The values that follow are passed over.
        state->failed = true;
        return;
    }
    ++state->count;
    // The first factor uses the mean before this value and the second the mean after it, so the
    // order of these lines matters. For 2 and 4 the mean goes 2, 3 and the squares 0, then 2 * (4
    // - 3) = 2, which makes Var 2 / 1 = 2 and VarP 2 / 2 = 1.
    const double delta = *number - state->mean;
    state->mean += delta / double(state->count);
    state->squares += delta * (*number - state->mean);
}

template<bool Sample, bool Root>
void spreadFinal(sqlite3_context *context)
{
    const char *function = Sample ? (Root ? "StDev" : "Var") : (Root ? "StDevP" : "VarP");
    auto *state = static_cast<SpreadState *>(sqlite3_aggregate_context(context, 0));
    if (state && state->failed)
        return failType(context, function);
    const qint64 count = state ? state->count : 0;
    // The sample forms divide by count - 1 and so need two values; the others manage with one.
    // Fewer give Null, as does a group where no row was stepped.
    if (count < (Sample ? 2 : 1))
        return sqlite3_result_null(context);
    // Holding the sum at 0 or above keeps a small negative from rounding out of the square root.
    const double variance = std::max(0.0, state->squares) / double(Sample ? count - 1 : count);
    resultNumber(context, Root ? std::sqrt(variance) : variance);
}

void isnumericFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    bool numeric = false;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER
        || sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        numeric = true;
    } else if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const QString text = valueText(argv[0]).trimmed();
        // Hexadecimal and octal texts are tried through valOf as well. A bare '&H' is refused by
        // its length, and a number past 32 bits because valOf gives no value for it. Null counts
        // as not numeric and gives 0.
        numeric = valueNumber(argv[0]).has_value()
            || ((text.startsWith(u"&H"_s, Qt::CaseInsensitive)
                 || text.startsWith(u"&O"_s, Qt::CaseInsensitive))
                && text.size() > 2 && valOf(text).has_value());
    }
    sqlite3_result_int(context, numeric ? -1 : 0);
}

void isdateFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Only a text can be a date here: a number or a Null gives 0, and no Null comes out.
    const bool date
        = sqlite3_value_type(argv[0]) == SQLITE_TEXT && textMoment(valueText(argv[0])).has_value();
    sqlite3_result_int(context, date ? -1 : 0);
}

void cdateFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return failNull(context, "CDate");
    const std::optional<Moment> moment = valueMoment(argv[0]);
    if (!moment)
        return fail(context, u"Несоответствие типов: «%1» — не дата"_s.arg(valueText(argv[0])));
    resultText(context, momentText(*moment));
}

void datevalueFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const std::optional<Moment> moment = valueMoment(argv[0]);
    if (!moment)
        return fail(context, u"Несоответствие типов: «%1» — не дата"_s.arg(valueText(argv[0])));
    // Keeps the day and sets the time to midnight. Unlike CDate, this function passes Null on.
    resultText(context, momentText(Moment{moment->date, 0}));
}

// A time alone is written as Time() writes it; hours past a day carry into the next days.
void timeserialFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    double seconds = 0;
    for (int i = 0; i < 3; ++i) {
        if (isNull(argv[i]))
            return failNull(context, "TimeSerial");
        const std::optional<double> number = valueNumber(argv[i]);
        if (!number || std::fabs(*number) > 1e9)
            return failType(context, "TimeSerial");
        // The parts may be negative or too large and are simply summed: TimeSerial(1, -30, 0) is
        // 3600 - 1800 = 1800 seconds, written 00:30:00. With each part at most 1e9, the sum stays
        // far below 2^53 and is exact in a double.
        seconds += roundHalfEven(*number) * (i == 0 ? 3600 : i == 1 ? 60 : 1);
    }
    if (seconds >= 0 && seconds < 86400) {
        const int s = int(seconds);
        return resultText(context,
                          u"%1:%2:%3"_s.arg(s / 3600, 2, 10, QLatin1Char('0'))
                              .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(s % 60, 2, 10, QLatin1Char('0')));
    }
    // A total below zero or of a day and more is no longer a time alone. It becomes a serial in
    // days, and the result is written as a date with a time.
    const std::optional<Moment> moment = serialMoment(seconds / 86400.0);
    if (!moment)
        return fail(context, u"Недопустимый аргумент функции TimeSerial"_s);
    resultText(context, momentText(*moment));
}

// Choose(index, a, b, …): the index-th value, Null when there is none.
void chooseFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // The table registers Choose for any number of arguments, so the least number has to be
    // checked here.
    if (argc < 2)
        return fail(context, u"Функции Choose нужны номер и хотя бы одно значение"_s);
    if (isNull(argv[0]))
        return failNull(context, "Choose");
    const std::optional<double> number = valueNumber(argv[0]);
    if (!number)
        return failType(context, "Choose");
    // The index is cut, not rounded: 1.9 chooses the first value. It stays a double until it is
    // known to be in range, so the cast to int below is sound for huge numbers too.
    const double index = std::trunc(*number);
    if (index < 1 || index > argc - 1)
        return sqlite3_result_null(context);
    // argv[0] is the index itself, so the values are already numbered from 1: Choose(2, 'a', 'b')
    // takes argv[2], which is 'b'.
    sqlite3_result_value(context, argv[int(index)]);
}

// Switch(condition, value, …): the value after the first true condition, Null when none is.
void switchFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // Whole pairs are required, so that argv[i + 1] exists for every condition.
    if (argc < 2 || argc % 2 != 0)
        return fail(context, u"Функции Switch нужны пары: условие и значение"_s);
    for (int i = 0; i < argc; i += 2) {
        // A Null condition counts as not true, and the search goes on. A condition that is no
        // number is an error, but only if no earlier one was true.
        if (isNull(argv[i]))
            continue;
        const std::optional<double> truth = valueNumber(argv[i]);
        if (!truth)
            return failType(context, "Switch");
        if (*truth != 0)
            return sqlite3_result_value(context, argv[i + 1]);
    }
    sqlite3_result_null(context);
}

// InStrRev(text, sought[, start[, compare]]): the last place at or before start, from the end
// by default (-1); letter case does not count unless compare is 0.
void instrrevFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    qint64 start = -1;
    if (argc >= 3) {
        const std::optional<double> given = valueNumber(argv[2]);
        if (isNull(argv[2]))
            return failNull(context, "InStrRev");
        // Not read with countArgument, because -1, the end of the text, must be allowed. 0, other
        // negative numbers and fractions are refused.
        if (!given || *given != std::trunc(*given) || *given == 0 || *given < -1)
            return fail(context, u"Недопустимый аргумент функции InStrRev"_s);
        start = qint64(*given);
    }
    bool binary = false;
    if (argc == 4) {
        const std::optional<qint64> compare = countArgument(context, argv[3], "InStrRev", 0);
        if (!compare)
            return;
        binary = *compare == 0;
    }
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    QString text = valueText(argv[0]);
    QString sought = valueText(argv[1]);
    // This test must come while start may still be -1; the next one then replaces -1 with the
    // length of the text.
    if (start > text.size())
        return sqlite3_result_int(context, 0);
    if (start < 0)
        start = text.size();
    if (sought.isEmpty())
        return sqlite3_result_int64(context, start);
    if (!binary) {
        text = text.toCaseFolded();
        sought = sought.toCaseFolded();
    }
    // The match must end at or before start, so the last index at which it may begin is start less
    // its length. InStrRev('abcabc', 'bc', 5) searches back from index 3, finds index 1 and gives
    // 2; without a start it searches from index 4 and gives 5.
    const qsizetype from = qsizetype(start) - sought.size();
    // lastIndexOf would take a negative from as counted from the end of the text, so a sought text
    // that has no room before start must be answered here.
    if (from < 0)
        return sqlite3_result_int(context, 0);
    sqlite3_result_int64(context, text.lastIndexOf(sought, from) + 1);
}

// StrComp(a, b[, compare]): -1, 0 or 1; text comparison (the default) as the conditions compare.
void strcompFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    bool binary = false;
    if (argc == 3) {
        const std::optional<qint64> compare = countArgument(context, argv[2], "StrComp", 0);
        if (!compare)
            return;
        binary = *compare == 0;
    }
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    const QString a = valueText(argv[0]);
    const QString b = valueText(argv[1]);
    // The binary form compares UTF-16 codes, so StrComp('a', 'A', 0) is 1, from 97 against 65. The
    // text form asks compareText for Level::Mark, where compareValues asks for Level::Letter. Both
    // may answer with any positive or negative number, which the last line reduces to its sign.
    const int order = binary
        ? QString::compare(a, b, Qt::CaseSensitive)
        : compareText(reinterpret_cast<const char16_t *>(a.utf16()), a.size(),
                      reinterpret_cast<const char16_t *>(b.utf16()), b.size(), Level::Mark);
    sqlite3_result_int(context, order < 0 ? -1 : order > 0 ? 1 : 0);
}

// Reads the optional "abbreviate" argument of MonthName and WeekdayName. Left out, it is false;
// Null or a text that is no number is an error. The optional must be tested before the bool inside
// it: empty means that the error is set.
std::optional<bool> abbreviateArgument(sqlite3_context *context, int argc, sqlite3_value **argv,
                                       const char *function)
{
    if (argc < 2)
        return false;
    const std::optional<double> truth = valueNumber(argv[1]);
    if (isNull(argv[1]) || !truth) {
        failType(context, function);
        return std::nullopt;
    }
    return *truth != 0;
}

void monthnameFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    static const QStringList shortNames
        = {u"янв"_s, u"фев"_s, u"мар"_s, u"апр"_s, u"май"_s, u"июн"_s,
           u"июл"_s, u"авг"_s, u"сен"_s, u"окт"_s, u"ноя"_s, u"дек"_s};
    const std::optional<qint64> month = countArgument(context, argv[0], "MonthName", 1);
    if (!month)
        return;
    if (*month > 12)
        return fail(context, u"Недопустимый аргумент функции MonthName"_s);
    const std::optional<bool> abbreviate = abbreviateArgument(context, argc, argv, "MonthName");
    if (!abbreviate)
        return;
    // countArgument and the test for 12 leave months 1 to 12, and the lists count from 0.
    resultText(context, (*abbreviate ? shortNames : monthNominatives()).at(*month - 1));
}

void weekdaynameFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    static const QStringList shortNames
        = {u"Пн"_s, u"Вт"_s, u"Ср"_s, u"Чт"_s, u"Пт"_s, u"Сб"_s, u"Вс"_s};
    const std::optional<qint64> day = countArgument(context, argv[0], "WeekdayName", 1);
    if (!day)
        return;
    // countArgument has already refused what is below 1, so 1 to 7 remain, which the index worked
    // out below depends on.
    if (*day > 7)
        return fail(context, u"Недопустимый аргумент функции WeekdayName"_s);
    const std::optional<bool> abbreviate = abbreviateArgument(context, argc, argv, "WeekdayName");
    if (!abbreviate)
        return;
    // Without the third argument a week starts on Sunday, so WeekdayName(1) is the name of Sunday.
    // A given 0 comes back from firstDayArgument as Monday.
    int firstDay = 1;
    if (argc == 3) {
        const std::optional<int> given = firstDayArgument(context, argv[2], "WeekdayName");
        if (!given)
            return;
        firstDay = *given;
    }
    // Day 1 is firstDay (1 Sunday … 7 Saturday); the lists start on Monday.
    const int sundayBased = (firstDay - 1 + int(*day) - 1) % 7 + 1;
    // Turns Sunday 1 … Saturday 7 into an index from Monday 0 to Sunday 6. With firstDay 2, day 1
    // is Monday: 2, then (2 + 5) % 7 = 0. With firstDay 1, day 1 is Sunday: 1, then 6.
    const int mondayBased = (sundayBased + 5) % 7;
    resultText(context, (*abbreviate ? shortNames : dayNames()).at(mondayBased));
}

// One row for each name and number of arguments; -1 leaves the number open. The callbacks rely on
// the counts listed here, as midFunction does when it tests only for 3, so a new count needs a
// look at the function too. Aggregates have nullptr in place of the callback and name their step
// and final functions at the end. The fourth field is false for now, date, time and rnd, whose
// result can change between equal calls.
const FunctionEntry functions[] = {
    {"like", 2, likeFunction, true},
    {"like", 3, likeFunction, true},
    {"ucase", 1, ucaseFunction, true},
    {"lcase", 1, lcaseFunction, true},
    {"len", 1, lenFunction, true},
    {"access_left", 2, leftFunction, true},
    {"access_right", 2, rightFunction, true},
    {"mid", 2, midFunction, true},
    {"mid", 3, midFunction, true},
    {"instr", 2, instrFunction, true},
    {"instr", 3, instrFunction, true},
    {"instr", 4, instrFunction, true},
    {"nz", 1, nzFunction, true},
    {"nz", 2, nzFunction, true},
    {"val", 1, valFunction, true},
    {"cstr", 1, cstrFunction, true},
    {"str", 1, strFunction, true},
    {"cint", 1, cintFunction, true},
    {"clng", 1, clngFunction, true},
    {"cdbl", 1, cdblFunction, true},
    {"round", 1, roundFunction, true},
    {"round", 2, roundFunction, true},
    {"int", 1, numericFunction<floorOf>, true},
    {"chr", 1, chrFunction, true},
    {"asc", 1, ascFunction, true},
    {"space", 1, spaceFunction, true},
    {"fix", 1, numericFunction<truncOf>, true},
    {"sgn", 1, numericFunction<signOf>, true},
    {"sqr", 1, sqrFunction, true},
    {"format", 1, formatFunction, true},
    {"format", 2, formatFunction, true},
    // The first day of the week and of the year change only w and ww, which Format refuses.
    {"format", 3, formatFunction, true},
    {"format", 4, formatFunction, true},
    {"year", 1, datePartFunction<Part::Year>, true},
    {"month", 1, datePartFunction<Part::Month>, true},
    {"day", 1, datePartFunction<Part::Day>, true},
    {"hour", 1, datePartFunction<Part::Hour>, true},
    {"minute", 1, datePartFunction<Part::Minute>, true},
    {"second", 1, datePartFunction<Part::Second>, true},
    {"weekday", 1, datePartFunction<Part::Weekday>, true},
    {"weekday", 2, datePartFunction<Part::Weekday>, true},
    {"dateserial", 3, dateSerialFunction, true},
    {"dateadd", 3, dateAddFunction, true},
    {"datediff", 3, dateDiffFunction, true},
    {"datepart", 2, datePartFunctionByName, true},
    {"datepart", 3, datePartFunctionByName, true},
    // Without arguments these are Access's local clock; date(x) and time(x) stay SQLite's.
    {"now", 0, nowFunction, false},
    {"date", 0, dateFunction, false},
    {"time", 0, timeFunction, false},
    {"access_isnull", 1, isnullFunction, true},
    {"access_concat", -1, concatFunction, true},
    {"access_mod", 2, modFunction, true},
    {"access_idiv", 2, idivFunction, true},
    {"access_pow", 2, powFunction, true},
    {"access_add", 2, addFunction, true},
    {"access_sub", 2, subtractFunction, true},
    {"access_div", 2, divideFunction, true},
    {"access_mul", 2, multiplyFunction, true},
    {"access_chain", -1, chainFunction, true},
    {"access_cur", 1, currencyFunction, true},
    {"access_cur", 2, currencyFunction, true},
    {"access_cmp", 2, compareFunction, true},
    {"access_num", 1, numberLiteralFunction, true},
    {"access_between", 3, betweenFunction, true},
    {"access_in", -1, inFunction, true},
    {"access_date", 1, dateLiteralFunction, true},
    {"access_xor", -1, xorFunction, true},
    {"access_eqv", 2, eqvFunction, true},
    {"access_imp", 2, impFunction, true},
    {"trim", 1, trimFunction<true, true>, true},
    {"ltrim", 1, trimFunction<true, false>, true},
    {"rtrim", 1, trimFunction<false, true>, true},
    {"rnd", 0, rndFunction, false},
    {"rnd", 1, rndFunction, false},
    {"string", 2, stringFunction, true},
    {"access_sum", 1, nullptr, true, sumStep, sumFinal},
    {"log", 1, logFunction, true},
    {"exp", 1, expFunction, true},
    {"abs", 1, numericFunction<absOf>, true},
    {"sin", 1, numericFunction<sinOf>, true},
    {"cos", 1, numericFunction<cosOf>, true},
    {"tan", 1, numericFunction<tanOf>, true},
    {"atn", 1, numericFunction<atnOf>, true},
    {"hex", 1, radixFunction<16>, true},
    {"oct", 1, radixFunction<8>, true},
    {"replace", 3, replaceFunction, true},
    {"replace", 4, replaceFunction, true},
    {"replace", 5, replaceFunction, true},
    {"replace", 6, replaceFunction, true},
    {"csng", 1, csngFunction, true},
    {"cbool", 1, cboolFunction, true},
    {"ccur", 1, ccurFunction, true},
    {"first", 1, nullptr, true, edgeStep, edgeFinal<false>},
    {"last", 1, nullptr, true, edgeStep, edgeFinal<true>},
    {"stdev", 1, nullptr, true, spreadStep, spreadFinal<true, true>},
    {"stdevp", 1, nullptr, true, spreadStep, spreadFinal<false, true>},
    {"var", 1, nullptr, true, spreadStep, spreadFinal<true, false>},
    {"varp", 1, nullptr, true, spreadStep, spreadFinal<false, false>},
    {"isnumeric", 1, isnumericFunction, true},
    {"isdate", 1, isdateFunction, true},
    {"cdate", 1, cdateFunction, true},
    {"datevalue", 1, datevalueFunction, true},
    {"timeserial", 3, timeserialFunction, true},
    {"choose", -1, chooseFunction, true},
    {"switch", -1, switchFunction, true},
    {"instrrev", 2, instrrevFunction, true},
    {"instrrev", 3, instrrevFunction, true},
    {"instrrev", 4, instrrevFunction, true},
    {"strcomp", 2, strcompFunction, true},
    {"strcomp", 3, strcompFunction, true},
    {"monthname", 1, monthnameFunction, true},
    {"monthname", 2, monthnameFunction, true},
    {"weekdayname", 1, weekdaynameFunction, true},
    {"weekdayname", 2, weekdaynameFunction, true},
    {"weekdayname", 3, weekdaynameFunction, true},
};
} // namespace

std::span<const FunctionEntry> functionEntries()
{
    // A view of the static table, without a copy: it stays valid for the whole run of the program,
    // and the caller has nothing to free.
    return functions;
}

} // namespace AccessDialect

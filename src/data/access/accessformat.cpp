// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/access/accessfunctionsinternal.h"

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
// Format: named formats, digits (0 # , . % E+ E-), dates (d m y h n s with / and : as
// separators, AM/PM and A/P) and @ & ! < > for texts, under Russian regional settings.

const QString &groupSeparator()
{
    // A no-break space, so that a grouped number is not split where a line wraps.
    static const QString separator(QChar(0x00a0));
    return separator;
}

// Expects bare digits, without sign or decimal mark. A separator goes in wherever the digits still
// to come are a multiple of three: 1234567 is split with 6 and with 3 left, giving 1 234 567. The
// test for i > 0 keeps 123456 from starting with a separator.
QString groupedDigits(const QString &digits)
{
    QString result;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += groupSeparator();
        result += digits.at(i);
    }
    return result;
}

// Rounds the absolute value to the given decimals, then puts it together again with a decimal
// comma and the sign. A minimum of 0 whole digits drops a lone zero, so 0.5 with two decimals
// becomes ,50. Zeros are padded before grouping, so they are grouped too: 5 with a minimum of four
// digits becomes 0 005.
QString fixedNumber(double value, int decimals, int minimumWholeDigits, bool grouped)
{
    QString text = QString::number(std::fabs(value), 'f', decimals);
    QString whole = text.section(u'.', 0, 0);
    const QString fraction = decimals > 0 ? text.section(u'.', 1, 1) : QString();
    if (whole == u"0"_s && minimumWholeDigits == 0)
        whole.clear();
    while (whole.size() < minimumWholeDigits)
        whole.prepend(u'0');
    if (grouped)
        whole = groupedDigits(whole);
    QString result = whole;
    if (decimals > 0)
        result += u',' + fraction;
    // The sign depends on the digits left after rounding: -0.001 with two decimals is shown as
    // 0,00 and not as -0,00.
    bool nonZero = false;
    for (QChar c : text)
        nonZero = nonZero || (c >= u'1' && c <= u'9');
    const bool negative = value < 0 && nonZero;
    return negative ? u'-' + result : result;
}

// Declared ahead because it and scientificFormat call each other. The mantissa's format ends
// before the first exponent mark, so the second call finds none and the recursion stops there.
QString numberFormat(double value, const QString &format);

// Where a format's E+ or E- (e+, e-) stands outside quotes and escapes, or -1.
qsizetype exponentAt(const QString &format)
{
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"') {
            const qsizetype end = format.indexOf(u'"', i + 1);
            // An unclosed quote makes all the rest literal, so no exponent can follow.
            if (end < 0)
                return -1;
            i = end;
        } else if (c == u'\\') {
            ++i;
        } else if ((c == u'E' || c == u'e')
                   && (format.at(i + 1) == u'+' || format.at(i + 1) == u'-')) {
            return i;
        }
    }
    return -1;
}

// 0.00E+00 and its kin: as many whole digits in the mantissa as the format has placeholders
// before the point, the exponent with at least as many digits as its zeros; E+ shows the sign
// always, E- only when the exponent is negative.
QString scientificFormat(double value, const QString &format, qsizetype at)
{
    const QString mantissaFormat = format.left(at);
    const QString afterSign = format.mid(at + 2);
    qsizetype exponentDigits = 0;
    // Both 0 and # belong to the exponent's digits, but only the zeros set its least width: in
    // E+#0 the run is two long and the width is 1.
    while (exponentDigits < afterSign.size()
           && (afterSign.at(exponentDigits) == u'0' || afterSign.at(exponentDigits) == u'#'))
        ++exponentDigits;
    const int zeros = int(afterSign.left(exponentDigits).count(u'0'));
    const qsizetype dot = mantissaFormat.indexOf(u'.');
    const QString wholePart = dot < 0 ? mantissaFormat : mantissaFormat.left(dot);
    const QString fractionPart = dot < 0 ? QString() : mantissaFormat.mid(dot + 1);
    const int whole = std::max(1, int(wholePart.count(u'0') + wholePart.count(u'#')));
    const int decimals = int(fractionPart.count(u'0') + fractionPart.count(u'#'));
    int exponent = 0;
    double mantissa = 0;
    // Zero has no logarithm to take an exponent from, so it keeps mantissa 0 and exponent 0.
    if (value != 0 && std::isfinite(value)) {
        // For 12345, log10 rounds down to 4. The format 0.00E+00 has one whole digit, so the
        // exponent stays 4 and the mantissa is 1.2345, shown as 1,23E+04. The format ##0E+0 has
        // three, so the exponent is 2 and the mantissa 123.45, shown as 123E+2.
        exponent = int(std::floor(std::log10(std::fabs(value)))) - (whole - 1);
        mantissa = value / std::pow(10.0, exponent);
        const double scale = std::pow(10.0, decimals);
        // Rounding can add a whole digit: 9.996 with two decimals would show as 10,00. The
        // exponent then goes up by one and the mantissa becomes 0.9996, which shows as 1,00.
        if (std::fabs(std::round(mantissa * scale) / scale) >= std::pow(10.0, whole)) {
            ++exponent;
            mantissa /= 10;
        }
    }
    QString text = numberFormat(mantissa, mantissaFormat);
    // The letter is copied from the format, so a small e stays small.
    text += format.at(at);
    if (exponent < 0)
        text += u'-';
    else if (format.at(at + 1) == u'+')
        text += u'+';
    // The sign is already written, so only the size is added here. The width pads but never cuts:
    // with two zeros, 4 gives 04 and 123 stays 123.
    text += u"%1"_s.arg(std::abs(exponent), zeros, 10, QLatin1Char('0'));
    // What follows the exponent's digits is literal text.
    const QString rest = afterSign.mid(exponentDigits);
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest.at(i) == u'"') {
            const qsizetype end = rest.indexOf(u'"', i + 1);
            text += rest.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? rest.size() : end;
        } else if (rest.at(i) == u'\\' && i + 1 < rest.size()) {
            text += rest.at(++i);
        } else {
            text += rest.at(i);
        }
    }
    return text;
}

// Cuts the format into literal text, the first unbroken run of 0 # . and comma, and literal text
// again. Only that run shapes the number, so a 0 further on is copied as it stands. The minus sign
// belongs to the digits and therefore comes after the leading text.
QString numberFormat(double value, const QString &format)
{
    if (const qsizetype at = exponentAt(format); at >= 0)
        return scientificFormat(value, format, at);
    QString prefix;
    QString suffix;
    QString body;
    bool percent = false;
    qsizetype i = 0;
    // Literal text before and after the digit placeholders is kept as it stands.
    const auto literal = [&format](qsizetype &at, QString &into) {
        // Quotes are dropped and their contents kept; a backslash gives way to the character after
        // it. The index is left just past what was read, and a quote that is never closed runs to
        // the end of the format.
        if (format.at(at) == u'"') {
            const qsizetype end = format.indexOf(u'"', at + 1);
            into += format.mid(at + 1, end < 0 ? -1 : end - at - 1);
            at = end < 0 ? format.size() : end + 1;
            return;
        }
        into += format.at(at) == u'\\' && at + 1 < format.size() ? format.at(++at) : format.at(at);
        ++at;
    };
    // The percent sign is looked for before literal steps over the character. One inside quotes or
    // after a backslash is never at the current index here, so it is shown without scaling the
    // value.
    while (i < format.size() && !QStringLiteral("0#.,").contains(format.at(i))) {
        if (format.at(i) == u'%')
            percent = true;
        literal(i, prefix);
    }
    while (i < format.size() && QStringLiteral("0#.,").contains(format.at(i)))
        body += format.at(i++);
    while (i < format.size()) {
        if (format.at(i) == u'%')
            percent = true;
        literal(i, suffix);
    }
    const qsizetype dot = body.indexOf(u'.');
    const QString wholePart = dot < 0 ? body : body.left(dot);
    const QString fractionPart = dot < 0 ? QString() : body.mid(dot + 1);
    // One comma anywhere before the point turns grouping on; its place does not matter.
    const bool grouped = wholePart.contains(u',');
    const int minimumWhole = int(wholePart.count(u'0'));
    const int decimals = int(fractionPart.count(u'0') + fractionPart.count(u'#'));
    // Scaled once, however many percent signs there are: 0.5 with 0.00% gives 50,00%.
    if (percent)
        value *= 100;
    QString digits = fixedNumber(value, decimals, minimumWhole, grouped);
    // Optional decimals (#) drop their trailing zeros.
    const int optional = int(fractionPart.count(u'#'));
    // At most as many zeros go as the format has # decimals: 1.5 with 0.0# is first 1,50 and then
    // 1,5, while 1 stops at 1,0.
    for (int k = 0; k < optional && digits.endsWith(u'0'); ++k)
        digits.chop(1);
    // With 0.## the number 2 has lost both decimals by now, and its bare comma goes too.
    if (digits.endsWith(u','))
        digits.chop(1);
    return prefix + digits + suffix;
}

// The genitive, which Russian uses after the day's number (5 марта). Only the Long Date format
// takes its month from here.
const QStringList &monthNames()
{
    static const QStringList names
        = {u"января"_s, u"февраля"_s, u"марта"_s,    u"апреля"_s,  u"мая"_s,    u"июня"_s,
           u"июля"_s,   u"августа"_s, u"сентября"_s, u"октября"_s, u"ноября"_s, u"декабря"_s};
    return names;
}
} // namespace

// The nominative, for a month that stands by itself. dateFormat writes mmmm from it and cuts it to
// three small letters for mmm.
const QStringList &monthNominatives()
{
    static const QStringList names
        = {u"Январь"_s, u"Февраль"_s, u"Март"_s,     u"Апрель"_s,  u"Май"_s,    u"Июнь"_s,
           u"Июль"_s,   u"Август"_s,  u"Сентябрь"_s, u"Октябрь"_s, u"Ноябрь"_s, u"Декабрь"_s};
    return names;
}

// Monday comes first to match QDate::dayOfWeek, which counts from 1 for Monday, so the index is
// that number less one.
const QStringList &dayNames()
{
    static const QStringList names = {u"понедельник"_s, u"вторник"_s, u"среда"_s,      u"четверг"_s,
                                      u"пятница"_s,     u"суббота"_s, u"воскресенье"_s};
    return names;
}
namespace {

// The length of the 12-hour marker AM/PM (5) or A/P (3) starting at «at», in any case, or 0.
qsizetype twelveHourMarkerAt(const QString &format, qsizetype at)
{
    if (format.mid(at, 5).compare(u"am/pm"_s, Qt::CaseInsensitive) == 0)
        return 5;
    if (format.mid(at, 3).compare(u"a/p"_s, Qt::CaseInsensitive) == 0)
        return 3;
    return 0;
}

// Whether a format has a 12-hour marker outside quotes and escapes.
bool twelveHourMarkers(const QString &format)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == u'"') {
            const qsizetype end = format.indexOf(u'"', i + 1);
            // An unclosed quote hides the rest of the format, so the scan ends.
            i = end < 0 ? format.size() : end;
        } else if (format.at(i) == u'\\') {
            ++i;
        } else if (twelveHourMarkerAt(format, i) > 0) {
            return true;
        }
    }
    return false;
}

// Whether a format has AMPM outside quotes and escapes: the 12-hour markers of the regional
// settings, which for Russian ones have no words for before and after noon.
bool regionalMarker(const QString &format)
{
    // AMPM has no slash, so twelveHourMarkerAt does not see it. This scan lets formatFunction
    // refuse it with a message of its own.
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == u'"') {
            const qsizetype end = format.indexOf(u'"', i + 1);
            i = end < 0 ? format.size() : end;
        } else if (format.at(i) == u'\\') {
            ++i;
        } else if (format.mid(i, 4).compare(u"ampm"_s, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Reads the format run by run, a run being the same letter repeated in either case, and lets its
// length choose the form: m, mm, mmm or mmmm. The date must be valid, because an invalid QDate has
// month and weekday 0 and the name lists would be read at -1. The seconds are those since
// midnight.
QString dateFormat(const Moment &moment, const QString &format)
{
    QString result;
    const int hours = moment.seconds / 3600;
    const int minutes = moment.seconds / 60 % 60;
    const int seconds = moment.seconds % 60;
    const auto two = [](int value) { return u"%1"_s.arg(value, 2, 10, QLatin1Char('0')); };
    // AM/PM or A/P anywhere makes the hours those of a 12-hour clock.
    const bool twelve = twelveHourMarkers(format);
    // On a 12-hour clock both 0 and 12 are shown as 12, and 13 as 1.
    const int shownHours = twelve ? (hours % 12 == 0 ? 12 : hours % 12) : hours;
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        // Tested before the letter runs, or the m of AM/PM would be read as a month.
        if (const qsizetype marker = twelveHourMarkerAt(format, i); marker > 0) {
            // The marker is written in the case its first letter is typed in.
            const bool upper = format.at(i).isUpper();
            QString shown
                = marker == 5 ? (hours < 12 ? u"am"_s : u"pm"_s) : (hours < 12 ? u"a"_s : u"p"_s);
            result += upper ? shown.toUpper() : shown;
            i += marker;
            afterHour = false;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c)
            ++run;
        if (c == u'd') {
            if (run == 1)
                result += QString::number(moment.date.day());
            else if (run == 2)
                result += two(moment.date.day());
            else if (run == 3)
                result += dayNames().at(moment.date.dayOfWeek() - 1).left(2);
            else
                result += dayNames().at(moment.date.dayOfWeek() - 1);
        } else if (c == u'm') {
            // m after an hour means minutes, as in Access.
            if (afterHour && run <= 2) {
                // In hh:mm the second part is minutes. A run of three or more is a month's name
                // even after an hour.
                result += run == 1 ? QString::number(minutes) : two(minutes);
            } else if (run == 1) {
                result += QString::number(moment.date.month());
            } else if (run == 2) {
                result += two(moment.date.month());
            } else if (run == 3) {
                result += monthNominatives().at(moment.date.month() - 1).left(3).toLower();
            } else {
                result += monthNominatives().at(moment.date.month() - 1);
            }
        } else if (c == u'y') {
            // One or two letters give the last two digits, so 2007 becomes 07; three or more give
            // the whole year.
            if (run <= 2)
                result += two(moment.date.year() % 100);
            else
                result += QString::number(moment.date.year());
        } else if (c == u'h') {
            result += run == 1 ? QString::number(shownHours) : two(shownHours);
        } else if (c == u'n') {
            result += run == 1 ? QString::number(minutes) : two(minutes);
        } else if (c == u's') {
            result += run == 1 ? QString::number(seconds) : two(seconds);
        } else if (c == u'/') {
            // The slash stands for the regional date separator, here a dot: dd/mm/yyyy gives
            // 05.03.2007.
            result += QString(run, u'.');
        } else if (c == u'\\' && i + 1 < format.size()) {
            // This branch and the one for quotes skip the update of afterHour at the end of the
            // loop, so in h"ч"m the m still means minutes.
            result += format.at(i + 1);
            i += 2;
            continue;
        } else if (c == u'"') {
            const qsizetype end = format.indexOf(u'"', i + 1);
            result += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        } else {
            result += QString(run, format.at(i));
        }
        // The hour is remembered across colons and spaces only. In h:nn mm the n clears it, so mm
        // is the month.
        afterHour = c == u'h' || (afterHour && (c == u':' || c == u' '));
        i += run;
    }
    return result;
}

// The sections of a format (positive;negative;zero), split outside quotes and escapes.
QStringList formatSections(const QString &format)
{
    // The list starts with one empty section, so callers may take the first without checking.
    // Quotes and backslashes stay in the sections, because the formatters read them again.
    QStringList sections(1);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"') {
            const qsizetype end = format.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? format.size() - 1 : end;
            sections.last() += format.mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'\\' && i + 1 < format.size()) {
            sections.last() += format.mid(i, 2);
            ++i;
        } else if (c == u';') {
            sections.append(QString());
        } else {
            sections.last() += c;
        }
    }
    return sections;
}

// Whether every letter of a custom format outside quotes and escapes is one this Format knows:
// the date parts d m y h n s and the markers AM/PM and A/P, or for a number only E+ or E- after
// its digits. Anything else (w, q, AMPM, …) would come out as garbage, so it is refused.
bool knownFormatLetters(const QString &format, bool date)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"') {
            const qsizetype end = format.indexOf(u'"', i + 1);
            i = end < 0 ? format.size() : end;
        } else if (c == u'\\') {
            ++i;
        } else if (date && twelveHourMarkerAt(format, i) > 0) {
            // Steps over the marker so that its A and P are not tested as unknown letters; the
            // loop's own step covers the last character.
            i += twelveHourMarkerAt(format, i) - 1;
        } else if (!date && (c == u'E' || c == u'e') && i + 1 < format.size()
                   && (format.at(i + 1) == u'+' || format.at(i + 1) == u'-')
                   && (format.left(i).contains(u'0') || format.left(i).contains(u'#'))) {
            // An exponent needs digits of a mantissa before it.
            ++i;
        } else if (c.unicode() < 128 && c.isLetter()) {
            // Only Latin letters are tested. Cyrillic ones, such as the г. after a year, pass as
            // literal text.
            if (!date || !QStringLiteral("dmyhns").contains(c.toLower()))
                return false;
        } else if (c == u'!' || c == u'&' || c == u'*' || c == u'_') {
            return false;
        }
    }
    return true;
}

// The Scientific format: two decimals, the exponent with its sign and at least two digits.
QString scientificText(double value)
{
    // Rounding down also suits numbers below one: for 0.05 the logarithm is about -1.3, so the
    // exponent is -2 and the text 5,00E-02.
    int exponent = value == 0 ? 0 : int(std::floor(std::log10(std::fabs(value))));
    double mantissa = value == 0 ? 0 : value / std::pow(10.0, exponent);
    // 9.999 would round to 10,00, so it becomes 1,00 with the exponent one higher.
    if (std::fabs(std::round(mantissa * 100) / 100) >= 10) {
        ++exponent;
        mantissa /= 10;
    }
    QString text = QString::number(mantissa, 'f', 2).replace(u'.', u',');
    return text + (exponent < 0 ? u"E-"_s : u"E+"_s)
        + u"%1"_s.arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
}

// One section of a text format applied to a text. The placeholders take the text's characters
// from the right (from the left after !); characters left over stand before the first
// placeholder (after the last one with !), and a placeholder left without one shows a space (@)
// or nothing (&).
QString textFormatted(QString text, const QString &section)
{
    struct Piece
    {
        QChar placeholder; // @ or &, else a null character for literal text
        QString literal;
    };
    // The section is first cut into pieces, because the number of placeholders must be known
    // before the first character can be placed.
    QList<Piece> pieces;
    bool leftToRight = false;
    int letterCase = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            pieces.append({QChar(), section.mid(i + 1, end < 0 ? -1 : end - i - 1)});
            i = end < 0 ? section.size() : end;
        } else if (c == u'\\' && i + 1 < section.size()) {
            pieces.append({QChar(), QString(section.at(++i))});
        } else if (c == u'@' || c == u'&') {
            pieces.append({c, QString()});
        } else if (c == u'!') {
            // The flags ! < > count for the whole section wherever they stand; if both < and >
            // occur, the last one wins.
            leftToRight = true;
        } else if (c == u'<') {
            letterCase = -1;
        } else if (c == u'>') {
            letterCase = 1;
        } else {
            pieces.append({QChar(), QString(c)});
        }
    }
    // Only the text changes case. Literal pieces stay as typed.
    if (letterCase > 0)
        text = text.toUpper();
    else if (letterCase < 0)
        text = text.toLower();
    qsizetype count = 0;
    for (const Piece &piece : std::as_const(pieces))
        count += piece.placeholder.isNull() ? 0 : 1;
    QString result;
    // Without placeholders the literal text comes first and the whole text after it, so > alone
    // turns abc into ABC.
    if (count == 0) {
        for (const Piece &piece : std::as_const(pieces))
            result += piece.literal;
        return result + text;
    }
    const qsizetype size = text.size();
    // Four characters for two placeholders leave two over: abcd keeps ab to go in front, or with !
    // cd to go at the end, so nothing of the text is lost.
    const QString leftOver
        = size > count ? (leftToRight ? text.mid(count) : text.left(size - count)) : QString();
    qsizetype placeholder = 0;
    for (const Piece &piece : std::as_const(pieces)) {
        if (piece.placeholder.isNull()) {
            result += piece.literal;
            continue;
        }
        if (placeholder == 0 && !leftToRight)
            result += leftOver;
        // Counted from the right, a short text starts at a negative index. For abc in @@@@@ the
        // first two placeholders get -2 and -1 and show spaces, and the third gets 0, the letter
        // a. With ! the indexes run from 0 and the gaps come last.
        const qsizetype from = leftToRight ? placeholder : size - (count - placeholder);
        if (from >= 0 && from < size)
            result += text.at(from);
        else if (piece.placeholder == u'@')
            result += u' ';
        ++placeholder;
        if (placeholder == count && leftToRight)
            result += leftOver;
    }
    return result;
}

bool isDateFormat(const QString &format)
{
    for (QChar c : format) {
        if (QStringLiteral("dDmMyYhHnNsS").contains(c))
            return true;
    }
    return false;
}
} // namespace

bool isTextFormat(const QString &format)
{
    bool placeholders = false;
    // An empty format is not a text format, though it has nothing but flags in it.
    bool onlyFlags = !format.isEmpty();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"') {
            const qsizetype end = format.indexOf(u'"', i + 1);
            i = end < 0 ? format.size() : end;
            onlyFlags = false;
        } else if (c == u'\\') {
            ++i;
            onlyFlags = false;
        } else if (c == u'@' || c == u'&') {
            placeholders = true;
        } else if (c == u';') {
            // The first section alone decides.
            break;
        } else if (c != u'<' && c != u'>' && c != u'!') {
            onlyFlags = false;
        }
    }
    return placeholders || onlyFlags;
}

// Tries the kinds of format in a fixed order: Null, no format, the truth names, General Date,
// Scientific, then texts, dates and numbers. A value that cannot be read as the kind asked for
// comes back as its own text and raises no error. Errors are kept for formats that cannot be
// carried out.
void formatFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const QString format = argc >= 2 && !isNull(argv[1]) ? valueText(argv[1]) : QString();
    // A text format's second section is for an empty text and for Null.
    if (isNull(argv[0])) {
        // Null stays Null except under a text format with two sections: @;нет gives нет.
        const QStringList sections = formatSections(format);
        if (isTextFormat(format) && sections.size() > 1)
            return resultText(context, textFormatted(QString(), sections.at(1)));
        return sqlite3_result_null(context);
    }
    const QString named = format.toLower();
    if (format.isEmpty())
        return resultText(context, valueText(argv[0]));

    const std::optional<double> number = valueNumber(argv[0]);
    // A text made of digits is not a number here, so a text format gets it as stored and does not
    // write it out anew.
    const bool isNumber = sqlite3_value_type(argv[0]) != SQLITE_TEXT && number.has_value();
    if (named == u"yes/no"_s || named == u"true/false"_s || named == u"on/off"_s) {
        if (!number)
            return resultText(context, valueText(argv[0]));
        const bool yes = *number != 0;
        const QString words = named == u"yes/no"_s ? (yes ? u"Да"_s : u"Нет"_s)
            : named == u"true/false"_s             ? (yes ? u"Истина"_s : u"Ложь"_s)
                                                   : (yes ? u"Вкл"_s : u"Выкл"_s);
        return resultText(context, words);
    }
    // Both tables also serve as the list of known names. General Number, Currency and Long Date
    // are written by branches of their own further down, not from the patterns given here.
    static const QHash<QString, QString> numberFormats = {
        {u"general number"_s, QString()},   {u"fixed"_s, u"0.00"_s},
        {u"standard"_s, u"#,##0.00"_s},     {u"percent"_s, u"0.00%"_s},
        {u"currency"_s, u"#,##0.00 р.;"_s},
    };
    static const QHash<QString, QString> dateFormats = {
        {u"short date"_s, u"dd/mm/yyyy"_s},    {u"medium date"_s, u"dd-mmm-yy"_s},
        {u"long date"_s, u"d mmmm yyyy г."_s}, {u"short time"_s, u"hh:nn"_s},
        {u"medium time"_s, u"hh:nn"_s},        {u"long time"_s, u"h:nn:ss"_s},
    };
    // Midnight cannot be told from a date without a time, so 0 seconds shows the date alone.
    if (named == u"general date"_s) {
        const std::optional<Moment> moment = valueMoment(argv[0]);
        if (!moment)
            return resultText(context, valueText(argv[0]));
        return resultText(
            context,
            dateFormat(*moment, moment->seconds ? u"dd/mm/yyyy h:nn:ss"_s : u"dd/mm/yyyy"_s));
    }
    if (named == u"scientific"_s) {
        if (!number)
            return resultText(context, valueText(argv[0]));
        return resultText(context, scientificText(*number));
    }
    // The checks below are for typed patterns only. A name such as Fixed would fail them by its
    // letters.
    const bool custom = !numberFormats.contains(named) && !dateFormats.contains(named);
    const bool textFormat = isTextFormat(format);
    // Comes before the letter check, which would refuse AMPM as well but with the general message.
    if (custom && !textFormat && regionalMarker(format)) {
        return fail(context,
                    u"Формат «%1» функции Format: AMPM берёт слова из региональных настроек "
                    u"Windows, которых здесь нет; пишите AM/PM или A/P"_s.arg(format));
    }
    if (custom && !textFormat && !knownFormatLetters(format, isDateFormat(format))) {
        return fail(context, u"Формат «%1» функции Format не поддерживается"_s.arg(format));
    }
    if (textFormat) {
        // A number is taken as Access writes it out (1,5).
        const QString text = isNumber ? numberText(*number) : valueText(argv[0]);
        const QStringList sections = formatSections(format);
        // A text format has one section for texts and one for empty ones, so a third has no
        // meaning.
        if (sections.size() > 2)
            return fail(
                context,
                u"В текстовом формате «%1» функции Format больше двух разделов"_s.arg(format));
        return resultText(context,
                          textFormatted(text,
                                        text.isEmpty() && sections.size() > 1 ? sections.at(1)
                                                                              : sections.first()));
    }
    // The names of number formats must be ruled out first, since they contain date letters, such
    // as the d in Fixed and Standard.
    if (dateFormats.contains(named) || (!numberFormats.contains(named) && isDateFormat(format))) {
        const std::optional<Moment> moment = valueMoment(argv[0]);
        if (!moment)
            return resultText(context, valueText(argv[0]));
        // The fallback is the format as typed, not its lower-case copy, so AM/PM keeps its case.
        QString pattern = dateFormats.value(named, format);
        // Written apart because mmmm gives the nominative, and after a day the month must be in
        // the genitive.
        if (named == u"long date"_s) {
            return resultText(context,
                              u"%1 %2 %3 г."_s.arg(moment->date.day())
                                  .arg(monthNames().at(moment->date.month() - 1))
                                  .arg(moment->date.year()));
        }
        return resultText(context, dateFormat(*moment, pattern));
    }
    if (!number)
        return resultText(context, valueText(argv[0]));
    if (named == u"general number"_s)
        return resultText(context, numberText(*number));
    QString pattern = numberFormats.value(named, format);
    if (named == u"currency"_s)
        return resultText(context, numberFormat(*number, u"#,##0.00"_s) + u" р."_s);
    // Sections: positive;negative;zero. The negative section shows the number without its sign.
    const QStringList sections = formatSections(pattern);
    // -5 with 0;(0) gives (5). An empty second section falls through to the first, which shows the
    // minus sign.
    if (*number < 0 && sections.size() > 1 && !sections.at(1).isEmpty())
        return resultText(context, numberFormat(-*number, sections.at(1)));
    // The value is compared before rounding, so 0.001 uses the first section even if it will show
    // as 0,00.
    if (*number == 0 && sections.size() > 2 && !sections.at(2).isEmpty())
        return resultText(context, numberFormat(0, sections.at(2)));
    resultText(context, numberFormat(*number, sections.first()));
}

} // namespace AccessDialect

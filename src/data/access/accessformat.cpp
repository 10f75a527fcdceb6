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
// Format for the simple cases: named formats, digits (0 # , . %), dates (d m y h n s with
// / and : as separators) and @ > < for texts, under Russian regional settings.

const QString &groupSeparator()
{
    static const QString separator(QChar(0x00a0));
    return separator;
}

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
    bool nonZero = false;
    for (QChar c : text)
        nonZero = nonZero || (c >= u'1' && c <= u'9');
    const bool negative = value < 0 && nonZero;
    return negative ? u'-' + result : result;
}

QString numberFormat(double value, const QString &format)
{
    QString prefix;
    QString suffix;
    QString body;
    bool percent = false;
    qsizetype i = 0;
    // Literal text before and after the digit placeholders is kept as it stands.
    const auto literal = [&format](qsizetype &at, QString &into) {
        if (format.at(at) == u'"') {
            const qsizetype end = format.indexOf(u'"', at + 1);
            into += format.mid(at + 1, end < 0 ? -1 : end - at - 1);
            at = end < 0 ? format.size() : end + 1;
            return;
        }
        into += format.at(at) == u'\\' && at + 1 < format.size() ? format.at(++at) : format.at(at);
        ++at;
    };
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
    const bool grouped = wholePart.contains(u',');
    const int minimumWhole = int(wholePart.count(u'0'));
    const int decimals = int(fractionPart.count(u'0') + fractionPart.count(u'#'));
    if (percent)
        value *= 100;
    QString digits = fixedNumber(value, decimals, minimumWhole, grouped);
    // Optional decimals (#) drop their trailing zeros.
    const int optional = int(fractionPart.count(u'#'));
    for (int k = 0; k < optional && digits.endsWith(u'0'); ++k)
        digits.chop(1);
    if (digits.endsWith(u','))
        digits.chop(1);
    return prefix + digits + suffix;
}

const QStringList &monthNames()
{
    static const QStringList names
        = {u"января"_s, u"февраля"_s, u"марта"_s,    u"апреля"_s,  u"мая"_s,    u"июня"_s,
           u"июля"_s,   u"августа"_s, u"сентября"_s, u"октября"_s, u"ноября"_s, u"декабря"_s};
    return names;
}
} // namespace

const QStringList &monthNominatives()
{
    static const QStringList names
        = {u"Январь"_s, u"Февраль"_s, u"Март"_s,     u"Апрель"_s,  u"Май"_s,    u"Июнь"_s,
           u"Июль"_s,   u"Август"_s,  u"Сентябрь"_s, u"Октябрь"_s, u"Ноябрь"_s, u"Декабрь"_s};
    return names;
}

const QStringList &dayNames()
{
    static const QStringList names = {u"понедельник"_s, u"вторник"_s, u"среда"_s,      u"четверг"_s,
                                      u"пятница"_s,     u"суббота"_s, u"воскресенье"_s};
    return names;
}
namespace {

QString dateFormat(const Moment &moment, const QString &format)
{
    QString result;
    const int hours = moment.seconds / 3600;
    const int minutes = moment.seconds / 60 % 60;
    const int seconds = moment.seconds % 60;
    const auto two = [](int value) { return u"%1"_s.arg(value, 2, 10, QLatin1Char('0')); };
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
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
            if (run <= 2)
                result += two(moment.date.year() % 100);
            else
                result += QString::number(moment.date.year());
        } else if (c == u'h') {
            result += run == 1 ? QString::number(hours) : two(hours);
        } else if (c == u'n') {
            result += run == 1 ? QString::number(minutes) : two(minutes);
        } else if (c == u's') {
            result += run == 1 ? QString::number(seconds) : two(seconds);
        } else if (c == u'/') {
            result += QString(run, u'.');
        } else if (c == u'\\' && i + 1 < format.size()) {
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
        afterHour = c == u'h' || (afterHour && (c == u':' || c == u' '));
        i += run;
    }
    return result;
}

// The sections of a format (positive;negative;zero), split outside quotes and escapes.
QStringList formatSections(const QString &format)
{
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
// the date parts d m y h n s, or none at all for a number. Anything else (E+, w, q, a/p, …)
// would come out as garbage, so it is refused.
bool knownFormatLetters(const QString &format, bool date)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"') {
            const qsizetype end = format.indexOf(u'"', i + 1);
            i = end < 0 ? format.size() : end;
        } else if (c == u'\\') {
            ++i;
        } else if (c.unicode() < 128 && c.isLetter()) {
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
    int exponent = value == 0 ? 0 : int(std::floor(std::log10(std::fabs(value))));
    double mantissa = value == 0 ? 0 : value / std::pow(10.0, exponent);
    if (std::fabs(std::round(mantissa * 100) / 100) >= 10) {
        ++exponent;
        mantissa /= 10;
    }
    QString text = QString::number(mantissa, 'f', 2).replace(u'.', u',');
    return text + (exponent < 0 ? u"E-"_s : u"E+"_s)
        + u"%1"_s.arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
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

void formatFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const QString format = argc >= 2 && !isNull(argv[1]) ? valueText(argv[1]) : QString();
    const QString named = format.toLower();
    if (format.isEmpty())
        return resultText(context, valueText(argv[0]));

    const std::optional<double> number = valueNumber(argv[0]);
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
    const bool custom = !numberFormats.contains(named) && !dateFormats.contains(named);
    const bool textFormat = format.contains(u'@') || format == u">"_s || format == u"<"_s;
    if (custom && !textFormat && !knownFormatLetters(format, isDateFormat(format))) {
        return fail(context, u"Формат «%1» функции Format не поддерживается"_s.arg(format));
    }
    if (dateFormats.contains(named) || (!numberFormats.contains(named) && isDateFormat(format))) {
        const std::optional<Moment> moment = valueMoment(argv[0]);
        if (!moment)
            return resultText(context, valueText(argv[0]));
        QString pattern = dateFormats.value(named, format);
        if (named == u"long date"_s) {
            return resultText(context,
                              u"%1 %2 %3 г."_s.arg(moment->date.day())
                                  .arg(monthNames().at(moment->date.month() - 1))
                                  .arg(moment->date.year()));
        }
        return resultText(context, dateFormat(*moment, pattern));
    }
    if (format.contains(u'@') || format == u">"_s || format == u"<"_s) {
        QString text = valueText(argv[0]);
        if (format.contains(u'>'))
            text = text.toUpper();
        else if (format.contains(u'<'))
            text = text.toLower();
        return resultText(context, text);
    }
    if (!number)
        return resultText(context, valueText(argv[0]));
    Q_UNUSED(isNumber)
    if (named == u"general number"_s)
        return resultText(context, numberText(*number));
    QString pattern = numberFormats.value(named, format);
    if (named == u"currency"_s)
        return resultText(context, numberFormat(*number, u"#,##0.00"_s) + u" р."_s);
    // Sections: positive;negative;zero. The negative section shows the number without its sign.
    const QStringList sections = formatSections(pattern);
    if (*number < 0 && sections.size() > 1 && !sections.at(1).isEmpty())
        return resultText(context, numberFormat(-*number, sections.at(1)));
    if (*number == 0 && sections.size() > 2 && !sections.at(2).isEmpty())
        return resultText(context, numberFormat(0, sections.at(2)));
    resultText(context, numberFormat(*number, sections.first()));
}

} // namespace AccessDialect

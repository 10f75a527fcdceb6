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

// ---------------------------------------------------------------------------------------------
// Values as the functions see them.

bool isNull(sqlite3_value *value)
{
    return sqlite3_value_type(value) == SQLITE_NULL;
}

// A number as Access writes it under Russian regional settings: up to 15 significant digits,
// a decimal comma.
QString numberText(double value)
{
    // The bound keeps the cast within qint64, and the cast also drops the sign of a negative zero,
    // which prints as 0. From 1e15 on a number goes through the 'g' form below, so 1e15 reads
    // 1E+15.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15).toUpper();
    text.replace(u'.', u',');
    return text;
}

QString valueText(sqlite3_value *value)
{
    // Currency goes first because its storage class is a plain INTEGER or REAL, and numberText
    // would cut it to 15 digits. If no count can be had, the value is written by its storage class
    // like any other.
    if (isCurrency(value)) {
        if (const std::optional<qint64> count = tenThousandths(value))
            return currencyText(*count);
    }
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(value));
    case SQLITE_NULL:
        // A Null comes out like an empty text, so a caller that must tell the two apart asks
        // isNull first.
        return QString();
    default: {
        // The text must be fetched before its size: this call converts the value to UTF-16, and
        // bytes16 then measures that form. Half the byte count is the length in code units.
        const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(value));
        return QString::fromUtf16(text, sqlite3_value_bytes16(value) / 2);
    }
    }
}

void resultText(sqlite3_context *context, const QString &text)
{
    // SQLite turns a null data pointer into SQL NULL, so an empty text is sent as a pointer to a
    // terminator with length 0. SQLITE_TRANSIENT makes SQLite copy the characters, since the
    // buffer belongs to the caller's string.
    static const char16_t empty[1] = {0};
    const void *data = text.isEmpty() ? static_cast<const void *>(empty) : text.utf16();
    sqlite3_result_text16(context, data, int(text.size() * 2), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context *context, double value)
{
    // Whole results become INTEGER, so 2.0 is returned as 2. The limit lies just under 2^53, below
    // which a double holds each whole number exactly.
    if (value == std::trunc(value) && std::fabs(value) < 9e15)
        sqlite3_result_int64(context, qint64(value));
    else
        sqlite3_result_double(context, value);
}

// This only sets the error on the context; the SQL function that calls it must still return by
// itself. SQLite copies the message, so the local bytes may go.
void fail(sqlite3_context *context, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(context, utf8.constData(), int(utf8.size()));
}

void failNull(sqlite3_context *context, const char *function)
{
    fail(context,
         u"Недопустимое использование Null в функции %1"_s.arg(QLatin1StringView(function)));
}

void failType(sqlite3_context *context, const char *function)
{
    fail(context, u"Несоответствие типов в функции %1"_s.arg(QLatin1StringView(function)));
}

// A number from a value: numbers as they are, texts when the whole text (blanks aside) is a
// number, with a decimal point or comma.
std::optional<double> valueNumber(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT: {
        QString text = valueText(value).trimmed();
        // The replacement leaves one decimal sign for the C-locale parser: "1,5" gives 1.5, while
        // "1,234.5" becomes "1.234.5" and is no number.
        text.replace(u',', u'.');
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok && std::isfinite(number))
            return number;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool isCurrency(sqlite3_value *value)
{
    const unsigned subtype = sqlite3_value_subtype(value);
    // The subtype carries the currency mark plus a correction, so a whole range of values means
    // currency, not one.
    return subtype >= lowestCurrencySubtype && subtype <= highestCurrencySubtype && !isNull(value);
}

std::optional<qint64> nearestCount(double amount)
{
    // Written as a negated "less than" so that NaN is refused too. Below 9.2e14 the count stays
    // under 9.2e18, which fits qint64, so the digit loop cannot overflow.
    if (!(std::fabs(amount) < 9.2e14))
        return std::nullopt;
    // The double's exact value rounded to four places: amount * 10000 would be rounded once more
    // past 2^53 and could land on the neighbouring count.
    char buffer[40];
    const auto written
        = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed, 4);
    if (written.ec != std::errc())
        return std::nullopt;
    qint64 count = 0;
    bool negative = false;
    // The decimal point is skipped and the digits run together: 12.5 is written "12.5000" and
    // gives 125000.
    for (const char *c = buffer; c != written.ptr; ++c) {
        if (*c == '-')
            negative = true;
        else if (*c >= '0' && *c <= '9')
            count = count * 10 + (*c - '0');
    }
    return negative ? -count : count;
}

std::optional<qint64> tenThousandths(sqlite3_value *value)
{
    // An INTEGER needs no mark, as 3 is exactly 30000 ten-thousandths. An unmarked REAL gives no
    // count further down.
    if (sqlite3_value_type(value) == SQLITE_INTEGER) {
        qint64 count = 0;
        if (__builtin_mul_overflow(sqlite3_value_int64(value), qint64(10000), &count))
            return std::nullopt;
        return count;
    }
    if (!isCurrency(value) || sqlite3_value_type(value) != SQLITE_FLOAT)
        return std::nullopt;
    // The count the double stands for, corrected by its mark.
    const std::optional<qint64> rounded = nearestCount(sqlite3_value_double(value));
    if (!rounded)
        return std::nullopt;
    // The distance of the subtype from currencySubtype is what resultCurrency found missing: a
    // mark two above it adds 2 to the rounded count.
    const qint64 correction = qint64(sqlite3_value_subtype(value)) - qint64(currencySubtype);
    qint64 count = 0;
    if (__builtin_add_overflow(*rounded, correction, &count))
        return std::nullopt;
    return count;
}

void resultCurrency(sqlite3_context *context, qint64 count)
{
    if (count % 10000 == 0) {
        // The mark follows the value because setting a result clears its subtype. A whole amount
        // needs no correction: 50000 goes out as 5 with the neutral mark.
        sqlite3_result_int64(context, count / 10000);
        sqlite3_result_subtype(context, currencySubtype);
        return;
    }
    // Below 2^53 the count is an exact double, and one division rounds it correctly.
    constexpr qint64 exactInDouble = qint64(1) << 53;
    const double amount = count > -exactInDouble && count < exactInDouble
        ? double(count) / 10000.0
        : ExactCurrency::nearestDouble(count);
    // This repeats what tenThousandths will do on reading, so the difference restores the count.
    // For 10995116277760001 the nearest double is 1099511627776, which rounds back to
    // 10995116277760000, and the correction is 1.
    const std::optional<qint64> rounded = nearestCount(amount);
    const qint64 correction = rounded ? count - *rounded : highestCurrencySubtype;
    if (correction < qint64(lowestCurrencySubtype) - qint64(currencySubtype)
        || correction > qint64(highestCurrencySubtype) - qint64(currencySubtype)) {
        // A correction that no mark can carry ends in an error, because the amount would otherwise
        // be read back as a different count.
        return fail(
            context,
            u"Денежная сумма %1 слишком велика для точного счёта"_s.arg(currencyText(count)));
    }
    sqlite3_result_double(context, amount);
    sqlite3_result_subtype(context, unsigned(qint64(currencySubtype) + correction));
}

QString currencyText(qint64 count)
{
    QString text = QString::fromLatin1(ExactCurrency::digits(count));
    text.replace(u'.', u',');
    return text;
}

// Access rounds half to even (Round(2.5) = 2, CInt(3.5) = 4).
double roundHalfEven(double value)
{
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one call
    // and then put back for other code.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return rounded;
}

// ---------------------------------------------------------------------------------------------
// Moments: the file keeps them as ISO texts ("1994-01-01", "1994-01-01 10:30:00"); Access date
// serials (days from 1899-12-30) are understood too.

QString momentText(const Moment &moment)
{
    QString text = u"%1-%2-%3"_s.arg(moment.date.year(), 4, 10, QLatin1Char('0'))
                       .arg(moment.date.month(), 2, 10, QLatin1Char('0'))
                       .arg(moment.date.day(), 2, 10, QLatin1Char('0'));
    // Midnight is left out, so a moment at 00:00:00 reads as a bare date; 37800 seconds add "
    // 10:30:00".
    if (moment.seconds != 0) {
        text += u" %1:%2:%3"_s.arg(moment.seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(moment.seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(moment.seconds % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

std::optional<Moment> serialMoment(double serial)
{
    if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0)
        return std::nullopt;
    // The day is cut toward zero and the fraction counts forward even before 1899-12-30: -1.25 is
    // 1899-12-29 at 06:00.
    const double days = std::trunc(serial);
    // The cap keeps a fraction such as 0.999999, which rounds to 86400 seconds, within its own
    // day.
    const qint64 seconds
        = std::min<qint64>(std::llround(std::fabs(serial - days) * 86400.0), 86399);
    return Moment{QDate(1899, 12, 30).addDays(qint64(days)), int(seconds)};
}

// The Access serial of a moment: days from 1899-12-30, the time of day as the fraction.
double serialOf(const Moment &moment)
{
    const double days = double(QDate(1899, 12, 30).daysTo(moment.date));
    const double fraction = moment.seconds / 86400.0;
    // Mirrors serialMoment: on days before the base date the time moves the serial away from zero,
    // so 1899-12-29 06:00 gives -1.25.
    return days < 0 ? days - fraction : days + fraction;
}

// Takes hours and minutes with optional seconds: "10:30" gives 37800. An empty or negative part,
// or one out of range, gives none.
std::optional<int> timeOfDay(const QString &text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        values[i] = parts.at(i).toInt(&ok);
        if (!ok || values[i] < 0)
            return std::nullopt;
    }
    if (values[0] > 23 || values[1] > 59 || values[2] > 59)
        return std::nullopt;
    return values[0] * 3600 + values[1] * 60 + values[2];
}

std::optional<Moment> textMoment(QString text)
{
    text = text.trimmed();
    text.replace(u'T', u' ');
    const qsizetype space = text.indexOf(u' ');
    const QString datePart = space < 0 ? text : text.left(space);
    const QString timePart = space < 0 ? QString() : text.mid(space + 1).trimmed();
    Moment moment;
    // A time alone belongs to day zero of the serials, 1899-12-30.
    if (datePart.contains(u':') && timePart.isEmpty()) {
        const std::optional<int> seconds = timeOfDay(datePart);
        if (!seconds)
            return std::nullopt;
        return Moment{QDate(1899, 12, 30), *seconds};
    }
    if (datePart.contains(u'-'))
        moment.date = QDate::fromString(datePart, u"yyyy-MM-dd"_s);
    else if (datePart.contains(u'.'))
        moment.date = QDate::fromString(datePart, u"d.M.yyyy"_s);
    // Stops impossible dates, and also texts with neither a dash nor a dot, whose date was never
    // set. A text such as "34335" is therefore not read as a serial.
    if (!moment.date.isValid())
        return std::nullopt;
    if (!timePart.isEmpty()) {
        const std::optional<int> seconds = timeOfDay(timePart);
        if (!seconds)
            return std::nullopt;
        moment.seconds = *seconds;
    }
    return moment;
}

std::optional<Moment> valueMoment(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return serialMoment(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return textMoment(valueText(value));
    default:
        return std::nullopt;
    }
}

Moment now()
{
    const QDateTime local = QDateTime::currentDateTime();
    // Date and time come from one clock reading, so midnight cannot fall between them.
    // Milliseconds are cut off.
    return Moment{local.date(), local.time().msecsSinceStartOfDay() / 1000};
}

qint64 absoluteSeconds(const Moment &moment)
{
    return moment.date.toJulianDay() * 86400 + moment.seconds;
}

Moment fromAbsoluteSeconds(qint64 seconds)
{
    // Division must round down here, as C++ rounds toward zero: -1 gives day -1 and second 86399,
    // where plain division would give day 0 and second -1.
    const qint64 day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    return Moment{QDate::fromJulianDay(day), int(seconds - day * 86400)};
}

// A moment moved by seconds, if it stays within Access's years 100 to 9999.
std::optional<Moment> fromSerialSeconds(qint64 seconds)
{
    const Moment moment = fromAbsoluteSeconds(seconds);
    if (!moment.date.isValid() || moment.date.year() < 100 || moment.date.year() > 9999)
        return std::nullopt;
    return moment;
}

} // namespace AccessDialect

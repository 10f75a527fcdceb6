// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/pgvalues.h"

#include <QLocale>
#include <bit>
#include <charconv>
#include <cmath>
#include <libpq-fe.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The server's type OIDs (pg_type.h), fixed for every server.
enum : unsigned {
    boolOid = 16,
    byteaOid = 17,
    int8Oid = 20,
    int2Oid = 21,
    int4Oid = 23,
    textOid = 25,
    oidOid = 26,
    float4Oid = 700,
    float8Oid = 701,
    bpcharOid = 1042,
    varcharOid = 1043,
    dateOid = 1082,
    timestampOid = 1114,
    timestamptzOid = 1184,
    numericOid = 1700,
};

// Gives -1 for a character that is no hex digit, which pgCell uses to reject the hex reading.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

PgKind pgKind(unsigned typeOid)
{
    switch (typeOid) {
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case oidOid:
        return PgKind::Integer;
    case float4Oid:
    case float8Oid:
        return PgKind::Real;
    case numericOid:
        return PgKind::Numeric;
    case boolOid:
        return PgKind::Boolean;
    case dateOid:
    case timestampOid:
    case timestamptzOid:
        return PgKind::Timestamp;
    case byteaOid:
        return PgKind::Blob;
    // Types not listed, such as uuid or json, keep the text the server sends.
    default:
        return PgKind::Text;
    }
}

bool isPgTextType(unsigned typeOid)
{
    return typeOid == textOid || typeOid == varcharOid || typeOid == bpcharOid;
}

// Compares with the full names format_type gives. Only numeric is matched by its beginning,
// because its precision follows it, as in numeric(10,2). Dates and times end up as Text.
Affinity pgAffinity(const QString &declaredType)
{
    const QString type = declaredType.toLower();
    if (type == u"smallint"_s || type == u"integer"_s || type == u"bigint"_s || type == u"oid"_s)
        return Affinity::Integer;
    if (type == u"real"_s || type == u"double precision"_s)
        return Affinity::Real;
    if (type.startsWith(u"numeric"_s) || type == u"boolean"_s)
        return Affinity::Numeric;
    if (type == u"bytea"_s)
        return Affinity::Blob;
    return Affinity::Text;
}

// The view returned may point into text or into scratch, so both must outlive its use. A number
// that cannot be read whole is not lost: it leaves the switch and is returned as text.
RecordStore::CellView pgCell(PgKind kind, const char *text, int length, QByteArray &scratch)
{
    using Cell = RecordStore::CellView;
    const char *end = text + length;
    switch (kind) {
    case PgKind::Integer: {
        qint64 value = 0;
        // from_chars ignores the locale and stops at the first foreign character, so at == end is
        // what rejects "12abc". A value beyond 64 bits sets error.
        const auto [at, error] = std::from_chars(text, end, value);
        if (error == std::errc() && at == end)
            return Cell::integer(value);
        break;
    }
    case PgKind::Real: {
        const QByteArrayView view(text, length);
        if (view == "NaN")
            return Cell::real(std::numeric_limits<double>::quiet_NaN());
        if (view == "Infinity")
            return Cell::real(std::numeric_limits<double>::infinity());
        if (view == "-Infinity")
            return Cell::real(-std::numeric_limits<double>::infinity());
        double value = 0;
        const auto [at, error] = std::from_chars(text, end, value);
        if (error == std::errc() && at == end)
            return Cell::real(value);
        break;
    }
    case PgKind::Numeric: {
        // Exact as the server holds it, shown as the grid shows numbers: the decimal comma,
        // trailing zeros of the fraction dropped (12.3400 is «12,34», 5.0000 is «5»).
        const QByteArrayView view(text, length);
        const qsizetype point = view.indexOf('.');
        // Without a point there is no fraction to trim; going on would cut 1200 down.
        if (point < 0)
            return Cell::text(view);
        // For "100.00" point is 3 and last falls from 6 to 4, just behind the point, then to 3,
        // giving "100". For "0.50" last stops at 3, giving "0,5".
        qsizetype last = view.size();
        while (last > point + 1 && view[last - 1] == '0')
            --last;
        if (last == point + 1)
            last = point;
        scratch = view.first(last).toByteArray();
        // When the fraction is gone, scratch ends before the point and has no such index.
        if (last > point)
            scratch[point] = ',';
        return Cell::text(scratch);
    }
    case PgKind::Boolean:
        // As Access gives Yes/No to SQL: -1 and 0.
        return Cell::integer(length > 0 && text[0] == 't' ? -1 : 0);
    case PgKind::Timestamp:
        // A date without a time of day is shown as the date alone, as in the file.
        if (length == 19 && QByteArrayView(text + 10, 9) == " 00:00:00")
            return Cell::text(QByteArrayView(text, 10));
        // Midnight with an offset or a fraction, such as "2024-05-01 00:00:00+03", is longer than
        // 19 characters and stays whole.
        return Cell::text(QByteArrayView(text, length));
    case PgKind::Blob: {
        // The server's hex form: "\x4142" has length 6 and gives the two bytes "AB"; a bare "\x"
        // gives an empty value.
        if (length >= 2 && text[0] == '\\' && text[1] == 'x' && length % 2 == 0) {
            scratch.resize((length - 2) / 2);
            bool good = true;
            for (int i = 2, o = 0; i < length; i += 2, ++o) {
                const int high = hexDigit(text[i]);
                const int low = hexDigit(text[i + 1]);
                good = good && high >= 0 && low >= 0;
                scratch[o] = char(high * 16 + low);
            }
            if (good)
                return Cell::blob(scratch);
        }
        std::size_t size = 0;
        // Reads the older escape form. PQunescapeBytea takes no length, so text must end in a zero
        // byte, as PQgetvalue's does. Its buffer is copied into scratch before being freed.
        unsigned char *bytes
            = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        scratch = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return Cell::blob(scratch);
    }
    case PgKind::Text:
        break;
    }
    return Cell::text(QByteArrayView(text, length));
}

// scratch ends with this call, so text and bytes are copied out of the cell here. A real travels
// in cell.bits as its bit pattern and is cast back, not converted.
QVariant pgValue(PgKind kind, const char *text, int length)
{
    QByteArray scratch;
    const RecordStore::CellView cell = pgCell(kind, text, length, scratch);
    switch (cell.type) {
    case RecordStore::Type::Null:
        return {};
    case RecordStore::Type::Integer:
        return qlonglong(cell.bits);
    case RecordStore::Type::Real:
        return std::bit_cast<double>(cell.bits);
    case RecordStore::Type::Text:
        return QString::fromUtf8(cell.bytes);
    case RecordStore::Type::Blob:
        return cell.bytes.toByteArray();
    }
    return {};
}

QVariant pgValue(const pg_result *result, int row, int column, PgKind kind)
{
    // Asked first because PQgetvalue returns an empty string for NULL, which would pass for an
    // empty text.
    if (PQgetisnull(result, row, column))
        return {};
    return pgValue(kind, PQgetvalue(result, row, column), PQgetlength(result, row, column));
}

PgParameter pgParameter(const QVariant &value, PgKind kind)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const int type = value.typeId();
    const bool isNumber = type == QMetaType::LongLong || type == QMetaType::Int
        || type == QMetaType::UInt || type == QMetaType::Bool || type == QMetaType::Double;
    // Any number but zero is true, so -1 and 1 both are, and a typed "0" is false. Text that is no
    // number falls through for the server to judge.
    if (kind == PgKind::Boolean) {
        bool whole = isNumber;
        const double number
            = isNumber ? value.toDouble() : value.toString().trimmed().toDouble(&whole);
        if (whole)
            return QByteArray(number != 0 ? "true" : "false");
    }
    if (type == QMetaType::Double) {
        const double number = value.toDouble();
        if (std::isnan(number))
            return QByteArray("NaN");
        if (std::isinf(number))
            return QByteArray(number > 0 ? "Infinity" : "-Infinity");
        // The shortest digits that read back as the same double: 0.1 goes out as "0.1".
        // QString::number writes a point in any locale.
        return QString::number(number, 'g', QLocale::FloatingPointShortest).toUtf8();
    }
    if (type == QMetaType::QByteArray) {
        if (kind == PgKind::Blob)
            return QByteArray("\\x") + value.toByteArray().toHex();
        return value.toByteArray();
    }
    // Only whole numbers and bools get here, as doubles have returned above.
    if (isNumber)
        return QByteArray::number(value.toLongLong());
    QString text = value.toString();
    // Undoes the comma pgCell puts into decimals, so a value read as "12,34" goes back as "12.34".
    // Other kinds keep their commas and blanks.
    if (kind == PgKind::Numeric || kind == PgKind::Real)
        text = text.trimmed().replace(u',', u'.');
    return text.toUtf8();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessreader.h"

#include "data/access/exactcurrency.h"

// glib's header first: mdbtools.h uses its types but leaves the C++ linkage to us.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QMap>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glib.h>
#include <mdbtools.h>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Row offsets on a data page carry two flag bits above the offset itself.
constexpr int rowOffsetMask = 0x1fff;
constexpr int memoHeaderSize = 12;
// Access keeps dates from 100-01-01 to 9999-12-31 as days from 1899-12-30.
constexpr double firstAccessDay = -657434.0;
constexpr double lastAccessDay = 2958466.0;

struct MdbCloser
{
    void operator()(MdbHandle *handle) const { mdb_close(handle); }
};
struct TableDefFreer
{
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};
using MdbHandlePtr = std::unique_ptr<MdbHandle, MdbCloser>;
using TableDefPtr = std::unique_ptr<MdbTableDef, TableDefFreer>;

// The library writes its notes and complaints (in English) straight to the C error stream, and
// glib's own checks log through glib. While a file is read both go to the receiver given, one line
// at a time, so the command's error output carries only its own messages. The C library lets the
// stream variable be set like any other.
class LibraryMessages final
{
    Q_DISABLE_COPY_MOVE(LibraryMessages)

public:
    explicit LibraryMessages(std::function<void(const QString &)> receiver)
        : m_receiver(std::move(receiver))
    {
        const cookie_io_functions_t functions{nullptr, &LibraryMessages::write, nullptr, nullptr};
        m_stream = ::fopencookie(this, "w", functions);
        if (m_stream) {
            std::setvbuf(m_stream, nullptr, _IONBF, 0);
            m_saved = stderr;
            stderr = m_stream;
        }
        m_savedLog = g_log_set_default_handler(&LibraryMessages::logged, this);
    }
    ~LibraryMessages()
    {
        g_log_set_default_handler(m_savedLog, nullptr);
        if (m_stream) {
            stderr = m_saved;
            std::fclose(m_stream);
        }
        if (!m_pending.isEmpty())
            deliver(m_pending);
    }

    // Lines received so far.
    qsizetype count() const { return m_count; }

private:
    static ssize_t write(void *cookie, const char *data, size_t size)
    {
        auto *self = static_cast<LibraryMessages *>(cookie);
        self->m_pending.append(data, qsizetype(size));
        qsizetype end;
        while ((end = self->m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = self->m_pending.left(end);
            self->m_pending.remove(0, end + 1);
            self->deliver(line);
        }
        return ssize_t(size);
    }
    static void logged(const gchar *domain, GLogLevelFlags, const gchar *message, gpointer data)
    {
        static_cast<LibraryMessages *>(data)->deliver(QByteArray(domain ? domain : "")
                                                      + (domain ? ": " : "") + message);
    }
    void deliver(const QByteArray &line)
    {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.isEmpty())
            return;
        ++m_count;
        if (m_receiver)
            m_receiver(text);
    }

    std::function<void(const QString &)> m_receiver;
    FILE *m_stream = nullptr;
    FILE *m_saved = nullptr;
    GLogFunc m_savedLog = nullptr;
    QByteArray m_pending;
    qsizetype m_count = 0;
};

quint32 le32(const unsigned char *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

qint64 le64(const unsigned char *p)
{
    quint64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | p[i];
    return qint64(value);
}

double leDouble(const unsigned char *p)
{
    const quint64 bits = quint64(le64(p));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float leFloat(const unsigned char *p)
{
    const quint32 bits = le32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString quoted(const QString &name)
{
    return u"«"_s + name + u"»"_s;
}

// A number given as exact decimal digits becomes an INTEGER when it is whole, otherwise a REAL
// when its digits survive the round trip through a double (at most 15 significant digits, which
// covers every currency amount below 100 000 000 000). Anything longer would be rounded, so it
// is refused rather than changed; with tooLong given, it is marked there instead (and the value
// left NULL) for the caller to leave the whole column out.
Result<QVariant> exactDecimal(QByteArray digits, const QString &where, bool *tooLong = nullptr)
{
    digits = digits.trimmed();
    bool negative = digits.startsWith('-');
    if (negative || digits.startsWith('+'))
        digits.remove(0, 1);
    QByteArray whole = digits;
    QByteArray fraction;
    if (const qsizetype dot = digits.indexOf('.'); dot >= 0) {
        whole = digits.left(dot);
        fraction = digits.mid(dot + 1);
    }
    while (fraction.endsWith('0'))
        fraction.chop(1);
    while (whole.size() > 1 && whole.startsWith('0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = "0";
    const auto isDigits = [](const QByteArray &text) {
        for (char c : text) {
            if (c < '0' || c > '9')
                return false;
        }
        return true;
    };
    if (!isDigits(whole) || !isDigits(fraction))
        return makeError(u"%1: неверное число «%2»"_s.arg(where, QString::fromLatin1(digits)));
    if (fraction.isEmpty()) {
        bool ok = false;
        const qlonglong value = (negative ? "-" + whole : whole).toLongLong(&ok);
        if (ok)
            return QVariant(value);
    }
    const qsizetype significant = (whole == "0" ? 0 : whole.size()) + fraction.size();
    if (significant > 15 && tooLong) {
        *tooLong = true;
        return QVariant();
    }
    if (significant > 15) {
        return makeError(u"%1: число %2%3.%4 нельзя сохранить без округления"_s.arg(
            where, negative ? u"-"_s : QString(), QString::fromLatin1(whole),
            QString::fromLatin1(fraction)));
    }
    QByteArray text = (negative ? "-" : "") + whole;
    if (!fraction.isEmpty())
        text += "." + fraction;
    return QVariant(text.toDouble());
}

QString twoDigits(int value)
{
    return u"%1"_s.arg(value, 2, 10, QLatin1Char('0'));
}

// Access stores a moment as days from 1899-12-30: the whole part counts days (negative before
// that day) and the fraction, taken without its sign, is the time of day. Reading this raw value
// keeps dates before 1900, which the library's own conversion gets wrong.
Result<QString> accessDateText(double value, const QString &where)
{
    if (!std::isfinite(value) || value <= firstAccessDay - 1.0 || value >= lastAccessDay)
        return makeError(u"%1: дата вне допустимого диапазона (%2)"_s.arg(where).arg(value));
    const double days = std::trunc(value);
    qint64 seconds = std::llround(std::fabs(value - days) * 86400.0);
    if (seconds >= 86400)
        seconds = 86399;
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    QString text = u"%1-%2-%3"_s.arg(date.year(), 4, 10, QLatin1Char('0'))
                       .arg(twoDigits(date.month()), twoDigits(date.day()));
    if (seconds != 0) {
        text += u" %1:%2:%3"_s.arg(twoDigits(int(seconds / 3600)),
                                   twoDigits(int(seconds / 60 % 60)), twoDigits(int(seconds % 60)));
    }
    return text;
}

QString guidText(const unsigned char *p)
{
    QString text = u"{"_s;
    const auto hex = [&text](unsigned value) {
        text += u"%1"_s.arg(value, 2, 16, QLatin1Char('0')).toUpper();
    };
    for (int i : {3, 2, 1, 0})
        hex(p[i]);
    text += u'-';
    hex(p[5]);
    hex(p[4]);
    text += u'-';
    hex(p[7]);
    hex(p[6]);
    text += u'-';
    hex(p[8]);
    hex(p[9]);
    text += u'-';
    for (int i = 10; i < 16; ++i)
        hex(p[i]);
    return text + u'}';
}

// A row keeps the layout of the table as it was when the row was written: it stores the number
// of columns it has, counted with the ones dropped since, and a column added later is simply not
// there (NULL, or No for a Yes/No column, as Access shows it). The library places a fixed-size
// column by counting the fixed columns the row holds, which goes wrong once a column has been
// added or dropped; the column's own number in the row's layout decides instead.
Status layOutAsWritten(const std::vector<const MdbColumn *> &columns, bool jet4,
                       const unsigned char *page, int storedColumns, int rowStart, int rowSize,
                       std::vector<MdbField> &fields)
{
    const int countSize = jet4 ? 2 : 1;
    const int maskSize = (storedColumns + 7) / 8;
    if (maskSize + countSize > rowSize)
        return makeError(u"строка повреждена"_s);
    const int rowEnd = rowStart + rowSize;
    const unsigned char *nullMask = page + rowEnd - maskSize;
    for (size_t i = 0; i < columns.size(); ++i) {
        const MdbColumn *column = columns[i];
        MdbField &field = fields[i];
        field.colnum = int(i);
        if (column->row_col_num < 0 || column->row_col_num >= storedColumns) {
            field.is_null = 1;
            field.start = 0;
            field.siz = 0;
            field.value = nullptr;
            continue;
        }
        // A set bit means a value (for a Yes/No column: Yes).
        field.is_null = (nullMask[column->row_col_num / 8] >> (column->row_col_num % 8) & 1) == 0;
        if (column->is_fixed) {
            field.start = rowStart + countSize + column->fixed_offset;
            field.siz = column->col_size;
            field.value = const_cast<unsigned char *>(page) + field.start;
        } else if (!field.value) {
            // The row's table of variable-length values ends before this column.
            field.is_null = 1;
            continue;
        }
        if (!field.is_null && column->col_type != MDB_BOOL
            && (field.start < rowStart + countSize || field.siz < 0
                || field.start + field.siz > rowEnd - maskSize)) {
            return makeError(u"значение поля %1 выходит за пределы строки"_s.arg(
                quoted(QString::fromUtf8(column->name))));
        }
    }
    return Status::success();
}

// Reads one user table at a time: its columns, its key and its rows with their raw values.
class TableReader final
{
    Q_DISABLE_COPY_MOVE(TableReader)

public:
    TableReader(MdbHandle *mdb, QStringDecoder *jet3Decoder, const LibraryMessages &messages)
        : m_mdb(mdb), m_jet4(mdb->f->jet_version != MDB_VER_JET3), m_jet3Decoder(jet3Decoder),
          m_messages(messages)
    { }

    Result<AccessTable> read(MdbCatalogEntry *entry);

private:
    Result<AccessColumn> describe(const MdbColumn *column, const QString &tableName) const;
    Result<QVariant> value(const MdbColumn *column, const AccessColumn &described,
                           const MdbField &field, const QString &where);
    Result<QByteArray> longValue(const unsigned char *header, int size, const QString &where);
    QString decodeText(const unsigned char *bytes, qsizetype size) const;

    MdbHandle *m_mdb;
    bool m_jet4;
    QStringDecoder *m_jet3Decoder;
    const LibraryMessages &m_messages;
    QString m_tooLong; // a Decimal value just read that has more digits than can be kept exactly
    // the count of a Currency value just read whose double is not the amount itself
    std::optional<qint64> m_exactCount;
};

QString TableReader::decodeText(const unsigned char *bytes, qsizetype size) const
{
    if (!m_jet4)
        return m_jet3Decoder->decode(QByteArrayView(bytes, size));
    QString text;
    // Jet 4 may compress a text: after FF FE, single bytes stand for characters below U+0100 and
    // a zero byte switches between that and plain UTF-16LE.
    if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe) {
        bool compressed = true;
        text.reserve(size);
        for (qsizetype i = 2; i < size;) {
            if (bytes[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text += QChar(char16_t(bytes[i]));
                ++i;
            } else if (i + 1 < size) {
                text += QChar(char16_t(bytes[i] | bytes[i + 1] << 8));
                i += 2;
            } else {
                break;
            }
        }
        return text;
    }
    text.reserve(size / 2);
    for (qsizetype i = 0; i + 1 < size; i += 2)
        text += QChar(char16_t(bytes[i] | bytes[i + 1] << 8));
    return text;
}

Result<AccessColumn> TableReader::describe(const MdbColumn *column, const QString &tableName) const
{
    AccessColumn described;
    described.name = QString::fromUtf8(column->name);
    described.autoNumber = column->is_long_auto != 0;
    switch (column->col_type) {
    case MDB_BOOL:
        described.kind = ColumnKind::Boolean;
        described.accessType = u"Логический"_s;
        described.required = true;
        break;
    case MDB_BYTE:
        described.kind = ColumnKind::Integer;
        described.accessType = u"Байт"_s;
        break;
    case MDB_INT:
        described.kind = ColumnKind::Integer;
        described.accessType = u"Целое"_s;
        break;
    case MDB_LONGINT:
        described.kind = ColumnKind::Integer;
        described.accessType = described.autoNumber ? u"Счётчик"_s : u"Длинное целое"_s;
        break;
    case MDB_MONEY:
        described.kind = ColumnKind::Currency;
        described.accessType = u"Денежный"_s;
        break;
    case MDB_NUMERIC:
        described.kind = ColumnKind::Decimal;
        described.accessType = u"Действительное"_s;
        // The library reads byte 11 of a Jet 4 column as its "scale" and byte 12 as its
        // "precision"; the format keeps them the other way round (its own number conversion
        // takes the "precision" as the digits after the point, which is why values come out
        // right).
        described.precision = column->col_scale;
        described.scale = column->col_prec;
        break;
    case MDB_FLOAT:
        described.kind = ColumnKind::Single;
        described.accessType = u"Одинарное с плавающей точкой"_s;
        break;
    case MDB_DOUBLE:
        described.kind = ColumnKind::Double;
        described.accessType = u"Двойное с плавающей точкой"_s;
        break;
    case MDB_DATETIME:
        described.kind = ColumnKind::DateTime;
        described.accessType = u"Дата/время"_s;
        break;
    case MDB_TEXT:
        described.kind = ColumnKind::Text;
        described.accessType = u"Текстовый"_s;
        // Jet 4 counts the length in bytes of UTF-16 (always even), Jet 3 in characters. An odd
        // count comes from a writer that stored characters; the rows read decide in the end.
        described.length
            = m_jet4 && column->col_size % 2 == 0 ? column->col_size / 2 : column->col_size;
        break;
    case MDB_MEMO:
        described.kind = ColumnKind::Memo;
        described.accessType = u"Поле MEMO"_s;
        break;
    case MDB_BINARY:
        described.kind = ColumnKind::Binary;
        described.accessType = u"Двоичный"_s;
        described.length = column->col_size;
        break;
    case MDB_OLE:
        described.kind = ColumnKind::LongBinary;
        described.accessType = u"Поле объекта OLE"_s;
        break;
    case MDB_REPID:
        described.kind = ColumnKind::Guid;
        described.accessType = u"Код репликации"_s;
        break;
    default:
        return makeError(u"Таблица %1, столбец %2: тип столбца %3 не поддерживается"_s
                             .arg(quoted(tableName), quoted(described.name))
                             .arg(column->col_type));
    }
    return described;
}

Result<QByteArray> TableReader::longValue(const unsigned char *header, int size,
                                          const QString &where)
{
    // A memo or OLE value starts with its length and flags: inline after the 12-byte header, in
    // one row of a long-value page, or in a chain of such rows.
    const quint32 lengthAndFlags = le32(header);
    const quint32 length = lengthAndFlags & 0x3fffffff;
    const auto damaged
        = [&where] { return makeError(u"%1: длинное значение повреждено"_s.arg(where)); };
    if (lengthAndFlags & 0x80000000) {
        if (size < memoHeaderSize)
            return damaged();
        return QByteArray(reinterpret_cast<const char *>(header + memoHeaderSize),
                          size - memoHeaderSize);
    }
    qint32 pageRow = qint32(le32(header + 4));
    if (lengthAndFlags & 0x40000000) {
        void *buffer = nullptr;
        int offset = 0;
        size_t rowLength = 0;
        if (mdb_find_pg_row(m_mdb, pageRow, &buffer, &offset, &rowLength) != 0)
            return damaged();
        if (rowLength < length)
            return damaged();
        rowLength = length;
        return QByteArray(static_cast<const char *>(buffer) + offset, qsizetype(rowLength));
    }
    if ((lengthAndFlags & 0xc0000000) != 0)
        return damaged();
    QByteArray bytes;
    bytes.reserve(length);
    // Each row of the chain names the next one in its first four bytes; a damaged chain could
    // loop, so the walk stops once it holds more than the value's declared length.
    while (pageRow != 0) {
        void *buffer = nullptr;
        int offset = 0;
        size_t rowLength = 0;
        if (mdb_find_pg_row(m_mdb, pageRow, &buffer, &offset, &rowLength) != 0 || rowLength < 4)
            return damaged();
        const auto *row = static_cast<const unsigned char *>(buffer) + offset;
        bytes.append(reinterpret_cast<const char *>(row + 4), qsizetype(rowLength - 4));
        if (quint32(bytes.size()) > length)
            return damaged();
        pageRow = qint32(le32(row));
    }
    if (quint32(bytes.size()) != length)
        return damaged();
    return bytes;
}

Result<QVariant> TableReader::value(const MdbColumn *column, const AccessColumn &described,
                                    const MdbField &field, const QString &where)
{
    // A Yes/No value lives in the row's null mask: a set bit (not NULL) is Yes.
    if (described.kind == ColumnKind::Boolean)
        return QVariant(qlonglong(field.is_null ? 0 : -1));
    if (field.is_null)
        return QVariant();
    const int pageSize = int(m_mdb->fmt->pg_size);
    if (field.start < 0 || field.siz < 0 || field.start + field.siz > pageSize)
        return makeError(u"%1: значение выходит за пределы страницы"_s.arg(where));
    const unsigned char *bytes = m_mdb->pg_buf + field.start;
    const auto needs = [&](int size) -> Status {
        if (field.siz < size)
            return makeError(u"%1: значение короче своего типа"_s.arg(where));
        return Status::success();
    };
    switch (described.kind) {
    case ColumnKind::Integer:
        if (column->col_type == MDB_BYTE) {
            if (Status s = needs(1); !s)
                return s.error();
            return QVariant(qlonglong(bytes[0]));
        }
        if (column->col_type == MDB_INT) {
            if (Status s = needs(2); !s)
                return s.error();
            return QVariant(qlonglong(qint16(quint16(bytes[0] | bytes[1] << 8))));
        }
        if (Status s = needs(4); !s)
            return s.error();
        return QVariant(qlonglong(qint32(le32(bytes))));
    case ColumnKind::Currency: {
        if (Status s = needs(8); !s)
            return s.error();
        // Currency is a 64-bit count of ten-thousandths: its decimal digits are exact.
        const qint64 raw = le64(bytes);
        const bool negative = raw < 0;
        const quint64 magnitude = negative ? 0 - quint64(raw) : quint64(raw);
        const QByteArray digits = (negative ? "-" : "") + QByteArray::number(magnitude / 10000)
            + "." + QByteArray::number(magnitude % 10000).rightJustified(4, '0');
        bool tooLong = false;
        Result<QVariant> exact = exactDecimal(digits, where, &tooLong);
        if (!tooLong)
            return exact;
        // More digits than a REAL keeps: the column gets the nearest double, and the exact count
        // is kept beside it.
        m_exactCount = raw;
        return QVariant(ExactCurrency::nearestDouble(raw));
    }
    case ColumnKind::Decimal: {
        if (Status s = needs(17); !s)
            return s.error();
        char *text = mdb_numeric_to_string(m_mdb, field.start, column->col_scale, column->col_prec);
        const QByteArray digits(text);
        g_free(text);
        bool tooLong = false;
        Result<QVariant> exact = exactDecimal(digits, where, &tooLong);
        if (tooLong)
            m_tooLong = QString::fromLatin1(digits.trimmed());
        return exact;
    }
    case ColumnKind::Single: {
        if (Status s = needs(4); !s)
            return s.error();
        // The shortest text that reads back as the same float is what Access shows (1.1, not
        // 1.10000002384186).
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, leFloat(bytes)).ptr;
        return QVariant(QByteArray(buffer, end - buffer).toDouble());
    }
    case ColumnKind::Double:
        if (Status s = needs(8); !s)
            return s.error();
        return QVariant(leDouble(bytes));
    case ColumnKind::DateTime: {
        if (Status s = needs(8); !s)
            return s.error();
        Result<QString> text = accessDateText(leDouble(bytes), where);
        if (!text)
            return text.error();
        return QVariant(*text);
    }
    case ColumnKind::Text:
        return QVariant(decodeText(bytes, field.siz));
    case ColumnKind::Memo:
    case ColumnKind::LongBinary: {
        if (field.siz < memoHeaderSize)
            return makeError(u"%1: длинное значение повреждено"_s.arg(where));
        Result<QByteArray> raw = longValue(bytes, field.siz, where);
        if (!raw)
            return raw.error();
        if (described.kind == ColumnKind::LongBinary)
            return QVariant(*raw);
        return QVariant(
            decodeText(reinterpret_cast<const unsigned char *>(raw->constData()), raw->size()));
    }
    case ColumnKind::Binary:
        return QVariant(QByteArray(reinterpret_cast<const char *>(bytes), field.siz));
    case ColumnKind::Guid:
        if (Status s = needs(16); !s)
            return s.error();
        return QVariant(guidText(bytes));
    case ColumnKind::Boolean:
        break;
    }
    return QVariant();
}

Result<AccessTable> TableReader::read(MdbCatalogEntry *entry)
{
    AccessTable table;
    table.name = QString::fromUtf8(entry->object_name);
    TableDefPtr definition(mdb_read_table(entry));
    if (!definition)
        return makeError(u"Не удалось прочитать описание таблицы %1"_s.arg(quoted(table.name)));
    MdbTableDef *def = definition.get();
    if (!mdb_read_columns(def) || def->num_cols == 0 || !def->columns
        || def->columns->len != def->num_cols) {
        return makeError(u"Не удалось прочитать столбцы таблицы %1"_s.arg(quoted(table.name)));
    }
    std::vector<const MdbColumn *> columns;
    // Where each of the file's columns goes among the columns brought over; -1: left out.
    std::vector<int> place(def->num_cols, -1);
    for (unsigned i = 0; i < def->num_cols; ++i) {
        const auto *column = static_cast<const MdbColumn *>(g_ptr_array_index(def->columns, i));
        columns.push_back(column);
        if (column->col_type == MDB_COMPLEX) {
            // Attachments and multi-valued fields (Access 2007 and later) keep their values in
            // hidden tables of their own; the row holds only a number pointing there.
            table.leftOut.append(
                u"%1 — поле таблицы %2: вложения или несколько значений в одном поле; такие "
                u"поля не преобразуются"_s.arg(quoted(QString::fromUtf8(column->name)),
                                               quoted(table.name)));
            continue;
        }
        Result<AccessColumn> described = describe(column, table.name);
        if (!described)
            return described.error();
        place[i] = int(table.columns.size());
        table.columns.append(*described);
    }
    // The library's own return value says nothing; the list it fills does, and so does a
    // complaint: a key column it cannot find is left out of the index with only a message.
    const qsizetype complaints = m_messages.count();
    mdb_read_indices(def);
    table.keyUnread = (def->num_idxs > 0 && (!def->indices || def->indices->len < def->num_idxs))
        || m_messages.count() != complaints;
    if (def->indices) {
        for (unsigned i = 0; i < def->indices->len; ++i) {
            const auto *index = static_cast<const MdbIndex *>(g_ptr_array_index(def->indices, i));
            if (index->index_type != 1)
                continue;
            if (index->num_keys == 0) {
                table.keyUnread = true;
                continue;
            }
            for (unsigned k = 0; k < index->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
                const int column = index->key_col_num[k] - 1;
                if (column < 0 || column >= int(def->num_cols))
                    return makeError(u"Ключ таблицы %1 повреждён"_s.arg(quoted(table.name)));
                table.primaryKey.append(place[size_t(column)]);
            }
        }
    }
    // A key the library read only in part would be a different key: none is kept then, nor a key
    // over a column left out.
    if (table.primaryKey.contains(-1)) {
        table.leftOut.append(
            u"%1 — первичный ключ таблицы: в него входит поле, которое не "
            u"преобразуется; таблица преобразована без ключа"_s.arg(quoted(table.name)));
    }
    if (m_messages.count() != complaints || table.primaryKey.contains(-1))
        table.primaryKey.clear();

    mdb_rewind_table(def);
    std::vector<MdbField> fields(def->num_cols);
    QMap<int, QString> tooLong; // columns brought over with the first value too long to keep
    while (mdb_fetch_row(def)) {
        // The library hands values over as formatted text, which loses NULL against an empty
        // text and dates before 1900; the row is taken apart again here for the raw values.
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(m_mdb, int(def->cur_row) - 1, &start, &size) != 0)
            return makeError(u"Таблица %1: строка повреждена"_s.arg(quoted(table.name)));
        const int rowStart = start & rowOffsetMask;
        const int storedColumns = mdb_crack_row(def, rowStart, size, fields.data());
        if (storedColumns <= 0 || rowStart + int(size) > int(m_mdb->fmt->pg_size))
            return makeError(u"Таблица %1: строка повреждена"_s.arg(quoted(table.name)));
        if (Status laidOut = layOutAsWritten(columns, m_jet4, m_mdb->pg_buf, storedColumns,
                                             rowStart, int(size), fields);
            !laidOut) {
            return makeError(u"Таблица %1, строка %2: %3"_s.arg(
                quoted(table.name), QString::number(table.rows.size() + 1),
                laidOut.errorMessage()));
        }
        const int count = int(def->num_cols);
        QList<QVariant> row(table.columns.size());
        for (int i = 0; i < count; ++i) {
            const int index = fields[size_t(i)].colnum;
            if (index < 0 || index >= count)
                return makeError(u"Таблица %1: строка повреждена"_s.arg(quoted(table.name)));
            const int to = place[size_t(index)];
            if (to < 0)
                continue;
            const QString where = u"Таблица %1, строка %2, столбец %3"_s.arg(
                quoted(table.name), QString::number(table.rows.size() + 1),
                quoted(table.columns.at(to).name));
            Result<QVariant> value = this->value(columns[size_t(index)], table.columns.at(to),
                                                 fields[size_t(i)], where);
            if (!value)
                return value.error();
            if (!m_tooLong.isEmpty()) {
                if (!tooLong.contains(to))
                    tooLong.insert(to,
                                   u"строка %1: %2"_s.arg(table.rows.size() + 1).arg(m_tooLong));
                m_tooLong.clear();
            }
            if (m_exactCount) {
                table.exactAmounts.append({table.rows.size(), to, *m_exactCount});
                m_exactCount.reset();
            }
            row[to] = *value;
        }
        table.rows.append(row);
    }
    // A Decimal value longer than a REAL keeps exactly would be rounded: its whole column is left
    // out rather than some of its values changed.
    for (auto it = tooLong.constEnd(); it != tooLong.constBegin();) {
        --it;
        table.leftOut.prepend(
            u"%1 — поле таблицы %2: в нём есть число длиннее 15 значащих цифр (%3), его нельзя "
            u"сохранить без округления"_s.arg(quoted(table.columns.at(it.key()).name),
                                              quoted(table.name), it.value()));
        table.columns.removeAt(it.key());
        for (QList<QVariant> &row : table.rows)
            row.removeAt(it.key());
        if (table.primaryKey.contains(it.key())) {
            table.primaryKey.clear();
            table.leftOut.append(
                u"%1 — первичный ключ таблицы: в него входит поле, которое не "
                u"преобразуется; таблица преобразована без ключа"_s.arg(quoted(table.name)));
        }
        for (int &key : table.primaryKey) {
            if (key > it.key())
                --key;
        }
        for (AccessTable::ExactAmount &amount : table.exactAmounts) {
            if (amount.column > it.key())
                --amount.column;
        }
    }
    for (int c = 0; c < table.columns.size(); ++c) {
        AccessColumn &column = table.columns[c];
        if (column.kind != ColumnKind::Text)
            continue;
        for (const QList<QVariant> &row : std::as_const(table.rows))
            column.length = std::max(column.length, int(row.at(c).toString().size()));
    }
    // The definition counts the rows; fewer read means pages the library could not follow.
    if (quint64(table.rows.size()) != quint64(def->num_rows)) {
        return makeError(u"Таблица %1: прочитано строк %2 из %3 — файл повреждён"_s.arg(
            quoted(table.name), QString::number(table.rows.size()),
            QString::number(def->num_rows)));
    }
    return table;
}

} // namespace

bool looksLikeAccessFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(32);
    return head.size() == 32 && head.at(0) == 0
        && (head.mid(4, 16) == QByteArrayView("Standard Jet DB\0", 16)
            || head.mid(4, 16) == QByteArrayView("Standard ACE DB\0", 16));
}

Result<AccessDatabase> readAccessFile(const QString &path, const AccessReadOptions &options,
                                      const ReadProgress &progress)
{
    LibraryMessages messages(options.libraryMessage);
    if (!QFile::exists(path))
        return makeError(u"Файл %1 не найден"_s.arg(quoted(path)));
    if (!looksLikeAccessFile(path))
        return makeError(u"Файл %1 — не база данных Access (Jet 3 или Jet 4)"_s.arg(quoted(path)));
    MdbHandlePtr mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!mdb)
        return makeError(u"Не удалось открыть базу данных Access %1"_s.arg(quoted(path)));

    AccessDatabase database;
    switch (mdb->f->jet_version) {
    case MDB_VER_JET3:
        database.version = u"Jet 3"_s;
        break;
    case MDB_VER_JET4:
        database.version = u"Jet 4"_s;
        break;
    default:
        database.version = u"ACE"_s;
        break;
    }
    if (mdb->f->db_key != 0) {
        return makeError(
            u"База данных %1 зашифрована; снимите шифрование в Access"_s.arg(quoted(path)));
    }

    std::unique_ptr<QStringDecoder> jet3Decoder;
    if (mdb->f->jet_version == MDB_VER_JET3) {
        const int codePage = options.jet3CodePage ? options.jet3CodePage
            : mdb->f->code_page                   ? int(mdb->f->code_page)
                                                  : 1251;
        const QByteArray name = "windows-" + QByteArray::number(codePage);
        jet3Decoder = std::make_unique<QStringDecoder>(name.constData());
        if (!jet3Decoder->isValid())
            return makeError(u"Кодовая страница %1 не поддерживается"_s.arg(codePage));
        // The library decodes the names of tables and columns itself, as code page 1252 unless
        // told otherwise; they follow the same code page as the values.
        const QByteArray iconvName = "CP" + QByteArray::number(codePage);
        const iconv_t in = iconv_open("UTF-8", iconvName.constData());
        const iconv_t out = iconv_open(iconvName.constData(), "UTF-8");
        if (in == iconv_t(-1) || out == iconv_t(-1)) {
            if (in != iconv_t(-1))
                iconv_close(in);
            if (out != iconv_t(-1))
                iconv_close(out);
            return makeError(u"Кодовая страница %1 не поддерживается"_s.arg(codePage));
        }
        mdb_iconv_close(mdb.get());
        mdb->iconv_in = in;
        mdb->iconv_out = out;
    }

    if (!mdb_read_catalog(mdb.get(), MDB_ANY))
        return makeError(u"Не удалось прочитать список таблиц файла %1"_s.arg(quoted(path)));
    // The library stops quietly at a page it cannot read, which would drop tables from the list
    // unnoticed: every row of the catalog (always defined on page 2) must have been read.
    {
        MdbCatalogEntry catalog{};
        catalog.mdb = mdb.get();
        std::strcpy(catalog.object_name, "MSysObjects");
        catalog.object_type = MDB_TABLE;
        catalog.table_pg = 2;
        TableDefPtr objects(mdb_read_table(&catalog));
        if (!objects || !mdb_read_columns(objects.get()))
            return makeError(u"Не удалось прочитать список таблиц файла %1"_s.arg(quoted(path)));
        // A table linked over ODBC (type 4) has no rows here to bring over; the library files
        // it with the reports, so it is named from the catalog itself.
        std::vector<char> name(mdb->bind_size + 1, 0);
        std::vector<char> type(mdb->bind_size + 1, 0);
        const bool bound = mdb_bind_column_by_name(objects.get(), const_cast<gchar *>("Name"),
                                                   name.data(), nullptr)
                > 0
            && mdb_bind_column_by_name(objects.get(), const_cast<gchar *>("Type"), type.data(),
                                       nullptr)
                > 0;
        unsigned rows = 0;
        mdb_rewind_table(objects.get());
        while (mdb_fetch_row(objects.get())) {
            ++rows;
            if (bound && std::strcmp(type.data(), "4") == 0) {
                database.skipped.append(
                    u"%1 — таблица, связанная через ODBC с другой базой данных"_s.arg(
                        quoted(QString::fromUtf8(name.data()))));
            }
        }
        if (rows != objects->num_rows) {
            return makeError(u"Список таблиц файла %1 прочитан не полностью — файл повреждён"_s.arg(
                quoted(path)));
        }
    }
    TableReader reader(mdb.get(), jet3Decoder.get(), messages);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_LINKED_TABLE) {
            database.skipped.append(u"%1 — связанная таблица из другого файла"_s.arg(
                quoted(QString::fromUtf8(entry->object_name))));
            continue;
        }
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        Result<AccessTable> table = reader.read(entry);
        if (!table)
            return table.error();
        if (table->keyUnread) {
            database.skipped.append(
                u"%1 — индексы (и с ними, может быть, первичный ключ): библиотека чтения не "
                u"смогла их прочитать, таблица преобразована без них"_s.arg(quoted(table->name)));
        }
        database.leftOut.append(table->leftOut);
        if (table->columns.isEmpty()) {
            database.leftOut.append(
                u"%1 — таблица: ни одно её поле не преобразуется"_s.arg(quoted(table->name)));
            continue;
        }
        if (progress)
            progress(*table);
        database.tables.append(std::move(*table));
    }
    return database;
}

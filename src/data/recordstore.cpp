// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/recordstore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace {

// Keeps query records in memory column by column, each cell as a type and two 32-bit words.
// Integers and reals split their 64 bits over the two words; texts and blobs keep an offset and a
// size there, pointing into the column's byte buffer. Statement rows come in through fill and
// appendRow, while edits are encoded, checked by fits and then written by putCell at the end of
// the buffer. Bytes replaced or removed stay behind, counted as unused, until compact rewrites the
// buffer. Text stays UTF-8 in the store and is decoded when a value is asked for.
constexpr std::size_t bufferLimit = std::numeric_limits<std::uint32_t>::max();
// Below this a column's unused bytes are not worth a copy.
constexpr std::size_t compactAbove = 64 * 1024;

bool carriesBytes(RecordStore::Type type)
{
    return type == RecordStore::Type::Text || type == RecordStore::Type::Blob;
}

// Text that is not well-formed UTF-8, or holds a character the engine would replace, decoded by
// the engine itself: it mends such bytes its own way, and the datasets show text as it does.
QString engineDecoded(QByteArrayView bytes)
{
    // One in-memory database and prepared statement per thread, kept until the thread ends, so a
    // run of malformed texts does not open a connection for each. As no other thread reaches it,
    // the connection can do without the engine's mutexes.
    struct Decoder
    {
        sqlite3 *db = nullptr;
        sqlite3_stmt *statement = nullptr;
        Decoder()
        {
            sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            sqlite3_prepare_v2(db, "SELECT ?1", -1, &statement, nullptr);
        }
        ~Decoder()
        {
            sqlite3_finalize(statement);
            sqlite3_close_v2(db);
        }
        Decoder(const Decoder &) = delete;
        Decoder &operator=(const Decoder &) = delete;
    };
    thread_local Decoder decoder;
    // Without a statement, or with more bytes than the int of the bind call can count, Qt's own
    // decoding stands in.
    if (!decoder.statement || bytes.size() > std::numeric_limits<int>::max())
        return QString::fromUtf8(bytes);
    // SQLITE_STATIC lets the engine read the caller's bytes in place, so they must outlive the
    // binding, which is cleared before returning.
    sqlite3_bind_text(decoder.statement, 1, bytes.data(), int(bytes.size()), SQLITE_STATIC);
    QString text;
    if (sqlite3_step(decoder.statement) == SQLITE_ROW) {
        const void *utf16 = sqlite3_column_text16(decoder.statement, 0);
        // The engine counts bytes and QString counts 16-bit units: 10 bytes make 5 units. The text
        // is copied here because the engine's buffer does not survive the reset.
        text = QString(static_cast<const QChar *>(utf16),
                       sqlite3_column_bytes16(decoder.statement, 0) / 2);
    }
    // A stepped statement refuses new bindings until it is reset, so the next call depends on
    // this.
    sqlite3_reset(decoder.statement);
    sqlite3_clear_bindings(decoder.statement);
    return text;
}

QString decoded(QByteArrayView bytes)
{
    QString text = QString::fromUtf8(bytes);
    // Qt marks what it could not decode with U+FFFD; for well-formed text without U+FFFD, U+FFFE
    // and U+FFFF both decodings agree.
    for (const QChar c : std::as_const(text)) {
        // The halves of surrogate pairs lie below this bound, so a character such as U+1F600 (D83D
        // DE00) does not send the text to the slower engine.
        if (c.unicode() >= 0xfffd)
            return engineDecoded(bytes);
    }
    return text;
}

} // namespace

RecordStore::RecordStore(int columnCount) : m_columns(std::size_t(std::max(columnCount, 0))) { }

// Assigning fresh columns gives their memory back, which emptying the vectors would not; the
// number of columns stays.
void RecordStore::clear()
{
    for (Column &column : m_columns)
        column = Column();
    m_rows = 0;
}

// The count must not be negative, as the cast would make it huge. Byte buffers are left to grow,
// since the row count says nothing about their length.
void RecordStore::reserve(int rows)
{
    for (Column &column : m_columns) {
        column.first.reserve(std::size_t(rows));
        column.second.reserve(std::size_t(rows));
        column.type.reserve(std::size_t(rows));
    }
}

// Adds at the end, so offsets handed out earlier stay right. On failure neither the buffer nor the
// offset has changed.
bool RecordStore::appendBytes(Column &column, const void *bytes, std::size_t size,
                              std::uint32_t *offset)
{
    const std::size_t at = column.data.size();
    // Subtracting avoids a sum that could overflow. The buffer never grows past the limit, so the
    // difference cannot wrap and the offset fits in 32 bits.
    if (size > bufferLimit - at)
        return false;
    *offset = std::uint32_t(at);
    if (size > 0) {
        const char *from = static_cast<const char *>(bytes);
        column.data.insert(column.data.end(), from, from + size);
    }
    return true;
}

// The low half goes first: 5000000000 is stored as 705032704 and 1, and get64 joins them again as
// 1 * 2^32 + 705032704.
void RecordStore::put64(Column &column, int row, std::uint64_t bits)
{
    column.first[std::size_t(row)] = std::uint32_t(bits);
    column.second[std::size_t(row)] = std::uint32_t(bits >> 32);
}

std::uint64_t RecordStore::get64(const Column &column, int row)
{
    return std::uint64_t(column.first[std::size_t(row)])
        | (std::uint64_t(column.second[std::size_t(row)]) << 32);
}

// Stores the statement's current row whole or not at all, so the columns keep equal lengths.
bool RecordStore::appendRow(sqlite3_stmt *statement, int firstColumn)
{
    if (m_rows == std::numeric_limits<int>::max())
        return false;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        Column &column = m_columns[c];
        const int index = firstColumn + int(c);
        // Asked before the value is fetched, because the engine leaves the reported type undefined
        // once a fetch has converted the value.
        const int kind = sqlite3_column_type(statement, index);
        Type type = Type::Null;
        std::uint64_t bits = 0;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        switch (kind) {
        case SQLITE_INTEGER:
            type = Type::Integer;
            bits = std::uint64_t(sqlite3_column_int64(statement, index));
            break;
        case SQLITE_FLOAT:
            type = Type::Real;
            bits = std::bit_cast<std::uint64_t>(sqlite3_column_double(statement, index));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            type = kind == SQLITE_TEXT ? Type::Text : Type::Blob;
            // The pointer first, then the size, as the engine asks: the size then counts the
            // bytes of the form just made.
            const void *from = kind == SQLITE_TEXT
                ? static_cast<const void *>(sqlite3_column_text(statement, index))
                : sqlite3_column_blob(statement, index);
            const std::size_t length = std::size_t(sqlite3_column_bytes(statement, index));
            if (!appendBytes(column, from, length, &offset)) {
                // Take back what this row put into the columns before this one.
                for (std::size_t back = 0; back < c; ++back) {
                    Column &done = m_columns[back];
                    // This row's bytes are the last in the buffer, so cutting at their offset
                    // removes just them: a cell of 7 bytes at offset 40 takes the buffer from 47
                    // back to 40. The cut must precede the pops, which discard the offset and
                    // type. The failing column needs no undoing, as its entries are pushed after
                    // the append.
                    if (carriesBytes(done.type.back()))
                        done.data.resize(done.first.back());
                    done.first.pop_back();
                    done.second.pop_back();
                    done.type.pop_back();
                }
                return false;
            }
            size = std::uint32_t(length);
            break;
        }
        default:
            break;
        }
        column.type.push_back(type);
        if (carriesBytes(type)) {
            column.first.push_back(offset);
            column.second.push_back(size);
        } else {
            column.first.push_back(std::uint32_t(bits));
            column.second.push_back(std::uint32_t(bits >> 32));
        }
    }
    ++m_rows;
    return true;
}

RecordStore::CellView RecordStore::CellView::real(double value)
{
    return {Type::Real, std::bit_cast<std::uint64_t>(value), {}};
}

// Expects one cell for each column.
bool RecordStore::appendRow(const CellView *cells)
{
    if (m_rows == std::numeric_limits<int>::max())
        return false;
    // Checking all columns before touching one makes an undo unnecessary, and lets the result of
    // appendBytes go unread below.
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (carriesBytes(cells[c].type)
            && std::size_t(cells[c].bytes.size()) > bufferLimit - m_columns[c].data.size())
            return false;
    }
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        Column &column = m_columns[c];
        const CellView &cell = cells[c];
        column.type.push_back(cell.type);
        if (carriesBytes(cell.type)) {
            std::uint32_t offset = 0;
            appendBytes(column, cell.bytes.data(), std::size_t(cell.bytes.size()), &offset);
            column.first.push_back(offset);
            column.second.push_back(std::uint32_t(cell.bytes.size()));
        } else {
            column.first.push_back(std::uint32_t(cell.bits));
            column.second.push_back(std::uint32_t(cell.bits >> 32));
        }
    }
    ++m_rows;
    return true;
}

// Returns the engine's own code when stepping ends, SQLITE_NOMEM when the store can take no more,
// or SQLITE_INTERRUPT when the report asks to stop. Rows stored until then remain, and the
// statement is not reset.
int RecordStore::fill(sqlite3_stmt *statement, int firstColumn, const FillProgress &progress)
{
    const int every = progress.report ? std::max(progress.every, 1) : 0;
    int untilReport = every;
    int rc = sqlite3_step(statement);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(statement)) {
        if (!appendRow(statement, firstColumn))
            return SQLITE_NOMEM;
        // With every at 3, reports follow the 3rd, 6th and 9th row of this call; a shorter last
        // batch goes unreported. The row count passed on includes rows stored before the call.
        if (every && --untilReport == 0) {
            untilReport = every;
            if (!progress.report(m_rows, memoryUsed()))
                return SQLITE_INTERRUPT;
        }
    }
    return rc;
}

int RecordStore::fill(sqlite3_stmt *statement, int firstColumn)
{
    return fill(statement, firstColumn, FillProgress());
}

RecordStore::Type RecordStore::type(int row, int column) const
{
    return m_columns[std::size_t(column)].type[std::size_t(row)];
}

// The type is not checked: on a text cell this would return its offset and size joined into one
// number.
qint64 RecordStore::integer(int row, int column) const
{
    return qint64(get64(m_columns[std::size_t(column)], row));
}

double RecordStore::real(int row, int column) const
{
    return std::bit_cast<double>(get64(m_columns[std::size_t(column)], row));
}

// The view points into the column's buffer, so a later append, edit or removal in that column can
// leave it dangling. Empty text and Null both give an empty view; type tells them apart.
QByteArrayView RecordStore::bytes(int row, int column) const
{
    const Column &c = m_columns[std::size_t(column)];
    if (!carriesBytes(c.type[std::size_t(row)]))
        return {};
    return QByteArrayView(c.data.data() + c.first[std::size_t(row)],
                          qsizetype(c.second[std::size_t(row)]));
}

QVariant RecordStore::value(int row, int column) const
{
    switch (type(row, column)) {
    case Type::Null:
        return {};
    case Type::Integer:
        return qlonglong(integer(row, column));
    case Type::Real:
        return real(row, column);
    case Type::Text:
        return decoded(bytes(row, column));
    case Type::Blob:
        return bytes(row, column).toByteArray();
    }
    return {};
}

QList<QVariant> RecordStore::record(int row) const
{
    QList<QVariant> values;
    values.reserve(columnCount());
    for (int column = 0; column < columnCount(); ++column)
        values.append(value(row, column));
    return values;
}

RecordStore::Cell RecordStore::encode(const QVariant &value)
{
    Cell cell;
    if (!value.isValid() || value.isNull())
        return cell;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        cell.type = Type::Integer;
        cell.bits = std::uint64_t(value.toLongLong());
        break;
    case QMetaType::Double:
        cell.type = Type::Real;
        cell.bits = std::bit_cast<std::uint64_t>(value.toDouble());
        break;
    case QMetaType::QByteArray:
        cell.type = Type::Blob;
        cell.bytes = value.toByteArray();
        break;
    // Other types, a date for example, are kept as the text QVariant makes of them.
    default:
        cell.type = Type::Text;
        cell.bytes = value.toString().toUtf8();
        break;
    }
    return cell;
}

std::vector<RecordStore::Cell> RecordStore::encode(const QList<QVariant> &values)
{
    std::vector<Cell> cells;
    cells.reserve(std::size_t(values.size()));
    for (const QVariant &value : values)
        cells.push_back(encode(value));
    return cells;
}

// Unused bytes count as taken, because putCell appends the new value before compact can free the
// old one. Cells beyond the last column are ignored.
bool RecordStore::fits(const std::vector<Cell> &cells) const
{
    for (std::size_t c = 0; c < cells.size() && c < m_columns.size(); ++c) {
        if (std::size_t(cells[c].bytes.size()) > bufferLimit - m_columns[c].data.size())
            return false;
    }
    return true;
}

// The caller must have called fits first, since a failed append would go unnoticed here.
void RecordStore::putCell(int row, int column, const Cell &cell)
{
    Column &c = m_columns[std::size_t(column)];
    const std::size_t at = std::size_t(row);
    std::uint32_t offset = 0;
    if (carriesBytes(cell.type))
        appendBytes(c, cell.bytes.constData(), std::size_t(cell.bytes.size()), &offset);
    // Must run before the type and size are overwritten. Replacing a text of 3 bytes with one of 5
    // grows the buffer by 5 and the unused count by 3.
    if (carriesBytes(c.type[at]))
        c.unused += c.second[at];
    c.type[at] = cell.type;
    if (carriesBytes(cell.type)) {
        c.first[at] = offset;
        c.second[at] = std::uint32_t(cell.bytes.size());
    } else {
        put64(c, row, cell.bits);
    }
}

bool RecordStore::setValue(int row, int column, const QVariant &value)
{
    // fits matches cells to columns by position, so the value is placed at its column's index,
    // behind cells that carry no bytes.
    std::vector<Cell> cells(std::size_t(column) + 1);
    cells.back() = encode(value);
    if (!fits(cells))
        return false;
    putCell(row, column, cells.back());
    compact(m_columns[std::size_t(column)]);
    return true;
}

// The whole row is checked before the first write, so a refusal changes nothing. Columns without a
// value keep their old one.
bool RecordStore::setRow(int row, const QList<QVariant> &values)
{
    const std::vector<Cell> cells = encode(values);
    if (!fits(cells))
        return false;
    for (int column = 0; column < columnCount() && column < int(cells.size()); ++column) {
        putCell(row, column, cells[std::size_t(column)]);
        compact(m_columns[std::size_t(column)]);
    }
    return true;
}

bool RecordStore::canInsertRow(const QList<QVariant> &values) const
{
    return m_rows < std::numeric_limits<int>::max() && fits(encode(values));
}

// The row may run from 0 to the current row count, which appends. Only the words and types move;
// offsets stay valid because the buffers do not shift.
bool RecordStore::insertRow(int row, const QList<QVariant> &values)
{
    const std::vector<Cell> cells = encode(values);
    if (m_rows == std::numeric_limits<int>::max() || !fits(cells))
        return false;
    const std::size_t at = std::size_t(row);
    // Starting as Null keeps putCell from counting unused bytes for a slot that had none, and is
    // what columns without a value keep.
    for (Column &column : m_columns) {
        column.first.insert(column.first.begin() + qsizetype(at), 0);
        column.second.insert(column.second.begin() + qsizetype(at), 0);
        column.type.insert(column.type.begin() + qsizetype(at), Type::Null);
    }
    ++m_rows;
    for (int column = 0; column < columnCount() && column < int(cells.size()); ++column)
        putCell(row, column, cells[std::size_t(column)]);
    return true;
}

void RecordStore::removeRow(int row)
{
    const std::size_t at = std::size_t(row);
    for (Column &column : m_columns) {
        if (carriesBytes(column.type[at]))
            column.unused += column.second[at];
        column.first.erase(column.first.begin() + qsizetype(at));
        column.second.erase(column.second.begin() + qsizetype(at));
        column.type.erase(column.type.begin() + qsizetype(at));
        // Compacting follows the erase, as it copies what the remaining rows refer to; done
        // earlier, it would copy the removed bytes too and then count them as used.
        compact(column);
    }
    --m_rows;
}

void RecordStore::compact(Column &column)
{
    // Both conditions must hold: 100000 unused bytes of 150000 are worth a copy, while 100000 of
    // 300000 are not. So a copy moves less than half of the buffer.
    if (column.unused <= compactAbove || column.unused * 2 <= column.data.size())
        return;
    std::vector<char> data;
    data.reserve(column.data.size() - column.unused);
    for (std::size_t row = 0; row < column.type.size(); ++row) {
        if (!carriesBytes(column.type[row]))
            continue;
        // The old offset is read before the next line replaces it with the new one. Bytes end up
        // in row order, whatever order edits left them in.
        const char *from = column.data.data() + column.first[row];
        column.first[row] = std::uint32_t(data.size());
        data.insert(data.end(), from, from + column.second[row]);
    }
    column.data = std::move(data);
    column.unused = 0;
}

// Counts capacity rather than size, so room reserved but not yet filled is included.
std::size_t RecordStore::memoryUsed() const
{
    std::size_t bytes = 0;
    for (const Column &column : m_columns)
        bytes += column.first.capacity() * sizeof(std::uint32_t)
            + column.second.capacity() * sizeof(std::uint32_t) + column.type.capacity()
            + column.data.capacity();
    return bytes;
}

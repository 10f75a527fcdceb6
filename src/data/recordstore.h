// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

struct sqlite3_stmt;

// A compact snapshot of rows read from the engine, column by column. Each cell keeps its value
// as the engine hands it over (integers and reals as 64-bit values, text as its UTF-8 bytes,
// blobs as bytes, NULL as a type only), and text is decoded into a QString only when a value is
// asked for. A column holds three arrays and one byte buffer, however many rows it has: no cell
// has an allocation of its own.
//
// Rows change in place (setValue, setRow, insertRow, removeRow); bytes a changed value no longer
// uses are given back once they are more than half of a column's buffer.
class RecordStore final
{
public:
    enum class Type : std::uint8_t { Null, Integer, Real, Text, Blob };

    explicit RecordStore(int columnCount = 0);

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }
    void clear();
    void reserve(int rows);

    // Appends the statement's current row: store column i takes the statement's column
    // firstColumn + i. False, and nothing appended, when the store would outgrow its limits.
    bool appendRow(sqlite3_stmt *statement, int firstColumn = 0);
    // Who is told how the reading goes: after every `every` rows, report gets the rows read so
    // far and the bytes the store holds (memoryUsed); it returns false to stop the reading.
    struct FillProgress
    {
        int every = 1000;
        std::function<bool(int rows, std::size_t bytes)> report;
    };
    // Steps the statement to its end, appending each row: SQLITE_DONE, or the code that ended
    // it (SQLITE_NOMEM when the store outgrows its limits, SQLITE_INTERRUPT when the progress
    // report stopped it). Rows read before a failure stay.
    int fill(sqlite3_stmt *statement, int firstColumn, const FillProgress &progress);
    int fill(sqlite3_stmt *statement, int firstColumn = 0);

    // One cell of a row taken apart by an engine that is not the file's: its kind and either its
    // 64 bits or its bytes (copied into the store).
    struct CellView
    {
        Type type = Type::Null;
        std::uint64_t bits = 0;
        QByteArrayView bytes;

        static CellView null() { return {}; }
        static CellView integer(qint64 value) { return {Type::Integer, std::uint64_t(value), {}}; }
        static CellView real(double value);
        static CellView text(QByteArrayView utf8) { return {Type::Text, 0, utf8}; }
        static CellView blob(QByteArrayView bytes) { return {Type::Blob, 0, bytes}; }
    };
    // Appends a row of columnCount() cells. False, and nothing appended, when the store would
    // outgrow its limits.
    bool appendRow(const CellView *cells);

    Type type(int row, int column) const;
    bool isNull(int row, int column) const { return type(row, column) == Type::Null; }
    // Valid for Integer and Real cells.
    qint64 integer(int row, int column) const;
    double real(int row, int column) const;
    // The stored bytes of a Text (UTF-8) or Blob cell; empty for the others. Valid until the
    // store next changes.
    QByteArrayView bytes(int row, int column) const;

    // The value as the datasets hand it on: invalid for NULL, otherwise qlonglong, double,
    // QString (decoded from UTF-8 here, as the engine decodes it) or QByteArray.
    QVariant value(int row, int column) const;
    QList<QVariant> record(int row) const;

    // Takes values of those kinds (an invalid or null QVariant is NULL; bool and the other
    // integer types are integers; anything else is text). False, and nothing changed, when the
    // store would outgrow its limits.
    bool setValue(int row, int column, const QVariant &value);
    // Sets the row's first values.size() columns, all of them or, when the store would outgrow
    // its limits, none.
    bool setRow(int row, const QList<QVariant> &values);
    // Puts a row of values at row (0 … rowCount()); missing trailing values are NULL. False, and
    // nothing changed, when the store would outgrow its limits.
    bool insertRow(int row, const QList<QVariant> &values);
    // Whether insertRow would take these values.
    bool canInsertRow(const QList<QVariant> &values) const;
    void removeRow(int row);

    // The bytes the store holds for its rows (arrays and buffers, with their spare capacity).
    std::size_t memoryUsed() const;

private:
    struct Column
    {
        // For Text and Blob cells: where the bytes lie in data and how many. For Integer and
        // Real cells the two words hold the 64-bit value itself.
        std::vector<std::uint32_t> first;
        std::vector<std::uint32_t> second;
        std::vector<Type> type;
        std::vector<char> data;
        std::size_t unused = 0; // bytes of data no cell points at any more
    };

    // A value made ready for a column: its kind and either its 64 bits or its bytes.
    struct Cell
    {
        Type type = Type::Null;
        std::uint64_t bits = 0;
        QByteArray bytes;
    };
    static Cell encode(const QVariant &value);
    static std::vector<Cell> encode(const QList<QVariant> &values);
    // Whether column i can take cells[i] besides what it holds.
    bool fits(const std::vector<Cell> &cells) const;
    static bool appendBytes(Column &column, const void *bytes, std::size_t size,
                            std::uint32_t *offset);
    static void put64(Column &column, int row, std::uint64_t bits);
    static std::uint64_t get64(const Column &column, int row);
    // Only after fits: it cannot fail then.
    void putCell(int row, int column, const Cell &cell);
    void compact(Column &column);

    std::vector<Column> m_columns;
    int m_rows = 0;
};

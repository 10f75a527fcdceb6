// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Values in and out of a PostgreSQL server's statements, read and written as text, in the forms
// the file's records have: whole numbers, reals, exact decimals as the grid shows numbers, Yes/No
// as -1 and 0, dates as "YYYY-MM-DD[ hh:mm:ss]", bytes. Only the datasets use it.

#include "data/engine.h"
#include "data/pgconnection.h"
#include "data/recordstore.h"

#include <QVariant>
#include <cstdint>
#include <vector>

// How the records take a server column, by its type.
enum class PgKind : std::uint8_t { Integer, Real, Numeric, Boolean, Timestamp, Text, Blob };
PgKind pgKind(unsigned typeOid);
// Whether the type is one of the server's text types (text, varchar, char).
bool isPgTextType(unsigned typeOid);
// How a typed value is taken for a column of that declared type (format_type's text).
Affinity pgAffinity(const QString &declaredType);

// Takes one text value of a column of that kind apart for the store; scratch holds the bytes
// of a value that had to be rewritten (a decimal, bytes given in hex), valid until next used.
RecordStore::CellView pgCell(PgKind kind, const char *text, int length, QByteArray &scratch);
// The same as the datasets hand values on.
QVariant pgValue(PgKind kind, const char *text, int length);
// The value of a row of a result, NULL as an invalid QVariant.
QVariant pgValue(const pg_result *result, int row, int column, PgKind kind);

// A value as the server reads it for a column of that kind: numbers and Yes/No in its forms, a
// decimal comma as the point, bytes in hex.
PgParameter pgParameter(const QVariant &value, PgKind kind);

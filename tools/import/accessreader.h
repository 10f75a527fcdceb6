// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// What an Access column becomes in the SQLite file.
enum class ColumnKind {
    Boolean, // Yes/No: -1 or 0, as Access itself gives them
    Integer, // Byte, Integer, Long (and AutoNumber)
    Currency, // exact to 1/10000
    Decimal, // Decimal with its precision and scale
    Single,
    Double,
    DateTime, // ISO text
    Text, // Text with its length
    Memo,
    Binary, // Binary with its length
    LongBinary, // OLE object
    Guid, // Replication ID as "{…}" text
};

struct AccessColumn
{
    QString name;
    ColumnKind kind = ColumnKind::Text;
    QString accessType; // the type as Access names it, for messages and the summary
    int length = 0; // characters of a Text, bytes of a Binary
    int precision = 0; // Decimal only
    int scale = 0; // Decimal only
    bool autoNumber = false;
    bool required = false;
};

// One user table as read: its columns, primary key and every row. A row holds, per column, an
// invalid QVariant for NULL, else qlonglong, double, QString or QByteArray.
struct AccessTable
{
    QString name;
    QList<AccessColumn> columns;
    QList<int> primaryKey; // column indexes, in key order
    bool keyUnread = false; // the table has indexes the library could not read
    QList<QList<QVariant>> rows;
    // A Currency amount with more digits than a REAL keeps: its row holds the double nearest to
    // it, and this the exact count of ten-thousandths.
    struct ExactAmount
    {
        qsizetype row;
        int column;
        qint64 tenThousandths;
    };
    QList<ExactAmount> exactAmounts;
    QStringList leftOut; // fields of the file not brought over, with the reason
};

struct AccessDatabase
{
    QString version; // "Jet 3", "Jet 4", "ACE"
    QList<AccessTable> tables;
    QStringList skipped; // objects not brought over (linked tables), with the reason
    // Fields whose values are not brought over, with the reason: the file is converted without
    // them, and the command says the result is incomplete.
    QStringList leftOut;
};

struct AccessReadOptions
{
    // Code page of the texts in a Jet 3 file (Jet 4 stores Unicode); 0 takes the file's own.
    int jet3CodePage = 0;
    // What the reading library would print on the error output (in English, line by line) goes
    // here instead; without a receiver it is dropped.
    std::function<void(const QString &line)> libraryMessage;
};

// Tells about progress: one call per table once its rows are read.
using ReadProgress = std::function<void(const AccessTable &table)>;

// Whether the file starts like a Jet or ACE database (checked before the library sees it).
bool looksLikeAccessFile(const QString &path);

// Reads every user table of a Jet 3 or Jet 4 file into memory. Nothing is written anywhere, so
// a file that cannot be read completely leaves nothing behind. Messages are in Russian.
Result<AccessDatabase> readAccessFile(const QString &path, const AccessReadOptions &options,
                                      const ReadProgress &progress);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <optional>

// A connection string taken apart: "Name=Value" attributes separated by ";". Names are matched
// without regard to case; a value may be quoted with "…" or '…' (a doubled quote stands for one).
class ConnectionString final
{
public:
    struct Attribute
    {
        QString name; // as written, blanks around it removed
        QString value; // unquoted
    };

    ConnectionString() = default;

    // Fails with a Russian message that says where the text is malformed; the message never
    // repeats the text, which may hold a password.
    static Result<ConnectionString> parse(const QString &text);

    const QList<Attribute> &attributes() const { return m_attributes; }
    bool contains(const QString &name) const;
    // The value of the last attribute of that name.
    std::optional<QString> value(const QString &name) const;

private:
    QList<Attribute> m_attributes;
};

// What a connection string asks the engine for, checked.
struct ConnectionTarget
{
    QString filePath; // "Data Source", made absolute against the current directory
    // False when the name holds ";" or "=": a quote out of place has then run it on into the
    // following attributes, which may hold a password, so messages do not repeat it.
    bool showPath = true;
};

// The one provider our SQLite engine serves.
inline constexpr char16_t jetProvider[] = u"Microsoft.Jet.OLEDB.4.0";

// The file the path names, relative ones taken from the current directory, never a resource of
// the program.
QString absoluteFilePath(const QString &path);

// Parses the string and checks its provider and data source. A password is accepted and never
// repeated in a message.
Result<ConnectionTarget> resolveConnectionString(const QString &text);

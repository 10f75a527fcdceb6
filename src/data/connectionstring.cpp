// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/connectionstring.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

Error malformedAt(qsizetype position, const QString &what)
{
    // Positions count from 1 as a user reads them; the text itself may hold a password.
    return makeError(
        u"Строка подключения записана неверно (позиция %1): %2."_s.arg(position + 1).arg(what));
}

} // namespace

QString absoluteFilePath(const QString &path)
{
    // Qt takes a name that starts with ":" for a resource of the program; here it is a file.
    if (path.startsWith(u'/'))
        return QDir::cleanPath(path);
    // cleanPath works on the text alone, so the file need not exist: in /data, "db/../a.mdb"
    // becomes /data/a.mdb.
    return QDir::cleanPath(QDir::currentPath() + u'/' + path);
}

// Reads the text in one pass, one attribute per turn of the outer loop: A=1;;B="x;y" gives A as 1
// and B as x;y. The first malformed attribute ends the parse with an error, while an empty text
// succeeds with no attributes.
Result<ConnectionString> ConnectionString::parse(const QString &text)
{
    ConnectionString result;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Runs of semicolons and blanks are skipped together, so empty entries and a trailing
        // semicolon are allowed.
        while (i < n && (isBlank(text[i]) || text[i] == u';'))
            ++i;
        if (i == n)
            break;

        const qsizetype nameStart = i;
        // Blanks do not end a name, since names such as "Data Source" contain them; only the outer
        // ones are trimmed.
        while (i < n && text[i] != u'=' && text[i] != u';')
            ++i;
        const QString name = text.mid(nameStart, i - nameStart).trimmed();
        if (i == n || text[i] == u';')
            return malformedAt(nameStart, u"у атрибута нет знака «=»"_s);
        if (name.isEmpty())
            return malformedAt(nameStart, u"перед знаком «=» нет имени атрибута"_s);
        ++i; // '='

        while (i < n && isBlank(text[i]))
            ++i;
        QString value;
        // A quote opens a quoted value only as its first character after blanks; in a'b it is an
        // ordinary character.
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i];
            const qsizetype quoteStart = i;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == quote) {
                    // A doubled quote stands for one, so "a""b" gives a"b. The other kind of quote
                    // needs no doubling.
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i];
                ++i;
            }
            if (!closed)
                return malformedAt(quoteStart, u"кавычка значения не закрыта"_s);
            while (i < n && isBlank(text[i]))
                ++i;
            // The semicolon itself is left for the skipping loop of the next turn.
            if (i < n && text[i] != u';')
                return malformedAt(i, u"после закрывающей кавычки нет «;»"_s);
        } else {
            const qsizetype valueStart = i;
            // An unquoted value runs to the next semicolon and may contain an equals sign: A=b=c
            // gives b=c.
            while (i < n && text[i] != u';')
                ++i;
            value = text.mid(valueStart, i - valueStart).trimmed();
        }
        // Repeated names are all kept in the order written; value() decides between them.
        result.m_attributes.append({name, value});
    }
    return result;
}

bool ConnectionString::contains(const QString &name) const
{
    return value(name).has_value();
}

std::optional<QString> ConnectionString::value(const QString &name) const
{
    std::optional<QString> found;
    // The loop goes on past a match, so the last one wins: Port=1;port=2 gives 2. An attribute
    // written with an empty value is still found, unlike one that is absent.
    for (const Attribute &attribute : m_attributes) {
        if (attribute.name.compare(name, Qt::CaseInsensitive) == 0)
            found = attribute.value;
    }
    return found;
}

Result<ConnectionTarget> resolveConnectionString(const QString &text)
{
    Result<ConnectionString> parsed = ConnectionString::parse(text);
    if (!parsed)
        return parsed.error();

    const std::optional<QString> provider = parsed->value(u"Provider"_s);
    if (!provider || provider->isEmpty())
        return makeError(u"В строке подключения не указан поставщик данных (Provider)."_s);
    // The value is not repeated: with a quote out of place it can run on into a password.
    if (provider->compare(QStringView(jetProvider), Qt::CaseInsensitive) != 0) {
        return makeError(u"Поставщик данных, указанный в строке подключения (Provider), не "
                         u"поддерживается: база данных группы открывается только поставщиком "
                         u"%1 (файл) или %2 (сервер)."_s.arg(QStringView(jetProvider),
                                                             QStringView(postgresProvider)));
    }

    // The engine keeps no user accounts: "User ID", "Password" and "Persist Security Info" are
    // accepted and have no effect, as with the file's only account, which has no password.
    const std::optional<QString> source = parsed->value(u"Data Source"_s);
    if (!source || source->isEmpty())
        return makeError(u"В строке подключения не указан файл базы данных (Data Source)."_s);

    ConnectionTarget target;
    target.filePath = absoluteFilePath(*source);
    // A misplaced quote can draw later attributes, even a password, into the source, and a
    // semicolon or equals sign is the trace of that. The raw source is tested, so such characters
    // in the current directory do not count.
    target.showPath = !source->contains(u';') && !source->contains(u'=');
    return target;
}

bool namesServer(const QString &text)
{
    const Result<ConnectionString> parsed = ConnectionString::parse(text);
    // A malformed text does not count as naming a server; resolveConnectionString reports the
    // parse error for the same text.
    if (!parsed)
        return false;
    const std::optional<QString> provider = parsed->value(u"Provider"_s);
    return provider && provider->compare(QStringView(postgresProvider), Qt::CaseInsensitive) == 0;
}

// The Provider is not checked here; namesServer is what tells whether a text is meant for a
// server.
Result<ServerTarget> resolveServerConnectionString(const QString &text)
{
    Result<ConnectionString> parsed = ConnectionString::parse(text);
    if (!parsed)
        return parsed.error();
    // ADO's names for what libpq calls otherwise; SSL settings under libpq's own names.
    static const QList<std::pair<QString, QByteArray>> renamed = {
        {u"Data Source"_s, "host"}, {u"Port"_s, "port"},         {u"Initial Catalog"_s, "dbname"},
        {u"User ID"_s, "user"},     {u"Password"_s, "password"},
    };
    static const QList<QByteArray> passed = {
        "sslmode",
        "sslrootcert",
        "sslcert",
        "sslkey",
        "sslcrl",
        "sslcrldir",
        "sslsni",
        "sslpassword",
        "sslcompression",
        "ssl_min_protocol_version",
        "ssl_max_protocol_version",
        "requiressl",
        "gssencmode",
        "connect_timeout",
    };
    ServerTarget target;
    // Only names in the two lists reach the parameters, and others, Provider among them, are
    // dropped without an error. An attribute present but empty is still passed on as an empty
    // value.
    for (const auto &[name, keyword] : renamed) {
        if (const std::optional<QString> value = parsed->value(name))
            target.parameters.append({keyword, value->toUtf8()});
    }
    for (const QByteArray &keyword : passed) {
        // The lookup ignores case but the keyword goes out as listed, so SSLMode=require becomes
        // sslmode.
        if (const std::optional<QString> value = parsed->value(QString::fromLatin1(keyword)))
            target.parameters.append({keyword, value->toUtf8()});
    }
    target.host = parsed->value(u"Data Source"_s).value_or(QString());
    target.database = parsed->value(u"Initial Catalog"_s).value_or(QString());
    target.user = parsed->value(u"User ID"_s).value_or(QString());
    // An empty password counts as none here, although it still stands among the parameters.
    target.hasPassword = !parsed->value(u"Password"_s).value_or(QString()).isEmpty();
    // The same test as for showPath, for a host that may have swallowed other attributes.
    target.showHost = !target.host.contains(u';') && !target.host.contains(u'=');
    return target;
}

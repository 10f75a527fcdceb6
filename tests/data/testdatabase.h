// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Databases the tests make for themselves, and a connection of their own that looks at a file
// the way another program would.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QVariant>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

class OtherProgram final
{
public:
    // Opens (and with create, makes) the file; check ok() before use.
    explicit OtherProgram(const QString &path, bool create = false)
    {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        m_rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    }
    ~OtherProgram() { sqlite3_close_v2(m_db); }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    bool ok() const { return m_rc == SQLITE_OK; }
    QString message() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    sqlite3 *handle() const { return m_db; }

    // Runs statements; false (and message()) when one fails.
    bool exec(const QString &sql)
    {
        char *error = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        sqlite3_free(error);
        return rc == SQLITE_OK;
    }

    // The rows of a query, each value as text ("NULL" for NULL), parameters bound as text.
    QList<QStringList> rows(const QString &sql, const QStringList &parameters = {}) const
    {
        QList<QStringList> result;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr)
            != SQLITE_OK)
            return {{QStringLiteral("ERROR: ") + message()}};
        for (int i = 0; i < parameters.size(); ++i) {
            const QByteArray bytes = parameters.at(i).toUtf8();
            sqlite3_bind_text(statement, i + 1, bytes.constData(), int(bytes.size()),
                              SQLITE_TRANSIENT);
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL)
                    row.append(QStringLiteral("NULL"));
                else
                    row.append(QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(statement, c))));
            }
            result.append(row);
        }
        sqlite3_finalize(statement);
        return result;
    }

    QString value(const QString &sql, const QStringList &parameters = {}) const
    {
        const QList<QStringList> all = rows(sql, parameters);
        return all.isEmpty() || all.first().isEmpty() ? QStringLiteral("<no row>")
                                                      : all.first().first();
    }

private:
    sqlite3 *m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

// Makes a file unwritable, even for root, who ignores permission bits: then with the immutable
// attribute. Undone by the destructor; check made() before relying on it.
class ReadOnlyFile final
{
public:
    explicit ReadOnlyFile(const QString &path) : m_path(path)
    {
        if (geteuid() != 0) {
            m_made = ::chmod(QFile::encodeName(path).constData(), 0444) == 0;
            return;
        }
        m_immutable
            = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        m_made = m_immutable;
    }
    ~ReadOnlyFile()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        else
            ::chmod(QFile::encodeName(m_path).constData(), 0644);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    bool made() const { return m_made; }

private:
    QString m_path;
    bool m_made = false;
    bool m_immutable = false;
};

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes a database file from SQL text; false when the text fails.
inline bool makeDatabase(const QString &path, const QString &sql)
{
    OtherProgram maker(path, true);
    return maker.ok() && maker.exec(sql);
}

// The connection string for a file, the way the settings would hold it.
inline QString connectionStringFor(const QString &path)
{
    return u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\""_qs + path
        + u"\";Persist Security Info=False"_qs;
}

// The group's lists in their usual shape, with a few rows.
inline const char *groupListsSql()
{
    return R"(
CREATE TABLE "Список девочек" ("Фамилия" TEXT(255), "Имя" TEXT(255), "Национальность" TEXT(255), "Пол" TEXT(255));
CREATE TABLE "Список мальчиков" ("Фамилия" TEXT(255), "Имя" TEXT(255), "Национальность" TEXT(255), "Пол" TEXT(255));
CREATE TABLE "Бюджетная форма" ("Фамилия" TEXT(255), "Имя" TEXT(255), "Форма" TEXT(255));
CREATE TABLE "Платная форма" ("Фамилия" TEXT(255), "Имя" TEXT(255), "Форма" TEXT(255));
CREATE TABLE "305" ("Код" INTEGER PRIMARY KEY, "Фамилия" TEXT(255), "Имя" TEXT(255), "Пол" TEXT(255), "Год" INTEGER);
INSERT INTO "Список девочек" VALUES ('Колымова', 'Велина', 'русская', 'ж'), ('Пасторен', 'Умила', 'русская', 'ж'), ('Гловина', 'Ладия', 'русская', 'ж');
INSERT INTO "Список мальчиков" VALUES ('Варенов', 'Ростислан', 'русский', 'м');
INSERT INTO "Бюджетная форма" VALUES ('Колымова', 'Велина', 'бюджетная'), ('Варенов', 'Ростислан', 'бюджетная'), ('Пасторен', 'Умила', 'бюджетная');
INSERT INTO "Платная форма" VALUES ('Гловина', 'Ладия', 'платная');
INSERT INTO "305" VALUES (1, 'Колымова', 'Велина', 'ж', 1994), (2, 'Пасторен', 'Умила', 'ж', 1995), (3, 'Гловина', 'Ладия', 'ж', 1996), (4, 'Варенов', 'Ростислан', 'м', 1995), (5, 'Иванова', 'Ладия', 'ж', 1996);
)";
}

// The girls' list with the rows of groupListsSql, either as it stands (the rowid its only
// identity) or with a stable key, "Код" INTEGER PRIMARY KEY AUTOINCREMENT, as in the sample.
inline QString girlsSql(bool stableKey)
{
    const QString key
        = stableKey ? QStringLiteral("\"Код\" INTEGER PRIMARY KEY AUTOINCREMENT, ") : QString();
    return QStringLiteral("CREATE TABLE \"Список девочек\" (") + key
        + QStringLiteral("\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), \"Национальность\" "
                         "TEXT(255), \"Пол\" TEXT(255));"
                         "INSERT INTO \"Список девочек\" (\"Фамилия\", \"Имя\", "
                         "\"Национальность\", \"Пол\") VALUES ('Колымова', 'Велина', 'русская', "
                         "'ж'), ('Пасторен', 'Умила', 'русская', 'ж'), ('Гловина', 'Ладия', "
                         "'русская', 'ж');");
}

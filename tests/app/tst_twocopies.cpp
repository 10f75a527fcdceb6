// SPDX-License-Identifier: GPL-3.0-or-later
// Two copies of the program's windows, each in a process of its own on an X server of its own
// with openbox, edit the girls' list of one database in a random order, as two users on two
// computers would. A reference model says what each edit must do (saved, or refused as changed
// meanwhile) and what each copy's grid and the database then hold; after every step all three are
// checked.
#include "support/postgresserver.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int rows = 6;

// One copy of the windows (g305_gridclient) with a home of its own whose settings name the
// database.
class Copy final
{
public:
    Copy(const QString &connectionString)
    {
        const QString config = m_home.filePath(u".config"_s);
        QDir().mkpath(config);
        {
            QSettings settings(config + u"/group305.conf"_s, QSettings::IniFormat);
            settings.setValue(u"Database/ConnectionString"_s, connectionString);
            settings.setValue(u"Database/Table4ConnectionString"_s, connectionString);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, m_home.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, config);
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_home.path());
        m_process.setWorkingDirectory(m_home.path());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        m_process.setProcessEnvironment(environment);
        // A display of its own with openbox, as each user has a screen of their own: one X
        // server has one active window, and a copy's keys go to its active window.
        const QString source = qEnvironmentVariable("G305_SOURCE_DIR");
        m_process.start(
            u"xvfb-run"_s,
            {u"-a"_s, u"-s"_s, u"-screen 0 1280x1024x24 -noreset"_s,
             source + u"/tests/support/xsession.sh"_s, u"--wm"_s, u"openbox"_s, u"--"_s,
             qEnvironmentVariable("G305_BINARY_DIR") + u"/tests/app/g305_gridclient"_s});
    }
    ~Copy()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

    // The first line the copy says ("ready N" once the list is open).
    QString greeting() { return nextLine(30000); }

    // The lines a command brings, up to its "done".
    QStringList send(const QString &command)
    {
        m_process.write(command.toUtf8() + '\n');
        QStringList lines;
        for (;;) {
            const QString line = nextLine(30000);
            if (line.isNull() || line == u"done"_s)
                return lines;
            lines.append(line);
        }
    }

    // The boxes among a command's lines.
    static QStringList boxes(const QStringList &lines)
    {
        QStringList found;
        for (const QString &line : lines)
            if (line.startsWith(u"box "_s))
                found.append(line.mid(4));
        return found;
    }

    // The name column of each row the grid shows.
    QStringList shownNames()
    {
        QStringList names;
        for (const QString &line : send(u"dump"_s)) {
            if (line.startsWith(u"row "_s))
                names.append(line.section(u' ', 2).split(u'\t').value(1));
        }
        return names;
    }

    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QString nextLine(int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (!m_process.canReadLine()) {
            if (waited.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return {};
            m_process.waitForReadyRead(200);
        }
        return QString::fromUtf8(m_process.readLine()).chopped(1);
    }

    QTemporaryDir m_home;
    QProcess m_process;
};

// The database both copies use, and a look at it from outside.
class Database
{
public:
    virtual ~Database() = default;
    virtual QString connectionString() const = 0;
    // The girls' names in key order.
    virtual QStringList names() const = 0;
};

// The four lists with a key column "Код" of the engine's own kind, and the girls' list holding
// `rows` rows all named Анна.
QString listsSql(const QString &keyType, const QString &textType)
{
    QString sql;
    const QString people = u"\"Фамилия\" %1, \"Имя\" %1, \"Национальность\" %1, \"Пол\" %1"_s;
    const QString forms = u"\"Фамилия\" %1, \"Имя\" %1, \"Форма\" %1"_s;
    for (const char *table : {"Список девочек", "Список мальчиков"})
        sql += u"CREATE TABLE \"%1\" (\"Код\" %2, %3);"_s.arg(QString::fromUtf8(table), keyType,
                                                              people.arg(textType));
    for (const char *table : {"Бюджетная форма", "Платная форма"})
        sql += u"CREATE TABLE \"%1\" (\"Код\" %2, %3);"_s.arg(QString::fromUtf8(table), keyType,
                                                              forms.arg(textType));
    for (int row = 0; row < rows; ++row)
        sql += u"INSERT INTO \"Список девочек\" (\"Фамилия\", \"Имя\", \"Национальность\", "
               u"\"Пол\") VALUES ('row-%1', 'Анна', 'русская', 'ж');"_s.arg(row);
    return sql;
}

class FileDatabase final : public Database
{
public:
    FileDatabase()
    {
        ok = makeDatabase(path(), listsSql(u"INTEGER PRIMARY KEY AUTOINCREMENT"_s, u"TEXT(255)"_s));
    }
    QString path() const { return m_dir.filePath(u"305.mdb"_s); }
    QString connectionString() const override { return connectionStringFor(path()); }
    QStringList names() const override
    {
        QStringList found;
        const OtherProgram other(path());
        for (const QStringList &row :
             other.rows(u"SELECT \"Имя\" FROM \"Список девочек\" ORDER BY \"Код\""_s))
            found.append(row.value(0));
        return found;
    }
    bool ok = false;

private:
    QTemporaryDir m_dir;
};

class ServerDatabase final : public Database
{
public:
    explicit ServerDatabase(const TestPostgresServer &server) : m_server(server)
    {
        static int made = 0;
        m_name = u"twocopies%1"_s.arg(++made);
        const QString sql = listsSql(u"integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s,
                                     u"varchar(255)"_s);
        ok = server.createDatabase(m_name, &why) && server.execute(m_name, sql, &why);
    }
    QString connectionString() const override { return m_server.connectionString(m_name); }
    QStringList names() const override
    {
        QStringList found;
        for (const QStringList &row :
             m_server.rows(m_name, u"SELECT \"Имя\" FROM \"Список девочек\" ORDER BY \"Код\""_s))
            found.append(row.value(0));
        return found;
    }
    bool ok = false;
    QString why;

private:
    const TestPostgresServer &m_server;
    QString m_name;
};

} // namespace

class TestTwoCopies final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoCopiesNeverLoseOrMisplaceAnEdit_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("file, seed 1") << false << 1u;
        QTest::newRow("server, seed 1") << true << 1u;
        QTest::newRow("server, seed 2") << true << 2u;
    }

    void twoCopiesNeverLoseOrMisplaceAnEdit()
    {
        QFETCH(bool, onServer);
        QFETCH(quint32, seed);
        std::unique_ptr<Database> database;
        if (onServer) {
            if (!m_server) {
                QString why;
                m_server = TestPostgresServer::start(&why);
                QVERIFY2(m_server, qPrintable(why));
            }
            auto made = std::make_unique<ServerDatabase>(*m_server);
            QVERIFY2(made->ok, qPrintable(made->why));
            database = std::move(made);
        } else {
            auto made = std::make_unique<FileDatabase>();
            QVERIFY(made->ok);
            database = std::move(made);
        }

        // One after the other, so the two displays' numbers are picked one at a time.
        std::unique_ptr<Copy> copies[2];
        for (std::unique_ptr<Copy> &copy : copies) {
            copy = std::make_unique<Copy>(database->connectionString());
            const QString greeting = copy->greeting();
            QVERIFY2(greeting == u"ready %1"_s.arg(rows),
                     qPrintable(greeting + u" / "_s + copy->errors()));
        }
        Copy &first = *copies[0];
        Copy &second = *copies[1];

        // What the database holds and what each copy shows, as the rules say they must be.
        QStringList stored(rows, u"Анна"_s);
        QList<QStringList> shown(2, stored);
        QRandomGenerator random(seed);
        QStringList steps;
        int saved = 0;
        int refused = 0;
        for (int step = 0; step < 24; ++step) {
            const int who = int(random.bounded(2));
            const int row = int(random.bounded(rows));
            const QString typed = u"к%1ш%2"_s.arg(who + 1).arg(step);
            steps.append(u"copy %1 types %2 in row %3"_s.arg(who + 1).arg(typed).arg(row));
            Copy &copy = *copies[who];
            const QStringList typing = copy.send(u"type %1 1 %2"_s.arg(row).arg(typed));
            QVERIFY2(Copy::boxes(typing).isEmpty(), qPrintable(steps.join(u"; "_s)));
            const QStringList boxes = Copy::boxes(copy.send(u"leave"_s));
            if (shown[who][row] == stored[row]) {
                // The copy saw what the database holds: the edit is saved.
                QVERIFY2(boxes.isEmpty(),
                         qPrintable(steps.join(u"; "_s) + u": "_s + boxes.join(u" | "_s)));
                stored[row] = typed;
                shown[who][row] = typed;
                ++saved;
            } else {
                // The other copy changed the name meanwhile: nothing is written, the box names
                // both values, and Esc leaves the copy showing what the database holds.
                QVERIFY2(boxes.size() == 1, qPrintable(steps.join(u"; "_s)));
                QVERIFY2(boxes.first().contains(u"«%1»"_s.arg(stored[row]))
                             && boxes.first().contains(u"«%1»"_s.arg(typed)),
                         qPrintable(boxes.first()));
                steps.append(u"refused, Esc"_s);
                QVERIFY(Copy::boxes(copy.send(u"escape"_s)).isEmpty());
                shown[who][row] = stored[row];
                ++refused;
            }
            QCOMPARE(database->names(), stored);
            QCOMPARE(first.shownNames(), shown[0]);
            QCOMPARE(second.shownNames(), shown[1]);
        }
        // The seeds are chosen so that both kinds of outcome occur.
        QVERIFY2(saved > 0 && refused > 0,
                 qPrintable(u"saved %1, refused %2"_s.arg(saved).arg(refused)));
    }

private:
    std::unique_ptr<TestPostgresServer> m_server;
};

QTEST_MAIN(TestTwoCopies)
#include "tst_twocopies.moc"

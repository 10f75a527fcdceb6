// SPDX-License-Identifier: GPL-3.0-or-later
// What the program does when its database file is missing, empty, foreign, an Access file,
// read-only, locked by another program or deleted while it runs: a clear message, the program
// goes on, and the file keeps its bytes unless an edit of the user's was written.
#include "app/windowset.h"
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/groupdatabase.h"
#include "forms/Unit11.h"
#include "shell/fonts.h"
#include "support/boxanswerer.h"
#include "support/readonlyfile.h"
#include "support/testdatabase.h"
#include "ui/dbgrid.h"
#include "ui/formbase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Another program holding a write transaction on the file: the sqlite3 tool, fed its commands
// on standard input, keeps its lock until told to roll back.
class OtherWriter final
{
public:
    // "EXCLUSIVE" keeps readers out as well; "IMMEDIATE" with a pending change only writers.
    bool begin(const QString &path, const QByteArray &kind)
    {
        m_process.start(u"sqlite3"_s, {u"-batch"_s, path});
        if (!m_process.waitForStarted(5000))
            return false;
        m_process.write("BEGIN " + kind
                        + ";\n"
                          "UPDATE \"Список девочек\" SET \"Имя\" = 'чужая правка';\n"
                          "SELECT 'locked';\n");
        // The tool answers only once its lock is held.
        while (!m_process.readAllStandardOutput().contains("locked")) {
            if (!m_process.waitForReadyRead(5000))
                return false;
        }
        return true;
    }
    void rollBack()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("ROLLBACK;\n.quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    ~OtherWriter() { rollBack(); }

private:
    QProcess m_process;
};

enum class Fault {
    Missing,
    Empty,
    NotADatabase,
    AccessFile,
    DamagedSqlite,
    LockedExclusive,
};

bool hasCyrillic(const QString &text)
{
    static const QRegularExpression cyrillic(u"\\p{Cyrillic}"_s);
    return text.contains(cyrillic);
}

// The girls' list of the file opened as the group lists window opens it, with its grid model.
struct OpenList
{
    std::unique_ptr<TableDataset> dataset;
    std::unique_ptr<DatasetModel> model;
};

OpenList openGirls(const QString &path)
{
    const GroupList &girls = groupLists().first();
    OpenList list;
    list.dataset
        = std::make_unique<TableDataset>(girls.datasetName, girls.tableName, girls.fieldNames);
    list.dataset->setConnectionString(
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False"_s.arg(path));
    const Status opened = list.dataset->open();
    if (!opened)
        qWarning("%s", qPrintable(opened.errorMessage()));
    list.model = std::make_unique<DatasetModel>();
    list.model->setDataset(list.dataset.get());
    return list;
}

// Keys to whatever has the focus, as a user's typing goes; Cyrillic letters arrive as text with
// their key code.
void typeText(const QString &text)
{
    for (const QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY2(target, "nothing has the focus");
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    }
}

void typeKey(Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the focus");
    QTest::keyClick(target, key);
}

// Types a new given name into row 0 and leaves the row, as the grid does.
Status editAndPost(DatasetModel &model, const QString &name)
{
    if (Status typed = model.setValue(0, 1, name); !typed)
        return typed;
    return model.post();
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestFaults final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startupReportsEachListAndGoesOn_data();
    void startupReportsEachListAndGoesOn();
    void readOnlyFileRefusesEditsAndKeepsBytes_data();
    void readOnlyFileRefusesEditsAndKeepsBytes();
    void lockedFileRefusesEditUntilReleased();
    void fileDeletedWhileRunning();
    void gridEditOnAFaultyFile_data();
    void gridEditOnAFaultyFile();

private:
    QString databasePath() const { return m_dir->filePath(u"305.mdb"_s); }

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previous;
};

void TestFaults::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Defaults only: no settings file of the user's can point the program elsewhere.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    installFontSubstitutes();
}

void TestFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestFaults::cleanup()
{
    QDir::setCurrent(m_previous);
    m_dir.reset();
}

void TestFaults::startupReportsEachListAndGoesOn_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("expected"); // what each message says about the file
    QTest::addColumn<bool>("damaged"); // whether the file is damaged, as opposed to unreachable

    QTest::newRow("missing") << Fault::Missing << u"Не найден файл базы данных"_s << false;
    QTest::newRow("empty") << Fault::Empty << u"не является базой данных SQLite"_s << true;
    QTest::newRow("not a database")
        << Fault::NotADatabase << u"не является базой данных SQLite"_s << true;
    QTest::newRow("Access file") << Fault::AccessFile << u"group305-import"_s << true;
    QTest::newRow("damaged SQLite file")
        << Fault::DamagedSqlite << u"повреждён: программа не может его прочитать"_s << true;
    QTest::newRow("locked by another program's write transaction")
        << Fault::LockedExclusive << u"занят: другая программа"_s << false;
}

void TestFaults::startupReportsEachListAndGoesOn()
{
    QFETCH(Fault, fault);
    QFETCH(QString, expected);
    QFETCH(bool, damaged);

    const QString path = databasePath();
    OtherWriter writer;
    switch (fault) {
    case Fault::Missing:
        break;
    case Fault::Empty: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
    }
    case Fault::NotADatabase: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(u"Фамилия;Имя\nИванова;Анна\n"_s.repeated(40).toUtf8());
        break;
    }
    case Fault::AccessFile:
        QVERIFY(QFile::copy(qEnvironmentVariable("G305_FIXTURES") + u"/group-jet4.mdb"_s, path));
        break;
    case Fault::DamagedSqlite: {
        // A real header with the pages behind it overwritten.
        QVERIFY(createGroupDatabase(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(100));
        file.write(QByteArray(int(file.size()) - 100, '\xa5'));
        break;
    }
    case Fault::LockedExclusive:
        QVERIFY(createGroupDatabase(path));
        QVERIFY(writer.begin(path, "EXCLUSIVE"));
        break;
    }
    const bool existed = QFile::exists(path);
    const QByteArray before = bytesOf(path);

    BoxAnswerer answerer;
    {
        WindowSet windows;
        windows.create();
        QCOMPARE(windows.windows().size(), 11);

        // One message per list, each naming the file and what is wrong with it.
        QCOMPARE(answerer.texts.size(), groupLists().size());
        for (const QString &text : std::as_const(answerer.texts)) {
            QVERIFY2(text.contains(u"305.mdb"_s), qPrintable(text));
            QVERIFY2(text.contains(expected), qPrintable(text));
            QVERIFY2(hasCyrillic(text), qPrintable(text));
        }
        // A file that is only busy or absent is not called broken: the user should wait for the
        // other program or put the file back, not throw it away.
        if (!damaged) {
            for (const QString &text : std::as_const(answerer.texts)) {
                QVERIFY2(!text.contains(u"не является"_s), qPrintable(text));
                QVERIFY2(!text.contains(u"исправн"_s), qPrintable(text));
                QVERIFY2(!text.contains(u"повреждён"_s), qPrintable(text));
                QVERIFY2(!text.contains(u"database is locked"_s), qPrintable(text));
            }
        }
        qInfo("%s", qPrintable(answerer.texts.constFirst()));
        const QList<Dataset *> datasets = windows.windows().last()->findChildren<Dataset *>();
        QVERIFY(!datasets.isEmpty());
        for (const Dataset *dataset : datasets)
            QVERIFY2(!dataset->isActive(), qPrintable(dataset->name()));

        // The program goes on: the main window shows and takes events.
        TFormBase *main = windows.mainWindow();
        main->Show();
        QTRY_VERIFY(main->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(main->isVisible());
    }
    writer.rollBack();

    QCOMPARE(QFile::exists(path), existed);
    QCOMPARE(bytesOf(path), before);
    // Nothing else was made beside it (a journal, a new database).
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             existed ? QStringList{u"305.mdb"_s} : QStringList{});
}

void TestFaults::readOnlyFileRefusesEditsAndKeepsBytes_data()
{
    QTest::addColumn<bool>("afterOpening");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only before opening") << false << u"открыт только для чтения"_s;
    QTest::newRow("made read-only after opening") << true << u"стал доступен только для чтения"_s;
}

void TestFaults::readOnlyFileRefusesEditsAndKeepsBytes()
{
    QFETCH(bool, afterOpening);
    QFETCH(QString, reason);

    const QString path = databasePath();
    QVERIFY(createGroupDatabase(path));
    const QByteArray before = bytesOf(path);
    std::unique_ptr<ReadOnlyFile> readOnly;
    const auto makeReadOnly = [&] {
        readOnly = std::make_unique<ReadOnlyFile>(path);
        return readOnly->made();
    };
    if (!afterOpening && !makeReadOnly())
        QSKIP("this file system cannot make a file read-only for root (chattr +i)");

    OpenList list = openGirls(path);
    QVERIFY(list.dataset->isActive());
    QCOMPARE(list.model->rowCount(), 5);
    if (afterOpening && !makeReadOnly())
        QSKIP("this file system cannot make a file read-only for root (chattr +i)");

    const Status edited = editAndPost(*list.model, u"Мария"_s);
    QVERIFY(!edited);
    QVERIFY2(hasCyrillic(edited.errorMessage()), qPrintable(edited.errorMessage()));
    qInfo("%s", qPrintable(edited.errorMessage()));
    // The reason in words, not the engine's "disk I/O error".
    QVERIFY2(edited.errorMessage().contains(reason), qPrintable(edited.errorMessage()));
    QVERIFY2(!edited.errorMessage().contains(u"I/O"_s), qPrintable(edited.errorMessage()));
    // The typing is kept for another try.
    QCOMPARE(list.model->state(), DatasetModel::EditState::Edit);
    QCOMPARE(list.model->data(list.model->index(0, 1)).toString(), u"Мария"_s);
    // No journal of a half-done write is left beside the file for the next start to roll back.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"305.mdb"_s});
    QCOMPARE(bytesOf(path), before);

    if (afterOpening) {
        // Once writing is allowed again, the kept typing is written by another try, and only it.
        readOnly.reset();
        const Status retried = list.model->post();
        QVERIFY2(retried, qPrintable(retried ? QString() : retried.errorMessage()));
        const QList<GirlRow> rows = readGirls(path);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(0).name, u"Мария"_s);
        QCOMPARE(rows.at(1).name, u"Анна"_s);
        return;
    }
    // The list stays open and shows what the file holds once the edit is given up.
    list.model->cancel();
    QCOMPARE(list.model->state(), DatasetModel::EditState::Browse);
    QCOMPARE(list.model->data(list.model->index(0, 1)).toString(), u"Анна"_s);
    QVERIFY(list.dataset->isActive());

    list = {};
    QCOMPARE(bytesOf(path), before);
}

void TestFaults::lockedFileRefusesEditUntilReleased()
{
    const QString path = databasePath();
    QVERIFY(createGroupDatabase(path));
    const QByteArray before = bytesOf(path);

    OpenList list = openGirls(path);
    QVERIFY(list.dataset->isActive());

    {
        OtherWriter writer;
        QVERIFY(writer.begin(path, "IMMEDIATE"));
        const Status edited = editAndPost(*list.model, u"Мария"_s);
        QVERIFY(!edited);
        QVERIFY2(hasCyrillic(edited.errorMessage()), qPrintable(edited.errorMessage()));
        QVERIFY2(edited.errorMessage().startsWith(u"ADOTable1: "_s),
                 qPrintable(edited.errorMessage()));
        qInfo("%s", qPrintable(edited.errorMessage()));
        // The typing is kept for another try.
        QCOMPARE(list.model->state(), DatasetModel::EditState::Edit);
        QCOMPARE(list.model->data(list.model->index(0, 1)).toString(), u"Мария"_s);
        writer.rollBack();
    }
    // The other program gave up its change: the file is as it was.
    QCOMPARE(bytesOf(path), before);

    // With the lock gone the same edit is written, and only it.
    const Status retried = list.model->post();
    QVERIFY2(retried, qPrintable(retried ? QString() : retried.errorMessage()));
    const QList<GirlRow> rows = readGirls(path);
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(0).name, u"Мария"_s);
    for (qsizetype i = 1; i < rows.size(); ++i)
        QCOMPARE(rows.at(i).name, u"Анна"_s);
}

void TestFaults::fileDeletedWhileRunning()
{
    const QString path = databasePath();
    QVERIFY(createGroupDatabase(path));

    OpenList list = openGirls(path);
    QVERIFY(list.dataset->isActive());
    QVERIFY(QFile::remove(path));

    // An edit cannot reach a file that is gone; it must say so, not report it written.
    const Status edited = editAndPost(*list.model, u"Мария"_s);
    QVERIFY(!edited);
    QVERIFY2(hasCyrillic(edited.errorMessage()), qPrintable(edited.errorMessage()));
    qInfo("%s", qPrintable(edited.errorMessage()));
    // The user should learn that the file is gone, not that it cannot be written to.
    QVERIFY2(edited.errorMessage().contains(u"файла базы данных больше нет"_s),
             qPrintable(edited.errorMessage()));
    QVERIFY2(!edited.errorMessage().contains(u"только для чтения"_s),
             qPrintable(edited.errorMessage()));
    QCOMPARE(list.model->state(), DatasetModel::EditState::Edit);
    QCOMPARE(list.model->data(list.model->index(0, 1)).toString(), u"Мария"_s);
    // Another try says the same, and nothing comes back into being meanwhile.
    const Status retried = list.model->post();
    QVERIFY(!retried);
    QCOMPARE(retried.errorMessage(), edited.errorMessage());
    QVERIFY(!QFile::exists(path));
    list.model->cancel();
    QVERIFY(list.dataset->isActive());
    QCOMPARE(list.model->rowCount(), 5);

    // Opening again reports the file missing; nothing recreates it.
    OpenList again = openGirls(path);
    QVERIFY(!again.dataset->isActive());
    list = {};
    again = {};
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

enum class EditFault { ReadOnly, MadeReadOnly, Locked, Deleted };
Q_DECLARE_METATYPE(EditFault)

void TestFaults::gridEditOnAFaultyFile_data()
{
    QTest::addColumn<EditFault>("fault");
    QTest::addColumn<QString>("reason"); // what the box says is wrong with the file
    QTest::newRow("read-only") << EditFault::ReadOnly << u"открыт только для чтения"_s;
    QTest::newRow("made read-only while the program runs")
        << EditFault::MadeReadOnly << u"стал доступен только для чтения"_s;
    QTest::newRow("locked by another program's write transaction")
        << EditFault::Locked << u"занят другой программой"_s;
    QTest::newRow("deleted while the program runs")
        << EditFault::Deleted << u"файла базы данных больше нет"_s;
}

// The whole program: the group lists window's grid, edited by keys, over a file that turns bad
// after start-up. Leaving the row shows one error box, the typing stays, the window goes on.
void TestFaults::gridEditOnAFaultyFile()
{
    QFETCH(EditFault, fault);
    QFETCH(QString, reason);
    const QString path = databasePath();
    QVERIFY(createGroupDatabase(path));
    const QByteArray before = bytesOf(path);

    // A read-only file is so from the start; the other faults come while the program runs.
    std::unique_ptr<ReadOnlyFile> readOnly;
    if (fault == EditFault::ReadOnly) {
        readOnly = std::make_unique<ReadOnlyFile>(path);
        if (!readOnly->made())
            QSKIP("this file system cannot make a file read-only for root (chattr +i)");
    }

    BoxAnswerer answerer;
    WindowSet windows;
    windows.create();
    QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(u'\n')));
    auto *form = qobject_cast<TForm11 *>(windows.windows().value(10));
    QVERIFY(form);
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    auto *button = form->client()->findChild<QAbstractButton *>(u"BitBtn1"_s);
    QVERIFY(button);
    button->click();
    DBGrid *grid = form->DBGrid1;
    QVERIFY(grid && grid->isVisible());
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    grid->setCurrentIndex(grid->model()->index(0, 1));

    OtherWriter writer;
    switch (fault) {
    case EditFault::ReadOnly:
        break;
    case EditFault::MadeReadOnly:
        readOnly = std::make_unique<ReadOnlyFile>(path);
        if (!readOnly->made())
            QSKIP("this file system cannot make a file read-only for root (chattr +i)");
        break;
    case EditFault::Locked:
        QVERIFY(writer.begin(path, "IMMEDIATE"));
        break;
    case EditFault::Deleted:
        QVERIFY(QFile::remove(path));
        break;
    }

    typeText(u"Мария"_s);
    typeKey(Qt::Key_Down);
    QTRY_COMPARE(answerer.texts.size(), 1);
    const QString message = answerer.texts.constFirst();
    QVERIFY2(hasCyrillic(message), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    qInfo("%s", qPrintable(message));
    // The typing stays in its row, the window stays open and takes keys.
    QCOMPARE(grid->model()->index(0, 1).data().toString(), u"Мария"_s);
    QVERIFY(form->isVisible());

    writer.rollBack();
    readOnly.reset();
    if (fault == EditFault::Deleted) {
        QVERIFY(!QFile::exists(path));
        return;
    }
    QCOMPARE(bytesOf(path), before);
    if (fault == EditFault::Locked) {
        // The other program is done: writing the row now succeeds, with the typing kept.
        const Status posted = grid->post();
        QVERIFY2(posted, qPrintable(posted ? QString() : posted.errorMessage()));
        QCOMPARE(readGirls(path).value(0).name, u"Мария"_s);
        QCOMPARE(answerer.texts.size(), 1);
    }
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"

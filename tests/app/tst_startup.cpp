// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as the program does it: the eleven windows are created, the four lists open while the
// group lists window is made, and every list that cannot open is reported in its own box before
// the main window is shown.

#include "app/windowset.h"
#include "data/groupdatabase.h"
#include "shell/apptitle.h"
#include "shell/fonts.h"
#include "support/boxanswerer.h"
#include "ui/formbase.h"

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool mainWindowVisible = false;
};

// Creates the window set in `folder`, answering and recording every box shown meanwhile.
QList<SeenBox> createWindowSetIn(const QString &folder, std::unique_ptr<WindowSet> &set)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    QList<SeenBox> seen;
    BoxAnswerer answerer;
    answerer.setInspect([&seen, &set](QMessageBox *box) {
        bool mainVisible = false;
        if (set)
            for (TFormBase *form : set->windows())
                mainVisible = mainVisible || (form == set->mainWindow() && form->isVisible());
        seen.append({box->windowTitle(), box->text(), box->icon(), mainVisible});
    });
    set = std::make_unique<WindowSet>();
    set->create();
    QDir::setCurrent(previous);
    return seen;
}

// A database holding the four lists, each without the field named for it.
void writeListsMissingFields(const QString &path, const QStringList &missing)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const QList<GroupList> &lists = groupLists();
    for (qsizetype i = 0; i < lists.size(); ++i) {
        QStringList columns;
        for (const QString &field : lists[i].fieldNames)
            if (field != missing[i])
                columns << u"\"%1\" TEXT"_s.arg(field);
        const QString sql
            = u"CREATE TABLE \"%1\" (%2)"_s.arg(lists[i].tableName, columns.join(u", "_s));
        QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
}

} // namespace

class TestStartup final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps the developer's own settings file out of the test.
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setApplicationName(u"group305"_s);
        installFontSubstitutes();
    }

    void emptyFolderReportsEveryListBeforeTheMainWindow()
    {
        QTemporaryDir folder;
        std::unique_ptr<WindowSet> set;
        const QList<SeenBox> seen = createWindowSetIn(folder.path(), set);

        QCOMPARE(seen.size(), 4);
        for (const SeenBox &box : seen) {
            QCOMPARE(box.title, applicationTitle());
            QCOMPARE(box.icon, QMessageBox::Critical);
            QVERIFY(!box.text.isEmpty());
            QVERIFY(!box.mainWindowVisible);
        }
        // Nothing may have made a database where there was none.
        QVERIFY(!QFileInfo::exists(folder.filePath(u"305.mdb"_s)));
        QCOMPARE(set->windows().size(), 11);
        for (TFormBase *form : set->windows())
            QVERIFY2(!form->isVisible(), qPrintable(form->objectName()));

        set->mainWindow()->Show();
        QVERIFY(set->mainWindow()->isVisible());
    }

    void listsAreReportedInTheirOrder()
    {
        QTemporaryDir folder;
        const QStringList missing{u"Пол"_s, u"Национальность"_s, u"Форма"_s, u"Имя"_s};
        writeListsMissingFields(folder.filePath(u"305.mdb"_s), missing);
        std::unique_ptr<WindowSet> set;
        const QList<SeenBox> seen = createWindowSetIn(folder.path(), set);

        QCOMPARE(seen.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(seen[i].text,
                     u"ADOTable%1: Field '%2' not found."_s.arg(i + 1).arg(missing[i]));
    }

    void sampleDatabaseOpensWithoutABox()
    {
        const QString sample = qEnvironmentVariable("G305_BINARY_DIR") + u"/db/305.mdb"_s;
        QVERIFY2(QFileInfo::exists(sample), qPrintable(sample));
        QTemporaryDir folder;
        QVERIFY(QFile::copy(sample, folder.filePath(u"305.mdb"_s)));
        std::unique_ptr<WindowSet> set;
        const QList<SeenBox> seen = createWindowSetIn(folder.path(), set);
        QVERIFY2(seen.isEmpty(), seen.isEmpty() ? "" : qPrintable(seen.first().text));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

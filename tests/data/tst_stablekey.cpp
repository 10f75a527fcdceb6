// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a table's key keeps its rows for good: a single INTEGER PRIMARY KEY declared
// AUTOINCREMENT, the word standing as a keyword of the declaration, not inside a string, a
// quoted name or a comment.
#include "data/sqlitevalues.h"

#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

// Checks hasStableKey against tables that SQLite itself has created. Each row of declaration_data
// holds the column list of a CREATE TABLE statement and the answer expected for it. declaration()
// wraps the list into a full statement, runs it in a new in-memory database and only then asks
// about the key, so a list that SQLite rejects fails its row before the key is looked at. Rows
// share nothing, because each opens a database of its own.
class TestStableKey final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void declaration_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<bool>("stable");

        const QString key = u"\"Код\" INTEGER PRIMARY KEY"_s;
        // clang-format off
        QTest::newRow("autoincrement") << key + u" AUTOINCREMENT, \"Имя\" TEXT"_s << true;
        QTest::newRow("in small letters") << u"id integer primary key autoincrement, name text"_s << true;
        QTest::newRow("after a comment with a quote") << key + u" /* it's */ AUTOINCREMENT, a TEXT"_s << true;
        // The double quote stands inside the comment and opens no name. The comment ends at \n, so
        // the keyword on the next line still belongs to the key.
        QTest::newRow("after a line comment") << key + u" -- \"key\n AUTOINCREMENT, a TEXT"_s << true;
        QTest::newRow("after a string with a doubled quote") << u"a TEXT DEFAULT 'it''s', \"Код\" INTEGER PRIMARY KEY AUTOINCREMENT"_s << true;
        QTest::newRow("plain integer key") << key + u", \"Имя\" TEXT"_s << false;
        QTest::newRow("no key") << u"\"Имя\" TEXT"_s << false;
        QTest::newRow("text key") << u"\"Имя\" TEXT PRIMARY KEY, \"Пол\" TEXT"_s << false;
        QTest::newRow("two-column key") << u"a INTEGER, b INTEGER, PRIMARY KEY (a, b)"_s << false;
        QTest::newRow("in a default string") << key + u", a TEXT DEFAULT 'AUTOINCREMENT'"_s << false;
        QTest::newRow("in a string with doubled quotes") << key + u", a TEXT DEFAULT 'it''s AUTOINCREMENT'"_s << false;
        QTest::newRow("a column so named") << key + u", \"AUTOINCREMENT\" TEXT"_s << false;
        QTest::newRow("a name with a doubled quote") << key + u", \"a\"\" AUTOINCREMENT\" TEXT"_s << false;
        QTest::newRow("in brackets") << key + u", [AUTOINCREMENT] TEXT"_s << false;
        QTest::newRow("in backquotes") << key + u", `AUTOINCREMENT` TEXT"_s << false;
        QTest::newRow("in a block comment") << key + u" /* AUTOINCREMENT */, a TEXT"_s << false;
        QTest::newRow("in a line comment") << key + u" -- AUTOINCREMENT\n, a TEXT"_s << false;
        // SQLite takes the underscore and letters beyond ASCII as parts of a name, so the word
        // needs a boundary on both sides: AUTOINCREMENTAL runs on after it, ЖAUTOINCREMENT begins
        // before it.
        QTest::newRow("part of a longer name") << key + u", AUTOINCREMENTAL TEXT, autoincrement_ TEXT, ЖAUTOINCREMENT TEXT"_s << false;
        // clang-format on
    }

    void declaration()
    {
        QFETCH(QString, columns);
        QFETCH(bool, stable);

        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const auto closing = qScopeGuard([db] { sqlite3_close_v2(db); });
        const QByteArray create = (u"CREATE TABLE \"Список\" ("_s + columns + u")"_s).toUtf8();
        char *message = nullptr;
        const int rc = sqlite3_exec(db, create.constData(), nullptr, nullptr, &message);
        // The message stays null when the statement succeeds. Its text is copied here because the
        // buffer is freed before QVERIFY2 prints it.
        const QString failure = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        QVERIFY2(rc == SQLITE_OK, qPrintable(failure));

        QCOMPARE(hasStableKey(db, u"Список"_s), stable);
    }
};

QTEST_APPLESS_MAIN(TestStableKey)
#include "tst_stablekey.moc"

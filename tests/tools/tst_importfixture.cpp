// SPDX-License-Identifier: GPL-3.0-or-later
// The script the dialect's tests make their database from is what group305-import makes of the
// Access fixture: the same tables, declared alike, holding the same values of the same types.

#include "support/testdatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each table's declaration, then each table's rows with every value's type beside it, in rowid
// order: what tells two files apart for a query.
QStringList contents(const OtherProgram &db)
{
    QStringList lines;
    const QList<QStringList> tables
        = db.rows(u"SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name"_s);
    for (const QStringList &table : tables) {
        lines << table.join(u" | "_s);
        const QString name = table.first();
        const QList<QStringList> columns
            = db.rows(u"SELECT name FROM pragma_table_info(?) ORDER BY cid"_s, {name});
        QStringList typed;
        for (const QStringList &column : columns) {
            const QString quoted = u'"' + QString(column.first()).replace(u'"', u"\"\""_s) + u'"';
            typed << quoted << u"typeof("_s + quoted + u')';
        }
        const QString quotedTable = u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
        const QList<QStringList> rows = db.rows(u"SELECT "_s + typed.join(u", "_s) + u" FROM "_s
                                                + quotedTable + u" ORDER BY rowid"_s);
        for (const QStringList &row : rows)
            lines << name + u": "_s + row.join(u" | "_s);
    }
    return lines;
}

} // namespace

class TestImportFixture final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptIsWhatTheImportMakes()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fixtures = qEnvironmentVariable("G305_FIXTURES");
        const QString imported = dir.filePath(u"imported.mdb"_s);
        QProcess import;
        import.start(QStringLiteral(G305_IMPORT_COMMAND),
                     {fixtures + u"/group-jet4.mdb"_s, imported});
        QVERIFY(import.waitForFinished(60000));
        QCOMPARE(import.exitCode(), 0);

        const QString scripted = dir.filePath(u"scripted.mdb"_s);
        const QByteArray script = bytesOf(fixtures + u"/group-jet4.sql"_s);
        QVERIFY(!script.isEmpty());
        QVERIFY(makeDatabase(scripted, QString::fromUtf8(script)));

        const OtherProgram fromImport(imported);
        const OtherProgram fromScript(scripted);
        QVERIFY(fromImport.ok() && fromScript.ok());
        const QStringList expected = contents(fromImport);
        QVERIFY(expected.size() > 40);
        QCOMPARE(contents(fromScript), expected);
    }
};

QTEST_GUILESS_MAIN(TestImportFixture)
#include "tst_importfixture.moc"

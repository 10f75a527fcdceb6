// SPDX-License-Identifier: GPL-3.0-or-later
// Kills a program in the middle of a burst of grid edits, many times over, at random moments.
// After each kill the file must pass SQLite's integrity check, and every edit reported written
// before the kill must be in it; an edit under way at the kill may or may not be.
#include "support/testdatabase.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace Qt::StringLiterals;

class TestCrashSafety final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedDuringEditsLosesNothingWritten();
};

void TestCrashSafety::killedDuringEditsLosesNothingWritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"305.mdb"_s);
    QVERIFY(createGroupDatabase(path, 20));

    constexpr int kills = 40;
    QRandomGenerator random(305);
    int written = 0;
    int underWay = 0;
    int hotJournals = 0;
    for (int run = 0; run < kills; ++run) {
        // What the file holds before this run: surname → given name.
        QHash<QString, QString> expected;
        for (const GirlRow &row : readGirls(path))
            expected.insert(row.surname, row.name);
        const qsizetype rowsBefore = expected.size();

        QProcess burst;
        burst.setProgram(QStringLiteral(G305_EDITBURST));
        burst.setArguments({path, QString::number(run)});
        burst.start();
        QVERIFY(burst.waitForStarted(5000));
        QByteArray output;
        // Wait for the list to be open, then let the burst run for a random while.
        while (!output.contains('\n') && burst.waitForReadyRead(5000))
            output += burst.readAllStandardOutput();
        QVERIFY2(output.startsWith("ready "), output.constData());
        QTest::qSleep(int(random.bounded(1, 120)));
        ::kill(pid_t(burst.processId()), SIGKILL);
        QVERIFY(burst.waitForFinished(5000));
        QCOMPARE(burst.exitStatus(), QProcess::CrashExit);
        output += burst.readAllStandardOutput();

        // The driver's account: edits reported written, and at most one still under way.
        struct Edit
        {
            bool insert = false;
            QString surname;
            QString name;
        };
        QHash<int, Edit> begun;
        std::optional<Edit> pending;
        QStringList inserted;
        const QList<QByteArray> lines = output.split('\n');
        for (const QByteArray &raw : lines) {
            const QStringList words = QString::fromUtf8(raw).split(u' ');
            if (words.value(0) == u"begin" && words.size() >= 4) {
                Edit edit{words.at(2) == u"insert", words.at(3), words.value(4)};
                begun.insert(words.at(1).toInt(), edit);
                pending = edit;
            } else if (words.value(0) == u"done") {
                const Edit edit = begun.value(words.value(1).toInt());
                if (edit.insert) {
                    expected.insert(edit.surname, u"Вера"_s);
                    inserted << edit.surname;
                } else {
                    expected[edit.surname] = edit.name;
                }
                ++written;
                pending.reset();
            } else if (words.value(0) == u"fail") {
                QFAIL(raw.constData());
            }
        }
        underWay += pending ? 1 : 0;

        // A rollback journal left behind means the kill fell inside a write.
        hotJournals += QFile::exists(path + u"-journal"_s) ? 1 : 0;
        QString integrity;
        const QList<GirlRow> rows = readGirls(path, &integrity);
        QCOMPARE(integrity, u"ok"_s);
        QHash<QString, QString> found;
        for (const GirlRow &row : rows) {
            QVERIFY2(!found.contains(row.surname), qPrintable(row.surname));
            found.insert(row.surname, row.name);
        }
        // Every row the file held and every insert reported written is there, with its last
        // reported name; only the edit under way at the kill may differ.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY2(found.contains(it.key()), qPrintable(it.key()));
            if (found.value(it.key()) != it.value()) {
                QVERIFY2(pending && !pending->insert && pending->surname == it.key()
                             && pending->name == found.value(it.key()),
                         qPrintable(u"%1: %2 in the file, %3 reported"_s.arg(
                             it.key(), found.value(it.key()), it.value())));
            }
        }
        const qsizetype extra = found.size() - expected.size();
        QVERIFY(extra == 0 || (extra == 1 && pending && pending->insert));
        if (extra == 1)
            QVERIFY(found.contains(pending->surname));
        QVERIFY(found.size() >= rowsBefore);
    }
    // The kills must have fallen inside bursts, or nothing was tested.
    qInfo("%d edits reported written over %d kills, %d kills with an edit under way, %d inside a "
          "write (journal left behind)",
          written, kills, underWay, hotJournals);
    QVERIFY(written >= kills);
    QVERIFY(underWay > 0);
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"

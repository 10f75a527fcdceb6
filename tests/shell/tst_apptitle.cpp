// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/apptitle.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Runs applicationTitleFromPath over a table of paths and expected titles: the folder goes, the
// name ends at its first full stop, the first letter keeps its case and the rest are lowered.
class TestAppTitle final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleFromPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper-case exe") << u"SHOW.EXE"_s << u"Show"_s;
        QTest::newRow("first full stop ends it") << u"a.b.exe"_s << u"a"_s;
        QTest::newRow("first letter keeps its case") << u"group305"_s << u"group305"_s;
        QTest::newRow("unix folder dropped") << u"/usr/bin/group305"_s << u"group305"_s;
        QTest::newRow("windows folder dropped") << u"C:\\Program Files\\GROUP.EXE"_s << u"Group"_s;
        // The full stop counts only after the last slash; cutting the whole path at its first one
        // would leave /opt/my and give "my".
        QTest::newRow("full stop in folder ignored") << u"/opt/my.app/Prog"_s << u"Prog"_s;
        QTest::newRow("mixed case lowered") << u"GrOuP305.bin"_s << u"Group305"_s;
        QTest::newRow("cyrillic lowered") << u"ПРОГРАММА.EXE"_s << u"Программа"_s;
        QTest::newRow("one letter") << u"X"_s << u"X"_s;
        // A null QString equals an empty one, so either passes.
        QTest::newRow("starts with full stop") << u".hidden"_s << QString();
    }

    void titleFromPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(applicationTitleFromPath(path), title);
    }
};

QTEST_GUILESS_MAIN(TestAppTitle)
#include "tst_apptitle.moc"

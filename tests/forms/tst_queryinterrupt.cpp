// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"
#include "forms/Unit10.h"
#include "support/boxanswerer.h"
#include "support/testdatabase.h"
#include "support/typing.h"
#include "ui/bitbtn.h"
#include "ui/labelededit.h"
#include "ui/querybusybox.h"
#include "windowsetfixture.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString endless
    = u"(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c)"_s;

QByteArray databaseHash()
{
    QFile file(QDir::current().filePath(u"305.mdb"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Types into a field through the window system, as the user does.
void typeInto(TForm10 *form, LabeledEdit *edit, const QString &text)
{
    clickControl(form, edit->objectName());
    QTRY_VERIFY(edit->hasFocus() || QApplication::focusWidget() == edit);
    edit->selectAll();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, form->windowHandle(), Qt::Key(c.toUpper().unicode()),
                            QString(c), Qt::NoModifier);
}

} // namespace

// A query that never ends, run from the real query window and stopped with Esc in the box that
// appears: the window answers at once, the file is unchanged, the next query runs.
class TestQueryInterrupt final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void escStopsAnEndlessQuery_data();
    void escStopsAnEndlessQuery();
};

void TestQueryInterrupt::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestQueryInterrupt::escStopsAnEndlessQuery_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("byButton");
    QTest::newRow("count, Esc") << u"count(*)"_s << false;
    QTest::newRow("records, Esc") << u"x"_s << false;
    QTest::newRow("count, button") << u"count(*)"_s << true;
}

void TestQueryInterrupt::escStopsAnEndlessQuery()
{
    QFETCH(QString, select);
    QFETCH(bool, byButton);

    WindowSetFixture fixture;
    QVERIFY(fixture.startupMessages.isEmpty());
    TForm10 *form = Form10;
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QByteArray before = databaseHash();

    typeInto(form, form->LabeledEdit1, select);
    typeInto(form, form->LabeledEdit2, endless);
    typeInto(form, form->LabeledEdit5, u"1"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(form->LabeledEdit1->text(), select);
    QCOMPARE(form->LabeledEdit2->text(), endless);

    // While the query runs the test can act only from a timer: the click returns when it ends.
    QPointer<QDialog> seen;
    QString records;
    bool clearIgnored = false;
    QElapsedTimer sinceStop;
    qint64 stopToBox = -1;
    auto errorBoxes = std::make_unique<BoxAnswerer>();
    errorBoxes->setInspect([&](QMessageBox *) {
        if (stopToBox < 0 && sinceStop.isValid())
            stopToBox = sinceStop.elapsed();
    });
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            return;
        auto *busy = form->findChild<QDialog *>(u"QueryBusyBox"_s);
        if (!busy || !busy->isVisible() || seen)
            return;
        seen = busy;
        records = busy->findChild<QLabel *>(u"records"_s)->text();
        // Input for the window underneath goes nowhere, now or later.
        clickControl(form, u"BitBtn2"_s);
        clearIgnored = true;
        sinceStop.start();
        if (byButton) {
            auto *stop = busy->findChild<QPushButton *>(u"stop"_s);
            QTest::mouseClick(busy->windowHandle(), Qt::LeftButton, {},
                              stop->mapTo(busy, stop->rect().center()));
        } else {
            QTest::keyClick(busy->windowHandle(), Qt::Key_Escape);
        }
    });
    poll.start();
    QElapsedTimer run;
    run.start();
    clickControl(form, u"BitBtn1"_s);
    const qint64 ran = run.elapsed();
    poll.stop();
    const QStringList errors = errorBoxes->texts;
    errorBoxes.reset();

    QVERIFY2(seen, "the busy box never appeared");
    QVERIFY(!seen->isVisible());
    QVERIFY2(records.startsWith(u"Прочитано записей: "_s), qPrintable(records));
    QVERIFY(clearIgnored);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(u"Запрос прерван по вашей команде"_s),
             qPrintable(errors.first()));
    qInfo("query ran %lld ms; stop to error box %lld ms", ran, stopToBox);
    // «очистить» clicked under the box did nothing.
    QCOMPARE(form->LabeledEdit1->text(), select);
    QCOMPARE(form->LabeledEdit2->text(), endless);
    QVERIFY(!form->ADOQuery1->isActive());
    QCOMPARE(databaseHash(), before);
    // The keys are the query window's again once the boxes are gone.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(form));

    // The window answers at once: the next query runs and shows its result.
    BoxAnswerer boxes;
    form->LabeledEdit1->setText(u"Имя"_s);
    form->LabeledEdit2->setText(u"305"_s);
    clickControl(form, u"BitBtn1"_s);
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'\n')));
    QVERIFY(form->ADOQuery1->isActive());
    QVERIFY(form->ADOQuery1->recordCount() > 0);
}

QTEST_MAIN(TestQueryInterrupt)
#include "tst_queryinterrupt.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/failure.h"
#include "shell/handlerguard.h"
#include "shell/messageboxes.h"
#include "support/boxanswerer.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Checks the texts of the program's message boxes, the boxes themselves, and runGuarded, which
// turns an exception from a handler into such a box. Text functions are compared directly. Where a
// box is to appear, a BoxAnswerer is created first and records the caption, text, icon and
// buttons; the test reads these lists once the call has returned. The lists are compared whole, so
// a missing or a second box fails too.
class TestMessageBoxes final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The error and plain boxes use the application name as their caption, so it must be set
    // before any test runs.
    void initTestCase() { QApplication::setApplicationName(u"Show"_s); }

    // The last character is compared with the full stop by code, 46: a higher one gets a full stop
    // added, an equal or lower one does not. So "2" (50) and "/" (47) get one, while ")" (41), ","
    // (44) and a blank (32) do not.
    void fullStopRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter gets one")
            << u"'%s' is not a valid integer value"_s << u"'%s' is not a valid integer value."_s;
        QTest::newRow("closing parenthesis is below full stop")
            << u"List index out of bounds (3)"_s << u"List index out of bounds (3)"_s;
        QTest::newRow("already a full stop") << u"Готово."_s << u"Готово."_s;
        QTest::newRow("empty stays empty") << QString() << QString();
        QTest::newRow("digit is above full stop") << u"Код 42"_s << u"Код 42."_s;
        QTest::newRow("slash is above full stop") << u"a/"_s << u"a/."_s;
        QTest::newRow("comma is below full stop") << u"a,"_s << u"a,"_s;
        QTest::newRow("blank is below full stop") << u"a "_s << u"a "_s;
        QTest::newRow("cyrillic letter") << u"Нет файла"_s << u"Нет файла."_s;
    }

    void fullStopRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(MessageBoxes::defaultErrorText(message), shown);
    }

    void lastChanceLayout()
    {
        // The address is padded to eight upper-case hex digits, 0x1a2b3c becoming 001A2B3C, and
        // the message follows the full stop rule before the closing line break.
        QCOMPARE(MessageBoxes::lastChanceText(
                     u"EReadError"_s, u"group305"_s, 0x1a2b3c,
                     u"Error reading Timer1.OnTimer: Not enough timers available"_s),
                 u"Exception EReadError in module group305 at 001A2B3C.\n"
                 "Error reading Timer1.OnTimer: Not enough timers available.\n"_s);
        QCOMPARE(MessageBoxes::lastChanceText(u"E"_s, u"m"_s, 0, u"Done."_s),
                 u"Exception E in module m at 00000000.\nDone.\n"_s);
        // The largest address that fits eight digits, and an empty message: it gets no full stop,
        // which leaves two line breaks in a row.
        QCOMPARE(MessageBoxes::lastChanceText(u"E"_s, u"m"_s, 0xFFFFFFFF, QString()),
                 u"Exception E in module m at FFFFFFFF.\n\n"_s);
    }

    void defaultErrorBox()
    {
        BoxAnswerer seen;
        MessageBoxes::showDefaultError(u"Field 'Пол' not found"_s);
        QCOMPARE(seen.captions, QStringList{u"Show"_s});
        QCOMPARE(seen.texts, QStringList{u"Field 'Пол' not found."_s});
        QCOMPARE(seen.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
        QCOMPARE(seen.buttons, QList<QStringList>{{u"OK"_s}});
    }

    void plainBox()
    {
        BoxAnswerer seen;
        MessageBoxes::showPlain(u"Не заполнено поле SELECT!"_s);
        QCOMPARE(seen.captions, QStringList{u"Show"_s});
        QCOMPARE(seen.texts, QStringList{u"Не заполнено поле SELECT!"_s});
        QCOMPARE(seen.icons, QList<QMessageBox::Icon>{QMessageBox::NoIcon});
        QCOMPARE(seen.buttons, QList<QStringList>{{u"OK"_s}});
    }

    void lastChanceBox()
    {
        BoxAnswerer seen;
        MessageBoxes::showLastChance(u"EReadError"_s, u"group305"_s, 0x10, u"x"_s);
        // Unlike the other boxes, this one has a fixed caption, not the application name.
        QCOMPARE(seen.captions, QStringList{u"Application Error"_s});
        QCOMPARE(seen.texts,
                 QStringList{u"Exception EReadError in module group305 at 00000010.\nx.\n"_s});
        QCOMPARE(seen.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    }

    // The exception must end the handler at the throw, so the second step is never recorded, and
    // must not leave runGuarded, or the checks after it would not be reached.
    void guardEndsHandlerAndShowsFailure()
    {
        BoxAnswerer seen;
        QStringList steps;
        runGuarded([&] {
            steps << u"before"_s;
            throw Failure(Failure::convertError, u"'x' is not a valid integer value"_s);
            steps << u"after"_s;
        });
        QCOMPARE(steps, QStringList{u"before"_s});
        QCOMPARE(seen.texts, QStringList{u"'x' is not a valid integer value."_s});
        QCOMPARE(seen.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    }

    void guardSaysOtherExceptionsInRussian_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // Running out of memory has a text of its own, without the exception's what(); the other
        // row shows what() in parentheses after a general sentence.
        QTest::newRow("out of memory")
            << 0
            << u"Программе не хватило памяти, и действие прервано; файл базы данных не "
               u"изменился. Закройте другие программы и повторите действие."_s;
        QTest::newRow("library failure")
            << 1 << u"Действие прервано из-за внутренней ошибки программы. (vector::at)"_s;
    }

    void guardSaysOtherExceptionsInRussian()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        BoxAnswerer seen;
        runGuarded([kind] {
            if (kind == 0)
                throw std::bad_alloc();
            throw std::out_of_range("vector::at");
        });
        QCOMPARE(seen.texts, QStringList{text});
        QCOMPARE(seen.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    }

    void failureKnowsWhereItCameFrom()
    {
        const Failure failure(Failure::readError, u"m"_s);
        const CodeLocation where = locateCode(failure.address());
        // The address lies in the code that made the Failure, here this test program, so the
        // module is the program's file name; renaming the executable breaks this check.
        QCOMPARE(where.module, u"tst_messageboxes"_s);
        QVERIFY(where.offset > 0);
        // The component and event are put before the inner message. No full stop is added here;
        // that is left to the text shown in the box.
        QCOMPARE(layoutFailure(u"Timer1"_s, u"OnTimer"_s,
                               Failure(Failure::listError, u"Not enough timers available"_s))
                     .message(),
                 u"Error reading Timer1.OnTimer: Not enough timers available"_s);
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"

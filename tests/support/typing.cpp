// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/typing.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

// Turns test input into key clicks: typeKey and the one-argument typeText send them to whichever
// widget has the focus, the other overload to a widget the caller names.
void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the focus");
    QTest::keyClick(target, key, modifiers);
}

void typeText(const QString &text)
{
    for (const QChar c : text) {
        // Looked up again for each character, because a key may move the focus and the rest of the
        // text must follow it.
        QWidget *target = QApplication::focusWidget();
        QVERIFY2(target, "nothing has the focus");
        // keyClicks takes only Latin-1; a user's Cyrillic arrives as text with its key code.
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    }
}

void typeText(QWidget *target, const QString &text)
{
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(letter.toUpper().unicode()),
                            QString(letter), Qt::NoModifier);
}

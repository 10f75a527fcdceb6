// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the grid and database window tests share: answering the modal boxes a handler opens, and
// typing into whichever widget has the focus.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

// Answers the modal message boxes that open from now on, one after another, with the button of
// the given role, and keeps each box's text in order.
class BoxAnswerer final : public QObject
{
public:
    explicit BoxAnswerer(QMessageBox::ButtonRole answer = QMessageBox::AcceptRole)
        : m_answer(answer)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
        m_timer.start();
    }

    QStringList texts;
    QList<QMessageBox::Icon> icons;
    QStringList captions;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == m_last)
            return;
        m_last = box;
        texts << box->text();
        icons << box->icon();
        captions << box->windowTitle();
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *button : buttons) {
            if (box->buttonRole(button) == m_answer) {
                button->click();
                return;
            }
        }
        if (!buttons.isEmpty())
            buttons.first()->click();
    }

    QMessageBox::ButtonRole m_answer;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

// Sends keys to the focused widget, as a user's typing goes.
inline void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the focus");
    QTest::keyClick(target, key, modifiers);
}

inline void typeText(const QString &text)
{
    for (const QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY2(target, "nothing has the focus");
        // keyClicks takes only Latin-1; a user's Cyrillic arrives as text with its key code.
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    }
}

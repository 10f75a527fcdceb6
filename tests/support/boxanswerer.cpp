// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/boxanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWindow>

// Looks every 5 ms for an active modal message box, records what it shows and closes it by key or
// by click. The timer starts with the object and fires from whichever event loop is running, the
// box's own included, so the object has to exist before the call that opens a box.
BoxAnswerer::BoxAnswerer(QMessageBox::ButtonRole answer) : m_answer(answer)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
    m_timer.start();
}

void BoxAnswerer::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // A box already answered can still be the active one until its loop has ended.
    if (!box || box == m_last || (m_ready && !m_ready()))
        return;
    // m_last is still untouched here, so the next tick tries the same box again.
    if (m_key && !(box->isVisible() && box->windowHandle() && box->windowHandle()->isExposed()))
        return;
    // Set before m_inspect and the answer run, so that a tick arriving during them does not record
    // this box twice.
    m_last = box;
    texts << box->text();
    icons << box->icon();
    captions << box->windowTitle();
    const QList<QAbstractButton *> all = box->buttons();
    QStringList names;
    for (QAbstractButton *button : all)
        names << button->text();
    buttons << names;
    if (m_inspect)
        m_inspect(box);
    if (m_key) {
        QTest::keyClick(box, *m_key);
        return;
    }
    for (QAbstractButton *button : all) {
        if (box->buttonRole(button) == m_answer) {
            button->click();
            return;
        }
    }
    // No button has the wanted role: the first one is clicked instead, and a box without buttons
    // is closed with result 0.
    if (!all.isEmpty())
        all.first()->click();
    else
        box->done(0);
}

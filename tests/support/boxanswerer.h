// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

// Answers the modal message boxes that open while it lives, one after another, with the button
// of the given role, and keeps what each box showed, in order.
class BoxAnswerer final : public QObject
{
public:
    explicit BoxAnswerer(QMessageBox::ButtonRole answer = QMessageBox::AcceptRole);

    // A box is answered only once this holds; unset, at once.
    void setAnswerWhen(std::function<bool()> ready) { m_ready = std::move(ready); }
    // Called with each box just before it is answered, for what a test looks at then.
    void setInspect(std::function<void(QMessageBox *)> inspect) { m_inspect = std::move(inspect); }
    // Answers with this key typed into the box once it is on screen, as a user would, instead of
    // clicking the button of the role.
    void setAnswerKey(Qt::Key key) { m_key = key; }

    QStringList texts;
    QList<QMessageBox::Icon> icons;
    QStringList captions;
    // The button texts of each box.
    QList<QStringList> buttons;

private:
    void poll();

    QMessageBox::ButtonRole m_answer;
    std::function<bool()> m_ready;
    std::function<void(QMessageBox *)> m_inspect;
    std::optional<Qt::Key> m_key;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

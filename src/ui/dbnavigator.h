// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>

// A record navigator's row of ten buttons (first, prior, next, last, insert, delete, edit, post,
// cancel, refresh), sharing its width. A navigator acts only on the data it is bound to; bound to
// none, as every navigator of this program is, all ten stay disabled and a press does nothing.
class DBNavigator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBNavigator)

public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int buttonCount = 10;

    DBNavigator(QWidget *parent, const QRect &geometry);

    QRect buttonRect(Button button) const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

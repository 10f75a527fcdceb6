// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

// A multi-line editable text field: sunken single border, wraps at its width, no scroll bars.
class Memo final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Memo)

public:
    Memo(QWidget *parent, const QRect &geometry, const QStringList &lines, const QFont &font);

    QStringList lines() const;

protected:
    bool event(QEvent *event) override;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>
#include <optional>

// A multi-line editable text field: sunken single border, wraps at its width, no scroll bars.
// Its text is laid out in its font when it is polished, which its window does before it is first
// shown: laying it out loads the font and shapes every line, which a window the user has not
// opened should not pay for at start-up.
class Memo final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Memo)

public:
    Memo(QWidget *parent, const QRect &geometry, const QStringList &lines, const QFont &font);

    QStringList lines() const;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layOutText();

    // The text it lays out, with its font, when it is polished; none once it has.
    std::optional<QString> m_pendingText;
};

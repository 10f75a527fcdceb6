// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/memo.h"

#include "ui/windowpolish.h"

#include <QKeyEvent>
#include <utility>

Memo::Memo(QWidget *parent, const QRect &geometry, const QStringList &lines, const QFont &font)
    : QPlainTextEdit(nullptr), m_pendingText(lines.join(u'\n'))
{
    // A text edit lays out its empty text as it is made, in the font it has then: made inside
    // its window it would load the window's font, which nothing else of a page may use. Made
    // alone it takes the application's font; its own waits, with the text, for the polish.
    setFont(font);
    setParent(parent);
    setGeometry(geometry);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
}

QStringList Memo::lines() const
{
    return (m_pendingText ? *m_pendingText : toPlainText()).split(u'\n');
}

void Memo::layOutText()
{
    if (!m_pendingText)
        return;
    const QString text = *std::exchange(m_pendingText, std::nullopt);
    // The font changes it let pass until now, then the text in that font.
    QEvent fontChange(QEvent::FontChange);
    QPlainTextEdit::changeEvent(&fontChange);
    setPlainText(text);
}

void Memo::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange && m_pendingText)
        return;
    QPlainTextEdit::changeEvent(event);
}

bool Memo::event(QEvent *event)
{
    if (polishWaitsForWindow(this, event))
        return true;
    if (event->type() == QEvent::Polish) {
        const bool handled = QPlainTextEdit::event(event);
        layOutText();
        return handled;
    }
    // Tab moves the focus and never types: in a window where the memo is the only focusable
    // control, Qt's text edit would otherwise insert the tab it could not pass on.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool forward
                = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(forward);
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

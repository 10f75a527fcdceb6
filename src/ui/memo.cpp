// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/memo.h"

#include <QKeyEvent>
#include <utility>

Memo::Memo(QWidget *parent, const QRect &geometry, const QStringList &lines, const QFont &font)
    : QPlainTextEdit(nullptr)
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
    m_pendingText = lines.join(u'\n');
}

QStringList Memo::lines() const
{
    return (m_pendingText ? *m_pendingText : toPlainText()).split(u'\n');
}

void Memo::layOutText()
{
    if (m_fontChangePending) {
        m_fontChangePending = false;
        QEvent fontChange(QEvent::FontChange);
        QPlainTextEdit::changeEvent(&fontChange);
    }
    if (m_pendingText) {
        const QString text = *std::exchange(m_pendingText, std::nullopt);
        setPlainText(text);
    }
}

void Memo::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange && !testAttribute(Qt::WA_WState_Polished)) {
        m_fontChangePending = true;
        return;
    }
    QPlainTextEdit::changeEvent(event);
}

bool Memo::event(QEvent *event)
{
    // Qt asks every new widget to polish itself at the next turn of the event loop; a memo of a
    // window not shown yet waits for its window, which polishes all its controls when it shows.
    if (event->type() == QEvent::PolishRequest && !window()->isVisible())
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

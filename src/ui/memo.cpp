// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/memo.h"

#include <QKeyEvent>

Memo::Memo(QWidget *parent, const QRect &geometry, const QStringList &lines, const QFont &font)
    : QPlainTextEdit(nullptr)
{
    // A text edit lays out its empty text as it is made, in the font it has then: made inside
    // its window it would load the window's font, which nothing else of a page may use. Made
    // alone it takes the application's font, and its own before it joins the window.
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
    setPlainText(lines.join(u'\n'));
}

QStringList Memo::lines() const
{
    return toPlainText().split(u'\n');
}

bool Memo::event(QEvent *event)
{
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

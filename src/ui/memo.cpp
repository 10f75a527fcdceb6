// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/memo.h"

Memo::Memo(QWidget *parent, const QRect &geometry, const QStringList &lines, const QFont &font)
    : QPlainTextEdit(parent)
{
    setGeometry(geometry);
    setFont(font);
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

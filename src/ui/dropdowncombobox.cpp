// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dropdowncombobox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// List items all of one height, whatever the font.
class FixedHeightDelegate final : public QStyledItemDelegate
{
public:
    FixedHeightDelegate(int height, QObject *parent) : QStyledItemDelegate(parent), m_height(height)
    { }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_height);
        return size;
    }

private:
    int m_height;
};

} // namespace

DropDownComboBox::DropDownComboBox(QWidget *parent, const QRect &geometry, const QString &text,
                                   const QStringList &items, const QFont &font,
                                   const Options &options)
    : QComboBox(parent)
{
    setGeometry(geometry);
    setFont(font);
    setEditable(true);
    // Qt would complete typed text to an item and pick it on Enter.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    setMaxVisibleItems(options.maxVisibleItems);
    if (options.itemHeight > 0)
        setItemDelegate(new FixedHeightDelegate(options.itemHeight, this));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    addItems(items);
    setCurrentIndex(-1);
    setEditText(text);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DropDownComboBox::clearSelectionKeepingText);
}

void DropDownComboBox::clearSelectionKeepingText()
{
    if (currentIndex() == -1)
        return;
    // Clearing the selection also clears the field; the typed text goes back in.
    const QString typed = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(-1);
    setEditText(typed);
    lineEdit()->setCursorPosition(cursor);
}

void DropDownComboBox::focusOutEvent(QFocusEvent *event)
{
    // When the field loses the focus, QComboBox picks the item that matches the typed text.
    const bool noneSelected = currentIndex() == -1;
    QComboBox::focusOutEvent(event);
    if (noneSelected && currentIndex() != -1)
        clearSelectionKeepingText();
}

void DropDownComboBox::keyPressEvent(QKeyEvent *event)
{
    // QComboBox picks the item that matches the typed text on Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

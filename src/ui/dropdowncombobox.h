// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// An editable drop-down list whose selection goes by the list alone: only picking a list item
// selects it; typing into the field leaves no item selected, even when the text equals an item,
// and neither Enter nor leaving the field selects or inserts anything.
class DropDownComboBox final : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropDownComboBox)

public:
    struct Options
    {
        int itemHeight = 0; // pixels of each list item; 0 leaves the style's own
        int maxVisibleItems = 8;
    };

    DropDownComboBox(QWidget *parent, const QRect &geometry, const QString &text,
                     const QStringList &items, const QFont &font, const Options &options);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void clearSelectionKeepingText();
};

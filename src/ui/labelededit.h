// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPoint>
#include <QSize>
#include <optional>

class TextLabel;

// Where a label to the left of its field goes: its right edge spacing px left of the field, its
// top at the field's top plus half the difference of the two heights, rounded down.
QPoint leftLabelPosition(const QRect &field, QSize label, int spacing = 3);

// The height of a line of text in font as the field labels take it.
int textCellHeight(const QFont &font);

// A single-line text field with its caption label standing to its left. The label is drawn on
// the window's surface, sized to its caption when its window is polished.
class LabeledEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LabeledEdit)

public:
    struct Options
    {
        QColor textColor = Qt::black;
        QColor background = Qt::white;
        QString hint; // shown as a tooltip over the field
        QString caption; // the label's text
        QFont labelFont;
        QColor labelColor = Qt::black;
        std::optional<QColor> labelBackground; // default: the window's colour
        bool labelShowsHint = false; // the label carries the field's hint as well
    };

    // The label spacing from the field.
    static constexpr int labelSpacing = 3;

    LabeledEdit(QWidget *parent, const QRect &geometry, const QFont &font, const Options &options);

    TextLabel *EditLabel() const { return m_label; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void labelMeasured();
    void placeLabel();

    TextLabel *m_label = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/labelededit.h"

#include "ui/textlabel.h"

#include <QFontMetricsF>
#include <QMoveEvent>
#include <QResizeEvent>
#include <cmath>

// Keeps a caption label beside a text field, as a sibling under the same parent, so both positions
// share one coordinate system. The constructor makes the label 1×1 px and places it provisionally;
// once the label signals that it is measured, its height is set from its font and it is placed
// again. Moving or resizing the field repeats only the placement.
QPoint leftLabelPosition(const QRect &field, QSize label, int spacing)
{
    // A 21 px field with a 24 px label gives −3, so half is −2; plain integer division would give
    // −1.
    const int difference = field.height() - label.height();
    // Rounded down, also when the label is the taller one.
    const int half = difference >= 0 ? difference / 2 : -((-difference + 1) / 2);
    return {field.left() - spacing - label.width(), field.top() + half};
}

int textCellHeight(const QFont &font)
{
    // Ascent and descent each rounded up, as the platform the layouts were drawn on measures a
    // line of text (Arial 16 px gives 19).
    const QFontMetricsF metrics(font);
    return int(std::ceil(metrics.ascent())) + int(std::ceil(metrics.descent()));
}

LabeledEdit::LabeledEdit(QWidget *parent, const QRect &geometry, const QFont &font,
                         const Options &options)
    : QLineEdit(parent)
{
    setFont(font);
    setGeometry(geometry);
    setFocusPolicy(Qt::StrongFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, options.background);
    colours.setColor(QPalette::Text, options.textColor);
    setPalette(colours);
    setToolTip(options.hint);

    TextLabel::Options look;
    look.textColor = options.labelColor;
    look.background = options.labelBackground;
    m_label = new TextLabel(parent, QRect(geometry.topLeft(), QSize(1, 1)), options.caption,
                            options.labelFont, look);
    if (options.labelShowsHint)
        m_label->setToolTip(options.hint);
    connect(m_label, &TextLabel::measured, this, &LabeledEdit::labelMeasured);
    placeLabel();
}

void LabeledEdit::labelMeasured()
{
    // The measured width stays. Resize before placing, since the position depends on the label's
    // size.
    m_label->resize(m_label->width(), textCellHeight(m_label->font()));
    placeLabel();
}

void LabeledEdit::placeLabel()
{
    // Null until the constructor makes the label.
    if (m_label)
        m_label->move(leftLabelPosition(geometry(), m_label->size(), labelSpacing));
}

void LabeledEdit::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    placeLabel();
}

void LabeledEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeLabel();
}

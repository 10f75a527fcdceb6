// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit2.h"

#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/layout.h"
#include "forms/windowchrome.h"
#include "ui/speedbutton.h"
#include "ui/textlabel.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

// Opens one of four member pages from numbered buttons and closes itself in doing so. The
// constructor builds the heading, the buttons and their bindings, and FormCreate rounds the
// window. Each numbered handler calls Close() first and then Show() on its page, so Form4 to Form7
// must exist before a button is pressed.
TForm2 *Form2 = nullptr;

namespace {

QPushButton *numberedButton(QWidget *parent, const QRect &geometry, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setFont(designFont(u"Old English Text MT"_s, 64, FontStyle::BoldItalic));
    // Enter presses the button that has the focus, as Space does.
    button->setAutoDefault(true);
    return button;
}

} // namespace

TForm2::TForm2() : TFormBase(windowChrome(2))
{
    setFont(designFont(u"MS Sans Serif"_s, 11, FontStyle::Regular));

    TextLabel::Options heading;
    heading.alignment = Qt::AlignHCenter;

    QWidget *area = client();
    // clang-format off
    Label1 = named(new TextLabel(area, QRect(40, 32, 382, 79), u"Наша команда "_s, designFont(u"Monotype Corsiva"_s, 64, FontStyle::BoldItalic), heading), u"Label1"_s);
    SpeedButton1 = named(handSpeedButton(area, QRect(204, 216, 53, 49), QString(), designFont(u"Comic Sans MS"_s, 21, FontStyle::Bold), ButtonGlyph::None), u"SpeedButton1"_s);
    // The buttons are 89 px square and lie 80 px up, left, right and down from the position (184,
    // 192): 184 - 80 = 104 and 184 + 80 = 264 across, 112 and 272 down. Neighbouring corners
    // therefore overlap by 9 px.
    Button1 = named(numberedButton(area, QRect(184, 112, 89, 89), u"1"_s), u"Button1"_s);
    Button2 = named(numberedButton(area, QRect(104, 192, 89, 89), u"2"_s), u"Button2"_s);
    Button3 = named(numberedButton(area, QRect(264, 192, 89, 89), u"3"_s), u"Button3"_s);
    Button4 = named(numberedButton(area, QRect(184, 272, 89, 89), u"4"_s), u"Button4"_s);
    // clang-format on
    Label1->setCursor(Qt::PointingHandCursor);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button4);

    bind(Label1, &SurfaceControl::mouseDown, &TForm2::Label1MouseDown);
    bind(SpeedButton1, &SurfaceControl::clicked, &TForm2::SpeedButton1Click);
    bind(Button1, &QPushButton::clicked, &TForm2::Button1Click);
    bind(Button2, &QPushButton::clicked, &TForm2::Button2Click);
    bind(Button3, &QPushButton::clicked, &TForm2::Button3Click);
    bind(Button4, &QPushButton::clicked, &TForm2::Button4Click);
    // The menu belongs to Form1, so that window must be created first; while Form1 is null, this
    // window goes without the shared menu.
    if (Form1)
        usePopupMenu(Form1->PopupMenu1);
}

void TForm2::FormCreate()
{
    ApplyRoundedRegion();
}

// Bound to the press and not to a click, since a click arrives only after the button is released,
// too late to drag.
void TForm2::Label1MouseDown()
{
    BeginDragMove();
}

void TForm2::Button1Click()
{
    Close();
    Form4->Show();
}

void TForm2::Button2Click()
{
    Close();
    Form5->Show();
}

void TForm2::Button3Click()
{
    Close();
    Form6->Show();
}

void TForm2::Button4Click()
{
    Close();
    Form7->Show();
}

void TForm2::SpeedButton1Click()
{
    Close();
}

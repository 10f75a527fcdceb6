// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit3.h"

#include "forms/Unit1.h"
#include "forms/layout.h"
#include "forms/windowchrome.h"
#include "ui/memo.h"
#include "ui/picturebox.h"
#include "ui/speedbutton.h"

using namespace Qt::StringLiterals;

// Shows the curator page and leads back to the main window. A mouse press on the photo starts
// moving the page, and the button closes it, shows Form1 and resets the pictures there.
TForm3 *Form3 = nullptr;

TForm3::TForm3() : TFormBase(windowChrome(3))
{
    const QFont windowFont = designFont(u"Times New Roman"_s, 21, FontStyle::Bold);
    setFont(windowFont);

    QWidget *area = client();
    // clang-format off
    Image1 = named(new PictureBox(area, QRect(-8, 0, 361, 401), u"Form3.Image1"_s, proportional()), u"Image1"_s);
    SpeedButton1 = named(handSpeedButton(area, QRect(414, 224, 137, 57), u"Назад"_s, designFont(u"Comic Sans MS"_s, 21, FontStyle::Bold), ButtonGlyph::Back), u"SpeedButton1"_s);
    Memo1 = named(new Memo(area, QRect(376, 128, 225, 81), {u"Миравина Сеника "_s, u"Тольмировна "_s, u"Куратор группы 305к"_s}, windowFont), u"Memo1"_s);
    // clang-format on

    bind(Image1, &SurfaceControl::mouseDown, &TForm3::Image1MouseDown);
    bind(SpeedButton1, &SurfaceControl::clicked, &TForm3::SpeedButton1Click);
    // The shared menu is attached only if Form1 already exists when this page is built.
    if (Form1)
        usePopupMenu(Form1->PopupMenu1);
}

void TForm3::FormCreate()
{
    ApplyRoundedRegion();
}

void TForm3::Image1MouseDown()
{
    BeginDragMove();
}

// Form1 may have been left on the schedule, so its two pictures are switched as a pair and exactly
// one of them is set visible.
void TForm3::SpeedButton1Click()
{
    Close();
    Form1->Show();
    Form1->Image1->setVisible(true);
    Form1->Image2->setVisible(false);
}

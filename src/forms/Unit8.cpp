// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit8.h"

#include "forms/Unit1.h"
#include "forms/layout.h"
#include "forms/windowchrome.h"
#include "ui/bitbtn.h"
#include "ui/dropdowncombobox.h"
#include "ui/picturebox.h"
#include "ui/speedbutton.h"

using namespace Qt::StringLiterals;

// Builds a window of fixed layout in which five photos share one area and at most one of them is
// visible. The constructor creates the controls on the client area, hides the five photos and
// connects the signals, so the window starts with only Image6 showing. Picking a list entry
// changes nothing by itself here; BitBtn1Click reads the chosen index and switches the pictures.
// That works only while the list entries and the picture array in BitBtn1Click keep the same
// order. Pressing the mouse on a picture starts a move of the whole window.
TForm8 *Form8 = nullptr;

TForm8::TForm8() : TFormBase(windowChrome(8))
{
    const QFont windowFont = designFont(u"Times"_s, 19, FontStyle::Bold);
    setFont(windowFont);

    DropDownComboBox::Options list;
    list.itemHeight = 24;
    list.maxVisibleItems = 8;

    QWidget *area = client();
    // Position counts here: entry 0 stands for Image1 and entry 4 for Image5, as BitBtn1Click uses
    // the index directly. A new photo needs an entry here, a picture that starts hidden, and a
    // place in that array.
    const QStringList photos{u"Фото1"_s, u"Фото2"_s, u"Фото3"_s, u"Фото4"_s, u"Фото5"_s};
    // clang-format off
    Image1 = named(new PictureBox(area, QRect(56, 56, 497, 393), u"Form8.Image1"_s, stretched()), u"Image1"_s);
    Image2 = named(new PictureBox(area, QRect(8, 64, 601, 377), u"Form8.Image2"_s), u"Image2"_s);
    Image3 = named(new PictureBox(area, QRect(8, 64, 601, 409), u"Form8.Image3"_s, stretched()), u"Image3"_s);
    Image4 = named(new PictureBox(area, QRect(8, 64, 609, 385), u"Form8.Image4"_s), u"Image4"_s);
    Image5 = named(new PictureBox(area, QRect(8, 56, 617, 385), u"Form8.Image5"_s), u"Image5"_s);
    // Placed beside the photos, not among them: Image5, the widest, covers columns 8 to 624 and
    // this one starts at 624. It is left out of the hiding below and out of BitBtn1Click, so it
    // stays visible whichever photo is chosen.
    Image6 = named(new PictureBox(area, QRect(624, 56, 353, 393), u"Form8.Image6"_s), u"Image6"_s);
    SpeedButton1 = named(handSpeedButton(area, QRect(356, 0, 149, 49), u"Назад"_s, designFont(u"Comic Sans MS"_s, 23, FontStyle::Bold), ButtonGlyph::Back), u"SpeedButton1"_s);
    ComboBox1 = named(new DropDownComboBox(area, QRect(16, 8, 241, 32), u"Колледж"_s, photos, windowFont, list), u"ComboBox1"_s);
    BitBtn1 = named(new BitBtn(area, QRect(272, 0, 75, 49), u"ОК"_s, windowFont, BitBtnKind::All), u"BitBtn1"_s);
    // clang-format on
    Image1->hide();
    Image2->hide();
    Image3->hide();
    Image4->hide();
    Image5->hide();
    setTabOrder(ComboBox1, BitBtn1);

    // Pairs each picture with its own handler so that one loop can connect them all. The handlers
    // are private, but their addresses may be taken here because the constructor is a member of
    // the class.
    struct DragControl
    {
        PictureBox *picture;
        void (TForm8::*handler)();
    };
    const DragControl dragControls[] = {
        {Image1, &TForm8::Image1MouseDown}, {Image2, &TForm8::Image2MouseDown},
        {Image3, &TForm8::Image3MouseDown}, {Image4, &TForm8::Image4MouseDown},
        {Image5, &TForm8::Image5MouseDown}, {Image6, &TForm8::Image6MouseDown},
    };
    for (const DragControl &drag : dragControls)
        bind(drag.picture, &SurfaceControl::mouseDown, drag.handler);
    bind(Image4, &SurfaceControl::clicked, &TForm8::Image4Click);
    bind(SpeedButton1, &SurfaceControl::clicked, &TForm8::SpeedButton1Click);
    bind(BitBtn1, &QPushButton::clicked, &TForm8::BitBtn1Click);
    // The menu belongs to Form1 and is only borrowed, so this window gets it only if Form1 was
    // created earlier.
    if (Form1)
        usePopupMenu(Form1->PopupMenu1);
}

void TForm8::FormCreate()
{
    ApplyRoundedRegion();
}

void TForm8::BitBtn1Click()
{
    // By the selected item alone, never by the text in the field.
    const int index = ComboBox1->currentIndex();
    PictureBox *const photos[] = {Image1, Image2, Image3, Image4, Image5};
    // With no entry selected (a negative index) or one past the array, the photo now on screen is
    // left as it is.
    if (index < 0 || index >= int(std::size(photos)))
        return;
    // Setting all five on each press hides the previous photo without having to remember it: index
    // 2 shows Image3 and hides the other four.
    for (int k = 0; k < int(std::size(photos)); ++k)
        photos[k]->setVisible(k == index);
}

void TForm8::Image1MouseDown()
{
    BeginDragMove();
}

void TForm8::Image2MouseDown()
{
    BeginDragMove();
}

void TForm8::Image3MouseDown()
{
    BeginDragMove();
}

void TForm8::Image4MouseDown()
{
    BeginDragMove();
}

void TForm8::Image4Click()
{
    BeginDragMove();
}

void TForm8::Image5MouseDown()
{
    BeginDragMove();
}

void TForm8::Image6MouseDown()
{
    BeginDragMove();
}

void TForm8::SpeedButton1Click()
{
    // Form1 is used directly here, so it has to be set before this button can be pressed.
    Close();
    Form1->Show();
}

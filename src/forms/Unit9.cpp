// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit9.h"

#include "forms/Unit1.h"
#include "forms/layout.h"
#include "forms/windowchrome.h"
#include "ui/bitbtn.h"
#include "ui/picturebox.h"
#include "ui/textlabel.h"

using namespace Qt::StringLiterals;

// Builds a window of text lines over a background picture, with a group of four controls that can
// be shown and hidden. The group is Image2, Label6, Label7 and BitBtn2; the constructor hides it,
// BitBtn1Click shows it, and BitBtn2, itself part of the group, hides it again. No flag records
// the state: the visibility of the controls is the state, so the three places must name the same
// four controls. BitBtn3 closes the window and shows Form1.
TForm9 *Form9 = nullptr;

TForm9::TForm9() : TFormBase(windowChrome(9))
{
    setFont(designFont(u"MS Sans Serif"_s, 11, FontStyle::Regular));

    const QFont heading = designFont(u"Georgia"_s, 21, FontStyle::Bold);
    const QFont role = designFont(u"Georgia"_s, 16, FontStyle::Bold);
    const QFont name = designFont(u"Times New Roman"_s, 21, FontStyle::Bold);
    const QFont button = designFont(u"Tahoma"_s, 16, FontStyle::Bold);
    TextLabel::Options line;
    line.textColor = Qt::white;
    line.transparent = true;
    // A copy, so the white colour and transparency set above carry over; anything set on the first
    // options after this point would not reach the wrapped labels.
    TextLabel::Options wrapped = line;
    wrapped.wordWrap = true;
    // Starts from the stretch setting alone; transparency is added for this one picture, so the
    // shared helper stays unchanged for its other callers.
    PictureOptions background = stretched();
    background.transparent = true;

    // Creation order is stacking order: Qt puts a later sibling above an earlier one, so the
    // background has to be made first or it would cover the labels and buttons. It runs from y =
    // -8 to 377 and so fills the client height of 376 given in the window table.
    QWidget *area = client();
    // clang-format off
    Image1 = named(new PictureBox(area, QRect(0, -8, 697, 385), u"Form9.Image1"_s, background), u"Image1"_s);
    Label1 = named(new TextLabel(area, QRect(448, 192, 197, 25), u"Состав команды :"_s, heading, line), u"Label1"_s);
    Label2 = named(new TextLabel(area, QRect(352, 304, 340, 18), u"Помощник оператора-Варенов Ростян"_s, role, line), u"Label2"_s);
    Label3 = named(new TextLabel(area, QRect(352, 232, 291, 18), u"Голос за кадром-Пасторен Умила"_s, role, line), u"Label3"_s);
    Label4 = named(new TextLabel(area, QRect(352, 280, 341, 18), u"Синхронный тект-Колымова Велина"_s, role, line), u"Label4"_s);
    Label5 = named(new TextLabel(area, QRect(352, 256, 337, 18), u"Монтаж на студии-Гловина Ладия"_s, role, line), u"Label5"_s);
    BitBtn1 = named(new BitBtn(area, QRect(400, 345, 169, 30), u"Наш руководитель"_s, button), u"BitBtn1"_s);
    Image2 = named(new PictureBox(area, QRect(96, 40, 169, 257), u"Form9.Image2"_s, proportional()), u"Image2"_s);
    Label6 = named(new TextLabel(area, QRect(120, 296, 114, 24), u"Трескова"_s, name, wrapped), u"Label6"_s);
    Label7 = named(new TextLabel(area, QRect(56, 320, 239, 24), u"Вереника Ирменовна"_s, name, wrapped), u"Label7"_s);
    BitBtn2 = named(new BitBtn(area, QRect(136, 344, 81, 30), u"скрыть"_s, designFont(u"MS Sans Serif"_s, 13, FontStyle::Bold), BitBtnKind::Retry), u"BitBtn2"_s);
    BitBtn3 = named(new BitBtn(area, QRect(568, 345, 65, 30), u"Назад"_s, button), u"BitBtn3"_s);
    // clang-format on
    BitBtn1->setWordWrap(true);
    BitBtn3->setWordWrap(true);
    // The group starts hidden; BitBtn1 brings it up.
    Image2->hide();
    Label6->hide();
    Label7->hide();
    BitBtn2->hide();
    // The two calls chain into BitBtn1, BitBtn2, BitBtn3. While BitBtn2 is hidden, Qt passes over
    // it when the user tabs.
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    // Of all the controls, only the background is connected to dragging here.
    bind(Image1, &SurfaceControl::mouseDown, &TForm9::Image1MouseDown);
    bind(BitBtn1, &QPushButton::clicked, &TForm9::BitBtn1Click);
    bind(BitBtn2, &QPushButton::clicked, &TForm9::BitBtn2Click);
    bind(BitBtn3, &QPushButton::clicked, &TForm9::BitBtn3Click);
    if (Form1)
        usePopupMenu(Form1->PopupMenu1);
}

void TForm9::FormCreate()
{
    ApplyRoundedRegion();
}

void TForm9::Image1MouseDown()
{
    BeginDragMove();
}

void TForm9::BitBtn1Click()
{
    // Showing controls that are already visible changes nothing, so repeated presses do no harm.
    Image2->show();
    Label6->show();
    Label7->show();
    BitBtn2->show();
}

void TForm9::BitBtn2Click()
{
    Image2->hide();
    Label6->hide();
    Label7->hide();
    BitBtn2->hide();
}

void TForm9::BitBtn3Click()
{
    Close();
    Form1->Show();
}

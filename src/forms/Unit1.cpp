// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit1.h"

#include "forms/Unit10.h"
#include "forms/Unit11.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "forms/layout.h"
#include "forms/windowchrome.h"
#include "shell/failure.h"
#include "ui/colours.h"
#include "ui/gauge.h"
#include "ui/picturebox.h"
#include "ui/textlabel.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

using namespace Qt::StringLiterals;

// Builds the window with its pictures, title, gauge, menu bar and popup menu, and ties each menu
// item to a handler. The handlers either switch between the two pictures here or show another form
// through its global pointer, so those forms must exist before their items are chosen. FormCreate
// hides everything that is not there from the start; the timer then counts the gauge upwards and
// brings the title in at 50.
TForm1 *Form1 = nullptr;

TForm1::TForm1() : TFormBase(windowChrome(1))
{
    setFont(designFont(u"MS Sans Serif"_s, 11, FontStyle::Regular));

    // The options are filled in before the label is made, because its constructor receives them.
    TextLabel::Options title;
    title.textColor = clGreen;
    title.transparent = true;

    QWidget *area = client();
    // clang-format off
    Image1 = named(new PictureBox(area, QRect(-8, 0, 745, 529), u"Form1.Image1"_s, stretched()), u"Image1"_s);
    // The range is 0 to 100; Timer1Timer uses the position as its tick counter.
    Gauge1 = named(new Gauge(area, QRect(8, 416, 169, 9), 0, 100), u"Gauge1"_s);
    Label1 = named(new TextLabel(area, QRect(136, 48, 534, 80), u"Наша          кафедра"_s, designFont(u"Impact"_s, 64, FontStyle::Bold), title), u"Label1"_s);
    Image2 = named(new PictureBox(area, QRect(0, 40, 753, 465), u"Form1.Image2"_s), u"Image2"_s);
    // clang-format on
    bind(Image1, &SurfaceControl::mouseDown, &TForm1::Image1MouseDown);
    bind(Image2, &SurfaceControl::mouseDown, &TForm1::Image2MouseDown);

    MainMenu1 = named(new QMenuBar, u"MainMenu1"_s);
    // The menu bar keeps the desktop's menu font, not the window's, and lies outside the client
    // area, where the popup menu opens.
    MainMenu1->setFont(QApplication::font(MainMenu1));
    // Under the default policy a right click that the bar leaves unused would be passed on to its
    // parent and could open a menu there.
    MainMenu1->setContextMenuPolicy(Qt::PreventContextMenu);
    N2 = named(MainMenu1->addAction(u"Главная"_s), u"N2"_s);
    Open1 = named(MainMenu1->addMenu(u"Проект"_s), u"Open1"_s);
    N12 = named(Open1->addAction(u"Наша команда"_s), u"N12"_s);
    N1 = named(Open1->addAction(u"Расписание"_s), u"N1"_s);
    N3 = named(Open1->addAction(u"Куратор"_s), u"N3"_s);
    N8 = named(Open1->addAction(u"Наш девиз"_s), u"N8"_s);
    N11 = named(Open1->addAction(u"Списки группы"_s), u"N11"_s);
    N14 = named(Open1->addAction(u"Запросы"_s), u"N14"_s);
    N7 = named(MainMenu1->addAction(u"Колледж"_s), u"N7"_s);
    Exit1 = named(MainMenu1->addAction(u"Exit"_s), u"Exit1"_s);
    setMenuBar(MainMenu1);

    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    N4 = named(PopupMenu1->addAction(u"Куратор"_s), u"N4"_s);
    N5 = named(PopupMenu1->addAction(u"Команда"_s), u"N5"_s);
    N6 = named(PopupMenu1->addAction(u"Расписание"_s), u"N6"_s);
    N9 = named(PopupMenu1->addAction(u"Наш девиз"_s), u"N9"_s);
    N10 = named(PopupMenu1->addAction(u"Колледж"_s), u"N10"_s);
    N13 = named(PopupMenu1->addAction(u"Список группы"_s), u"N13"_s);

    // Each row pairs an item with the method it calls, so one loop can connect both menus. An item
    // added above without a row here would do nothing when chosen.
    struct Command
    {
        QAction *item;
        void (TForm1::*handler)();
    };
    const Command commands[] = {
        {N2, &TForm1::N2Click},   {N12, &TForm1::N12Click}, {N1, &TForm1::N1Click},
        {N3, &TForm1::N3Click},   {N8, &TForm1::N8Click},   {N11, &TForm1::N11Click},
        {N14, &TForm1::N14Click}, {N7, &TForm1::N7Click},   {Exit1, &TForm1::Exit1Click},
        {N4, &TForm1::N4Click},   {N5, &TForm1::N5Click},   {N6, &TForm1::N6Click},
        {N9, &TForm1::N9Click},   {N10, &TForm1::N10Click}, {N13, &TForm1::N13Click},
    };
    for (const Command &command : commands)
        bind(command.item, &QAction::triggered, command.handler);
    usePopupMenu(PopupMenu1);

    Timer1 = named(new QTimer(this), u"Timer1"_s);
    // A coarse timer may stretch each 10 ms tick; the title waits for 50 of them.
    Timer1->setTimerType(Qt::PreciseTimer);
    // At 10 ms a tick, the 50 ticks before the title come to about half a second.
    Timer1->setInterval(10);
    bind(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
    // Ticks are delivered by the event loop, so starting the timer here does not call the handler
    // in the middle of construction.
    Timer1->start();
    // start() returns nothing; whether the timer is active is the only sign that the system
    // granted one.
    if (!Timer1->isActive())
        throw layoutFailure(u"Timer1"_s, u"OnTimer"_s,
                            Failure("EOutOfResources", u"Not enough timers available"_s));
}

void TForm1::FormCreate()
{
    ApplyRoundedRegion();
    // The title waits for the timer and Image2 for the schedule command. Image1 is left visible,
    // so the window starts in its home view.
    Label1->hide();
    Gauge1->hide();
    Image2->hide();
}

void TForm1::Timer1Timer()
{
    // The gauge stays hidden and serves only as the counter.
    Gauge1->setProgress(Gauge1->progress() + 1);
    // Progress grows by one a tick, so it meets 50 exactly; from 0 that is the 50th tick. The
    // title is shown on that tick alone, not on those after it.
    if (Gauge1->progress() == 50)
        Label1->show();
}

void TForm1::Image1MouseDown()
{
    // The picture covers the window's surface, so pressing on it is what starts moving the window.
    BeginDragMove();
}

void TForm1::Image2MouseDown()
{
    BeginDragMove();
}

void TForm1::showHomeView()
{
    // The wanted picture appears before the other goes, so there is no moment with both hidden.
    Image1->show();
    Image2->hide();
}

void TForm1::showScheduleView()
{
    // The mirror of showHomeView: the two must keep exactly one picture visible. The title is not
    // touched and lies outside this switch.
    Image2->show();
    Image1->hide();
}

void TForm1::N2Click()
{
    showHomeView();
}

void TForm1::N12Click()
{
    Form2->Show();
}

void TForm1::N1Click()
{
    // The schedule is a picture in this window, so no other form is opened; N6Click in the popup
    // menu does the same.
    showScheduleView();
}

void TForm1::N3Click()
{
    Form3->Show();
}

void TForm1::N8Click()
{
    Form9->Show();
}

void TForm1::N11Click()
{
    Form11->Show();
}

void TForm1::N14Click()
{
    Form10->Show();
}

void TForm1::N7Click()
{
    Form8->Show();
}

void TForm1::Exit1Click()
{
    Close();
}

void TForm1::N4Click()
{
    // The popup's item leads to the same form as N3Click in the menu bar, so a change of target
    // concerns both.
    Form3->Show();
}

void TForm1::N5Click()
{
    Form2->Show();
}

void TForm1::N6Click()
{
    showScheduleView();
}

void TForm1::N9Click()
{
    Form9->Show();
}

void TForm1::N10Click()
{
    // Shares its target with N7Click.
    Form8->Show();
}

void TForm1::N13Click()
{
    Form10->Show();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/formbase.h"

class Gauge;
class PictureBox;
class QAction;
class QMenu;
class QMenuBar;
class QTimer;
class TextLabel;

// The main window: the hub every other window is opened from, with the home picture or the
// schedule, the title revealed on the 50th tick of its timer, and the popup menu other windows
// share. Closing it ends the program.
class TForm1 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    TForm1();

    PictureBox *Image1 = nullptr;
    Gauge *Gauge1 = nullptr;
    TextLabel *Label1 = nullptr;
    PictureBox *Image2 = nullptr;

    QMenuBar *MainMenu1 = nullptr;
    QAction *N2 = nullptr;
    QMenu *Open1 = nullptr;
    QAction *N12 = nullptr;
    QAction *N1 = nullptr;
    QAction *N3 = nullptr;
    QAction *N8 = nullptr;
    QAction *N11 = nullptr;
    QAction *N14 = nullptr;
    QAction *N7 = nullptr;
    QAction *Exit1 = nullptr;

    // Owned here and opened on the team window's heading, the curator page, the college gallery
    // and the credits window's background as well; its commands always act on this window and
    // the window set.
    QMenu *PopupMenu1 = nullptr;
    QAction *N4 = nullptr;
    QAction *N5 = nullptr;
    QAction *N6 = nullptr;
    QAction *N9 = nullptr;
    QAction *N10 = nullptr;
    QAction *N13 = nullptr;

    QTimer *Timer1 = nullptr;

protected:
    void FormCreate() override;

private:
    void Timer1Timer();
    void Image1MouseDown();
    void Image2MouseDown();

    void N2Click();
    void N12Click();
    void N1Click();
    void N3Click();
    void N8Click();
    void N11Click();
    void N14Click();
    void N7Click();
    void Exit1Click();

    void N4Click();
    void N5Click();
    void N6Click();
    void N9Click();
    void N10Click();
    void N13Click();

    void showHomeView();
    void showScheduleView();
};

extern TForm1 *Form1;

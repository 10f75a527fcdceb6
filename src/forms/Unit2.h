// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/formbase.h"

class QPushButton;
class SpeedButton;
class TextLabel;

// The team window: the heading that moves it, four numbered buttons in a diamond that each open
// a member's page, and the blank middle button that only closes it.
class TForm2 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm2)

public:
    TForm2();

    TextLabel *Label1 = nullptr;
    SpeedButton *SpeedButton1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;

protected:
    void FormCreate() override;

private:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Label1MouseDown();
    void SpeedButton1Click();
};

extern TForm2 *Form2;

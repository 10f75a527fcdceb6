// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/formbase.h"

class BitBtn;
class PictureBox;
class TextLabel;

// The credits window: who did what in the team over a background picture, the supervisor shown
// and hidden on request, and "Назад" back to the main window.
class TForm9 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm9)

public:
    TForm9();

    PictureBox *Image1 = nullptr;
    TextLabel *Label1 = nullptr;
    TextLabel *Label2 = nullptr;
    TextLabel *Label3 = nullptr;
    TextLabel *Label4 = nullptr;
    TextLabel *Label5 = nullptr;
    BitBtn *BitBtn1 = nullptr;
    PictureBox *Image2 = nullptr;
    TextLabel *Label6 = nullptr;
    TextLabel *Label7 = nullptr;
    BitBtn *BitBtn2 = nullptr;
    BitBtn *BitBtn3 = nullptr;

protected:
    void FormCreate() override;

private:
    void Image1MouseDown();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
};

extern TForm9 *Form9;

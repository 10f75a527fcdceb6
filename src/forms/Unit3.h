// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/formbase.h"

class Memo;
class PictureBox;
class SpeedButton;

// The curator page: the curator's photo, which moves the page, a short editable text, and
// "Назад", which hides the page and brings the main window back in its home view.
class TForm3 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm3)

public:
    TForm3();

    PictureBox *Image1 = nullptr;
    SpeedButton *SpeedButton1 = nullptr;
    Memo *Memo1 = nullptr;

protected:
    void FormCreate() override;

private:
    void Image1MouseDown();
    void SpeedButton1Click();
};

extern TForm3 *Form3;

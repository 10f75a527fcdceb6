// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/formbase.h"

class BitBtn;
class DropDownComboBox;
class PictureBox;
class SpeedButton;

// The college gallery: five photos on the left, one shown at a time as picked in the list and
// confirmed with "ОК", a fixed picture on the right, and "Назад" back to the main window.
class TForm8 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm8)

public:
    TForm8();

    PictureBox *Image1 = nullptr;
    PictureBox *Image2 = nullptr;
    PictureBox *Image3 = nullptr;
    PictureBox *Image4 = nullptr;
    PictureBox *Image5 = nullptr;
    PictureBox *Image6 = nullptr;
    SpeedButton *SpeedButton1 = nullptr;
    DropDownComboBox *ComboBox1 = nullptr;
    BitBtn *BitBtn1 = nullptr;

protected:
    void FormCreate() override;

private:
    void BitBtn1Click();
    void Image6MouseDown();
    void Image4Click();
    void Image1MouseDown();
    void Image2MouseDown();
    void Image3MouseDown();
    void Image4MouseDown();
    void Image5MouseDown();
    void SpeedButton1Click();
};

extern TForm8 *Form8;

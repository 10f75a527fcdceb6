// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/formbase.h"
#include "ui/picturebox.h"

#include <QFont>
#include <QRect>
#include <QStringList>

class Memo;
class SpeedButton;

// Where the four member pages differ; everything else is their one design.
struct MemberPageDesign
{
    int formNumber = 0; // 4 … 7, the window's place in the window set
    QFont windowFont;
    QRect image;
    PictureOptions imageDisplay;
    QPoint backButton;
    QRect memo;
    QStringList memoLines; // blanks at the ends of lines belong to the text
};

// The design of member page Form4 … Form7.
const MemberPageDesign &memberPageDesign(int formNumber);

// A member page: the member's photo, which moves the page, a short editable text, and "Назад",
// which hides the page and brings the team window back.
class TMemberPage : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMemberPage)

public:
    explicit TMemberPage(const MemberPageDesign &design);

    PictureBox *Image1 = nullptr;
    SpeedButton *SpeedButton1 = nullptr;
    Memo *Memo1 = nullptr;

protected:
    void FormCreate() override;

private:
    void Image1MouseDown();
    void SpeedButton1Click();
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/memberpage.h"

// Member page 3, opened by the team window's button "3".
class TForm6 final : public TMemberPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm6)

public:
    TForm6();
};

extern TForm6 *Form6;

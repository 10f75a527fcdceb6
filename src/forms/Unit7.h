// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/memberpage.h"

// Member page 4, opened by the team window's button "4".
class TForm7 final : public TMemberPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm7)

public:
    TForm7();
};

extern TForm7 *Form7;

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/memberpage.h"

// Member page 1, opened by the team window's button "1".
class TForm4 final : public TMemberPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm4)

public:
    TForm4();
};

extern TForm4 *Form4;

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/memberpage.h"

// Member page 2, opened by the team window's button "2".
class TForm5 final : public TMemberPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm5)

public:
    TForm5();
};

extern TForm5 *Form5;

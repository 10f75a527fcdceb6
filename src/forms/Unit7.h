#pragma once

#include "ui/formbase.h"

// A member page.
class TForm7 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm7)

public:
    TForm7();

protected:
    void FormCreate() override;
};

extern TForm7 *Form7;

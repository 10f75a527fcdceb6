#pragma once

#include "ui/formbase.h"

// A member page.
class TForm5 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm5)

public:
    TForm5();

protected:
    void FormCreate() override;
};

extern TForm5 *Form5;

#pragma once

#include "ui/formbase.h"

// A member page.
class TForm4 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm4)

public:
    TForm4();

protected:
    void FormCreate() override;
};

extern TForm4 *Form4;

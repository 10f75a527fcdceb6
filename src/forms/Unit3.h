#pragma once

#include "ui/formbase.h"

// The curator page.
class TForm3 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm3)

public:
    TForm3();

protected:
    void FormCreate() override;
};

extern TForm3 *Form3;

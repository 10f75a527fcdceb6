#pragma once

#include "ui/formbase.h"

// A member page.
class TForm6 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm6)

public:
    TForm6();

protected:
    void FormCreate() override;
};

extern TForm6 *Form6;

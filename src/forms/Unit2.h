#pragma once

#include "ui/formbase.h"

// The team window.
class TForm2 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm2)

public:
    TForm2();

protected:
    void FormCreate() override;
};

extern TForm2 *Form2;

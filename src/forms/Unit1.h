#pragma once

#include "ui/formbase.h"

// The main window.
class TForm1 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    TForm1();

protected:
    void FormCreate() override;
};

extern TForm1 *Form1;

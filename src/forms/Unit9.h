#pragma once

#include "ui/formbase.h"

// The credits window.
class TForm9 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm9)

public:
    TForm9();

protected:
    void FormCreate() override;
};

extern TForm9 *Form9;

#pragma once

#include "ui/formbase.h"

// The query window.
class TForm10 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm10)

public:
    TForm10();

protected:
    void FormCreate() override;
};

extern TForm10 *Form10;

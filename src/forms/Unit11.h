#pragma once

#include "ui/formbase.h"

// The group lists window.
class TForm11 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm11)

public:
    TForm11();

protected:
    void FormCreate() override;
};

extern TForm11 *Form11;

#pragma once

#include "ui/formbase.h"

// The college gallery.
class TForm8 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm8)

public:
    TForm8();

protected:
    void FormCreate() override;
};

extern TForm8 *Form8;

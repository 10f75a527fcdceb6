#include "forms/Unit7.h"

#include "forms/windowchrome.h"

TForm7 *Form7 = nullptr;

TForm7::TForm7() : TFormBase(windowChrome(7)) { }

void TForm7::FormCreate()
{
    ApplyRoundedRegion();
}

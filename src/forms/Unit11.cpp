#include "forms/Unit11.h"

#include "forms/windowchrome.h"

TForm11 *Form11 = nullptr;

TForm11::TForm11() : TFormBase(windowChrome(11)) { }

void TForm11::FormCreate()
{
    ApplyRoundedRegion();
}

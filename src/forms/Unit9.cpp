#include "forms/Unit9.h"

#include "forms/windowchrome.h"

TForm9 *Form9 = nullptr;

TForm9::TForm9() : TFormBase(windowChrome(9)) { }

void TForm9::FormCreate()
{
    ApplyRoundedRegion();
}

#include "forms/Unit3.h"

#include "forms/windowchrome.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3() : TFormBase(windowChrome(3)) { }

void TForm3::FormCreate()
{
    ApplyRoundedRegion();
}

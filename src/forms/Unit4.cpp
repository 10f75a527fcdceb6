#include "forms/Unit4.h"

#include "forms/windowchrome.h"

TForm4 *Form4 = nullptr;

TForm4::TForm4() : TFormBase(windowChrome(4)) { }

void TForm4::FormCreate()
{
    ApplyRoundedRegion();
}

#include "forms/Unit5.h"

#include "forms/windowchrome.h"

TForm5 *Form5 = nullptr;

TForm5::TForm5() : TFormBase(windowChrome(5)) { }

void TForm5::FormCreate()
{
    ApplyRoundedRegion();
}

#include "forms/Unit6.h"

#include "forms/windowchrome.h"

TForm6 *Form6 = nullptr;

TForm6::TForm6() : TFormBase(windowChrome(6)) { }

void TForm6::FormCreate()
{
    ApplyRoundedRegion();
}

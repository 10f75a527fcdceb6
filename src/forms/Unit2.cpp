#include "forms/Unit2.h"

#include "forms/windowchrome.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2() : TFormBase(windowChrome(2)) { }

void TForm2::FormCreate()
{
    ApplyRoundedRegion();
}

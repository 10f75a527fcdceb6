#include "forms/Unit10.h"

#include "forms/windowchrome.h"

TForm10 *Form10 = nullptr;

TForm10::TForm10() : TFormBase(windowChrome(10)) { }

void TForm10::FormCreate()
{
    ApplyRoundedRegion();
}

#include "forms/Unit8.h"

#include "forms/windowchrome.h"

TForm8 *Form8 = nullptr;

TForm8::TForm8() : TFormBase(windowChrome(8)) { }

void TForm8::FormCreate()
{
    ApplyRoundedRegion();
}

#include "forms/Unit1.h"

#include "forms/windowchrome.h"

TForm1 *Form1 = nullptr;

TForm1::TForm1() : TFormBase(windowChrome(1)) { }

void TForm1::FormCreate()
{
    ApplyRoundedRegion();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit5.h"

// Builds a member page entirely from memberPageDesign(5); behaviour comes from TMemberPage.
TForm5 *Form5 = nullptr;

TForm5::TForm5() : TMemberPage(memberPageDesign(5)) { }

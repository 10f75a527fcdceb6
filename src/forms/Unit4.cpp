// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit4.h"

// Builds a member page entirely from memberPageDesign(4); behaviour comes from TMemberPage.
TForm4 *Form4 = nullptr;

TForm4::TForm4() : TMemberPage(memberPageDesign(4)) { }

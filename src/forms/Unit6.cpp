// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit6.h"

// Builds a member page entirely from memberPageDesign(6); behaviour comes from TMemberPage.
TForm6 *Form6 = nullptr;

TForm6::TForm6() : TMemberPage(memberPageDesign(6)) { }

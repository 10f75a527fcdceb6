// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit7.h"

// Builds a member page entirely from memberPageDesign(7); behaviour comes from TMemberPage.
TForm7 *Form7 = nullptr;

TForm7::TForm7() : TMemberPage(memberPageDesign(7)) { }

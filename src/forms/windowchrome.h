// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/chrome.h"

// Every window's chrome settings, by its number in the window set (1 … 11).
const ChromeSettings &windowChrome(int formNumber);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The screens are laid out at 96 dpi with Windows font families. Before the application object
// exists: scale layouts by the desktop's whole scale factor only, with fonts at the layouts' 96
// dpi. After it exists and before any window is built: map every family the screens name to an
// installed free font that has Cyrillic.
void prepareDisplayEnvironment();
void installFontSubstitutes();

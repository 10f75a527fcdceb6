// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

// Qt's own texts (the editing menus of text fields and the grid's editor) in Russian, like every
// other text of the program. Message boxes name their buttons themselves and stay as they are.
// Without the translation installed the toolkit's texts stay English; nothing else changes.
// Returns whether the translation was loaded.
bool installToolkitTranslation(QCoreApplication &application);

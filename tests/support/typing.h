// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <Qt>

// Sends keys to the focused widget, as a user's typing goes.
void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void typeText(const QString &text);

class QWidget;

// Types into the given widget, letters outside Latin-1 too.
void typeText(QWidget *target, const QString &text);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QObject;

// Shows why a picture or glyph cannot be drawn, in the default error box, once the current paint
// has finished: a modal box must not open inside a paint event. Nothing is shown if `context`
// is gone by then.
void reportPictureFailure(QObject *context, const QString &message);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/picturefailure.h"

#include "shell/messageboxes.h"

#include <QTimer>

// Queues the error box on a zero timer, holding a copy of message.
void reportPictureFailure(QObject *context, const QString &message)
{
    QTimer::singleShot(0, context, [message] { MessageBoxes::showDefaultError(message); });
}

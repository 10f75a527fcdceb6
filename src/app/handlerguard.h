// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/failure.h"
#include "app/messageboxes.h"

#include <exception>
#include <utility>

// Runs one event handler. A failure it raises ends it at once and is shown in the default error
// box; the message loop goes on.
template<typename Handler>
void runGuarded(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const Failure &failure) {
        MessageBoxes::showDefaultError(failure.message());
    } catch (const std::exception &failure) {
        MessageBoxes::showDefaultError(QString::fromUtf8(failure.what()));
    }
}

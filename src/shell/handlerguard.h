// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/failure.h"
#include "shell/messageboxes.h"

#include <QString>
#include <exception>
#include <new>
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
    } catch (const std::bad_alloc &) {
        MessageBoxes::showDefaultError(
            QStringLiteral("Программе не хватило памяти, и действие прервано; файл базы данных "
                           "не изменился. Закройте другие программы и повторите действие."));
    } catch (const std::exception &failure) {
        // A failure of the library or of the program itself: said in Russian, its own English
        // kept in brackets for whoever looks into it.
        MessageBoxes::showDefaultError(
            QStringLiteral("Действие прервано из-за внутренней ошибки программы. (%1)")
                .arg(QString::fromUtf8(failure.what())));
    }
}

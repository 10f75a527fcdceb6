// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>
#include <functional>

// What the last-chance box says about a failure that escaped start-up.
struct EscapedFailure
{
    QString kind;
    QString message;
    const void *address = nullptr;
};

// Describes the failure in flight: the program's own with its kind, message and address;
// running out of memory; any other standard exception by its type's name and text; anything else
// as an unknown failure.
EscapedFailure describeFailure(std::exception_ptr failure);

// Runs start-up. Whatever failure escapes it is shown in the last-chance box and the result is
// false (the program then ends with exit code 1); it never reaches std::terminate.
bool runStartup(const std::function<void()> &startUp);

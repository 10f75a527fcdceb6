// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startupguard.h"

#include "shell/failure.h"
#include "shell/messageboxes.h"

#include <cxxabi.h>
#include <memory>
#include <new>
#include <typeinfo>

namespace {

// Runs start-up under a catch-all and turns whatever escapes into the text of the last-chance box.
// The exception is kept by pointer, rethrown once to sort it by type, and its address resolved to
// a module and offset just before the box is shown.
QString typeName(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so std::free must release it; delete would
    // not match.
    const std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
}

} // namespace

EscapedFailure describeFailure(std::exception_ptr failure)
{
    // The first matching handler wins, so std::bad_alloc has to stand before its base
    // std::exception.
    try {
        std::rethrow_exception(failure);
    } catch (const Failure &own) {
        return {own.kind(), own.message(), own.address()};
    } catch (const std::bad_alloc &) {
        return {QStringLiteral("EOutOfMemory"), QStringLiteral("Не хватает памяти"), nullptr};
    } catch (const std::exception &other) {
        // typeid on the reference gives the thrown object's own type, so a std::runtime_error is
        // not named std::exception.
        return {typeName(typeid(other)), QString::fromUtf8(other.what()), nullptr};
    } catch (...) {
        return {QStringLiteral("Exception"), QStringLiteral("Неизвестный сбой при запуске"),
                nullptr};
    }
}

bool runStartup(const std::function<void()> &startUp)
{
    std::exception_ptr escaped;
    try {
        startUp();
        return true;
    } catch (...) {
        escaped = std::current_exception();
    }
    // Outside the handler: showing the box may itself need memory the failure was short of.
    const EscapedFailure failure = describeFailure(escaped);
    const CodeLocation where = locateCode(failure.address);
    MessageBoxes::showLastChance(failure.kind, where.module, where.offset, failure.message);
    return false;
}

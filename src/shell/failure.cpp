// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/failure.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <dlfcn.h>

// Builds the program's exceptions and turns code addresses into a module and offset. The
// constructor records its own return address, which points into the code that made the failure
// only because it is not inlined.
Failure::Failure(const char *kind, QString message)
    : m_kind(QString::fromLatin1(kind)), m_message(std::move(message)), m_utf8(m_message.toUtf8()),
      m_address(__builtin_return_address(0))
{ }

CodeLocation locateCode(const void *address)
{
    Dl_info info{};
    if (address && dladdr(address, &info) && info.dli_fname) {
        const QString path = QString::fromLocal8Bit(info.dli_fname);
        // Subtracting the load base gives an offset that does not change with where the module was
        // loaded: 0x7f0000001234 with base 0x7f0000000000 gives 0x1234.
        return {
            QFileInfo(path.isEmpty() ? QCoreApplication::applicationFilePath() : path).fileName(),
            reinterpret_cast<quintptr>(address) - reinterpret_cast<quintptr>(info.dli_fbase)};
    }
    return {QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
            reinterpret_cast<quintptr>(address)};
}

Failure layoutFailure(const QString &component, const QString &property, const Failure &cause)
{
    // Only the cause's message is carried over, not its kind or address.
    return Failure(Failure::readError,
                   QStringLiteral("Error reading %1%2%3: %4")
                       .arg(component, QStringLiteral("."), property, cause.message()));
}

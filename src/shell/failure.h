// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>

// A failure raised by a handler or during start-up: the kind's name, the message the user sees,
// and the code address it was raised from (for the last-chance box).
class Failure : public std::exception
{
public:
    // Kinds the program raises, named as its users have always seen them.
    static constexpr auto convertError = "EConvertError";
    static constexpr auto listError = "EListError";
    static constexpr auto readError = "EReadError";
    static constexpr auto databaseError = "EDatabaseError";
    static constexpr auto providerError = "EOleException";

    [[gnu::noinline]] Failure(const char *kind, QString message);

    const QString &kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    const void *address() const { return m_address; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_kind;
    QString m_message;
    QByteArray m_utf8;
    const void *m_address = nullptr;
};

// Where a code address lies: the file name, without folder, of the executable or library that
// holds it, and the address as an offset into that file.
struct CodeLocation
{
    QString module;
    quintptr offset = 0;
};
CodeLocation locateCode(const void *address);

// The failure a layout property raises when setting it fails: "Error reading %s%s%s: %s".
Failure layoutFailure(const QString &component, const QString &property, const Failure &cause);

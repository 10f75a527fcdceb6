// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to the connection-string parser. Besides not crashing, it must keep its
// promises: names come back without surrounding blanks, value() answers with the last attribute
// of that name in any case, and no message ever repeats a password that the text carries.
#include "data/connectionstring.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Names the broken promise before ending the run, so the finding says what went wrong.
void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define check(condition) ((condition) ? void() : fail(#condition, __LINE__))

const QString secret = QStringLiteral("Zq9SecretPw");

void checkParsed(const ConnectionString &parsed)
{
    for (const ConnectionString::Attribute &attribute : parsed.attributes()) {
        check(attribute.name == attribute.name.trimmed());
        check(parsed.contains(attribute.name));
        // Other letter cases find it too (ASCII only: case folding of other scripts may change
        // the length, which a case-insensitive compare does not follow).
        bool ascii = true;
        for (QChar c : attribute.name)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            check(parsed.contains(attribute.name.toUpper()));
            check(parsed.contains(attribute.name.toLower()));
        }
        // The last attribute of that name, compared without regard to case, gives the value.
        QString last;
        for (const ConnectionString::Attribute &other : parsed.attributes()) {
            if (other.name.compare(attribute.name, Qt::CaseInsensitive) == 0)
                last = other.value;
        }
        check(parsed.value(attribute.name) == last);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const Result<ConnectionString> parsed = ConnectionString::parse(text);
    if (parsed)
        checkParsed(*parsed);
    else
        check(!parsed.errorMessage().isEmpty());

    // The same text with a password put in front, behind and in the middle: whatever goes wrong,
    // the password is never in a message.
    const QString withPassword[] = {
        QStringLiteral("Password=") + secret + u';' + text,
        text + QStringLiteral(";Jet OLEDB:Database Password=\"") + secret + u'"',
        text.left(text.size() / 2) + QStringLiteral(";Password='") + secret + u'\''
            + text.mid(text.size() / 2),
    };
    for (const QString &candidate : withPassword) {
        const Result<ConnectionString> again = ConnectionString::parse(candidate);
        if (!again)
            check(!again.errorMessage().contains(secret));
        const Result<ConnectionTarget> target = resolveConnectionString(candidate);
        if (!target)
            check(!target.errorMessage().contains(secret));
        else
            check(!target->filePath.isEmpty());
    }

    const Result<ConnectionTarget> target = resolveConnectionString(text);
    if (target)
        check(target->filePath.startsWith(u'/'));
    return 0;
}

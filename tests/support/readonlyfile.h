// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Makes a file unwritable, even for root, who ignores permission bits: then with the immutable
// attribute. Undone by the destructor; check made() before relying on it.
class ReadOnlyFile final
{
public:
    explicit ReadOnlyFile(const QString &path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    bool made() const { return m_made; }

private:
    QString m_path;
    bool m_made = false;
    bool m_immutable = false;
};

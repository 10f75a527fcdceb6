// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/readonlyfile.h"

#include <QFile>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Withdraws write permission for as long as the object lives, by mode 0444 or, for root, by
// chattr; m_immutable remembers which way the destructor has to undo.
ReadOnlyFile::ReadOnlyFile(const QString &path) : m_path(path)
{
    if (geteuid() != 0) {
        m_made = ::chmod(QFile::encodeName(path).constData(), 0444) == 0;
        return;
    }
    m_immutable = QProcess::execute(u"chattr"_s, {u"+i"_s, path}) == 0;
    m_made = m_immutable;
}

ReadOnlyFile::~ReadOnlyFile()
{
    // The earlier mode is not kept: without the attribute the file ends up as 0644.
    if (m_immutable)
        QProcess::execute(u"chattr"_s, {u"-i"_s, m_path});
    else
        ::chmod(QFile::encodeName(m_path).constData(), 0644);
}

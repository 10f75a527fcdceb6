// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the user was doing when the engine failed, which says how a message the table does not
// know begins.
enum class EngineTask {
    Reading, // a query or a list being opened
    Writing, // a record being saved
    Deleting, // a record being deleted
};

// The engine's English message said in Russian, in the user's terms (which field, which
// constraint, what to check), with the engine's own text kept at the end: «… (SQLite: …)».
// A message that is Russian already (the Access functions fail in Russian) stays as it is.
QString russianEngineMessage(const QString &engineMessage, EngineTask task = EngineTask::Reading);

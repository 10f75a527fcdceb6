// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Watches a dataset while it opens, for a window that must stay able to stop it: the engine calls
// it now and then from inside a long statement, so it can keep the screen drawn and ask to stop.
// The data layer never waits for the user itself.
class ReadMonitor
{
public:
    virtual ~ReadMonitor() = default;

    virtual void readStarted() { }
    // Called every few thousand engine steps, and after each record, with the records read so
    // far. True stops the statement at once; the opening then fails with a message that says so.
    virtual bool stopRequested(qsizetype recordsRead) = 0;
    virtual void readFinished() { }
};

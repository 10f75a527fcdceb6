// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class TFormBase;

// The eleven windows, each created once, in order, and destroyed in reverse order at the end.
// Every window is reachable through its global name (Form1 … Form11) while the set exists.
class WindowSet final
{
public:
    WindowSet() = default;
    ~WindowSet();
    WindowSet(const WindowSet &) = delete;
    WindowSet &operator=(const WindowSet &) = delete;

    // Builds Form1 … Form11: each gets its layout, opens its active datasets and runs FormCreate.
    // A failure that creation does not catch discards every window made so far and is rethrown.
    void create();

    // Writes what is still typed into the grids, before the windows go at the end of the run.
    // An edit that cannot be saved is lost: a box says so and why, one per grid.
    void postPendingEdits();

    // The windows in creation order.
    const QList<TFormBase *> &windows() const { return m_windows; }
    TFormBase *mainWindow() const { return m_windows.isEmpty() ? nullptr : m_windows.first(); }

private:
    void destroy();

    QList<TFormBase *> m_windows;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the start-up reference programs share: they print the monotonic clock once their window's
// first paint has gone out, as g305_bench's start-up child does for the program, so all are
// timed the same way. Header only, so a reference links nothing beyond what it shows.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace ReferenceStartup {

inline long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The moment main() is entered, so that what the dynamic loader and the libraries' own start-up
// cost before it can be told from the rest.
inline void reportEntered()
{
    std::printf("entered_ns=%lld\n", monotonicNs());
    std::fflush(stdout);
}

// Reports the end of the application object's construction, as the program's phases do.
inline void reportApplicationMade()
{
    std::printf("application_ns=%lld\n", monotonicNs());
    std::fflush(stdout);
}

// Reports once, after the first paint event of the window has been handled and flushed.
class FirstPaint final : public QObject
{
public:
    explicit FirstPaint(QWidget *window) : m_window(window) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            m_seen = true;
            QTimer::singleShot(0, m_window, [] {
                std::printf("painted_ns=%lld\n", monotonicNs());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_seen = false;
};

} // namespace ReferenceStartup

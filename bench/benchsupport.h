// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <algorithm>

class QWidget;

// Small helpers shared by the benchmarks: clocks, memory figures, medians and the wait for a
// window's first paint.
namespace Bench {

// CLOCK_MONOTONIC in nanoseconds: one clock for this process and its children.
qint64 monotonicNs();

// Resident set size now and its high-water mark, in bytes (from /proc/self/status).
qint64 residentBytes();
qint64 peakResidentBytes();

template<typename T>
T median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? T() : values.at(values.size() / 2);
}

template<typename T>
T minimum(const QList<T> &values)
{
    return values.isEmpty() ? T() : *std::min_element(values.begin(), values.end());
}

inline double ms(qint64 ns)
{
    return double(ns) / 1e6;
}
inline double mb(qint64 bytes)
{
    return double(bytes) / 1e6;
}

// Runs the event loop until window has been exposed and its first paint has been handled (the
// backing store flushed): returns the monotonic time just after that paint, or -1 after timeoutMs.
qint64 waitForFirstPaint(QWidget *window, int timeoutMs = 10000);

// The same for a paint of any widget inside window that is still to come.
qint64 waitForNextPaint(QWidget *window, int timeoutMs = 10000);

} // namespace Bench

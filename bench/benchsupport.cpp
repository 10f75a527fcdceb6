// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchsupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <ctime>

namespace Bench {

// Measures the process from outside and inside: a monotonic clock, two memory figures read from
// procfs, and a wait that ends at a paint. Both waits share one path, where a filter on the
// application object spots the paint, a nested event loop runs meanwhile, and the watcher carries
// the timestamp back.
qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

namespace {

qint64 statusField(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field)) {
            // For "VmRSS:   2048 kB" the trimmed remainder splits into "2048" and "kB", so the
            // result is 2048 * 1024 = 2097152 bytes.
            const QByteArray kb = line.mid(field.size()).trimmed().split(' ').value(0);
            return kb.toLongLong() * 1024;
        }
    }
    return -1;
}

// Watches for the paint events of one window and stops the loop once one has been handled: a
// zero timer posted from the paint runs after the whole repaint and its flush.
class PaintWatcher final : public QObject
{
public:
    PaintWatcher(QWidget *window, QEventLoop *loop) : m_window(window), m_loop(loop) { }
    qint64 paintedNs() const { return m_paintedNs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            m_seen = true;
            // With this as context, the callback is dropped if the watcher is destroyed first, so
            // it cannot touch a loop that has gone.
            QTimer::singleShot(0, this, [this] {
                m_paintedNs = monotonicNs();
                m_loop->quit();
            });
        }
        return false;
    }

private:
    QWidget *m_window;
    QEventLoop *m_loop;
    bool m_seen = false;
    qint64 m_paintedNs = -1;
};

} // namespace

qint64 residentBytes()
{
    return statusField("VmRSS:");
}

qint64 peakResidentBytes()
{
    return statusField("VmHWM:");
}

qint64 waitForNextPaint(QWidget *window, int timeoutMs)
{
    QEventLoop loop;
    PaintWatcher watcher(window, &loop);
    // Filtering at the application also catches paints of child widgets, which a filter on the
    // window alone would miss.
    QCoreApplication::instance()->installEventFilter(&watcher);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&watcher);
    return watcher.paintedNs();
}

qint64 waitForFirstPaint(QWidget *window, int timeoutMs)
{
    // An already visible window gets no new show, so the wait then needs some later repaint.
    if (!window->isVisible())
        window->show();
    return waitForNextPaint(window, timeoutMs);
}

} // namespace Bench

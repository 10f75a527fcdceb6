// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up reference: the least a Qt 6 Widgets program does to put one frameless window of a
// given size on the screen. It prints the monotonic clock when its first paint has gone out, as
// g305_bench's start-up child does for the program, so both are timed the same way.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 745;
    const int height = argc > 2 ? std::atoi(argv[2]) : 530;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(width, height);
    FirstPaint watcher(&window);
    application.installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/slideanimation.h"

#include <QThread>
#include <QWidget>
#include <sys/prctl.h>

namespace {

// While it lives, the thread's sleeps end as close to their time as the kernel can make them:
// by default Linux lets a sleep run up to 50 µs late to group wake-ups, which over a slide's
// 21 waits adds a millisecond to an animation that is all waiting.
class ExactSleeps final
{
public:
    ExactSleeps() : m_slack(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0))
    {
        if (m_slack > 1)
            prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    }
    ~ExactSleeps()
    {
        if (m_slack > 1)
            prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(m_slack), 0, 0, 0);
    }
    ExactSleeps(const ExactSleeps &) = delete;
    ExactSleeps &operator=(const ExactSleeps &) = delete;

private:
    int m_slack;
};

} // namespace

SlideDirection slideOpenOrShut(QWidget *control, const SlideSteps &steps)
{
    // The height is read once: the direction holds for the whole slide.
    const SlideDirection direction
        = control->height() < steps.openBelow ? SlideDirection::Open : SlideDirection::Shut;
    const ExactSleeps exact;
    for (int i = 0; i < steps.steps; ++i) {
        const int change = direction == SlideDirection::Open ? i : -i;
        control->resize(control->width(), control->height() + change);
        QThread::msleep(steps.waitMs);
        control->repaint();
    }
    return direction;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/readmonitor.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;

// The small modal box of a dataset that reads for longer than half a second: "Запрос
// выполняется…", the records read so far and "Прервать". The button, Esc and the box's close
// button stop the statement. While a statement runs, the screen is kept drawn and timers tick,
// but no window of the program takes input except the box.
class QueryBusyBox final : public QObject, public ReadMonitor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueryBusyBox)

public:
    // The box is centred over owner.
    explicit QueryBusyBox(QWidget *owner);
    ~QueryBusyBox() override;

    void readStarted() override;
    bool stopRequested(qsizetype recordsRead) override;
    void readFinished() override;

    // The box, visible only while it is shown.
    QDialog *box() const { return m_box; }

    static constexpr int showAfterMs = 500;
    // How often events are handled while the engine works: a stop is seen within this time.
    static constexpr int eventsEveryMs = 20;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsToBox(QObject *object) const;

    QPointer<QWidget> m_owner;
    QPointer<QDialog> m_box;
    QPointer<QWidget> m_returnTo;
    QLabel *m_count = nullptr;
    QElapsedTimer m_started;
    QElapsedTimer m_handled;
    int m_depth = 0;
    bool m_stop = false;
};

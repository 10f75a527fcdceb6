// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/querybusybox.h"

#include "shell/apptitle.h"
#include "shell/messageboxes.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

QString recordsText(qsizetype records)
{
    return u"Прочитано записей: %1"_s.arg(records);
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

QueryBusyBox::QueryBusyBox(QWidget *owner) : m_owner(owner)
{
    m_box = new QDialog(owner);
    m_box->setObjectName(u"QueryBusyBox"_s);
    m_box->setWindowTitle(applicationTitle());
    m_box->setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(m_box);
    auto *running = new QLabel(u"Запрос выполняется…"_s, m_box);
    m_count = new QLabel(recordsText(0), m_box);
    m_count->setObjectName(u"records"_s);
    auto *stop = new QPushButton(u"Прервать"_s, m_box);
    stop->setObjectName(u"stop"_s);
    stop->setDefault(true);
    layout->addWidget(running);
    layout->addWidget(m_count);
    layout->addWidget(stop, 0, Qt::AlignHCenter);
    // Esc and the close button reject the box, the button too: each of them stops.
    connect(stop, &QPushButton::clicked, m_box, &QDialog::reject);
    connect(m_box, &QDialog::rejected, this, [this] { m_stop = true; });
}

QueryBusyBox::~QueryBusyBox()
{
    if (m_depth > 0)
        qApp->removeEventFilter(this);
    delete m_box;
}

void QueryBusyBox::readStarted()
{
    if (m_depth++ > 0)
        return;
    m_stop = false;
    m_started.start();
    m_handled.start();
    m_count->setText(recordsText(0));
    qApp->installEventFilter(this);
}

bool QueryBusyBox::stopRequested(qsizetype recordsRead)
{
    if (m_stop)
        return true;
    if (m_handled.elapsed() < eventsEveryMs)
        return false;
    if (m_box && !m_box->isVisible() && m_started.elapsed() >= showAfterMs) {
        m_box->adjustSize();
        if (m_owner && m_owner->isVisible()) {
            const QRect over = m_owner->frameGeometry();
            m_box->move(over.center() - m_box->rect().center());
        }
        // The window the user ran the statement from takes the keys again once the box goes.
        m_returnTo = QApplication::activeWindow();
        m_box->show();
    }
    if (m_box && m_box->isVisible())
        m_count->setText(recordsText(recordsRead));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_handled.start();
    return m_stop;
}

void QueryBusyBox::readFinished()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    if (m_box)
        m_box->hide();
    // Set only when the box was shown (Esc or «Прервать» has hidden it already). Input is still
    // dropped while the window takes the keys back.
    MessageBoxes::giveKeysBack(m_returnTo);
    m_returnTo.clear();
    qApp->removeEventFilter(this);
}

bool QueryBusyBox::belongsToBox(QObject *object) const
{
    if (!m_box)
        return false;
    if (auto *window = qobject_cast<QWindow *>(object))
        return window == m_box->windowHandle();
    if (auto *widget = qobject_cast<QWidget *>(object))
        return widget->window() == m_box;
    return false;
}

bool QueryBusyBox::eventFilter(QObject *watched, QEvent *event)
{
    // Input for any other window while the statement runs is dropped, not kept for later: a
    // click on «очистить» must not act once the query has ended.
    if (isInput(event->type()) && !belongsToBox(watched))
        return true;
    return QObject::eventFilter(watched, event);
}

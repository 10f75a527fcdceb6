// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/formbase.h"

#include "shell/apptitle.h"
#include "ui/taskbarentry.h"
#include "ui/windowpolish.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace {

// Follows one drag from the press on a drag control: while the left button that pressed stays
// down, the window moves with the pointer so that the pressed pixel stays under it, from the first
// pixel of motion on; the release ends the drag. The program moves the window itself rather than
// asking the window manager to: a move the window manager starts from a press lags behind by the
// motion it takes to start, and one started on a press that is already over stays in move mode
// until the next click.
class DragTracker final : public QObject
{
public:
    static DragTracker &instance()
    {
        static auto *tracker = new DragTracker(qApp);
        return *tracker;
    }

    // Watches every press, so a drag starts from where its press was made.
    void install()
    {
        if (!m_installed) {
            qApp->installEventFilter(this);
            m_installed = true;
        }
    }

    // Only a press of the left button that is still held starts a drag; after a click, or for
    // another button, nothing happens.
    void begin(QWidget *window)
    {
        if (!m_leftHeld || m_window)
            return;
        m_window = window;
        m_pressPosition = m_lastPress;
        m_windowStart = window->pos();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() == Qt::LeftButton && !m_leftHeld) {
                m_leftHeld = true;
                m_lastPress = press->globalPosition().toPoint();
            }
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                m_leftHeld = false;
                m_window.clear();
            }
            return false;
        case QEvent::MouseMove: {
            const auto *move = static_cast<QMouseEvent *>(event);
            if (!move->buttons().testFlag(Qt::LeftButton)) {
                // The release went elsewhere (a popup, another program took the pointer).
                m_leftHeld = false;
                m_window.clear();
                return false;
            }
            if (!m_window)
                return false;
            const QPoint offset = move->globalPosition().toPoint() - m_pressPosition;
            if (m_window->pos() != m_windowStart + offset)
                m_window->move(m_windowStart + offset);
            return true;
        }
        default:
            return false;
        }
    }

private:
    using QObject::QObject;

    QPointer<QWidget> m_window;
    QPoint m_lastPress;
    QPoint m_pressPosition;
    QPoint m_windowStart;
    bool m_leftHeld = false;
    bool m_installed = false;
};

// The window's client area below its menu bar.
class ClientArea final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent *event) override
    {
        return polishWaitsForWindow(this, event) || QWidget::event(event);
    }
};

bool isOffscreenPlatform()
{
    return QGuiApplication::platformName() == u"offscreen";
}

} // namespace

TFormBase::TFormBase(const ChromeSettings &chrome)
    : QWidget(nullptr, Qt::FramelessWindowHint | (chrome.mainWindow ? Qt::Window : Qt::Tool)),
      m_chrome(chrome)
{
    setObjectName(QString::fromLatin1(chrome.name));
    setAttribute(Qt::WA_QuitOnClose, false);
    // The caption is never shown; the main window's platform title labels its taskbar entry.
    setWindowTitle(chrome.mainWindow ? applicationTitle() : chrome.caption);
    m_client = new ClientArea(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setAutoFillBackground(true);
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, chrome.color);
    m_client->setPalette(palette);
    m_client->setGeometry(QRect(QPoint(0, 0), chrome.clientSize));
    setFixedSize(chrome.clientSize);
    move(chrome.designPosition);
    if (chrome.colourKey)
        watchForRepaints(this);
    DragTracker::instance().install();
    if (chrome.mainWindow)
        TaskbarEntry::install(this);
}

TFormBase::~TFormBase() = default;

void TFormBase::setMenuBar(QMenuBar *menuBar)
{
    m_menuBar = menuBar;
    menuBar->setParent(this);
    const int height = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, m_chrome.clientSize.width(), height);
    m_client->move(0, height);
    setFixedSize(m_chrome.clientSize.width(), m_chrome.clientSize.height() + height);
}

void TFormBase::finishCreation()
{
    // Focusable controls lie above every surface-drawn control, in their own creation order.
    const QObjectList children = m_client->children();
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->focusPolicy() != Qt::NoFocus)
            widget->raise();
    }
    openActiveDatasets();
    runGuarded([this] { FormCreate(); });
}

void TFormBase::Show()
{
    if (!m_placed) {
        m_placed = true;
        if (m_chrome.placement == Placement::DesktopCenter) {
            const QScreen *screen = QGuiApplication::primaryScreen();
            const QSize desktop = screen ? screen->virtualSize() : QSize();
            move(desktopCentredPosition(desktop, size()));
        }
    }
    // Its labels take their size when it is polished, which the shape below draws.
    ensurePolished();
    // What a hidden window shows may have changed meanwhile; its key's shape is made before it
    // is mapped, so the key colour never shows for a frame.
    if (colourKeyActive() && !isVisible() && !m_shape.isEmpty()) {
        const QRegion mask = buildShapeMask();
        if (mask != m_appliedMask)
            applyMask(mask);
    }
    show();
    raise();
    activateWindow();
    if (m_chrome.colourKey)
        scheduleShapeMaskUpdate();
}

void TFormBase::Close()
{
    if (m_chrome.mainWindow) {
        QCoreApplication::exit(0);
        return;
    }
    hide();
}

void TFormBase::closeEvent(QCloseEvent *event)
{
    // A close request from the window manager acts as Close; the window is never destroyed here.
    event->ignore();
    Close();
}

void TFormBase::ApplyRoundedRegion()
{
    const int height = m_chrome.clientSize.height();
    const int width = m_chrome.clientSize.width();
    m_shape = roundedWindowRegion(width, height);
    // The key's shape needs the window drawn; a hidden window gets it when it is shown, so a
    // picture on a window never shown is never decoded.
    applyMask(colourKeyActive() && isVisible() ? buildShapeMask() : m_shape);
}

void TFormBase::BeginDragMove()
{
    DragTracker::instance().begin(this);
}

bool TFormBase::colourKeyActive() const
{
    return m_chrome.colourKey.has_value() && !isOffscreenPlatform();
}

QRegion TFormBase::buildShapeMask()
{
    if (!m_chrome.colourKey)
        return m_shape;
    QImage image(size(), QImage::Format_RGB32);
    image.fill(m_chrome.color);
    m_rendering = true;
    render(&image, QPoint(), QRegion(),
           QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    m_rendering = false;
    const QRegion visible = regionWithoutColour(image, *m_chrome.colourKey);
    return m_shape.isEmpty() ? visible : visible.intersected(m_shape);
}

void TFormBase::usePopupMenu(QMenu *menu)
{
    for (const QString &where : std::as_const(m_chrome.popupMenuOn)) {
        if (where.isEmpty()) {
            m_popupMenu = menu;
            continue;
        }
        auto *control = m_client->findChild<QWidget *>(where, Qt::FindDirectChildrenOnly);
        Q_ASSERT_X(control, "usePopupMenu", "the chrome names a control the layout lacks");
        if (control)
            setPopupMenu(control, menu);
    }
}

void TFormBase::setPopupMenu(QWidget *control, QMenu *menu)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QPointer<QMenu> target(menu);
    connect(control, &QWidget::customContextMenuRequested, menu, [control, target](QPoint at) {
        if (target)
            target->popup(control->mapToGlobal(at));
    });
}

bool TFormBase::event(QEvent *event)
{
    return polishWaitsForWindow(this, event) || QWidget::event(event);
}

void TFormBase::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popupMenu) {
        event->ignore();
        return;
    }
    m_popupMenu->popup(event->globalPos());
    event->accept();
}

void TFormBase::watchForRepaints(QObject *object)
{
    object->installEventFilter(this);
    const QObjectList children = object->children();
    for (QObject *child : children)
        if (child->isWidgetType())
            watchForRepaints(child);
}

bool TFormBase::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watchForRepaints(child);
        break;
    }
    case QEvent::Paint:
    case QEvent::Show:
    case QEvent::Hide:
        // What the window shows has changed: the key's shape follows once the paint is done.
        if (!m_rendering)
            scheduleShapeMaskUpdate();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormBase::scheduleShapeMaskUpdate()
{
    if (m_maskUpdatePending || !colourKeyActive() || m_shape.isEmpty())
        return;
    m_maskUpdatePending = true;
    QTimer::singleShot(0, this, &TFormBase::updateShapeMask);
}

void TFormBase::updateShapeMask()
{
    m_maskUpdatePending = false;
    if (!isVisible())
        return;
    const QRegion mask = buildShapeMask();
    if (mask != m_appliedMask)
        applyMask(mask);
    Q_EMIT shapeMaskUpdated();
}

void TFormBase::applyMask(const QRegion &mask)
{
    m_appliedMask = mask;
    // An empty mask would mean no mask at all and show the whole window; one pixel is the least
    // a shape can keep.
    setMask(mask.isEmpty() ? QRegion(0, 0, 1, 1) : mask);
    flushWindowSystem();
}

void TFormBase::flushWindowSystem()
{
    // A shape set on a mapped window reaches the X server only when the connection is flushed.
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t *connection = x11->connection())
            xcb_flush(connection);
}

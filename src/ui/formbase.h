// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/handlerguard.h"
#include "ui/chrome.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

class QMenuBar;

// A window of the window set: borderless, rounded, optionally colour-keyed, moved by its drag
// controls. Controls are children of client(), in client-area coordinates and creation order.
class TFormBase : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormBase)

public:
    explicit TFormBase(const ChromeSettings &chrome);
    ~TFormBase() override;

    const ChromeSettings &chrome() const { return m_chrome; }
    QWidget *client() const { return m_client; }
    QSize clientSize() const { return m_client->size(); }

    // Puts a menu bar along the top edge, above the client area; the window grows by its height.
    void setMenuBar(QMenuBar *menuBar);
    QMenuBar *menuBar() const { return m_menuBar; }

    // Runs once the layout is in place: focusable controls go above the surface-drawn ones, the
    // active datasets open, then FormCreate runs as a handler (a failure is shown and creation
    // goes on).
    void finishCreation();

    // Makes the window visible and raises and activates it; the first time, it is placed.
    void Show();
    // Hides the window; on the main window, ends the program.
    void Close();

    void ApplyRoundedRegion();
    // Moves the window with the mouse as if it were dragged by a title bar.
    void BeginDragMove();

    // The shape ApplyRoundedRegion set, in window coordinates (empty before).
    QRegion shape() const { return m_shape; }
    // Whether a colour key is in effect on this platform.
    bool colourKeyActive() const;
    // The shape that the colour key leaves, made from the window as rendered now.
    QRegion buildShapeMask();

    // The main window's popup menu, opened where the window's chrome says: on the window itself
    // or on the controls it names.
    void usePopupMenu(QMenu *menu);

    // Binds a signal to a handler of this window, run through the handler guard.
    template<typename Sender, typename Signal, typename Form>
    void bind(Sender *sender, Signal signal, void (Form::*handler)())
    {
        Form *form = static_cast<Form *>(this);
        connect(sender, signal, form, [form, handler] { runGuarded([&] { (form->*handler)(); }); });
    }

Q_SIGNALS:
    // The colour-key shape was rebuilt and set (tests and benchmarks watch it).
    void shapeMaskUpdated();

protected:
    // Every window's creation handler; each begins with ApplyRoundedRegion.
    virtual void FormCreate() = 0;
    // Opens the datasets the layout marks as active, once the layout is in place and before
    // FormCreate; each failure is reported on its own and creation goes on.
    virtual void openActiveDatasets() { }

    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void setPopupMenu(QWidget *control, QMenu *menu);
    void watchForRepaints(QObject *object);
    void scheduleShapeMaskUpdate();
    void updateShapeMask();
    void applyMask(const QRegion &mask);
    void flushWindowSystem();

    ChromeSettings m_chrome;
    QWidget *m_client = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QPointer<QMenu> m_popupMenu;
    QRegion m_shape;
    QRegion m_appliedMask;
    bool m_placed = false;
    bool m_rendering = false;
    bool m_maskUpdatePending = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window set as start-up builds it, for the tests of the windows: in a directory of its own
// holding a copy of the sample database when the build made one, with the font substitutes in
// place, and with every box that creation shows answered and its text kept.

#include "app/windowset.h"
#include "shell/fonts.h"
#include "support/boxanswerer.h"
#include "support/typing.h"
#include "ui/formbase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

class WindowSetFixture final
{
public:
    struct Options
    {
        bool copyDatabase = true;
        // A box that creation shows is answered once this holds; unset, at once.
        std::function<bool()> answerWhen;
    };

    WindowSetFixture() : WindowSetFixture(Options()) { }

    explicit WindowSetFixture(const Options &options)
    {
        installFontSubstitutes();
        m_previous = QDir::currentPath();
        const QString database
            = qEnvironmentVariable("G305_BINARY_DIR") + QStringLiteral("/db/305.mdb");
        if (options.copyDatabase && QFile::exists(database))
            QFile::copy(database, m_dir.filePath(QStringLiteral("305.mdb")));
        QDir::setCurrent(m_dir.path());

        BoxAnswerer answerer;
        if (options.answerWhen)
            answerer.setAnswerWhen(options.answerWhen);
        m_set = std::make_unique<WindowSet>();
        m_set->create();
        startupMessages = answerer.texts;
    }

    ~WindowSetFixture()
    {
        m_set.reset();
        QDir::setCurrent(m_previous);
    }

    WindowSetFixture(const WindowSetFixture &) = delete;
    WindowSetFixture &operator=(const WindowSetFixture &) = delete;

    const WindowSet &set() const { return *m_set; }

    TFormBase *window(const QString &name) const
    {
        for (TFormBase *form : m_set->windows())
            if (form->objectName() == name)
                return form;
        return nullptr;
    }

    QStringList visibleWindows() const
    {
        QStringList names;
        for (TFormBase *form : m_set->windows())
            if (form->isVisible())
                names << form->objectName();
        return names;
    }

    QStringList startupMessages;

private:
    QTemporaryDir m_dir;
    QString m_previous;
    std::unique_ptr<WindowSet> m_set;
};

// A control of a window by its layout name.
inline QWidget *control(TFormBase *form, const QString &name)
{
    return form ? form->client()->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

// Where a point of a window's client area lies in the window's own coordinates (the main window's
// menu bar lies above its client area).
inline QPoint inWindow(TFormBase *form, QPoint clientPoint)
{
    return form->client()->mapTo(form, clientPoint);
}

// A press and release through the window system at a point of the client area, so that the press
// reaches whichever control lies on top there.
inline void clickAt(TFormBase *form, QPoint clientPoint, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(form->windowHandle(), button, {}, inWindow(form, clientPoint));
}

// Clicks the middle of a control through its window.
inline void clickControl(TFormBase *form, const QString &name)
{
    QWidget *target = control(form, name);
    QVERIFY2(target, qPrintable(name));
    clickAt(form, target->geometry().center());
}

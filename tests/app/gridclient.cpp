// SPDX-License-Identifier: GPL-3.0-or-later
// One copy of the program's windows, built as start-up builds them, with the girls' list open in
// the group lists window, taking keys from its standard input: the two-copies test runs two of
// these against one database and plays a user at each. Every command is answered with the boxes
// it brought up ("box <text>", each answered with OK) and then "done".
//
// Commands, one a line:
//   type ROW COLUMN TEXT   goes to the cell with the arrow keys and types TEXT over it
//   leave                  leaves the row (Up, or Down on the first row), which posts its edit
//   escape                 Esc in the grid
//   dump                   "row N <cell>\t<cell>…" for every row, then "current ROW COLUMN"
//   quit
#include "app/windowset.h"
#include "forms/Unit1.h"
#include "forms/Unit11.h"
#include "shell/fonts.h"
#include "support/boxanswerer.h"
#include "support/typing.h"
#include "ui/bitbtn.h"
#include "ui/dbgrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void say(const QString &line)
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QString oneLine(QString text)
{
    return text.replace(u'\n', u' ');
}

// The boxes answered since the last call, said in order; waits until the program has been idle
// for a while, so a box a key brings up is caught.
void sayBoxes(const BoxAnswerer &answerer, qsizetype *said, int quietMs)
{
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < quietMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (QApplication::activeModalWidget())
            quiet.restart();
    }
    for (; *said < answerer.texts.size(); ++*said)
        say(u"box "_s + oneLine(answerer.texts.at(*said)));
}

class Client final : public QObject
{
public:
    Client(DBGrid *grid, const BoxAnswerer &answerer, qsizetype said)
        : m_grid(grid), m_answerer(answerer), m_said(said)
    { }

    void command(const QString &line)
    {
        const QStringList words = line.split(u' ');
        const QString verb = words.value(0);
        if (verb == u"type"_s && words.size() >= 4) {
            goTo(words.at(1).toInt(), words.at(2).toInt());
            // Key by key to whatever has the focus then: the first key opens the cell's editor,
            // which takes the rest.
            for (const QChar character : words.mid(3).join(u' ')) {
                typeText(focused(), QString(character));
                QCoreApplication::processEvents();
            }
        } else if (verb == u"leave"_s) {
            press(m_grid->currentIndex().row() == 0 ? Qt::Key_Down : Qt::Key_Up);
        } else if (verb == u"escape"_s) {
            press(Qt::Key_Escape);
        } else if (verb == u"dump"_s) {
            const QAbstractItemModel *model = m_grid->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < model->columnCount(); ++column)
                    cells.append(model->index(row, column).data().toString());
                say(u"row %1 "_s.arg(row) + cells.join(u'\t'));
            }
            say(u"current %1 %2"_s.arg(m_grid->currentIndex().row())
                    .arg(m_grid->currentIndex().column()));
        } else if (verb == u"quit"_s) {
            QCoreApplication::quit();
        } else {
            say(u"unknown "_s + line);
        }
        sayBoxes(m_answerer, &m_said, 150);
        say(u"done"_s);
    }

private:
    // Where a key goes: the focused widget, which is the cell's editor while one is open.
    QWidget *focused() const
    {
        QWidget *widget = QApplication::focusWidget();
        return widget ? widget : m_grid;
    }

    void press(Qt::Key key) { QTest::keyClick(focused(), key); }

    void goTo(int row, int column)
    {
        for (int guard = 0; guard < 200; ++guard) {
            const QModelIndex at = m_grid->currentIndex();
            if (at.row() == row && at.column() == column)
                return;
            if (at.row() < row)
                press(Qt::Key_Down);
            else if (at.row() > row)
                press(Qt::Key_Up);
            else if (at.column() < column)
                press(Qt::Key_Right);
            else
                press(Qt::Key_Left);
        }
    }

    DBGrid *m_grid;
    const BoxAnswerer &m_answerer;
    qsizetype m_said;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutes();
    // Every box is answered with OK while it is up, from start-up on (a list that cannot be read).
    BoxAnswerer answerer;
    qsizetype said = 0;
    WindowSet windows;
    windows.create();
    windows.mainWindow()->Show();
    Form1->N11->trigger();
    QTest::mouseClick(Form11->BitBtn1, Qt::LeftButton);
    DBGrid *grid = Form11->DBGrid1;
    QElapsedTimer slide;
    slide.start();
    while (grid->height() != 235 && slide.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Keys go where the focus is, as a user's do: the window must be the active one.
    Form11->activateWindow();
    grid->setFocus();
    QElapsedTimer activation;
    activation.start();
    while (QApplication::focusWidget() != grid && activation.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        grid->setFocus();
    }
    sayBoxes(answerer, &said, 300);
    if (grid->height() != 235)
        say(u"fail the list did not open"_s);
    else if (QApplication::focusWidget() != grid)
        say(u"fail the grid did not get the focus"_s);
    else
        say(u"ready %1"_s.arg(grid->model()->rowCount()));

    Client client(grid, answerer, said);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &client, [&](QSocketDescriptor) {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            client.command(line);
        }
    });
    const int code = QApplication::exec();
    windows.postPendingEdits();
    return code;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windowset.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/sqlitepreopen.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "forms/Unit11.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"
#include "forms/Unit7.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "shell/messageboxes.h"
#include "ui/dbgrid.h"
#include "ui/picturebox.h"

using namespace Qt::StringLiterals;

namespace {

// Builds the program's windows into one list and a set of global pointers, and takes them down
// again. Each window goes through one helper that sets its global and appends it to the list
// before finishCreation runs, so code run there can already reach its own window and those made
// earlier. The list owns the windows. postPendingEdits walks it to save what the grids hold, so it
// has to run before destroy empties it. A failure in create ends in the same destroy that the
// destructor calls.
template<typename Form>
void createForm(QList<TFormBase *> &windows, Form *&global)
{
    global = new Form();
    windows.append(global);
    global->finishCreation();
}

// The main window is the first one shown: the pictures it shows are decoded while the other
// windows are made.
void preparePicturesShownFirst(QWidget *window)
{
    // isVisibleTo asks whether a picture would show if the window did, so this works before the
    // window is on the screen and passes over pictures inside hidden parents.
    const QList<PictureBox *> pictures = window->findChildren<PictureBox *>();
    for (PictureBox *picture : pictures)
        if (picture->isVisibleTo(window))
            picture->prepare();
}

} // namespace

WindowSet::~WindowSet()
{
    destroy();
}

void WindowSet::create()
{
    try {
        createForm(m_windows, Form1);
        preparePicturesShownFirst(Form1);
        createForm(m_windows, Form2);
        createForm(m_windows, Form3);
        createForm(m_windows, Form4);
        createForm(m_windows, Form5);
        createForm(m_windows, Form6);
        createForm(m_windows, Form7);
        createForm(m_windows, Form8);
        createForm(m_windows, Form9);
        createForm(m_windows, Form10);
        createForm(m_windows, Form11);
        // Start-up is over: no connection opened ahead waits any longer.
        closePreopenedConnections();
    } catch (...) {
        // A window whose finishCreation threw is already in the list and is deleted with the
        // others.
        destroy();
        throw;
    }
}

void WindowSet::postPendingEdits()
{
    for (TFormBase *window : std::as_const(m_windows)) {
        const QList<DBGrid *> grids = window->findChildren<DBGrid *>();
        for (DBGrid *grid : grids) {
            const Status posted = grid->post();
            if (posted)
                continue;
            const Dataset *dataset = grid->dataSource() ? grid->dataSource()->dataset() : nullptr;
            const auto *table = qobject_cast<const TableDataset *>(dataset);
            const QString where
                = table ? u"в списке «%1»"_s.arg(table->tableName()) : u"в таблице результата"_s;
            const QString reason
                = posted.error().reason.isEmpty() ? posted.errorMessage() : posted.error().reason;
            MessageBoxes::showDefaultError(
                u"Программа закрывается, а последнее изменение %1 "
                u"сохранить не удалось: %2. Это изменение потеряно."_s.arg(where, reason));
        }
    }
}

void WindowSet::destroy()
{
    // Each window leaves the list before its destructor runs. After a failed create the destructor
    // calls this again, finds the list empty and changes nothing.
    while (!m_windows.isEmpty())
        delete m_windows.takeLast();
    Form11 = nullptr;
    Form10 = nullptr;
    Form9 = nullptr;
    Form8 = nullptr;
    Form7 = nullptr;
    Form6 = nullptr;
    Form5 = nullptr;
    Form4 = nullptr;
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
}

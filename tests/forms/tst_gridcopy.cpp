// SPDX-License-Identifier: GPL-3.0-or-later
// Under a real X server with openbox: Ctrl+C in a grid puts the current cell's text, as the grid
// shows it, on the clipboard; with several cells selected, their rows as tab-separated lines.
#include "data/datasetmodel.h"
#include "forms/Unit10.h"
#include "forms/Unit11.h"
#include "ui/bitbtn.h"
#include "ui/dbgrid.h"
#include "ui/gridclipboard.h"
#include "ui/labelededit.h"
#include "windowsetfixture.h"

#include <QClipboard>
#include <QProcess>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace Qt::StringLiterals;

// Sends real key presses through xdotool to the grid on Form10 and compares the clipboard with
// what the grid's delegate would display. A second test calls GridClipboard::copiedText directly
// on a plain table view that is never shown, so it needs neither keys nor clipboard. The window
// set is built once in initTestCase and shared by all data rows, so the key test fills the fields
// again and reruns the query for each row. Both tests depend on initTestCase: when it skips, Qt
// Test skips them too.
class TestGridCopy final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // xdotool talks to an X server, so on another platform the key presses would not arrive.
        // QSKIP returns from here, which leaves m_fixture null.
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a real X server (run under xvfb-run)");
        m_fixture = std::make_unique<WindowSetFixture>();
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void ctrlCCopiesTheCurrentCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("key");
        QTest::newRow("first cell") << 0 << 0 << u"ctrl+c"_s;
        QTest::newRow("a name further down") << 2 << 1 << u"ctrl+c"_s;
        QTest::newRow("a year, Ctrl+Insert") << 1 << 3 << u"ctrl+Insert"_s;
        QTest::newRow("a number, shown the Russian way") << 1 << 4 << u"ctrl+c"_s;
    }

    void ctrlCCopiesTheCurrentCell()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, key);
        Form10->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form10));
        // The order of this list fixes the column numbers in the data rows: 1 is Имя, 3 is Год and
        // 4 is Год + 0.5, the one with a fraction.
        Form10->LabeledEdit1->setText(u"Фамилия, Имя, Пол, Год, Год + 0.5"_s);
        Form10->LabeledEdit2->setText(u"305"_s);
        Form10->LabeledEdit3->clear();
        Form10->LabeledEdit5->setText(u"4"_s);
        Form10->BitBtn1->click();
        DBGrid *grid = Form10->DBGrid1;
        // As on a Russian desktop: numbers are shown with a decimal comma and grouped digits.
        grid->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        // The model is tested first because rowCount() cannot be called on a null one. Requiring
        // more than `row` rows makes the index below valid.
        QTRY_VERIFY(grid->model() && grid->model()->rowCount() > row);
        const QModelIndex cell = grid->model()->index(row, column);
        // xdotool names no widget: the key goes to the focused window, and Qt passes it to the
        // focus widget. The grid must hold the focus before the key is sent.
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        // Different text goes in first, so that a copy left by an earlier data row cannot pass for
        // a new one.
        QGuiApplication::clipboard()->setText(u"прежнее"_s);
        const auto *delegate
            = qobject_cast<const QStyledItemDelegate *>(grid->itemDelegateForIndex(cell));
        QVERIFY(delegate);
        // The raw value is kept as well as the shown text, to prove at the end that the cell did
        // not change.
        const QVariant value = cell.data();
        const QString shown = delegate->displayText(value, grid->locale());
        QVERIFY(!shown.isEmpty());
        // execute() waits for xdotool and returns its exit code, or a negative number if it cannot
        // start. The key event itself is handled later in the event loop, so the clipboard has to
        // be polled.
        QVERIFY(QProcess::execute(u"xdotool"_s, {u"key"_s, key}) == 0);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), shown);
        // Copying opened no editor and changed nothing.
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->dataSource()->state(), DatasetModel::EditState::Browse);
        QCOMPARE(cell.data(), value);
    }

    // The text the grid's delegate shows, from the selection or the current cell.
    void copiedText_data()
    {
        QTest::addColumn<QList<QPoint>>("selected"); // (column, row)
        QTest::addColumn<QPoint>("current");
        QTest::addColumn<QString>("text");
        // QPoint(1, 2) is column 1, row 2, the cell that holds "c2".
        QTest::newRow("no selection: the current cell")
            << QList<QPoint>{} << QPoint(1, 2) << u"c2"_s;
        QTest::newRow("one cell selected") << QList<QPoint>{{2, 0}} << QPoint(0, 0) << u"0,5"_s;
        QTest::newRow("a row") << QList<QPoint>{{0, 1}, {1, 1}, {2, 1}} << QPoint(0, 1)
                               << u"a1\tb1\t1,5"_s;
        // The cells cover rows 1 and 2 of columns 0 and 1. The text follows row and column order,
        // whatever the order of selection.
        QTest::newRow("a block, selected out of order")
            << QList<QPoint>{{1, 2}, {0, 1}, {1, 1}, {0, 2}} << QPoint(0, 1) << u"a1\tb1\na2\tc2"_s;
        // The two cells span rows 0 to 1 and columns 0 to 2. Unselected cells in that rectangle,
        // such as b0, give empty fields, so each line keeps its two tabs.
        QTest::newRow("a gap inside stays an empty field")
            << QList<QPoint>{{0, 0}, {2, 1}} << QPoint(0, 0) << u"a0\t\t\n\t\t1,5"_s;
        // The negative column makes the test leave the current index unset, so there is no cell to
        // fall back on.
        QTest::newRow("nothing current, nothing selected")
            << QList<QPoint>{} << QPoint(-1, -1) << QString();
    }

    void copiedText()
    {
        QFETCH(QList<QPoint>, selected);
        QFETCH(QPoint, current);
        QFETCH(QString, text);
        QStandardItemModel model(3, 3);
        for (int r = 0; r < 3; ++r) {
            model.setData(model.index(r, 0), u"a%1"_s.arg(r));
            model.setData(model.index(r, 1), r == 2 ? u"c2"_s : u"b%1"_s.arg(r));
            model.setData(model.index(r, 2), 0.5 + r); // a number: shown in the view's locale
        }
        QTableView view;
        view.setLocale(QLocale(QLocale::Russian));
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        // NoUpdate makes the cell current without selecting it. Otherwise the "no selection" row
        // would have a selected cell.
        if (current.x() >= 0)
            view.selectionModel()->setCurrentIndex(model.index(current.y(), current.x()),
                                                   QItemSelectionModel::NoUpdate);
        for (const QPoint cell : selected)
            view.selectionModel()->select(model.index(cell.y(), cell.x()),
                                          QItemSelectionModel::Select);
        QCOMPARE(GridClipboard::copiedText(&view), text);
    }

private:
    std::unique_ptr<WindowSetFixture> m_fixture;
};

QTEST_MAIN(TestGridCopy)
#include "tst_gridcopy.moc"

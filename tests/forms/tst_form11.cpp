// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "forms/Unit1.h"
#include "forms/Unit11.h"
#include "support/boxanswerer.h"
#include "support/testdatabase.h"
#include "support/typing.h"
#include "ui/bitbtn.h"
#include "ui/dbgrid.h"
#include "ui/speedbutton.h"
#include "ui/textlabel.h"
#include "windowsetfixture.h"

#include <QHeaderView>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Drives the Form11 window through its real controls and checks both the widgets and the database
// behind them. In most tests init() builds a fresh window set, grid() and button() find controls
// by number, and OtherProgram reads the file through a separate connection. Grid, button and table
// with the same number belong together. The file path is worked out from the current directory at
// the moment of the call, so tests with a database of their own change directory before creating
// windows and change back afterwards. m_form only points into the living window set and has to be
// cleared before that set goes.
QString databaseFile()
{
    return QDir::current().filePath(u"305.mdb"_s);
}

// Keeps, for each watched control, the order of its shows and hides, and its height at each
// paint.
class Watcher final : public QObject
{
public:
    // One entry per event in order of arrival, such as "show DBGrid1". Qt sends these events only
    // on a real change of visibility, so hiding a grid that is already hidden leaves no entry.
    QStringList visibility;
    // Shared by the watched widgets without saying which one painted, so the list can be read only
    // when a single grid is watched.
    QList<int> paintedHeights;

    // Installing a filter passes no ownership; Qt drops the filter by itself when the watcher is
    // destroyed, so a watcher on the stack is enough.
    void watch(QWidget *widget) { widget->installEventFilter(this); }

protected:
    // Runs before the widget handles the event, so the height noted is the one about to be
    // painted. Events of a grid's child widgets, such as its viewport, do not come here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only widgets get these three event types here, since watch() accepts nothing else; the
        // cast in the paint branch relies on that.
        if (event->type() == QEvent::Show)
            visibility << u"show "_s + watched->objectName();
        else if (event->type() == QEvent::Hide)
            visibility << u"hide "_s + watched->objectName();
        else if (event->type() == QEvent::Paint)
            paintedHeights << static_cast<QWidget *>(watched)->height();
        // False passes the event on to the widget; true would swallow it, and the grid would
        // neither paint nor react to being shown.
        return false;
    }
};

// Works out the heights of one slide: step i moves by i pixels for i from 0 to 20, 210 px in
// total. Opening from 25 gives 25, 26, 28, 31 and so on to 235; shutting from 235 gives 235, 234,
// 232 down to 25. Nothing stops the result at zero, so it suits only starts of 210 or more when
// shutting.
QList<int> slideHeights(int from, bool opening)
{
    QList<int> heights;
    int height = from;
    for (int i = 0; i < 21; ++i) {
        // The step is added before the height is stored, so the first entry equals `from` (step 0)
        // and the last one is the final height.
        height += opening ? i : -i;
        heights << height;
    }
    return heights;
}

} // namespace

// The group lists window: its controls and declared columns, the grids' slide and visibility
// calls, edits reaching the database file, and lists that failed to open.
class TestForm11 final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the tests, while init() and cleanup() surround every test
    // and, for a test with data, every row of it.
    void initTestCase();
    void init();
    void cleanup();

    // A slot with the _data suffix is not a test: Qt Test calls it to fill the table for the slot
    // of the same name without the suffix.
    void controls_data();
    void controls();
    void grids_data();
    void grids();
    void columns_data();
    void columns();
    void tabOrder();
    void listsOpenedAtStartUp();
    void visibilityCalls_data();
    void visibilityCalls();
    void slideOpensAndShuts();
    void slideDirectionByHeight_data();
    void slideDirectionByHeight();
    void heightsKeptPerGrid();
    void backKeepsTheGrid();
    void editReachesTheFile_data();
    void editReachesTheFile();
    void editLeftInARowIsWrittenAtTheEnd();
    void editThatCannotBeSavedAtTheEnd();

    // This test and the next make their own window sets over a broken or absent database. init()
    // recognises them by name, so renaming either means changing init() too.
    void failedListsAtStartUp();
    void noDatabaseAtStartUp();

private:
    // Hands the window set back through `windows` because QVERIFY leaves a function with a plain
    // return, which needs a void result. Such a return ends only this helper, so callers check
    // currentTestFailed() before they go on.
    void startWithAnEditLeft(const QString &folder, std::unique_ptr<WindowSet> &windows);
    DBGrid *grid(int number) const;
    BitBtn *button(int number) const;

    // Empty in the tests that run a window set of their own.
    std::unique_ptr<WindowSetFixture> m_fixture;
    // Not owned: a copy of the Form11 global, valid as long as the window set that made it.
    TForm11 *m_form = nullptr;
};

void TestForm11::initTestCase()
{
    // Sends the per-user locations of QStandardPaths to test folders, so a run leaves the user's
    // own settings and data alone. It has to come before the first window set is built.
    QStandardPaths::setTestModeEnabled(true);
}

void TestForm11::init()
{
    // The function name comes without the data row's tag, so a plain comparison is enough.
    const QByteArray test = QTest::currentTestFunction();
    if (test == "failedListsAtStartUp" || test == "noDatabaseAtStartUp")
        return;
    // A new set for each row means grid heights and visibility start from their declared state,
    // whatever the previous row clicked.
    m_fixture = std::make_unique<WindowSetFixture>();
    // Asked before the start-up messages are looked at: a missing file brings up a box for each
    // list, and this check names the cause instead.
    QVERIFY2(QFile::exists(databaseFile()), "the build makes the sample database");
    QVERIFY2(m_fixture->startupMessages.isEmpty(),
             qPrintable(m_fixture->startupMessages.join(u'\n')));
    // The global is filled in while the window set is created, so it can be read only after the
    // fixture exists.
    m_form = Form11;
    QVERIFY(m_form);
}

// Qt Test calls this after a failed test as well. Where the test already dropped the fixture, or
// never had one, the reset does nothing.
void TestForm11::cleanup()
{
    m_form = nullptr;
    m_fixture.reset();
}

DBGrid *TestForm11::grid(int number) const
{
    // Null when the control is missing or is of another class, since qobject_cast gives null in
    // both cases. columns() and the click tests use the result unchecked; grids() is the one that
    // verifies it.
    return qobject_cast<DBGrid *>(control(m_form, u"DBGrid%1"_s.arg(number)));
}

BitBtn *TestForm11::button(int number) const
{
    return qobject_cast<BitBtn *>(control(m_form, u"BitBtn%1"_s.arg(number)));
}

// One row per control of the window. A geometry of zero size, as for Label1, means that only the
// position is fixed.
void TestForm11::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");

    // clang-format off
    QTest::newRow("SpeedButton1") << u"SpeedButton1"_s << QRect(272, 336, 137, 41) << u"Назад"_s            << u"Comic Sans MS"_s << 21 << true;
    QTest::newRow("Label1")       << u"Label1"_s       << QRect(152, 24, 0, 0)     << u"Запросы из списка группы 305к"_s << u"Agra"_s << 21 << true;
    QTest::newRow("DBGrid1")      << u"DBGrid1"_s      << QRect(96, 96, 481, 25)   << QString()              << u"MS Sans Serif"_s << 11 << false;
    QTest::newRow("DBGrid2")      << u"DBGrid2"_s      << QRect(96, 96, 481, 25)   << QString()              << u"MS Sans Serif"_s << 11 << false;
    QTest::newRow("DBGrid3")      << u"DBGrid3"_s      << QRect(96, 96, 481, 25)   << QString()              << u"MS Sans Serif"_s << 11 << false;
    QTest::newRow("DBGrid4")      << u"DBGrid4"_s      << QRect(96, 96, 481, 25)   << QString()              << u"MS Sans Serif"_s << 11 << false;
    QTest::newRow("BitBtn1")      << u"BitBtn1"_s      << QRect(48, 64, 140, 25)   << u"Список девочек"_s   << u"MS Sans Serif"_s << 11 << false;
    QTest::newRow("BitBtn2")      << u"BitBtn2"_s      << QRect(200, 64, 140, 25)  << u"Список мальчиков"_s << u"MS Sans Serif"_s << 11 << false;
    QTest::newRow("BitBtn3")      << u"BitBtn3"_s      << QRect(352, 64, 140, 25)  << u"Бюджетная форма"_s  << u"MS Sans Serif"_s << 11 << false;
    QTest::newRow("BitBtn4")      << u"BitBtn4"_s      << QRect(504, 64, 140, 25)  << u"Платная форма"_s    << u"MS Sans Serif"_s << 11 << false;
    // clang-format on
}

void TestForm11::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QWidget *widget = control(m_form, name);
    QVERIFY2(widget, qPrintable(name));
    // QRect counts as empty when its width or height is zero: (152, 24, 0, 0) takes this branch
    // and is compared by its corner only.
    if (geometry.isEmpty())
        QCOMPARE(widget->pos(), geometry.topLeft()); // sized to its text
    else
        QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->font().family(), family);
    QCOMPARE(widget->font().pixelSize(), pixels);
    QCOMPARE(widget->font().bold(), bold);
    // The checks that exist for one kind only. A grid matches none of the three casts, so its
    // empty caption in the table is never compared.
    if (auto *bitBtn = qobject_cast<BitBtn *>(widget)) {
        QCOMPARE(bitBtn->caption(), caption);
        QCOMPARE(bitBtn->kind(), BitBtnKind::All);
    } else if (auto *speed = qobject_cast<SpeedButton *>(widget)) {
        QCOMPARE(speed->caption(), caption);
        QCOMPARE(speed->glyph(), ButtonGlyph::Back);
        QCOMPARE(speed->cursor().shape(), Qt::PointingHandCursor);
    } else if (auto *label = qobject_cast<TextLabel *>(widget)) {
        QCOMPARE(label->caption(), caption);
        QCOMPARE(label->options().textColor, QColor(0, 0, 128));
    }
}

void TestForm11::grids_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QColor>("fixed");
    QTest::addColumn<QColor>("cells");

    // Three of the grids declare no cell colour of their own and are expected to follow the
    // application's palette; DBGrid1 is fixed to white.
    const QColor window = QApplication::palette().color(QPalette::Base);
    QTest::newRow("DBGrid1") << 1 << QColor(255, 128, 0) << QColor(255, 255, 255);
    QTest::newRow("DBGrid2") << 2 << QColor(255, 0, 0) << window;
    QTest::newRow("DBGrid3") << 3 << QColor(255, 255, 0) << window;
    QTest::newRow("DBGrid4") << 4 << QColor(150, 253, 147) << window;
}

void TestForm11::grids()
{
    QFETCH(int, number);
    QFETCH(QColor, fixed);
    QFETCH(QColor, cells);
    DBGrid *g = grid(number);
    QVERIFY(g);
    // Asks whether the grid would be visible if the form were. The form has not been shown here,
    // so isVisible() would be false even for a grid left switched on.
    QVERIFY(!g->isVisibleTo(m_form));
    QCOMPARE(g->height(), 25);
    QCOMPARE(g->options().fixedColor, fixed);
    QCOMPARE(g->options().color, cells);
    // The title row and the indicator column are painted in the fixed colour.
    g->show();
    // grab() renders the widget without the form being on screen, but the grid itself is shown
    // first and hidden again afterwards.
    const QImage image = g->grab().toImage();
    const int frame = g->frameWidth();
    // One pixel inside the frame, the corner where the title row meets the indicator column.
    QCOMPARE(image.pixelColor(frame + 1, frame + 1), fixed);
    // Three pixels past the indicator column and half way down the title row. The titles are
    // centred in columns 110 px wide, so this spot near the left edge is free of letters.
    QCOMPARE(image.pixelColor(frame + DBGrid::indicatorWidth + 3, frame + g->titleRowHeight() / 2),
             fixed);
    g->hide();
}

void TestForm11::columns_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("titles");
    // Parallel to `titles`: entry i of both number lists belongs to column i, so a new column
    // needs an entry in each of them.
    QTest::addColumn<QList<int>>("centred"); // 1: cells centred
    QTest::addColumn<QList<int>>("bold"); // 1: cells in bold

    const QStringList people = {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s};
    const QStringList forms = {u"Фамилия"_s, u"Имя"_s, u"Форма"_s};
    QTest::newRow("DBGrid1") << 1 << people << QList<int>{0, 0, 1, 1} << QList<int>{0, 0, 0, 1};
    QTest::newRow("DBGrid2") << 2 << people << QList<int>{0, 0, 1, 1} << QList<int>{0, 0, 0, 1};
    QTest::newRow("DBGrid3") << 3 << forms << QList<int>{0, 0, 1} << QList<int>{0, 0, 1};
    QTest::newRow("DBGrid4") << 4 << forms << QList<int>{0, 0, 1} << QList<int>{0, 0, 1};
}

void TestForm11::columns()
{
    QFETCH(int, number);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, centred);
    QFETCH(QList<int>, bold);
    DBGrid *g = grid(number);
    // Compared first, because the loop runs over the expected titles and would otherwise ask the
    // grid for columns it does not have.
    QCOMPARE(g->columnCount(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        const GridColumn &column = g->column(i);
        QCOMPARE(column.fieldName, titles.at(i));
        QCOMPARE(column.title, titles.at(i));
        // The same title has to come out of the model too, as the header draws what the model
        // reports and not the declaration.
        QCOMPARE(g->model()->headerData(i, Qt::Horizontal).toString(), titles.at(i));
        QCOMPARE(column.width, 110);
        QCOMPARE(g->horizontalHeader()->sectionSize(i), 110);
        QVERIFY(!g->isColumnHidden(i));
        QCOMPARE(column.titleAlignment, Qt::AlignHCenter);
        QCOMPARE(column.titleFont.family(), u"MS Sans Serif"_s);
        QCOMPARE(column.titleFont.pixelSize(), 11);
        QVERIFY(column.titleFont.bold());
        QCOMPARE(column.alignment, centred.at(i) ? Qt::AlignHCenter : Qt::AlignLeft);
        QCOMPARE(column.font.family(), u"MS Sans Serif"_s);
        QCOMPARE(column.font.pixelSize(), 11);
        QCOMPARE(column.font.bold(), bold.at(i) == 1);
        // Reads the font through the model as painting does, which shows that the declared font
        // reaches the cells. It needs a first row: an invalid index yields no font, and the
        // columns expected in bold would fail.
        const QModelIndex cell = g->model()->index(0, i);
        QCOMPARE(cell.data(Qt::FontRole).value<QFont>().bold(), bold.at(i) == 1);
    }
}

void TestForm11::tabOrder()
{
    const QStringList expected = {u"DBGrid1"_s, u"DBGrid2"_s, u"DBGrid3"_s, u"DBGrid4"_s,
                                  u"BitBtn1"_s, u"BitBtn2"_s, u"BitBtn3"_s, u"BitBtn4"_s};
    QStringList order;
    // The focus chain is a ring, so the walk may start anywhere; starting at DBGrid1 puts the
    // names in the expected order.
    QWidget *widget = grid(1);
    do {
        // The ring also holds inner widgets, such as the grids' own parts, so only direct children
        // of the client area that accept Tab are kept. SpeedButton1 is left out by this test as
        // well. Hidden grids still count, since visibility plays no part in the chain.
        if (widget->parentWidget() == m_form->client() && (widget->focusPolicy() & Qt::TabFocus))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != grid(1));
    QCOMPARE(order, expected);
}

void TestForm11::listsOpenedAtStartUp()
{
    // A second connection, opened while the window set still has its lists open on the same file.
    const OtherProgram other(databaseFile());
    const QStringList tables
        = {u"Список девочек"_s, u"Список мальчиков"_s, u"Бюджетная форма"_s, u"Платная форма"_s};
    for (int i = 0; i < 4; ++i) {
        DBGrid *g = grid(i + 1);
        QVERIFY(g->dataSource()->dataset()->isActive());
        const QString count = other.value(u"SELECT count(*) FROM \"%1\""_s.arg(tables.at(i)));
        QCOMPARE(QString::number(g->model()->rowCount()), count);
        // Row 0 has to match the first record by rowid, so the lists show records in the order
        // they are stored.
        QCOMPARE(g->model()->index(0, 0).data().toString(),
                 other.value(u"SELECT \"Фамилия\" FROM \"%1\" ORDER BY rowid"_s.arg(tables.at(i))));
    }
}

// The order of the calls matters as well as the outcome, and it differs between buttons.
void TestForm11::visibilityCalls_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("BitBtn1") << 1
                             << QStringList{u"show DBGrid1"_s, u"hide DBGrid2"_s, u"hide DBGrid3"_s,
                                            u"hide DBGrid4"_s};
    // The only button that hides the others first and shows its own grid last.
    QTest::newRow("BitBtn2") << 2
                             << QStringList{u"hide DBGrid1"_s, u"hide DBGrid3"_s, u"hide DBGrid4"_s,
                                            u"show DBGrid2"_s};
    QTest::newRow("BitBtn3") << 3
                             << QStringList{u"show DBGrid3"_s, u"hide DBGrid1"_s, u"hide DBGrid2"_s,
                                            u"hide DBGrid4"_s};
    // Here DBGrid1 is hidden last, after 2 and 3.
    QTest::newRow("BitBtn4") << 4
                             << QStringList{u"show DBGrid4"_s, u"hide DBGrid2"_s, u"hide DBGrid3"_s,
                                            u"hide DBGrid1"_s};
}

void TestForm11::visibilityCalls()
{
    QFETCH(int, number);
    QFETCH(QStringList, calls);
    // Qt sends show and hide events to a child only while its parents are visible, so without this
    // the watcher would record nothing.
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Every call changes something: the picked grid hidden, the other three shown.
    for (int i = 1; i <= 4; ++i)
        grid(i)->setVisible(i != number);
    // Created after the grids were put in their starting state, so only the calls made by the
    // click are recorded.
    Watcher watcher;
    for (int i = 1; i <= 4; ++i)
        watcher.watch(grid(i));
    // click() runs the handler before it returns, so the whole list is complete on the next line.
    button(number)->click();
    QCOMPARE(watcher.visibility, calls);
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(grid(i)->isVisible(), i == number);
}

void TestForm11::slideOpensAndShuts()
{
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    DBGrid *g = grid(1);
    Watcher watcher;
    watcher.watch(g);
    button(1)->click();
    // 25 + (0 + 1 + ... + 20) = 25 + 210 = 235.
    QCOMPARE(g->height(), 235);
    // QRect's bottom() is the last row inside the rectangle, 96 + 235 - 1 = 330, hence the added
    // one.
    QCOMPARE(g->geometry().bottom() + 1, 331);
    QCOMPARE(g->pos(), QPoint(96, 96));
    // One redraw per step, the first at the unchanged height, the last 20 px on.
    QCOMPARE(watcher.paintedHeights.mid(0, 21), slideHeights(25, true));
    // Emptied so that the second slide is again read from index 0.
    watcher.paintedHeights.clear();
    button(1)->click();
    QCOMPARE(g->height(), 25);
    // A shut grid is not a hidden one: it stays on screen at its 25 px.
    QVERIFY(g->isVisible());
    // Only the first 21 paints belong to the slide; the window system may cause more after it, and
    // those are ignored.
    QCOMPARE(watcher.paintedHeights.mid(0, 21), slideHeights(235, false));
    button(1)->click();
    QCOMPARE(g->height(), 235);
}

// The direction depends on the height at the click, and the rows sit on both sides of the turning
// point. 184 still opens, to 184 + 210 = 394.
void TestForm11::slideDirectionByHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("after");
    QTest::newRow("184 opens") << 184 << 394;
    // 185 - 210 would be -25, but Qt does not make a widget smaller than zero, so the slide ends
    // at 0.
    QTest::newRow("185 shuts") << 185 << 0;
    QTest::newRow("235 shuts") << 235 << 25;
}

void TestForm11::slideDirectionByHeight()
{
    QFETCH(int, height);
    QFETCH(int, after);
    DBGrid *g = grid(3);
    // Sets the starting height directly, as no series of clicks from 25 px leads to 184 or 185.
    g->resize(g->width(), height);
    button(3)->click();
    QCOMPARE(g->height(), after);
}

void TestForm11::heightsKeptPerGrid()
{
    m_form->Show();
    button(1)->click();
    QCOMPARE(grid(1)->height(), 235);
    button(2)->click();
    QVERIFY(!grid(1)->isVisible());
    QCOMPARE(grid(1)->height(), 235);
    QCOMPARE(grid(2)->height(), 235);
    // DBGrid1 was hidden by the second button but is still 235 high. The slide looks at that
    // height alone, so this click brings the grid back and shuts it to 25.
    button(1)->click();
    QVERIFY(grid(1)->isVisible());
    QVERIFY(!grid(2)->isVisible());
    QCOMPARE(grid(1)->height(), 25);
    QCOMPARE(grid(2)->height(), 235);
}

void TestForm11::backKeepsTheGrid()
{
    Form1->Show();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    button(4)->click();
    // A real mouse press and release, 10 px inside the button's 137 x 41 area.
    QTest::mouseClick(m_form->SpeedButton1, Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(!m_form->isVisible());
    QVERIFY(Form1->isVisible());
    // The same window object is shown again, so the picked grid and its height are still there
    // without another click.
    m_form->Show();
    QVERIFY(grid(4)->isVisible());
    QCOMPARE(grid(4)->height(), 235);
    for (int i = 1; i <= 3; ++i)
        QVERIFY(!grid(i)->isVisible());
}

// Each row edits a different table, so one row's text cannot upset the count made for another.
// `column` is the position of `field` in the grid.
void TestForm11::editReachesTheFile_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("field");

    QTest::newRow("girls, surname") << 1 << u"Список девочек"_s << 0 << u"Фамилия"_s;
    QTest::newRow("boys, nationality") << 2 << u"Список мальчиков"_s << 2 << u"Национальность"_s;
    QTest::newRow("state-funded, form") << 3 << u"Бюджетная форма"_s << 2 << u"Форма"_s;
    QTest::newRow("fee-paying, name") << 4 << u"Платная форма"_s << 1 << u"Имя"_s;
}

void TestForm11::editReachesTheFile()
{
    QFETCH(int, number);
    QFETCH(QString, table);
    QFETCH(int, column);
    QFETCH(QString, field);
    m_form->Show();
    // Typing needs the keyboard focus, and a widget can hold it only in an active window; being
    // exposed is not enough.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    button(number)->click();
    DBGrid *g = grid(number);
    g->setFocus();
    QTRY_VERIFY(g->hasFocus());
    g->setCurrentIndex(g->model()->index(1, column));
    // Read before typing, because in the surname row the edit replaces this very value.
    const QString surname = g->model()->index(1, 0).data().toString();
    typeText(u"Правка"_s);
    // Leaving the row is what saves the edit; until then the text is pending in the grid.
    typeKey(Qt::Key_Down);
    QCOMPARE(g->currentIndex().row(), 2);

    // As the sqlite3 tool shows it, and through the library.
    const QString sql
        = u"SELECT \"%1\" FROM \"%2\" ORDER BY rowid LIMIT 1 OFFSET 1;"_s.arg(field, table);
    // A separate process sees only what has reached the file, not what the test's own process
    // still holds.
    const QString sqlite3 = QStandardPaths::findExecutable(u"sqlite3"_s);
    QVERIFY2(!sqlite3.isEmpty(), "the sqlite3 tool is among the test packages");
    QProcess tool;
    tool.start(sqlite3, {databaseFile(), sql});
    QVERIFY(tool.waitForFinished(10000));
    // The tool ends its output with a line break, which trimmed() removes.
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(), u"Правка"_s);
    const OtherProgram other(databaseFile());
    // Exactly one match shows that the edit did not spill into other records.
    QCOMPARE(
        other.value(u"SELECT count(*) FROM \"%1\" WHERE \"%2\" = 'Правка'"_s.arg(table, field)),
        u"1"_s);
    // The second record must keep its surname, which proves that the right record was changed;
    // when the surname itself was edited, the typed text is expected.
    QCOMPARE(
        other.value(u"SELECT \"Фамилия\" FROM \"%1\" ORDER BY rowid LIMIT 1 OFFSET 1"_s.arg(table)),
        column == 0 ? u"Правка"_s : surname);
}

// A window set of its own, started in `folder` over a copy of the sample, with a name typed into
// the girls' list and left in its row: the program as it stands just before it closes.
void TestForm11::startWithAnEditLeft(const QString &folder, std::unique_ptr<WindowSet> &windows)
{
    // Has to come before the directory changes: afterwards databaseFile() would name the copy
    // itself.
    QVERIFY(QFile::copy(databaseFile(), QDir(folder).filePath(u"305.mdb"_s)));
    // The fixture's windows go before a second set is made, because both use the same Form11
    // global. m_form is stale from here until it is assigned again.
    m_fixture.reset();
    // The window set looks for 305.mdb in the current directory, so this precedes create().
    QDir::setCurrent(folder);
    windows = std::make_unique<WindowSet>();
    windows->create();
    m_form = Form11;
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    button(1)->click();
    DBGrid *g = grid(1);
    g->setFocus();
    QTRY_VERIFY(g->hasFocus());
    // First record, column 1, the field "Имя". No key leaves the row afterwards, so the text stays
    // pending.
    g->setCurrentIndex(g->model()->index(0, 1));
    typeText(u"Незаконченная"_s);
}

void TestForm11::editLeftInARowIsWrittenAtTheEnd()
{
    // The program's end is the window set's end; the file outlives it here.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"305.mdb"_s);
    const QString previous = QDir::currentPath();
    std::unique_ptr<WindowSet> windows;
    startWithAnEditLeft(dir.path(), windows);
    if (QTest::currentTestFailed())
        return;
    // Shows that the typed name is not in the file yet, so that finding it at the end can only
    // come from the closing steps.
    QVERIFY(OtherProgram(file).value(u"SELECT \"Имя\" FROM \"Список девочек\" ORDER BY rowid"_s)
            != u"Незаконченная"_s);
    m_form = nullptr;
    // The program's last step before its windows go.
    windows->postPendingEdits();
    // Destroyed before the file is read again and before the temporary folder is removed.
    windows.reset();
    QDir::setCurrent(previous);
    const OtherProgram other(file);
    QCOMPARE(other.value(u"SELECT \"Имя\" FROM \"Список девочек\" ORDER BY rowid"_s),
             u"Незаконченная"_s);
}

void TestForm11::editThatCannotBeSavedAtTheEnd()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"305.mdb"_s);
    const QString previous = QDir::currentPath();
    std::unique_ptr<WindowSet> windows;
    startWithAnEditLeft(dir.path(), windows);
    if (QTest::currentTestFailed())
        return;
    m_form = nullptr;

    // Another program holds the file while the program closes.
    OtherProgram other(file);
    // An exclusive SQLite transaction keeps other connections from writing until it ends, so the
    // pending edit meets a locked file.
    QVERIFY(other.exec(u"BEGIN EXCLUSIVE;"_s));
    {
        // Has to be in place before the edit is posted, to collect the box and answer it; an
        // unanswered modal box would hold up the test.
        BoxAnswerer boxes;
        windows->postPendingEdits();
        QCOMPARE(boxes.texts,
                 QStringList{u"Программа закрывается, а последнее изменение в списке «Список "
                             u"девочек» сохранить не удалось: файл базы данных занят другой "
                             u"программой. Это изменение потеряно."_s});
    }
    // The lock is still held, so closing the windows cannot save the edit after all.
    windows.reset();
    QDir::setCurrent(previous);
    // Ends the transaction; the record is then read on the same connection and must not hold the
    // typed name.
    QVERIFY(other.exec(u"COMMIT;"_s));
    QVERIFY(other.value(u"SELECT \"Имя\" FROM \"Список девочек\" ORDER BY rowid"_s)
            != u"Незаконченная"_s);
}

void TestForm11::failedListsAtStartUp()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // Set before the window set is created. The scope below destroys that set before the directory
    // is put back.
    QDir::setCurrent(dir.path());
    // The fee-paying list is missing and the boys' list lacks a declared field.
    QVERIFY(makeDatabase(
        dir.filePath(u"305.mdb"_s),
        u"CREATE TABLE \"Список девочек\" (\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), "
        u"\"Национальность\" TEXT(255), \"Пол\" TEXT(255));"
        u"INSERT INTO \"Список девочек\" VALUES ('Колымова', 'Велина', 'русская', 'ж');"
        u"CREATE TABLE \"Список мальчиков\" (\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), "
        u"\"Национальность\" TEXT(255));"
        u"CREATE TABLE \"Бюджетная форма\" (\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), "
        u"\"Форма\" TEXT(255));"_s));
    {
        BoxAnswerer boxes;
        WindowSet windows;
        windows.create();
        // One box for the second list and one for the fourth; the two good lists open in silence.
        QCOMPARE(boxes.texts.size(), 2);
        QCOMPARE(boxes.icons,
                 (QList<QMessageBox::Icon>{QMessageBox::Critical, QMessageBox::Critical}));
        QCOMPARE(boxes.texts.at(0), u"ADOTable2: Field 'Пол' not found."_s);
        // Only the table's name is fixed; the rest of the text is left open.
        QVERIFY2(boxes.texts.at(1).startsWith(u"ADOTable4: "_s), qPrintable(boxes.texts.at(1)));
        m_form = Form11;
        QVERIFY(m_form->ADOTable1->isActive());
        QVERIFY(!m_form->ADOTable2->isActive());
        QVERIFY(m_form->ADOTable3->isActive());
        QVERIFY(!m_form->ADOTable4->isActive());
        // The failed list shows its titles and no rows, and its button still animates it.
        DBGrid *g = grid(4);
        // Columns come from the grid's declaration and not from the table, so they exist even
        // though nothing was opened.
        QCOMPARE(g->columnCount(), 3);
        QCOMPARE(g->model()->headerData(2, Qt::Horizontal).toString(), u"Форма"_s);
        QCOMPARE(g->model()->rowCount(), 0);
        m_form->Show();
        button(4)->click();
        QVERIFY(g->isVisible());
        QCOMPARE(g->height(), 235);
        // Keys do nothing there.
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
        QCOMPARE(g->model()->rowCount(), 0);
        // Still the two boxes from the start: pressing Insert on a closed list raises no message.
        QCOMPARE(boxes.texts.size(), 2);
        m_form = nullptr;
    }
    QDir::setCurrent(previous);
}

void TestForm11::noDatabaseAtStartUp()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        BoxAnswerer boxes;
        WindowSet windows;
        windows.create();
        // One box per list, in table order, and no file made.
        QCOMPARE(boxes.texts.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(boxes.texts.at(i).contains(u"305.mdb"_s), qPrintable(boxes.texts.at(i)));
            QCOMPARE(boxes.icons.at(i), QMessageBox::Critical);
        }
        // Opening a missing SQLite file may create an empty one, so its absence is checked after
        // the four failed attempts.
        QVERIFY(!QFile::exists(dir.filePath(u"305.mdb"_s)));
        m_form = Form11;
        m_form->Show();
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(grid(i)->model()->rowCount(), 0);
            // Three columns for the two lists by form of study, four for the other two.
            QVERIFY(grid(i)->columnCount() >= 3);
            button(i)->click();
            QVERIFY(grid(i)->isVisible());
            QCOMPARE(grid(i)->height(), 235);
        }
        // Cleared while the local window set still exists, as it is destroyed at the end of this
        // scope.
        m_form = nullptr;
    }
    QDir::setCurrent(previous);
}

// Supplies main() with the application object that widgets need. The .moc file follows because the
// class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestForm11)
#include "tst_form11.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "shell/messageboxes.h"
#include "support/boxanswerer.h"
#include "support/testdatabase.h"
#include "support/typing.h"
#include "ui/dbgrid.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The order gives the column numbers used by the tests on declaredList(): 0 surname, 1 first name,
// 2 nationality, 3 sex.
const QStringList listFields = {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s};

// Sized in pixels, so the widths the tests work out from its metrics do not change with the
// screen's resolution.
QFont cellFont()
{
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    return font;
}

// The fixed width of 110 is part of what the tests expect: the colour test finds the right end of
// the columns at 4 * 110.
GridColumn declared(const QString &field, Qt::Alignment alignment = Qt::AlignLeft)
{
    GridColumn column;
    column.fieldName = field;
    column.title = field;
    column.titleAlignment = Qt::AlignHCenter;
    column.titleFont = cellFont();
    column.titleFont.setBold(true);
    column.alignment = alignment;
    column.font = cellFont();
    column.width = 110;
    return column;
}

// Follows the order of listFields, so here column and field numbers agree;
// declaredColumnsBindByName uses another order on purpose.
QList<GridColumn> declaredList()
{
    return {declared(u"Фамилия"_s), declared(u"Имя"_s),
            declared(u"Национальность"_s, Qt::AlignHCenter), declared(u"Пол"_s, Qt::AlignHCenter)};
}

} // namespace

// The data grid over a dataset: its columns, its looks and the standard editing, each edit
// checked in the file with a connection of the test's own.
class TestDBGrid final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Run around each test and each data row, so every one starts with a new file and has a window
    // of its own.
    void init();
    void cleanup();

    void modelPassesTheTester();
    void columnsPerFieldBuiltAtEachOpen();
    void defaultColumns_data();
    void defaultColumns();
    void declaredColumnsKeptWithoutDataset();
    void declaredColumnsBindByName();
    void fixedAndCellColours();
    void typingEditsAndLeavingTheRowWrites_data();
    void typingEditsAndLeavingTheRowWrites();
    void escCancels();
    void insertKeyInsertsAtCurrentRow();
    void downOnLastRowAppends();
    void newRecordLeftEmptyGoes();
    void typingIntoEmptyListStartsARecord();
    void ctrlDeleteAsks_data();
    void ctrlDeleteAsks();
    void failedWriteKeepsTheTyping();
    void failedWriteOnMouseMoveKeepsTheRow();
    void readOnlyResultSaysWhy();
    void queryEditGoesToItsOwnRow();
    void editorCutsAtTheLongestText();
    void indicatorFollowsTheState();
    void indicatorMarksTheCurrentRowAfterScrolling_data();
    void indicatorMarksTheCurrentRowAfterScrolling();
    void postWritesWhatTheEditorHolds();
    void postKeepsRefusedTypingInItsEditor();

private:
    // Lies inside the temporary directory, so it can be called only after init() has made that
    // directory.
    QString file() const { return QDir(m_dir->path()).filePath(u"305.mdb"_s); }
    void makeGrid(Dataset *dataset, const QList<GridColumn> &columns = {});
    std::unique_ptr<TableDataset> openGirls();
    std::unique_ptr<QueryDataset> runQuery(const QString &sql);
    QString girl(int rowid, const QString &field = u"Фамилия"_s) const;
    void select(int row, int column);
    // The offscreen platform gives no window its focus back after a modal box.
    void refocus();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    // The grid, the line edit and the model are children of m_window, which deletes them; these
    // pointers own nothing.
    DBGrid *m_grid = nullptr;
    QLineEdit *m_other = nullptr;
    DatasetModel *m_source = nullptr;
    std::unique_ptr<Dataset> m_dataset;
};

void TestDBGrid::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(makeDatabase(file(), QString::fromUtf8(groupListsSql())));
    // The second call adds to the file made by the first. Its three rows are alike in both
    // columns, so only the row's identity can tell them apart; queryEditGoesToItsOwnRow needs
    // that.
    QVERIFY(makeDatabase(file(),
                         u"CREATE TABLE \"Дубли\" (\"x\" TEXT(255), \"y\" TEXT(255));"
                         u"INSERT INTO \"Дубли\" VALUES ('А', 'Б'), ('А', 'Б'), ('А', 'Б');"_s));
}

void TestDBGrid::cleanup()
{
    // Takes the grid, the line edit and the model with it, so the pointers to the grid and the
    // model are cleared right after.
    m_window.reset();
    m_grid = nullptr;
    m_source = nullptr;
    m_dataset.reset();
}

// Shows a window with a grid over the dataset, which stays the caller's and may be closed. An
// empty column list leaves the grid to make a column per field. A check that fails in here ends
// this helper, not the test that called it.
void TestDBGrid::makeGrid(Dataset *dataset, const QList<GridColumn> &columns)
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(600, 320);
    DBGrid::Options options;
    options.color = Qt::white;
    options.fixedColor = QColor(255, 128, 0);
    options.font = cellFont();
    options.titleFont = cellFont();
    m_grid = new DBGrid(m_window.get(), QRect(10, 10, 481, 235), options);
    // A second place for the focus, below the grid: tests move there to see what leaving the grid
    // does.
    m_other = new QLineEdit(m_window.get());
    m_other->setGeometry(10, 260, 100, 24);
    m_source = new DatasetModel(m_window.get());
    m_source->setDataset(dataset);
    // Declared before the data source is set, so the grid already has its columns when it meets
    // the dataset.
    if (!columns.isEmpty())
        m_grid->setDeclaredColumns(columns);
    m_grid->setDataSource(m_source);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    // The typing helpers are given no widget, so the grid must hold the focus before a test sends
    // keys.
    m_grid->setFocus();
    QTRY_VERIFY(m_grid->hasFocus());
}

// A failed open is only logged and the closed dataset is returned, not null; a test then fails at
// its first look at the rows.
std::unique_ptr<TableDataset> TestDBGrid::openGirls()
{
    auto table = std::make_unique<TableDataset>(u"ADOTable1"_s, u"Список девочек"_s, listFields);
    table->setConnectionString(connectionStringFor(file()));
    const Status opened = table->open();
    if (!opened)
        qWarning() << opened.errorMessage();
    return table;
}

// As with openGirls(), a failed query comes back closed, which is why the callers check isActive()
// first.
std::unique_ptr<QueryDataset> TestDBGrid::runQuery(const QString &sql)
{
    auto query = std::make_unique<QueryDataset>(u"ADOQuery1"_s);
    query->setConnectionString(connectionStringFor(file()));
    query->addSqlLine(sql);
    const Status opened = query->open();
    if (!opened)
        qWarning() << opened.errorMessage();
    return query;
}

// Reads one field past the grid, over a connection of its own, so it sees what has been committed
// and not what is merely typed. The rowid counts from 1: grid row 0 is rowid 1. The field name is
// put into the text because SQL cannot bind a column name.
QString TestDBGrid::girl(int rowid, const QString &field) const
{
    const OtherProgram other(file());
    return other.value(u"SELECT \"%1\" FROM \"Список девочек\" WHERE rowid = ?1"_s.arg(field),
                       {QString::number(rowid)});
}

void TestDBGrid::select(int row, int column)
{
    m_grid->setCurrentIndex(m_grid->model()->index(row, column));
}

void TestDBGrid::refocus()
{
    m_window->activateWindow();
    m_grid->setFocus();
    QTRY_VERIFY(m_grid->hasFocus());
}

// Takes the model through an edit, an append, a cancel, an insert and a close while the tester
// watches its signals.
void TestDBGrid::modelPassesTheTester()
{
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    // Must exist before the keys, as it checks the model's signals while changes happen; a broken
    // rule fails the test.
    QAbstractItemModelTester tester(m_grid->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    select(1, 0);
    typeText(u"Новикова"_s);
    // The first Down writes row 1, the second appends a record after row 2 and the third adds no
    // other. Esc drops that record, and the one made by Insert goes when Up leaves it empty, so
    // three rows remain after reopening.
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Escape);
    typeKey(Qt::Key_Insert);
    typeKey(Qt::Key_Up);
    table->close();
    QCOMPARE(m_grid->model()->rowCount(), 0);
    QVERIFY(table->open());
    QCOMPARE(m_grid->model()->rowCount(), 3);
}

void TestDBGrid::columnsPerFieldBuiltAtEachOpen()
{
    auto query = runQuery(u"SELECT [Фамилия], [Год], [Имя] FROM [305]"_s);
    QVERIFY(query->isActive());
    makeGrid(query.get());
    // Made after the grid took its first columns, so it counts just the close and the new open: at
    // least 2.
    QSignalSpy rebuilt(m_grid, &DBGrid::columnsRebuilt);
    QCOMPARE(m_grid->columnCount(), 3);
    QCOMPARE(m_grid->model()->headerData(1, Qt::Horizontal).toString(), u"Год"_s);
    QCOMPARE(m_grid->model()->rowCount(), 5);
    // Formatting set by hand, to be looked for after the next open: neither the 150 nor the
    // centred title may survive.
    m_grid->setWidth(0, 150);
    m_grid->setTitleAlignment(0, Qt::AlignHCenter);
    QCOMPARE(m_grid->horizontalHeader()->sectionSize(0), 150);

    // A new result: new columns, no formatting carried over.
    query->close();
    QCOMPARE(m_grid->columnCount(), 0);
    query->clearSql();
    query->addSqlLine(u"SELECT [Имя] FROM [305]"_s);
    QVERIFY(query->open());
    QCOMPARE(m_grid->columnCount(), 1);
    QCOMPARE(m_grid->column(0).title, u"Имя"_s);
    QCOMPARE(m_grid->column(0).titleAlignment, Qt::AlignLeft);
    QVERIFY(m_grid->horizontalHeader()->sectionSize(0) != 150);
    QCOMPARE(m_grid->horizontalHeader()->sectionSize(0), m_grid->column(0).width);
    QVERIFY(rebuilt.count() >= 2);
}

// The characters are the width a column is given by type: 255 from the declared text length, 11
// for integers, and 20 for a text expression, which has no declared length.
void TestDBGrid::defaultColumns_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("characters");
    QTest::addColumn<Qt::Alignment>("alignment");

    QTest::newRow("text(255)") << u"SELECT [Фамилия] FROM [305]"_s << 255
                               << Qt::Alignment(Qt::AlignLeft);
    QTest::newRow("integer") << u"SELECT [Год] FROM [305]"_s << 11 << Qt::Alignment(Qt::AlignRight);
    QTest::newRow("integer expression")
        << u"SELECT [Год] + 1 AS n FROM [305]"_s << 11 << Qt::Alignment(Qt::AlignRight);
    QTest::newRow("text expression")
        << u"SELECT [Имя] & '!' AS n FROM [305]"_s << 20 << Qt::Alignment(Qt::AlignLeft);
}

void TestDBGrid::defaultColumns()
{
    QFETCH(QString, sql);
    QFETCH(int, characters);
    QFETCH(Qt::Alignment, alignment);
    auto query = runQuery(sql);
    QVERIFY(query->isActive());
    makeGrid(query.get());
    QCOMPARE(m_grid->columnCount(), 1);
    const GridColumn &column = m_grid->column(0);
    QCOMPARE(column.alignment, alignment);
    QCOMPARE(column.titleAlignment, Qt::AlignLeft);
    const int digit = QFontMetrics(cellFont()).horizontalAdvance(u'0');
    const int byTitle = QFontMetrics(cellFont()).horizontalAdvance(column.title) + 4;
    // The wider of the contents and the title wins, each with 4 pixels added. Were a digit 6
    // pixels wide, an integer column would be 11 * 6 + 4 = 70, unless its title needs more.
    QCOMPARE(column.width, std::max(characters * digit + 4, byTitle));
    QCOMPARE(m_grid->titleRowHeight(), QFontMetrics(cellFont()).height() + 5);
}

// The table does not exist, so the open fails; the grid must still show its declared columns, with
// titles and widths but no rows.
void TestDBGrid::declaredColumnsKeptWithoutDataset()
{
    auto table = std::make_unique<TableDataset>(u"ADOTable1"_s, u"Нет такой"_s, listFields);
    table->setConnectionString(connectionStringFor(file()));
    QVERIFY(!table->open());
    makeGrid(table.get(), declaredList());
    QCOMPARE(m_grid->columnCount(), 4);
    QCOMPARE(m_grid->model()->columnCount(), 4);
    QCOMPARE(m_grid->model()->rowCount(), 0);
    QCOMPARE(m_grid->model()->headerData(2, Qt::Horizontal).toString(), u"Национальность"_s);
    QCOMPARE(m_grid->horizontalHeader()->sectionSize(3), 110);
    // Keys do nothing on a closed list.
    BoxAnswerer boxes;
    typeKey(Qt::Key_Insert);
    typeKey(Qt::Key_Down);
    typeText(u"а"_s);
    // Gives a box that is shown late the time to appear before the list is found empty.
    QTest::qWait(30);
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(m_grid->model()->rowCount(), 0);
}

void TestDBGrid::declaredColumnsBindByName()
{
    auto table = openGirls();
    // Columns in an order of their own, and one for a field the dataset does not have.
    makeGrid(table.get(), {declared(u"Пол"_s), declared(u"Фамилия"_s), declared(u"Отчество"_s)});
    QCOMPARE(m_grid->model()->index(0, 0).data().toString(), u"ж"_s);
    QCOMPARE(m_grid->model()->index(0, 1).data().toString(), u"Колымова"_s);
    // A column without a field stays in the grid, but gives no value and cannot be edited.
    QVERIFY(!m_grid->model()->index(0, 2).data().isValid());
    QVERIFY(!(m_grid->model()->flags(m_grid->model()->index(0, 2)) & Qt::ItemIsEditable));
    QCOMPARE(m_grid->model()->index(0, 0).data(Qt::FontRole).value<QFont>(), cellFont());

    // Grid column 1 is the surname here, while field 1 of the dataset is the first name: an edit
    // stored by position would end up in the wrong field.
    select(0, 1);
    typeText(u"Орлова"_s);
    typeKey(Qt::Key_Down);
    QCOMPARE(girl(1), u"Орлова"_s);
    QCOMPARE(girl(1, u"Пол"_s), u"ж"_s);
}

void TestDBGrid::fixedAndCellColours()
{
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(0, 0);
    // The picture includes the grid's frame, so each position below starts from the frame width,
    // then adds the title row and the indicator column.
    const QImage image = m_grid->grab().toImage();
    const int title = m_grid->titleRowHeight();
    const int row = m_grid->rowHeight();
    const int frame = m_grid->frameWidth();
    const QColor fixed(255, 128, 0);
    // A title cell beside its centred text, an indicator cell of a row that is not current.
    QCOMPARE(image.pixelColor(frame + DBGrid::indicatorWidth + 4, frame + title / 2), fixed);
    // Row 2 is taken because row 0 is current and bears the mark.
    QCOMPARE(image.pixelColor(frame + 4, frame + title + 2 * row + row / 2), fixed);
    QCOMPARE(image.pixelColor(frame + 1, frame + 1), fixed);
    // The current row's indicator shows its mark.
    const QImage mark
        = image.copy(frame + 1, frame + title + 1, DBGrid::indicatorWidth - 2, row - 2);
    // The copied piece leaves out a pixel on each side of the cell, so a dark grid line cannot
    // pass for the mark.
    bool dark = false;
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            dark = dark || mark.pixelColor(x, y) == QColor(Qt::black);
    QVERIFY(dark);
    // Below the last row and right of the last column: the cells' colour.
    QCOMPARE(image.pixelColor(200, frame + title + 4 * row + 10), QColor(Qt::white));
    QCOMPARE(image.pixelColor(frame + DBGrid::indicatorWidth + 4 * 110 + 10, frame + 3),
             QColor(Qt::white));
}

void TestDBGrid::typingEditsAndLeavingTheRowWrites_data()
{
    QTest::addColumn<int>("leave");
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Up") << int(Qt::Key_Up);
}

void TestDBGrid::typingEditsAndLeavingTheRowWrites()
{
    QFETCH(int, leave);
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(1, 1);
    typeText(u"Мария"_s);
    QCOMPARE(m_source->state(), DatasetModel::EditState::Browse); // still in the cell editor
    // Tab takes the text out of the editor and into the record: the state turns to Edit, but the
    // file still has the old name.
    typeKey(Qt::Key_Tab);
    QCOMPARE(m_source->state(), DatasetModel::EditState::Edit);
    QCOMPARE(girl(2, u"Имя"_s), u"Умила"_s);
    typeText(u"татарка"_s);
    // The second cell is still in its editor here, so leaving the row has to collect that text
    // first and then write both fields together.
    typeKey(Qt::Key(leave));
    QCOMPARE(m_source->state(), DatasetModel::EditState::Browse);
    QCOMPARE(girl(2, u"Имя"_s), u"Мария"_s);
    QCOMPARE(girl(2, u"Национальность"_s), u"татарка"_s);
    // The rows above and below stay as they were, whichever way the cursor left.
    QCOMPARE(girl(1, u"Имя"_s), u"Велина"_s);
    QCOMPARE(girl(3, u"Имя"_s), u"Ладия"_s);
}

void TestDBGrid::escCancels()
{
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(0, 0);
    typeText(u"Петрова"_s);
    typeKey(Qt::Key_Tab);
    typeText(u"Анна"_s);
    // The first Esc drops the cell's typing, the second the record's edit.
    typeKey(Qt::Key_Escape);
    QCOMPARE(m_source->state(), DatasetModel::EditState::Edit);
    // After the first Esc the first name is back to the stored one, while the surname, already
    // taken into the record by Tab, is still the typed one.
    QCOMPARE(m_grid->model()->index(0, 1).data().toString(), u"Велина"_s);
    QCOMPARE(m_grid->model()->index(0, 0).data().toString(), u"Петрова"_s);
    typeKey(Qt::Key_Escape);
    QCOMPARE(m_source->state(), DatasetModel::EditState::Browse);
    QCOMPARE(m_grid->model()->index(0, 0).data().toString(), u"Колымова"_s);
    // Leaving the row after the cancel must write nothing.
    typeKey(Qt::Key_Down);
    QCOMPARE(girl(1), u"Колымова"_s);
}

void TestDBGrid::insertKeyInsertsAtCurrentRow()
{
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(1, 0);
    // The new record takes row 1 and pushes the one that stood there down to row 2, with the
    // cursor staying on row 1.
    typeKey(Qt::Key_Insert);
    QCOMPARE(m_source->state(), DatasetModel::EditState::Insert);
    QCOMPARE(m_grid->model()->rowCount(), 4);
    QCOMPARE(m_grid->currentIndex().row(), 1);
    QCOMPARE(m_grid->model()->index(2, 0).data().toString(), u"Пасторен"_s);
    typeText(u"Новая"_s);
    typeKey(Qt::Key_Tab);
    typeText(u"Ева"_s);
    // Up ends the cell's typing and writes the record in one go.
    typeKey(Qt::Key_Up);
    QCOMPARE(m_source->state(), DatasetModel::EditState::Browse);
    const OtherProgram other(file());
    QCOMPARE(other.value(u"SELECT count(*) FROM \"Список девочек\""_s), u"4"_s);
    QCOMPARE(other.value(u"SELECT \"Имя\" FROM \"Список девочек\" WHERE \"Фамилия\" = 'Новая'"_s),
             u"Ева"_s);
    // A field that was not typed into is stored as NULL, not as an empty text.
    QCOMPARE(other.value(u"SELECT \"Пол\" FROM \"Список девочек\" WHERE \"Фамилия\" = 'Новая'"_s),
             u"NULL"_s);
}

void TestDBGrid::downOnLastRowAppends()
{
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(2, 0);
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->model()->rowCount(), 4);
    QCOMPARE(m_grid->currentIndex().row(), 3);
    QCOMPARE(m_source->state(), DatasetModel::EditState::Insert);
    // Nothing typed yet: a second Down adds no second record.
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->model()->rowCount(), 4);
    typeText(u"Последняя"_s);
    // With something typed, Down writes the record and starts the next one, so the grid shows 5
    // rows while the file has 4.
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->model()->rowCount(), 5);
    QCOMPARE(m_grid->currentIndex().row(), 4);
    const OtherProgram other(file());
    // The highest rowid comes first: it is the typed record, as the new empty one has not been
    // written.
    QCOMPARE(other.value(u"SELECT \"Фамилия\" FROM \"Список девочек\" ORDER BY rowid DESC"_s),
             u"Последняя"_s);
}

void TestDBGrid::newRecordLeftEmptyGoes()
{
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(2, 0);
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->model()->rowCount(), 4);
    // Nothing was typed, so Up drops the record instead of writing an empty row, and the cursor
    // lands on the last real one.
    typeKey(Qt::Key_Up);
    QCOMPARE(m_grid->model()->rowCount(), 3);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    // Leaving the grid with an empty new record drops it as well.
    typeKey(Qt::Key_Insert);
    QCOMPARE(m_grid->model()->rowCount(), 4);
    m_other->setFocus(Qt::TabFocusReason);
    // Polled, since the record may be dropped only after the focus change has been handled.
    QTRY_COMPARE(m_grid->model()->rowCount(), 3);
    const OtherProgram other(file());
    QCOMPARE(other.value(u"SELECT count(*) FROM \"Список девочек\""_s), u"3"_s);
}

void TestDBGrid::typingIntoEmptyListStartsARecord()
{
    // Emptied before the dataset opens, so the grid starts with no row and no current cell.
    OtherProgram(file()).exec(u"DELETE FROM \"Список девочек\""_s);
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    QCOMPARE(m_grid->model()->rowCount(), 0);
    // Down and Esc on an empty list: a new record, then none.
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->model()->rowCount(), 1);
    QCOMPARE(m_source->state(), DatasetModel::EditState::Insert);
    typeKey(Qt::Key_Escape);
    QCOMPARE(m_grid->model()->rowCount(), 0);
    // The first letter alone makes the record and opens its editor; no Insert or Down is needed.
    typeText(u"Первая"_s);
    QCOMPARE(m_grid->model()->rowCount(), 1);
    typeKey(Qt::Key_Tab);
    QCOMPARE(m_grid->model()->index(0, 0).data().toString(), u"Первая"_s);
    // Writes the record while the cursor stays on it.
    QVERIFY(m_grid->post());
    QCOMPARE(OtherProgram(file()).value(u"SELECT \"Фамилия\" FROM \"Список девочек\""_s),
             u"Первая"_s);
}

void TestDBGrid::ctrlDeleteAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("inEditor");
    QTest::addColumn<QString>("left");
    QTest::newRow("OK") << int(QMessageBox::AcceptRole) << false << u"2"_s;
    QTest::newRow("Cancel") << int(QMessageBox::RejectRole) << false << u"3"_s;
    // Ctrl+Delete is also a text editing key, so this row shows that it deletes the record even
    // when a line edit has the focus.
    QTest::newRow("OK from the cell editor") << int(QMessageBox::AcceptRole) << true << u"2"_s;
}

void TestDBGrid::ctrlDeleteAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, inEditor);
    QFETCH(QString, left);
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(1, 2);
    if (inEditor) {
        typeText(u"х"_s);
        QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    }
    // Has to be in place before the key, since the question is modal and waits for its answer.
    BoxAnswerer boxes{QMessageBox::ButtonRole(answer)};
    typeKey(Qt::Key_Delete, Qt::ControlModifier);
    // The question is asked exactly once, with the same text from the grid and from the editor.
    QCOMPARE(boxes.texts, QStringList{u"Delete record?"_s});
    const OtherProgram other(file());
    QCOMPARE(other.value(u"SELECT count(*) FROM \"Список девочек\""_s), left);
    QCOMPARE(m_grid->model()->rowCount(), left.toInt());
    // The neighbours by rowid are checked too, so that deleting a wrong row would not pass on the
    // count alone.
    QCOMPARE(girl(1), u"Колымова"_s);
    QCOMPARE(girl(3), u"Гловина"_s);
    if (left == u"2"_s)
        QCOMPARE(girl(2), u"<no row>"_s);
}

void TestDBGrid::failedWriteKeepsTheTyping()
{
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(0, 0);
    typeText(u"Сидорова"_s);
    OtherProgram locker(file());
    // The exclusive transaction keeps the grid's connection from writing until the COMMIT below.
    QVERIFY(locker.exec(u"BEGIN EXCLUSIVE"_s));
    {
        // Answers boxes for this one key press; the second Down further on is expected to succeed
        // without any.
        BoxAnswerer boxes;
        typeKey(Qt::Key_Down);
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.icons.first(), QMessageBox::Critical);
        QVERIFY2(boxes.texts.first().endsWith(u'.'), qPrintable(boxes.texts.first()));
    }
    // The row keeps the cursor and the typing.
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(m_source->state(), DatasetModel::EditState::Edit);
    QCOMPARE(m_grid->model()->index(0, 0).data().toString(), u"Сидорова"_s);
    // The lock is released before girl() reads the file, because it would hold up that connection
    // as well.
    QVERIFY(locker.exec(u"COMMIT"_s));
    QCOMPARE(girl(1), u"Колымова"_s);
    refocus();
    // The same key again now writes the kept text, without anything being typed anew.
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->currentIndex().row(), 1);
    QCOMPARE(girl(1), u"Сидорова"_s);
}

void TestDBGrid::failedWriteOnMouseMoveKeepsTheRow()
{
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(0, 0);
    typeText(u"Сидорова"_s);
    // Another program changed the row meanwhile: the write is refused.
    QVERIFY(OtherProgram(file()).exec(
        u"UPDATE \"Список девочек\" SET \"Имя\" = 'Вера' WHERE rowid = 1"_s));
    // The click aims at row 2, a different row and column, so a cursor that moved despite the
    // refusal would show.
    const QRect target = m_grid->visualRect(m_grid->model()->index(2, 1));
    {
        BoxAnswerer boxes;
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, target.center());
        QCOMPARE(boxes.texts.size(), 1);
    }
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(m_source->state(), DatasetModel::EditState::Edit);
    QCOMPARE(m_grid->model()->index(0, 0).data().toString(), u"Сидорова"_s);
    // The other program changed the first name and the grid the surname, yet the write is refused
    // as a whole: the surname in the file is the old one.
    QCOMPARE(girl(1), u"Колымова"_s);
    refocus();
    typeKey(Qt::Key_Escape);
    QCOMPARE(m_source->state(), DatasetModel::EditState::Browse);
}

void TestDBGrid::readOnlyResultSaysWhy()
{
    // A grouped row stands for several table rows, so there is no single row an edit could go to.
    auto query = runQuery(u"SELECT [Пол], count(*) AS n FROM [305] GROUP BY [Пол]"_s);
    QVERIFY(query->isActive());
    QVERIFY(!query->canModify());
    makeGrid(query.get());
    select(0, 0);
    {
        BoxAnswerer boxes;
        typeText(u"x"_s);
        QCOMPARE(boxes.texts.size(), 1);
        // The box carries the dataset's own reason, worded by the same function as other errors.
        QCOMPARE(boxes.texts.first(), MessageBoxes::defaultErrorText(query->readOnlyReason()));
        refocus();
        // Typing, Insert and Ctrl+Delete are refused one by one with a box each, so the count goes
        // 1, 2, 3; the focus is fetched back after each box.
        typeKey(Qt::Key_Insert);
        QCOMPARE(boxes.texts.size(), 2);
        refocus();
        typeKey(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(boxes.texts.size(), 3);
    }
    QCOMPARE(m_source->state(), DatasetModel::EditState::Browse);
    QCOMPARE(m_grid->model()->rowCount(), 2);
    // Moving about stays possible, Down on the last row appends nothing.
    refocus();
    select(1, 0);
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->model()->rowCount(), 2);
}

// Edits the middle one of three identical rows. A write that searched by the old values would
// match all three; the expected list has the change at rowid 2 alone.
void TestDBGrid::queryEditGoesToItsOwnRow()
{
    auto query = runQuery(u"SELECT x, y FROM [Дубли]"_s);
    QVERIFY(query->isActive());
    QVERIFY2(query->canModify(), qPrintable(query->readOnlyReason()));
    makeGrid(query.get());
    select(1, 1);
    typeText(u"В"_s);
    typeKey(Qt::Key_Up);
    const OtherProgram other(file());
    const QList<QStringList> rows
        = other.rows(u"SELECT rowid, x, y FROM \"Дубли\" ORDER BY rowid"_s);
    const QList<QStringList> expected
        = {{u"1"_s, u"А"_s, u"Б"_s}, {u"2"_s, u"А"_s, u"В"_s}, {u"3"_s, u"А"_s, u"Б"_s}};
    QCOMPARE(rows, expected);
}

void TestDBGrid::editorCutsAtTheLongestText()
{
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(0, 0);
    typeText(u"а"_s);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // The limit comes from the column's declared length, TEXT(255).
    QCOMPARE(editor->maxLength(), 255);
    // One letter is there already, so 254 of the 300 fit and the rest are cut.
    editor->insert(QString(300, u'я'));
    QCOMPARE(editor->text().size(), 255);
    typeKey(Qt::Key_Down);
    QCOMPARE(girl(1).size(), 255);
}

void TestDBGrid::indicatorFollowsTheState()
{
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(1, 0);
    QCOMPARE(m_grid->indicator(1), DBGrid::Indicator::Current);
    QCOMPARE(m_grid->indicator(0), DBGrid::Indicator::None);
    typeText(u"а"_s);
    // The mark changes with the first letter, while the text is still in the cell editor and has
    // not reached the record.
    QCOMPARE(m_grid->indicator(1), DBGrid::Indicator::Editing);
    typeKey(Qt::Key_Escape);
    typeKey(Qt::Key_Escape);
    QCOMPARE(m_grid->indicator(1), DBGrid::Indicator::Current);
    typeKey(Qt::Key_Insert);
    // The new record takes the current row's place, so the mark is looked for at row 1 again.
    QCOMPARE(m_grid->indicator(1), DBGrid::Indicator::Inserting);
}

void TestDBGrid::indicatorMarksTheCurrentRowAfterScrolling_data()
{
    QTest::addColumn<int>("pageDowns");
    QTest::addColumn<int>("downs");
    QTest::newRow("first screen") << 0 << 2;
    QTest::newRow("a few pages down") << 3 << 1;
    QTest::newRow("far down") << 20 << 0;
    // More pages than the table has: the cursor must stop at the last record, and paging on must
    // not append one.
    QTest::newRow("past the last row") << 60 << 0;
}

void TestDBGrid::indicatorMarksTheCurrentRowAfterScrolling()
{
    QFETCH(int, pageDowns);
    QFETCH(int, downs);
    // Adds a table of 300 rows to the file, enough for the list to scroll.
    QVERIFY(makeDatabase(file(),
                         u"CREATE TABLE \"Длинный\" (\"Фамилия\" TEXT(255));"
                         u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                         u"WHERE x < 300) INSERT INTO \"Длинный\" SELECT 'Ф' || x FROM n;"_s));
    auto table
        = std::make_unique<TableDataset>(u"ADOTable1"_s, u"Длинный"_s, QStringList{u"Фамилия"_s});
    table->setConnectionString(connectionStringFor(file()));
    QVERIFY(table->open());
    makeGrid(table.get());
    select(0, 0);
    for (int i = 0; i < pageDowns; ++i)
        typeKey(Qt::Key_PageDown);
    for (int i = 0; i < downs; ++i)
        typeKey(Qt::Key_Down);
    const int current = m_grid->currentIndex().row();
    QVERIFY(current >= 0);
    // Row 299 is the last of the 300, counted from 0.
    if (pageDowns >= 60)
        QCOMPARE(current, 299);

    QHeaderView *indicators = m_grid->verticalHeader();
    QWidget *viewport = indicators->viewport();
    const QColor fixed(255, 128, 0);
    // A colour the grid is not given, so a pixel left out by the painting stands out.
    const QColor unpainted(255, 0, 255);
    // Looks for black inside the cell, leaving out its outermost pixels, where a grid line may
    // run.
    auto hasMark = [](const QImage &image, const QRect &cell) {
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            for (int x = cell.left() + 1; x < cell.right(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::black))
                    return true;
        return false;
    };
    // The position is relative to the header's viewport, so it already accounts for scrolling.
    auto cellOf = [&](int row) {
        return QRect(0, indicators->sectionViewportPosition(row), viewport->width(),
                     indicators->sectionSize(row));
    };
    // The rows at the top and bottom edges may be cut, which is why the cells below are clipped to
    // the viewport.
    const int top = indicators->logicalIndexAt(0);
    const int bottom = indicators->logicalIndexAt(viewport->height() - 1);
    QVERIFY(top >= 0 && bottom >= top);
    QVERIFY2(current >= top && current <= bottom, "the current row is on the screen");

    // The whole column: each row on the screen a fixed cell, the mark beside the current one
    // only.
    const QImage whole = viewport->grab().toImage();
    for (int row = top; row <= bottom; ++row) {
        const QRect cell = cellOf(row).intersected(viewport->rect());
        // Taken near the left edge and 3 pixels above the middle, beside the mark, so it has the
        // fixed colour on the current row too.
        QCOMPARE(whole.pixelColor(cell.left() + 2, cell.center().y() - 3), fixed);
        QVERIFY2(hasMark(whole, cellOf(row).intersected(viewport->rect())) == (row == current),
                 qPrintable(u"row %1, current %2"_s.arg(row).arg(current)));
    }

    // A band that starts and ends inside rows, as a partial update asks: every pixel of it
    // painted, and it looks as the whole column does there.
    const int bandTop = cellOf(current).top() - indicators->sectionSize(current) - 3;
    const QRect band = QRect(0, bandTop, viewport->width(), 3 * indicators->sectionSize(current))
                           .intersected(viewport->rect());
    QImage partial(viewport->size(), QImage::Format_RGB32);
    partial.fill(unpainted);
    // Drawn at the band's own position, so both pictures share coordinates. Without the window
    // background flag nothing fills the band beforehand, and pixels the header leaves out keep the
    // odd colour.
    viewport->render(&partial, band.topLeft(), QRegion(band), QWidget::DrawChildren);
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (partial.pixelColor(x, y) != whole.pixelColor(x, y))
                QFAIL(qPrintable(
                    u"the band differs at %1, %2: %3 against %4 (band %5 … %6)"_s.arg(x)
                        .arg(y)
                        .arg(partial.pixelColor(x, y).name(), whole.pixelColor(x, y).name())
                        .arg(band.top())
                        .arg(band.bottom())));
}

void TestDBGrid::postWritesWhatTheEditorHolds()
{
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(2, 3);
    typeText(u"м"_s);
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    // The letter is still in the open editor, not in the record, so post() has to fetch it from
    // there before writing.
    QVERIFY(m_grid->post());
    QCOMPARE(m_source->state(), DatasetModel::EditState::Browse);
    QCOMPARE(girl(3, u"Пол"_s), u"м"_s);
}

void TestDBGrid::postKeepsRefusedTypingInItsEditor()
{
    // A surname longer than a field holds, from another program; the user changes a letter of
    // it, then goes to another control (as to a window's button that writes the grid first).
    const QString tooLong(300, u'П');
    {
        // The database does not enforce the declared length, so 300 letters can be stored in a
        // TEXT(255) column.
        OtherProgram other(file());
        QVERIFY(other.exec(
            u"UPDATE \"Список девочек\" SET Фамилия = '%1' WHERE rowid = 1"_s.arg(tooLong)));
    }
    auto table = openGirls();
    makeGrid(table.get(), declaredList());
    select(0, 0);
    // F2 opens the editor on the stored text; typing straight away would not do for changing just
    // the last letter.
    typeKey(Qt::Key_F2);
    typeKey(Qt::Key_End);
    typeKey(Qt::Key_Backspace);
    typeText(u"я"_s);
    // Turns null if the editor is deleted, which is how the check after post() can tell that it is
    // still there.
    const QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // 299 old letters and one new: still 300, so the editor must not have cut the stored text down
    // to its limit.
    const QString typed = tooLong.chopped(1) + u"я"_s;
    QCOMPARE(editor->text(), typed);

    BoxAnswerer boxes;
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    // The refusal comes back as a status, and the focus is on the other control by now, so post()
    // must reach the editor without it.
    const Status posted = m_grid->post();
    QVERIFY(!posted);
    QVERIFY2(posted.errorMessage().contains(u"длиннее 255 символов"_s),
             qPrintable(posted.errorMessage()));
    // The editor is still open on the typing, and nothing was written.
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->text(), typed);
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(0, 0));
    // The file keeps the other program's text, neither cut nor replaced.
    QCOMPARE(girl(1), tooLong);
    QTest::qWait(50);
    // The caller tells the failure; the grid shows no box of its own for it.
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'\n')));
}

// Starts a full widget application, which the grid, its editors and the message boxes need.
QTEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/groupdatabase.h"
#include "support/boxanswerer.h"
#include "support/testdatabase.h"
#include "support/typing.h"
#include "ui/dbgrid.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// A grid on a real X server, given clicks and keys as a user gives them: typing lands in the
// cell the user sees, another program's change is neither lost nor written over unseen, Cancel
// of a delete keeps the typing, a whole-number field refuses a fraction.
class TestGridInput final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typingAfterClickingTheCurrentCell_data();
    void typingAfterClickingTheCurrentCell();
    void anotherProgramChangedAnotherField();
    void bothChangedTheSameField();
    void cancelledDeleteKeepsTheTyping();
    void deleteLeavesTheKeysWithTheGrid();
    void fractionInAWholeNumberField();
    void tabNeverWrapsToAnotherRecord_data();
    void tabNeverWrapsToAnotherRecord();
    void tabAfterTypingANewLastRecord();
    void refusedTypingStaysInItsCell_data();
    void refusedTypingStaysInItsCell();
    void refusedTypingIsDroppedByEsc();
    void refusedNumberReopensItsEditor_data();
    void refusedNumberReopensItsEditor();

private:
    // The path is built from m_dir, so it can be asked for only after init() has made the
    // directory. The grid's dataset and OtherProgram both open this one file, which is how a test
    // sets them against each other.
    QString file() const { return QDir(m_dir->path()).filePath(u"305.mdb"_s); }
    void makeGrid(Dataset *dataset);
    std::unique_ptr<TableDataset> openGirls();
    QPoint cellCentre(int row, int column) const;
    void click(int row, int column);
    QString girl(int key, const QString &field) const;

    // Outlives cleanup(): the old directory is removed when the next init() assigns a new one, and
    // by then cleanup() has destroyed the dataset that had the file open.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Dataset> m_dataset;
    // Not owned here: the grid is made inside m_window and goes with it, so cleanup() clears this
    // pointer right after the window.
    DBGrid *m_grid = nullptr;
};

// Qt Test runs this before each test function and before each row of a data-driven one, so a test
// may change the file without the next one seeing it.
void TestGridInput::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // AUTOINCREMENT numbers the rows in the order of insertion: Петрова is 1, Сафина 2, Семёнова
    // 3. The tests pair grid row 0 with key 1, row 1 with key 2 and row 2 with key 3, so
    // reordering these inserts breaks them.
    QVERIFY(makeDatabase(
        file(),
        u"CREATE TABLE \"Список девочек\" (\"Код\" INTEGER PRIMARY KEY AUTOINCREMENT, "
        u"\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), \"Национальность\" TEXT(255), \"Пол\" "
        u"TEXT(255));"
        u"INSERT INTO \"Список девочек\" (Фамилия, Имя, Национальность, Пол) VALUES "
        u"('Петрова', 'Виктория', 'русская', 'ж'), ('Сафина', 'Айгуль', 'татарка', 'ж'), "
        u"('Семёнова', 'Алёна', 'русская', 'ж');"
        u"CREATE TABLE \"305\" (\"Код\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Фамилия\" "
        u"TEXT(255), \"Год\" INTEGER);"
        u"INSERT INTO \"305\" (Фамилия, Год) VALUES ('Петрова', 1996), ('Сафина', 1995);"_s));
}

void TestGridInput::cleanup()
{
    // The window goes first because its model was given a plain pointer to the dataset. With the
    // dataset destroyed first, that pointer would dangle while the widgets are torn down.
    m_window.reset();
    m_grid = nullptr;
    m_dataset.reset();
}

// Returns once the grid is on screen with the keyboard focus. The caller keeps ownership of the
// dataset and stores it in m_dataset beforehand, so that it outlives the window.
void TestGridInput::makeGrid(Dataset *dataset)
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(520, 280);
    DBGrid::Options options;
    options.color = Qt::white;
    options.fixedColor = QColor(255, 128, 0);
    options.font.setPixelSize(11);
    options.titleFont = options.font;
    m_grid = new DBGrid(m_window.get(), QRect(10, 10, 481, 235), options);
    // The window is the model's parent and deletes it, so the model needs no member of its own.
    auto *model = new DatasetModel(m_window.get());
    model->setDataset(dataset);
    m_grid->setDataSource(model);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // A widget gets the keyboard focus only in the active window, hence the order: exposed,
    // active, then focused. typeText() and typeKey() are given no target widget, so the tests
    // depend on the focus being right before the first key.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_grid->setFocus();
    QTRY_VERIFY(m_grid->hasFocus());
}

// The order of the field list fixes the column numbers used in the tests: 0 Фамилия, 1 Имя, 2
// Национальность, 3 Пол. A failed open is logged and the table returned all the same, since
// QVERIFY cannot be used in a function that returns a value.
std::unique_ptr<TableDataset> TestGridInput::openGirls()
{
    auto table = std::make_unique<TableDataset>(
        u"ADOTable1"_s, u"Список девочек"_s,
        QStringList{u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s});
    table->setConnectionString(connectionStringFor(file()));
    const Status opened = table->open();
    if (!opened)
        qWarning() << opened.errorMessage();
    return table;
}

QPoint TestGridInput::cellCentre(int row, int column) const
{
    // visualRect() answers in viewport coordinates, which is why click() sends the mouse event to
    // the viewport and not to the grid itself.
    return m_grid->visualRect(m_grid->model()->index(row, column)).center();
}

void TestGridInput::click(int row, int column)
{
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(row, column));
}

// Reads the field through a connection of its own, so the answer is what has reached the file, not
// what the grid still holds in memory. `key` is the record's Код, one more than its starting row
// in the grid.
QString TestGridInput::girl(int key, const QString &field) const
{
    const OtherProgram other(file());
    // arg() replaces %1 with the column name and leaves ?1 alone; the key is handed over
    // separately as that parameter's value.
    return other.value(u"SELECT \"%1\" FROM \"Список девочек\" WHERE Код = ?1"_s.arg(field),
                       {QString::number(key)});
}

void TestGridInput::typingAfterClickingTheCurrentCell_data()
{
    QTest::addColumn<int>("pauseMs"); // between the second click and the typing
    // Zero skips the wait altogether, so the letters follow the second click without the event
    // loop running in between by the test's doing.
    QTest::newRow("at once") << 0;
    QTest::newRow("a moment later") << 150;
    QTest::newRow("after the double-click time") << 700;
}

void TestGridInput::typingAfterClickingTheCurrentCell()
{
    QFETCH(int, pauseMs);
    m_dataset = openGirls();
    makeGrid(m_dataset.get());
    click(0, 0);
    QCOMPARE(m_grid->currentIndex().row(), 0);
    // Lets the double-click time of the first click run out, so the next one counts as a separate
    // click on a cell that is already current.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    click(0, 0);
    if (pauseMs > 0)
        QTest::qWait(pauseMs);
    // The new name starts with the same letter as Сафина and Семёнова. Letters that missed the
    // cell's editor and reached an item view's keyboard search would move the cursor to one of
    // those rows, which the next check would catch.
    typeText(u"Сидорова"_s);
    // Every letter went into the cell clicked, and nothing moved the cursor.
    QCOMPARE(m_grid->currentIndex().row(), 0);
    // Leaving the row is what saves it. The file is read straight afterwards without a retry, so
    // the write has to be finished by the time the key has been handled.
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->currentIndex().row(), 1);
    QCOMPARE(girl(1, u"Фамилия"_s), u"Сидорова"_s);
    QCOMPARE(girl(2, u"Фамилия"_s), u"Сафина"_s);
    QCOMPARE(girl(3, u"Фамилия"_s), u"Семёнова"_s);
}

void TestGridInput::anotherProgramChangedAnotherField()
{
    m_dataset = openGirls();
    makeGrid(m_dataset.get());
    OtherProgram other(file());
    // The update comes after the dataset was opened, so the grid still holds русская for this row
    // when the user starts typing.
    QVERIFY(
        other.exec(u"UPDATE \"Список девочек\" SET Национальность = 'татарка' WHERE Код = 1"_s));

    // Made before the first click so that a box raised at any later step is recorded in `texts`,
    // which must be empty at the end.
    BoxAnswerer boxes;
    click(0, 1);
    typeText(u"Вика"_s);
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->currentIndex().row(), 1);
    // Only Имя was written; the other program's change stands, and the row now shows it.
    QCOMPARE(girl(1, u"Имя"_s), u"Вика"_s);
    // Writing back the whole row as first loaded would have restored русская here.
    QCOMPARE(girl(1, u"Национальность"_s), u"татарка"_s);
    QCOMPARE(m_grid->model()->index(0, 2).data().toString(), u"татарка"_s);
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'\n')));
}

// The first attempt to leave the row is refused with a box that names both values; the second one,
// made with that knowledge, writes the user's value over the other program's.
void TestGridInput::bothChangedTheSameField()
{
    m_dataset = openGirls();
    makeGrid(m_dataset.get());
    OtherProgram other(file());
    QVERIFY(
        other.exec(u"UPDATE \"Список девочек\" SET Имя = 'Вера', Пол = 'жен.' WHERE Код = 1"_s));

    {
        BoxAnswerer boxes;
        click(0, 1);
        typeText(u"Вика"_s);
        typeKey(Qt::Key_Down);
        // Retried because the box may come up after typeKey() has returned.
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(u"в поле «Имя» в файле теперь «Вера», у вас — "
                                              u"«Вика»"_s),
                 qPrintable(boxes.texts.first()));
    }
    // Nothing was written; the cursor and the typing stay, over the file's other values.
    QCOMPARE(girl(1, u"Имя"_s), u"Вера"_s);
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(m_grid->model()->index(0, 1).data().toString(), u"Вика"_s);
    // Пол was not touched by the user, so the refused save has refreshed it from the file, while
    // Имя beside it keeps the typing.
    QCOMPARE(m_grid->model()->index(0, 3).data().toString(), u"жен."_s);

    // Leaving the row once more, knowing both values, saves the user's.
    m_grid->setFocus();
    // The focus may sit on the grid or on an editor open inside it; either will take the next key.
    QTRY_VERIFY(m_grid->hasFocus() || m_grid->isAncestorOf(QApplication::focusWidget()));
    BoxAnswerer none;
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->currentIndex().row(), 1);
    QCOMPARE(girl(1, u"Имя"_s), u"Вика"_s);
    // The row was refreshed after the refusal, so this save does not put the old ж back.
    QCOMPARE(girl(1, u"Пол"_s), u"жен."_s);
    QVERIFY2(none.texts.isEmpty(), qPrintable(none.texts.join(u'\n')));
}

void TestGridInput::cancelledDeleteKeepsTheTyping()
{
    m_dataset = openGirls();
    makeGrid(m_dataset.get());
    click(1, 1);
    typeText(u"Айгу"_s);
    // A QPointer turns null when its object is deleted. The second check of `editor`, after the
    // box, therefore proves that this very editor survived and was not replaced by another with
    // the same text.
    const QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    {
        // Answers the box with its reject button; an answerer made without a role confirms the
        // delete, as deleteLeavesTheKeysWithTheGrid() shows.
        BoxAnswerer boxes(QMessageBox::RejectRole);
        typeKey(Qt::Key_Delete, Qt::ControlModifier);
        QTRY_COMPARE(boxes.texts, QStringList{u"Delete record?"_s});
    }
    // Cancel changed nothing: the cell's editor is still open with the typing.
    QVERIFY(editor);
    QCOMPARE(editor->text(), u"Айгу"_s);
    // The box took the activation away, so the test hands it and the focus back by itself before
    // typing on.
    m_window->activateWindow();
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    // Continues at the end of the kept text: Айгу and ль Р. make Айгуль Р. If getting the focus
    // had selected the text, these letters would have replaced it.
    typeText(u"ль Р."_s);
    typeKey(Qt::Key_Down);
    QCOMPARE(girl(2, u"Имя"_s), u"Айгуль Р."_s);
    // Three records as at the start: the cancelled delete removed nothing.
    QCOMPARE(OtherProgram(file()).value(u"SELECT count(*) FROM \"Список девочек\""_s), u"3"_s);
}

void TestGridInput::deleteLeavesTheKeysWithTheGrid()
{
    m_dataset = openGirls();
    makeGrid(m_dataset.get());
    click(1, 0);
    {
        BoxAnswerer boxes;
        typeKey(Qt::Key_Delete, Qt::ControlModifier);
        QTRY_COMPARE(boxes.texts, QStringList{u"Delete record?"_s});
    }
    QCOMPARE(OtherProgram(file()).value(u"SELECT count(*) FROM \"Список девочек\""_s), u"2"_s);
    // Once the confirmation is gone the user goes on in the grid, with nothing clicked first.
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    // Here the test sets no focus itself, unlike after the cancelled delete: the grid has to get
    // it back unaided.
    QTRY_VERIFY(m_grid->hasFocus());
    // Two records are left, in rows 0 and 1, so one Up must end on row 0. A key that went
    // elsewhere would leave the cursor where the delete put it.
    typeKey(Qt::Key_Up);
    QCOMPARE(m_grid->currentIndex().row(), 0);
}

void TestGridInput::fractionInAWholeNumberField()
{
    auto query = std::make_unique<QueryDataset>(u"ADOQuery1"_s);
    query->setConnectionString(connectionStringFor(file()));
    // The table's name begins with a digit and has to be quoted, here in square brackets. The
    // query returns two fields, so Год is column 1 and the key is not among the columns.
    query->addSqlLine(u"SELECT Фамилия, Год FROM [305]"_s);
    QVERIFY(query->open().ok());
    // From here on `query` is null, which is why the open was checked before the move.
    m_dataset = std::move(query);
    makeGrid(m_dataset.get());
    {
        BoxAnswerer boxes;
        click(0, 1);
        typeText(u"1996,5"_s);
        typeKey(Qt::Key_Down);
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(u"в поле «Год» можно записать только целое число"_s),
                 qPrintable(boxes.texts.first()));
    }
    // Refused, with the typing kept where it was.
    QCOMPARE(m_grid->currentIndex().row(), 0);
    // The model gives back the text as typed, comma included, not a rounded number or the stored
    // 1996.
    QCOMPARE(m_grid->model()->index(0, 1).data().toString(), u"1996,5"_s);
    const OtherProgram other(file());
    // SQLite can keep a value of another type in an INTEGER column, so the type is read along with
    // the value. A stored fraction would give real1996.5 here, and stored text would begin with
    // text.
    QCOMPARE(other.value(u"SELECT typeof(Год) || Год FROM \"305\" WHERE Код = 1"_s),
             u"integer1996"_s);
}

void TestGridInput::tabNeverWrapsToAnotherRecord_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // The key travels as an int and is turned back into a Qt::Key in the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedRow");
    QTest::addColumn<int>("expectedColumn");
    QTest::newRow("Tab within a row") << 0 << 1 << int(Qt::Key_Tab) << 0 << 2;
    // Moving on to the next record is allowed; columns run from 0 to 3, so the step from column 3
    // leads to column 0 one row down.
    QTest::newRow("Tab at the end of a row") << 0 << 3 << int(Qt::Key_Tab) << 1 << 0;
    // Tab from the last cell of the last row and Shift+Tab from the first cell of the first
    // row stay where they are: the cursor never jumps to a record out at the other end.
    QTest::newRow("Tab at the last cell") << 2 << 3 << int(Qt::Key_Tab) << 2 << 3;
    // Qt reports Shift+Tab as a key of its own, Key_Backtab.
    QTest::newRow("Shift+Tab at the first cell") << 0 << 0 << int(Qt::Key_Backtab) << 0 << 0;
}

void TestGridInput::tabNeverWrapsToAnotherRecord()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(int, expectedRow);
    QFETCH(int, expectedColumn);
    m_dataset = openGirls();
    makeGrid(m_dataset.get());
    click(row, column);
    // Makes sure the click landed where intended; otherwise a row that expects no movement could
    // pass for the wrong reason.
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(row, column));
    typeKey(Qt::Key(key));
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(expectedRow, expectedColumn));
}

void TestGridInput::tabAfterTypingANewLastRecord()
{
    m_dataset = openGirls();
    makeGrid(m_dataset.get());
    BoxAnswerer boxes;
    // A new record after the last one, typed from its last field on: Tab with the editor open
    // must not carry the next typing into the first record of the list.
    click(2, 3);
    typeKey(Qt::Key_Down);
    // Rows 0 to 2 are the existing records, so Down from the last one opens a blank record as row
    // 3 and stays in column 3.
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(3, 3));
    typeText(u"ж"_s);
    typeKey(Qt::Key_Tab);
    // Where Tab goes is left open apart from the first record, the place a wrap would lead to.
    QVERIFY(m_grid->currentIndex().row() != 0);
    // After a wrap to the first cell these letters would replace Петрова, which the reads of the
    // file below would show.
    typeText(u"Иванова"_s);
    typeKey(Qt::Key_Escape);
    typeKey(Qt::Key_Up);
    QCOMPARE(girl(1, u"Фамилия"_s), u"Петрова"_s);
    QCOMPARE(girl(2, u"Фамилия"_s), u"Сафина"_s);
    QCOMPARE(girl(3, u"Фамилия"_s), u"Семёнова"_s);
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'\n')));
}

void TestGridInput::refusedTypingStaysInItsCell_data()
{
    QTest::addColumn<QString>("leave"); // how the user leaves the cell
    QTest::newRow("Down") << u"down"_s;
    QTest::newRow("click on another row") << u"click"_s;
    QTest::newRow("Tab") << u"tab"_s;
    QTest::newRow("Enter") << u"enter"_s;
}

void TestGridInput::refusedTypingStaysInItsCell()
{
    // One of the four names from the data function; the last branch below takes whatever is not
    // down, click or tab, which is enter.
    QFETCH(QString, leave);
    // Another program wrote a name longer than a field holds; the user changes its last letter.
    const QString tooLong(maxTextLength + 45, u'В');
    {
        OtherProgram other(file());
        QVERIFY(
            other.exec(u"UPDATE \"Список девочек\" SET Имя = '%1' WHERE Код = 1"_s.arg(tooLong)));
    }
    // Opened after the update, so the grid loads the long name as the record's own value and does
    // not see it as a change made meanwhile.
    m_dataset = openGirls();
    makeGrid(m_dataset.get());
    click(0, 1);
    // F2 opens the editor on the existing text, whereas typing straight into the cell would
    // replace it. End then drops any selection, so Backspace takes away one letter only.
    typeKey(Qt::Key_F2);
    typeKey(Qt::Key_End);
    typeKey(Qt::Key_Backspace);
    typeText(u"я"_s);
    // One letter is taken off and one put on, so the length stays the same and still exceeds the
    // limit.
    const QString typed = tooLong.chopped(1) + u"я"_s;
    const QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // The editor itself must not cut the text short; the refusal has to come when the cell is
    // left.
    QCOMPARE(editor->text(), typed);
    {
        BoxAnswerer boxes;
        if (leave == u"down"_s)
            typeKey(Qt::Key_Down);
        else if (leave == u"click"_s)
            click(1, 1);
        else if (leave == u"tab"_s)
            typeKey(Qt::Key_Tab);
        else
            typeKey(Qt::Key_Return);
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(u"длиннее 255 символов"_s),
                 qPrintable(boxes.texts.first()));
        // Gives a second box time to appear, should the refused text be submitted again when the
        // focus moves.
        QTest::qWait(50);
        QCOMPARE(boxes.texts.size(), 1);
    }
    // The cursor and an open editor holding exactly the typing stay in the cell; nothing written.
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(0, 1));
    // Looks up the focused editor afresh, as the refusal may have opened a new one in place of
    // `editor`.
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    auto *open = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QCOMPARE(open->text(), typed);
    QCOMPARE(girl(1, u"Имя"_s), tooLong);
    // In the click case this is the very cell that was clicked, so the refused text must not have
    // been carried into it.
    QCOMPARE(girl(2, u"Имя"_s), u"Айгуль"_s);

    // The user mends the name and leaves the row: it is written, and only it.
    BoxAnswerer none;
    // Selects the whole text, so that the new name replaces all of it.
    typeKey(Qt::Key_A, Qt::ControlModifier);
    typeText(u"Вика"_s);
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->currentIndex().row(), 1);
    QCOMPARE(girl(1, u"Имя"_s), u"Вика"_s);
    QCOMPARE(girl(2, u"Имя"_s), u"Айгуль"_s);
    QVERIFY2(none.texts.isEmpty(), qPrintable(none.texts.join(u'\n')));
}

void TestGridInput::refusedTypingIsDroppedByEsc()
{
    // One letter over the limit, the smallest length that is refused.
    const QString tooLong(maxTextLength + 1, u'В');
    {
        OtherProgram other(file());
        QVERIFY(
            other.exec(u"UPDATE \"Список девочек\" SET Имя = '%1' WHERE Код = 1"_s.arg(tooLong)));
    }
    m_dataset = openGirls();
    makeGrid(m_dataset.get());
    click(0, 1);
    typeKey(Qt::Key_F2);
    typeKey(Qt::Key_End);
    typeKey(Qt::Key_Backspace);
    typeText(u"я"_s);
    {
        BoxAnswerer boxes;
        typeKey(Qt::Key_Down);
        QTRY_COMPARE(boxes.texts.size(), 1);
    }
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    // Esc drops the typing; the row is left with nothing to write.
    BoxAnswerer none;
    typeKey(Qt::Key_Escape);
    // The focus must be on the grid itself, not on an editor in it: Esc has closed the editor.
    QTRY_VERIFY(QApplication::focusWidget() == m_grid);
    // The file's own name is back, though it is too long as well. Down then passes without a box,
    // because the limit is applied to a changed value and this one is unchanged.
    QCOMPARE(m_grid->model()->index(0, 1).data().toString(), tooLong);
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->currentIndex().row(), 1);
    QCOMPARE(girl(1, u"Имя"_s), tooLong);
    QVERIFY2(none.texts.isEmpty(), qPrintable(none.texts.join(u'\n')));
}

void TestGridInput::refusedNumberReopensItsEditor_data()
{
    QTest::addColumn<bool>("byClick"); // the row is left by a click, or by Down
    QTest::newRow("Down") << false;
    QTest::newRow("click on another row") << true;
}

void TestGridInput::refusedNumberReopensItsEditor()
{
    QFETCH(bool, byClick);
    auto query = std::make_unique<QueryDataset>(u"ADOQuery1"_s);
    query->setConnectionString(connectionStringFor(file()));
    query->addSqlLine(u"SELECT Фамилия, Год FROM [305]"_s);
    QVERIFY(query->open().ok());
    m_dataset = std::move(query);
    makeGrid(m_dataset.get());
    click(0, 1);
    typeText(u"тысяча"_s);
    {
        BoxAnswerer boxes;
        // Both ways out of the row must lead to the same box and the same reopened editor.
        if (byClick)
            click(1, 0);
        else
            typeKey(Qt::Key_Down);
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(u"в поле «Год» можно записать только целое число"_s),
                 qPrintable(boxes.texts.first()));
    }
    // The cell's editor is open again on the typing; nothing reached the file.
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(0, 1));
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    // The letters cannot be a number, yet the editor has to show them as typed rather than blank
    // or with the stored 1996.
    QCOMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), u"тысяча"_s);
    const OtherProgram other(file());
    // Joins type and value of both records into one string, so a write to the wrong row would show
    // as well.
    QCOMPARE(other.value(u"SELECT group_concat(typeof(Год) || Год, ' ') FROM \"305\""_s),
             u"integer1996 integer1995"_s);

    // Mended, it is written when the row is left.
    BoxAnswerer none;
    typeKey(Qt::Key_A, Qt::ControlModifier);
    typeText(u"1997"_s);
    typeKey(Qt::Key_Down);
    QCOMPARE(m_grid->currentIndex().row(), 1);
    // The same query now differs in the first record alone, and the new year is stored as an
    // integer, not as the text that was typed.
    QCOMPARE(other.value(u"SELECT group_concat(typeof(Год) || Год, ' ') FROM \"305\""_s),
             u"integer1997 integer1995"_s);
    QVERIFY2(none.texts.isEmpty(), qPrintable(none.texts.join(u'\n')));
}

QTEST_MAIN(TestGridInput)
#include "tst_gridinput.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "forms/Unit1.h"
#include "forms/Unit10.h"
#include "shell/messageboxes.h"
#include "support/boxanswerer.h"
#include "support/testdatabase.h"
#include "support/typing.h"
#include "ui/bitbtn.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/labelededit.h"
#include "ui/speedbutton.h"
#include "ui/textlabel.h"
#include "windowsetfixture.h"

#include <QHeaderView>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Qt::green is (0, 255, 0) and would not compare equal to this one, so the colours are spelled out
// by their components.
const QColor green(0, 128, 0);
const QColor purple(128, 0, 128);
const QColor blue(0, 0, 255);
const QColor maroon(128, 0, 0);
const QColor navy(0, 0, 128);

// The path follows the current directory at the time of each call. init() therefore asks for it
// only after the fixture has been built.
QString databaseFile()
{
    return QDir::current().filePath(u"305.mdb"_s);
}

// The rows of a table as the file holds them, in rowid order.
QList<QStringList> tableRows(const QString &table)
{
    const OtherProgram other(databaseFile());
    // The name is quoted because tables such as 305 and "Список девочек" are not plain SQL
    // identifiers. The fixed order lets two readings be compared row by row.
    return other.rows(u"SELECT * FROM \"%1\" ORDER BY rowid"_s.arg(table));
}

} // namespace

// The query window: its controls, the run of a query with its checks, count and column passes,
// the one-statement rule, and edits of a result reaching exactly their rows in the file.
class TestForm10 final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void fields_data();
    void fields();
    void fieldLabels_data();
    void fieldLabels();
    void tabOrder();
    void navigatorStaysDisabled();
    void formCreateEmptiesTheFields();
    void checks_data();
    void checks();
    void queryText_data();
    void queryText();
    void countPasses_data();
    void countPasses();
    void providerErrorClosesTheQuery();
    void oneReadingStatementOnly_data();
    void oneReadingStatementOnly();
    void clearKeepsTheResult();
    void backKeepsEverything();
    void editingAResultWritesItsRow();
    void editLeftInTheResultIsWrittenBeforeTheNextRun();
    void unsavableEditSaysHowToGoOn();

private:
    void run(const QString &select, const QString &from, const QString &where, const QString &count,
             const QString &orderBy = {});

    // Owns the windows under test. m_form only borrows one of them, so it is set after the fixture
    // is built and cleared before the fixture goes.
    std::unique_ptr<WindowSetFixture> m_fixture;
    TForm10 *m_form = nullptr;
};

// Runs once, before the first init(), so the test locations are in force before any window is
// created.
void TestForm10::initTestCase()
{
    // Keep the user's own settings out of the tests.
    QStandardPaths::setTestModeEnabled(true);
}

void TestForm10::init()
{
    m_fixture = std::make_unique<WindowSetFixture>();
    // When a check in init() fails, Qt Test does not run the test function, so a missing database
    // is reported here and not as a series of odd failures later.
    QVERIFY2(QFile::exists(databaseFile()), "the build makes the sample database");
    // A box at start-up means that something could not be opened. Its text becomes the failure
    // message.
    QVERIFY2(m_fixture->startupMessages.isEmpty(),
             qPrintable(m_fixture->startupMessages.join(u'\n')));
    m_form = Form10;
    QVERIFY(m_form);
}

void TestForm10::cleanup()
{
    m_form = nullptr;
    m_fixture.reset();
}

// Sets all five fields on each call, so nothing typed for an earlier run survives; leaving out
// orderBy empties its field. The click is handled before the call returns, which lets tests check
// the result at once. A test that expects a box must have its BoxAnswerer in place before calling.
void TestForm10::run(const QString &select, const QString &from, const QString &where,
                     const QString &count, const QString &orderBy)
{
    m_form->LabeledEdit1->setText(select);
    m_form->LabeledEdit2->setText(from);
    m_form->LabeledEdit3->setText(where);
    m_form->LabeledEdit4->setText(orderBy);
    m_form->LabeledEdit5->setText(count);
    m_form->BitBtn1->click();
}

void TestForm10::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");

    // clang-format off
    QTest::newRow("SpeedButton1") << u"SpeedButton1"_s << QRect(576, 400, 97, 41) << u"Comic Sans MS"_s << 21 << true;
    QTest::newRow("BitBtn1")      << u"BitBtn1"_s      << QRect(445, 256, 124, 25) << u"Arial"_s     << 16 << true;
    QTest::newRow("BitBtn2")      << u"BitBtn2"_s      << QRect(447, 296, 122, 25) << u"Arial"_s     << 16 << true;
    QTest::newRow("LabeledEdit1") << u"LabeledEdit1"_s << QRect(96, 248, 337, 27)  << u"Arial"_s     << 16 << true;
    QTest::newRow("LabeledEdit2") << u"LabeledEdit2"_s << QRect(96, 280, 337, 27)  << u"Arial"_s     << 16 << true;
    QTest::newRow("LabeledEdit3") << u"LabeledEdit3"_s << QRect(96, 312, 337, 27)  << u"Arial"_s     << 16 << true;
    QTest::newRow("LabeledEdit4") << u"LabeledEdit4"_s << QRect(96, 344, 337, 27)  << u"Arial"_s     << 16 << true;
    // An empty family tells controls() to skip the font checks, so the 0 and false in this row are
    // not compared.
    QTest::newRow("DBNavigator1") << u"DBNavigator1"_s << QRect(8, 216, 670, 25)   << QString()      << 0  << false;
    QTest::newRow("DBGrid1")      << u"DBGrid1"_s      << QRect(8, 64, 665, 145)   << u"MS Sans Serif"_s << 11 << false;
    QTest::newRow("LabeledEdit5") << u"LabeledEdit5"_s << QRect(288, 384, 65, 27)  << u"Arial"_s     << 16 << true;
    // clang-format on
}

void TestForm10::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QWidget *widget = control(m_form, name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->geometry(), geometry);
    if (!family.isEmpty()) {
        QCOMPARE(widget->font().family(), family);
        QCOMPARE(widget->font().pixelSize(), pixels);
        QCOMPARE(widget->font().bold(), bold);
    }
}

void TestForm10::fields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QString>("hint");

    // The count field has no colour of its own. Its expected background is read from the running
    // application's palette, as it depends on the style in use.
    const QColor window = QApplication::palette().color(QPalette::Base);
    // clang-format off
    QTest::newRow("LabeledEdit1") << u"LabeledEdit1"_s << QColor(Qt::white) << green  << u"Например: Имя, Год, Пол"_s;
    QTest::newRow("LabeledEdit2") << u"LabeledEdit2"_s << QColor(Qt::white) << purple << u"305"_s;
    QTest::newRow("LabeledEdit3") << u"LabeledEdit3"_s << QColor(Qt::white) << blue   << u"Например: Год>1995"_s;
    // No hint is expected on the ORDER BY field, so its tool tip must be empty.
    QTest::newRow("LabeledEdit4") << u"LabeledEdit4"_s << QColor(Qt::white) << maroon << QString();
    QTest::newRow("LabeledEdit5") << u"LabeledEdit5"_s << navy              << window << u"указанных в поле SELECT"_s;
    // clang-format on
}

void TestForm10::fields()
{
    QFETCH(QString, name);
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(QString, hint);
    auto *field = qobject_cast<LabeledEdit *>(control(m_form, name));
    QVERIFY(field);
    QCOMPARE(field->palette().color(QPalette::Text), text);
    QCOMPARE(field->palette().color(QPalette::Base), background);
    QCOMPARE(field->toolTip(), hint);
    QCOMPARE(field->maxLength(), 32767); // unlimited as a line edit goes
    QVERIFY(!field->isReadOnly());
}

// The size is the caption's designed size, and the position follows from it: the label ends 3
// pixels left of its field and is centred on its height. For SELECT, with the field at (96, 248)
// and 27 high and a label of 65 by 19, x is 96 - 65 - 3 = 28 and y is 248 + (27 - 19) / 2 = 252.
void TestForm10::fieldLabels_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("buttonFace");
    QTest::addColumn<bool>("hint");

    // clang-format off
    QTest::newRow("SELECT")   << u"LabeledEdit1"_s << u"SELECT"_s           << QSize(65, 19)  << QPoint(28, 252)  << green  << true  << true;
    QTest::newRow("FROM")     << u"LabeledEdit2"_s << u"FROM"_s             << QSize(47, 19)  << QPoint(46, 284)  << purple << false << false;
    QTest::newRow("WHERE")    << u"LabeledEdit3"_s << u"WHERE"_s            << QSize(61, 19)  << QPoint(32, 316)  << navy   << false << false;
    QTest::newRow("ORDER BY") << u"LabeledEdit4"_s << u"ORDER BY"_s         << QSize(85, 19)  << QPoint(8, 348)   << maroon << false << false;
    QTest::newRow("count")    << u"LabeledEdit5"_s << u"Количество полей"_s << QSize(148, 19) << QPoint(137, 388) << navy   << false << false;
    // clang-format on
}

void TestForm10::fieldLabels()
{
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(QPoint, position);
    QFETCH(QColor, colour);
    QFETCH(bool, buttonFace);
    QFETCH(bool, hint);
    // Labels take their text's size when the window is polished, before it is first shown.
    m_form->ensurePolished();
    auto *edit = qobject_cast<LabeledEdit *>(control(m_form, field));
    QVERIFY(edit);
    TextLabel *label = edit->EditLabel();
    QCOMPARE(label->caption(), caption);
    QCOMPARE(label->font().family(), u"Arial"_s);
    QCOMPARE(label->font().pixelSize(), 16);
    QVERIFY(label->font().bold());
    QCOMPARE(label->options().textColor, colour);
    // Only the SELECT label is expected to have a background of its own. For the others the option
    // must be unset, which is not the same as being set to the window's colour.
    if (buttonFace)
        QCOMPARE(label->options().background, QApplication::palette().color(QPalette::Button));
    else
        QVERIFY(!label->options().background.has_value());
    QCOMPARE(label->toolTip(), hint ? edit->toolTip() : QString());
    // The label is sized to its caption in the font at hand and placed by the left-label rule;
    // with the designed caption size it lands where the layout has it.
    QCOMPARE(label->pos(), leftLabelPosition(edit->geometry(), label->size()));
    QCOMPARE(leftLabelPosition(edit->geometry(), size), position);
    // The width of a text varies a little with the font installed, so 3 pixels of difference are
    // allowed. The height must match exactly.
    QVERIFY2(qAbs(label->width() - size.width()) <= 3,
             qPrintable(u"width %1"_s.arg(label->width())));
    QCOMPARE(label->height(), size.height());
    // Only y is compared with the design. The label is placed from its right edge, so x moves with
    // the measured width: a SELECT label 67 wide would start at 26 instead of 28.
    QCOMPARE(label->y(), position.y());
}

// Follows Qt's focus chain once round. The chain is circular, so the walk starts at BitBtn1 and
// ends on reaching it again, and the expected list begins with that button for the same reason.
void TestForm10::tabOrder()
{
    const QStringList expected
        = {u"BitBtn1"_s,      u"BitBtn2"_s,      u"LabeledEdit1"_s, u"LabeledEdit2"_s,
           u"LabeledEdit3"_s, u"LabeledEdit4"_s, u"DBGrid1"_s,      u"LabeledEdit5"_s};
    QStringList order;
    QWidget *widget = m_form->BitBtn1;
    do {
        // The chain also holds widgets nested inside the controls, so only direct children of the
        // client area that accept Tab are kept. The navigator takes no focus and is therefore
        // absent from the expected list.
        if (widget->parentWidget() == m_form->client() && (widget->focusPolicy() & Qt::TabFocus))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != m_form->BitBtn1);
    QCOMPARE(order, expected);
}

void TestForm10::navigatorStaysDisabled()
{
    DBNavigator *navigator = m_form->DBNavigator1;
    QCOMPARE(navigator->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(navigator->focusPolicy(), Qt::NoFocus);
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    const QList<QStringList> before = tableRows(u"305"_s);
    // A count of 0 runs the query without formatting any column and without a message.
    run(u"Фамилия"_s, u"305"_s, QString(), u"0"_s);
    QVERIFY(m_form->ADOQuery1->isActive());
    DBGrid *grid = m_form->DBGrid1;
    const int rows = grid->model()->rowCount();
    // With at least three rows, the cursor on row 1 has a record before it and one after it, so a
    // working navigation button could not go unnoticed.
    QVERIFY(rows > 2);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    // The spies are attached after the query has been opened, so the signals of opening it are not
    // counted.
    QSignalSpy changes(m_form->ADOQuery1, &Dataset::recordChanged);
    QSignalSpy inserts(m_form->ADOQuery1, &Dataset::recordInserted);
    QSignalSpy removals(m_form->ADOQuery1, &Dataset::recordRemoved);
    QSignalSpy resets(m_form->ADOQuery1, &Dataset::reset);
    // Taken with no button pressed, as the picture each press is compared with.
    const QImage idle = navigator->grab().toImage();
    // Bound to no data, every button is drawn disabled, stays raised under a press and does
    // nothing: the record under the cursor, the result and the file stay as they were.
    for (int i = 0; i < DBNavigator::buttonCount; ++i) {
        const QRect button = navigator->buttonRect(DBNavigator::Button(i));
        // The buttons stand side by side and are 67 wide: the one with index 3 starts at 3 * 67 =
        // 201. The control is 670 wide, which is room for ten of them.
        QCOMPARE(button, QRect(i * 67, 0, 67, 25));
        QTest::mousePress(navigator, Qt::LeftButton, {}, button.center());
        // Must be grabbed between press and release, because a button drawn as pressed would look
        // raised again afterwards.
        QCOMPARE(navigator->grab().toImage(), idle);
        QTest::mouseRelease(navigator, Qt::LeftButton, {}, button.center());
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(grid->model()->rowCount(), rows);
    }
    QCOMPARE(changes.count(), 0);
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(removals.count(), 0);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(tableRows(u"305"_s), before);
}

// No query is run first, so these checks describe the state the form is in once created: empty
// fields, a closed query, a grid without columns and a hidden window.
void TestForm10::formCreateEmptiesTheFields()
{
    for (LabeledEdit *field : {m_form->LabeledEdit1, m_form->LabeledEdit2, m_form->LabeledEdit3,
                               m_form->LabeledEdit4, m_form->LabeledEdit5})
        QVERIFY(field->text().isEmpty());
    QVERIFY(!m_form->ADOQuery1->isActive());
    QCOMPARE(m_form->DBGrid1->columnCount(), 0);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->Label1->caption(), u"Запросы по списку группы 305к"_s);
    QCOMPARE(m_form->Label1->options().textColor, green);
    QCOMPARE(m_form->BitBtn1->kind(), BitBtnKind::Retry);
    QCOMPARE(m_form->BitBtn2->kind(), BitBtnKind::Abort);
    QCOMPARE(m_form->BitBtn1->captionColor(), navy);
    QCOMPARE(m_form->SpeedButton1->glyph(), ButtonGlyph::None);
}

// The rows fix the order of the checks: SELECT first, then FROM, then the count. With everything
// empty, only the message about SELECT appears.
void TestForm10::checks_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message");

    QTest::newRow("all empty") << QString() << QString() << QString()
                               << u"Не заполнено поле SELECT!"_s;
    QTest::newRow("no select") << QString() << u"305"_s << u"2"_s << u"Не заполнено поле SELECT!"_s;
    QTest::newRow("no from") << u"Фамилия"_s << QString() << u"2"_s << u"Не заполнено поле FROM!"_s;
    QTest::newRow("no count") << u"Фамилия"_s << u"305"_s << QString() << u"ПОЛЯ НЕ ЗАПОЛНЕНЫ!"_s;
    // A single blank counts as filled in, so SELECT and FROM pass and only the empty count stops
    // the run.
    QTest::newRow("blanks are text") << u" "_s << u" "_s << QString() << u"ПОЛЯ НЕ ЗАПОЛНЕНЫ!"_s;
}

void TestForm10::checks()
{
    QFETCH(QString, select);
    QFETCH(QString, from);
    QFETCH(QString, count);
    QFETCH(QString, message);
    // A valid query is opened first, so that a refused run has a result it could damage.
    run(u"Фамилия, Имя"_s, u"305"_s, u"Год>1995"_s, u"2"_s);
    QVERIFY(m_form->ADOQuery1->isActive());
    const QString sql = m_form->ADOQuery1->sql();
    const int rows = m_form->DBGrid1->model()->rowCount();

    BoxAnswerer boxes;
    run(select, from, QString(), count);
    QCOMPARE(boxes.texts, QStringList{message});
    // These refusals come without an icon, unlike the errors of the query itself and of a bad
    // count, which are shown as critical.
    QCOMPARE(boxes.icons.first(), QMessageBox::NoIcon);
    // Nothing changed: the earlier result stands.
    QVERIFY(m_form->ADOQuery1->isActive());
    QCOMPARE(m_form->ADOQuery1->sql(), sql);
    QCOMPARE(m_form->DBGrid1->model()->rowCount(), rows);
    // 150 is the width the first column got from the earlier run with a count of 2.
    QCOMPARE(m_form->DBGrid1->column(0).width, 150);
}

// SELECT and FROM each take a line of the query text; WHERE and ORDER BY add a line only when
// their field is not empty. The user's text goes in as typed, so the table appears as a bare 305,
// while the test's own query quotes it.
void TestForm10::queryText_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sameAs"); // the rows expected, as a query of the test's own

    QTest::newRow("select and from")
        << u"Фамилия"_s << QString() << QString() << u"SELECT Фамилия\nFROM 305\n"_s
        << u"SELECT \"Фамилия\" FROM \"305\""_s;
    QTest::newRow("where") << u"Фамилия"_s << u"Год>1995"_s << QString()
                           << u"SELECT Фамилия\nFROM 305\nWHERE Год>1995\n"_s
                           << u"SELECT \"Фамилия\" FROM \"305\" WHERE \"Год\" > 1995"_s;
    // Two blanks are not an empty field, so the WHERE line is written: the keyword, its separating
    // blank and the two typed ones make three blanks before the line end. The empty last column
    // marks a query that must fail.
    QTest::newRow("blank condition") << u"Фамилия"_s << u"  "_s << QString()
                                     << u"SELECT Фамилия\nFROM 305\nWHERE   \n"_s << QString();
    QTest::newRow("order by") << u"Год"_s << u"Год>1994"_s << u"Год DESC"_s
                              << u"SELECT Год\nFROM 305\nWHERE Год>1994\nORDER BY Год DESC\n"_s
                              << u"SELECT \"Год\" FROM \"305\" WHERE \"Год\" > 1994 "
                                 u"ORDER BY \"Год\" DESC"_s;
}

void TestForm10::queryText()
{
    QFETCH(QString, select);
    QFETCH(QString, where);
    QFETCH(QString, orderBy);
    QFETCH(QString, sql);
    QFETCH(QString, sameAs);
    BoxAnswerer boxes;
    run(select, u"305"_s, where, u"1"_s, orderBy);
    QCOMPARE(m_form->ADOQuery1->sql(), sql);
    if (sameAs.isEmpty()) {
        // "WHERE" and nothing after it is no query: the engine says so.
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(!m_form->ADOQuery1->isActive());
        return;
    }
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'\n')));
    QVERIFY(m_form->ADOQuery1->isActive());
    // The expected rows are read from the file apart from the form's query, so a fault there
    // cannot hide by appearing on both sides.
    const OtherProgram other(databaseFile());
    const QList<QStringList> expected = other.rows(sameAs);
    QCOMPARE(m_form->DBGrid1->model()->rowCount(), expected.size());
    // Rows are compared by position, so the ORDER BY case checks the sorting too. One column is
    // enough because each of these queries selects only one.
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(m_form->DBGrid1->model()->index(row, 0).data().toString(),
                 expected.at(row).first());
}

// The first column ends at 100 with a count of 1 and at 150 with a count of 2 or more. That holds
// even for "2 of 1", where the second pass changes the first column before it stops at the missing
// one.
void TestForm10::countPasses_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("count");
    // The width each column ends with; 0 for a column left with the grid's defaults.
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QString>("message");

    const QString two = u"Фамилия, Имя"_s;
    const QString one = u"Фамилия"_s;
    // clang-format off
    QTest::newRow("1")                 << two << u"1"_s           << QList<int>{100, 0}   << QString();
    QTest::newRow("2")                 << two << u"2"_s           << QList<int>{150, 100} << QString();
    // Columns are numbered from 0. With two of them, the third pass asks for index 2, which is the
    // number in the message. What the earlier passes formatted stays.
    QTest::newRow("3 of 2")            << two << u"3"_s           << QList<int>{150, 100} << u"List index out of bounds (2)"_s;
    QTest::newRow("2 of 1")            << one << u"2"_s           << QList<int>{150}      << u"List index out of bounds (1)"_s;
    // Blanks are accepted before the number but not after it, and a blank alone is no number. The
    // message quotes the text as typed, blanks included.
    QTest::newRow("leading blank")     << two << u" 2"_s          << QList<int>{150, 100} << QString();
    QTest::newRow("trailing blank")    << two << u"2 "_s          << QList<int>{0, 0}     << u"'2 ' is not a valid integer value."_s;
    QTest::newRow("one blank")         << two << u" "_s           << QList<int>{0, 0}     << u"' ' is not a valid integer value."_s;
    QTest::newRow("letters")           << two << u"два"_s         << QList<int>{0, 0}     << u"'два' is not a valid integer value."_s;
    // Zero and negative counts are valid numbers that lead to no pass at all, so the columns keep
    // their defaults and no message appears.
    QTest::newRow("zero")              << two << u"0"_s           << QList<int>{0, 0}     << QString();
    QTest::newRow("negative")          << two << u"-5"_s          << QList<int>{0, 0}     << QString();
    QTest::newRow("plus")              << two << u"+2"_s          << QList<int>{150, 100} << QString();
    // A leading "$", "0x" or "X" marks a hexadecimal number. The value decides the passes as
    // usual: "0x1" is 1 and formats only the first column.
    QTest::newRow("dollar hex")        << two << u"$2"_s          << QList<int>{150, 100} << QString();
    QTest::newRow("0x hex")            << two << u"0x1"_s         << QList<int>{100, 0}   << QString();
    QTest::newRow("X hex")             << two << u"X2"_s          << QList<int>{150, 100} << QString();
    // One more than the largest signed 32-bit number, so it is refused as text. The next row,
    // 2147483647, is still a number and stops at the first missing column instead.
    QTest::newRow("too big")           << two << u"2147483648"_s  << QList<int>{0, 0}     << u"'2147483648' is not a valid integer value."_s;
    QTest::newRow("largest")           << two << u"2147483647"_s  << QList<int>{150, 100} << u"List index out of bounds (2)"_s;
    QTest::newRow("smallest")          << two << u"-2147483648"_s << QList<int>{0, 0}     << QString();
    // clang-format on
}

void TestForm10::countPasses()
{
    QFETCH(QString, select);
    QFETCH(QString, count);
    QFETCH(QList<int>, widths);
    QFETCH(QString, message);

    BoxAnswerer boxes;
    run(select, u"305"_s, QString(), count);
    QCOMPARE(boxes.texts, message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(boxes.icons.first(), QMessageBox::Critical);
    }
    // The query is open even in the rows with a bad count, since the count only matters for the
    // formatting that follows.
    QVERIFY(m_form->ADOQuery1->isActive());
    DBGrid *grid = m_form->DBGrid1;
    QCOMPARE(grid->columnCount(), widths.size());
    // The title row is as tall as its tallest title font needs.
    QFont arial(u"Arial"_s);
    arial.setPixelSize(16);
    // If any column is formatted, the first one is, so its width tells which title font is the
    // tallest. The row is that font's height plus 5 pixels: a height of 18 would give 23.
    const QFont titles = widths.first() != 0 ? arial : grid->options().titleFont;
    QCOMPARE(grid->titleRowHeight(), QFontMetrics(titles).height() + 5);
    QCOMPARE(grid->horizontalHeader()->height(), grid->titleRowHeight());
    for (int i = 0; i < widths.size(); ++i) {
        const GridColumn &column = grid->column(i);
        const bool formatted = widths.at(i) != 0;
        // For a column left alone the grid chooses the width itself, so there is no fixed number
        // to compare with.
        if (formatted) {
            QCOMPARE(column.width, widths.at(i));
            QCOMPARE(grid->horizontalHeader()->sectionSize(i), widths.at(i));
        }
        QCOMPARE(column.titleAlignment, formatted ? Qt::AlignHCenter : Qt::AlignLeft);
        QCOMPARE(column.alignment, formatted ? Qt::AlignHCenter : Qt::AlignLeft);
        QCOMPARE(column.titleFont.family(), formatted ? u"Arial"_s : u"MS Sans Serif"_s);
        QCOMPARE(column.titleFont.pixelSize(), formatted ? 16 : 11);
        // Only family and size change.
        QVERIFY(!column.titleFont.bold());
        // The formatting reaches the titles' font but not that of the cells.
        QCOMPARE(column.font.family(), u"MS Sans Serif"_s);
    }
}

// Opens a good query first, so that the failed run can be seen to close it and to take its columns
// and rows out of the grid.
void TestForm10::providerErrorClosesTheQuery()
{
    run(u"Фамилия"_s, u"305"_s, QString(), u"1"_s);
    QVERIFY(m_form->ADOQuery1->isActive());
    BoxAnswerer boxes;
    // The count is bad as well; the provider's message is the only one.
    run(u"Фамилия"_s, u"Нет такой таблицы"_s, QString(), u"x"_s);
    // Exactly one box: once the query fails to open, the run ends before the count "x" is read.
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.icons.first(), QMessageBox::Critical);
    QVERIFY(!boxes.texts.first().contains(u"valid integer"_s));
    QVERIFY(!m_form->ADOQuery1->isActive());
    QCOMPARE(m_form->DBGrid1->columnCount(), 0);
    QCOMPARE(m_form->DBGrid1->model()->rowCount(), 0);
    // The fields keep what was typed, so the user can correct the name and run again.
    QCOMPARE(m_form->LabeledEdit2->text(), u"Нет такой таблицы"_s);
    QCOMPARE(m_form->LabeledEdit5->text(), u"x"_s);
}

// Each row puts a further statement into one of the four text fields. The added text begins with
// ";" to end the statement before it, so the query built from the fields holds more than one.
void TestForm10::oneReadingStatementOnly_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("orderBy");

    const QString drop = u"; DROP TABLE \"Платная форма\""_s;
    const QString erase = u"; DELETE FROM \"Список девочек\""_s;
    // The first and last statements only read, and the deletion stands between them, so looking at
    // the beginning or the end of the text would not be enough to refuse it.
    QTest::newRow("in SELECT") << u"1 FROM \"305\"; DELETE FROM \"Список девочек\"; SELECT 1"_s
                               << u"305"_s << QString() << QString();
    QTest::newRow("in FROM") << u"Фамилия"_s << u"305"_s + drop << QString() << QString();
    // The condition is complete without the addition: "1=1" holds for each row, so only the second
    // statement can be the reason for the refusal.
    QTest::newRow("in WHERE") << u"Фамилия"_s << u"305"_s << u"1=1"_s + erase << QString();
    QTest::newRow("in ORDER BY") << u"Фамилия"_s << u"305"_s << QString() << u"1"_s + erase;
    // The query text becomes "SELECT 1", then an UPDATE. FROM starts on a new line, so the "--"
    // does not comment it out.
    QTest::newRow("not a query") << u"1; UPDATE \"Список девочек\" SET \"Имя\" = 'x'; --"_s
                                 << u"305"_s << QString() << QString();
}

void TestForm10::oneReadingStatementOnly()
{
    QFETCH(QString, select);
    QFETCH(QString, from);
    QFETCH(QString, where);
    QFETCH(QString, orderBy);
    const QList<QStringList> girls = tableRows(u"Список девочек"_s);
    const QList<QStringList> feePaying = tableRows(u"Платная форма"_s);
    // With an empty table a deletion would leave no trace, and the comparison at the end would
    // prove nothing.
    QVERIFY(!girls.isEmpty());
    BoxAnswerer boxes;
    run(select, from, where, u"1"_s, orderBy);
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.icons.first(), QMessageBox::Critical);
    // The whole text is refused: not even the reading statement at its start is left open.
    QVERIFY(!m_form->ADOQuery1->isActive());
    QCOMPARE(tableRows(u"Список девочек"_s), girls);
    QCOMPARE(tableRows(u"Платная форма"_s), feePaying);
}

// The second button empties the five fields but leaves the open query, its rows and the column
// formatting alone. The width of 100 is what a count of 2 gave the second column.
void TestForm10::clearKeepsTheResult()
{
    run(u"Фамилия, Имя"_s, u"305"_s, u"Год>1995"_s, u"2"_s, u"Имя"_s);
    const int rows = m_form->DBGrid1->model()->rowCount();
    QVERIFY(rows > 0);
    m_form->BitBtn2->click();
    for (LabeledEdit *field : {m_form->LabeledEdit1, m_form->LabeledEdit2, m_form->LabeledEdit3,
                               m_form->LabeledEdit4, m_form->LabeledEdit5})
        QVERIFY(field->text().isEmpty());
    QVERIFY(m_form->ADOQuery1->isActive());
    QCOMPARE(m_form->DBGrid1->model()->rowCount(), rows);
    QCOMPARE(m_form->DBGrid1->column(1).width, 100);
}

// Going back only hides the window. Shown again, it has the same position, field texts, open query
// and column widths, without a new run.
void TestForm10::backKeepsEverything()
{
    Form1->Show();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    run(u"Фамилия, Имя"_s, u"305"_s, u"Год>1995"_s, u"2"_s);
    // Must be read before the window is hidden, to compare with the place where it reappears.
    const QPoint place = m_form->pos();
    QTest::mouseClick(m_form->SpeedButton1, Qt::LeftButton, {}, QPoint(10, 10));
    // The hiding is waited for, so the later check of visibility can only be met by the second
    // Show().
    QTRY_VERIFY(!m_form->isVisible());
    QVERIFY(Form1->isVisible());
    m_form->Show();
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->pos(), place);
    QCOMPARE(m_form->LabeledEdit3->text(), u"Год>1995"_s);
    QCOMPARE(m_form->LabeledEdit5->text(), u"2"_s);
    QVERIFY(m_form->ADOQuery1->isActive());
    QCOMPARE(m_form->DBGrid1->column(0).width, 150);
}

void TestForm10::editingAResultWritesItsRow()
{
    m_form->Show();
    // Typed keys need an active window with the grid focused in it, so being exposed is not enough
    // here.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    const QList<QStringList> before = tableRows(u"305"_s);
    run(u"Фамилия, Имя"_s, u"305"_s, u"Год>1995"_s, u"2"_s);
    DBGrid *grid = m_form->DBGrid1;
    // Row 1 needs a row below it, because moving down to that row is what ends the edit.
    QVERIFY(grid->model()->rowCount() > 2);
    // The surname identifies the record in the file later on, since the edit changes only the name
    // beside it.
    const QString surname = grid->model()->index(1, 0).data().toString();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 1));
    typeText(u"Изменённое"_s);
    // Leaving the row writes the record. The cell then holds exactly the typed text, so typing
    // replaced the old name and did not add to it.
    typeKey(Qt::Key_Down);
    QCOMPARE(grid->model()->index(1, 1).data().toString(), u"Изменённое"_s);

    // Exactly one row of the table changed, the one shown.
    const QList<QStringList> after = tableRows(u"305"_s);
    QCOMPARE(after.size(), before.size());
    int changed = 0;
    for (int i = 0; i < after.size(); ++i) {
        // Comparing by index works because both readings are in rowid order and have the same
        // number of rows. Any change to a second record would raise the count above 1.
        if (after.at(i) != before.at(i)) {
            ++changed;
            QVERIFY(after.at(i).contains(surname));
            QVERIFY(after.at(i).contains(u"Изменённое"_s));
        }
    }
    QCOMPARE(changed, 1);
}

// Unlike the test before, no key leaves the row: the edit is still open when the next run starts,
// and that run has to write it before replacing the result.
void TestForm10::editLeftInTheResultIsWrittenBeforeTheNextRun()
{
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    run(u"Фамилия, Имя"_s, u"305"_s, u"Год>1995"_s, u"2"_s);
    DBGrid *grid = m_form->DBGrid1;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // Read before the edit, while the result is still the one being edited; the next run may put
    // other records in these rows.
    const QString surname = grid->model()->index(0, 0).data().toString();
    typeText(u"Оставленное"_s);
    run(u"Фамилия, Имя"_s, u"305"_s, QString(), u"2"_s);
    const OtherProgram other(databaseFile());
    // The surname is bound to ?1 and not pasted into the text. The count comes back as a string,
    // and "1" means that the edit reached one record with that surname.
    QCOMPARE(other.value(u"SELECT count(*) FROM \"305\" WHERE \"Фамилия\" = ?1 AND \"Имя\" = "
                         u"'Оставленное'"_s,
                         {surname}),
             u"1"_s);
}

void TestForm10::unsavableEditSaysHowToGoOn()
{
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    run(u"Имя, Год"_s, u"305"_s, QString(), u"2"_s);
    DBGrid *grid = m_form->DBGrid1;
    QVERIFY(grid->model()->rowCount() > 0);
    grid->setFocus();
    // Column 1 is "Год", which takes whole numbers only, so the text typed next cannot be saved.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    typeText(u"не число"_s);

    // Created after the first run and kept to the end, so its list covers both later runs. The
    // size of 1 checked at the end thus shows that the last run opened no box.
    BoxAnswerer boxes;
    run(u"Имя"_s, u"305"_s, QString(), u"1"_s);
    QCOMPARE(boxes.texts.size(), 1);
    // What went wrong, then the way out: the edit stays until it is mended or cancelled.
    QVERIFY2(boxes.texts.first().contains(u"можно записать только целое число"_s),
             qPrintable(boxes.texts.first()));
    QVERIFY2(boxes.texts.first().contains(u"отмените клавишей Esc в таблице результата, затем "
                                          u"снова нажмите «выполнить»"_s),
             qPrintable(boxes.texts.first()));
    // Two fields mean that the earlier query is still open; the refused one would have had a
    // single field.
    QCOMPARE(m_form->ADOQuery1->fieldCount(), 2);

    // The way out the message names: Esc in the grid, then «выполнить» runs the new query.
    m_form->activateWindow();
    // The box took the activation away, and Esc reaches the grid only when the window is active
    // and the grid has the focus again.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    grid->setFocus();
    typeKey(Qt::Key_Escape);
    run(u"Имя"_s, u"305"_s, QString(), u"1"_s);
    QCOMPARE(boxes.texts.size(), 1);
    // One field shows that the new query ran: with the edit cancelled, nothing was left to hold it
    // back.
    QCOMPARE(m_form->ADOQuery1->fieldCount(), 1);
}

QTEST_MAIN(TestForm10)
#include "tst_form10.moc"

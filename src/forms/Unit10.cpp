// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit10.h"

#include "data/countparser.h"
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/groupdatabase.h"
#include "forms/Unit1.h"
#include "forms/layout.h"
#include "forms/windowchrome.h"
#include "shell/failure.h"
#include "shell/messageboxes.h"
#include "ui/bitbtn.h"
#include "ui/colours.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/labelededit.h"
#include "ui/querybusybox.h"
#include "ui/speedbutton.h"
#include "ui/textlabel.h"

#include <QApplication>

using namespace Qt::StringLiterals;

// Builds a SELECT from the clause texts the user types, runs it through one query dataset and
// shows the result in a grid whose leading columns are then formatted. The constructor connects
// dataset, model and grid once, and later runs reuse that chain: BitBtn1Click closes the dataset,
// replaces its SQL and opens it again. A run goes from the field checks, through saving a pending
// grid edit, to opening and column formatting. Missing input ends a run with a message box, while
// later errors leave as a thrown Failure.
TForm10 *Form10 = nullptr;

namespace {

// The options come back by value, so a caller can still change single settings, as the constructor
// does for SELECT and for the column count.
LabeledEdit::Options field(const QColor &background, const QString &hint, const QString &caption,
                           const QColor &labelColour)
{
    LabeledEdit::Options options;
    options.textColor = Qt::white;
    options.background = background;
    options.hint = hint;
    options.caption = caption;
    options.labelFont = designFont(u"Arial"_s, 16, FontStyle::Bold);
    options.labelColor = labelColour;
    return options;
}

} // namespace

// The data chain is created before the controls, because the grid is attached to DataSource1 near
// the end. Each name given through named() equals the member it is stored in.
TForm10::TForm10() : TFormBase(windowChrome(10))
{
    const QFont windowFont = designFont(u"MS Sans Serif"_s, 11, FontStyle::Regular);
    setFont(windowFont);
    // Both colours come from the application palette, so the grid and the count edit match the
    // desktop's colours instead of fixed ones.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    const QColor windowColour = QApplication::palette().color(QPalette::Base);

    ADOQuery1 = createQueryDataset(this);
    DataSource1 = named(new DatasetModel(this), u"DataSource1"_s);
    DataSource1->setDataset(ADOQuery1);
    // The monitor is attached before the first open(), or that read would run without the box that
    // can stop it.
    m_busyBox = std::make_unique<QueryBusyBox>(this);
    ADOQuery1->setReadMonitor(m_busyBox.get());

    const QFont back = designFont(u"Comic Sans MS"_s, 21, FontStyle::Bold);
    const QFont heading = designFont(u"Agra"_s, 21, FontStyle::Bold);
    const QFont button = designFont(u"Arial"_s, 16, FontStyle::Bold);
    const QFont edit = designFont(u"Arial"_s, 16, FontStyle::Bold);
    TextLabel::Options title;
    title.textColor = clGreen;
    LabeledEdit::Options select
        = field(clGreen, u"Например: Имя, Год, Пол"_s, u"SELECT"_s, clGreen);
    select.labelBackground = buttonFace;
    select.labelShowsHint = true;
    const LabeledEdit::Options from = field(clPurple, u"305"_s, u"FROM"_s, clPurple);
    const LabeledEdit::Options where = field(clBlue, u"Например: Год>1995"_s, u"WHERE"_s, clNavy);
    const LabeledEdit::Options orderBy = field(clMaroon, QString(), u"ORDER BY"_s, clMaroon);
    LabeledEdit::Options count
        = field(windowColour, u"указанных в поле SELECT"_s, u"Количество полей"_s, clNavy);
    // field() sets white text, which would be unreadable on the usual light base colour, so this
    // edit gets navy instead.
    count.textColor = clNavy;
    DBGrid::Options grid;
    grid.color = windowColour;
    grid.fixedColor = buttonFace;
    grid.font = windowFont;
    grid.titleFont = designFont(u"MS Sans Serif"_s, 11, FontStyle::Regular);

    QWidget *area = client();
    // clang-format off
    SpeedButton1 = named(new SpeedButton(area, QRect(576, 400, 97, 41), u"Назад"_s, back), u"SpeedButton1"_s);
    Label1 = named(new TextLabel(area, QRect(176, 24, 378, 25), u"Запросы по списку группы 305к"_s, heading, title), u"Label1"_s);
    BitBtn1 = named(new BitBtn(area, QRect(445, 256, 124, 25), u"выполнить"_s, button, BitBtnKind::Retry), u"BitBtn1"_s);
    BitBtn2 = named(new BitBtn(area, QRect(447, 296, 122, 25), u"очистить"_s, button, BitBtnKind::Abort), u"BitBtn2"_s);
    LabeledEdit1 = named(new LabeledEdit(area, QRect(96, 248, 337, 27), edit, select), u"LabeledEdit1"_s);
    LabeledEdit2 = named(new LabeledEdit(area, QRect(96, 280, 337, 27), edit, from), u"LabeledEdit2"_s);
    LabeledEdit3 = named(new LabeledEdit(area, QRect(96, 312, 337, 27), edit, where), u"LabeledEdit3"_s);
    LabeledEdit4 = named(new LabeledEdit(area, QRect(96, 344, 337, 27), edit, orderBy), u"LabeledEdit4"_s);
    DBNavigator1 = named(new DBNavigator(area, QRect(8, 216, 670, 25)), u"DBNavigator1"_s);
    DBGrid1 = named(new DBGrid(area, QRect(8, 64, 665, 145), grid), u"DBGrid1"_s);
    LabeledEdit5 = named(new LabeledEdit(area, QRect(288, 384, 65, 27), edit, count), u"LabeledEdit5"_s);
    // clang-format on
    SpeedButton1->setHandCursor(true);
    SpeedButton1->setFont(back);
    BitBtn1->setCaptionColor(clNavy);
    BitBtn2->setCaptionColor(clNavy);
    DBGrid1->setDataSource(DataSource1);

    // Tab order: BitBtn1, BitBtn2, LabeledEdit1 … LabeledEdit4, DBNavigator1, DBGrid1,
    // LabeledEdit5 (the navigator takes no focus).
    QWidget *const tabOrder[] = {BitBtn1,      BitBtn2,      LabeledEdit1, LabeledEdit2,
                                 LabeledEdit3, LabeledEdit4, DBGrid1,      LabeledEdit5};
    // Each call links a control to the one before it, so the loop starts at 1; eight controls give
    // seven links.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    bind(SpeedButton1, &SurfaceControl::clicked, &TForm10::SpeedButton1Click);
    bind(BitBtn1, &QPushButton::clicked, &TForm10::BitBtn1Click);
    bind(BitBtn2, &QPushButton::clicked, &TForm10::BitBtn2Click);
}

// Defined here and not in the header because the unique_ptr needs the complete QueryBusyBox to
// delete it, and the header only forward-declares that type.
TForm10::~TForm10() = default;

// Empties the five edits, so the checks in BitBtn1Click find nothing until the user types; the
// hints are examples, not input.
void TForm10::FormCreate()
{
    ApplyRoundedRegion();
    LabeledEdit1->setText(QString());
    LabeledEdit2->setText(QString());
    LabeledEdit3->setText(QString());
    LabeledEdit4->setText(QString());
    LabeledEdit5->setText(QString());
}

// The order matters: field checks first, then the pending grid edit, and only then the close of
// the old result. Leaving before that close keeps the previous result and its SQL. WHERE and ORDER
// BY may stay empty; SELECT, FROM and the column count may not.
void TForm10::BitBtn1Click()
{
    if (LabeledEdit1->text().isEmpty()) {
        MessageBoxes::showPlain(u"Не заполнено поле SELECT!"_s);
        return;
    }
    if (LabeledEdit2->text().isEmpty()) {
        MessageBoxes::showPlain(u"Не заполнено поле FROM!"_s);
        return;
    }
    if (LabeledEdit5->text().isEmpty()) {
        MessageBoxes::showPlain(u"ПОЛЯ НЕ ЗАПОЛНЕНЫ!"_s);
        return;
    }
    // An edit left in the last result is written before that result is closed, not dropped.
    if (const Status posted = DBGrid1->post(); !posted) {
        // Thrown before close(), so the old result is still open for the user to correct or cancel
        // the edit, as the message asks.
        throw Failure(Failure::databaseError,
                      posted.errorMessage()
                          + u" Новый запрос не выполнен, пока изменение в таблице результата не "
                            u"сохранено: исправьте его или отмените клавишей Esc в таблице "
                            u"результата, затем снова нажмите «выполнить»."_s);
    }
    ADOQuery1->close();
    // The dataset is reused, so the lines of the previous run must go first. With "Имя, Год" in
    // SELECT, "305" in FROM and "Год>1995" in WHERE, the new lines are "SELECT Имя, Год", "FROM
    // 305" and "WHERE Год>1995".
    ADOQuery1->clearSql();
    ADOQuery1->addSqlLine(u"SELECT "_s + LabeledEdit1->text());
    ADOQuery1->addSqlLine(u"FROM "_s + LabeledEdit2->text());
    // An empty optional clause is left out whole, since a bare WHERE or ORDER BY keyword is not
    // valid SQL.
    if (!LabeledEdit3->text().isEmpty())
        ADOQuery1->addSqlLine(u"WHERE "_s + LabeledEdit3->text());
    if (!LabeledEdit4->text().isEmpty())
        ADOQuery1->addSqlLine(u"ORDER BY "_s + LabeledEdit4->text());
    if (const Status opened = ADOQuery1->open(); !opened)
        throw Failure(Failure::providerError, opened.errorMessage());

    // The count is parsed only after the query has opened, so a text that is no whole number
    // raises its error with the new result already open. A count of 0 skips the loop and leaves
    // the columns as they are.
    const QString countText = LabeledEdit5->text();
    const std::optional<int> count = parseWholeNumber(countText);
    if (!count)
        throw Failure(Failure::convertError, u"'%1' is not a valid integer value"_s.arg(countText));
    // Column 0 is set to 150 in each pass before column i gets 100. A count of 3 ends with widths
    // 150, 100 and 100; with a count of 1 the second call has the last word and column 0 stays at
    // 100.
    for (int i = 0; i < *count; ++i) {
        formatColumn(0, 150);
        formatColumn(i, 100);
    }
}

void TForm10::formatColumn(int index, int width)
{
    // The typed count can exceed the columns of the result: with 4 columns and a count of 5,
    // indexes 0 to 3 are formatted and index 4 throws.
    if (index < 0 || index >= DBGrid1->columnCount())
        throw Failure(Failure::listError, u"List index out of bounds (%1)"_s.arg(index));
    DBGrid1->setTitleAlignment(index, Qt::AlignHCenter);
    // Only the family and the size change; style and colour stay the grid's.
    QFont titleFont = DBGrid1->column(index).titleFont;
    titleFont.setFamily(u"Arial"_s);
    // 16 pixels are 12 pt at 96 dpi: 12 * 96 / 72 = 16.
    titleFont.setPixelSize(16);
    DBGrid1->setTitleFont(index, titleFont);
    DBGrid1->setAlignment(index, Qt::AlignHCenter);
    DBGrid1->setWidth(index, width);
}

// Clears the inputs only; the open result and its SQL stay until the next run.
void TForm10::BitBtn2Click()
{
    LabeledEdit1->setText(QString());
    LabeledEdit2->setText(QString());
    LabeledEdit3->setText(QString());
    LabeledEdit4->setText(QString());
    LabeledEdit5->setText(QString());
}

// The main window is shown before this one closes, so the user is not left without a window in
// between.
void TForm10::SpeedButton1Click()
{
    Form1->Show();
    Close();
}

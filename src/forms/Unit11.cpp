// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit11.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/groupdatabase.h"
#include "forms/Unit1.h"
#include "forms/layout.h"
#include "forms/windowchrome.h"
#include "shell/messageboxes.h"
#include "ui/bitbtn.h"
#include "ui/colours.h"
#include "ui/dbgrid.h"
#include "ui/querybusybox.h"
#include "ui/slideanimation.h"
#include "ui/speedbutton.h"
#include "ui/textlabel.h"

#include <QApplication>

using namespace Qt::StringLiterals;

// Shows four lists of the group in grids that share one place, with a button for each list. Each
// list has its own chain of table dataset, model and grid, built in the constructor from the
// matching entry of groupLists(). The tables are opened separately in openActiveDatasets(). The
// grids stay hidden until a button shows its own, hides the other three and slides it open or
// shut.
TForm11 *Form11 = nullptr;

namespace {

// Attaches the table to its model at once, although the table is opened later, in
// openActiveDatasets().
DatasetModel *makeSource(const QString &name, TableDataset *table, QObject *owner)
{
    auto *source = named(new DatasetModel(owner), name);
    source->setDataset(table);
    return source;
}

// Every column of the four lists: 110 px, its title the field's name, centred, in bold.
GridColumn listColumn(const QString &field, Qt::Alignment cells, const QFont &cellFont)
{
    // The field name is both the key to the data and the visible title, so a renamed field changes
    // the heading too. Four such columns take 440 of the grid's 481 px, three take 330.
    GridColumn column;
    column.fieldName = field;
    column.title = field;
    column.titleAlignment = Qt::AlignHCenter;
    column.titleFont = designFont(u"MS Sans Serif"_s, 11, FontStyle::Bold);
    column.alignment = cells;
    column.font = cellFont;
    column.width = 110;
    return column;
}

// Cells and titles share one font at grid level; the bold titles come from listColumn().
DBGrid::Options listGrid(const QColor &color, const QColor &fixedColor, const QFont &font)
{
    DBGrid::Options options;
    options.color = color;
    options.fixedColor = fixedColor;
    options.font = font;
    options.titleFont = font;
    return options;
}

} // namespace

// Later steps rely on the order here: tables first, then field names and models, then the
// controls, then the columns that use those names. A column built before its name is filled would
// get an empty field and title.
TForm11::TForm11() : TFormBase(windowChrome(11))
{
    const QFont windowFont = designFont(u"MS Sans Serif"_s, 11, FontStyle::Regular);
    setFont(windowFont);
    const QColor windowColour = QApplication::palette().color(QPalette::Base);

    // Positions carry the meaning: entries 0 to 3 feed the girls, boys, state-funded and
    // fee-paying grids. Reordering groupLists() would put a list under the wrong button.
    const QList<GroupList> &lists = groupLists();
    ADOTable1 = createListDataset(lists.at(0), this);
    ADOTable2 = createListDataset(lists.at(1), this);
    ADOTable3 = createListDataset(lists.at(2), this);
    ADOTable4 = createListDataset(lists.at(3), this);
    // at() needs a valid index, so the first two lists must have at least four field names and the
    // last two at least three.
    ADOTable1DSDesigner = lists.at(0).fieldNames.at(0);
    ADOTable1DSDesigner2 = lists.at(0).fieldNames.at(1);
    ADOTable1DSDesigner3 = lists.at(0).fieldNames.at(2);
    ADOTable1DSDesigner4 = lists.at(0).fieldNames.at(3);
    ADOTable2DSDesigner = lists.at(1).fieldNames.at(0);
    ADOTable2DSDesigner2 = lists.at(1).fieldNames.at(1);
    ADOTable2DSDesigner3 = lists.at(1).fieldNames.at(2);
    ADOTable2DSDesigner4 = lists.at(1).fieldNames.at(3);
    ADOTable3DSDesigner = lists.at(2).fieldNames.at(0);
    ADOTable3DSDesigner2 = lists.at(2).fieldNames.at(1);
    ADOTable3DSDesigner3 = lists.at(2).fieldNames.at(2);
    ADOTable4DSDesigner = lists.at(3).fieldNames.at(0);
    ADOTable4DSDesigner2 = lists.at(3).fieldNames.at(1);
    ADOTable4DSDesigner3 = lists.at(3).fieldNames.at(2);
    DataSource1 = makeSource(u"DataSource1"_s, ADOTable1, this);
    DataSource2 = makeSource(u"DataSource2"_s, ADOTable2, this);
    DataSource3 = makeSource(u"DataSource3"_s, ADOTable3, this);
    DataSource4 = makeSource(u"DataSource4"_s, ADOTable4, this);
    // One box serves all four tables, and it is attached before they are opened so that the first
    // reads are covered too.
    m_busyBox = std::make_unique<QueryBusyBox>(this);
    for (TableDataset *table : {ADOTable1, ADOTable2, ADOTable3, ADOTable4})
        table->setReadMonitor(m_busyBox.get());

    const QFont back = designFont(u"Comic Sans MS"_s, 21, FontStyle::Bold);
    const QFont heading = designFont(u"Agra"_s, 21, FontStyle::Bold);
    const QFont bold = designFont(u"MS Sans Serif"_s, 11, FontStyle::Bold);
    TextLabel::Options title;
    title.textColor = clNavy;

    QWidget *area = client();
    // clang-format off
    SpeedButton1 = named(new SpeedButton(area, QRect(272, 336, 137, 41), u"Назад"_s, back, ButtonGlyph::Back), u"SpeedButton1"_s);
    Label1 = named(new TextLabel(area, QRect(152, 24, 374, 25), u"Запросы из списка группы 305к"_s, heading, title), u"Label1"_s);
    // All four grids get the same rectangle, which is why only one may be visible at a time. The
    // height of 25 is their size before any slide.
    DBGrid1 = named(new DBGrid(area, QRect(96, 96, 481, 25), listGrid(QColor(255, 255, 255), QColor(255, 128, 0), windowFont)), u"DBGrid1"_s);
    DBGrid2 = named(new DBGrid(area, QRect(96, 96, 481, 25), listGrid(windowColour, QColor(255, 0, 0), windowFont)), u"DBGrid2"_s);
    DBGrid3 = named(new DBGrid(area, QRect(96, 96, 481, 25), listGrid(windowColour, QColor(255, 255, 0), windowFont)), u"DBGrid3"_s);
    DBGrid4 = named(new DBGrid(area, QRect(96, 96, 481, 25), listGrid(windowColour, QColor(150, 253, 147), windowFont)), u"DBGrid4"_s);
    BitBtn1 = named(new BitBtn(area, QRect(48, 64, 140, 25), u"Список девочек"_s, windowFont, BitBtnKind::All), u"BitBtn1"_s);
    BitBtn2 = named(new BitBtn(area, QRect(200, 64, 140, 25), u"Список мальчиков"_s, windowFont, BitBtnKind::All), u"BitBtn2"_s);
    BitBtn3 = named(new BitBtn(area, QRect(352, 64, 140, 25), u"Бюджетная форма"_s, windowFont, BitBtnKind::All), u"BitBtn3"_s);
    BitBtn4 = named(new BitBtn(area, QRect(504, 64, 140, 25), u"Платная форма"_s, windowFont, BitBtnKind::All), u"BitBtn4"_s);
    // clang-format on
    SpeedButton1->setHandCursor(true);
    SpeedButton1->setFont(back);

    // clang-format off
    const QList<GridColumn> girls = {
        listColumn(ADOTable1DSDesigner,  Qt::AlignLeft,    windowFont),
        listColumn(ADOTable1DSDesigner2, Qt::AlignLeft,    windowFont),
        listColumn(ADOTable1DSDesigner3, Qt::AlignHCenter, windowFont),
        listColumn(ADOTable1DSDesigner4, Qt::AlignHCenter, bold),
    };
    // As in the first list, two columns are left-aligned, two are centred and the last has bold
    // cells.
    const QList<GridColumn> boys = {
        listColumn(ADOTable2DSDesigner,  Qt::AlignLeft,    windowFont),
        listColumn(ADOTable2DSDesigner2, Qt::AlignLeft,    windowFont),
        listColumn(ADOTable2DSDesigner3, Qt::AlignHCenter, windowFont),
        listColumn(ADOTable2DSDesigner4, Qt::AlignHCenter, bold),
    };
    // This list and the next have three fields, so only the last column is centred, and its cells
    // are bold.
    const QList<GridColumn> stateFunded = {
        listColumn(ADOTable3DSDesigner,  Qt::AlignLeft,    windowFont),
        listColumn(ADOTable3DSDesigner2, Qt::AlignLeft,    windowFont),
        listColumn(ADOTable3DSDesigner3, Qt::AlignHCenter, bold),
    };
    const QList<GridColumn> feePaying = {
        listColumn(ADOTable4DSDesigner,  Qt::AlignLeft,    windowFont),
        listColumn(ADOTable4DSDesigner2, Qt::AlignLeft,    windowFont),
        listColumn(ADOTable4DSDesigner3, Qt::AlignHCenter, bold),
    };
    // clang-format on
    DBGrid1->setDeclaredColumns(girls);
    DBGrid2->setDeclaredColumns(boys);
    DBGrid3->setDeclaredColumns(stateFunded);
    DBGrid4->setDeclaredColumns(feePaying);
    // Grid, columns and source with the same number belong to one list and must be kept paired.
    DBGrid1->setDataSource(DataSource1);
    DBGrid2->setDataSource(DataSource2);
    DBGrid3->setDataSource(DataSource3);
    DBGrid4->setDataSource(DataSource4);
    // Qt shows child widgets together with their parent unless they were hidden explicitly, so
    // without these calls all four grids would appear on top of each other when the window opens.
    DBGrid1->hide();
    DBGrid2->hide();
    DBGrid3->hide();
    DBGrid4->hide();

    bind(SpeedButton1, &SurfaceControl::clicked, &TForm11::SpeedButton1Click);
    bind(BitBtn1, &QPushButton::clicked, &TForm11::BitBtn1Click);
    bind(BitBtn2, &QPushButton::clicked, &TForm11::BitBtn2Click);
    bind(BitBtn3, &QPushButton::clicked, &TForm11::BitBtn3Click);
    bind(BitBtn4, &QPushButton::clicked, &TForm11::BitBtn4Click);
}

// The unique_ptr member needs the full QueryBusyBox type for deletion, which this file includes
// and the header does not.
TForm11::~TForm11() = default;

// Relies on the four tables created in the constructor. A failure handed to the callback is shown
// in a message box instead of being thrown from here.
void TForm11::openActiveDatasets()
{
    openListDatasets({ADOTable1, ADOTable2, ADOTable3, ADOTable4},
                     [](const Error &failure) { MessageBoxes::showDefaultError(failure.message); });
}

void TForm11::FormCreate()
{
    ApplyRoundedRegion();
}

// Brings the main window back before this one closes, in the same order as the query window.
void TForm11::SpeedButton1Click()
{
    Form1->Show();
    Close();
}

// Makes the first grid the only visible one, then slides it. slideOpenOrShut() settles the
// direction, so the handler keeps no open or shut state of its own.
void TForm11::BitBtn1Click()
{
    DBGrid1->show();
    DBGrid2->hide();
    DBGrid3->hide();
    DBGrid4->hide();
    slideOpenOrShut(DBGrid1);
}

// The hide and show calls come in another order than in BitBtn1Click, but all four are done before
// the slide starts, so the outcome is the same.
void TForm11::BitBtn2Click()
{
    DBGrid1->hide();
    DBGrid3->hide();
    DBGrid4->hide();
    DBGrid2->show();
    slideOpenOrShut(DBGrid2);
}

// The other grids are hidden, not slid shut: hide() leaves a widget's geometry alone, so each
// keeps the height it had.
void TForm11::BitBtn3Click()
{
    DBGrid3->show();
    DBGrid1->hide();
    DBGrid2->hide();
    DBGrid4->hide();
    slideOpenOrShut(DBGrid3);
}

// A further grid at this place would need a hide() in each of these four handlers, or two grids
// would overlap.
void TForm11::BitBtn4Click()
{
    DBGrid4->show();
    DBGrid2->hide();
    DBGrid3->hide();
    DBGrid1->hide();
    slideOpenOrShut(DBGrid4);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "shell/fonts.h"
#include "support/testdatabase.h"
#include "ui/dbgrid.h"
#include "ui/fonttext.h"
#include "ui/gridpainting.h"

#include <QDir>
#include <QFontInfo>
#include <QHeaderView>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Draws every cell the way the style does, as the grid drew its cells before it kept their
// texts: the pixels the kept texts have to give.
class StyleOnly final : public GridCellPainter
{
public:
    using GridCellPainter::GridCellPainter;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        paintByStyle(painter, option, index);
    }
};

QFont fontOf(const QString &family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Texts of every kind a list holds: short and long (elided at every width the tests use),
// Latin and Cyrillic, numbers, NULL and empty values, spaces at the ends, a text of two lines,
// right-to-left text.
const char *const listSql
    = "CREATE TABLE \"Список\" (\"Фамилия\" TEXT(255), \"Имя\" TEXT(255), \"Номер\" TEXT(255), "
      "\"Заметка\" TEXT(255));"
      "INSERT INTO \"Список\" VALUES "
      "('Иванова', 'Анна', 1, 'русская'),"
      "('Константинопольская-Преображенская', 'Мария-Антуанетта', 1234567890123, "
      "'очень длинная заметка, которая никак не помещается в ячейку'),"
      "(NULL, '', NULL, NULL),"
      "('  Петрова  ', 'Ольга', -17, 'две строки' || char(10) || 'вторая'),"
      "('Smith', 'WWWWWWWWWWWWWWWWWWWW', 0, 'iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii'),"
      "('Сидорова', 'Ёлка Й', 42, 'مرحبا بالعالم'),"
      "('Кузнецова', 'Татьяна', 7, 'Ж'),"
      "('Васильева', 'Ирина', 8, '…уже с многоточием…');";

} // namespace

// The grid's cells drawn from kept texts: pixel for pixel what the style draws, in every font,
// width and alignment, beside the current and the selected cell, and again after the texts,
// the widths or the fonts change; the titles likewise against their drawing afresh.
class TestGridCells final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void keptTextsDrawAsTheStyle_data();
    void keptTextsDrawAsTheStyle();
    void changesAreDrawnAsTheStyleDraws_data();
    void changesAreDrawnAsTheStyleDraws();

private:
    void makeGrid(const QFont &font, int width, Qt::Alignment alignment);
    // The grid's viewport drawn by the grid's own painter and by the style alone; both the same
    // size, so a difference names its pixel.
    void compareWithStyle(const char *step);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<TableDataset> m_table;
    DBGrid *m_grid = nullptr;
};

void TestGridCells::initTestCase()
{
    installFontSubstitutes();
    QVERIFY2(QFontInfo(fontOf(u"MS Sans Serif"_s, 11)).family() == u"MS Sans Serif"_s,
             "the bitmap MS Sans Serif is not installed");
}

void TestGridCells::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString file = QDir(m_dir->path()).filePath(u"305.mdb"_s);
    QVERIFY(makeDatabase(file, QString::fromUtf8(listSql)));
    m_table = std::make_unique<TableDataset>(
        u"ADOTable1"_s, u"Список"_s, QStringList{u"Фамилия"_s, u"Имя"_s, u"Номер"_s, u"Заметка"_s});
    m_table->setConnectionString(connectionStringFor(file));
    const Status opened = m_table->open();
    QVERIFY2(opened, qPrintable(opened.errorMessage()));
}

void TestGridCells::cleanup()
{
    m_window.reset();
    m_grid = nullptr;
    m_table.reset();
}

void TestGridCells::makeGrid(const QFont &font, int width, Qt::Alignment alignment)
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(640, 320);
    DBGrid::Options options;
    options.color = Qt::white;
    options.fixedColor = QColor(255, 128, 0);
    options.font = font;
    options.titleFont = font;
    m_grid = new DBGrid(m_window.get(), QRect(8, 8, 600, 280), options);
    auto *source = new DatasetModel(m_window.get());
    source->setDataset(m_table.get());
    QList<GridColumn> columns;
    for (const QString &field : {u"Фамилия"_s, u"Имя"_s, u"Номер"_s, u"Заметка"_s}) {
        GridColumn column;
        column.fieldName = field;
        column.title = field;
        column.titleFont = font;
        column.font = font;
        column.alignment = alignment;
        column.width = width;
        columns.append(column);
    }
    m_grid->setDeclaredColumns(columns);
    m_grid->setDataSource(source);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    m_grid->setFocus();
    QTRY_VERIFY(m_grid->hasFocus());
    // The current cell has the focus frame; another one is selected by the mouse's way of
    // selecting, so both states are on the screen.
    m_grid->setCurrentIndex(m_grid->model()->index(1, 1));
    m_grid->selectionModel()->select(m_grid->model()->index(5, 3), QItemSelectionModel::Select);
}

// The title row as it is drawn afresh: each title a fixed cell with its text struck into it.
QImage titlesDrawnAfresh(DBGrid *grid)
{
    QHeaderView *titles = grid->horizontalHeader();
    QImage image(titles->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(image.rect(), grid->options().color);
    for (int column = 0; column < grid->columnCount(); ++column) {
        const QRect rect(titles->sectionViewportPosition(column), 0, titles->sectionSize(column),
                         image.height());
        painter.save();
        paintFixedCell(painter, rect, grid->options().fixedColor);
        painter.setPen(grid->palette().color(QPalette::WindowText));
        painter.setClipRect(rect.adjusted(1, 1, -1, -1));
        drawText(painter, rect.adjusted(2, 0, -2, 0),
                 int(grid->column(column).titleAlignment | Qt::AlignVCenter),
                 grid->column(column).title, grid->column(column).titleFont);
        painter.restore();
    }
    return image;
}

void TestGridCells::compareWithStyle(const char *step)
{
    // The titles, kept or not, look as drawn afresh.
    QWidget *titles = m_grid->horizontalHeader()->viewport();
    titles->grab();
    const QImage keptTitles
        = titles->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage freshTitles = titlesDrawnAfresh(m_grid);
    QCOMPARE(keptTitles.size(), freshTitles.size());
    for (int y = 0; y < freshTitles.height(); ++y)
        for (int x = 0; x < freshTitles.width(); ++x)
            if (keptTitles.pixel(x, y) != freshTitles.pixel(x, y))
                QFAIL(qPrintable(u"%1: title pixel %2, %3 is %4, drawn afresh %5"_s
                                     .arg(QString::fromLatin1(step))
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(keptTitles.pixel(x, y)).name(),
                                          QColor(freshTitles.pixel(x, y)).name())));

    auto *own = dynamic_cast<GridCellPainter *>(m_grid->itemDelegate());
    QVERIFY(own);
    QWidget *viewport = m_grid->viewport();
    // Twice: the first drawing lays the texts out and keeps them, the second draws from them.
    const QImage first = viewport->grab().toImage();
    const QImage kept = viewport->grab().toImage();
    // Without a kept text the comparison would only test the style against itself.
    QVERIFY2(own->keptTexts() >= 10,
             qPrintable(u"%1: %2 kept"_s.arg(QString::fromLatin1(step)).arg(own->keptTexts())));

    StyleOnly style;
    m_grid->setItemDelegate(&style);
    const QImage reference = viewport->grab().toImage();
    m_grid->setItemDelegate(own);
    QCOMPARE(kept.size(), reference.size());
    for (const QImage *image : {&first, &kept}) {
        for (int y = 0; y < reference.height(); ++y) {
            for (int x = 0; x < reference.width(); ++x) {
                if (image->pixel(x, y) != reference.pixel(x, y)) {
                    const QModelIndex cell = m_grid->indexAt(QPoint(x, y));
                    QFAIL(qPrintable(u"%1: pixel %2, %3 (row %4, column %5) is %6, the style "
                                     u"draws %7"_s.arg(QString::fromLatin1(step))
                                         .arg(x)
                                         .arg(y)
                                         .arg(cell.row())
                                         .arg(cell.column())
                                         .arg(QColor(image->pixel(x, y)).name(),
                                              QColor(reference.pixel(x, y)).name())));
                }
            }
        }
    }
}

void TestGridCells::keptTextsDrawAsTheStyle_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("alignment");
    const QFont bitmap = fontOf(u"MS Sans Serif"_s, 11);
    const QFont outline = fontOf(u"Arial"_s, 13);
    const QFont serif = fontOf(u"Times New Roman"_s, 16);
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    QTest::newRow("bitmap, wide, left") << bitmap << 140 << left;
    QTest::newRow("bitmap, narrow, centred") << bitmap << 37 << centre;
    QTest::newRow("bitmap, very narrow, right") << bitmap << 9 << right;
    QTest::newRow("outline, wide, right") << outline << 150 << right;
    QTest::newRow("outline, narrow, left") << outline << 53 << left;
    QTest::newRow("outline, odd width, centred") << outline << 71 << centre;
    QTest::newRow("serif, taller than the row, centred") << serif << 90 << centre;
    QTest::newRow("bitmap, top") << bitmap << 80 << int(Qt::AlignLeft | Qt::AlignTop);
    // A bold the bitmap face lacks, struck twice by the program's own text drawing.
    const QFont bold = fontOf(u"MS Sans Serif"_s, 11, true);
    QTest::newRow("bitmap bold, wide, centred") << bold << 140 << centre;
    QTest::newRow("bitmap bold, narrow, left") << bold << 41 << left;
    QTest::newRow("bitmap bold, narrow, right") << bold << 58 << right;
    QTest::newRow("bitmap bold 13 px, bottom")
        << fontOf(u"MS Sans Serif"_s, 13, true) << 70 << int(Qt::AlignHCenter | Qt::AlignBottom);
    QTest::newRow("outline, bottom") << outline << 80 << int(Qt::AlignRight | Qt::AlignBottom);
}

void TestGridCells::keptTextsDrawAsTheStyle()
{
    QFETCH(QFont, font);
    QFETCH(int, width);
    QFETCH(int, alignment);
    makeGrid(font, width, Qt::Alignment(alignment));
    compareWithStyle("as opened");
}

void TestGridCells::changesAreDrawnAsTheStyleDraws_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a value edited") << u"value"_s;
    QTest::newRow("a column narrowed") << u"width"_s;
    QTest::newRow("a column's font") << u"font"_s;
    QTest::newRow("a column's font, to a bold the face lacks") << u"bold"_s;
    QTest::newRow("a column's alignment") << u"alignment"_s;
    QTest::newRow("scrolled down and back") << u"scroll"_s;
}

void TestGridCells::changesAreDrawnAsTheStyleDraws()
{
    QFETCH(QString, change);
    makeGrid(fontOf(u"MS Sans Serif"_s, 11), 120, Qt::AlignLeft);
    compareWithStyle("before the change");
    if (change == u"value") {
        // Kept texts are those of the old value: the new one must be drawn, not the kept one.
        const QModelIndex cell = m_grid->model()->index(0, 0);
        QVERIFY(m_grid->model()->setData(cell, u"Новикова-Сергеева"_s));
        QVERIFY(m_grid->model()->submit());
        QCOMPARE(cell.data().toString(), u"Новикова-Сергеева"_s);
    } else if (change == u"width") {
        m_grid->setWidth(0, 45);
        m_grid->setWidth(3, 61);
    } else if (change == u"font") {
        m_grid->setTitleFont(1, fontOf(u"Arial"_s, 12));
        GridColumn column = m_grid->column(1);
        QVERIFY(column.fieldName == u"Имя"_s);
        QFont font = fontOf(u"Arial"_s, 14);
        m_grid->setAlignment(1, Qt::AlignRight);
        auto *columns = qobject_cast<GridColumnModel *>(m_grid->model());
        QVERIFY(columns);
        column = columns->columns().at(1);
        column.font = font;
        columns->setColumn(1, column);
        QCOMPARE(m_grid->model()->index(0, 1).data(Qt::FontRole).value<QFont>(), font);
    } else if (change == u"bold") {
        auto *columns = qobject_cast<GridColumnModel *>(m_grid->model());
        QVERIFY(columns);
        for (int index : {0, 3}) {
            GridColumn column = columns->columns().at(index);
            column.font.setBold(true);
            columns->setColumn(index, column);
        }
    } else if (change == u"alignment") {
        m_grid->setAlignment(0, Qt::AlignHCenter);
        m_grid->setAlignment(3, Qt::AlignRight);
    } else {
        m_grid->resize(m_grid->width(), 60);
        m_grid->scrollToBottom();
        QCoreApplication::processEvents();
        m_grid->resize(m_grid->width(), 280);
        m_grid->scrollToTop();
    }
    QCoreApplication::processEvents();
    compareWithStyle(qPrintable(change));
}

QTEST_MAIN(TestGridCells)
#include "tst_gridcells.moc"

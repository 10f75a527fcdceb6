// SPDX-License-Identifier: GPL-3.0-or-later
// The grid and snapshot children of g305_bench. "grid FILE" opens the long girls' list as the
// group lists window does (its dataset, grid model and data grid), shows the grid at its opened
// size and reports the time to its first screen and the memory the open list holds. "gridscale
// FILE" slides that grid open and shut and pages through it; "gridref ROWS" pages through a plain
// QTableView over a model that makes its cells when asked. "snapshot KIND FILE" reads the list
// into memory one way (the C API into a compact copy, the compact record store, the list's
// dataset, the query's dataset) and reports the time and the memory it holds.
#include "benchsupport.h"
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/recordstore.h"
#include "griddatabase.h"
#include "shell/fonts.h"
#include "ui/dbgrid.h"
#include "ui/slideanimation.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

void print(const char *key, qint64 value)
{
    std::printf("%s=%lld\n", key, static_cast<long long>(value));
}

QString connectionString(const QString &file)
{
    return u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1"_s.arg(file);
}

QList<GridColumn> girlsColumns()
{
    QList<GridColumn> columns;
    for (const QString &field : {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s}) {
        GridColumn column;
        column.fieldName = field;
        column.title = field;
        column.titleAlignment = Qt::AlignHCenter;
        column.width = 110;
        columns.append(column);
    }
    return columns;
}

// PageDown a hundred times from the top, the grid redrawn after each press as it would be
// before the next one: the best of three rounds.
qint64 pageDownHundred(QTableView *view)
{
    qint64 best = -1;
    for (int round = 0; round < 3; ++round) {
        view->setCurrentIndex(view->model()->index(0, 0));
        view->scrollToTop();
        view->repaint();
        const qint64 started = Bench::monotonicNs();
        for (int press = 0; press < 100; ++press) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &key);
            view->repaint();
        }
        const qint64 took = Bench::monotonicNs() - started;
        best = best < 0 ? took : std::min(best, took);
    }
    return best;
}

// One redraw of the whole grid, as each step of a slide asks for: the best of a hundred.
qint64 redraw(QWidget *view)
{
    qint64 best = -1;
    for (int run = 0; run < 100; ++run) {
        const qint64 started = Bench::monotonicNs();
        view->repaint();
        const qint64 took = Bench::monotonicNs() - started;
        best = best < 0 ? took : std::min(best, took);
    }
    return best;
}

// Cells made when the view asks for them, like the generated list.
class LazyModel final : public QAbstractTableModel
{
public:
    explicit LazyModel(int rows) : m_rows(rows) { }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return u"Иванова-%1"_s.arg(index.row());
        case 1:
            return u"Мария"_s;
        case 2:
            return u"русская"_s;
        default:
            return u"ж"_s;
        }
    }

private:
    int m_rows;
};

int gridScale(const QString &file)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(688, 418);
    TableDataset dataset(u"ADOTable1"_s, u"Список девочек"_s,
                         {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s});
    dataset.setConnectionString(connectionString(file));
    const Status opened = dataset.open();
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.errorMessage()));
        return 1;
    }
    DatasetModel model;
    model.setDataset(&dataset);
    DBGrid::Options options;
    options.fixedColor = QColor(255, 128, 0);
    DBGrid grid(&window, QRect(96, 96, 481, 25), options);
    grid.setDeclaredColumns(girlsColumns());
    grid.setDataSource(&model);
    Bench::waitForFirstPaint(&window);

    // Open and shut in turn, as pressing the list's button does; the best of each.
    qint64 open = -1;
    qint64 shut = -1;
    for (int press = 0; press < 6; ++press) {
        const qint64 started = Bench::monotonicNs();
        const SlideDirection direction = slideOpenOrShut(&grid);
        const qint64 took = Bench::monotonicNs() - started;
        qint64 &best = direction == SlideDirection::Open ? open : shut;
        best = best < 0 ? took : std::min(best, took);
        QCoreApplication::processEvents();
    }
    print("slide_open_ns", open);
    print("slide_shut_ns", shut);

    grid.resize(481, 235);
    grid.setFocus();
    print("redraw_ns", redraw(&grid));
    print("pagedown_ns", pageDownHundred(&grid));
    print("rows", model.rowCount());
    return 0;
}

int gridReference(int rows)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(688, 418);
    LazyModel model(rows);
    QTableView view(&window);
    view.setGeometry(96, 96, 481, 235);
    view.setModel(&model);
    view.verticalHeader()->setDefaultSectionSize(17);
    for (int column = 0; column < 4; ++column)
        view.setColumnWidth(column, 110);
    Bench::waitForFirstPaint(&window);
    view.setFocus();
    print("redraw_ns", redraw(&view));
    print("pagedown_ns", pageDownHundred(&view));
    return 0;
}

// The reference copy: every value of every row appended to one buffer as its type, its length
// and its bytes, with one offset a row. What the C API gives, kept as compactly as plainly.
struct PlainCopy
{
    std::vector<char> bytes;
    std::vector<std::uint32_t> rows;

    void append(const void *from, std::size_t size)
    {
        const char *p = static_cast<const char *>(from);
        bytes.insert(bytes.end(), p, p + size);
    }
};

int snapshot(const QString &kind, const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    const QByteArray sql = GridDatabase::selectAll().toUtf8();
    const qint64 before = Bench::residentBytes();
    const qint64 started = Bench::monotonicNs();
    qint64 rows = 0;
    // Kept until the figures are taken.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(nullptr, &sqlite3_close_v2);
    PlainCopy copy;
    RecordStore store(4);
    TableDataset table(u"ADOTable1"_s, u"Список девочек"_s,
                       {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s});
    QueryDataset query(u"ADOQuery1"_s);
    if (kind == u"capi" || kind == u"store") {
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        db.reset(raw);
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(raw, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(raw));
            return 1;
        }
        int rc = SQLITE_DONE;
        if (kind == u"capi") {
            for (rc = sqlite3_step(statement); rc == SQLITE_ROW; rc = sqlite3_step(statement)) {
                copy.rows.push_back(std::uint32_t(copy.bytes.size()));
                for (int column = 0; column < 4; ++column) {
                    const unsigned char type = std::uint8_t(sqlite3_column_type(statement, column));
                    copy.append(&type, 1);
                    const unsigned char *text = sqlite3_column_text(statement, column);
                    const std::uint32_t size
                        = std::uint32_t(sqlite3_column_bytes(statement, column));
                    copy.append(&size, sizeof size);
                    copy.append(text, size);
                }
            }
            rows = qint64(copy.rows.size());
        } else {
            rc = store.fill(statement);
            rows = store.rowCount();
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(raw));
            return 1;
        }
    } else if (kind == u"table") {
        table.setConnectionString(connectionString(file));
        const Status opened = table.open();
        if (!opened) {
            std::fprintf(stderr, "%s\n", qPrintable(opened.errorMessage()));
            return 1;
        }
        rows = table.recordCount();
    } else if (kind == u"query") {
        query.setConnectionString(connectionString(file));
        query.addSqlLine(u"SELECT Фамилия, Имя, Национальность, Пол"_s);
        query.addSqlLine(u"FROM [Список девочек]"_s);
        const Status opened = query.open();
        if (!opened) {
            std::fprintf(stderr, "%s\n", qPrintable(opened.errorMessage()));
            return 1;
        }
        rows = query.recordCount();
    } else {
        return 2;
    }
    const qint64 finished = Bench::monotonicNs();
    print("elapsed_ns", finished - started);
    print("memory", Bench::residentBytes() - before);
    print("rows", rows);
    return 0;
}

} // namespace

int childGrid(int argc, char *argv[])
{
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == u"snapshot" && argc > 3)
        return snapshot(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc < 3)
        return 2;
    prepareDisplayEnvironment();
    QApplication application(argc, argv);
    installFontSubstitutes();
    if (mode == u"gridscale")
        return gridScale(QString::fromLocal8Bit(argv[2]));
    if (mode == u"gridref")
        return gridReference(QString::fromLocal8Bit(argv[2]).toInt());
    const QString file = QString::fromLocal8Bit(argv[2]);

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(688, 418);
    Bench::waitForFirstPaint(&window);
    const qint64 before = Bench::residentBytes();

    const qint64 started = Bench::monotonicNs();
    TableDataset dataset(u"ADOTable1"_s, u"Список девочек"_s,
                         {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s});
    dataset.setConnectionString(connectionString(file));
    const Status opened = dataset.open();
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.errorMessage()));
        return 1;
    }
    const qint64 openedAt = Bench::monotonicNs();
    DatasetModel model;
    model.setDataset(&dataset);
    DBGrid::Options options;
    options.fixedColor = QColor(255, 128, 0);
    DBGrid grid(&window, QRect(96, 96, 481, 235), options);
    grid.setDeclaredColumns(girlsColumns());
    grid.setDataSource(&model);
    grid.show();
    const qint64 painted = Bench::waitForNextPaint(&window);

    print("elapsed_ns", painted - started);
    print("opened_ns", openedAt - started);
    print("rows", model.rowCount());
    print("memory", Bench::residentBytes() - before);
    return 0;
}

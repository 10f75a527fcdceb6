// The grid child of g305_bench: opens the long girls' list as the group lists window does (its
// dataset, grid model and data grid), shows the grid at its opened size and reports the time to
// its first screen and the memory the open list holds.
#include "app/fonts.h"
#include "benchsupport.h"
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "ui/dbgrid.h"

#include <QApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

int childGrid(int argc, char *argv[])
{
    prepareDisplayEnvironment();
    QApplication application(argc, argv);
    installFontSubstitutes();
    const QString file = QString::fromLocal8Bit(argv[2]);

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(688, 418);
    Bench::waitForFirstPaint(&window);
    const qint64 before = Bench::residentBytes();

    const qint64 started = Bench::monotonicNs();
    TableDataset dataset(u"ADOTable1"_s, u"Список девочек"_s,
                         {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s});
    dataset.setConnectionString(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1"_s.arg(file));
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
    grid.setDataSource(&model);
    grid.show();
    const qint64 painted = Bench::waitForNextPaint(&window);

    std::printf("elapsed_ns=%lld\n", static_cast<long long>(painted - started));
    std::printf("opened_ns=%lld\n", static_cast<long long>(openedAt - started));
    std::printf("rows=%d\n", model.rowCount());
    std::printf("memory=%lld\n", static_cast<long long>(Bench::residentBytes() - before));
    return 0;
}

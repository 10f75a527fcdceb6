// SPDX-License-Identifier: GPL-3.0-or-later
// A burst of grid edits through the data layer, as the group lists window makes them, for the
// crash-safety test, which kills this program at random moments. Each edit is announced before
// it is posted ("begin") and reported once the post has returned success ("done"); the test
// then checks that every reported edit is in the file. Runs until it is killed.
// Usage: g305_editburst <database> <seed>
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/groupdatabase.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Straight to the descriptor: a line the test reads must have left the process before the next
// step, whenever the kill comes.
void report(const QString &line)
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + written,
                                  std::size_t(bytes.size() - written));
        if (n <= 0)
            return;
        written += n;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: g305_editburst <database> <seed>\n");
        return 2;
    }
    const GroupList &girls = groupLists().first();
    TableDataset dataset(girls.datasetName, girls.tableName, girls.fieldNames);
    dataset.setConnectionString(
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1"_s.arg(QString::fromLocal8Bit(argv[1])));
    if (Status opened = dataset.open(); !opened) {
        report(u"fail open "_s + opened.errorMessage());
        return 1;
    }
    DatasetModel model;
    model.setDataset(&dataset);
    const int original = model.rowCount();
    QRandomGenerator random(quint32(QByteArray(argv[2]).toUInt()));
    report(u"ready %1"_s.arg(original));

    for (int i = 0;; ++i) {
        Status status;
        if (original == 0 || random.bounded(5) == 0) {
            // A new record, typed in the row Down opens below the last one.
            const QString surname = u"new-%1-%2"_s.arg(QString::fromLatin1(argv[2])).arg(i);
            report(u"begin %1 insert %2"_s.arg(i).arg(surname));
            status = model.appendRecord();
            if (status)
                status = model.setValue(model.rowCount() - 1, 0, surname);
            if (status)
                status = model.setValue(model.rowCount() - 1, 1, u"Вера"_s);
        } else {
            const int row = int(random.bounded(original));
            const QString surname = model.data(model.index(row, 0)).toString();
            const QString name = u"имя-%1-%2"_s.arg(QString::fromLatin1(argv[2])).arg(i);
            report(u"begin %1 update %2 %3"_s.arg(i).arg(surname, name));
            status = model.setValue(row, 1, name);
        }
        if (status)
            status = model.post();
        if (status) {
            report(u"done %1"_s.arg(i));
        } else {
            report(u"fail %1 %2"_s.arg(i).arg(status.errorMessage()));
            model.cancel();
        }
    }
}

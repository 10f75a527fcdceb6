// SPDX-License-Identifier: GPL-3.0-or-later
// g305_dialect_bench: how the time to translate and run an Access expression grows with its
// length: sums of n terms (+), joins of n texts (&) and sums of n Currency amounts, each timed
// for translation and for running it on an in-memory database. Grows linearly when every figure
// for 10 times the terms is about 10 times as large. Built with the other benchmarks
// (-DG305_BENCH=ON, target g305_dialect_bench); needs no X server.
#include "data/access/accessdialect.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Best of a few runs, in milliseconds: translation and running apart.
struct Timing
{
    double translate = 1e9;
    double run = 1e9;
    bool ok = true;
};

Timing measure(sqlite3 *db, const QString &sql, const QSet<QString> &currency)
{
    Timing best;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QElapsedTimer clock;
        clock.start();
        const Result<QString> translated = translateAccessSql(sql, currency);
        const double translate = double(clock.nsecsElapsed()) / 1e6;
        if (!translated) {
            best.ok = false;
            return best;
        }
        clock.restart();
        sqlite3_stmt *statement = nullptr;
        const QByteArray utf8 = translated->toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, nullptr)
            != SQLITE_OK) {
            best.ok = false;
            return best;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) { }
        sqlite3_finalize(statement);
        const double run = double(clock.nsecsElapsed()) / 1e6;
        best.translate = std::min(best.translate, translate);
        best.run = std::min(best.run, run);
    }
    return best;
}

} // namespace

int main()
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    if (!installAccessDialect(db).ok())
        return 1;
    sqlite3_exec(db,
                 "CREATE TABLE t (Сумма CURRENCY); INSERT INTO t VALUES (0.1), (0.2), (1500.5);",
                 nullptr, nullptr, nullptr);
    const QSet<QString> currency{u"сумма"_s};
    std::printf("%-28s %8s %14s %10s\n", "expression", "terms", "translate ms", "run ms");
    for (const int terms : {15, 150, 1500}) {
        const struct
        {
            const char *name;
            QString sql;
        } cases[] = {
            {"1 + 1 + …", u"SELECT 1"_s + QString(u" + 1"_s).repeated(terms - 1)},
            {"'a' & 'a' & …", u"SELECT 'a'"_s + QString(u" & 'a'"_s).repeated(terms - 1)},
            {"Сумма + Сумма + … (Currency)",
             u"SELECT Сумма"_s + QString(u" + Сумма"_s).repeated(terms - 1) + u" FROM t"_s},
        };
        for (const auto &c : cases) {
            const Timing timing = measure(db, c.sql, currency);
            if (!timing.ok)
                std::printf("%-28s %8d %14s %10s\n", c.name, terms, "refused", "-");
            else
                std::printf("%-28s %8d %14.3f %10.3f\n", c.name, terms, timing.translate,
                            timing.run);
        }
    }
    sqlite3_close(db);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QString>

// The databases the benchmarks open: a small group database so that start-up finds its four
// lists, and one with a long girls' list for the grid.
namespace GridDatabase {

inline constexpr int bigRows = 100000;

// The four lists with their declared text fields and a few rows each.
Status createGroupDatabase(const QString &filePath);
// The same four lists, the girls' list with `rows` rows.
Status create(const QString &filePath, int rows);
// The statement that reads the girls' list as the grid shows it, for the sqlite3 tool.
QString selectAll();

} // namespace GridDatabase

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QSettings;
class QueryDataset;
class TableDataset;

// The group database as the program knows it: the two connection strings and the four fixed
// lists with their declared text fields.

// Which of the two connection strings a dataset opens its own connection from.
enum class ConnectionSetting {
    Shared, // the query ADOQuery1 and the lists ADOTable1 to ADOTable3
    Table4, // the list ADOTable4
};

// The key under which the settings hold the string ("Database/…") and its built-in default.
QString connectionSettingKey(ConnectionSetting setting);
QString defaultConnectionString(ConnectionSetting setting);

// The settings file of the program (…/group305.conf in the user's configuration folder). The
// program only reads it.
QString settingsFilePath();

// The connection string from the settings file, or its default when the file does not hold it.
QString connectionString(ConnectionSetting setting);
// The same from settings the caller opened (tests, tools).
QString connectionString(ConnectionSetting setting, const QSettings &settings);

// One of the four lists of the group lists window.
struct GroupList
{
    QString datasetName; // "ADOTable1" …
    QString tableName; // "Список девочек" …
    QStringList fieldNames; // declared fields, in order, each text of at most 255 characters
    ConnectionSetting connection = ConnectionSetting::Shared;
};

// ADOTable1 … ADOTable4, in the order they open.
const QList<GroupList> &groupLists();

// The longest text a field holds, in UTF-16 code units.
inline constexpr int maxTextLength = 255;

// The dataset of one list (closed), named after it and holding its connection string from the
// settings file.
TableDataset *createListDataset(const GroupList &list, QObject *parent);
// The query of the query window, ADOQuery1 (closed), with the shared connection string.
QueryDataset *createQueryDataset(QObject *parent);

// Opens the datasets one after another; a failure leaves that dataset closed and is handed to
// report at once, before the next one opens. One error per dataset that failed, in the order
// given, each with its own message. A database server that could not be connected to is tried
// once in a call, however many of the datasets name it.
void openListDatasets(const QList<TableDataset *> &datasets,
                      const std::function<void(const Error &)> &report);

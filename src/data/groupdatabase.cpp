// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/groupdatabase.h"

#include "data/dataset.h"
#include "data/pgconnection.h"

#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

// Finds the connection string for each part of the program's data and builds the datasets that use
// it. A string comes from the settings file, or from a built-in default when its key is absent.
// The create functions hand that string to a new dataset but do not open it; openListDatasets()
// opens the lists afterwards.
QString connectionSettingKey(ConnectionSetting setting)
{
    switch (setting) {
    case ConnectionSetting::Shared:
        return u"Database/ConnectionString"_s;
    case ConnectionSetting::Table4:
        return u"Database/Table4ConnectionString"_s;
    }
    Q_UNREACHABLE();
}

QString defaultConnectionString(ConnectionSetting setting)
{
    switch (setting) {
    case ConnectionSetting::Shared:
        return u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=305.mdb;Persist Security Info=False"_s;
    case ConnectionSetting::Table4:
        return u"Provider=Microsoft.Jet.OLEDB.4.0;Password=\"\";Data Source=305.mdb;"
               u"Persist Security Info=True"_s;
    }
    // Reaching this is undefined behaviour, so a new ConnectionSetting needs its own case both
    // here and in connectionSettingKey().
    Q_UNREACHABLE();
}

QString settingsFilePath()
{
    // One file named after the program, with no organisation folder around it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/group305.conf"_s;
}

QString connectionString(ConnectionSetting setting, const QSettings &settings)
{
    const QVariant value = settings.value(connectionSettingKey(setting));
    // Only a missing key brings the default. A key stored with an empty value is valid and gives
    // an empty string.
    if (!value.isValid())
        return defaultConnectionString(setting);
    return value.toString();
}

QString connectionString(ConnectionSetting setting)
{
    // The file is opened anew on each call, so a dataset created later gets the settings as they
    // are then.
    const QSettings settings(settingsFilePath(), QSettings::IniFormat);
    return connectionString(setting, settings);
}

const QList<GroupList> &groupLists()
{
    // Built on the first call and kept until the program ends, so references to the lists and
    // their entries stay valid.
    static const QList<GroupList> lists = {
        {u"ADOTable1"_s,
         u"Список девочек"_s,
         {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s},
         ConnectionSetting::Shared},
        {u"ADOTable2"_s,
         u"Список мальчиков"_s,
         {u"Фамилия"_s, u"Имя"_s, u"Национальность"_s, u"Пол"_s},
         ConnectionSetting::Shared},
        {u"ADOTable3"_s,
         u"Бюджетная форма"_s,
         {u"Фамилия"_s, u"Имя"_s, u"Форма"_s},
         ConnectionSetting::Shared},
        {u"ADOTable4"_s,
         u"Платная форма"_s,
         {u"Фамилия"_s, u"Имя"_s, u"Форма"_s},
         ConnectionSetting::Table4},
    };
    return lists;
}

TableDataset *createListDataset(const GroupList &list, QObject *parent)
{
    auto *dataset = new TableDataset(list.datasetName, list.tableName, list.fieldNames, parent);
    dataset->setConnectionString(connectionString(list.connection));
    return dataset;
}

QueryDataset *createQueryDataset(QObject *parent)
{
    auto *query = new QueryDataset(u"ADOQuery1"_s, parent);
    query->setConnectionString(connectionString(ConnectionSetting::Shared));
    return query;
}

void openListDatasets(const QList<TableDataset *> &datasets,
                      const std::function<void(const Error &)> &report)
{
    // A server that cannot be reached is waited for once, not once a list.
    const ConnectionRound round;
    for (TableDataset *dataset : datasets) {
        // A failure is reported and the loop goes on, so one list that cannot be opened does not
        // keep the others closed. The report function must not be empty, since calling an empty
        // std::function throws.
        if (Status opened = dataset->open(); !opened)
            report(opened.error());
    }
}

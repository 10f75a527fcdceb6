// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/formbase.h"

#include <memory>

class BitBtn;
class DatasetModel;
class DBGrid;
class QueryBusyBox;
class SpeedButton;
class TableDataset;
class TextLabel;

// The group lists window: four lists of the group in editable grids at one place, each shown
// alone by its button and slid open or shut.
class TForm11 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm11)

public:
    TForm11();
    ~TForm11() override;

    // The four lists, opened while the window is created, and their declared fields.
    TableDataset *ADOTable1 = nullptr;
    TableDataset *ADOTable2 = nullptr;
    TableDataset *ADOTable3 = nullptr;
    TableDataset *ADOTable4 = nullptr;
    QString ADOTable1DSDesigner, ADOTable1DSDesigner2, ADOTable1DSDesigner3, ADOTable1DSDesigner4;
    QString ADOTable2DSDesigner, ADOTable2DSDesigner2, ADOTable2DSDesigner3, ADOTable2DSDesigner4;
    QString ADOTable3DSDesigner, ADOTable3DSDesigner2, ADOTable3DSDesigner3;
    QString ADOTable4DSDesigner, ADOTable4DSDesigner2, ADOTable4DSDesigner3;
    DatasetModel *DataSource1 = nullptr;
    DatasetModel *DataSource2 = nullptr;
    DatasetModel *DataSource3 = nullptr;
    DatasetModel *DataSource4 = nullptr;

    SpeedButton *SpeedButton1 = nullptr;
    TextLabel *Label1 = nullptr;
    DBGrid *DBGrid1 = nullptr;
    DBGrid *DBGrid2 = nullptr;
    DBGrid *DBGrid3 = nullptr;
    DBGrid *DBGrid4 = nullptr;
    BitBtn *BitBtn1 = nullptr;
    BitBtn *BitBtn2 = nullptr;
    BitBtn *BitBtn3 = nullptr;
    BitBtn *BitBtn4 = nullptr;

protected:
    void FormCreate() override;
    void openActiveDatasets() override;

private:
    void SpeedButton1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

    // Shown while a dataset of this window reads for long, to stop it.
    std::unique_ptr<QueryBusyBox> m_busyBox;
};

extern TForm11 *Form11;

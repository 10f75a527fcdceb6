// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/formbase.h"

#include <memory>

class BitBtn;
class DatasetModel;
class DBGrid;
class DBNavigator;
class LabeledEdit;
class QueryBusyBox;
class QueryDataset;
class SpeedButton;
class TextLabel;

// The query window: a SELECT put together from its parts, run against the group database, and
// its result in a grid whose first columns are then formatted.
class TForm10 final : public TFormBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm10)

public:
    TForm10();
    ~TForm10() override;

    QueryDataset *ADOQuery1 = nullptr;
    DatasetModel *DataSource1 = nullptr;

    SpeedButton *SpeedButton1 = nullptr;
    TextLabel *Label1 = nullptr;
    BitBtn *BitBtn1 = nullptr;
    BitBtn *BitBtn2 = nullptr;
    LabeledEdit *LabeledEdit1 = nullptr;
    LabeledEdit *LabeledEdit2 = nullptr;
    LabeledEdit *LabeledEdit3 = nullptr;
    LabeledEdit *LabeledEdit4 = nullptr;
    DBNavigator *DBNavigator1 = nullptr;
    DBGrid *DBGrid1 = nullptr;
    LabeledEdit *LabeledEdit5 = nullptr;

protected:
    void FormCreate() override;

private:
    void BitBtn1Click();
    void BitBtn2Click();
    void SpeedButton1Click();

    // One formatting step of a result column: centred title in Arial 12 pt, centred cells.
    void formatColumn(int index, int width);

    // Shown while a dataset of this window reads for long, to stop it.
    std::unique_ptr<QueryBusyBox> m_busyBox;
};

extern TForm10 *Form10;

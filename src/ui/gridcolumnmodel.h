// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/datasetmodel.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>

// One column of a data grid: the field it shows and how its title and cells look.
struct GridColumn
{
    QString fieldName;
    QString title;
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    QFont titleFont;
    Qt::Alignment alignment = Qt::AlignLeft;
    QFont font;
    int width = 64;
};

// The fonts a grid gives the columns it makes itself.
struct GridColumnDefaults
{
    QFont font;
    QFont titleFont;
};

// The column a grid makes for a field of its own accord: titled with the field's name, aligned
// as the field's kind of value is (numbers to the right), as wide as the field's display width
// in digits of the cell font or as its title, whichever is wider. sample is a value of the field
// (invalid when there is none), for fields whose kind the table does not declare.
GridColumn defaultGridColumn(const DatasetField &field, const QVariant &sample,
                             const GridColumnDefaults &defaults);

// How many characters a field's values are displayed with by default.
int displayWidthOf(const DatasetField &field, const QVariant &sample);

// The grid's columns over a dataset's grid model: either columns declared once, each bound to its
// field by name and kept while the dataset opens, closes or lacks the field, or one column per
// field made anew each time the dataset opens. Rows are the source's rows.
class GridColumnModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridColumnModel)

public:
    explicit GridColumnModel(const GridColumnDefaults &defaults, QObject *parent = nullptr);
    ~GridColumnModel() override;

    void setSource(DatasetModel *source);
    DatasetModel *source() const { return m_source; }

    // Declares the columns; an empty list goes back to one column per field.
    void setDeclaredColumns(const QList<GridColumn> &columns);

    const QList<GridColumn> &columns() const { return m_columns; }
    // Changes one column's looks in place (its field stays).
    void setColumn(int index, const GridColumn &column);

    // The source's column behind a grid column, -1 when its field is not there.
    int sourceColumn(int column) const;
    QModelIndex sourceIndex(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Edits pass to the source as they are; its writeFailed tells what went wrong.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    bool submit() override;
    void revert() override;

Q_SIGNALS:
    // The columns were made or bound anew (the dataset opened or closed, columns declared).
    void columnsRebuilt();

private:
    void connectSource();
    void rebuild();
    QList<GridColumn> buildColumns(const Dataset *dataset) const;

    GridColumnDefaults m_defaults;
    QPointer<DatasetModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    QList<GridColumn> m_columns;
    QList<int> m_sourceColumns;
    bool m_declared = false;
    bool m_resetting = false;
};

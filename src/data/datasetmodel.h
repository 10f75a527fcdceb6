// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "data/dataset.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QPointer>

// A grid's view of a dataset: one row per record, one column per field, and the record being
// edited or inserted held in a buffer until it is posted. The buffer holds only the cells the
// user changed, each with the value the user saw there before; a post writes those cells and no
// other. A post that fails keeps the buffer, so the user's typing is never lost: the user can
// retry or cancel.
//
// Views edit through Qt's model calls: setData, insertRows, removeRows, submit (post) and revert
// (cancel); when one of them fails, writeFailed carries the message. The calls that return a
// Status are for code that tells failures in its own words.
class DatasetModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DatasetModel)

public:
    enum class EditState {
        Browse, // no buffer
        Edit, // editRow() is a record of the dataset being edited
        Insert, // editRow() is a new record, not yet in the file
    };

    explicit DatasetModel(QObject *parent = nullptr);
    ~DatasetModel() override;

    // The model follows the dataset's opens and closes; a pending buffer is dropped with them.
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // DisplayRole and EditRole: the value (buffer first), NULL as an invalid QVariant.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Horizontal: the field names.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // EditRole only: setValue.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // One row only: insertRecord.
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    // One row only: deleteRecord.
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    // post(); revert() is cancel().
    bool submit() override;
    void revert() override;

    // Puts a typed value into the buffer, starting an edit of that row when none is open; an
    // open buffer on another row is posted first (and the edit refused if that fails). An empty
    // text stands for NULL. A text longer than 255 characters is refused, as is any edit of a
    // read-only dataset (the message says why).
    Status setValue(int row, int column, const QVariant &value);

    EditState state() const { return m_state; }
    int editRow() const { return m_state == EditState::Browse ? -1 : m_editRow; }
    // Whether the buffer differs from the record as read (an inserted record: any value typed).
    bool isModified() const;

    // Writes the buffer. Nothing to do in Browse; an inserted record with nothing typed is
    // dropped, as a grid leaves such a row. On failure the buffer stays as it was.
    Status post();
    // Drops the buffer: an edited record shows its values again, an inserted one goes.
    void cancel();

    // Opens an empty new record at row (0 … rowCount()), after posting any open buffer.
    Status insertRecord(int row);
    Status appendRecord() { return insertRecord(rowCount()); }
    // Deletes the record at row from the file. The row's own buffer is dropped first (an
    // inserted record is only dropped); another row's open buffer is posted first.
    Status deleteRecord(int row);

    bool isEditable() const;
    QString readOnlyReason() const;

Q_SIGNALS:
    void stateChanged(DatasetModel::EditState state);
    // A model call of a view failed; the message is fit to be shown as it stands.
    void writeFailed(const QString &message);

private:
    int datasetRow(int modelRow) const;
    int modelRow(int datasetRow) const;
    void setState(EditState state, int row);
    void clearBuffer();
    void connectDataset();
    // Writes the pending record before the cursor leaves it for `row`, which follows the rows
    // that move when an empty new record is dropped instead.
    Status postBeforeMovingTo(int &row);
    // Tells a failure of a view's model call.
    bool reported(const Status &status);

    QPointer<Dataset> m_dataset;
    QList<QMetaObject::Connection> m_connections;
    EditState m_state = EditState::Browse;
    int m_editRow = -1;
    // The changed cells of the buffer's record by field, and what the user saw there before.
    QMap<int, QVariant> m_changes;
    QMap<int, QVariant> m_originals;
    bool m_ownChange = false;
    int m_pendingShift = 0; // how far the buffer's row moves once a record is in or out
    bool m_pendingDrop = false; // the buffer's record is being removed
};

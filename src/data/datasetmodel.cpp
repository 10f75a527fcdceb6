// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/datasetmodel.h"

#include "data/groupdatabase.h"
#include "data/numbertext.h"
#include "data/sqlitevalues.h"

using namespace Qt::StringLiterals;

namespace {

// Lays one buffered record over a dataset's records so that a table view can edit it. Reads go to
// the buffer first and then to the dataset, with row numbers translated while a new record is on
// show. Writes collect in the buffer until post() hands them to the dataset, whose signals are
// turned into the model's begin and end calls. The state, the edit row and the two buffer maps
// change together, and inside a begin/end pair wherever the row count changes, so views see
// matching numbers. The Qt overrides forward to the Status methods.
bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) { }

DatasetModel::~DatasetModel() = default;

void DatasetModel::setDataset(Dataset *dataset)
{
    // Setting the same dataset again changes nothing, so a pending buffer survives it.
    if (dataset == m_dataset)
        return;
    beginResetModel();
    // The old dataset's connections go first; otherwise its later signals would still reset or
    // shift rows of a model that shows another dataset.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    const bool hadBuffer = m_state != EditState::Browse;
    m_state = EditState::Browse;
    m_editRow = -1;
    clearBuffer();
    m_dataset = dataset;
    if (m_dataset)
        connectDataset();
    endResetModel();
    // Sent only after endResetModel, when a listener that reads the model back finds the new
    // dataset and no buffer.
    if (hadBuffer)
        Q_EMIT stateChanged(m_state);
}

void DatasetModel::connectDataset()
{
    Dataset *dataset = m_dataset;
    // The reset stays open from aboutToReset until reset arrives, so the dataset has to send the
    // two as a pair. The buffer goes at the start because its row number means nothing once the
    // records are replaced.
    m_connections << connect(dataset, &Dataset::aboutToReset, this, [this] {
        beginResetModel();
        m_state = EditState::Browse;
        m_editRow = -1;
        clearBuffer();
    });
    m_connections << connect(dataset, &Dataset::reset, this, [this] {
        endResetModel();
        Q_EMIT stateChanged(m_state);
    });
    // The buffer's row moves with records inserted or removed before it, once they are in or
    // out: until then the views still see the old rows.
    m_connections << connect(dataset, &Dataset::recordAboutToBeInserted, this, [this](int row) {
        // During post() the new record already has its row in the model, so announcing it again
        // would add a second one.
        if (m_ownChange)
            return;
        int at = row;
        m_pendingShift = 0;
        // The dataset does not count the unposted row. With a new record at model row 2, an
        // insertion at dataset row 1 appears at row 1 and pushes the buffer to 3; one at dataset
        // row 2 appears below the buffer, at row 3.
        if (m_state == EditState::Insert) {
            if (row < m_editRow)
                m_pendingShift = 1;
            else
                at = row + 1;
        } else if (m_state == EditState::Edit && row <= m_editRow) {
            // A record inserted exactly at the edited row pushes it down too, hence <= and not <.
            m_pendingShift = 1;
        }
        beginInsertRows({}, at, at);
    });
    m_connections << connect(dataset, &Dataset::recordInserted, this, [this](int) {
        if (m_ownChange)
            return;
        m_editRow += m_pendingShift;
        m_pendingShift = 0;
        endInsertRows();
    });
    m_connections << connect(dataset, &Dataset::recordAboutToBeRemoved, this, [this](int row) {
        const int at = modelRow(row);
        m_pendingShift = 0;
        // The edited record itself is going, so its buffer must go with it. deleteRecord() cancels
        // such an edit beforehand, so this serves removals that reach the dataset by another way.
        m_pendingDrop = m_state == EditState::Edit && row == m_editRow;
        // Compared in model rows: with a new record at row 2, removing dataset row 1 moves the
        // buffer up to 1, while dataset row 2 is model row 3 and leaves it alone.
        if (!m_pendingDrop && m_state != EditState::Browse && at < m_editRow)
            m_pendingShift = -1;
        beginRemoveRows({}, at, at);
    });
    m_connections << connect(dataset, &Dataset::recordRemoved, this, [this](int) {
        m_editRow += m_pendingShift;
        m_pendingShift = 0;
        const bool drop = m_pendingDrop;
        m_pendingDrop = false;
        if (drop) {
            m_state = EditState::Browse;
            m_editRow = -1;
            clearBuffer();
        }
        // The edit row and state are settled before this call, because views may read the model
        // again as soon as it ends.
        endRemoveRows();
        if (drop)
            Q_EMIT stateChanged(m_state);
    });
    m_connections << connect(dataset, &Dataset::recordChanged, this, [this](int row) {
        const int at = modelRow(row);
        Q_EMIT dataChanged(index(at, 0), index(at, qMax(0, columnCount() - 1)));
    });
    m_connections << connect(dataset, &QObject::destroyed, this, [this] {
        // Qt clears QPointers before destroyed is emitted, so m_dataset is already null here and
        // the model comes out of the reset with no rows and no columns.
        beginResetModel();
        m_state = EditState::Browse;
        m_editRow = -1;
        clearBuffer();
        endResetModel();
    });
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset)
        return 0;
    // The unposted record is the one extra row; post() and cancel() take it away again by leaving
    // Insert.
    return m_dataset->recordCount() + (m_state == EditState::Insert ? 1 : 0);
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset)
        return 0;
    return m_dataset->fieldCount();
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // Asks itself for the edit value, so the shown text follows the buffer by the same rules as
    // the editor.
    if (role == Qt::DisplayRole)
        return displayValue(data(index, Qt::EditRole));
    if (role != Qt::EditRole)
        return {};
    if (m_state != EditState::Browse && index.row() == m_editRow) {
        // Presence in the map decides, not the value: a cell changed to NULL is stored as an
        // invalid QVariant and must still hide the dataset's value.
        if (const auto changed = m_changes.constFind(index.column()); changed != m_changes.cend())
            return *changed;
        // The dataset has no record behind this row yet, and reading on would show the values of
        // the neighbour that holds its number.
        if (m_state == EditState::Insert)
            return {};
    }
    return m_dataset->value(datasetRow(index.row()), index.column());
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_dataset && section >= 0
        && section < m_dataset->fieldCount())
        return m_dataset->fields().at(section).name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && isEditable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    return reported(setValue(index.row(), index.column(), value));
}

bool DatasetModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // The buffer has room for a single record, so a request for several rows is refused whole.
    if (parent.isValid() || count != 1)
        return false;
    return reported(insertRecord(row));
}

bool DatasetModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count != 1)
        return false;
    return reported(deleteRecord(row));
}

bool DatasetModel::submit()
{
    return reported(post());
}

void DatasetModel::revert()
{
    cancel();
}

bool DatasetModel::reported(const Status &status)
{
    if (!status)
        Q_EMIT writeFailed(status.errorMessage());
    return status.ok();
}

// Checks come before any change of state, so a refused value neither opens an edit nor posts
// another row's buffer.
Status DatasetModel::setValue(int row, int column, const QVariant &value)
{
    if (!isEditable())
        return makeError(readOnlyReason());
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return makeError(m_dataset->name() + u": Нет такой ячейки."_s);

    QVariant typed = value;
    if (typed.typeId() == QMetaType::QString) {
        const QString text = typed.toString();
        if (text.isEmpty()) {
            typed = QVariant();
        } else if (Status checked = m_dataset->checkTextLength(column, text); !checked) {
            return checked;
        }
    }

    if (m_state != EditState::Browse && row != m_editRow) {
        // May lower row: with an empty new record at row 2, an edit aimed at row 5 continues at
        // row 4, once row 2 has been dropped. The code below must use the adjusted number.
        if (Status posted = postBeforeMovingTo(row); !posted)
            return posted;
    }
    if (m_state == EditState::Browse)
        setState(EditState::Edit, row);
    if (m_state == EditState::Edit) {
        // The value the user saw in the cell before changing it, kept for the write's check.
        if (!m_originals.contains(column))
            m_originals.insert(column, m_dataset->value(datasetRow(row), column));
        // Typing the old value back takes the cell out of the write. If it was the last change,
        // the row stays in Edit but isModified() is false, and post() then writes nothing.
        if (sameValue(typed, m_originals.value(column))) {
            m_changes.remove(column);
            m_originals.remove(column);
        } else {
            m_changes.insert(column, typed);
        }
    } else if (isNull(typed)) {
        // A new record starts out all NULL, so a NULL cell needs no entry; clearing the only typed
        // cell makes the record count as empty again.
        m_changes.remove(column);
    } else {
        m_changes.insert(column, typed);
    }
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    return Status::success();
}

bool DatasetModel::isModified() const
{
    return m_state != EditState::Browse && !m_changes.isEmpty();
}

Status DatasetModel::post()
{
    switch (m_state) {
    case EditState::Browse:
        return Status::success();
    case EditState::Edit: {
        // Kept aside because setState() puts m_editRow back to -1 before the row is announced.
        const int row = m_editRow;
        if (isModified()) {
            QList<Dataset::FieldChange> changes;
            for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
                changes.append({it.key(), it.value(), m_originals.value(it.key())});
            if (Status written = m_dataset->updateRecord(datasetRow(row), changes); !written) {
                // Where the record was read anew, the user has now seen the file's value: a
                // further post writes over it on purpose, and a cell the file now holds as typed
                // is no change any more.
                const int record = datasetRow(row);
                // Say 5 was read and 7 typed. If the dataset now gives 6, the original becomes 6
                // and the next post checks against that; if it gives 7, the cell leaves the
                // buffer. The state remains Edit in both cases.
                for (auto it = m_changes.begin(); it != m_changes.end();) {
                    const QVariant now = m_dataset->value(record, it.key());
                    m_originals[it.key()] = now;
                    if (sameValue(now, it.value())) {
                        m_originals.remove(it.key());
                        it = m_changes.erase(it);
                    } else {
                        ++it;
                    }
                }
                Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
                return written;
            }
        }
        setState(EditState::Browse, -1);
        Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
        return Status::success();
    }
    case EditState::Insert: {
        const int row = m_editRow;
        if (!isModified()) {
            cancel();
            return Status::success();
        }
        Record values(m_dataset->fieldCount());
        for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
            values[it.key()] = it.value();
        // The row is on show already; the dataset's own announcement of it is not repeated.
        m_ownChange = true;
        // The buffer's model row serves as the dataset row unchanged, since only rows below the
        // new one are numbered differently.
        const Status written = m_dataset->insertRecord(row, values);
        m_ownChange = false;
        // The flag is lowered before this return, so later insertions by others are announced
        // again; the state stays Insert with the typed values in place.
        if (!written)
            return written;
        setState(EditState::Browse, -1);
        Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
        return Status::success();
    }
    }
    return Status::success();
}

void DatasetModel::cancel()
{
    const int row = m_editRow;
    switch (m_state) {
    case EditState::Browse:
        return;
    case EditState::Edit:
        setState(EditState::Browse, -1);
        Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
        return;
    case EditState::Insert:
        // setState() is not used here: it would send stateChanged before endRemoveRows, while the
        // views still count the row.
        beginRemoveRows({}, row, row);
        m_state = EditState::Browse;
        m_editRow = -1;
        clearBuffer();
        endRemoveRows();
        Q_EMIT stateChanged(m_state);
        return;
    }
}

Status DatasetModel::insertRecord(int row)
{
    if (!isEditable())
        return makeError(readOnlyReason());
    if (m_state != EditState::Browse) {
        if (Status posted = postBeforeMovingTo(row); !posted)
            return posted;
    }
    // Clamped only now, because posting may have dropped a row. Appending with 10 records and an
    // empty new one asks for row 11; the drop makes it 10, which is again the end.
    row = qBound(0, row, rowCount());
    beginInsertRows({}, row, row);
    clearBuffer();
    m_state = EditState::Insert;
    m_editRow = row;
    endInsertRows();
    Q_EMIT stateChanged(m_state);
    return Status::success();
}

Status DatasetModel::deleteRecord(int row)
{
    if (!isEditable())
        return makeError(readOnlyReason());
    if (row < 0 || row >= rowCount())
        return makeError(m_dataset->name() + u": Нет записи номер %1."_s.arg(row + 1));
    if (m_state != EditState::Browse) {
        if (row == m_editRow) {
            const bool inserted = m_state == EditState::Insert;
            cancel();
            // A new record was never in the dataset, so going on would delete the record that took
            // over its row number.
            if (inserted)
                return Status::success();
        } else if (Status posted = postBeforeMovingTo(row); !posted) {
            return posted;
        }
    }
    // Each path here leaves the state at Browse, so model and dataset rows agree.
    return m_dataset->deleteRecord(datasetRow(row));
}

Status DatasetModel::postBeforeMovingTo(int &row)
{
    const int pending = m_editRow;
    // An empty new record is dropped rather than written, and the rows below it move up.
    const bool dropsRow = m_state == EditState::Insert && !isModified();
    if (Status posted = post(); !posted)
        return posted;
    if (dropsRow && row > pending)
        --row;
    return Status::success();
}

bool DatasetModel::isEditable() const
{
    return m_dataset && m_dataset->canModify();
}

QString DatasetModel::readOnlyReason() const
{
    if (!m_dataset)
        return u"Таблица не связана с набором данных."_s;
    return m_dataset->readOnlyReason();
}

int DatasetModel::datasetRow(int row) const
{
    // With a new record at model row 2, model row 3 is dataset row 2. Row 2 itself maps to 2, the
    // place where the record will be inserted.
    if (m_state == EditState::Insert && row > m_editRow)
        return row - 1;
    return row;
}

int DatasetModel::modelRow(int row) const
{
    // The inverse of datasetRow() for records of the dataset: it never returns the new record's
    // own row, so with that at 2, dataset row 2 gives 3.
    if (m_state == EditState::Insert && row >= m_editRow)
        return row + 1;
    return row;
}

void DatasetModel::setState(EditState state, int row)
{
    const bool changed = state != m_state;
    m_state = state;
    m_editRow = row;
    // Entering Edit does not clear anything, and relies on the buffer having been emptied on the
    // last return to Browse.
    if (state == EditState::Browse)
        clearBuffer();
    if (changed)
        Q_EMIT stateChanged(m_state);
}

void DatasetModel::clearBuffer()
{
    m_changes.clear();
    m_originals.clear();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gridcolumnmodel.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"

#include <QFontMetrics>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Turns a dataset model into the columns of a grid, choosing each default column's alignment and
// width from the field's declared type or, without one, from a sample value. GridColumnModel holds
// two lists in step: the columns' looks, and for each the source column behind it or -1. A change
// of source, of declared columns or of the source's structure runs through rebuild() inside a
// model reset, and columnsRebuilt follows once the reset has ended. Cell reads and edits go
// through sourceIndex() to the source, while row changes come back as the source's signals,
// repeated here with the same row numbers.
enum class ValueKind { Text, Integer, Real, Boolean, DateTime, Blob };

// Matches by substring, so the order of the tests decides for names that fit several: LONGTEXT
// contains both TEXT and LONG and is Text because the text names are tried first. A name that
// matches nothing is Text too.
ValueKind kindOfDeclared(const QString &declared)
{
    const QString type = declared.toUpper();
    if (type.contains(u"CHAR"_s) || type.contains(u"TEXT"_s) || type.contains(u"CLOB"_s)
        || type.contains(u"MEMO"_s))
        return ValueKind::Text;
    // BIT has to be the whole name, unlike the others, so a longer name that merely contains it
    // does not become Boolean here.
    if (type.contains(u"BOOL"_s) || type.contains(u"YESNO"_s) || type == u"BIT"_s)
        return ValueKind::Boolean;
    if (type.contains(u"DATE"_s) || type.contains(u"TIME"_s))
        return ValueKind::DateTime;
    if (type.contains(u"INT"_s) || type.contains(u"COUNTER"_s) || type.contains(u"LONG"_s))
        return ValueKind::Integer;
    if (type.contains(u"REAL"_s) || type.contains(u"FLOA"_s) || type.contains(u"DOUB"_s)
        || type.contains(u"NUM"_s) || type.contains(u"DEC"_s) || type.contains(u"CURRENCY"_s)
        || type.contains(u"MONEY"_s) || type.contains(u"SINGLE"_s))
        return ValueKind::Real;
    if (type.contains(u"BLOB"_s) || type.contains(u"BINARY"_s) || type.contains(u"IMAGE"_s)
        || type.contains(u"OLE"_s))
        return ValueKind::Blob;
    return ValueKind::Text;
}

// A declared type settles the kind alone and the sample is then ignored. Without one the sample's
// stored type decides, so 3.5 held as a double gives Real, while a string or an invalid sample
// gives Text.
ValueKind kindOf(const DatasetField &field, const QVariant &sample)
{
    if (!field.declaredType.isEmpty())
        return kindOfDeclared(field.declaredType);
    switch (sample.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return ValueKind::Integer;
    case QMetaType::Double:
        return ValueKind::Real;
    case QMetaType::QByteArray:
        return ValueKind::Blob;
    default:
        return ValueKind::Text;
    }
}

// The length a declared text type gives ("TEXT(255)", "VARCHAR(50)"), 0 when it gives none.
int declaredLength(const QString &declared)
{
    // The parentheses must hold a single number: "CHAR( 12 )" gives 12, but "(10,2)" does not
    // match and gives 0. A number too large for int also comes out as 0, since toInt() returns 0
    // on overflow.
    static const QRegularExpression length(u"\\(\\s*(\\d+)\\s*\\)"_s);
    const QRegularExpressionMatch match = length.match(declared);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

int displayWidthOf(const DatasetField &field, const QVariant &sample)
{
    switch (kindOf(field, sample)) {
    case ValueKind::Text: {
        const int length = declaredLength(field.declaredType);
        // A length of 0 stands for none declared, which is also the case for a field with an empty
        // declared type.
        return length > 0 ? length : 20;
    }
    case ValueKind::Integer:
        return 11;
    case ValueKind::Real:
        return 15;
    case ValueKind::Boolean:
        return 5;
    case ValueKind::DateTime:
        return 18;
    case ValueKind::Blob:
        return 10;
    }
    return 20;
}

GridColumn defaultGridColumn(const DatasetField &field, const QVariant &sample,
                             const GridColumnDefaults &defaults)
{
    GridColumn column;
    column.fieldName = field.name;
    column.title = field.name;
    column.titleFont = defaults.titleFont;
    column.font = defaults.font;
    const ValueKind kind = kindOf(field, sample);
    column.alignment
        = kind == ValueKind::Integer || kind == ValueKind::Real ? Qt::AlignRight : Qt::AlignLeft;
    const QFontMetrics cells(defaults.font);
    const QFontMetrics titles(defaults.titleFont);
    // The display width counts characters, so it is multiplied by the width of a zero in the cell
    // font. An Integer field with 6-pixel digits gets 11 * 6 + 4 = 70; if its title measures 80,
    // the title's 84 wins.
    const int byValues = displayWidthOf(field, sample) * cells.horizontalAdvance(u'0') + 4;
    const int byTitle = titles.horizontalAdvance(column.title) + 4;
    column.width = std::max(byValues, byTitle);
    return column;
}

GridColumnModel::GridColumnModel(const GridColumnDefaults &defaults, QObject *parent)
    : QAbstractTableModel(parent), m_defaults(defaults)
{ }

GridColumnModel::~GridColumnModel() = default;

void GridColumnModel::setSource(DatasetModel *source)
{
    // The reset opens before the source is swapped, because rowCount() and the columns change with
    // it. The old connections are dropped first, so the former source can no longer drive this
    // model. A null source is allowed: declared columns then stay, all unbound, and automatic ones
    // vanish.
    beginResetModel();
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    connectSource();
    rebuild();
    endResetModel();
    Q_EMIT columnsRebuilt();
}

void GridColumnModel::setDeclaredColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    // Must be set before rebuild(), which reads it to decide whether to keep m_columns or replace
    // them with one column per field.
    m_declared = !columns.isEmpty();
    m_columns = columns;
    rebuild();
    endResetModel();
    Q_EMIT columnsRebuilt();
}

// An index out of range is ignored. On a column made automatically the change lasts only until the
// next rebuild(), which makes those columns anew.
void GridColumnModel::setColumn(int index, const GridColumn &column)
{
    if (index < 0 || index >= m_columns.size())
        return;
    GridColumn &target = m_columns[index];
    const QString field = target.fieldName;
    target = column;
    // The old field name is put back over the one passed in, so the binding in m_sourceColumns
    // stays right without a rebuild.
    target.fieldName = field;
    Q_EMIT headerDataChanged(Qt::Horizontal, index, index);
    // With no rows there is no valid cell index to report, so only the header change is announced.
    if (rowCount() > 0)
        Q_EMIT dataChanged(this->index(0, index), this->index(rowCount() - 1, index),
                           {Qt::FontRole, Qt::TextAlignmentRole});
}

int GridColumnModel::sourceColumn(int column) const
{
    return column >= 0 && column < m_sourceColumns.size() ? m_sourceColumns.at(column) : -1;
}

QModelIndex GridColumnModel::sourceIndex(const QModelIndex &index) const
{
    // An index of another model is refused, as its row and column would mean something else here.
    // Callers get an invalid index for an unbound column as well, and rely on that to treat the
    // cell as empty and not writable.
    if (!m_source || !index.isValid() || index.model() != this)
        return {};
    const int column = sourceColumn(index.column());
    if (column < 0)
        return {};
    return m_source->index(index.row(), column);
}

void GridColumnModel::connectSource()
{
    if (!m_source)
        return;
    DatasetModel *source = m_source;
    // The flag keeps a second announcement from opening another reset while one is still open; the
    // first completing signal closes it.
    const auto beginReset = [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    };
    const auto endReset = [this] {
        // The columns are rebuilt before the reset ends, so views that read the model again on its
        // end find the new columns and bindings.
        rebuild();
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        }
        Q_EMIT columnsRebuilt();
    };
    m_connections << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, beginReset);
    m_connections << connect(source, &QAbstractItemModel::modelReset, this, endReset);
    // The fields change only by a reset; a change of columns or layout is taken as one.
    m_connections << connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this,
                             beginReset);
    m_connections << connect(source, &QAbstractItemModel::columnsInserted, this, endReset);
    m_connections << connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                             beginReset);
    m_connections << connect(source, &QAbstractItemModel::columnsRemoved, this, endReset);
    m_connections << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, beginReset);
    m_connections << connect(source, &QAbstractItemModel::layoutChanged, this, endReset);

    // Row numbers are passed on unchanged because grid rows are the source's rows. The source's
    // parent index is replaced by an empty one, since an index of the source must not be handed
    // out as one of this model.
    m_connections << connect(
        source, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    m_connections << connect(source, &QAbstractItemModel::rowsInserted, this,
                             [this] { endInsertRows(); });
    m_connections << connect(
        source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
    m_connections << connect(source, &QAbstractItemModel::rowsRemoved, this,
                             [this] { endRemoveRows(); });
    m_connections << connect(source, &QAbstractItemModel::dataChanged, this,
                             [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                                 // Without columns, columnCount() - 1 would be -1 and make an
                                 // invalid index.
                                 if (columnCount() == 0 || !topLeft.isValid()
                                     || !bottomRight.isValid())
                                     return;
                                 // The change is widened to whole rows: declared columns may stand
                                 // in another order than the source's, so its column range does
                                 // not map to one range here.
                                 Q_EMIT dataChanged(index(topLeft.row(), 0),
                                                    index(bottomRight.row(), columnCount() - 1));
                             });
    m_connections << connect(source, &QAbstractItemModel::headerDataChanged, this,
                             [this](Qt::Orientation orientation, int first, int last) {
                                 // Horizontal titles come from m_columns, so a change to the
                                 // source's own titles alters nothing here.
                                 if (orientation == Qt::Vertical)
                                     Q_EMIT headerDataChanged(orientation, first, last);
                             });
}

QList<GridColumn> GridColumnModel::buildColumns(const Dataset *dataset) const
{
    QList<GridColumn> columns;
    if (!dataset || !dataset->isActive())
        return columns;
    const QList<DatasetField> &fields = dataset->fields();
    for (int i = 0; i < fields.size(); ++i) {
        QVariant sample;
        // Stops at the first valid value: with rows holding invalid, invalid, 7, the sample is 7.
        // A field with no valid value is scanned to the last record and leaves the sample invalid.
        for (int row = 0; row < dataset->recordCount() && !sample.isValid(); ++row)
            sample = dataset->value(row, i);
        columns << defaultGridColumn(fields.at(i), sample, m_defaults);
    }
    return columns;
}

// Callers run this inside a model reset, as it can change the number of columns. It leaves
// m_sourceColumns with exactly one entry per column.
void GridColumnModel::rebuild()
{
    const Dataset *dataset = m_source ? m_source->dataset() : nullptr;
    if (!m_declared)
        m_columns = buildColumns(dataset);
    m_sourceColumns.clear();
    const QStringList names
        = dataset && dataset->isActive() ? dataset->fieldNames() : QStringList();
    // Declared columns are found by name: columns "name", "id" over fields "id", "name", "note"
    // give 1, 0, and a missing field gives -1. Automatic columns were built in field order, so
    // their own position is the source column.
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        m_sourceColumns << (m_declared ? int(names.indexOf(m_columns.at(i).fieldName)) : int(i));
    // When the source model and the dataset disagree on the number of columns, positions taken
    // from the field names cannot be used on the model, so every column is unbound.
    if (m_source && m_source->columnCount() != names.size())
        m_sourceColumns.fill(-1);
}

int GridColumnModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent has no children, as the table is flat. Rows are counted even when no column
    // is bound; their cells are then empty.
    if (parent.isValid() || !m_source)
        return 0;
    return m_source->rowCount();
}

int GridColumnModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridColumnModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || index.column() >= m_columns.size())
        return {};
    const GridColumn &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        // For an unbound column sourceIndex() is invalid, and data() on an invalid index gives an
        // empty variant.
        const QVariant value = sourceIndex(index).data(Qt::DisplayRole);
        // Only the displayed text is replaced; the edit role still hands out the bytes themselves.
        if (value.typeId() == QMetaType::QByteArray)
            return u"(BLOB)"_s;
        return value;
    }
    case Qt::EditRole:
        return sourceIndex(index).data(Qt::EditRole);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    case Qt::FontRole:
        return column.font;
    default:
        return {};
    }
}

QVariant GridColumnModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    const GridColumn &column = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return column.title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.titleAlignment | Qt::AlignVCenter);
    case Qt::FontRole:
        return column.titleFont;
    default:
        return {};
    }
}

Qt::ItemFlags GridColumnModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return Qt::NoItemFlags;
    const QModelIndex source = sourceIndex(index);
    // Cells of an unbound column can be selected but not edited.
    if (!source.isValid())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return m_source->flags(source);
}

bool GridColumnModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const QModelIndex source = sourceIndex(index);
    // A valid source index implies a source, since sourceIndex() returns none without one.
    return source.isValid() && m_source->setData(source, value, role);
}

bool GridColumnModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // No beginInsertRows() here: the source's own row signals trigger it through connectSource(),
    // and a second call would announce the same rows twice. removeRows() works the same way.
    return m_source && !parent.isValid() && m_source->insertRows(row, count);
}

bool GridColumnModel::removeRows(int row, int count, const QModelIndex &parent)
{
    return m_source && !parent.isValid() && m_source->removeRows(row, count);
}

bool GridColumnModel::submit()
{
    // Without a source there is nothing to submit, which counts as success.
    return !m_source || m_source->submit();
}

void GridColumnModel::revert()
{
    if (m_source)
        m_source->revert();
}

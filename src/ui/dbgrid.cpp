// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dbgrid.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/groupdatabase.h"
#include "shell/apptitle.h"
#include "shell/messageboxes.h"
#include "ui/gridclipboard.h"
#include "ui/gridpainting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

bool confirmDelete()
{
    return MessageBoxes::askOkCancel(u"Delete record?"_s);
}

} // namespace

// The cell editor: a bare line edit in the column's font and alignment. What it holds goes into
// the record, through the model, only when the user typed something. Esc and Ctrl+Delete in the
// editor are the grid's to handle.
class GridDelegate final : public GridCellPainter
{
public:
    struct Hooks
    {
        QColor base; // the editor's background
        std::function<void(QLineEdit *, const QModelIndex &)> opened;
        std::function<void(QLineEdit *)> closed;
        std::function<void(QLineEdit *)> escape;
        std::function<void(QLineEdit *)> controlDelete;
        std::function<bool()> keepOpen; // while a box of the grid's own asks the user
    };

    GridDelegate(QObject *parent, Hooks hooks) : GridCellPainter(parent), m_hooks(std::move(hooks))
    { }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setFont(index.data(Qt::FontRole).value<QFont>());
        editor->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        QPalette palette = editor->palette();
        palette.setColor(QPalette::Base, m_hooks.base);
        editor->setPalette(palette);
        m_hooks.opened(editor, index);
        return editor;
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        m_hooks.closed(static_cast<QLineEdit *>(editor));
        GridCellPainter::destroyEditor(editor, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = static_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // The editor cuts the typing at the longest text a field holds; a longer value read from
        // the file is shown whole.
        line->setMaxLength(std::max<int>(maxTextLength, int(text.size())));
        line->setText(text);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *line = static_cast<QLineEdit *>(editor);
        if (!line->isModified())
            return;
        if (model->setData(index, line->text(), Qt::EditRole))
            line->setModified(false);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *line = qobject_cast<QLineEdit *>(object);
        // The focus the confirmation of a delete takes away is not the user leaving the cell.
        if (line && event->type() == QEvent::FocusOut && m_hooks.keepOpen())
            return false;
        if (line && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                m_hooks.escape(line);
                return true;
            }
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
                m_hooks.controlDelete(line);
                return true;
            }
        }
        return GridCellPainter::eventFilter(object, event);
    }

private:
    Hooks m_hooks;
};

DBGrid::DBGrid(QWidget *parent, const QRect &geometry, const Options &options)
    : QTableView(parent), m_options(options)
{
    setGeometry(geometry);
    setFont(options.font);
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // No delayed edit on a click of the current cell: while Qt waits to tell it from a double
    // click, typed keys would not reach the cell (mouseReleaseEvent opens the editor at once).
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, options.color);
    // Out of focus the current cell is not highlighted.
    colours.setColor(QPalette::Inactive, QPalette::Highlight, options.color);
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::Text));
    setPalette(colours);

    auto *titles = makeGridHeader(Qt::Horizontal, this);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setMinimumSectionSize(0);
    titles->setStretchLastSection(false);
    titles->setHighlightSections(false);
    titles->setSectionsClickable(false);
    setHorizontalHeader(titles);
    auto *indicators = makeGridHeader(Qt::Vertical, this);
    indicators->setSectionResizeMode(QHeaderView::Fixed);
    indicators->setMinimumSectionSize(0);
    indicators->setHighlightSections(false);
    indicators->setSectionsClickable(false);
    indicators->setDefaultSectionSize(rowHeight());
    indicators->setFixedWidth(indicatorWidth);
    setVerticalHeader(indicators);

    // The top-left corner is a fixed cell as well.
    if (auto *corner = findChild<QAbstractButton *>())
        corner->installEventFilter(this);

    GridDelegate::Hooks hooks;
    hooks.base = options.color;
    hooks.opened = [this](QLineEdit *editor, const QModelIndex &index) {
        m_editor = editor;
        m_editorCell = index;
        m_refusal.clear();
    };
    hooks.closed = [this](QLineEdit *editor) {
        if (m_editor == editor) {
            m_editor.clear();
            m_refusal.clear();
        }
    };
    hooks.escape = [this](QLineEdit *editor) {
        // The first Esc drops the cell's typing; with none, the record's edit goes too.
        const bool typed = editor->isModified();
        m_refusal.clear();
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (!typed)
            cancelRecord();
    };
    hooks.controlDelete = [this](QLineEdit *) { deleteCurrent(); };
    hooks.keepOpen = [this] { return m_confirming; };
    m_delegate = new GridDelegate(this, std::move(hooks));
    setItemDelegate(m_delegate);

    m_columns = new GridColumnModel({options.font, options.titleFont}, this);
    setModel(m_columns);
    // The view submits its model whenever the current row changes (QAbstractItemView ties
    // currentRowChanged to submit); the grid posts the row itself when it is left, and a failure
    // keeps the cursor there.
    disconnect(selectionModel(), &QItemSelectionModel::currentRowChanged, m_columns, nullptr);
    connect(m_columns, &GridColumnModel::columnsRebuilt, this, &DBGrid::applyColumns);
    connect(m_columns, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation) {
                if (orientation == Qt::Horizontal)
                    updateTitleHeight();
            });
    connect(titles, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (logical < columnCount() && column(logical).width != size) {
            GridColumn changed = column(logical);
            changed.width = size;
            m_columns->setColumn(logical, changed);
        }
    });
    updateTitleHeight();
}

DBGrid::~DBGrid() = default;

void DBGrid::setDataSource(DatasetModel *source)
{
    if (DatasetModel *old = m_columns->source())
        disconnect(old, nullptr, this, nullptr);
    m_columns->setSource(source);
    if (source) {
        connect(source, &DatasetModel::stateChanged, verticalHeader()->viewport(),
                qOverload<>(&QWidget::update));
        connect(source, &DatasetModel::writeFailed, this, &DBGrid::writeFailed);
    }
}

void DBGrid::writeFailed(const QString &message)
{
    // The record refused what the editor holds: the editor stays open with it.
    if (m_committing)
        m_refusal = message;
    if (m_collecting) {
        m_failure = message;
        return;
    }
    if (m_committing)
        return;
    QTimer::singleShot(0, this, [this, message] { showError(message); });
}

void DBGrid::commitData(QWidget *editor)
{
    if (editor == m_editor)
        m_refusal.clear();
    const bool outer = std::exchange(m_committing, editor == m_editor);
    QTableView::commitData(editor);
    m_committing = outer;
}

bool DBGrid::holdsRefusedTyping() const
{
    return m_editor && !m_refusal.isEmpty();
}

void DBGrid::reportRefusal()
{
    // Once the editor's own key or the move that tried to close it is done.
    if (m_refusalPending)
        return;
    m_refusalPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refusalPending = false;
        if (!holdsRefusedTyping())
            return;
        m_confirming = true;
        showError(m_refusal);
        m_confirming = false;
        if (m_editor) {
            activateWindow();
            m_editor->setFocus(Qt::OtherFocusReason);
        }
    });
}

bool DBGrid::call(const std::function<bool()> &modelCall)
{
    m_failure.clear();
    ++m_collecting;
    const bool ok = modelCall();
    --m_collecting;
    return ok;
}

DatasetModel *DBGrid::dataSource() const
{
    return m_columns->source();
}

void DBGrid::setDeclaredColumns(const QList<GridColumn> &columns)
{
    m_columns->setDeclaredColumns(columns);
}

void DBGrid::setTitleAlignment(int index, Qt::Alignment alignment)
{
    GridColumn changed = column(index);
    changed.titleAlignment = alignment;
    updateColumn(index, changed);
}

void DBGrid::setTitleFont(int index, const QFont &font)
{
    GridColumn changed = column(index);
    changed.titleFont = font;
    updateColumn(index, changed);
}

void DBGrid::setAlignment(int index, Qt::Alignment alignment)
{
    GridColumn changed = column(index);
    changed.alignment = alignment;
    updateColumn(index, changed);
}

void DBGrid::setWidth(int index, int width)
{
    GridColumn changed = column(index);
    changed.width = width;
    updateColumn(index, changed);
}

void DBGrid::updateColumn(int index, const GridColumn &changed)
{
    m_columns->setColumn(index, changed);
    horizontalHeader()->resizeSection(index, changed.width);
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

int DBGrid::rowHeight() const
{
    // The cell font's height, 3 px of room and the row line.
    return QFontMetrics(m_options.font).height() + 4;
}

int DBGrid::titleRowHeight() const
{
    // The tallest title font decides, with 4 px of room and the row line.
    int height = QFontMetrics(m_options.titleFont).height();
    for (const GridColumn &each : m_columns->columns())
        height = std::max(height, QFontMetrics(each.titleFont).height());
    return height + 5;
}

DBGrid::Indicator DBGrid::indicator(int row) const
{
    if (row < 0 || row != currentIndex().row())
        return Indicator::None;
    const DatasetModel *source = dataSource();
    if (source && source->editRow() == row)
        return source->state() == DatasetModel::EditState::Insert ? Indicator::Inserting
                                                                  : Indicator::Editing;
    if (m_editor)
        return Indicator::Editing;
    return Indicator::Current;
}

Status DBGrid::post()
{
    if (!call([this] {
            closeOpenEditor(true);
            return m_failure.isEmpty();
        }))
        return makeError(m_failure);
    DatasetModel *source = dataSource();
    if (!source)
        return {};
    return source->post();
}

bool DBGrid::isActive() const
{
    const DatasetModel *source = dataSource();
    return source && source->dataset() && source->dataset()->isActive();
}

bool DBGrid::isEditable() const
{
    return isActive() && dataSource()->isEditable();
}

void DBGrid::applyColumns()
{
    for (int i = 0; i < columnCount(); ++i)
        horizontalHeader()->resizeSection(i, column(i).width);
    updateTitleHeight();
    if (!currentIndex().isValid() && m_columns->rowCount() > 0 && columnCount() > 0)
        selectionModel()->setCurrentIndex(m_columns->index(0, 0), QItemSelectionModel::NoUpdate);
    Q_EMIT columnsRebuilt();
}

void DBGrid::updateTitleHeight()
{
    horizontalHeader()->setFixedHeight(titleRowHeight());
}

bool DBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (trigger == AnyKeyPressed && index.isValid() && isActive() && !isEditable()) {
        // Typing into a result that cannot be written: say why, and take the key.
        showError(dataSource()->readOnlyReason());
        return true;
    }
    if (index.isValid() && m_columns->sourceColumn(index.column()) < 0)
        return false;
    return QTableView::edit(index, trigger, event);
}

QModelIndex DBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if ((action != MoveNext && action != MovePrevious) || !current.isValid() || !next.isValid())
        return next;
    // The view wraps Tab from the last cell to the first row and Shift+Tab back: typing that
    // follows would go into a record far from the one the user was in, out of sight. At either
    // end the cursor stays.
    const auto place = [this](const QModelIndex &index) {
        return std::pair(index.row(), horizontalHeader()->visualIndex(index.column()));
    };
    const bool wrapped
        = action == MoveNext ? place(next) < place(current) : place(current) < place(next);
    return wrapped ? current : next;
}

void DBGrid::keyboardSearch(const QString &)
{
    // Typed letters go into the current cell; they never move the cursor to a row they begin.
}

void DBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // An editor whose typing the record refused stays open with it (Tab and Enter included), so
    // the user can mend it or drop it with Esc. Its losing the focus alone says nothing yet.
    if (editor == m_editor && holdsRefusedTyping()) {
        if (editor->hasFocus())
            reportRefusal();
        return;
    }
    // The record is posted or cancelled by the grid's own rules (leaving the row, Esc), never
    // because a cell's editor closed.
    if (hint == QAbstractItemDelegate::SubmitModelCache
        || hint == QAbstractItemDelegate::RevertModelCache)
        hint = QAbstractItemDelegate::NoHint;
    QTableView::closeEditor(editor, hint);
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    if (GridClipboard::handleCopyKey(this, event))
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int rows = m_columns->rowCount();
    switch (event->key()) {
    case Qt::Key_Insert:
        if (modifiers == Qt::NoModifier && isActive()) {
            if (!isEditable())
                showError(dataSource()->readOnlyReason());
            else
                insertAt(std::max(currentIndex().row(), 0));
            return;
        }
        break;
    case Qt::Key_Down:
        if (modifiers == Qt::NoModifier && isEditable()
            && (rows == 0 || currentIndex().row() == rows - 1)) {
            appendAfterLast();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (modifiers == Qt::ControlModifier && isActive() && rows > 0) {
            if (!isEditable())
                showError(dataSource()->readOnlyReason());
            else
                deleteCurrent();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (dataSource() && dataSource()->state() != DatasetModel::EditState::Browse) {
            cancelRecord();
            return;
        }
        break;
    default:
        // Typing into an empty list starts its first record.
        if (rows == 0 && isEditable() && columnCount() > 0 && !event->text().isEmpty()
            && event->text().at(0).isPrint()
            && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
            appendAfterLast();
            if (m_columns->rowCount() > 0)
                QTableView::edit(m_columns->index(0, std::max(currentIndex().column(), 0)),
                                 AnyKeyPressed, event);
            return;
        }
        break;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::mousePressEvent(QMouseEvent *event)
{
    // A press on another row leaves the row being edited: it is written first, and when that
    // fails the press is not taken, so the cursor stays with the typing.
    const QModelIndex target = indexAt(event->position().toPoint());
    if (target.isValid() && m_editor && target != m_editorCell) {
        commitData(m_editor);
        if (holdsRefusedTyping()) {
            reportRefusal();
            return;
        }
    }
    DatasetModel *source = dataSource();
    if (target.isValid() && source && source->state() != DatasetModel::EditState::Browse
        && source->editRow() != target.row()) {
        const QModelIndex edited = m_editor ? QModelIndex(m_editorCell) : QModelIndex();
        closeOpenEditor(true);
        if (!call([this] { return m_columns->submit(); })) {
            showError(m_failure);
            reopenEditor(edited);
            return;
        }
    }
    m_pressedCurrent = event->button() == Qt::LeftButton && target.isValid()
        && target == currentIndex() && !m_editor;
    QTableView::mousePressEvent(event);
}

void DBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const bool again = m_pressedCurrent && event->button() == Qt::LeftButton
        && indexAt(event->position().toPoint()) == currentIndex();
    m_pressedCurrent = false;
    QTableView::mouseReleaseEvent(event);
    // A click on the current cell starts editing it at once.
    if (again && !m_editor && currentIndex().isValid())
        edit(currentIndex(), EditKeyPressed, nullptr);
}

void DBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    const QWidget *now = QApplication::focusWidget();
    if (now && (now == this || isAncestorOf(now)))
        return;
    // A new record left with nothing typed goes, as when its row is left.
    DatasetModel *source = dataSource();
    if (source && source->state() == DatasetModel::EditState::Insert && !source->isModified())
        source->cancel();
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base commits an open editor into the record before the row is left (the view may have
    // closed it already, as it takes the focus for a key that moves the cursor).
    const bool editing = m_editorCell.isValid() && m_editorCell == previous;
    QTableView::currentChanged(current, previous);
    verticalHeader()->viewport()->update();
    if (!m_restoring && !m_removingRows && holdsRefusedTyping() && m_editorCell.isValid()
        && current != m_editorCell) {
        // The cell's typing was refused: the cursor goes back to it.
        m_restoring = true;
        selectionModel()->setCurrentIndex(m_editorCell, QItemSelectionModel::ClearAndSelect);
        m_restoring = false;
        reportRefusal();
        return;
    }
    if (!m_restoring && !m_removingRows && current.row() != previous.row())
        leaveRow(current.row(), editing ? previous : QModelIndex());
}

void DBGrid::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // The view moves the cursor off rows about to go; that is no leaving of the row by the user,
    // and the record that goes must not be written on the way.
    m_removingRows = true;
    QTableView::rowsAboutToBeRemoved(parent, start, end);
    m_removingRows = false;
}

bool DBGrid::leaveRow(int row, const QModelIndex &edited)
{
    DatasetModel *source = dataSource();
    if (!source || source->state() == DatasetModel::EditState::Browse || source->editRow() == row)
        return true;
    if (call([this] { return m_columns->submit(); }))
        return true;
    const QString message = m_failure;
    // The typing stays in its row, and so does the cursor.
    const int editRow = source->editRow();
    const int column = edited.isValid() && edited.row() == editRow
        ? edited.column()
        : std::max(currentIndex().column(), 0);
    if (editRow >= 0) {
        m_restoring = true;
        selectionModel()->setCurrentIndex(m_columns->index(editRow, column),
                                          QItemSelectionModel::ClearAndSelect);
        m_restoring = false;
    }
    showError(message);
    if (edited.isValid() && edited.row() == editRow)
        reopenEditor(currentIndex());
    return false;
}

void DBGrid::reopenEditor(const QModelIndex &cell)
{
    // The cell the user was typing in when the record was refused: its editor opens again on
    // the typing, which the record still holds.
    if (m_editor || !cell.isValid() || cell != currentIndex())
        return;
    activateWindow();
    edit(cell, EditKeyPressed, nullptr);
    if (m_editor)
        m_editor->deselect();
}

bool DBGrid::closeOpenEditor(bool commit)
{
    if (!m_editor)
        return true;
    QLineEdit *editor = m_editor;
    if (commit) {
        commitData(editor);
        if (holdsRefusedTyping())
            return false;
    } else {
        m_refusal.clear();
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_editor.clear();
    return true;
}

void DBGrid::insertAt(int row)
{
    if (!closeOpenEditor(true)) {
        reportRefusal();
        return;
    }
    DatasetModel *source = dataSource();
    const int at = std::min(row, m_columns->rowCount());
    if (!call([this, at] { return m_columns->insertRows(at, 1); })) {
        showError(m_failure);
        return;
    }
    moveTo(source->editRow());
}

void DBGrid::appendAfterLast()
{
    if (!closeOpenEditor(true)) {
        reportRefusal();
        return;
    }
    DatasetModel *source = dataSource();
    const int last = m_columns->rowCount() - 1;
    if (source->state() == DatasetModel::EditState::Insert && source->editRow() == last
        && !source->isModified())
        return;
    if (!call([this] { return m_columns->insertRows(m_columns->rowCount(), 1); })) {
        showError(m_failure);
        return;
    }
    moveTo(source->editRow());
}

void DBGrid::deleteCurrent()
{
    const int row = currentIndex().row();
    if (row < 0 || !dataSource())
        return;
    // Cancel leaves everything as it was, the typing in an open cell included.
    m_confirming = true;
    const bool confirmed = confirmDelete();
    m_confirming = false;
    if (!confirmed) {
        if (m_editor) {
            activateWindow();
            m_editor->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    closeOpenEditor(false);
    if (!call([this, row] { return m_columns->removeRows(row, 1); }))
        showError(m_failure);
}

void DBGrid::cancelRecord()
{
    closeOpenEditor(false);
    m_columns->revert();
    verticalHeader()->viewport()->update();
}

void DBGrid::showError(const QString &message)
{
    MessageBoxes::showDefaultError(message);
}

void DBGrid::moveTo(int row)
{
    if (row < 0 || row >= m_columns->rowCount())
        return;
    const int column = std::max(currentIndex().column(), 0);
    selectionModel()->setCurrentIndex(m_columns->index(row, column),
                                      QItemSelectionModel::ClearAndSelect);
    scrollTo(currentIndex());
}

bool DBGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType()
        && qobject_cast<QAbstractButton *>(watched)) {
        paintCorner(static_cast<QWidget *>(watched));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void DBGrid::paintCorner(QWidget *corner)
{
    QPainter painter(corner);
    paintFixedCell(painter, corner->rect(), m_options.fixedColor);
}

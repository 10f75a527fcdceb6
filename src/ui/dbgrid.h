// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "ui/gridcolumnmodel.h"

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <functional>

class GridDelegate;

// A data grid over a dataset's grid model: a title row and an indicator column in the fixed
// colour, one row per record, and the standard editing: typing edits the current record, leaving
// the row writes it, Insert inserts a record, Down on the last row appends one, Esc cancels,
// Ctrl+Delete deletes after a confirmation. A write that fails is shown in the default error box
// and the typing stays in the row.
class DBGrid final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBGrid)

public:
    struct Options
    {
        QColor color = Qt::white; // the cells' background
        QColor fixedColor; // title row and indicator column
        QFont font; // the cells
        QFont titleFont;
    };

    // The mark the indicator column shows beside the current row.
    enum class Indicator { None, Current, Editing, Inserting };

    // Width of the indicator column.
    static constexpr int indicatorWidth = 11;

    DBGrid(QWidget *parent, const QRect &geometry, const Options &options);
    ~DBGrid() override;

    // The data source: the grid model of the dataset the grid shows.
    void setDataSource(DatasetModel *source);
    DatasetModel *dataSource() const;

    // Declared columns are kept whatever the dataset holds; without them the grid makes one
    // column per field each time its dataset opens.
    void setDeclaredColumns(const QList<GridColumn> &columns);

    int columnCount() const { return int(m_columns->columns().size()); }
    // Valid for 0 … columnCount() − 1.
    const GridColumn &column(int index) const { return m_columns->columns().at(index); }
    void setTitleAlignment(int column, Qt::Alignment alignment);
    void setTitleFont(int column, const QFont &font);
    void setAlignment(int column, Qt::Alignment alignment);
    void setWidth(int column, int width);

    const Options &options() const { return m_options; }
    int titleRowHeight() const;
    int rowHeight() const;
    Indicator indicator(int row) const;

    // Writes the current row now: what an open cell editor holds goes into the record first. A
    // failure keeps the record as typed.
    Status post();

    // Off: typed letters never move the cursor.
    void keyboardSearch(const QString &search) override;

Q_SIGNALS:
    // The columns were made anew (the dataset opened or closed).
    void columnsRebuilt();

protected:
    // Tab and Shift+Tab never wrap from one end of the list to the other.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void commitData(QWidget *editor) override;

private:
    bool isActive() const;
    bool isEditable() const;
    void applyColumns();
    void updateTitleHeight();
    void updateColumn(int index, const GridColumn &column);
    // Posts the row being left; false (and the current row put back) when that fails.
    // `edited` is the cell whose editor was open when the row was left, if any: a refused write
    // opens it again.
    bool leaveRow(int row, const QModelIndex &edited = {});
    void reopenEditor(const QModelIndex &cell);
    // False, with the editor left open, when the record refuses what it holds.
    bool closeOpenEditor(bool commit);
    // Whether the open editor holds typing the record refused (m_refusal says why).
    bool holdsRefusedTyping() const;
    // Shows the refusal once the current event is done, and gives the editor the focus again.
    void reportRefusal();
    void insertAt(int row);
    void appendAfterLast();
    void deleteCurrent();
    void cancelRecord();
    // A failure of the model, by its signal: kept while call() runs, shown otherwise.
    void writeFailed(const QString &message);
    // Runs a model call and keeps the message of a failure it reports in m_failure.
    bool call(const std::function<bool()> &modelCall);
    void showError(const QString &message);
    void moveTo(int row);
    void paintCorner(QWidget *corner);

    Options m_options;
    GridColumnModel *m_columns = nullptr;
    GridDelegate *m_delegate = nullptr;
    QPointer<QLineEdit> m_editor;
    QPersistentModelIndex m_editorCell; // the cell of the editor opened last
    QString m_refusal; // why the record refused the open editor's typing, empty while it did not
    bool m_committing = false;
    bool m_refusalPending = false;
    QString m_failure;
    int m_collecting = 0;
    bool m_restoring = false;
    bool m_removingRows = false;
    bool m_pressedCurrent = false;
    bool m_confirming = false;
};

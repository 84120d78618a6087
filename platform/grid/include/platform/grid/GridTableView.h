#pragma once
// The data-bound table view of a grid: columns bound to query fields by name,
// headers centred, widths in pixels, a footer row of summaries underneath
// (drawn by the grid that holds the view). Rows are read as the view scrolls.
// Enter is not taken as a data-aware grid's column step: the window's Enter
// handling moves the focus on (the view says so with the property "gridPack").

#include "platform/grid/GridColumn.h"

#include <QPointer>
#include <QTableView>
#include <memory>
#include <vector>

namespace nubra::data {
class Query;
}

class QMenu;

namespace nubra::grid {

class QueryTableModel;
class RowIndicator;

class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(QWidget* parent = nullptr);
    ~GridTableView() override;

    // The query the rows come from (not owned).
    void setQuery(data::Query* query);
    data::Query* query() const;
    QueryTableModel* gridModel() const { return model_; }

    // Appends a column; the reference stays valid while the view lives.
    // Change a column's settings through updateColumn afterwards.
    GridColumn& addColumn(const GridColumn& column);
    int columnCountInView() const { return int(columns_.size()); }
    GridColumn& gridColumn(int index) { return *columns_.at(size_t(index)); }
    const GridColumn& gridColumn(int index) const { return *columns_.at(size_t(index)); }
    GridColumn* columnByName(const QString& name);
    // Applies changed settings of the columns (widths, visibility, headers).
    void updateColumns();

    // How the columns share the width: their own widths; stretched over the
    // view (check-box columns keep theirs); or each sized to its content,
    // measured on the rows read so far (the first batch at least), every
    // time the result is replaced.
    enum class ColumnSizing { Fixed, Stretch, FitToContent };
    void setColumnSizing(ColumnSizing sizing);
    ColumnSizing columnSizing() const { return sizing_; }
    void fitColumnsToContent();

    // The colours of the selected row, in place of the look's.
    void setSelectionColours(const QColor& background, const QColor& text);

    // The footer row and its texts (one per column; empty without a summary).
    void setFooterVisible(bool on);
    bool footerVisible() const { return footerVisible_; }
    QStringList footerTexts() const { return footerTexts_; }

    // Automatic columns: no columns of the view's own but one per column of
    // the result, titled with its name, rebuilt each time the query opens
    // (none while it is closed); autoColumnsRebuilt follows every rebuild, so
    // the owner can hide some. Titles are bold, hot-tracked and clickable
    // (titleClicked); columns stay resizable.
    void setAutoColumns(bool on);
    bool autoColumns() const { return autoColumns_; }
    // The strip left of the rows with a triangle at the current row.
    void setRowIndicator(bool on);
    RowIndicator* rowIndicator() const { return rowIndicator_; }
    // The view's context menu (not owned); nullptr for none.
    void setPopupMenu(QMenu* menu);

Q_SIGNALS:
    void footerChanged();
    // A title was clicked (automatic columns): the column's field name.
    void titleClicked(const QString& fieldName);
    void autoColumnsRebuilt();

protected:
    void updateGeometries() override;
    // Qt's cursor keys do not move from a cell whose column is hidden (a
    // result's first column hidden by its owner, such as ROWID): they start
    // from the first visible column of the current row instead.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void verticalScrollbarValueChanged(int value) override;
    // Ctrl+Tab and Ctrl+Shift+Tab leave the grid too, as they leave a box
    // that keeps Tab for itself.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fetchWhileLastRowShows();
    void keepCurrentInShownColumn();
    void applyStyleSheet();
    void refreshFooter();
    void rebuildAutoColumns();
    int autoWidth(int section) const;
    void applySizing();

    QueryTableModel* model_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    bool footerVisible_ = false;
    QStringList footerTexts_;
    bool autoColumns_ = false;
    RowIndicator* rowIndicator_ = nullptr;
    QPointer<QMenu> popupMenu_;
    ColumnSizing sizing_ = ColumnSizing::Fixed;
    QString selectionStyle_;
};

} // namespace nubra::grid

#pragma once
// The data-bound table view of a grid: columns bound to query fields by name,
// headers centred, widths in pixels, a footer row of summaries underneath
// (drawn by the grid that holds the view). Rows are read as the view scrolls.
// Enter is not taken as a data-aware grid's column step: the window's Enter
// handling moves the focus on (the view says so with the property "gridPack").

#include "GridColumn.h"

#include <QTableView>
#include <memory>
#include <vector>

namespace nubra::data {
class Query;
}

namespace nubra::grid {

class QueryTableModel;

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

Q_SIGNALS:
    void footerChanged();

protected:
    void updateGeometries() override;
    void verticalScrollbarValueChanged(int value) override;

private:
    void fetchWhileLastRowShows();
    void refreshFooter();
    void applySizing();

    QueryTableModel* model_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    bool footerVisible_ = false;
    QStringList footerTexts_;
    ColumnSizing sizing_ = ColumnSizing::Fixed;
};

} // namespace nubra::grid

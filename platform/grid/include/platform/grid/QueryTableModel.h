#pragma once
// A table model over a query: one model column per grid column, its field
// bound by name each time the query opens; rows come from the server only as
// the view asks for them (canFetchMore/fetchMore), never all up front.

#include "platform/grid/GridColumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <optional>
#include <vector>

namespace nubra::data {
class Query;
}

namespace nubra::grid {

class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFetchBatch = 100;

    explicit QueryTableModel(QObject* parent = nullptr);
    ~QueryTableModel() override;

    // The query is not owned; the model follows its opening, closing and end.
    void setQuery(data::Query* query);
    data::Query* query() const { return query_; }

    // The columns shown, in order (not owned; the view keeps them).
    void setColumns(std::vector<const GridColumn*> columns);
    const GridColumn* column(int section) const;
    // Query field index of a column; -1 when the query has no such field.
    int fieldIndex(int section) const;

    // Colours of a cell chosen by the caller (row, section); none keeps the look.
    using CellColour = std::function<std::optional<QColor>(int row, int section)>;
    void setCellBackground(CellColour colour) { background_ = std::move(colour); }
    void setCellText(CellColour colour) { text_ = std::move(colour); }

    // Values of the rows shown were changed on the query's cached rows
    // directly (not through setData): the view repaints them.
    void valuesChanged();

    // Every row of the result; reads the rest of it from the server.
    int totalRowCount();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Ticking an editable check-box column writes 1 or 0 into the query's
    // cached row (never to the server); false when the query refuses.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // The result was replaced (opened, closed) or grew; summaries depend on it.
    void resultChanged();
    // The query opened or closed (after the model took the new result in):
    // a view whose columns follow the result's rebuilds them here.
    void queryStateChanged();

private:
    void rebind();
    void detach();

    data::Query* query_ = nullptr;
    int listener_ = 0;
    std::vector<const GridColumn*> columns_;
    std::vector<int> fields_;
    int shown_ = 0;
    CellColour background_;
    CellColour text_;
};

} // namespace nubra::grid

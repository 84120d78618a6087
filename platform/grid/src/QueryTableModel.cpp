#include "platform/grid/QueryTableModel.h"

#include "platform/data/Query.h"
#include "platform/data/Value.h"

namespace nubra::grid {

QueryTableModel::QueryTableModel(QObject* parent) : QAbstractTableModel(parent) { }

QueryTableModel::~QueryTableModel() { detach(); }

void QueryTableModel::detach()
{
    if (query_ && listener_) query_->removeStateListener(listener_);
    listener_ = 0;
    query_ = nullptr;
}

void QueryTableModel::setQuery(data::Query* query)
{
    beginResetModel();
    detach();
    query_ = query;
    if (query_) {
        listener_ = query_->addStateListener([this](data::Query::StateChange change) {
            if (change == data::Query::StateChange::Destroyed) {
                beginResetModel();
                listener_ = 0;
                query_ = nullptr;
                rebind();
                endResetModel();
            } else {
                beginResetModel();
                rebind();
                endResetModel();
            }
            Q_EMIT queryStateChanged();
            Q_EMIT resultChanged();
        });
    }
    rebind();
    endResetModel();
    Q_EMIT resultChanged();
}

void QueryTableModel::setColumns(std::vector<const GridColumn*> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    rebind();
    endResetModel();
}

// Fields are looked up by name whenever the result changes, so a statement
// rewritten at run time finds its columns again.
void QueryTableModel::rebind()
{
    fields_.assign(columns_.size(), -1);
    const bool active = query_ && query_->active();
    if (active)
        for (size_t i = 0; i < columns_.size(); ++i) fields_[i] = query_->fieldIndex(columns_[i]->fieldName);
    // What the query has read already is shown; the rest waits for the view.
    shown_ = active ? query_->fetchedCount() : 0;
}

const GridColumn* QueryTableModel::column(int section) const
{
    return section >= 0 && section < int(columns_.size()) ? columns_[size_t(section)] : nullptr;
}

int QueryTableModel::fieldIndex(int section) const { return section >= 0 && section < int(fields_.size()) ? fields_[size_t(section)] : -1; }

int QueryTableModel::totalRowCount()
{
    if (!query_ || !query_->active()) return 0;
    const int total = query_->recordCount();
    if (total > shown_) {
        beginInsertRows(QModelIndex(), shown_, total - 1);
        shown_ = total;
        endInsertRows();
    }
    return total;
}

int QueryTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int QueryTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !query_) return {};
    const GridColumn* col = column(index.column());
    if (!col) return {};
    switch (role) {
    case Qt::DisplayRole: {
        const int field = fieldIndex(index.column());
        if (field < 0 || col->checkBox) return {};
        const data::Value& v = query_->valueAt(index.row(), field);
        if (col->displayText && !v.isNull()) return QVariant(col->displayText(v));
        return QVariant(v.toText());
    }
    case Qt::ToolTipRole: {
        const int field = fieldIndex(index.column());
        if (field < 0 || !col->toolTip) return {};
        const data::Value& v = query_->valueAt(index.row(), field);
        if (v.isNull()) return {};
        return QVariant(col->toolTip(v));
    }
    case Qt::CheckStateRole: {
        const int field = fieldIndex(index.column());
        if (!col->checkBox || field < 0) return {};
        return query_->valueAt(index.row(), field).toText() == u"1" ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(col->checkBox ? Qt::Alignment(Qt::AlignCenter) : col->alignment);
    case Qt::BackgroundRole:
        if (background_)
            if (std::optional<QColor> c = background_(index.row(), index.column())) return *c;
        return {};
    case Qt::ForegroundRole:
        if (text_)
            if (std::optional<QColor> c = text_(index.row(), index.column())) return *c;
        return {};
    default: return {};
    }
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const GridColumn* col = column(index.column());
    if (col && col->checkBox && col->editable && fieldIndex(index.column()) >= 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool QueryTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || !query_ || !query_->active()) return false;
    if (!(flags(index) & Qt::ItemIsUserCheckable)) return false;
    const int field = fieldIndex(index.column());
    const bool ticked = value.toInt() == Qt::Checked;
    // The query edits its current row: move there and back, so whoever
    // follows the current row does not see the tick move it.
    const int current = query_->recNo();
    bool written = true;
    // Qt calls this from its event handling: nothing may escape. A refused
    // edit leaves the box as it was.
    try {
        query_->moveTo(index.row());
        query_->setFieldValue(query_->fieldName(field), data::Value::integer(ticked ? 1 : 0));
    } catch (const std::exception&) {
        written = false;
    }
    try {
        if (current >= 0 && current != query_->recNo()) query_->moveTo(current);
    } catch (const std::exception&) { }
    if (!written) return false;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole, Qt::DisplayRole});
    return true;
}

void QueryTableModel::valuesChanged()
{
    if (shown_ == 0 || columns_.empty()) return;
    Q_EMIT dataChanged(index(0, 0), index(shown_ - 1, int(columns_.size()) - 1));
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) return {};
    const GridColumn* col = column(section);
    if (!col) return {};
    if (role == Qt::DisplayRole) return col->caption;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(col->headerAlignment);
    return {};
}

bool QueryTableModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid() || !query_ || !query_->active()) return false;
    return shown_ < query_->fetchedCount() || !query_->fetchedAll();
}

void QueryTableModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    // Rows another reader brought in already come first, then a new batch.
    if (shown_ + kFetchBatch > query_->fetchedCount()) query_->fetchMore(shown_ + kFetchBatch - query_->fetchedCount());
    const int available = query_->fetchedCount();
    if (available <= shown_) return;
    beginInsertRows(QModelIndex(), shown_, available - 1);
    shown_ = available;
    endInsertRows();
    Q_EMIT resultChanged();
}

} // namespace nubra::grid

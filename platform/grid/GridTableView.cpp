#include "GridTableView.h"

#include "GridLook.h"
#include "QueryTableModel.h"
#include "SummaryFormat.h"

#include <QHeaderView>

namespace nubra::grid {

GridTableView::GridTableView(QWidget* parent) : QTableView(parent), model_(new QueryTableModel(this))
{
    setProperty("gridPack", true);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setStyleSheet(GridLook::current().styleSheet);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    connect(model_, &QueryTableModel::resultChanged, this, &GridTableView::refreshFooter);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (model_->rowCount() > 0 && model_->columnCount() > 0) setCurrentIndex(model_->index(0, 0));
    });
}

GridTableView::~GridTableView() = default;

void GridTableView::setQuery(data::Query* query) { model_->setQuery(query); }

data::Query* GridTableView::query() const { return model_->query(); }

GridColumn& GridTableView::addColumn(const GridColumn& column)
{
    columns_.push_back(std::make_unique<GridColumn>(column));
    updateColumns();
    return *columns_.back();
}

GridColumn* GridTableView::columnByName(const QString& name)
{
    for (auto& c : columns_)
        if (c->name == name) return c.get();
    return nullptr;
}

void GridTableView::updateColumns()
{
    std::vector<const GridColumn*> cols;
    cols.reserve(columns_.size());
    for (const auto& c : columns_) cols.push_back(c.get());
    model_->setColumns(std::move(cols));
    for (int i = 0; i < int(columns_.size()); ++i) {
        setColumnWidth(i, columns_[size_t(i)]->width);
        setColumnHidden(i, !columns_[size_t(i)]->visible);
    }
    refreshFooter();
}

void GridTableView::setFooterVisible(bool on)
{
    footerVisible_ = on;
    refreshFooter();
    Q_EMIT footerChanged();
}

// Summaries cover every row of the result, so a footer with one reads the
// whole result (rows not yet shown join the view as they arrive).
void GridTableView::refreshFooter()
{
    QStringList texts;
    bool anySummary = false;
    for (const auto& c : columns_) anySummary = anySummary || c->footer.kind != SummaryKind::None;
    const int total = footerVisible_ && anySummary ? model_->totalRowCount() : 0;
    for (const auto& c : columns_) {
        switch (c->footer.kind) {
        case SummaryKind::None: texts << QString(); break;
        case SummaryKind::Count: texts << formatSummary(c->footer.format, double(total)); break;
        }
    }
    if (texts == footerTexts_) return;
    footerTexts_ = texts;
    Q_EMIT footerChanged();
}

} // namespace nubra::grid

#include "platform/grid/GridTableView.h"

#include "platform/grid/GridItemDelegate.h"
#include "GridLook.h"
#include "platform/grid/QueryTableModel.h"
#include "platform/grid/RowIndicator.h"
#include "platform/grid/SummaryFormat.h"

#include "platform/data/Query.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

namespace nubra::grid {

// Bold titles that light up under the mouse, as the classic grids' title
// buttons do; added to the look's own style.
static QString autoTitleStyle()
{
    return QStringLiteral("QHeaderView::section:horizontal { font-weight: bold; }"
                          "QHeaderView::section:horizontal:hover { background: #FFF3C8; }");
}

GridTableView::GridTableView(QWidget* parent) : QTableView(parent), model_(new QueryTableModel(this))
{
    setProperty("gridPack", true);
    setModel(model_);
    setItemDelegate(new GridItemDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    // Tab and Shift+Tab leave the grid for the next control, as in a form:
    // the cell moves stay on the arrow keys (and Enter, where a window says so).
    setTabKeyNavigation(false);
    setStyleSheet(GridLook::current().styleSheet);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    connect(model_, &QueryTableModel::resultChanged, this, &GridTableView::refreshFooter);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (model_->rowCount() > 0 && model_->columnCount() > 0) setCurrentIndex(model_->index(0, 0));
        keepCurrentInShownColumn();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (sizing_ == ColumnSizing::FitToContent) fitColumnsToContent();
    });
}

GridTableView::~GridTableView() = default;

void GridTableView::setQuery(data::Query* query)
{
    model_->setQuery(query);
    if (autoColumns_) rebuildAutoColumns();
}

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
    keepCurrentInShownColumn();
    applySizing();
    refreshFooter();
}

void GridTableView::setColumnSizing(ColumnSizing sizing)
{
    sizing_ = sizing;
    applySizing();
    // Stretched sections ignore widths: the columns' own come back after.
    if (sizing_ == ColumnSizing::Fixed)
        for (int i = 0; i < int(columns_.size()); ++i) setColumnWidth(i, columns_[size_t(i)]->width);
}

void GridTableView::applySizing()
{
    QHeaderView* header = horizontalHeader();
    for (int i = 0; i < int(columns_.size()); ++i) {
        const bool stretch = sizing_ == ColumnSizing::Stretch && !columns_[size_t(i)]->checkBox;
        header->setSectionResizeMode(i, stretch ? QHeaderView::Stretch : QHeaderView::Interactive);
    }
    if (sizing_ == ColumnSizing::FitToContent) fitColumnsToContent();
}

void GridTableView::fitColumnsToContent()
{
    // A result just opened holds a row or two: the first batch gives the
    // widths something to go by, without reading the whole result.
    if (model_->rowCount() < QueryTableModel::kFetchBatch && model_->canFetchMore(QModelIndex())) model_->fetchMore(QModelIndex());
    for (int i = 0; i < int(columns_.size()); ++i) {
        const GridColumn& c = *columns_[size_t(i)];
        if (!c.visible || c.checkBox) continue;
        resizeColumnToContents(i);
        if (columnWidth(i) < c.minWidth) setColumnWidth(i, c.minWidth);
    }
}

void GridTableView::updateGeometries()
{
    QTableView::updateGeometries();
    fetchWhileLastRowShows();
}

void GridTableView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (mods & Qt::ControlModifier) && !(mods & (Qt::AltModifier | Qt::MetaModifier))) {
        const bool back = event->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        focusNextPrevChild(!back);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex GridTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && isColumnHidden(current.column())) {
        const QHeaderView* header = horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (header->isSectionHidden(logical)) continue;
            // Same row: the row's selection and the row indicator stay as they are.
            selectionModel()->setCurrentIndex(model()->index(current.row(), logical), QItemSelectionModel::NoUpdate);
            break;
        }
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void GridTableView::verticalScrollbarValueChanged(int value)
{
    QTableView::verticalScrollbarValueChanged(value);
    fetchWhileLastRowShows();
}

// Qt's own check looks at the last row's cell in column 0, which has no
// rectangle while that column is hidden: the view would stop at the rows
// an opening brings. The row's position is what counts.
void GridTableView::fetchWhileLastRowShows()
{
    if (!model_->canFetchMore(QModelIndex())) return;
    const int last = model_->rowCount() - 1;
    if (last < 0 || rowViewportPosition(last) < viewport()->height()) model_->fetchMore(QModelIndex());
}

void GridTableView::setSelectionColours(const QColor& background, const QColor& text)
{
    selectionStyle_ =
        QStringLiteral("QTableView { selection-background-color: %1; selection-color: %2; }").arg(background.name(), text.name());
    applyStyleSheet();
}

// The look's sheet, then the rules this view adds (later rules win).
void GridTableView::applyStyleSheet()
{
    setStyleSheet(GridLook::current().styleSheet + (autoColumns_ ? autoTitleStyle() : QString()) + selectionStyle_);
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

void GridTableView::setAutoColumns(bool on)
{
    if (on == autoColumns_) return;
    autoColumns_ = on;
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(on);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setAttribute(Qt::WA_Hover, on);
    header->setMouseTracking(on);
    applyStyleSheet();
    if (on) {
        connect(model_, &QueryTableModel::queryStateChanged, this, &GridTableView::rebuildAutoColumns, Qt::UniqueConnection);
        connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
            if (!autoColumns_ || section < 0 || section >= columnCountInView()) return;
            // A copy: the receiver's new ordering rebuilds the columns, and
            // with them the column this name would point into.
            const QString fieldName = gridColumn(section).fieldName;
            Q_EMIT titleClicked(fieldName);
        });
        rebuildAutoColumns();
    } else {
        disconnect(model_, &QueryTableModel::queryStateChanged, this, &GridTableView::rebuildAutoColumns);
        disconnect(header, &QHeaderView::sectionClicked, this, nullptr);
    }
}

void GridTableView::rebuildAutoColumns()
{
    columns_.clear();
    data::Query* q = query();
    if (q && q->active()) {
        for (int i = 0; i < q->fieldCount(); ++i) {
            auto c = std::make_unique<GridColumn>();
            c->name = c->fieldName = c->caption = q->fieldName(i);
            c->headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            columns_.push_back(std::move(c));
        }
    }
    updateColumns(); // binds the new columns (a model reset)
    // A new result starts on its first row (the reset's own handlers may
    // have let the current row go again after the view chose it).
    if (!currentIndex().isValid() && model_->rowCount() > 0 && model_->columnCount() > 0) setCurrentIndex(model_->index(0, 0));
    for (int i = 0; i < columnCountInView(); ++i) {
        columns_[size_t(i)]->width = autoWidth(i);
        setColumnWidth(i, columns_[size_t(i)]->width);
    }
    Q_EMIT autoColumnsRebuilt();
    keepCurrentInShownColumn(); // the owner may have hidden the first column
}

// A current cell in a hidden column leaves the arrow keys nowhere to go (the
// view finds no visual position to step from): the current row keeps its
// place, in the first column shown.
void GridTableView::keepCurrentInShownColumn()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !isColumnHidden(current.column())) return;
    for (int i = 0; i < model_->columnCount(); ++i) {
        if (!isColumnHidden(i)) {
            setCurrentIndex(model_->index(current.row(), i));
            return;
        }
    }
}

// Wide enough for the bold title and the rows read so far (never more than
// were read: opening a huge statement stays cheap), within sensible bounds.
int GridTableView::autoWidth(int section) const
{
    constexpr int kMin = 40;
    constexpr int kMax = 320;
    constexpr int kPadding = 12;
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    int w = QFontMetrics(bold).horizontalAdvance(gridColumn(section).caption);
    const QFontMetrics cell(font());
    const int rows = std::min(model_->rowCount(), QueryTableModel::kFetchBatch);
    for (int r = 0; r < rows; ++r) w = std::max(w, cell.horizontalAdvance(model_->index(r, section).data().toString()));
    return std::clamp(w + kPadding, kMin, kMax);
}

void GridTableView::setRowIndicator(bool on)
{
    if (on && !rowIndicator_) {
        rowIndicator_ = new RowIndicator(this);
        const int rowHeight = verticalHeader()->defaultSectionSize();
        setVerticalHeader(rowIndicator_);
        rowIndicator_->setDefaultSectionSize(rowHeight);
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, rowIndicator_,
                [this](const QModelIndex& current) { rowIndicator_->setCurrentRow(current.isValid() ? current.row() : -1); });
        connect(model_, &QAbstractItemModel::modelReset, rowIndicator_,
                [this] { rowIndicator_->setCurrentRow(currentIndex().isValid() ? currentIndex().row() : -1); });
    }
    verticalHeader()->setVisible(on);
}

void GridTableView::setPopupMenu(QMenu* menu)
{
    popupMenu_ = menu;
    setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    disconnect(this, &QWidget::customContextMenuRequested, this, nullptr);
    if (menu)
        connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            if (popupMenu_) popupMenu_->popup(viewport()->mapToGlobal(at));
        });
}

} // namespace nubra::grid

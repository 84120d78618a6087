#include "platform/grid/GridItemDelegate.h"

#include "platform/grid/QueryTableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace nubra::grid {

namespace {

QStyle* styleOf(const QStyleOptionViewItem& option) { return option.widget ? option.widget->style() : QApplication::style(); }

} // namespace

bool GridItemDelegate::isCheckCell(const QModelIndex& index)
{
    const auto* model = qobject_cast<const QueryTableModel*>(index.model());
    const GridColumn* col = model ? model->column(index.column()) : nullptr;
    return col && col->checkBox;
}

QRect GridItemDelegate::checkRect(const QStyleOptionViewItem& option)
{
    QStyle* style = styleOf(option);
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(w, h), option.rect);
}

void GridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isCheckCell(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QStyle* style = styleOf(opt);
    // The cell's background and selection first, without the style's own
    // (left-aligned) box, then the box in the middle.
    QStyleOptionViewItem cell(opt);
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, opt.widget);
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) return; // an unbound column
    QStyleOptionViewItem box(opt);
    box.rect = checkRect(opt);
    box.state &= ~QStyle::State_HasFocus;
    box.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
}

bool GridItemDelegate::textFits(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (opt.text.isEmpty()) return true;
    // Rows are one line high: a second line is never seen.
    if (opt.text.contains(u'\n') || opt.text.contains(QChar::LineSeparator)) return false;
    QStyle* style = styleOf(opt);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    // The margin the styles leave on either side of an item's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, opt.widget) + 1;
    return opt.fontMetrics.horizontalAdvance(opt.text) <= textRect.width() - 2 * margin;
}

QString GridItemDelegate::wholeTextTip(const QString& text)
{
    // Rich text: Qt wraps a rich tooltip at words, a plain one never.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

bool GridItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid() || isCheckCell(index) ||
        !index.data(Qt::ToolTipRole).toString().isEmpty())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (textFits(option, index)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(event->globalPos(), wholeTextTip(index.data(Qt::DisplayRole).toString()), view->viewport(), view->visualRect(index));
    event->accept();
    return true;
}

bool GridItemDelegate::toggle(QAbstractItemModel* model, const QModelIndex& index)
{
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool GridItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!isCheckCell(index)) return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled)) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Not consumed: the press also makes the row current, as anywhere in the grid.
        pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
        return false;
    case QEvent::MouseButtonDblClick:
        // The view's double-click handler has the say; the release after it ticks nothing.
        pressed_ = QPersistentModelIndex();
        return false;
    case QEvent::MouseButtonRelease: {
        const bool here = pressed_.isValid() && pressed_ == index && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        pressed_ = QPersistentModelIndex();
        return here && toggle(model, index);
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
        return toggle(model, index);
    }
    default: return false;
    }
}

} // namespace nubra::grid

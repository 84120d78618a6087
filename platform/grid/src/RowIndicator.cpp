#include "platform/grid/RowIndicator.h"

#include "GridLook.h"

#include <QPainter>
#include <QPolygon>

namespace nubra::grid {

RowIndicator::RowIndicator(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
    setFixedWidth(kWidth);
}

void RowIndicator::setCurrentRow(int row)
{
    if (row == current_) return;
    current_ = row;
    viewport()->update();
}

QSize RowIndicator::sizeHint() const { return {kWidth, QHeaderView::sizeHint().height()}; }

void RowIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const GridLook& look = GridLook::current();
    painter->save();
    painter->fillRect(rect, look.headerBottom);
    painter->setPen(look.gridLine);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    if (logicalIndex == current_) {
        const int h = std::min(rect.height() - 4, 8);
        const int x = rect.left() + (rect.width() - h / 2) / 2;
        const int y = rect.center().y() - h / 2;
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        painter->drawPolygon(QPolygon({QPoint(x, y), QPoint(x + h / 2, y + h / 2), QPoint(x, y + h)}));
    }
    painter->restore();
}

} // namespace nubra::grid

#include "GridFooter.h"

#include "GridLook.h"
#include "platform/grid/GridTableView.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace nubra::grid {

GridFooter::GridFooter(GridTableView* view, QWidget* parent) : QWidget(parent), view_(view)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const auto repaint = [this] { update(); };
    connect(view_, &GridTableView::footerChanged, this, repaint);
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QSize GridFooter::sizeHint() const { return {100, fontMetrics().height() + 8}; }

void GridFooter::paintEvent(QPaintEvent*)
{
    const GridLook& look = GridLook::current();
    QPainter p(this);
    p.fillRect(rect(), look.footer);
    p.setPen(look.border);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QStringList texts = view_->footerTexts();
    const QHeaderView* header = view_->horizontalHeader();
    // The view's frame and hidden vertical header put the cells this far in.
    const int origin = view_->viewport()->mapTo(view_, QPoint(0, 0)).x();
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty() || header->isSectionHidden(i)) continue;
        const QRect cell(origin + header->sectionViewportPosition(i), 2, header->sectionSize(i), height() - 4);
        p.setPen(look.gridLine);
        p.drawRect(cell.adjusted(1, 0, -2, -1));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, texts[i]);
    }
}

} // namespace nubra::grid

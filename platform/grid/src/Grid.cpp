#include "platform/grid/Grid.h"

#include "GridFooter.h"
#include "GridLook.h"
#include "platform/grid/GridTableView.h"

#include <QVBoxLayout>

namespace nubra::grid {

Grid::Grid(QWidget* parent) : QFrame(parent), view_(new GridTableView(this)), footer_(new GridFooter(view_, this))
{
    setFont(GridLook::current().font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
    footer_->setVisible(view_->footerVisible());
    connect(view_, &GridTableView::footerChanged, footer_, [this] { footer_->setVisible(view_->footerVisible()); });
    setFocusProxy(view_);
}

} // namespace nubra::grid

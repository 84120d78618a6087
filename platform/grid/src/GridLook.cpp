#include "GridLook.h"

#include <memory>

namespace nubra::grid {

namespace {

std::unique_ptr<GridLook>& instance()
{
    static std::unique_ptr<GridLook> look;
    return look;
}

QString buildStyleSheet(const GridLook& l)
{
    const auto c = [](const QColor& color) { return color.name(); };
    return QStringLiteral("QTableView, QHeaderView::section { font-family: \"%8\"; font-size: %9pt; }"
                          "QTableView { background: white; gridline-color: %1; border: 1px solid %2;"
                          " selection-background-color: %3; selection-color: %4; }"
                          "QHeaderView { background: %6; }"
                          "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %5, stop:1 %6);"
                          " color: %7; border: none; border-right: 1px solid %1; border-bottom: 1px solid %2; padding: 2px 4px; }")
        .arg(c(l.gridLine), c(l.border), c(l.selection), c(l.selectionText), c(l.headerTop), c(l.headerBottom), c(l.headerText),
             l.font.family(), QString::number(l.font.pointSizeF()));
}

} // namespace

const GridLook& GridLook::current()
{
    if (!instance()) {
        static const GridLook fallback = [] {
            GridLook l;
            l.styleSheet = buildStyleSheet(l);
            return l;
        }();
        return fallback;
    }
    return *instance();
}

void GridLook::create()
{
    auto l = std::make_unique<GridLook>();
    l->styleSheet = buildStyleSheet(*l);
    instance() = std::move(l);
}

void GridLook::destroy() { instance().reset(); }

} // namespace nubra::grid

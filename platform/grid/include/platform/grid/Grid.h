#pragma once
// A grid: its data-bound table view above the footer row, in one frame.

#include <QFrame>

namespace nubra::grid {

class GridFooter;
class GridTableView;

class Grid : public QFrame {
public:
    explicit Grid(QWidget* parent = nullptr);
    GridTableView* view() const { return view_; }
    GridFooter* footer() const { return footer_; }

private:
    GridTableView* view_;
    GridFooter* footer_;
};

} // namespace nubra::grid

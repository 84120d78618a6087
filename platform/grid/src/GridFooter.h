#pragma once
// The footer row under a grid's table view: each summary text drawn in the
// cell under its column, following the header's widths and scrolling.

#include <QWidget>

namespace nubra::grid {

class GridTableView;

class GridFooter : public QWidget {
public:
    explicit GridFooter(GridTableView* view, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GridTableView* view_;
};

} // namespace nubra::grid

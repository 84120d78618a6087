#pragma once
// The row indicator of a grid: a narrow strip left of the rows with a small
// black triangle at the current row, as the classic data grids show it.

#include <QHeaderView>

namespace nubra::grid {

class RowIndicator : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kWidth = 12;

    explicit RowIndicator(QWidget* parent = nullptr);

    // The row the triangle points at; -1 for none.
    int currentRow() const { return current_; }
    void setCurrentRow(int row);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;

private:
    int current_ = -1;
};

} // namespace nubra::grid

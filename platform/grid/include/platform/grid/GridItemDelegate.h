#pragma once
// How the grid's cells are drawn and edited: text as the style draws it, and
// check-box columns as a box centred in the cell that a click or the space
// bar ticks and clears (a double click is left to the view's handler). A
// cell whose text is cut short shows the whole text as its tooltip.

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace nubra::grid {

class GridItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

    // Whether the cell's text shows whole in the cell as the style draws it.
    bool textFits(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // A tooltip of a whole text, wrapped at words, its line breaks kept.
    static QString wholeTextTip(const QString& text);

    // Where the box of a check-box cell is drawn.
    static QRect checkRect(const QStyleOptionViewItem& option);

private:
    static bool isCheckCell(const QModelIndex& index);
    static bool toggle(QAbstractItemModel* model, const QModelIndex& index);

    QPersistentModelIndex pressed_; // the cell a press began in; a release there ticks
};

} // namespace nubra::grid

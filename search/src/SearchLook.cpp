#include "search/SearchLook.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QToolButton>
#include <QWidget>

namespace nubra::search {

void glyphAboveCaption(QToolButton* button, const QIcon& glyph)
{
    button->setIcon(glyph);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedHeight(kToolButtonHeight);
}

void searchThenFocus(const std::function<void()>& search, QWidget* grid)
{
    search(); // several rows end it with the silent abort: the focus stays put
    grid->setFocus();
}

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

WaitCursor::~WaitCursor() { release(); }

void WaitCursor::release()
{
    if (active_) QApplication::restoreOverrideCursor();
    active_ = false;
}

} // namespace nubra::search

#include "search/SearchLook.h"

#include "platform/toolkit/SilentAbort.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace nubra::search {

QFont windowFont(bool bold, int points)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

void searchThenFocus(const std::function<void()>& search, QWidget* grid)
{
    try {
        search();
    } catch (const toolkit::SilentAbort&) {
        grid->setFocus();
        throw;
    }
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

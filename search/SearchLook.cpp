#include "SearchLook.h"

#include <QApplication>
#include <QCursor>

namespace nubra::search {

QFont windowFont(bool bold, int points)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

WaitCursor::~WaitCursor() { release(); }

void WaitCursor::release()
{
    if (active_) QApplication::restoreOverrideCursor();
    active_ = false;
}

} // namespace nubra::search

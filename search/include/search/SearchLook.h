#pragma once
// What the search dialogs share of their look: the windows' font and the
// database-wait cursor.

#include <QFont>
#include <functional>

class QWidget;

namespace nubra::search {

// The windows' classic 8-point sans face, here the metric-similar one the
// installation ships.
QFont windowFont(bool bold = false, int points = 8);

// Runs a search, then gives grid the focus, also when several rows ended the
// search with the silent abort (which goes on): the user picks one there, and
// Enter accepts instead of searching again.
void searchThenFocus(const std::function<void()>& search, QWidget* grid);

// The database-wait cursor for a scope; the default one comes back on every
// path, or earlier by release().
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void release();

private:
    bool active_ = true;
};

} // namespace nubra::search

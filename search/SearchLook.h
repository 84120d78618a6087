#pragma once
// What the search dialogs share of their look: the windows' font and the
// database-wait cursor.

#include <QFont>

namespace nubra::search {

// The windows' classic 8-point sans face, here the metric-similar one the
// installation ships.
QFont windowFont(bool bold = false, int points = 8);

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

#pragma once
// What the search dialogs share of their look: the toolbar buttons, the
// database-wait cursor; the fonts are the toolkit's designed faces.

#include "platform/toolkit/DesignedFonts.h"

#include <functional>

class QIcon;
class QToolButton;
class QWidget;

namespace nubra::search {

// The toolbar strip's height and its buttons': tall enough for a 16-pixel
// glyph above the bold caption, a frame's width to spare.
constexpr int kToolBarHeight = 43;
constexpr int kToolButtonHeight = 40;
// A toolbar button's glyph above its caption, as designed, both whole.
void glyphAboveCaption(QToolButton* button, const QIcon& glyph);

// Runs a search, then gives grid the focus. A search that leaves several rows
// ends with the silent abort, which passes through and leaves the focus where
// it was (in the search box): the user narrows the text or moves to the grid.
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

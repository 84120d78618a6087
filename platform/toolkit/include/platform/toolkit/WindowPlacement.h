#pragma once
// Where a window opens: whole on the screen of the window it belongs to
// (else the active one's, else the primary), centred on that screen, and
// never larger than the screen's available area. Window managers put a
// window wherever its frame's corner is asked for, so the frame counts too.

#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

namespace nubra::toolkit {

// The frame's geometry (frame is the window's size plus its frame) centred
// on area and moved and shrunk into it.
QRect centredWithin(const QRect& area, QSize frame);

// The screen a window opens on: its parent's, the active window's, or the
// primary one.
QScreen* screenFor(const QWidget& window);

// The frame a window manager will draw around window: its own once known,
// else that of another window already shown, else (on a desktop's window
// system) a title bar's guess.
QMargins expectedFrame(const QWidget& window);

// Sizes and moves window (a top-level not yet shown) centred on its screen,
// whole inside the available area.
void placeCentred(QWidget& window);

} // namespace nubra::toolkit

#include "platform/toolkit/WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace nubra::toolkit {

namespace {

QMargins frameOf(const QWidget& w)
{
    const QRect inner = w.geometry();
    const QRect outer = w.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

bool hasFrame(const QMargins& m) { return m.top() > 0 || m.left() > 0; }

} // namespace

QRect centredWithin(const QRect& area, QSize frame)
{
    frame = frame.boundedTo(area.size());
    QRect r(QPoint(0, 0), frame);
    r.moveCenter(area.center());
    // Whole pixels: the left and top edges win over the right and bottom ones.
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

QScreen* screenFor(const QWidget& window)
{
    if (const QWidget* parent = window.parentWidget())
        if (QScreen* s = parent->window()->screen()) return s;
    if (const QWidget* active = QApplication::activeWindow())
        if (active != &window)
            if (QScreen* s = active->screen()) return s;
    return QGuiApplication::primaryScreen();
}

QMargins expectedFrame(const QWidget& window)
{
    if (window.isVisible() && hasFrame(frameOf(window))) return frameOf(window);
    if (const QWindow* handle = window.windowHandle())
        if (hasFrame(handle->frameMargins())) return handle->frameMargins();
    if (const QWidget* parent = window.parentWidget())
        if (parent->window()->isVisible() && hasFrame(frameOf(*parent->window()))) return frameOf(*parent->window());
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w->isVisible() && w->isWindow() && hasFrame(frameOf(*w))) return frameOf(*w);
    // Nothing shown yet. A window manager tells the frame only once the
    // window is mapped: a title bar and thin borders. Other platforms know
    // it from the start, none here.
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb" || platform.startsWith(u"wayland")) return {4, 30, 4, 4};
    return {};
}

void placeCentred(QWidget& window)
{
    QScreen* screen = screenFor(window);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The platform's window first: some platforms know its frame before it shows.
    window.winId();
    const QMargins frame = expectedFrame(window);
    const QSize most = area.size().shrunkBy(frame);
    const QSize size = window.size().expandedTo(window.minimumSizeHint()).boundedTo(most);
    if (window.windowHandle() && window.windowHandle()->screen() != screen) window.windowHandle()->setScreen(screen);
    window.resize(size);
    const QRect placed = centredWithin(area, size.grownBy(frame));
    // A window's position is its frame's corner.
    window.move(placed.topLeft());
}

} // namespace nubra::toolkit

#include "platform/toolkit/EscFirstInside.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace nubra::toolkit {

namespace {

// The window a popup was opened from: the one its owner lives in.
const QWidget* ownerWindow(const QWidget* popup)
{
    const QWidget* owner = popup->parentWidget();
    return owner ? owner->window() : nullptr;
}

// An editor of a list's cell: a focused control inside an item view's
// viewport (the view itself holds the focus while nothing is edited).
bool editingInList(const QWidget* focused)
{
    for (const QWidget* w = focused ? focused->parentWidget() : nullptr; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w)) return true;
    return false;
}

} // namespace

bool openInside(const QWidget* window)
{
    if (!window) return false;
    if (const QWidget* popup = QApplication::activePopupWidget()) {
        // A popup opened from another popup (a submenu) belongs where the first one does.
        while (popup && popup->windowType() == Qt::Popup && ownerWindow(popup) && ownerWindow(popup)->windowType() == Qt::Popup)
            popup = ownerWindow(popup);
        if (popup && (ownerWindow(popup) == window || popup == window)) return true;
    }
    const QWidget* focused = window->focusWidget();
    return focused && focused->window() == window && editingInList(focused);
}

EscFirstInside::EscFirstInside(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

EscFirstInside::~EscFirstInside()
{
    if (qApp) qApp->removeEventFilter(this);
}

bool EscFirstInside::eventFilter(QObject* watched, QEvent* event)
{
    (void)watched;
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (!openInside(window_)) return false;
    // Taken by the control: no shortcut runs, the key goes to it as a press.
    event->accept();
    return true;
}

} // namespace nubra::toolkit

#pragma once
// Esc for what is open inside a window before the window's own Esc: while a
// drop-down list, a popup menu or an editor in a list of the window is open,
// the window's Esc shortcut stands aside and the key closes that instead.

#include <QObject>

class QWidget;

namespace nubra::toolkit {

// Whether something inside window is open that Esc closes first.
bool openInside(const QWidget* window);

// Watches the application's keys for its parent window (which owns it).
class EscFirstInside final : public QObject {
public:
    explicit EscFirstInside(QWidget* window);
    ~EscFirstInside() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

} // namespace nubra::toolkit

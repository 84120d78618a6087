#pragma once
// A driver for the next modal window, armed before the call that runs its
// exec(); needs nothing but a QApplication.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace nubra::test {

// Acts on the next modal widget that shows up while a nested event loop
// runs. Arm it before the call that runs exec(); it polls, never sleeps. On
// timeout it closes the modal widget so the test fails instead of hanging.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget*)> action, int timeoutMs = 10000) : action_(std::move(action))
    {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, timeoutMs] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && modal != ignored_) {
                timer_.stop();
                acted_ = true;
                action_(modal);
            } else if (clock_.elapsed() > timeoutMs) {
                timer_.stop();
                if (modal) modal->close();
            }
        });
        ignored_ = QApplication::activeModalWidget(); // one already up is not "the next"
        timer_.start();
    }
    bool acted() const { return acted_; }

private:
    std::function<void(QWidget*)> action_;
    QTimer timer_;
    QElapsedTimer clock_;
    QWidget* ignored_ = nullptr;
    bool acted_ = false;
};

} // namespace nubra::test

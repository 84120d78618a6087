#pragma once
// Runs an event handler so that no exception reaches Qt: the silent abort is
// dropped, anything else goes to the error presenter when one is set (tests),
// otherwise to the toolkit's one guard route (the installed error handler).

#include <exception>
#include <functional>

class QWidget;

namespace nubra::reports {

using ErrorPresenter = std::function<void(std::exception_ptr, QWidget* window)>;

// An empty function restores the toolkit's route.
void SetErrorPresenter(ErrorPresenter presenter);

void RunGuarded(QWidget* window, const std::function<void()>& handler) noexcept;

} // namespace nubra::reports

#pragma once
// Runs an event handler so that no exception reaches Qt: the silent abort is
// dropped, anything else goes to the error presenter (the application's
// error window once it is installed; a message box until then).

#include <exception>
#include <functional>

class QWidget;

namespace nubra::reports {

using ErrorPresenter = std::function<void(std::exception_ptr, QWidget* window)>;

// An empty function restores the message box.
void SetErrorPresenter(ErrorPresenter presenter);

void RunGuarded(QWidget* window, const std::function<void()>& handler) noexcept;

} // namespace nubra::reports

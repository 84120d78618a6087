#include "reports/HandlerGuard.h"

#include "platform/toolkit/Guard.h"
#include "platform/toolkit/SilentAbort.h"

namespace nubra::reports {

namespace {

ErrorPresenter& presenter()
{
    static ErrorPresenter p;
    return p;
}

} // namespace

void SetErrorPresenter(ErrorPresenter p) { presenter() = std::move(p); }

void RunGuarded(QWidget* window, const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const toolkit::SilentAbort&) {
    } catch (...) {
        try {
            if (presenter())
                presenter()(std::current_exception(), window);
            else
                toolkit::dispatchException(std::current_exception());
        } catch (...) {
            // Presenting failed as well; nothing is left to tell the user with.
        }
    }
}

} // namespace nubra::reports

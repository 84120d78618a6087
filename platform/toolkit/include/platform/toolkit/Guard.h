#pragma once
// The one guard every event handler of the system runs through: Qt never
// sees an exception. The silent abort is dropped; anything else goes to the
// application object's handler (or the default display).

#include "platform/toolkit/Application.h"
#include "platform/toolkit/SilentAbort.h"

#include <exception>
#include <utility>

namespace nubra::toolkit {

// Handles an exception escaping an event handler, with or without an
// application object.
void dispatchException(std::exception_ptr error);

template <class F> void guarded(F&& handler) noexcept
{
    try {
        std::forward<F>(handler)();
    } catch (const SilentAbort&) {
    } catch (...) {
        dispatchException(std::current_exception());
    }
}

// A slot that runs handler through the guard, for QObject::connect.
template <class F> auto guard(F handler)
{
    return [h = std::move(handler)](auto&&...) { guarded(h); };
}

} // namespace nubra::toolkit

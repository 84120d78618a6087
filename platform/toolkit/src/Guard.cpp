#include "platform/toolkit/Guard.h"

namespace nubra::toolkit {

void dispatchException(std::exception_ptr error)
{
    try {
        if (Application* app = Application::instance())
            app->handleException(error);
        else
            showDefaultError(error);
    } catch (...) {
        // nothing may escape into the event loop
    }
}

} // namespace nubra::toolkit

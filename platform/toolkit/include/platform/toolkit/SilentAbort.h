#pragma once
// The silent abort: ends an operation after the user has been told what is
// wrong. The application-wide error handling drops it without any message.

#include <exception>

namespace nubra::toolkit {

class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace nubra::toolkit

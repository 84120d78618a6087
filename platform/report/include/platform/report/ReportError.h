#pragma once
// Failure of the report engine (layout, a device, an archive): thrown, never
// turned into a status text.

#include "platform/base/Error.h"

namespace nubra::report {

class ReportError : public nubra::Error {
public:
    using nubra::Error::Error;
};

} // namespace nubra::report

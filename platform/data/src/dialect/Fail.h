#pragma once
// The server's errors, raised by the front end's passes.

#include "platform/data/Errors.h"

#include <QString>

namespace nubra::data::dialect {

[[noreturn]] inline void fail(const QString& message, int code) { throw DatabaseError(message, code); }

} // namespace nubra::data::dialect

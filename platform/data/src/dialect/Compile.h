#pragma once
// The front end's one door: parse, the rewrites that need scope, typing,
// then the driver's emitter.

#include "dialect/Emitter.h"

namespace nubra::data::dialect {

// Throws DatabaseError with the server's message for what it cannot accept.
Translation compile(const QString& sql, const RoutineLookup& routines, const ColumnLookup& columns, Emitter& emitter);

} // namespace nubra::data::dialect

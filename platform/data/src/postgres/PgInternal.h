#pragma once
// Internals of the PostgreSQL driver shared by its files; the RAII layer
// over libpq (PgHandle.h) beneath them.

#include "PgHandle.h"

namespace nubra::data::postgres {

// What a failed statement was doing, for the foreign-key direction.
enum class Phase { Connect, Statement };

} // namespace nubra::data::postgres

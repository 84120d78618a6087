#pragma once
// The server's dialect from text to a parse tree, by recursive descent over
// the tokens. What the grammar does not have is refused with the server's
// error here, before any backend sees the statement.

#include "dialect/Tree.h"

#include <functional>

namespace nubra::data::dialect {

// Whether an upper-case dotted name ("NUBRA.PKG_NUBRA.GET_EMPRESA") is a
// package routine the connected ledger has.
using RoutineExists = std::function<bool(const QString& dottedName)>;

// Throws DatabaseError with the server's message for what it cannot accept.
Statement parseStatement(const QString& sql, const RoutineExists& routines);

} // namespace nubra::data::dialect

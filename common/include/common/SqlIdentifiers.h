#pragma once
// Checks for the few names that go into statement text instead of a bound
// parameter, so that no setting or caller can change what a statement does.

#include <QString>
#include <optional>

namespace nubra::common {

// Letters, digits, '_', '$' and '#', starting with a letter (ASCII only).
bool isPlainIdentifier(const QString& name);

// Two plain identifiers joined by one dot (schema.object).
bool isQualifiedIdentifier(const QString& name);

// The text as a quoted identifier of the server's SQL ("..."), taken exactly
// as written; none when it cannot be one: empty, or holding a double quote or
// a control character (the server's quoted names allow neither).
std::optional<QString> quotedIdentifier(const QString& text);

} // namespace nubra::common

#pragma once
// The next value of a server sequence, drawn on a temporary query of the
// given connection alias: one implementation for the shared helper
// GetProximoSequencial and for the import's entry ids.

#include <QString>

namespace nubra::common {

// Fails with "Sequence <name> não existe!" for any failure, whatever the
// server said; the name is trimmed of blanks and control characters first.
// Only fixed, schema-qualified names of our own code are passed.
double proximoSequencial(const QString& alias, const QString& nome);

} // namespace nubra::common

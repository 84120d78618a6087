#pragma once
// The next value of a server sequence, as the shared helper draws it.

#include <QString>

namespace nubra::rubi {

// Fails with "Sequence <name> não existe!" for any failure, whatever the
// server said. Only fixed, schema-qualified names of our own code are passed.
double proximoSequencial(const QString& alias, const QString& nome);

} // namespace nubra::rubi

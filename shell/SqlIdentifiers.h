#pragma once
// Checks for the few names that go into statement text instead of a bound
// parameter, so that no setting or caller can change what a statement does.

#include <QString>

namespace nubra::shell {

// Letters, digits, '_', '$' and '#', starting with a letter (ASCII only).
bool isPlainIdentifier(const QString& name);

} // namespace nubra::shell
